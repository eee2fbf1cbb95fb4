/*
 * Gathers the words a scenario may use from the files around it: preference pages, which are
 * plists in a bundle folder, give the keys that "set" may change, their kinds and, for lists,
 * their values; the .ad files of an inventory folder give the ad unit names. describeVocabulary
 * prints that list for help. checkVocabulary runs after parsing, walks the steps and returns the
 * first step whose key, value, ad unit or snapshot folder is not found, as a file:line error.
 * Unreadable files and missing folders are skipped, which leaves the vocabulary smaller rather
 * than failing.
 */
#include "tools/rousa2-sim/vocabulary.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "platform/foundation/file_system.h"
#include "platform/foundation/plist.h"

namespace rousa::sim {

namespace {

using platform::Value;

// The kind of a page's row that "set" can change, by its cell; empty for others.
std::string kindOfCell(const std::string& cell) {
    if (cell == "PSSwitchCell") return "switch";
    if (cell == "PSLinkListCell") return "list";
    if (cell == "PSSliderCell") return "slider";
    if (cell == "PSEditTextCell") return "text";
    // Any other cell gives empty, and readPage skips that row.
    return {};
}

// Valid values in a plist may be strings, reals or integers, and each is turned into the text a
// scenario would write: 1 stays "1", and a real prints through the stream's default six
// significant digits, so 0.5 gives "0.5".
std::string valueText(const Value& v) {
    if (v.isString()) return v.string();
    if (v.kind() == Value::Kind::Real) {
        std::ostringstream out;
        out << v.doubleValue();
        return out.str();
    }
    return std::to_string(v.integerValue());
}

// A file that can't be read or parsed adds nothing. A key that appears on two pages shares one
// entry: the page read later sets the kind, and its values are appended to the earlier ones.
void readPage(const std::filesystem::path& file, Vocabulary& words) {
    auto bytes = platform::fs::readHostFile(file.string());
    if (!bytes) return;
    auto page = platform::plist::parse(*bytes);
    if (!page) return;
    for (const Value& row : (*page)["items"].array()) {
        std::string key = row["key"].stringOr(""), kind = kindOfCell(row["cell"].stringOr(""));
        if (key.empty() || kind.empty()) continue;
        Vocabulary::Preference& preference = words.preferences[key];
        preference.kind = kind;
        for (const Value& v : row["validValues"].array()) preference.values.push_back(valueText(v));
    }
}

// Each .ad file's stem is a unit, so banner.ad gives "banner". Only the folder's top level is
// searched, and a missing folder fills error and leaves the set empty instead of throwing.
std::set<std::string> adUnitsIn(const std::filesystem::path& folder) {
    std::set<std::string> units;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".ad") units.insert(entry.path().stem().string());
    return units;
}

// The keys come out sorted, as the map keeps them, so the error message lists them alphabetically.
std::vector<std::string> keysOf(const std::map<std::string, Vocabulary::Preference>& preferences) {
    std::vector<std::string> keys;
    for (const auto& entry : preferences) keys.push_back(entry.first);
    return keys;
}

// The match is exact and case-sensitive, so "On" is refused.
bool isSwitchValue(const std::string& v) {
    for (const char* word : {"on", "off", "yes", "no", "true", "false", "1", "0"})
        if (v == word) return true;
    return false;
}

// The whole text has to read as one double: "0.5" passes, "0.5x" and "0.5 " leave text unread and
// fail the eof test, and "" fails the read itself.
bool isNumber(const std::string& v) {
    std::istringstream in(v);
    double d = 0;
    return (in >> d) && in.eof();
}

// Why the value does not fit the preference; empty when it does.
std::string badValue(const std::string& key, const Vocabulary::Preference& p, const std::string& value) {
    if (p.kind == "switch" && !isSwitchValue(value)) return "\"" + key + "\" is on or off";
    if (p.kind == "slider" && !isNumber(value)) return "\"" + key + "\" takes a number";
    if (p.kind == "list" && std::find(p.values.begin(), p.values.end(), value) == p.values.end())
        return "\"" + key + "\" takes " + joinedWords(p.values);
    return {};
}

}  // namespace

// Only the top level of bundleFolder is read, and a missing folder leaves the preferences empty.
Vocabulary readVocabulary(const std::string& bundleFolder, const std::string& inventoryFolder) {
    Vocabulary words;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(bundleFolder, error))
        if (entry.path().extension() == ".plist") readPage(entry.path(), words);
    words.adUnits = adUnitsIn(inventoryFolder);
    return words;
}

// Both lists print in sorted order, because a map and a set hold them.
std::string describeVocabulary(const Vocabulary& words) {
    std::ostringstream out;
    out << "Preference keys of \"set\" (and the values a list takes):\n";
    for (const auto& [key, p] : words.preferences) {
        out << "  " << key << "  " << p.kind;
        if (!p.values.empty()) out << ": " << joinedWords(p.values);
        out << "\n";
    }
    out << "Record fields of \"expect record\": " << joinedWords(recordFields()) << "\n";
    out << "Ad units of the inventory: " << joinedWords(words.adUnits) << "\n";
    return out.str();
}

std::optional<ParseError> checkVocabulary(const Scenario& scenario, const Vocabulary& words, const std::string& fileName) {
    // An ad server step that names a folder replaces the default inventory with that folder, taken
    // relative to the scenario file's folder: for tests/a.scn with ad server inv, that is
    // tests/inv. The last such step wins, and its units are used to check every step, including
    // steps before it.
    std::set<std::string> adUnits = words.adUnits;
    for (const Step& step : scenario.steps)
        if (step.op == Op::AdServer && !step.text.empty())
            adUnits = adUnitsIn(std::filesystem::path(fileName).parent_path() / step.text);
    auto error = [&](const Step& step, const std::string& message) {
        return ParseError{fileName + ":" + std::to_string(step.line) + ": " + message};
    };
    auto unknownUnit = [&](const std::string& unit) { return !adUnits.count(unit); };
    auto unitError = [&](const Step& step, const std::string& unit) {
        return error(step, "no ad unit \"" + unit + "\" in the inventory; its units: " + joinedWords(adUnits));
    };
    // The walk returns at the first bad step, so at most one error is reported.
    for (const Step& step : scenario.steps) {
        switch (step.op) {
            case Op::Set: {
                auto p = words.preferences.find(step.text);
                if (p == words.preferences.end())
                    return error(step, "no preference key \"" + step.text + "\"; the keys: " + joinedWords(keysOf(words.preferences)));
                if (std::string why = badValue(step.text, p->second, step.value); !why.empty()) return error(step, why);
                break;
            }
            case Op::LoadBanner:
            case Op::LoadInterstitial:
            case Op::ShowSecondBanner:
                if (unknownUnit(step.text)) return unitError(step, step.text);
                break;
            case Op::LoadNative:
                for (const auto& [format, unit] : step.changes)
                    if (unknownUnit(unit)) return unitError(step, unit);
                break;
            case Op::Snapshot: {
                // absolute resolves the path against the current working directory, not the
                // scenario's folder as the inventory is. A bare out.png names the working
                // directory itself, which exists.
                const std::filesystem::path folder = std::filesystem::absolute(step.text).parent_path();
                if (!std::filesystem::is_directory(folder)) return error(step, "no folder " + folder.string() + " to write the snapshot in");
                break;
            }
            case Op::AdServerFault:
                // rfind at position 0 is a starts-with test; faults given by path: are not
                // checked.
                if (step.text.rfind("unit:", 0) == 0) {
                    // With unit:top delay:3 the space is at 8, so 8 − 5 = 3 characters give "top".
                    // With no space, find returns npos, and the huge length makes substr take the
                    // rest, so unit:top alone also gives "top".
                    std::string unit = step.text.substr(5, step.text.find(' ') - 5);
                    if (unknownUnit(unit)) return unitError(step, unit);
                }
                break;
            default: break;
        }
    }
    // Every step's key, value, unit and folder were found.
    return std::nullopt;
}

}  // namespace rousa::sim
