// The program as a user runs it: what it prints and the status it ends with.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/rousa2-sim/runner.h"

namespace {

// A run's result: status is the program's exit code, or -1 when it ended any other way (for
// example by a signal), so a crash never passes as 0, 1 or 2; output holds stdout and stderr
// together.
struct Outcome {
    int status = -1;
    std::string output;
};

// Runs the program in `folder` (the test's own when empty).
Outcome simulate(const std::string& arguments, const std::filesystem::path& folder = {}) {
    // The file name carries the process id so test processes running at once do not share it;
    // calls within one process reuse it in turn, which is fine because each call reads and removes
    // it before returning.
    const std::filesystem::path out = std::filesystem::temp_directory_path() / ("rousa2-sim-test-" + std::to_string(::getpid()) + ".out");
    // The cd runs in the same shell as the program, so relative paths in `arguments` resolve
    // against `folder`; "2>&1" comes after the "> file" so stderr goes to the same file as stdout.
    const std::string command = (folder.empty() ? "" : "cd '" + folder.string() + "' && ") + std::string(ROUSA_SIM_PROGRAM) + " " +
                                arguments + " > " + out.string() + " 2>&1";
    Outcome run;
    int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code; WEXITSTATUS extracts it only when
    // WIFEXITED says the program exited normally.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    // Removing the file keeps a later call from reading this run's output if its own run writes
    // nothing.
    std::filesystem::remove(out);
    return run;
}

// Joins the scenarios folder given by ROUSA_TEST_SCENARIOS with a file name, e.g. "bad.scenario"
// becomes "<folder>/bad.scenario".
std::string scenario(const char* name) { return std::string(ROUSA_TEST_SCENARIOS) + "/" + name; }

TEST(Simulator, AWrongScenarioIsReportedByLineAndStartsNothing) {
    // Never created by the test: the root must still be absent afterwards.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("rousa2-sim-root-" + std::to_string(::getpid()));
    Outcome run = simulate(scenario("bad.scenario") + " --root " + root.string());
    // Status 2 marks a scenario the program refused to play; the whole output is the one
    // "file:line: message" line.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, scenario("bad.scenario") + ":4: expected a time HH:MM or HH:MM:SS, not \"25:00\"\n");
    // The device root is not made, so the scenario is checked in full before the device starts.
    EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(Simulator, AnUnmetExpectationStopsThePlayAtItsLine) {
    Outcome run = simulate(scenario("unmet.scenario"));
    // Status 1 marks an expectation that did not hold while playing.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("06:00:00  clock: add alarm 07:00 \"Wake\"\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("scheduled: \"Wake\" at 07:00:00"), std::string::npos) << run.output;
    const std::string last = scenario("unmet.scenario") + ":4: expected the alarm to ring\n";
    // Guards the tail comparison below: substr throws std::out_of_range when its start exceeds the
    // size.
    ASSERT_GE(run.output.size(), last.size());
    EXPECT_EQ(run.output.substr(run.output.size() - last.size()), last) << run.output;
    // The failed step ends the play, so the step written after it in the file never prints.
    EXPECT_EQ(run.output.find("tap \"Snooze\""), std::string::npos) << "no step after the failed one";
}

// A native ad's view is checked for each text named, and the failure says what it shows.
TEST(Simulator, ANativeAdThatShowsOtherTextsStopsThePlay) {
    Outcome run = simulate(scenario("unmet-native.scenario"));
    EXPECT_EQ(run.status, 1) << run.output;
    // Callbacks print as "callback at <time>: <name>".
    EXPECT_NE(run.output.find("callback at 06:00:00: adLoader:didReceiveNativeContentAd:\n"), std::string::npos) << run.output;
    const std::string last = scenario("unmet-native.scenario") +
                             ":3: expected the content ad to show \"Install\", it shows \"Mornings, rethought\" \"Five alarms that wake you "
                             "gently.\" \"Quillory\" \"Ad\" \"Read more\"\n";
    // The failure must be the very last thing printed, so the tail is compared exactly.
    ASSERT_GE(run.output.size(), last.size());
    EXPECT_EQ(run.output.substr(run.output.size() - last.size()), last) << run.output;
}

// Passing depends only on the run's status; its output is streamed only when the check fails.
TEST(Simulator, AnAdThatNestsDeepIsReadAndTappedByItsText) {
    Outcome run = simulate(scenario("deep-ad.scenario"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("ad shows \"Tapped\" (320x50)"), std::string::npos) << run.output;
}

// Passing depends only on the exit status; the scenario file holds the tap and what it must reach.
TEST(Simulator, ATapReachesTheAdsPageAsAFingersDoes) {
    Outcome run = simulate(scenario("touch-ad.scenario"));
    EXPECT_EQ(run.status, 0) << run.output;
}

// The scenario's own expectations decide the run; status 0 means every step held.
TEST(Simulator, TheCalendarEditorOfACreativeEndsWithCancelOrDone) {
    Outcome run = simulate(scenario("calendar.scenario"));
    EXPECT_EQ(run.status, 0) << run.output;
}

// Two banners' loads that end in one second of the device end in any real
// order; what the simulator prints and checks does not.
TEST(CallbackOrder, IsByTimeThenByTheAdEachAdsInTheOrderTheyCame) {
    using rousa::sim::Callback;
    // Builds one callback record as the simulator reads it: a dictionary with a Date under "time"
    // and the callback's name under "name".
    auto at = [](double seconds, const char* name) {
        return platform::Value(platform::Value::Dictionary{{"time", platform::Value(platform::Date{seconds})}, {"name", platform::Value(name)}});
    };
    // The same six callbacks in two arrival orders; four of them share second 5.
    const platform::Value::Array cameOneWay = {at(5, "adViewDidReceiveAd: (banner 2)"), at(5, "interstitialDidReceiveAd:"),
                                               at(5, "adViewDidReceiveAd:"), at(5, "adViewWillPresentScreen:"),
                                               at(4, "adLoader:didReceiveNativeContentAd:"), at(6, "adViewDidReceiveAd:")};
    const platform::Value::Array cameAnother = {at(4, "adLoader:didReceiveNativeContentAd:"), at(5, "adViewDidReceiveAd:"),
                                                at(5, "interstitialDidReceiveAd:"), at(5, "adViewDidReceiveAd: (banner 2)"),
                                                at(5, "adViewWillPresentScreen:"), at(6, "adViewDidReceiveAd:")};
    // Sorted by second first; within second 5 the first banner's two come together, then the
    // second banner's, then the interstitial's, whichever order they arrived in.
    const std::vector<std::string> expected = {"adLoader:didReceiveNativeContentAd:", "adViewDidReceiveAd:", "adViewWillPresentScreen:",
                                               "adViewDidReceiveAd: (banner 2)", "interstitialDidReceiveAd:", "adViewDidReceiveAd:"};
    for (const auto* came : {&cameOneWay, &cameAnother}) {
        std::vector<std::string> names;
        // A `from` of 0 keeps every callback here, since all come at seconds 4 to 6.
        for (const Callback& c : rousa::sim::callbacksInOrder(*came, 0)) names.push_back(c.name);
        EXPECT_EQ(names, expected);
    }
    // Only those from `from` on.
    EXPECT_EQ(rousa::sim::callbacksInOrder(cameOneWay, 5).size(), 1u);
}

TEST(Simulator, WithoutAScenarioItPlaysTheDefaultOne) {
    // Empty arguments: the program picks its default scenario, whose 15 steps must all pass.
    Outcome run = simulate("");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("expect window \"Wake up\" with question"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("all 15 steps done"), std::string::npos) << run.output;
}

TEST(Simulator, ScenariosOfWhatUsersFoundPlayToTheirEnd) {
    Outcome run = simulate(scenario("users.scenario"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("00:01:30  springboard: expect ringing"), std::string::npos) << run.output;
}

TEST(Simulator, OnAKeptDeviceRootAnAlarmSetInOneRunRingsInTheNext) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("rousa2-sim-kept-" + std::to_string(::getpid()));
    // The first run sets the alarm and saves it under the root; the second run, given the same
    // root, expects it to ring.
    Outcome set = simulate(scenario("set-alarm.scenario") + " --root " + root.string());
    EXPECT_EQ(set.status, 0) << set.output;
    Outcome rung = simulate(scenario("keep-schedule.scenario") + " --root " + root.string());
    EXPECT_EQ(rung.status, 0) << rung.output;
    // The kept root outlives both runs, so the test removes it itself.
    std::filesystem::remove_all(root);
}

// A scenario's number out of range is its error: status 2, never a crash.
TEST(Simulator, ABadNumberIsAScenarioError) {
    // One file is reused: each std::ofstream opens it truncated, so it holds only the current
    // case.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("rousa2-sim-bad-" + std::to_string(::getpid()) + ".scenario");
    for (const char* line : {"ios 99999999999", "wait 1e300s", "wait nans", "long-press row 1e300", "wait 9e18s\nwait 9e18s"}) {
        SCOPED_TRACE(line);
        std::ofstream(file) << line << "\n";
        Outcome run = simulate(file.string());
        EXPECT_EQ(run.status, 2) << run.output;
        // rfind with position 0 only matches at the start, so this checks that the output begins
        // with "FILE:1: ".
        EXPECT_EQ(run.output.rfind(file.string() + ":1: ", 0), 0u) << run.output;
    }
    std::filesystem::remove(file);
}

// A word the device or the inventory does not know is the scenario's error,
// found before anything starts, and the message names the choices.
TEST(Simulator, AnUnknownWordIsAScenarioErrorThatNamesTheChoices) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("rousa2-sim-word-" + std::to_string(::getpid()) + ".scenario");
    struct Case {
        const char* step;
        // Only the start of the message is compared, since the list of choices that follows can
        // grow.
        const char* message;  // after "FILE:2: "
    } const cases[] = {
        {"in settings: set sleepmode 2", "no preference key \"sleepmode\"; the keys: "},
        {"in settings: set sleepaction 7", "\"sleepaction\" takes 0, 1, 2, 3"},
        {"in settings: set disabletouchid maybe", "\"disabletouchid\" is on or off"},
        {"in app: load banner \"html-baner\"", "no ad unit \"html-baner\" in the inventory; its units: "},
        {"in app: show banner 2 \"html-baner\"", "no ad unit \"html-baner\" in the inventory; its units: "},
        {"ad server fault unit:nope status:500", "no ad unit \"nope\" in the inventory; its units: "},
        {"in clock: expect record \"Wake\" volumen 1", "a record has no field \"volumen\"; its fields: "},
        {"in app: snapshot /nonexistent/ad.png", "no folder /nonexistent to write the snapshot in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        std::ofstream(file) << "ad server\n" << c.step << "\n";
        Outcome run = simulate(file.string());
        EXPECT_EQ(run.status, 2) << run.output;
        // Matched as a prefix, as above, because the choices follow the message.
        EXPECT_EQ(run.output.rfind(file.string() + ":2: " + c.message, 0), 0u) << run.output;
    }
    std::filesystem::remove(file);
}

// A PNG file's size and its pixels, straight RGBA, row 0 on top; empty when
// the file is not a PNG.
struct Picture {
    // Both stay 0 when reading fails, which the size checks of a test catch.
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // Pixel (x, y) begins at byte (y * width + x) * 4; e.g. x 2, y 1 in a 320-wide picture starts
    // at byte 1288. The caller keeps x below width and y below height.
    std::array<int, 3> rgb(unsigned x, unsigned y) const {
        const unsigned char* p = &rgba[(y * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

Picture readPNG(const std::filesystem::path& file) {
    png_image png{};
    // libpng's simplified API needs the version set and the rest zeroed before the header is read.
    png.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&png, file.c_str())) return picture;
    // Asking for RGBA before sizing the buffer makes PNG_IMAGE_SIZE give width * height * 4 bytes.
    png.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(png));
    // Row stride 0 means rows packed one after another, matching the indexing in rgb(); a failed
    // read yields an empty Picture.
    if (!png_image_finish_read(&png, nullptr, picture.rgba.data(), 0, nullptr)) return {};
    picture.width = png.width;
    picture.height = png.height;
    return picture;
}

// Each test gets its own folder named with the process id, so a snapshot's relative path and the
// scenario file both live there.
class Snapshots : public ::testing::Test {
protected:
    // "shots" exists before the play so a snapshot to shots/ad.png has a folder to go into.
    void SetUp() override { std::filesystem::create_directories(folder / "shots"); }
    // Everything the play wrote, snapshots included, is removed after each test.
    void TearDown() override { std::filesystem::remove_all(folder); }
    // Plays the steps after the server's start, in `folder`.
    Outcome play(const std::string& steps) {
        std::ofstream(folder / "ad.scenario") << "ad server\n" << steps;
        // The relative file name works because simulate cds into `folder` first.
        return simulate("ad.scenario", folder);
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("rousa2-sim-snapshot-" + std::to_string(::getpid()));
};

// The ad in front as WebKit draws it, in a PNG of its size in points, at a
// path from the working directory: each block of the creative in its colour
// and its place.
TEST_F(Snapshots, AreWhatTheAdShowsAsAPNGOfItsSize) {
    Outcome run = play("in app: load banner \"colour-blocks-banner\"\nin app: snapshot shots/ad.png\n");
    ASSERT_EQ(run.status, 0) << run.output;
    Picture picture = readPNG(folder / "shots/ad.png");
    // A 320x50 banner gives a 320x50 PNG: one pixel per point.
    ASSERT_EQ(picture.width, 320u);
    ASSERT_EQ(picture.height, 50u);
    struct Case {
        unsigned x, y;
        std::array<int, 3> rgb;
    } const cases[] = {
        {2, 2, {200, 30, 40}}, {80, 25, {200, 30, 40}},  {158, 47, {200, 30, 40}},  // the left half
        {162, 2, {30, 90, 200}}, {317, 22, {30, 90, 200}},                          // the right half's top
        {162, 27, {40, 160, 60}}, {317, 47, {40, 160, 60}},                         // and its bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Each channel may differ by 2, allowing for rounding in drawing and colour conversion.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(picture.rgb(c.x, c.y)[i], c.rgb[i], 2);
    }
}

TEST_F(Snapshots, WithoutAnAdOrWhereNoFileCanBeWrittenStopThePlay) {
    // A directory where the PNG should go makes the write fail with the system's "Is a directory".
    std::filesystem::create_directories(folder / "taken.png");
    struct Case {
        std::string steps, last;
    } const cases[] = {
        {"in app: snapshot ad.png\n", "ad.scenario:2: no ad on the screen\n"},
        {"in app: load banner \"colour-blocks-banner\"\nin app: snapshot taken.png\n",
         "ad.scenario:3: cannot write " + (folder / "taken.png").string() + ": Is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Outcome run = play(c.steps);
        EXPECT_EQ(run.status, 1) << run.output;
        ASSERT_GE(run.output.size(), c.last.size()) << run.output;
        EXPECT_EQ(run.output.substr(run.output.size() - c.last.size()), c.last) << run.output;
    }
    // The no-ad case must not leave a PNG behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "ad.png"));
}

TEST(Simulator, HelpListsTheStepsAndTheirWords) {
    Outcome run = simulate("--help");
    // Help is no error: status 0.
    EXPECT_EQ(run.status, 0);
    for (const char* word : {"usage: rousa2-sim", "expect record \"<title>\" <field>", "sleepaction  list: 0, 1, 2, 3",
                             "showalertlockscreen  switch", "snoozeTime", "html-banner"}) {
        EXPECT_NE(run.output.find(word), std::string::npos) << word << " in:\n" << run.output;
    }
}

TEST(Simulator, AMissingFileOrAnUnknownOptionIsACommandLineError) {
    Outcome missing = simulate("/nonexistent/x.scenario");
    EXPECT_EQ(missing.status, 2);
    // An unreadable scenario's message has no line number, only the file's name.
    EXPECT_EQ(missing.output, "/nonexistent/x.scenario: cannot read the scenario\n");
    Outcome option = simulate("--fast");
    EXPECT_EQ(option.status, 2);
    // An unknown option prints the usage text along with status 2.
    EXPECT_NE(option.output.find("usage: rousa2-sim"), std::string::npos);
}

}  // namespace
