// A scenario: what a user does on one simulated device, one step a line. The
// whole text is parsed and checked before anything runs.
// The language itself is kScenarioLanguage below (`rousa2-sim --help` prints it).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace rousa::sim {

// One raw string literal with the delimiter "language", so its many quotes, brackets and pipes
// stand as written and need no escaping; only the sequence )language" would end it early.
inline constexpr const char* kScenarioLanguage = R"language(  # a comment
  ios 9                     (or: cf 1241.11)       at most once, first
  timezone Europe/Berlin                          at most once, first
  device locked, ringer muted, ringtone 0.7, pad, switcher clock settings,
         volume-read fails
  at 07:00 (tomorrow's when it has passed today)   |   wait 90s   (s, m or h)
  [in springboard|clock|settings:] <step>

Steps: press lock|home|volume-up|volume-down; touch-id; tap "<text>" [after
"<text>"] (what shows the text; else a button that shows only an icon, by
its accessibility label); type <digits and points>; answer; long-press row <n> [to
"<item>"] (holds, then slides onto the item before lifting); slide "<text>"
to <value> (the slider beside the text, or below it where the text heads a
row of its own, as in the clone window); activator
stop-alarm|snooze-alarm|turnon-alarms|turnoff-alarms; alert "<title>";
add alarm HH:MM "<title>" [: <change>; <change>...]; edit "<title>":
<change>; <change>...; change <change>; <change>... (on the add or edit
screen that is open, then Done); turn "<title>" on|off (the alarm's switch
in the Clock app's list); set <preference key> <value>; expect window "<text>"
[with question|with buttons]; expect no window "<text>"; expect not
tappable "<text>"; expect volume <v>; expect alarm "<title>" at
HH:MM[:SS]; expect no alarm "<title>"; expect record "<title>" <field>
<value>; expect ringing; expect silent; expect app "<host>" ended [reason
<n>].

The publisher app and the ad server ("app" is the sample publisher app):
  ad server [<inventory folder, from the scenario's folder, quoted or not>]   before the app's first step
  ad server fault unit:<ad unit>|path:/<path> delay:<s>|status:<code>|truncate|garbage|drop|redirect:<hops>|huge:<MB>|huge-chunked:<MB>
  ad server clear faults
  in app: load banner "<ad unit>" [<w>x<h>] (the smart banner, or a banner of that size);
          load interstitial "<ad unit>"; show interstitial;
          show banner 2 "<ad unit>" (a second, standard banner at the bottom, loaded for the unit;
          its callbacks end in " (banner 2)"; the first banner's ad stays the ad in front);
          load native ads [app-install "<ad unit>"] [content "<ad unit>"] (one load each, in turn);
          tap ad ["<text>"|"css:<selector>"] (the ad in front, its element showing the text, the
          element the CSS selector finds, or its link, touched at the element's centre: a view
          over the ad there takes the touch instead);
          tap "<text>"; rotate landscape|portrait; background; foreground; offline; online;
          expect callbacks "<callback>"... (those since the last such expectation, in order;
          nothing or none for none); expect request "<path>" [times <n>] [with <key>,<key>...];
          expect no request "<path>"; expect opened browser|store|mail|message|calendar|url
          "<start>"; expect ad "<text>"; expect no ad; expect banner <w>x<h> (the banner view);
          expect ad size <w>x<h> (the ad in front); expect native app-install|content "<text>"...
          (what the app's view of that native ad shows); expect window "<text>".

The switcher lists hosts, most recent first. Numbers are finite and in
their range; a scenario plays for ten years at most.

An alarm's changes, on its add or edit screen in the Clock app:
  the Clock's own: time HH:MM; label "<text>"; sound "<name>" (Radar, Apex,
    Beacon, Bulletin, Chimes, Circuit, Constellation, Signal);
  the tweak's rows: tweak on|off (the "Rousa 2" switch: on, the rows below
    are this alarm's own and the tweak rings it; off, the alarm rings as the
    system's, whatever they say; record field "enabled"; "enabled on|off"
    is the same); snooze <n> seconds|minutes|hours (the snooze length);
    fade <n> seconds|minutes (the volume rises over it); stop after <n>
    seconds|minutes (0: rings until answered); then stop|snooze (what
    happens after that); question off|easy|normal|hard|lifeless (a sum to
    answer before it can be dismissed); volume <0-1> (its own volume);
    vibrate-ring on|off; vibrate-silent on|off (with the ringer muted).
Turning an alarm off (turn "<title>" off) leaves its settings as they are.
In the Clock app's Edit mode, tap "select" selects every alarm for a mass
edit, a tap on a row takes it out of the selection or back in ("selected"
shows before a selected row), tap "edit" opens the first selected alarm,
whose changes on its screen (change <change>...) go to every selected one,
tap "remove" removes them.

The record fields of "expect record" and their values: enabled 1|0 (the
tweak's settings apply), volume 0-1, snoozeTime and fadeinTime and
dismissInterval numbers counted in snoozeMeasure, fadeinMeasure and
dismissMeasure (1 seconds, 2 minutes, 3 hours), dismissAction 1 stop 2
snooze, vibrateRing and vibrateSilent 1|0, calcEnabled 1|0 (the question),
calcDifficult 0 easy, 1 normal, 2 hard, 3 lifeless.
)language";

// The kinds of step. Which Step fields a kind fills depends on it: Set keeps the preference key in
// text and its value in value, the load steps keep the ad unit in text, LoadNative keeps its
// (format, ad unit) pairs in changes, and AdServerFault keeps the whole fault, such as unit:top
// delay:3, in text.
enum class Op {
    Device, At, Wait, Press, TouchID, Tap, Type, Answer, LongPressRow, Activator, SystemAlert, AddAlarm, EditAlarm, Set,
    ExpectWindow, ExpectNoWindow, ExpectNotTappable, ExpectVolume, ExpectAlarm, ExpectNoAlarm, ExpectRecord, ExpectRinging,
    ExpectSilent, ExpectAppEnded,
    // AdServer through ShowSecondBanner are the ad server's and the publisher app's steps; Slide,
    // TurnAlarm and ChangeOpenAlarm, after them, are the device's.
    AdServer, AdServerFault, AdServerClear, LoadBanner, LoadInterstitial, ShowInterstitial, TapAd, Rotate, Background, Foreground,
    Network, ExpectCallbacks, ExpectRequest, ExpectNoRequest, ExpectOpened, ExpectAd, ExpectNoAd, ExpectBanner, ExpectAdSize,
    LoadNative, ExpectNative, ShowSecondBanner, Slide, Snapshot, TurnAlarm, ChangeOpenAlarm,
};

// One parsed line. Every field has a default, so a step fills only those its op reads; line is the
// number an error cites as file:line.
struct Step {
    int line = 0;
    std::string source;  // the line as written
    std::string host;    // "springboard", "clock", "settings" or "app"
    Op op = Op::Wait;
    std::string text;    // the quoted text, button, key, field or file
    std::string value;   // the step's value (digits, record value, mode, ...)
    // A double so that one field can hold both a volume such as 0.7 and a whole count.
    double number = 0;   // seconds, volume, row
    // For "at 07:00" this is 7 × 3600 = 25200.
    long long seconds = 0;  // a time of day, in seconds after midnight
    std::map<std::string, std::string> device;  // device items
    // Pairs in a vector rather than a map, so the order of the changes is kept and the same
    // setting may come twice; "load native ads" with both formats gives two pairs, loaded in that
    // order.
    std::vector<std::pair<std::string, std::string>> changes;  // edit: (setting, value); native loads: (format, ad unit)
    // Kept in the order written, which "expect callbacks" compares in.
    std::vector<std::string> texts;  // callbacks, query keys
};

// The checked scenario: the device-wide settings from its first lines, then its steps in order.
struct Scenario {
    std::string version;      // "9.3"
    // Stays 0 until a cf line sets it.
    double coreFoundation = 0;
    // Starts as UTC; a timezone line can name another zone.
    std::string timeZone = "UTC";
    // The device line's pad item.
    bool pad = false;
    std::vector<Step> steps;
    bool adServer = false;  // an "ad server" step starts it
};

// A type of its own rather than a bare string, so that std::variant<Scenario, ParseError> tells a
// failed parse from a result by its type.
struct ParseError {
    std::string message;  // "file:line: message"
};

// Parses and checks the text; the errors name the file and the line.
std::variant<Scenario, ParseError> parseScenario(const std::string& text, const std::string& fileName);

// The fields of an alarm's record that "expect record" reads.
const std::set<std::string>& recordFields();

// "a, b, c": words for a message.
template <typename List>
std::string joinedWords(const List& words) {
    // std::string(word) lets the list hold std::string, const char* or string_view words. An empty
    // list gives "".
    std::string out;
    // The comma depends on out being empty, not on the word's position, so an empty leading word
    // adds nothing and the next word follows it without a comma.
    for (const auto& word : words) out += (out.empty() ? "" : ", ") + std::string(word);
    return out;
}

// "07:05:30" for a time of day in seconds.
std::string clockText(long long secondsOfDay);

}  // namespace rousa::sim
