// The words a scenario's steps use besides the language's own, known before
// anything starts: the preference keys of the settings bundle's pages (with
// the values a list takes), the alarm record's fields, the ad units of the
// inventory and the folders snapshots go to. A step with a word outside them
// is a scenario error.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/rousa2-sim/scenario.h"

namespace rousa::sim {

struct Vocabulary {
    struct Preference {
        std::string kind;                 // "switch", "list", "slider" or "text"
        std::vector<std::string> values;  // a list's values
    };
    std::map<std::string, Preference> preferences;
    std::set<std::string> adUnits;  // of the default inventory
};

// From the settings bundle's folder (its pages' property lists) and the
// inventory folder (one AD_UNIT.ad file an ad unit).
Vocabulary readVocabulary(const std::string& bundleFolder, const std::string& inventoryFolder);

// The word lists, for the command line's help.
std::string describeVocabulary(const Vocabulary& words);

// The first step that uses a word outside the lists, as a scenario error that
// names the choices. Ad units are checked against the default inventory
// unless the scenario's ad server reads another folder.
std::optional<ParseError> checkVocabulary(const Scenario& scenario, const Vocabulary& words, const std::string& fileName);

}  // namespace rousa::sim
