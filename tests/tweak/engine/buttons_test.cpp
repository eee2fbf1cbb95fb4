// While an alarm rings: the record's snooze length, the automatic stop or
// snooze, the sleep button by "sleepaction", the volume buttons and Touch ID.
#include "ringing_fixture.h"
#include "tweak/engine/ringing.h"

namespace rousa {
namespace {

using testing::RecordFields;
using testing::Ringing;

// The snooze copy's fire date, in seconds after now.
double snoozeIn() {
    // Expects exactly one snooze copy and returns -1 when there is none, so an empty list fails
    // the caller's comparison instead of reaching front() on an empty vector.
    auto snoozes = Ringing::snoozes();
    EXPECT_EQ(snoozes.size(), 1u);
    return snoozes.empty() ? -1 : NSDate::timeIntervalSinceNow(snoozes.front().nextFireDate);
}

// --- snooze length ---------------------------------------------------------------------------------------

struct SnoozeCase {
    // One row: the iOS version given to Ringing, whether the device is locked, the record's snooze
    // length as a count and its unit, whether the record still exists at snooze time, and the
    // expected seconds until the snooze fires.
    const char* version;
    bool locked;
    long long snoozeTime, measure;
    bool recordKept;
    double firesIn;
};
// Lets gtest print a row readably when an assertion in a parameterized test fails.
void PrintTo(const SnoozeCase& c, std::ostream* os) { *os << "iOS " << c.version << " snooze " << c.snoozeTime << " unit " << c.measure; }

class SnoozeLength : public ::testing::TestWithParam<SnoozeCase> {};

TEST_P(SnoozeLength, TheRecordsSnoozeTimeReplacesSpringBoardsNineMinutes) {
    const auto& c = GetParam();
    Ringing r(c.version);
    if (c.locked) device::setLocked(true);
    RecordFields f;
    f.snoozeTime = c.snoozeTime;
    f.snoozeMeasure = c.measure;
    // The question window is turned on so that r.window() exists and the snooze can go through it.
    f.calcEnabled = true;
    Ref<Object> alarm = r.alarmWithRecord(f);
    r.ring();
    // Removing the record after the ring but before the snooze checks the case where the record is
    // gone by snooze time; the table expects SpringBoard's own 540 seconds then.
    if (!c.recordKept) RousaRemoveAlarm(sel::alarmId(alarm));
    // Snoozes through the window, as the user's Snooze would, with no sender.
    sel::setAlarmToSnooze_(r.window(), nullptr);
    EXPECT_DOUBLE_EQ(snoozeIn(), c.firesIn);
    // Asserted again so that front() below never runs on an empty list.
    ASSERT_FALSE(Ringing::snoozes().empty());
    // Only the snooze copy is marked.
    EXPECT_TRUE(sel::userInfo(Ringing::snoozes().front().notification)["isSnooze"].boolValue());
    // Every other scheduled notification must have no isSnooze key at all (nil), not merely false.
    for (const auto& s : springboard::scheduledNotifications())
        if (!s.snooze) {
            EXPECT_TRUE(sel::userInfo(s.notification)["isSnooze"].isNil());
        }
}

// The rows show the unit: 30 with unit 1 gives 30 s, 2 with unit 2 gives 120 s, and 1 with unit 3
// gives 3600 s. 540 s is SpringBoard's nine minutes, expected on iOS 7, with the record removed,
// or with a zero snooze time.
INSTANTIATE_TEST_SUITE_P(
    Versions, SnoozeLength,
    ::testing::Values(SnoozeCase{"9.3", false, 30, 1, true, 30}, SnoozeCase{"9.3", true, 2, 2, true, 120},
                      SnoozeCase{"8.4", false, 30, 1, true, 30}, SnoozeCase{"8.4", true, 1, 3, true, 3600},
                      SnoozeCase{"7.1", false, 30, 1, true, 540},  // iOS 7 keeps SpringBoard's snooze
                      SnoozeCase{"9.3", false, 30, 1, false, 540},  // a record missing at snooze time
                      SnoozeCase{"8.4", false, 0, 1, true, 540}),   // no snooze time: SpringBoard's own
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Handing SpringBoard's own list back must neither add a second marked snooze nor move the already
// moved one by another 30 s.
TEST(SnoozeLength, AMovedSnoozeMovesOnceWhenSpringBoardHandsItsListOnAgain) {
    Ringing r("8.4");
    RecordFields f;
    f.snoozeTime = 30;
    f.calcEnabled = true;
    r.alarmWithRecord(f, 1);
    r.ring();
    sel::setAlarmToSnooze_(r.window(), nullptr);
    ASSERT_DOUBLE_EQ(snoozeIn(), 30);
    // Kept so that the snooze's fire date after the replay can be compared with the date it had
    // after the first move.
    Date moved = Ringing::snoozes().front().nextFireDate;
    // SpringBoard hands its whole list on again, the moved snooze in it.
    Value list = Value(Value::Array{});
    // Each notification is copied, so the list is made of new objects, as a list SpringBoard hands
    // on would be.
    for (const auto& s : springboard::scheduledNotifications()) list.mutableArray().push_back(Value(sel::copy(s.notification)));
    // The replaceExisting flag is true: the whole scheduled list is swapped for this one.
    sel::scheduleLocalNotifications_replaceExistingNotifications_(springboard::clockApplication(), list, true);
    int marked = 0;
    for (const auto& s : springboard::scheduledNotifications()) {
        if (!sel::userInfo(s.notification)["isSnooze"].boolValue()) continue;
        ++marked;
        EXPECT_EQ(sel::fireDate(s.notification).date(), moved);
    }
    // Exactly one marked notification, at the date it had before the replay, means it was neither
    // duplicated nor moved twice.
    EXPECT_EQ(marked, 1);
}

// --- the automatic stop or snooze ---------------------------------------------------------------------------

struct AutoCase {
    const char* version;
    bool locked;
    long long action;
};
void PrintTo(const AutoCase& c, std::ostream* os) { *os << "iOS " << c.version << (c.locked ? " locked" : "") << " action " << c.action; }

class AutomaticAction : public ::testing::TestWithParam<AutoCase> {
protected:
    // The Ringing member is built from the row's version in the initializer list, before the body
    // locks the device for the locked rows.
    AutomaticAction() : r(GetParam().version) {
        if (GetParam().locked) device::setLocked(true);
    }
    // The defaults, 90 with measure 1, give an interval of 90 seconds, which
    // StopsOrSnoozesOnceAfterTheInterval probes at 89 and 90.
    void ringWithAutomaticAction(long long interval = 90, long long measure = 1) {
        RecordFields f;
        f.dismissInterval = interval;
        f.dismissMeasure = measure;
        f.dismissAction = GetParam().action;
        r.alarmWithRecord(f);
        r.ring();
        ASSERT_TRUE(alarmRinging);
    }
    Ringing r;
};

TEST_P(AutomaticAction, StopsOrSnoozesOnceAfterTheInterval) {
    ringWithAutomaticAction();
    // At 89 s it still rings, and the next second reaches the 90 s boundary, where the action must
    // have run.
    r.advance(89);
    EXPECT_TRUE(alarmRinging);
    r.advance(1);
    EXPECT_FALSE(alarmRinging);
    EXPECT_FALSE(r.soundPlaying());
    EXPECT_EQ(Ringing::snoozes().size(), GetParam().action == 2 ? 1u : 0u);
}

TEST_P(AutomaticAction, NeverActsAfterTheUserStoppedTheAlarmOrOnALaterRinging) {
    ringWithAutomaticAction();
    r.advance(10);
    // The alert item exists when SpringBoard shows an alert. Otherwise the alarm is on the
    // full-screen bulletin, which is dismissed instead. Button index 1 is the stop button.
    Ref<Object> item = alarmAlertItem;
    if (item) sel::alertView_clickedButtonAtIndex_(item, item, 1);
    else sel::_dismissFullscreenBulletinAlertAnimated_(r.lockScreen(), true);
    ASSERT_FALSE(alarmRinging);
    // A later alarm rings before the first one's interval is over.
    RecordFields f;
    // Starts at 0 s; the stop comes at 10 s and the later alarm rings at 60 s. The first alarm's
    // 90 s mark then falls within this second ringing, and at 120 s the alarm must still ring,
    // with no snooze.
    r.alarmWithRecord(f, 2);
    r.advance(50);
    ASSERT_TRUE(alarmRinging);
    callLog::clear();
    r.advance(60);
    EXPECT_TRUE(alarmRinging);
    EXPECT_TRUE(Ringing::snoozes().empty());
}

TEST_P(AutomaticAction, AnIntervalLongerThanTheClockCountsNeverActsWithinTheRinging) {
    // The largest custom value the edit screen stores, in minutes.
    ringWithAutomaticAction(2147483647, 2);
    r.advance(3600);
    EXPECT_TRUE(alarmRinging);
    EXPECT_TRUE(r.soundPlaying());
    EXPECT_TRUE(Ringing::snoozes().empty());
}

TEST_P(AutomaticAction, StillActsAfterALockPressThatOnlyTurnedTheScreen) {
    // Unlocked, the lock button ends the alarm as SpringBoard does; locked it only turns the screen.
    if (!GetParam().locked) return;
    // Set before the ring, so the lock press below is handled under sleep action 3.
    Ringing::preferences({{"sleepaction", Value(3)}});
    ringWithAutomaticAction();
    device::pressLockButton();
    ASSERT_TRUE(alarmRinging);
    // The press only turned the screen off. The 90 s action must still end the alarm and its
    // sound.
    ASSERT_FALSE(device::isScreenOn());
    r.advance(90);
    EXPECT_FALSE(alarmRinging);
    EXPECT_FALSE(r.soundPlaying());
}

// Each version appears locked and unlocked, with the action alternating between 1 and 2 across the
// rows.
INSTANTIATE_TEST_SUITE_P(Versions, AutomaticAction,
                         ::testing::Values(AutoCase{"7.1", false, 1}, AutoCase{"7.1", true, 2}, AutoCase{"8.4", false, 2},
                                           AutoCase{"8.4", true, 1}, AutoCase{"9.3", false, 1}, AutoCase{"9.3", true, 2}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(AutomaticActionOff, AZeroIntervalSchedulesNothing) {
    Ringing r("9.3");
    // Default record fields carry no automatic interval. An hour later the alarm must still be
    // ringing.
    r.alarmWithRecord(RecordFields{});
    r.ring();
    r.advance(3600);
    EXPECT_TRUE(alarmRinging);
}

// --- the sleep button -----------------------------------------------------------------------------------------

TEST(SleepButton, StopUnderSleepAction2DropsOnlyThatAlarmsSnoozeAndTheNextFiringStartsClean) {
    Ringing r("9.3");
    Ringing::preferences({{"sleepaction", Value(2)}});
    device::setLocked(true);
    Ref<Object> first = r.alarmWithRecord(RecordFields{}, 1);
    Ref<Object> later = r.alarmWithRecord(RecordFields{}, 30);
    r.ring();
    ASSERT_TRUE(alarmRinging);
    // Locked, under sleep action 2, the lock button stops the alarm without leaving a snooze. It
    // also clears lockButtonPressed, so the later alarm's ringing does not start with the press
    // still recorded.
    device::pressLockButton();
    EXPECT_FALSE(alarmRinging);
    EXPECT_FALSE(r.soundPlaying());
    EXPECT_TRUE(Ringing::snoozes().empty());
    EXPECT_FALSE(lockButtonPressed);
    // The other alarm stays scheduled and rings as usual.
    bool laterScheduled = false;
    // The stopped alarm's removal must leave the later alarm's notification in SpringBoard's list.
    for (const auto& s : springboard::scheduledNotifications())
        if (alarmIdOf(s.notification) == sel::alarmId(later)) laterScheduled = true;
    EXPECT_TRUE(laterScheduled);
    // The alarms are 29 apart (1 and 30), so 29 × 60 s brings the later one to its ringing.
    r.advance(29 * 60);
    EXPECT_TRUE(alarmRinging);
    EXPECT_EQ(currentAlarm->alarmId(), sel::alarmId(later));
    EXPECT_FALSE(lockButtonPressed);
}

TEST(SleepButton, StopUnderSleepAction2OnIOS8DropsTheSnoozeFromTheList) {
    Ringing r("8.4");
    Ringing::preferences({{"sleepaction", Value(2)}});
    device::setLocked(true);
    r.alarmWithRecord(RecordFields{}, 1);
    Ref<Object> later = r.alarmWithRecord(RecordFields{}, 30);
    r.ring();
    device::pressLockButton();
    EXPECT_FALSE(alarmRinging);
    EXPECT_TRUE(Ringing::snoozes().empty());
    // On iOS 8 the stopped alarm's notification leaves the list, so only the later alarm's
    // notification remains.
    EXPECT_EQ(springboard::scheduledNotifications().size(), 1u);
    EXPECT_EQ(alarmIdOf(springboard::scheduledNotifications().front().notification), sel::alarmId(later));
}

TEST(SleepButton, UnderSleepAction3TheLockButtonOnlyTogglesTheScreen) {
    for (const char* version : {"7.1", "8.4", "9.3"}) {
        SCOPED_TRACE(version);
        // Each version runs in a child, and only the string it returns is compared, so the three
        // versions do not share state.
        std::string got = platform::testing::runInChild([version] {
            Ringing r(version);
            Ringing::preferences({{"sleepaction", Value(3)}});
            device::setLocked(true);
            // The screen starts off, so the alarm's ring is what turns it on.
            device::setScreenOn(false);
            r.alarmWithRecord(RecordFields{});
            r.ring();
            std::string out;
            for (int press = 0; press < 3; ++press) {
                device::pressLockButton();
                out += device::isScreenOn() ? "on " : "off ";
            }
            out += alarmRinging && r.soundPlaying() ? "ringing " : "stopped ";
            out += device::isLocked() ? "locked" : "unlocked";
            // Zero lock requests means no press reached SpringBoard's
            // lockUIFromSource:withOptions: while the device stayed locked.
            out += " lock-requests=" + std::to_string(callLog::count("SBLockScreenManager", "lockUIFromSource:withOptions:"));
            return out;
        });
        // The alarm turned the screen on; each press turns it off, on (Home), off.
        EXPECT_EQ(got, "off on off ringing locked lock-requests=0");
    }
}

TEST(SleepButton, SleepAction3OnAnIOS7LockScreenKeepsTheAlarmsBulletinOffTheList) {
    Ringing r("7.1");
    Ringing::preferences({{"sleepaction", Value(3)}});
    device::setLocked(true);
    r.alarmWithRecord(RecordFields{});
    r.ring();
    // On a locked iOS 7 device under sleep action 3, the alarm's bulletin must never be added to
    // the lock-screen notification list.
    EXPECT_EQ(callLog::count("SBLockScreenNotificationListController", "observer:addBulletin:forFeed:"), 0);
}

// --- Touch ID and the volume buttons ---------------------------------------------------------------------

struct GateCase {
    const char* version;
    bool disableTouchID, question, showAlertLockScreen;
    // Expected outcome: whether one Touch ID touch leaves the device unlocked.
    bool unlocks;
};
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << "iOS " << c.version << (c.disableTouchID ? " disabletouchid" : "") << (c.question ? " question" : "")
        << (c.showAlertLockScreen ? " showalertlockscreen" : "");
}

class TouchID : public ::testing::TestWithParam<GateCase> {};

TEST_P(TouchID, IsRefusedWhileTheAlarmAsksOrTheUserDisabledIt) {
    const auto& c = GetParam();
    Ringing r(c.version);
    Ringing::preferences({{"disabletouchid", Value(c.disableTouchID)}, {"showalertlockscreen", Value(c.showAlertLockScreen)}});
    device::setLocked(true);
    RecordFields f;
    f.calcEnabled = c.question;
    r.alarmWithRecord(f);
    r.ring();
    device::touchID();
    r.advance(1.0);
    // After one second the device must be unlocked only in the rows that expect it, and the alarm
    // rings in every row.
    EXPECT_EQ(!device::isLocked(), c.unlocks);
    EXPECT_TRUE(alarmRinging);
    if (c.showAlertLockScreen && c.unlocks) {
        // When the lock-screen alert was showing and Touch ID unlocked, its window must be hidden.
        EXPECT_TRUE(sel::isHidden(r.window()));
    }
}

// Only rows with Touch ID allowed and no question unlock; disabletouchid or an asked question keep
// the device locked.
INSTANTIATE_TEST_SUITE_P(Gates, TouchID,
                         ::testing::Values(GateCase{"8.4", false, false, false, true}, GateCase{"8.4", true, false, false, false},
                                           GateCase{"9.3", false, true, false, false}, GateCase{"9.3", false, false, true, true},
                                           GateCase{"7.1", true, false, false, false}, GateCase{"7.1", false, false, true, true}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(VolumeButtons, HideTheWindowOverTheLockScreen) {
    for (const char* version : {"7.1", "8.4", "9.3"}) {
        SCOPED_TRACE(version);
        std::string got = platform::testing::runInChild([version] {
            Ringing r(version);
            Ringing::preferences({{"showalertlockscreen", Value(true)}});
            device::setLocked(true);
            r.alarmWithRecord(RecordFields{});
            r.ring();
            bool shownBefore = r.windowShown();
            device::pressVolumeUp();
            r.advance(1.0);
            // "shown hidden" means the window was up over the lock screen before the press and
            // hidden one second after it.
            return std::string(shownBefore ? "shown " : "absent ") + (sel::isHidden(r.window()) ? "hidden" : "visible");
        });
        EXPECT_EQ(got, "shown hidden");
    }
}

}  // namespace
}  // namespace rousa

namespace rousa {
namespace {

using testing::RecordFields;
using testing::Ringing;

// --- branches of the buttons and the indicator ------------------------------------------------------------

TEST(TouchID, TheRelockAnswerIsYesWhileTheAlarmRingsWithTouchIDOffOrAQuestion) {
    // YES rows are ringing with Touch ID off or a question asked. In those, SpringBoard's logged
    // method is never called (asked=0). Without a ringing, or with neither setting, the call
    // reaches it once and answers NO.
    struct Case {
        bool disableTouchID, question, ringing;
        const char* want;
    } const cases[] = {{true, false, true, "YES asked=0"},
                       {false, true, true, "YES asked=0"},
                       {false, false, true, "NO asked=1"},
                       {true, false, false, "NO asked=1"}};
    for (const Case& c : cases) {
        // The trace reads as three digits, e.g. "101" for Touch ID off, no question, ringing.
        SCOPED_TRACE(std::to_string(c.disableTouchID) + std::to_string(c.question) + std::to_string(c.ringing));
        std::string got = platform::testing::runInChild([c] {
            Ringing r("9.3");
            Ringing::preferences({{"disabletouchid", Value(c.disableTouchID)}});
            device::setLocked(true);
            RecordFields f;
            f.calcEnabled = c.question;
            r.alarmWithRecord(f);
            if (c.ringing) r.ring();
            // Cleared so that only the relock query below is counted.
            callLog::clear();
            bool relock = sel::biometricEventMonitorShouldRelockAfterBioUnlock_(sel::sharedInstance(objc_getClass("SBLockScreenManager")), nullptr);
            return std::string(relock ? "YES" : "NO") + " asked=" +
                   std::to_string(callLog::count("SBLockScreenManager", "biometricEventMonitorShouldRelockAfterBioUnlock:"));
        });
        EXPECT_EQ(got, c.want);
    }
}

TEST(Assistant, AFiringWhileItShowsTellsTheClockManagerAndTheIndicatorStaysOff) {
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        std::string got = platform::testing::runInChild([visible] {
            Ringing r("9.3");
            device::setAssistantVisible(visible);
            r.alarmWithRecord(RecordFields{});
            r.ring();
            // Counts how often ClockManager was told it runs in the assistant plugin during this
            // ringing.
            std::string out = "plugin=" + std::to_string(callLog::count("ClockManager", "setRunningInAssistantPlugin:"));
            // The indicator, asked while the alarm rings with nothing of the tweak's to suppress.
            suppressVolumeHUD = false;
            callLog::clear();
            sel::_createUI(sel::sharedInstance(objc_getClass("SBHUDController")));
            return out + " hud=" + std::to_string(callLog::count("SBHUDController", "_createUI"));
        });
        // With the assistant visible the indicator's _createUI never reaches SpringBoard's logged
        // method (hud=0). Without it, the call goes through once.
        EXPECT_EQ(got, visible ? "plugin=1 hud=0" : "plugin=0 hud=1");
    }
}

// Under sleep action 3 the lock button of a locked device only turns the
// screen off and on again; the user's own OK or Snooze, however long after,
// still ends the alarm.
struct ScreenPressCase {
    const char* version;
    const char* button;
};

void PrintTo(const ScreenPressCase& c, std::ostream* os) { *os << "iOS " << c.version << " " << c.button; }

class LockPressesUnderSleepAction3 : public ::testing::TestWithParam<ScreenPressCase> {};

TEST_P(LockPressesUnderSleepAction3, LeaveTheUsersButtonsWorking) {
    Ringing r(GetParam().version);
    Ringing::preferences({{"sleepaction", Value(3)}});
    device::setLocked(true);
    device::setScreenOn(false);
    r.alarmWithRecord(RecordFields{});
    r.ring();
    // Starting from a dark screen, the first press keeps it off and the second turns it on; the
    // device stays locked and the alarm keeps ringing.
    device::pressLockButton();
    EXPECT_FALSE(device::isScreenOn());
    device::pressLockButton();
    EXPECT_TRUE(device::isScreenOn());
    EXPECT_TRUE(device::isLocked());
    ASSERT_TRUE(alarmRinging);
    // Ten minutes later the sound must still play, so the presses left nothing that ends the
    // ringing.
    r.advance(600);
    ASSERT_TRUE(r.soundPlaying());

    const bool snooze = std::string(GetParam().button) == "Snooze";
    // pressButton fails when no button with that title is visible, which stops the test here.
    ASSERT_TRUE(touch::pressButton(GetParam().button));
    EXPECT_FALSE(alarmRinging);
    EXPECT_FALSE(r.soundPlaying());
    EXPECT_EQ(r.shown(), "nothing");
    // Snooze leaves one snooze copy and OK leaves none.
    EXPECT_EQ(Ringing::snoozes().size(), snooze ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Versions, LockPressesUnderSleepAction3,
                         ::testing::Values(ScreenPressCase{"7.1", "OK"}, ScreenPressCase{"7.1", "Snooze"},
                                           ScreenPressCase{"8.4", "OK"}, ScreenPressCase{"8.4", "Snooze"},
                                           ScreenPressCase{"9.3", "OK"}, ScreenPressCase{"9.3", "Snooze"}),
                         [](const auto& info) {
                             // Names such as "iOS8_Snooze", from the version's first character,
                             // which differs for each of the three versions.
                             return std::string("iOS") + info.param.version[0] + "_" + info.param.button;
                         });

TEST(SleepButton, UnderSleepAction3SpringBoardsLockRequestIsSwallowedOnceTheButtonWasPressed) {
    struct Case {
        long long sleepAction;
        bool pressed;
        int locks;
    } const cases[] = {{3, true, 0}, {3, false, 1}, {2, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sleepAction) + (c.pressed ? " pressed" : ""));
        std::string got = platform::testing::runInChild([c] {
            Ringing r("8.4");
            Ringing::preferences({{"sleepaction", Value(c.sleepAction)}});
            r.alarmWithRecord(RecordFields{});
            r.ring();
            // The flag is set directly instead of pressing, so the lock request below is the only
            // call tested.
            lockButtonPressed = c.pressed;
            callLog::clear();
            // Calls SpringBoard's lock request directly, with source 0 and empty options.
            sel::lockUIFromSource_withOptions_(sel::sharedInstance(objc_getClass("SBLockScreenManager")), 0, Value());
            return std::to_string(callLog::count("SBLockScreenManager", "lockUIFromSource:withOptions:"));
        });
        EXPECT_EQ(got, std::to_string(c.locks));
    }
}

TEST(SleepButton, UnderSleepAction1TheLockButtonHidesTheLockScreenWindow) {
    for (bool showAlert : {true, false}) {
        SCOPED_TRACE(showAlert);
        std::string got = platform::testing::runInChild([showAlert] {
            Ringing r("9.3");
            Ringing::preferences({{"sleepaction", Value(1)}, {"showalertlockscreen", Value(showAlert)}});
            device::setLocked(true);
            RecordFields f;
            f.calcEnabled = !showAlert;  // the question window when the lock-screen alert is off
            r.alarmWithRecord(f);
            r.ring();
            bool shown = r.windowShown();
            device::pressLockButton();
            r.advance(1.0);
            return std::string(shown ? "shown " : "absent ") + (sel::isHidden(r.window()) ? "hidden" : "visible");
        });
        // Under sleep action 1 the press hides only the lock-screen alert window; the question
        // window shown when that alert is off stays visible.
        EXPECT_EQ(got, showAlert ? "shown hidden" : "shown visible");
    }
}

TEST(VolumeButtons, OnIOS7TheQuestionWindowHidesToo) {
    for (const char* version : {"7.1", "9.3"}) {
        SCOPED_TRACE(version);
        std::string got = platform::testing::runInChild([version] {
            Ringing r(version);
            device::setLocked(true);
            RecordFields f;
            f.calcEnabled = true;
            r.alarmWithRecord(f);
            r.ring();
            // Recorded before the press, so both rows confirm a question window was up to begin
            // with.
            bool asked = r.windowAsksQuestion();
            device::pressVolumeDown();
            r.advance(1.0);
            return std::string(asked ? "asked " : "none ") + (sel::isHidden(r.window()) ? "hidden" : "visible");
        });
        // From iOS 8 on only the lock-screen alert hides; the question stays.
        EXPECT_EQ(got, std::string(version) == "7.1" ? "asked hidden" : "asked visible");
    }
}

TEST(SleepButton, OnIOS7TheAlarmsBulletinStaysOffTheListUnderSleepActions2And3RingingOrNot) {
    struct Case {
        long long sleepAction;
        bool enabled;
        int listed;
    } const cases[] = {{0, true, 1}, {1, false, 1}, {2, true, 0}, {2, false, 0}, {3, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sleepAction) + (c.enabled ? " enabled" : " not enabled"));
        std::string got = platform::testing::runInChild([c] {
            Ringing r("7.1");
            Ringing::preferences({{"sleepaction", Value(c.sleepAction)}});
            device::setLocked(true);
            RecordFields f;
            // The record's enabled flag varies across rows so that the bulletin rule can be seen
            // not to depend on it.
            f.enabled = c.enabled;
            r.alarmWithRecord(f);
            r.ring();
            return std::to_string(callLog::count("SBLockScreenNotificationListController", "observer:addBulletin:forFeed:"));
        });
        // Actions 0 and 1 add the bulletin to the list once. Actions 2 and 3 never add it, whether
        // the record is enabled or not.
        EXPECT_EQ(got, std::to_string(c.listed));
    }
}

}  // namespace
}  // namespace rousa
