/*
 * Plays a parsed scenario against a simulated device and prints, step by step, what the device and
 * the publisher app did. The runner boots itself on the device's root, builds the host::Device,
 * and for each step prints the device time and the step's source line. It then runs the step,
 * diffs SpringBoard, the apps and the tweak's preferences against the last snapshot (observe), and
 * diffs the publisher app's state and the ad server's request log (observeApp). A failed
 * expectation throws Failure, which ends the run with status 1. Time moves only through
 * pass/advance, and deviceSeconds_ carries the device clock to the ad server's threads.
 */
#include "tools/rousa2-sim/runner.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "platform/foundation/calendar.h"
#include "platform/foundation/format.h"
#include "platform/foundation/plist.h"
#include "platform/host/boot.h"
#include "platform/host/device.h"
#include "tools/ad-server/ad_server.h"

namespace rousa::sim {

using namespace platform;

namespace {

// The tweak's preferences: the "Alarms" array holds one record per alarm, keyed by alarmId, and
// every other top-level key counts as a setting.
constexpr const char* kRecordsPath = "/var/mobile/Library/Preferences/net.quillory.Rousa2.plist";
// The Clock app's own alarm list, the only place that joins an alarm's title to the alarmId its
// record is stored under.
constexpr const char* kClockAlarmsPath = "/var/mobile/Library/Preferences/com.apple.mobiletimer.plist";

// Any word other than these three, including an empty host, falls through to SpringBoard, so a
// step with no host acts on SpringBoard.
std::string bundleOf(const std::string& host) {
    if (host == "clock") return host::kClockApp;
    if (host == "settings") return host::kSettingsApp;
    if (host == "app") return host::kPublisherApp;
    return host::kSpringBoard;
}

// Thrown only by fail; its message already begins with "file:line: ", so run prints it unchanged.
struct Failure {
    std::string message;
};


// What the device showed, played and kept after the last step: the runner
// prints what changed.
struct Snapshot {
    // Compared as a whole vector; it is empty when no window shows any item.
    std::vector<std::string> screen;  // SpringBoard's frontmost window's visible items
    // Copied forward from the previous snapshot, because snapshot reads only SpringBoard; observe
    // refreshes just the entry for the step's own app.
    std::map<std::string, std::vector<std::string>> appScreens;  // the same for the apps, as last seen
    bool playing = false;
    // Compared with a 1e-6 tolerance, so rounding noise is not reported as a volume change.
    double ringtone = 0;
    // A running count of vibrations; any change in it prints a single "vibrates" line.
    long long vibrations = 0;
    std::vector<std::string> alarms;   // "title at HH:MM:SS"
    // Only alarms that have both a Clock entry and a tweak record appear here.
    std::map<std::string, std::string> records;  // title -> "field value, ..."
    // Values go through shown(), so reals compare as two-decimal text.
    std::map<std::string, std::string> settings;  // top-level preference keys
};

// What the publisher app showed and heard after the last step.
struct AppSnapshot {
    // Index into the app's growing callback array; every entry before it has already been printed.
    size_t callbacks = 0;  // how many were printed
    std::string ad;        // the text and size of the ad in front
    bool adShown = false;
    std::vector<std::string> presented;  // controllers over its screen, by class
    size_t opened = 0;
    std::string banner;
    // Starts at -1 so the first state the app reports, whatever it is, prints once.
    long long slotState = -1;  // the banner's slot
    // Empty until the second banner exists, so on its first appearance all three of its lines
    // print.
    std::vector<std::string> banner2;  // the second banner's size, ad and slot, once shown
    std::map<std::string, std::string> natives;  // format -> what its view shows
};

// The query's keys in their order: "slotname, request_id".
std::string queryKeys(const std::string& query) {
    // Example: "slotname=top&&request_id=7" gives "slotname, request_id". An empty pair is
    // skipped, and a pair with no '=' keeps its whole text.
    std::string keys;
    std::istringstream in(query);
    for (std::string pair; std::getline(in, pair, '&');) {
        if (pair.empty()) continue;
        keys += (keys.empty() ? "" : ", ") + pair.substr(0, pair.find('='));
    }
    return keys;
}

// True when every asked key appears at least once, in any order; an empty list of keys is always
// true.
bool hasKeys(const std::string& query, const std::vector<std::string>& keys) {
    std::set<std::string> present;
    std::istringstream in(query);
    for (std::string pair; std::getline(in, pair, '&');) present.insert(pair.substr(0, pair.find('=')));
    for (const auto& k : keys)
        if (!present.count(k)) return false;
    return true;
}

// The slot's states by their number, as the library keeps them.
std::string slotStateName(long long state) {
    // Indexed by the state number, so 6 reads "valid ad"; any number below 0 or above 8 reads
    // "unknown".
    static const char* const names[] = {"idle",        "SDK core failed", "requesting ad URL", "ad URL received", "fetching or mediating",
                                        "rendering",   "valid ad",        "failed",            "invalidated"};
    return state >= 0 && state < static_cast<long long>(std::size(names)) ? names[state] : "unknown";
}

// The controller a destination of a click is shown in.
const std::map<std::string, std::string>& destinationClasses() {
    // Built on the first call and never destroyed, so the returned reference stays valid until the
    // program exits.
    static const auto& d = *new std::map<std::string, std::string>{{"browser", "YBXBrowserViewController"},
                                                                   {"store", "SKStoreProductViewController"},
                                                                   {"mail", "MFMailComposeViewController"},
                                                                   {"message", "MFMessageComposeViewController"},
                                                                   {"calendar", "EKEventEditViewController"}};
    return d;
}

// Owns the device and, once a step starts it, the ad server for the length of a single run; every
// step is reported through out_.
class Runner {
public:
    // Only references are kept, so the scenario, the options and the stream must outlive the
    // Runner; runScenario holds all three for the whole call.
    Runner(const Scenario& s, const RunOptions& o, std::ostream& out) : scenario_(s), options_(o), out_(out) {}

    int run() {
        // Must come first, because it sets start_, which the device options below read.
        bootSelf();
        host::Device::Options d;
        d.root = options_.root;
        d.systemVersion = scenario_.version;
        d.coreFoundationVersion = scenario_.coreFoundation;
        d.timeZone = scenario_.timeZone;
        d.start = start_;
        d.hostProgram = options_.hostProgram;
        d.appProgram = options_.appProgram;
        // 1 for an iPad, 0 for an iPhone.
        d.interfaceIdiom = scenario_.pad ? 1 : 0;
        d.seed = options_.seed;
        d.echoLogs = options_.echoLogs;
        // Built outside the try block, so an exception from the device's constructor leaves run
        // rather than being reported as a step failure.
        device_ = std::make_unique<host::Device>(d);
        try {
            // A scenario of the ad half starts the alarm side's hosts only when a step goes there.
            if (!scenario_.adServer)
                for (const char* h : {"springboard", "clock", "settings"}) device_->start(bundleOf(h));
            // With no system version given, the CoreFoundation number is printed in its place
            // through %g.
            out_ << "iOS " << (scenario_.version.empty() ? format("CoreFoundation %g", scenario_.coreFoundation) : scenario_.version)
                 << (scenario_.pad ? ", iPad" : ", iPhone") << ", " << scenario_.timeZone << "\n";
            // Takes the baseline snapshot without printing anything, so the first step reports
            // only what it changed itself.
            observe(nullptr);
            for (const Step& step : scenario_.steps) {
                // The time printed is the device time before the step runs.
                out_ << timeNow() << "  " << (step.host.empty() ? "" : step.host + ": ") << step.source << "\n";
                // Per step, the order is: print the step, perform it, diff the alarm side, then
                // diff the app and the server, so everything a step caused prints under that step.
                perform(step);
                observe(&step);
                observeApp(step);
            }
        } catch (const Failure& f) {
            out_ << f.message << "\n";
            return 1;
        } catch (const std::exception& e) {
            // Any other error from the device or the platform counts as a failed run, with no step
            // line attached.
            out_ << options_.fileName << ": the device failed: " << e.what() << "\n";
            return 1;
        }
        out_ << "all " << scenario_.steps.size() << " steps done\n";
        return 0;
    }

private:
    // The runner reads the device's files and computes local times as the
    // platform does, so it boots itself as a plain process on the same root.
    void bootSelf() {
        // The runner's own process clock starts at 0; it is used only for calendar arithmetic,
        // never as the device's clock.
        host::BootOptions b;
        b.bundleIdentifier = "net.quillory.rousa2-sim";
        b.deviceRoot = options_.root;
        b.timeZone = scenario_.timeZone;
        b.virtualClockStart = Date{0};
        host::boot(b);
        // start_ is 05 Jan 2026, 06:00:00, in the scenario's time zone, because the runner booted
        // itself with that zone.
        calendar_ = NSCalendar::calendarWithIdentifier("gregorian");
        auto morning = NSDateComponents::make();
        morning->year = 2026;
        morning->month = 1;
        morning->day = 5;
        morning->hour = 6;
        morning->minute = 0;
        morning->second = 0;
        start_ = *calendar_->dateFromComponents(*morning);
    }

    // Seconds since local midnight in the boot time zone; for example, 07:30:15 gives 7*3600 +
    // 30*60 + 15 = 27015.
    long long secondsOfDay(Date d) const {
        auto c = calendar_->components(d);
        return c->hour * 3600 + c->minute * 60 + c->second;
    }
    std::string timeNow() const { return clockText(secondsOfDay(device_->now())); }

    // Never returns: it throws, and the prefix uses the step's line in the scenario file.
    [[noreturn]] void fail(const Step& step, const std::string& message) {
        throw Failure{options_.fileName + ":" + std::to_string(step.line) + ": " + message};
    }

    // Starts the step's host first if it is not running, so a step may name a host that no earlier
    // step opened. Only std::runtime_error becomes a step failure; anything else reaches run's
    // handler.
    Value call(const Step& step, const std::string& command, const Value& args = Value()) {
        std::string bundle = bundleOf(step.host);
        if (!device_->isRunning(bundle)) device_->start(bundle);
        try {
            return device_->call(bundle, command, args);
        } catch (const std::runtime_error& e) {
            fail(step, e.what());
        }
    }

    // --- reading the device -----------------------------------------------------------------------

    Value screen(const Step& step) { return call(step, "screen"); }

    // The text of each item, in the window's own order.
    static std::vector<std::string> itemsOf(const Value& window) {
        std::vector<std::string> out;
        for (const Value& item : window["items"].array()) out.push_back(item["text"].string());
        return out;
    }

    // What the frontmost window of the step's host shows; a window that shows
    // nothing (one fading out) is not what the user looks at.
    std::vector<std::string> frontItems(const Step& step) {
        // Takes the first window that has items, the same front-first order that expectWindow's
        // at(0) relies on.
        for (const Value& w : screen(step).array())
            if (std::vector<std::string> items = itemsOf(w); !items.empty()) return items;
        return {};
    }

    static bool shows(const Value& window, const std::string& text) {
        for (const Value& item : window["items"].array())
            if (item["text"].string() == text) return true;
        return false;
    }

    // Example: {"Snooze", "Dismiss"} gives "\"Snooze\" \"Dismiss\"", and an empty list gives the
    // word nothing.
    static std::string quoteAll(const std::vector<std::string>& items) {
        std::string s;
        for (const auto& i : items) s += (s.empty() ? "\"" : " \"") + i + "\"";
        return s.empty() ? "nothing" : s;
    }

    // Builds one line per scheduled notification, such as "\"Wake\" at 06:30:00 (snooze)", in the
    // order the host lists them.
    std::vector<std::string> scheduledAlarms(const Step& step) {
        std::vector<std::string> out;
        Value list = call(step, "scheduled");
        for (const Value& n : list.array())
            out.push_back("\"" + n["title"].string() + "\" at " + clockText(secondsOfDay(n["fireDate"].date())) +
                          (n["snooze"].boolValue() ? " (snooze)" : ""));
        return out;
    }

    // The Clock app's alarm of a title, by its id.
    std::map<std::string, std::string> alarmIdsByTitle() {
        // When two alarms share a title, the later one in the Clock's list wins.
        std::map<std::string, std::string> ids;
        Value alarms = plist::readFile(kClockAlarmsPath)["Alarms"];
        for (const Value& a : alarms.array()) ids[a["title"].string()] = a["alarmId"].string();
        return ids;
    }

    // Returns nil when no alarm has the title or when no record carries that alarm's id.
    Value recordOf(const std::string& title) {
        auto ids = alarmIdsByTitle();
        auto it = ids.find(title);
        if (it == ids.end()) return Value();
        Value records = plist::readFile(kRecordsPath)["Alarms"];
        for (const Value& r : records.array())
            if (r["alarmId"].string() == it->second) return r;
        return Value();
    }

    // Reals print to two decimals, so 0.5 shows as "0.50"; every other kind uses its own
    // description.
    static std::string shown(const Value& v) { return v.kind() == Value::Kind::Real ? format("%.2f", v.doubleValue()) : v.description(); }

    // alarmId is left out because it is the join key, not a setting the scenario writes.
    static std::string describeRecord(const Value& r) {
        std::string s;
        for (const auto& [key, value] : r.dictionary()) {
            if (key == "alarmId") continue;
            s += (s.empty() ? "" : ", ") + key + " " + shown(value);
        }
        return s;
    }

    // Reads everything through SpringBoard by way of a stand-alone step, and reads the preferences
    // plist once for both records and settings.
    Snapshot snapshot() {
        Step sb;
        sb.host = "springboard";
        Snapshot s;
        s.screen = frontItems(sb);
        s.appScreens = last_.appScreens;
        Value sound = call(sb, "sound");
        s.playing = sound["playing"].boolValue();
        s.ringtone = sound["ringtone"].doubleValue();
        s.vibrations = sound["vibrations"].integerValue();
        s.alarms = scheduledAlarms(sb);
        Value prefs = plist::readFile(kRecordsPath);
        std::map<std::string, Value> recordsById;
        for (const Value& r : prefs["Alarms"].array()) recordsById[r["alarmId"].string()] = r;
        for (const auto& [title, id] : alarmIdsByTitle())
            if (auto it = recordsById.find(id); it != recordsById.end()) s.records[title] = describeRecord(it->second);
        for (const auto& [key, value] : prefs.dictionary())
            if (key != "Alarms") s.settings[key] = shown(value);
        return s;
    }

    // After a step in an app, what that app shows changes too.
    void observe(const Step* step) {
        // Without this early return, the baseline and every app-side or hostless step would start
        // SpringBoard, because call starts a host that is not running; ad-only scenarios therefore
        // never boot the alarm side.
        if (!device_->isRunning(host::kSpringBoard) && (!step || step->host.empty() || step->host == "app")) return;
        Snapshot now = snapshot();
        // True only for the Clock and Settings hosts; their screens are read only after their own
        // steps.
        const bool inApp = step && !step->host.empty() && step->host != "springboard" && step->host != "app";
        if (inApp) now.appScreens[step->host] = frontItems(*step);
        if (step) {
            const std::string pad = "            ";
            if (now.screen != last_.screen) out_ << pad << "springboard shows " << quoteAll(now.screen) << "\n";
            // operator[] inserts an empty vector for a host seen for the first time, so that
            // host's first screen always counts as changed.
            if (inApp && now.appScreens[step->host] != last_.appScreens[step->host])
                out_ << pad << step->host << " shows " << quoteAll(now.appScreens[step->host]) << "\n";
            if (now.playing != last_.playing) out_ << pad << (now.playing ? "alarm sound playing" : "alarm sound stopped") << "\n";
            if (std::fabs(now.ringtone - last_.ringtone) > 1e-6) out_ << pad << format("volume %.2f", now.ringtone) << "\n";
            if (now.vibrations != last_.vibrations) out_ << pad << "vibrates\n";
            // An empty list prints "scheduled: none", since joined of nothing is "".
            if (now.alarms != last_.alarms) out_ << pad << "scheduled: " << (now.alarms.empty() ? "none" : "") << joined(now.alarms) << "\n";
            // Only records present now are compared, so a record that disappears prints nothing.
            for (const auto& [title, r] : now.records)
                if (last_.records[title] != r) out_ << pad << "record \"" << title << "\": " << r << "\n";
            for (const auto& [key, v] : now.settings)
                if (last_.settings[key] != v) out_ << pad << "setting " << key << " = " << v << "\n";
        }
        // Replaced as a whole, including appScreens with any entry added above.
        last_ = now;
    }

    // Example: {"a", "b"} gives "a, b", and an empty list gives "".
    static std::string joined(const std::vector<std::string>& items) {
        std::string s;
        for (const auto& i : items) s += (s.empty() ? "" : ", ") + i;
        return s;
    }

    // --- the steps ----------------------------------------------------------------------------------

    void perform(const Step& step) {
        // Handles the alarm-side steps directly; Clock and Settings edits go to performInApp, and
        // every other op goes to performWithAds, which passes the rest on to expectOfApp.
        switch (step.op) {
            case Op::Device: {
                // The ringtone value becomes a number and the switcher value a list of bundles;
                // every other key becomes a boolean that is true only for "1".
                Value::Dictionary state;
                for (const auto& [k, v] : step.device) {
                    if (k == "ringtone") state[k] = Value(std::stod(v));
                    else if (k == "switcher") state[k] = switcherOrder(v);
                    else state[k] = Value(v == "1");
                }
                call(step, "device", Value(std::move(state)));
                return;
            }
            case Op::At: {
                // A time of day that has passed today is tomorrow's.
                long long now = secondsOfDay(device_->now());
                // Example: with the device at 23:00 (82800 s) and the step at 06:00 (21600 s),
                // (21600 - 82800 + 86400) % 86400 = 25200 s, which is seven hours. The current
                // time itself gives 0, so the clock does not move.
                pass(step, static_cast<double>((step.seconds - now + 86400) % 86400));
                return;
            }
            case Op::Wait: pass(step, step.number); return;
            case Op::Press: {
                Value r = call(step, "press", Value(step.text));
                // The press command answers "" on success and otherwise the reason it could not
                // press.
                if (!r.string().empty()) fail(step, r.string());
                return;
            }
            case Op::TouchID: call(step, "press", Value("touch-id")); return;
            case Op::Tap: tapText(step, step.text, step.value); return;
            case Op::Slide: slide(step); return;
            case Op::Type: typeOnPad(step, step.value); return;
            case Op::Answer: answer(step); return;
            case Op::Activator: {
                // The step names only the event's suffix; a false answer means nothing is
                // listening for it.
                Value sent = call(step, "activator", Value("net.quillory.Rousa2." + step.text));
                if (!sent.boolValue()) fail(step, "no Activator listener " + step.text + " (is Activator installed?)");
                return;
            }
            case Op::SystemAlert: call(step, "system-alert", Value(step.text)); return;
            case Op::ExpectWindow: expectWindow(step); return;
            case Op::ExpectNoWindow: {
                Value windows = screen(step);
                for (const Value& w : windows.array())
                    if (shows(w, step.text)) fail(step, "expected no window showing \"" + step.text + "\", saw " + quoteAll(itemsOf(w)));
                return;
            }
            case Op::ExpectVolume: {
                double v = call(step, "sound")["ringtone"].doubleValue();
                // A tolerance of 0.005, so an expected 0.50 accepts anything from 0.495 to 0.505.
                if (std::fabs(v - step.number) > 0.005) fail(step, format("expected volume %.2f, saw %.2f", step.number, v));
                return;
            }
            case Op::ExpectNotTappable: {
                Value why = call(step, "tappable", Value(Value::Dictionary{{"text", Value(step.text)}}));
                // Only the empty string means the text takes a tap; any reason, or a non-string
                // answer, satisfies the expectation.
                if (why.isString() && why.string().empty()) fail(step, "expected \"" + step.text + "\" not to take a tap, it does");
                return;
            }
            case Op::ExpectAppEnded: expectAppEnded(step); return;
            case Op::ExpectAlarm:
            case Op::ExpectNoAlarm: expectAlarm(step); return;
            case Op::ExpectRecord: {
                Value r = recordOf(step.text);
                // The record is found through the title's alarmId in the Clock's list.
                if (r.isNil()) fail(step, "no record for an alarm \"" + step.text + "\"");
                // A missing field reads as -1e300, so it can never match the expected number.
                double v = r[step.value].doubleValue(-1e300);
                if (std::fabs(v - step.number) > 1e-4)
                    fail(step, format("expected %@ %g, saw %@ (record: %@)", step.value, step.number, r[step.value], describeRecord(r)));
                return;
            }
            case Op::ExpectRinging:
            case Op::ExpectSilent: {
                bool playing = call(step, "sound")["playing"].boolValue();
                // A single check covers both ops: ExpectRinging wants the sound playing,
                // ExpectSilent wants it stopped.
                if (playing != (step.op == Op::ExpectRinging)) fail(step, playing ? "expected silence, the alarm rings" : "expected the alarm to ring");
                return;
            }
            case Op::LongPressRow:
            case Op::AddAlarm:
            case Op::EditAlarm:
            case Op::TurnAlarm:
            case Op::ChangeOpenAlarm:
            case Op::Set: performInApp(step); return;
            // Every op not listed above belongs to the ad half.
            default: performWithAds(step); return;
        }
    }

    // --- the publisher app and the ad server ----------------------------------------------------------

    bool appRunning() const { return device_->isRunning(host::kPublisherApp); }

    // The app's loads take real time on the ad server's threads while the
    // virtual clock stands: the clock moves a second at a time, and the app's
    // loads end before it moves on, so that every run prints the same.
    void pass(const Step& step, double seconds) {
        // With no publisher app running, time moves in a single jump.
        if (!appRunning()) return advance(seconds);
        while (seconds > 0) {
            // Example: 2.5 s runs as steps of 1, 1 and 0.5, with the app settled after each.
            double chunk = std::min(1.0, seconds);
            advance(chunk);
            settleApp(step);
            seconds -= chunk;
        }
    }

    // The device's clock moves; the ad server's delays count on it, and
    // those that have ended are on their way before anything else happens.
    void advance(double seconds) {
        // deviceSeconds_ is updated before releaseDue so that the server judges which delays are
        // due against the new time.
        device_->advance(seconds);
        deviceSeconds_ = device_->now().unix();
        if (server_) server_->releaseDue();
    }

    void settleApp(const Step& step) {
        // Returns at once when the app is not running, so callers may settle unconditionally.
        if (!appRunning()) return;
        Step app = step;
        app.host = "app";
        // A load the server holds counts once it has reached the server.
        for (int tries = 0; tries < 15; ++tries) {
            // Sends the server's count of held requests so the app can count those loads as done.
            // This is tried at most 15 times, and then the step fails.
            Value::Dictionary args{{"held", Value(static_cast<long long>(server_->heldCount()))}, {"timeout", Value(1.0)}};
            if (call(app, "ad-settle", Value(std::move(args))).boolValue()) return;
        }
        fail(step, "the app's loads did not end");
    }

    // The publisher app's view of its ads: callbacks, ad, presented, opened, banner, slot states
    // and natives.
    Value appState(const Step& step) {
        Step app = step;
        app.host = "app";
        return call(app, "ad-state");
    }

    void startAdServer(const Step& step) {
        std::string inventory = options_.inventory;
        // A named inventory is resolved next to the scenario file; for example, "ads/alt" beside
        // "scenarios/x.scn" becomes "scenarios/ads/alt".
        if (!step.text.empty()) inventory = (std::filesystem::path(options_.fileName).parent_path() / step.text).string();
        // Set before the server exists, so the server's first reading of its clock is already the
        // device's time.
        deviceSeconds_ = device_->now().unix();
        server_ = std::make_unique<rousa::adserver::AdServer>(
            rousa::adserver::ServerOptions{.inventoryDir = inventory, .clock = [this] { return deviceSeconds_.load(); }});
        // Checked before the environment variable is set, so a server that failed to start is
        // never advertised.
        if (!server_->start()) fail(step, "the ad server did not start: " + server_->error());
        // The app reads where its ad server is when it starts.
        ::setenv("ADLIB_AD_SERVER_URL", server_->baseURL().c_str(), 1);
    }

    void performWithAds(const Step& step) {
        switch (step.op) {
            case Op::AdServer: startAdServer(step); return;
            case Op::AdServerFault: {
                // The step text is "TARGET FAULT"; for example, "unit:banner status:500" splits at
                // its first space.
                auto space = step.text.find(' ');
                rousa::adserver::Fault fault;
                rousa::adserver::parseFault(step.text.substr(space + 1), fault);
                const std::string target = step.text.substr(0, space);
                // Both "unit:" and "path:" are five characters, so substr(5) leaves the unit's
                // name, or the path with its leading '/'.
                if (target.rfind("unit:", 0) == 0) server_->setAdUnitFault(target.substr(5), fault);
                else server_->setPathFault(target.substr(5), fault);
                return;
            }
            // Clears every fault at once, for units and paths alike.
            case Op::AdServerClear: server_->clearFaults(); return;
            case Op::LoadBanner:
                // Each load goes through act, so a non-empty answer from the app fails the step
                // immediately.
                act(step, "ad-load-banner", Value(Value::Dictionary{{"unit", Value(step.text)}, {"size", Value(step.value)}}));
                return;
            case Op::LoadInterstitial: act(step, "ad-load-interstitial", Value(Value::Dictionary{{"unit", Value(step.text)}})); return;
            case Op::ShowInterstitial: act(step, "ad-show-interstitial", Value()); return;
            case Op::ShowSecondBanner: act(step, "ad-show-banner-2", Value(Value::Dictionary{{"unit", Value(step.text)}})); return;
            case Op::LoadNative:
                // One after the other, so that their callbacks come in the order written.
                for (const auto& [format, unit] : step.changes) {
                    // Settling after each load means the next native load starts only once the
                    // previous one has ended.
                    act(step, "ad-load-native", Value(Value::Dictionary{{"format", Value(format)}, {"unit", Value(unit)}}));
                    settleApp(step);
                }
                return;
            case Op::TapAd: act(step, "ad-tap", Value(Value::Dictionary{{"text", Value(step.text)}})); return;
            case Op::Snapshot:
                // The file name is made absolute against the runner's working directory, not the
                // scenario's directory.
                act(step, "ad-snapshot", Value(Value::Dictionary{{"file", Value(std::filesystem::absolute(step.text).string())}}));
                return;
            case Op::Rotate: act(step, "ad-rotate", Value(Value::Dictionary{{"landscape", Value(step.value == "landscape")}})); return;
            case Op::Background: act(step, "ad-background", Value()); return;
            case Op::Foreground: act(step, "ad-foreground", Value()); return;
            case Op::Network: act(step, "ad-network", Value(Value::Dictionary{{"online", Value(step.value == "online")}})); return;
            default: expectOfApp(step); return;
        }
    }

    // Settles first, so every expectation sees the app after its loads have ended.
    void expectOfApp(const Step& step) {
        settleApp(step);
        Value state = appState(step);
        switch (step.op) {
            case Op::ExpectCallbacks: {
                std::vector<std::string> came;
                const Value::Array& all = state["callbacks"].array();
                // callbacksChecked_ is kept apart from app_.callbacks: each ExpectCallbacks
                // consumes the callbacks since the previous ExpectCallbacks, regardless of what
                // was already printed.
                for (const Callback& c : callbacksInOrder(all, callbacksChecked_)) came.push_back(c.name);
                callbacksChecked_ = all.size();
                if (came != step.texts) fail(step, "expected the callbacks " + quoteAll(step.texts) + ", came " + quoteAll(came));
                return;
            }
            case Op::ExpectRequest:
            case Op::ExpectNoRequest: {
                size_t count = 0;
                // Starts true when no keys are asked; otherwise it becomes true once any request
                // to the path carries all of them.
                bool keyed = step.texts.empty();
                std::vector<std::string> seen;
                for (const auto& e : server_->log().entries()) {
                    if (e.path != step.text) continue;
                    ++count;
                    keyed = keyed || hasKeys(e.query, step.texts);
                    seen.push_back("(" + queryKeys(e.query) + ")");
                }
                if (step.op == Op::ExpectNoRequest && count > 0) fail(step, format("expected no request %@, it came %lu times", step.text, count));
                if (step.op == Op::ExpectNoRequest) return;
                // A negative number means no count was asked for; any count of one or more then
                // passes this check.
                if (step.number >= 0 && count != static_cast<size_t>(step.number))
                    fail(step, format("expected %@ %g times, it came %lu times", step.text, step.number, count));
                if (count == 0) fail(step, "expected a request " + step.text + ", none came");
                if (!keyed) fail(step, "expected a request " + step.text + " with " + joined(step.texts) + ", came " + joined(seen));
                return;
            }
            case Op::ExpectOpened: {
                std::vector<std::string> presented, opened;
                for (const Value& p : state["presented"].array()) presented.push_back(p.string());
                for (const Value& u : state["opened"].array()) opened.push_back(u.string());
                // For "url", it is enough that any URL opened since launch starts with the text.
                if (step.value == "url") {
                    for (const auto& u : opened)
                        if (u.rfind(step.text, 0) == 0) return;
                    fail(step, "expected a URL opened starting \"" + step.text + "\", opened: " + (opened.empty() ? "none" : joined(opened)));
                }
                // Any other value must name a destination in the map; the expectation holds if its
                // controller class is anywhere among the presented controllers.
                const std::string& cls = destinationClasses().at(step.value);
                if (std::find(presented.begin(), presented.end(), cls) == presented.end())
                    fail(step, "expected the " + step.value + " (" + cls + ") over the app, shown: " + (presented.empty() ? "nothing" : joined(presented)));
                return;
            }
            case Op::ExpectAd:
                if (!state["ad"].isString()) fail(step, "expected an ad showing \"" + step.text + "\", no ad is shown");
                // A substring match, so the ad's text need only contain the expected words.
                if (state["ad"].string().find(step.text) == std::string::npos)
                    fail(step, "expected an ad showing \"" + step.text + "\", it shows \"" + state["ad"].string() + "\"");
                return;
            case Op::ExpectNoAd:
                if (state["ad"].isString()) fail(step, "expected no ad, one shows \"" + state["ad"].string() + "\"");
                return;
            case Op::ExpectNative: {
                // A format the app never loaded reads as nil, and the failure message then says it
                // shows nothing.
                const Value& native = state["natives"][step.value];
                std::vector<std::string> shown;
                for (const Value& t : native["texts"].array()) shown.push_back(t.string());
                for (const auto& text : step.texts)
                    if (std::find(shown.begin(), shown.end(), text) == shown.end())
                        fail(step, "expected the " + step.value + " ad to show \"" + text + "\", it shows " +
                                       (native.isNil() ? "nothing" : quoteAll(shown)));
                return;
            }
            case Op::ExpectBanner:
                // An exact string comparison against the app's description of the banner.
                if (state["banner"].string() != step.value) fail(step, "expected a banner of " + step.value + ", it is " + state["banner"].string());
                return;
            case Op::ExpectAdSize:
                // A missing size prints as "not shown" in the message.
                if (state["adSize"].string() != step.value) fail(step, "expected the ad in front at " + step.value + ", it is " + state["adSize"].stringOr("not shown"));
                return;
            default: return;
        }
    }

    // After a step, what the app showed and heard and what reached the ad
    // server since the one before.
    void observeApp(const Step& step) {
        const std::string pad = "            ";
        // Everything the app showed is read only while the app runs; the server's log is still
        // printed after this block.
        if (appRunning()) {
            settleApp(step);
            Value state = appState(step);
            const Value::Array& callbacks = state["callbacks"].array();
            // Callbacks are printed in callbacksInOrder's order, not in arrival order, so that
            // ties at the same time always print the same way.
            for (const Callback& c : callbacksInOrder(callbacks, app_.callbacks))
                out_ << pad << "callback at " << clockText(secondsOfDay(c.time)) << ": " << c.name << "\n";
            app_.callbacks = callbacks.size();
            const bool adShown = state["ad"].isString();
            // Example: the text Hello at size 320x50 yields `Hello" (320x50)`, which the print
            // below completes as `ad shows "Hello" (320x50)`.
            const std::string ad = state["ad"].stringOr("") + (adShown ? "\" (" + state["adSize"].string() + ")" : "");
            if (adShown != app_.adShown || ad != app_.ad) out_ << pad << (adShown ? "ad shows \"" + ad : "no ad shown") << "\n";
            app_.adShown = adShown;
            app_.ad = ad;
            std::vector<std::string> presented;
            for (const Value& p : state["presented"].array()) presented.push_back(p.string());
            if (presented != app_.presented) out_ << pad << "over the app: " << (presented.empty() ? "nothing" : joined(presented)) << "\n";
            app_.presented = presented;
            const Value::Array& opened = state["opened"].array();
            // Only URLs opened since the last step are printed; the list only grows.
            for (size_t i = app_.opened; i < opened.size(); ++i) out_ << pad << "opened " << opened[i].string() << "\n";
            app_.opened = opened.size();
            if (state["banner"].string() != app_.banner) out_ << pad << "banner " << state["banner"].string() << "\n";
            app_.banner = state["banner"].string();
            // Slot numbers print with their names, such as "banner slot 6 (valid ad)".
            if (const long long slot = state["slotState"].integerValue(); slot != app_.slotState)
                out_ << pad << "banner slot " << slot << " (" << slotStateName(slot) << ")\n";
            app_.slotState = state["slotState"].integerValue();
            // The second banner is reported only once the app describes it as a dictionary; each
            // of its three lines prints when that line alone changed.
            if (const Value& b = state["banner2"]; b.isDictionary()) {
                const long long slot = b["slotState"].integerValue();
                const std::vector<std::string> now = {
                    "banner 2 " + b["size"].string(), b["ad"].isString() ? "banner 2 shows \"" + b["ad"].string() + "\"" : "banner 2 shows no ad",
                    "banner 2 slot " + std::to_string(slot) + " (" + slotStateName(slot) + ")"};
                for (size_t i = 0; i < now.size(); ++i)
                    if (app_.banner2.size() != now.size() || app_.banner2[i] != now[i]) out_ << pad << now[i] << "\n";
                app_.banner2 = now;
            }
            // Formats are compared with their last printed text, so an unchanged native ad stays
            // quiet.
            for (const auto& [format, native] : state["natives"].dictionary()) {
                std::vector<std::string> texts, images;
                for (const Value& t : native["texts"].array()) texts.push_back(t.string());
                for (const Value& i : native["images"].array()) images.push_back(i.string());
                std::string shows = quoteAll(texts) + (images.empty() ? "" : ", images " + joined(images));
                if (shows != app_.natives[format]) out_ << pad << format << " ad shows " << shows << "\n";
                app_.natives[format] = shows;
            }
        }
        // No ad server has been started yet, so there is no log to print.
        if (!server_) return;
        // Loads that run side by side reach the server in either order.
        std::vector<rousa::adserver::LoggedRequest> entries = server_->log().entries();
        // Only requests logged since the previous step are printed.
        std::vector<std::string> lines;
        for (size_t i = requestsSeen_; i < entries.size(); ++i) {
            std::string keys = queryKeys(entries[i].query);
            lines.push_back(entries[i].method + " " + entries[i].path + (keys.empty() ? "" : " (" + keys + ")"));
        }
        requestsSeen_ = entries.size();
        // Sorting makes the output independent of the order in which concurrent loads reached the
        // server.
        std::sort(lines.begin(), lines.end());
        for (const auto& l : lines) out_ << pad << "server " << l << "\n";
    }

    // The pad's keys, never a label that shows the same digit (the answer typed so far).
    void typeOnPad(const Step& step, const std::string& text) {
        // Each character is a button tap, so a label showing the same digit is never the one
        // tapped.
        for (char c : text) act(step, "tap", Value(Value::Dictionary{{"text", Value(std::string(1, c))}, {"button", Value(true)}}));
    }

    // Bundle identifiers of the hosts named, most recent first.
    static Value switcherOrder(const std::string& names) {
        // Example: "clock settings" gives the Clock bundle and then the Settings bundle; an
        // unknown word maps to SpringBoard.
        Value order = Value(Value::Array{});
        std::istringstream in(names);
        for (std::string name; in >> name;) order.mutableArray().push_back(Value(bundleOf(name)));
        return order;
    }

    // An empty value accepts any reason; otherwise the reason must match its decimal text exactly.
    void expectAppEnded(const Step& step) {
        std::string seen;
        for (const auto& t : device_->terminations()) {
            if (t.bundle == bundleOf(step.text) && (step.value.empty() || std::to_string(t.reason) == step.value)) return;
            seen += (seen.empty() ? "" : ", ") + t.bundle + " (reason " + std::to_string(t.reason) + ")";
        }
        fail(step, "expected " + bundleOf(step.text) + " to have been ended" + (step.value.empty() ? "" : " for reason " + step.value) +
                       ", ended: " + (seen.empty() ? "none" : seen));
    }

    // Reads the arithmetic question on the screen and works the answer out.
    void answer(const Step& step) {
        Value windows = screen(step);
        // Matches "A op B" or "(A x B) op C", with numbers made of digits and dots, and with -, +
        // or x as the operator.
        static const std::regex question(R"(^\s*(?:\(\s*([0-9.]+)\s*x\s*([0-9.]+)\s*\)|([0-9.]+))\s*([-+x])\s*([0-9.]+)\s*$)");
        for (const Value& w : windows.array()) {
            for (const std::string& text : itemsOf(w)) {
                std::smatch m;
                if (!std::regex_match(text, m, question)) continue;
                // Example: "(3 x 4) + 5" gives 12 + 5 = 17, and "7.5 - 2" gives 5.5.
                double left = m[3].matched ? std::stod(m[3]) : std::stod(m[1]) * std::stod(m[2]);
                double right = std::stod(m[5]);
                char op = m[4].str()[0];
                double value = op == '+' ? left + right : op == '-' ? left - right : left * right;
                // Trimmed from two decimals: 5.50 becomes "5.5", and 17.00 becomes "17" once the
                // dot goes too.
                std::string typed = format("%.2f", value);
                while (typed.back() == '0') typed.pop_back();
                if (typed.back() == '.') typed.pop_back();
                // The answer is printed before it is typed, so the log shows what the runner
                // tried.
                out_ << "            the question \"" << text << "\" is " << typed << "\n";
                typeOnPad(step, typed);
                tapText(step, "Verify");
                return;
            }
        }
        fail(step, "no question on the screen");
    }

    // Looks for the text in every window, not just the front one; the message lists every window's
    // items.
    void expectWindow(const Step& step) {
        Value windows = screen(step);
        bool found = false;
        for (const Value& w : windows.array()) found = found || shows(w, step.text);
        std::string seen;
        for (const Value& w : windows.array()) seen += "\n  window: " + quoteAll(itemsOf(w));
        if (!found) fail(step, "expected a window showing \"" + step.text + "\", saw:" + seen);
        if (step.value.empty()) return;
        // Reached only after a match, so at least one window exists; value "question" wants Verify
        // in front, and "buttons" wants Dismiss or Snooze without Verify.
        const Value& front = windows.at(0);
        bool question = shows(front, "Verify");
        bool buttons = !question && (shows(front, "Dismiss") || shows(front, "Snooze"));
        if (step.value == "question" && !question) fail(step, "expected the question in front, saw:" + seen);
        if (step.value == "buttons" && !buttons) fail(step, "expected Snooze or Dismiss in front, saw:" + seen);
    }

    // Only notifications with the step's title count; an expected alarm passes if any of them
    // fires at the step's seconds of day.
    void expectAlarm(const Step& step) {
        Value list = call(step, "scheduled");
        std::vector<std::string> seen;
        for (const Value& n : list.array()) {
            if (n["title"].string() != step.text) continue;
            long long at = secondsOfDay(n["fireDate"].date());
            seen.push_back(clockText(at));
            if (step.op == Op::ExpectAlarm && at == step.seconds) return;
        }
        if (step.op == Op::ExpectNoAlarm && seen.empty()) return;
        if (step.op == Op::ExpectNoAlarm) fail(step, "expected no alarm \"" + step.text + "\", it is scheduled at " + joined(seen));
        // For ExpectAlarm, the message lists every scheduled alarm, not only those with the title.
        fail(step, "expected alarm \"" + step.text + "\" at " + clockText(step.seconds) + ", scheduled: " + joined(scheduledAlarms(step)));
    }

    // --- steps in the Clock app and the Settings app, through their screens ---------------------------

    // A user command that answers "" when done, else why not.
    void act(const Step& step, const std::string& command, Value args) {
        // Any non-empty string, or a non-string answer, fails the step.
        Value why = call(step, command, args);
        if (!why.isString() || !why.string().empty()) fail(step, why.isString() ? why.string() : "cannot " + command);
    }
    // A user command on what shows a text, scrolling to the text (`reveal`)
    // first when it is further down a table.
    void actOnText(const Step& step, const std::string& command, const Value& args, const Value& reveal) {
        // Tries once; if that fails, it reveals and retries, but only when reveal answered "". The
        // last answer decides.
        Value why = call(step, command, args);
        if (why.isString() && why.string().empty()) return;
        if (call(step, "reveal", reveal).string().empty()) why = call(step, command, args);
        if (!why.isString() || !why.string().empty()) fail(step, "cannot " + command + ": " + why.stringOr("no answer"));
    }
    void tapText(const Step& step, const std::string& text, const std::string& after = {}) {
        // "after" picks among rows that share a text by naming a text above them, as with Unit
        // rows.
        Value::Dictionary args{{"text", Value(text)}};
        if (!after.empty()) args["after"] = Value(after);
        actOnText(step, "tap", Value(args), Value(args));
    }
    // Moves the slider of the text.
    void slide(const Step& step) {
        // The slider is found near the text, and revealed by the text itself.
        actOnText(step, "slide", Value(Value::Dictionary{{"near", Value(step.text)}, {"value", Value(step.number)}}),
                  Value(Value::Dictionary{{"text", Value(step.text)}}));
    }
    void setSwitch(const Step& step, const std::string& label, bool on, const std::string& after = {}) {
        // Reveals first so that the switch's row is on the screen before it is set.
        act(step, "reveal", Value(Value::Dictionary{{"text", Value(label)}, {"after", Value(after)}}));
        act(step, "switch", Value(Value::Dictionary{{"label", Value(label)}, {"on", Value(on)}, {"after", Value(after)}}));
    }
    // Searches every window, not only the front one.
    bool showing(const Step& step, const std::string& text) {
        Value windows = screen(step);
        for (const Value& w : windows.array())
            if (shows(w, text)) return true;
        return false;
    }

    // Each op is carried out through the host's screens, one tap or gesture at a time.
    void performInApp(const Step& step) {
        switch (step.op) {
            case Op::AddAlarm: addAlarm(step); return;
            case Op::EditAlarm: editAlarm(step); return;
            case Op::LongPressRow: longPressRow(step); return;
            case Op::TurnAlarm: setSwitch(step, step.text, step.value == "on"); return;
            case Op::ChangeOpenAlarm:
                // Needs an alarm's screen already open; the changes go on that screen and Done
                // closes it.
                if (!showing(step, "Edit Alarm") && !showing(step, "Add Alarm")) fail(step, "no alarm's screen is open");
                changeTweakSettings(step);
                act(step, "tap", Value("Done"));
                return;
            case Op::Set: setPreference(step); return;
            default: return;
        }
    }

    // The Add button, the time on the picker, the alarm's label, Done.
    void addAlarm(const Step& step) {
        // The picker is spun to the step's seconds of day before the label is typed.
        act(step, "tap", Value("+"));
        act(step, "spin", Value(Value::Dictionary{{"seconds", Value(static_cast<double>(step.seconds))}}));
        tapText(step, "Label");
        act(step, "type", Value(Value::Dictionary{{"text", Value(step.text)}, {"replace", Value(true)}}));
        act(step, "tap", Value("Back"));
        if (!step.changes.empty()) changeTweakSettings(step);
        act(step, "tap", Value("Done"));
    }

    // The three rows that belong to the Clock itself rather than to the tweak's section.
    static bool isClocksOwn(const std::string& setting) { return setting == "time" || setting == "label" || setting == "sound"; }

    // The add or edit screen's rows: the Clock's own as asked; the tweak's
    // switch on (or as asked) when any of its rows changes, then each change.
    void changeTweakSettings(const Step& step) {
        // An explicit tweak change wins in either order. [snooze 10] switches the tweak on; [tweak
        // off, snooze 10] and [snooze 10, tweak off] both leave it off.
        std::optional<bool> tweak;
        for (const auto& [setting, value] : step.changes)
            if (setting == "tweak") tweak = value == "on";
            else if (!isClocksOwn(setting) && !tweak) tweak = true;
        for (const auto& [setting, value] : step.changes)
            if (isClocksOwn(setting)) change(step, setting, value);
        if (tweak) setSwitch(step, "Rousa 2", *tweak);
        for (const auto& [setting, value] : step.changes)
            if (!isClocksOwn(setting)) change(step, setting, value);
    }

    // Opens the alarm (a tap on its row, or in edit mode), makes each change on
    // the edit screen, Done; then leaves edit mode if it had to enter it.
    void editAlarm(const Step& step) {
        // A tap on the row opens the alarm only outside edit mode; otherwise Edit is tapped and
        // then the row.
        bool editMode = false;
        act(step, "tap", Value(step.text));
        if (!showing(step, "Edit Alarm")) {
            act(step, "tap", Value("Edit"));
            act(step, "tap", Value(step.text));
            editMode = true;
        }
        if (!showing(step, "Edit Alarm")) fail(step, "the alarm \"" + step.text + "\" does not open");
        changeTweakSettings(step);
        act(step, "tap", Value("Done"));
        // The second Done leaves the edit mode this method entered itself.
        if (editMode) act(step, "tap", Value("Done"));
    }

    // A length row: one of the sheet's lengths, or Custom and the number typed;
    // then its unit row's sheet.
    void chooseLength(const Step& step, const std::string& row, const std::vector<std::string>& lengths, const std::string& value) {
        // Example: "10 minutes" taps 10 and then Minutes; "7 seconds" taps Custom, types 7, taps
        // OK, then Seconds.
        std::istringstream in(value);
        std::string amount, unit;
        in >> amount >> unit;
        tapText(step, row);
        if (std::find(lengths.begin(), lengths.end(), amount) != lengths.end()) {
            act(step, "tap", Value(amount));
        } else {
            act(step, "tap", Value("Custom"));
            act(step, "type", Value(Value::Dictionary{{"text", Value(amount)}}));
            act(step, "tap", Value("OK"));
        }
        // The unit row is located after the length row, because each length has its own Unit row.
        tapText(step, "Unit", row);
        unit[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(unit[0])));
        act(step, "tap", Value(unit));
    }

    void change(const Step& step, const std::string& setting, const std::string& value) {
        if (setting == "tweak") return;
        // The time is given as seconds of day, the same unit the picker's spin takes.
        if (setting == "time") return act(step, "spin", Value(Value::Dictionary{{"seconds", Value(std::stod(value))}}));
        if (setting == "label") {
            tapText(step, "Label");
            act(step, "type", Value(Value::Dictionary{{"text", Value(value)}, {"replace", Value(true)}}));
            return act(step, "tap", Value("Back"));
        }
        if (setting == "sound") {
            tapText(step, "Sound");
            return act(step, "tap", Value(value));
        }
        if (setting == "snooze") return chooseLength(step, "Snooze duration", {"5", "10", "15"}, value);
        if (setting == "fade") return chooseLength(step, "Fade-in duration", {"1", "2", "5"}, value);
        if (setting == "stop") return chooseLength(step, "Stop after", {"5", "10", "15"}, value);
        if (setting == "then") {
            tapText(step, "Action");
            act(step, "tap", Value(value == "stop" ? "Stop the alarm" : "Snooze the alarm"));
            return;
        }
        if (setting == "question") {
            // "off" turns the question off; any other value turns it on and names a difficulty, so
            // "hard" taps Hard.
            setSwitch(step, "Ask a question", value != "off");
            if (value == "off") return;
            tapText(step, "Difficulty");
            std::string level = value;
            level[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(level[0])));
            act(step, "tap", Value(level));
            return;
        }
        if (setting == "volume") {
            // The volume slider is located by its SpeakerMax item.
            act(step, "reveal", Value(Value::Dictionary{{"text", Value("SpeakerMax")}}));
            act(step, "slide", Value(Value::Dictionary{{"near", Value("SpeakerMax")}, {"value", Value(std::stod(value))}}));
            return;
        }
        if (setting == "vibrate-ring") return setSwitch(step, "Vibrate on ring", value == "on");
        if (setting == "vibrate-silent") return setSwitch(step, "Vibrate on silent", value == "on");
        // Reached only for a setting that none of the rows above handles.
        fail(step, "cannot change " + setting);
    }

    // Press and hold on the row, slide onto the item when one is named, lift.
    void longPressRow(const Step& step) {
        // The row is picked by index from step.number; one second passes while it is held, and the
        // app is not settled during that second.
        act(step, "touch", Value(Value::Dictionary{{"phase", Value("down")}, {"row", Value(static_cast<long long>(step.number))}}));
        advance(1.0);
        if (!step.text.empty()) act(step, "touch", Value(Value::Dictionary{{"phase", Value("move")}, {"text", Value(step.text)}}));
        act(step, "touch", Value(Value::Dictionary{{"phase", Value("up")}}));
    }

    // From the Settings app's list: the tweak's entry, the links to the page
    // of the key's row, the row; back to the list.
    void setPreference(const Step& step) {
        while (showing(step, "Back")) act(step, "tap", Value("Back"));
        // Starts from the Settings app's top list, since every Back was tapped first.
        tapText(step, "Rousa 2");
        // The host answers nil for a key that no row holds; otherwise it gives the links to
        // follow, the row, the text above it, its kind and, for lists, its value titles.
        Value route = call(step, "settings-route", Value(Value::Dictionary{{"key", Value(step.text)}}));
        if (route.isNil()) fail(step, "no settings row holds \"" + step.text + "\"");
        for (const Value& link : route["links"].array()) tapText(step, link.string());
        const std::string row = route["row"].string(), after = route["after"].string(), kind = route["kind"].string();
        const Value near = Value(Value::Dictionary{{"text", Value(row)}, {"after", Value(after)}});
        if (kind == "switch") {
            // Accepts these words for a switch; any other value fails the step with a hint.
            static const std::set<std::string> yes = {"on", "yes", "true", "1"}, no = {"off", "no", "false", "0"};
            if (!yes.count(step.value) && !no.count(step.value)) fail(step, "\"" + step.text + "\" is on or off");
            setSwitch(step, row, yes.count(step.value) > 0, after);
        } else if (kind == "list") {
            // An unknown value fails, and the message lists each value with its title.
            Value title = route["titles"][step.value];
            if (!title.isString()) {
                std::string choices;
                for (const auto& [v, t] : route["titles"].dictionary()) choices += (choices.empty() ? "" : ", ") + v + " (" + t.string() + ")";
                fail(step, "\"" + step.text + "\" takes " + choices);
            }
            tapText(step, row, after);
            act(step, "tap", title);
            act(step, "tap", Value("Back"));
        } else if (kind == "slider") {
            act(step, "reveal", near);
            act(step, "slide", Value(Value::Dictionary{{"near", Value(row)}, {"after", Value(after)}, {"value", Value(std::stod(step.value))}}));
        } else if (kind == "text") {
            act(step, "reveal", near);
            act(step, "type", Value(Value::Dictionary{{"text", Value(step.value)}, {"replace", Value(true)}, {"near", Value(row)}, {"after", Value(after)}, {"finish", Value(true)}}));
        } else {
            fail(step, "the row of \"" + step.text + "\" takes no value");
        }
        while (showing(step, "Back")) act(step, "tap", Value("Back"));
    }

    // Referenced, not copied; see the constructor.
    const Scenario& scenario_;
    const RunOptions& options_;
    std::ostream& out_;
    // Created in run; every command to a host goes through it.
    std::unique_ptr<host::Device> device_;
    Ref<NSCalendar> calendar_;
    // The device's start, computed by bootSelf.
    Date start_;
    // The alarm side's state after the previous step, which observe diffs against.
    Snapshot last_;
    // Written only by advance and startAdServer; read by the server's threads.
    std::atomic<double> deviceSeconds_{0};  // the device's clock, for the server's threads; outlives them
    // Declared after deviceSeconds_, so it is destroyed first and its threads never read a
    // destroyed clock.
    std::unique_ptr<rousa::adserver::AdServer> server_;
    // How many entries of the server's log observeApp has already printed.
    size_t requestsSeen_ = 0;
    // How many callbacks the ExpectCallbacks steps have already consumed.
    size_t callbacksChecked_ = 0;
    // The publisher app's state after the previous step, which observeApp diffs against.
    AppSnapshot app_;
};

}  // namespace

// Takes the callbacks from index from onward, sorted by time; ties order as first banner, second
// banner, interstitial, then the rest. The sort is stable, so callbacks from one source at one
// time keep their arrival order. The banner-2 suffix is checked first, so an adView callback of
// the second banner sorts as banner 2.
std::vector<Callback> callbacksInOrder(const Value::Array& all, size_t from) {
    auto source = [](const std::string& name) {
        if (name.ends_with(" (banner 2)")) return 1;
        if (name.rfind("adView", 0) == 0) return 0;
        if (name.rfind("interstitial", 0) == 0) return 2;
        return 3;
    };
    std::vector<Callback> out;
    for (size_t i = from; i < all.size(); ++i) out.push_back({all[i]["time"].date(), all[i]["name"].string()});
    std::stable_sort(out.begin(), out.end(), [&](const Callback& a, const Callback& b) {
        if (a.time != b.time) return a.time < b.time;
        return source(a.name) < source(b.name);
    });
    return out;
}

// The Runner lives only for this call, as the references it holds require.
int runScenario(const Scenario& scenario, const RunOptions& options, std::ostream& out) { return Runner(scenario, options, out).run(); }

}  // namespace rousa::sim
