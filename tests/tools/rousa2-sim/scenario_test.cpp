/*
 * Checks parseScenario, which turns a scenario's text and file name into either a Scenario or a
 * ParseError, and clockText, which formats a time of day. A Scenario holds header facts (version,
 * timeZone, pad, coreFoundation) and a list of Steps; each Step records its op, the host it runs
 * in, its quoted text, a value, a number, seconds for times, its line, and lists of changes, texts
 * or device states. The tables feed one line or a few and compare every field, or the exact
 * "file:line: message" error the parser returns, so a change to wording or defaults shows here
 * first.
 */
#include "tools/rousa2-sim/scenario.h"

#include <gtest/gtest.h>

namespace rousa::sim {
namespace {

// A scenario expected to parse: a ParseError is reported as a non-fatal failure with its message,
// and an empty Scenario comes back so the test's own checks still run and fail.
Scenario parsed(const std::string& text) {
    auto result = parseScenario(text, "s.scenario");
    if (auto* error = std::get_if<ParseError>(&result)) ADD_FAILURE() << error->message;
    return std::get_if<Scenario>(&result) ? std::get<Scenario>(result) : Scenario{};
}

// Falls back to a default Step when parsing gave none, so front() is never called on an empty
// list.
Step only(const std::string& line) {
    Scenario s = parsed(line);
    EXPECT_EQ(s.steps.size(), 1u) << line;
    return s.steps.empty() ? Step{} : s.steps.front();
}

TEST(ScenarioSteps, EachStepGoesToItsHostWithWhatItNames) {
    struct Case {
        std::string line;
        Op op;
        // `value` holds a second word the step names, such as the "after" label, a typed text or a
        // setting's value.
        std::string host, text, value;
        double number;
        // Times of day as seconds since midnight: 07:05 is 7 * 3600 + 300 = 25500, 23:59:30 is
        // 86370.
        long long seconds;
    };
    // Without "in <host>:" each step gets its own default host: tap and expect window go to
    // springboard, long-press row and expect record to clock, set to settings; wait and at have
    // none.
    const Case cases[] = {
        {"in clock: add alarm 07:05 \"Wake up\"", Op::AddAlarm, "clock", "Wake up", "", 0, 7 * 3600 + 300},
        {"add alarm 23:59:30 \"Late\"", Op::AddAlarm, "clock", "Late", "", 0, 86370},
        {"tap \"Unit\" after \"Snooze duration\"", Op::Tap, "springboard", "Unit", "Snooze duration", 0, 0},
        {"in clock: tap \"Edit\"", Op::Tap, "clock", "Edit", "", 0, 0},
        {"type 12.5", Op::Type, "springboard", "", "12.5", 0, 0},
        {"long-press row 2 to \"clone\"", Op::LongPressRow, "clock", "clone", "", 2, 0},
        {"set defSnoozeTime 4", Op::Set, "settings", "defSnoozeTime", "4", 0, 0},
        {"set alarmTimeTitle on", Op::Set, "settings", "alarmTimeTitle", "on", 0, 0},
        {"expect record \"Wake\" snoozeTime 7", Op::ExpectRecord, "clock", "Wake", "snoozeTime", 7, 0},
        {"expect window \"Wake\" with question", Op::ExpectWindow, "springboard", "Wake", "question", 0, 0},
        {"in clock: expect no window \"1h 31m\"", Op::ExpectNoWindow, "clock", "1h 31m", "", 0, 0},
        {"expect alarm \"Wake\" at 07:07", Op::ExpectAlarm, "springboard", "Wake", "", 0, 7 * 3600 + 420},
        {"expect volume 0.25", Op::ExpectVolume, "springboard", "", "", 0.25, 0},
        {"wait 90s", Op::Wait, "", "", "", 90, 0},
        {"wait 5m", Op::Wait, "", "", "", 300, 0},
        {"wait 2h", Op::Wait, "", "", "", 7200, 0},
        {"at 07:00:30", Op::At, "", "", "", 0, 7 * 3600 + 30},
        {"activator snooze-alarm", Op::Activator, "springboard", "snooze-alarm", "", 0, 0},
        {"tap \"Snooze\"   # the big button", Op::Tap, "springboard", "Snooze", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Step s = only(c.line);
        EXPECT_EQ(s.op, c.op);
        EXPECT_EQ(s.host, c.host);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.value, c.value);
        // Doubles are compared with EXPECT_DOUBLE_EQ so a parsed 0.25 matches the literal whatever
        // the rounding.
        EXPECT_DOUBLE_EQ(s.number, c.number);
        EXPECT_EQ(s.seconds, c.seconds);
        // Lines count from 1, and each case is a one-line scenario.
        EXPECT_EQ(s.line, 1);
    }
}

TEST(ScenarioSteps, AnEditListsItsChangesInOrder) {
    // Changes are split at ";", spaces around them are trimmed and a final ";" adds nothing.
    Step s = only("edit \"Wake\": snooze 7 minutes; stop after 2 minutes ; question hard; volume 0.5; then snooze;");
    EXPECT_EQ(s.op, Op::EditAlarm);
    EXPECT_EQ(s.text, "Wake");
    using Change = std::pair<std::string, std::string>;
    // Each change keeps its order as (setting, rest); a volume comes back printed with six
    // decimals, 0.5 as "0.500000".
    EXPECT_EQ(s.changes, (std::vector<Change>{{"snooze", "7 minutes"}, {"stop", "2 minutes"}, {"question", "hard"}, {"volume", "0.500000"}, {"then", "snooze"}}));
}

// What an alarm's user does: the Clock's own fields, the tweak's switch by
// its name or its earlier one, an alarm turned off and on, the open screen.
TEST(ScenarioSteps, AnAlarmsOwnFieldsItsSwitchAndTheOpenScreen) {
    using Change = std::pair<std::string, std::string>;
    // "time 7:30" is stored as seconds, 7 * 3600 + 30 * 60 = 27000; a ";" inside quotes stays part
    // of the label; "enabled on" is recorded under the key "tweak", like "tweak off".
    Step alarm = only("edit \"Wake\": time 7:30; label \"Rise; shine\"; sound \"Apex\"; tweak off; enabled on");
    EXPECT_EQ(alarm.changes,
              (std::vector<Change>{{"time", "27000"}, {"label", "Rise; shine"}, {"sound", "Apex"}, {"tweak", "off"}, {"tweak", "on"}}));
    Step turn = only("turn \"Wake\" off");
    // An alarm named by title is turned in clock unless another host is given.
    EXPECT_EQ(turn.op, Op::TurnAlarm);
    EXPECT_EQ(turn.host, "clock");
    EXPECT_EQ(turn.text, "Wake");
    EXPECT_EQ(turn.value, "off");
    // "change" names no alarm, so its changes go to the alarm whose screen is open.
    Step change = only("in clock: change question easy; vibrate-ring on");
    EXPECT_EQ(change.op, Op::ChangeOpenAlarm);
    EXPECT_EQ(change.changes, (std::vector<Change>{{"question", "easy"}, {"vibrate-ring", "on"}}));
}

// The inventory folder may come without quotes.
TEST(ScenarioAdSteps, TheInventoryFolderIsQuotedOrNot) {
    // Quoted or not, the folder comes out the same, without the quotes.
    for (const char* line : {"ad server inventory/ads", "ad server \"inventory/ads\""}) {
        SCOPED_TRACE(line);
        Step s = only(line);
        EXPECT_EQ(s.op, Op::AdServer);
        EXPECT_EQ(s.text, "inventory/ads");
    }
}

TEST(ScenarioSteps, TheHeaderSetsTheDeviceAndTheDeviceLineItsState) {
    Scenario s = parsed("# a comment\n\nios 8\ntimezone Europe/Berlin\ndevice pad, locked, ringer muted, ringtone 0.7\nwait 1s\n");
    EXPECT_EQ(s.version, "8");
    EXPECT_EQ(s.timeZone, "Europe/Berlin");
    EXPECT_TRUE(s.pad);
    ASSERT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.steps[0].op, Op::Device);
    EXPECT_EQ(s.steps[0].line, 5);
    // A flag state is stored as "1" under its own key (ringer muted becomes ringerMuted) and a
    // volume as six-decimal text.
    EXPECT_EQ(s.steps[0].device, (std::map<std::string, std::string>{{"locked", "1"}, {"ringerMuted", "1"}, {"ringtone", "0.700000"}}));
    EXPECT_EQ(s.steps[1].line, 6);
    // With no "ios" line the version is "9.3".
    EXPECT_EQ(parsed("wait 1s").version, "9.3");
    // "cf" gives the CoreFoundation number.
    EXPECT_DOUBLE_EQ(parsed("cf 1241.11\nwait 1s").coreFoundation, 1241.11);
}

TEST(ScenarioErrors, NameTheFileTheLineAndWhatIsWrong) {
    struct Case {
        std::string text, message;
    };
    // Each message starts with "s.scenario:<line>: "; the last case has no step at all and so no
    // line to name.
    const Case cases[] = {
        {"ios 9\nadd alarm 07:00 \"Wake\"\nat 25:00", "s.scenario:3: expected a time HH:MM or HH:MM:SS, not \"25:00\""},
        {"ios 10", "s.scenario:1: iOS 7, 8 or 9"},
        {"turn \"Wake\" sideways", "s.scenario:1: turn \"<title>\" on or off"},
        {"turn Wake off", "s.scenario:1: expected a quoted text at \"Wake off\""},
        {"change", "s.scenario:1: no change given"},
        {"edit \"Wake\": label \"\"", "s.scenario:1: label \"<text>\" names the alarm"},
        {"edit \"Wake\": time 25:00", "s.scenario:1: expected a time HH:MM or HH:MM:SS, not \"25:00\""},
        {"edit \"Wake\": sound Apex", "s.scenario:1: expected a quoted text at \"Apex\""},
        {"edit \"Wake\": tweak maybe", "s.scenario:1: \"tweak\" does not take \"maybe\""},
        {"wait 1s\nios 9", "s.scenario:2: \"ios\" comes before the first step"},
        {"ios 9\ncf 1241\nwait 1s", "s.scenario:2: the version is given twice"},
        {"wait 1s\ndevice pad", "s.scenario:2: a device is a pad or a phone from its start: say so before the first step"},
        {"device sleepy", "s.scenario:1: unknown device state \"sleepy\""},
        {"device ringtone 1.5", "s.scenario:1: a volume is between 0 and 1"},
        {"in phone: tap \"OK\"", "s.scenario:1: no host \"phone\": springboard, clock, settings or app"},
        {"in clock tap \"OK\"", "s.scenario:1: expected \":\" after the host"},
        {"tap OK", "s.scenario:1: expected a quoted text at \"OK\""},
        {"tap \"OK", "s.scenario:1: unterminated quote"},
        {"tap \"OK\" twice", "s.scenario:1: unexpected \"twice\""},
        {"type 12a", "s.scenario:1: the number pad types digits and points"},
        {"press power", "s.scenario:1: press lock, home, volume-up or volume-down"},
        {"long-press row 0", "s.scenario:1: rows count from 1 to 10000"},
        {"long-press row 1.5", "s.scenario:1: rows count from 1 to 10000"},
        {"wait soon", "s.scenario:1: expected a duration such as 90s, 5m or 1h, not \"soon\""},
        {"edit \"Wake\" snooze 5 minutes", "s.scenario:1: expected \":\" and the changes after the alarm's title"},
        {"edit \"Wake\":", "s.scenario:1: no change given"},
        {"edit \"Wake\": colour red", "s.scenario:1: unknown setting \"colour\" of an alarm"},
        {"edit \"Wake\": snooze 5 days", "s.scenario:1: \"snooze\" takes seconds, minutes or hours"},
        {"edit \"Wake\": fade 1 hours", "s.scenario:1: \"fade\" takes seconds or minutes"},
        {"edit \"Wake\": question easy-ish", "s.scenario:1: \"question\" does not take \"easy-ish\""},
        {"edit \"Wake\": volume 2", "s.scenario:1: a volume is between 0 and 1"},
        {"set defVolume", "s.scenario:1: set <key> <value>"},
        {"expect record \"Wake\" colour 1", "s.scenario:1: a record has no field \"colour\"; its fields: calcDifficult, calcEnabled, dismissAction, "
         "dismissInterval, dismissMeasure, enabled, fadeinMeasure, fadeinTime, snoozeMeasure, snoozeTime, vibrateRing, "
         "vibrateSilent, volume"},
        {"expect window \"Wake\" with snacks", "s.scenario:1: a window is with question or with buttons"},
        {"expect no ringing", "s.scenario:1: expect window, no window, not tappable, volume, alarm, no alarm, record, ringing, silent or app"},
        {"expect app \"springboard\" ended", "s.scenario:1: an app is \"clock\" or \"settings\""},
        {"device switcher clock phone", "s.scenario:1: the switcher lists clock and settings"},
        {"device volume-read works", "s.scenario:1: expected \"fails\" at \"works\""},
        {"dance", "s.scenario:1: unknown step \"dance\""},
        {"# only a comment\n", "s.scenario: no steps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The type is asserted first so std::get below cannot throw std::bad_variant_access.
        auto result = parseScenario(c.text, "s.scenario");
        ASSERT_TRUE(std::holds_alternative<ParseError>(result));
        EXPECT_EQ(std::get<ParseError>(result).message, c.message);
    }
}

// The publisher app's steps come after the ad server's start; each names its
// ad unit, text, path or keys.
TEST(ScenarioAdSteps, EachStepOfTheAppTakesWhatItNames) {
    struct Case {
        std::string line;
        Op op;
        std::string host, text, value;
        double number;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"in app: load banner \"html-banner\"", Op::LoadBanner, "app", "html-banner", "", 0, {}},
        {"in app: load interstitial \"html-interstitial\"", Op::LoadInterstitial, "app", "html-interstitial", "", 0, {}},
        {"in app: show interstitial", Op::ShowInterstitial, "app", "", "", 0, {}},
        {"in app: tap ad", Op::TapAd, "app", "", "", 0, {}},
        {"in app: tap ad \"Close\"", Op::TapAd, "app", "Close", "", 0, {}},
        {"in app: snapshot shots/ad.png", Op::Snapshot, "app", "shots/ad.png", "", 0, {}},
        {"in app: snapshot \"my ad.PNG\"", Op::Snapshot, "app", "my ad.PNG", "", 0, {}},
        {"in app: tap \"Cancel\"", Op::Tap, "app", "Cancel", "", 0, {}},
        {"in app: rotate landscape", Op::Rotate, "app", "", "landscape", 0, {}},
        {"in app: offline", Op::Network, "app", "", "offline", 0, {}},
        {"in app: background", Op::Background, "app", "", "", 0, {}},
        {"in app: expect callbacks \"adViewDidReceiveAd:\" \"adViewWillPresentScreen:\"", Op::ExpectCallbacks, "app", "", "", 0,
         {"adViewDidReceiveAd:", "adViewWillPresentScreen:"}},
        {"in app: expect callbacks none", Op::ExpectCallbacks, "app", "", "", 0, {}},
        {"in app: expect callbacks", Op::ExpectCallbacks, "app", "", "", 0, {}},
        {"in app: load banner \"custom-rendering\" 300x250", Op::LoadBanner, "app", "custom-rendering", "300x250", 0, {}},
        {"in app: expect request \"/ping/imp\" times 2 with slotname, request_id", Op::ExpectRequest, "app", "/ping/imp", "", 2,
         {"slotname", "request_id"}},
        {"in app: expect request \"/mads/gma\"", Op::ExpectRequest, "app", "/mads/gma", "", -1, {}},
        {"in app: expect no request \"/ping/click\"", Op::ExpectNoRequest, "app", "/ping/click", "", -1, {}},
        {"in app: expect opened browser", Op::ExpectOpened, "app", "", "browser", 0, {}},
        {"in app: expect opened url \"mailto:\"", Op::ExpectOpened, "app", "mailto:", "url", 0, {}},
        {"in app: expect ad \"Rousa\"", Op::ExpectAd, "app", "Rousa", "", 0, {}},
        {"in app: expect ad size 320x250", Op::ExpectAdSize, "app", "", "320x250", 0, {}},
        {"in app: expect banner 480x32", Op::ExpectBanner, "app", "", "480x32", 0, {}},
        {"in app: expect window \"Permission\"", Op::ExpectWindow, "app", "Permission", "", 0, {}},
        {"in app: load native ads content \"native-content\"", Op::LoadNative, "app", "", "", 0, {}},
        {"in app: expect native content \"Quillory\" \"Read more\"", Op::ExpectNative, "app", "", "content", 0, {"Quillory", "Read more"}},
        {"ad server fault unit:html-banner status:500", Op::AdServerFault, "", "unit:html-banner status:500", "", 0, {}},
        {"ad server clear faults", Op::AdServerClear, "", "", "", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Scenario s = parsed("ad server \"inventory\"\n" + c.line);
        ASSERT_EQ(s.steps.size(), 2u);
        EXPECT_EQ(s.steps[0].op, Op::AdServer);
        EXPECT_EQ(s.steps[0].text, "inventory");
        const Step& step = s.steps[1];
        EXPECT_EQ(step.op, c.op);
        EXPECT_EQ(step.host, c.host);
        EXPECT_EQ(step.text, c.text);
        EXPECT_EQ(step.value, c.value);
        // Only request steps give number a meaning, so other ops leave it unchecked.
        if (c.op == Op::ExpectRequest || c.op == Op::ExpectNoRequest) {
            EXPECT_DOUBLE_EQ(step.number, c.number);
        }
        EXPECT_EQ(step.texts, c.texts);
    }
}

// Native ads load one format after the other, in the order the formats are named.
TEST(ScenarioAdSteps, ANativeLoadNamesEachFormatsAdUnit) {
    // Each step keeps its own (format, ad unit) pairs in the order written.
    Scenario s = parsed("ad server\nin app: load native ads app-install \"a\" content \"b\"\nin app: load native ads content \"c\"");
    ASSERT_EQ(s.steps.size(), 3u);
    using Loads = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(s.steps[1].changes, (Loads{{"app-install", "a"}, {"content", "b"}}));
    EXPECT_EQ(s.steps[2].changes, (Loads{{"content", "c"}}));
}

TEST(ScenarioAdSteps, ABrokenStepOfTheAppOrTheServerNamesItsLine) {
    struct Case {
        std::string text, message;
    };
    // Errors here are about order as well as words: the server must start before any app step or
    // fault, and only once.
    const Case cases[] = {
        {"in app: load banner \"html-banner\"", "s.scenario:1: the ad server is started (\"ad server\") before the app's first step"},
        {"ad server fault unit:x status:500", "s.scenario:1: the ad server is started (\"ad server\") before its faults"},
        {"ad server\nad server", "s.scenario:2: the ad server is started once"},
        {"ad server\nad server fault unit:x sometimes",
         "s.scenario:2: ad server fault unit:<ad unit>|path:/<path> delay:<s>|status:<code>|truncate|garbage|drop|redirect:<hops>|huge:<MB>|huge-chunked:<MB>"},
        {"ad server\nad server fault slot:x drop",
         "s.scenario:2: ad server fault unit:<ad unit>|path:/<path> delay:<s>|status:<code>|truncate|garbage|drop|redirect:<hops>|huge:<MB>|huge-chunked:<MB>"},
        {"ad server\nin app: load video \"x\"", "s.scenario:2: load banner, load interstitial or load native ads"},
        {"ad server\nin app: load native ads", "s.scenario:2: load native ads [app-install \"<ad unit>\"] [content \"<ad unit>\"]"},
        {"ad server\nin app: load native ads video \"x\"", "s.scenario:2: load native ads [app-install \"<ad unit>\"] [content \"<ad unit>\"]"},
        {"ad server\nin app: load native ads content \"x\" app-install \"y\"",
         "s.scenario:2: load native ads [app-install \"<ad unit>\"] [content \"<ad unit>\"]"},
        {"ad server\nin app: expect native video \"x\"", "s.scenario:2: expect native app-install or content \"<text>\"..."},
        {"ad server\nin app: expect native content", "s.scenario:2: expect native content \"<text>\"..."},
        {"ad server\nin app: load banner html-banner", "s.scenario:2: expected a quoted text at \"html-banner\""},
        {"ad server\nin app: rotate sideways", "s.scenario:2: rotate landscape or portrait"},
        {"ad server\nin app: load banner \"x\" big", "s.scenario:2: load banner \"<ad unit>\" [<w>x<h>]"},
        {"ad server\nin app: load interstitial \"x\" 300x250", "s.scenario:2: unexpected \"300x250\""},
        {"ad server\nin app: expect request \"ping\"", "s.scenario:2: a request's path starts with /"},
        {"ad server\nin app: expect request \"/ping\" times 1.5", "s.scenario:2: a request comes a whole number of times"},
        {"ad server\nin app: expect opened fax", "s.scenario:2: expect opened browser, store, mail, message, calendar or url"},
        {"ad server\nin app: expect banner big", "s.scenario:2: expect banner <width>x<height>"},
        {"ad server\nload banner \"x\"", "s.scenario:2: \"load\" is a step of the app: in app: load ..."},
        {"ad server\nsnapshot ad.png", "s.scenario:2: \"snapshot\" is a step of the app: in app: snapshot ..."},
        {"ad server\nin app: snapshot ad.jpg", "s.scenario:2: snapshot <file>.png"},
        {"ad server\nin app: snapshot .png", "s.scenario:2: snapshot <file>.png"},
        {"ad server\nin app: snapshot \"ad.png\" now", "s.scenario:2: unexpected \"now\""},
        {"ad server\nexpect app \"app\" ended", "s.scenario:2: an app is \"clock\" or \"settings\""},
        {"device switcher app", "s.scenario:1: the switcher lists clock and settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = parseScenario(c.text, "s.scenario");
        ASSERT_TRUE(std::holds_alternative<ParseError>(result));
        EXPECT_EQ(std::get<ParseError>(result).message, c.message);
    }
}

// Numbers out of range, NaN or too large for the clock are the scenario's
// errors, never undefined behaviour in the player.
TEST(ScenarioErrors, EveryNumberIsCheckedForRangeAndNaN) {
    struct Case {
        std::string text, message;
    };
    // Every number is checked for its range before use: 99999999999 reads as a bad iOS version,
    // not an overflow.
    const Case cases[] = {
        {"ios 99999999999", "s.scenario:1: iOS 7, 8 or 9"},
        {"ios 9x", "s.scenario:1: iOS 7, 8 or 9"},
        {"cf nan\nwait 1s", "s.scenario:1: expected a number, not \"nan\""},
        {"cf 1e300\nwait 1s", "s.scenario:1: a CoreFoundation version is between 1 and 100000"},
        {"wait 1e300s", "s.scenario:1: a scenario plays for ten years at most"},
        {"wait nans", "s.scenario:1: expected a duration such as 90s, 5m or 1h, not \"nans\""},
        {"wait infm", "s.scenario:1: expected a duration such as 90s, 5m or 1h, not \"infm\""},
        {"wait 9e18s\nwait 9e18s", "s.scenario:1: a scenario plays for ten years at most"},
        {"wait 3000d", "s.scenario:1: expected a duration such as 90s, 5m or 1h, not \"3000d\""},
        {"wait 80000h\nwait 10000h", "s.scenario:2: a scenario plays for ten years at most"},
        {"long-press row 1e300", "s.scenario:1: rows count from 1 to 10000"},
        {"long-press row nan", "s.scenario:1: expected a number, not \"nan\""},
        {"device ringtone nan", "s.scenario:1: expected a number, not \"nan\""},
        {"expect volume -inf", "s.scenario:1: expected a number, not \"-inf\""},
        {"expect record \"Wake\" volume nan", "s.scenario:1: expected a number, not \"nan\""},
        {"edit \"Wake\": snooze 1e300 minutes", "s.scenario:1: \"snooze\" takes 0 to 1000000"},
        {"edit \"Wake\": volume nan", "s.scenario:1: expected a number, not \"nan\""},
        {"at 99999999999:00", "s.scenario:1: expected a time HH:MM or HH:MM:SS, not \"99999999999:00\""},
        {"add alarm 7:5 \"Wake\"", "s.scenario:1: expected a time HH:MM or HH:MM:SS, not \"7:5\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = parseScenario(c.text, "s.scenario");
        // The error variant is asserted before std::get reads its message.
        ASSERT_TRUE(std::holds_alternative<ParseError>(result));
        EXPECT_EQ(std::get<ParseError>(result).message, c.message);
    }
}

TEST(ScenarioSteps, AnAtWhoseTimeHasPassedIsTomorrowsAndNoError) {
    // An "at" earlier than the one before it means the next day; seconds still holds the time of
    // day.
    Scenario s = parsed("at 23:59\nat 00:01:30\nat 05:00\nat 05:00");
    ASSERT_EQ(s.steps.size(), 4u);
    // 00:01:30 after 23:59 is stored as 90, not 86400 + 90.
    EXPECT_EQ(s.steps[1].seconds, 90);
    // 05:00 after 00:01:30 is later the same day: 5 * 3600 = 18000; the repeated 05:00 that
    // follows also parses.
    EXPECT_EQ(s.steps[2].seconds, 5 * 3600);
}

TEST(ScenarioSteps, TheStepsUsersAskedFor) {
    // "add alarm" may take the same ": changes" as "edit", in the same order.
    Step add = only("add alarm 07:00 \"Wake\": snooze 7 minutes; question easy");
    EXPECT_EQ(add.op, Op::AddAlarm);
    EXPECT_EQ(add.text, "Wake");
    using Change = std::pair<std::string, std::string>;
    EXPECT_EQ(add.changes, (std::vector<Change>{{"snooze", "7 minutes"}, {"question", "easy"}}));
    EXPECT_TRUE(only("add alarm 07:00 \"Wake\"").changes.empty());

    Step notTappable = only("expect not tappable \"Snooze\"");
    EXPECT_EQ(notTappable.op, Op::ExpectNotTappable);
    EXPECT_EQ(notTappable.text, "Snooze");

    // "reason" puts its number in value; without it value is empty.
    Step ended = only("expect app \"clock\" ended reason 1");
    EXPECT_EQ(ended.op, Op::ExpectAppEnded);
    EXPECT_EQ(ended.text, "clock");
    EXPECT_EQ(ended.value, "1");
    EXPECT_EQ(only("in settings: expect app \"settings\" ended").value, "");

    // Device states are split at ","; the switcher keeps its apps in the order named, and
    // "volume-read fails" becomes volumeReadFails "1".
    Step device = only("device switcher settings clock, volume-read fails, locked");
    EXPECT_EQ(device.device,
              (std::map<std::string, std::string>{{"switcher", "settings clock"}, {"volumeReadFails", "1"}, {"locked", "1"}}));
}

TEST(ScenarioClock, TimesOfDayReadAsTheClockShowsThem) {
    // clockText takes seconds and prints HH:MM:SS with two digits each.
    EXPECT_EQ(clockText(0), "00:00:00");
    EXPECT_EQ(clockText(7 * 3600 + 5 * 60 + 9), "07:05:09");
    // 86460 seconds wraps past midnight to 00:01:00.
    EXPECT_EQ(clockText(86400 + 60), "00:01:00");  // the next day
}

// A slider moved by its label, in any host; the app's second banner; an ad's
// element named by a CSS selector.
TEST(ScenarioSteps, SlidersTheSecondBannerAndAnElementBySelector) {
    // A slider is found by its label in the given host; the target value goes to number.
    Step slide = only("in clock: slide \"Times to clone\" to 3");
    EXPECT_EQ(slide.op, Op::Slide);
    EXPECT_EQ(slide.host, "clock");
    EXPECT_EQ(slide.text, "Times to clone");
    EXPECT_DOUBLE_EQ(slide.number, 3);
    // With no host a slide goes to springboard, and negative values are kept.
    Step onLockScreen = only("slide \"Difference\" to -0.5");
    EXPECT_EQ(onLockScreen.host, "springboard");
    EXPECT_DOUBLE_EQ(onLockScreen.number, -0.5);

    // "show banner 2" places a second banner; a "css:" prefix in a tap's text is kept as written.
    Scenario s = parsed("ad server\nin app: show banner 2 \"html-banner\"\nin app: tap ad \"css:body > img.creative\"\nin app: slide \"Level\" to 1");
    ASSERT_EQ(s.steps.size(), 4u);
    EXPECT_EQ(s.steps[1].op, Op::ShowSecondBanner);
    EXPECT_EQ(s.steps[1].text, "html-banner");
    EXPECT_EQ(s.steps[2].op, Op::TapAd);
    EXPECT_EQ(s.steps[2].text, "css:body > img.creative");
    EXPECT_EQ(s.steps[3].op, Op::Slide);
    EXPECT_EQ(s.steps[3].host, "app");
}

TEST(ScenarioErrors, ASliderTheSecondBannerOrASelectorSaidWrongly) {
    struct Case {
        std::string text, message;
    };
    // Slider values must lie within ±1000000, and only banner 2 can be shown as a second banner.
    const Case cases[] = {
        {"slide \"Volume\" 3", "s.scenario:1: expected \"to\" at \"3\""},
        {"slide Volume to 3", "s.scenario:1: expected a quoted text at \"Volume to 3\""},
        {"slide \"Volume\" to nan", "s.scenario:1: expected a number, not \"nan\""},
        {"slide \"Volume\" to 1e9", "s.scenario:1: a slider's value is between -1000000 and 1000000"},
        {"ad server\nin app: show banner 3 \"x\"", "s.scenario:2: expected \"2\" at \"3 \"x\"\""},
        {"ad server\nin app: show banner 2", "s.scenario:2: expected a quoted text at the end of the line"},
        {"ad server\nin app: tap ad \"css:\"", "s.scenario:2: tap ad \"css:<selector>\" names a selector"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The parse must fail; the message is compared in full.
        auto result = parseScenario(c.text, "s.scenario");
        ASSERT_TRUE(std::holds_alternative<ParseError>(result));
        EXPECT_EQ(std::get<ParseError>(result).message, c.message);
    }
}

}  // namespace
}  // namespace rousa::sim
