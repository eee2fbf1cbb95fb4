// One stock ringing, per iOS version, locked and unlocked, with no tweak
// loaded: firing, the alert or bulletin, the sound, snooze and stop.
#include <gtest/gtest.h>

#include "tests/platform/springboard/springboard_test_support.h"

namespace platform::sbtest {
namespace {

// Each act is one way to answer a ringing alarm. cases() drops the acts that need an alert item
// when the full-screen bulletin shows, and the reverse.
enum class Act {
    Fire,
    TapSnooze,          // button 0 of an alert; the full-screen bulletin's Snooze (its alternate action)
    AlternateAction,    // performAlternateAction sent to the full-screen bulletin's controller
    Button0AfterEnd,    // the alert deactivated, then its button 0
    // The lock button while ringing; StockSnooze expects it to snooze instead of lock.
    LockButton,
    TapOK,              // button 1 of an alert; the full-screen bulletin's dismissal button
    // Deactivate, DeactivateReason and DeactivateReasonAnimated reach the controller through its
    // three deactivation selectors, with reason 1 and animated true.
    Deactivate,
    DeactivateReason,
    DeactivateReasonAnimated,
    DismissFullscreen,  // _dismissFullscreenBulletinAlertAnimated:
};

struct Case {
    const char* version;
    bool locked;
    Act act;
};

// Used both for printing and in the test instance names. "?" is returned only for a value outside
// the enum.
std::string actName(Act a) {
    switch (a) {
        case Act::Fire: return "Fire";
        case Act::TapSnooze: return "TapSnooze";
        case Act::AlternateAction: return "AlternateAction";
        case Act::Button0AfterEnd: return "Button0AfterEnd";
        case Act::LockButton: return "LockButton";
        case Act::TapOK: return "TapOK";
        case Act::Deactivate: return "Deactivate";
        case Act::DeactivateReason: return "DeactivateReason";
        case Act::DeactivateReasonAnimated: return "DeactivateReasonAnimated";
        case Act::DismissFullscreen: return "DismissFullscreen";
    }
    return "?";
}

// Lets gtest print a failing parameter as, for example, "8.4 locked TapOK".
void PrintTo(const Case& c, std::ostream* os) { *os << c.version << (c.locked ? " locked " : " unlocked ") << actName(c.act); }

// {"9.3", true, TapSnooze} becomes "iOS9_3_locked_TapSnooze". Dots are replaced because gtest
// instance names must be letters, digits and underscores.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string v = info.param.version;
    std::replace(v.begin(), v.end(), '.', '_');
    return "iOS" + v + (info.param.locked ? "_locked_" : "_unlocked_") + actName(info.param.act);
}

// The full-screen bulletin appears only on iOS 8 or later while locked. Every other case shows an
// alert item.
bool fullscreenCase(const char* version, bool locked) { return major(version) >= 8 && locked; }

// Every version and lock state with the acts that apply to what shows there.
std::vector<Case> cases(std::initializer_list<Act> acts) {
    std::vector<Case> out;
    for (const char* v : {"7.1", "8.4", "9.3"})
        for (bool locked : {false, true})
            for (Act a : acts) {
                // For the four snooze acts, each version and lock state keeps three of them:
                // AlternateAction is dropped wherever an alert shows, and Button0AfterEnd on
                // locked 8.4 and 9.3. That makes 18 cases.
                bool fs = fullscreenCase(v, locked);
                bool alertOnly = a == Act::Button0AfterEnd || a == Act::Deactivate || a == Act::DeactivateReason ||
                                 a == Act::DeactivateReasonAnimated;
                bool fullscreenOnly = a == Act::AlternateAction || a == Act::DismissFullscreen;
                if ((alertOnly && fs) || (fullscreenOnly && !fs)) continue;
                out.push_back({v, locked, a});
            }
    return out;
}

// An alarm "Wake up" at 07:00, an hour after the clock's start; the device in
// the case's lock state (locked with the screen off).
class StockRinging : public ::testing::TestWithParam<Case>, public SpringBoardTest {
protected:
    // ALARM-1 is added before any locking. Locked cases also turn the screen off, so the firing
    // test can check that the alarm turns it back on.
    StockRinging() : SpringBoardTest(GetParam().version) {
        addAlarm(7, 0);
        if (locked()) {
            device::setLocked(true);
            device::setScreenOn(false);
        }
    }
    bool locked() const { return GetParam().locked; }
    bool fullscreenCase() const { return sbtest::fullscreenCase(GetParam().version, locked()); }
    // 7 always shows the system alert; 8 and 9 show the full-screen bulletin controller when
    // locked and the modal alert otherwise.
    std::string expectedShown() const {
        if (major() == 7) return "SBSystemLocalNotificationAlert";
        return locked() ? "SBLockScreenFullscreenBulletinViewController" : "SBBulletinModalAlert";
    }
    // Brings the clock to 07:00 and asserts the expected view. It then clears the log, so later
    // counts and order checks see only what act() caused.
    void ring() {
        advance(3600);
        ASSERT_EQ(shown(), expectedShown());
        callLog::clear();
    }
    void act() {
        // The item is taken before any act, since deactivating it removes it. Button0AfterEnd then
        // sends button 0 to the already-ended item.
        Ref<Object> item = visibleItem();
        switch (GetParam().act) {
            case Act::Fire: break;
            case Act::TapSnooze: ASSERT_TRUE(touch::pressButton("Snooze")); break;
            case Act::AlternateAction: sel::performAlternateAction(fullscreenBulletin()); break;
            case Act::Button0AfterEnd:
                sel::deactivateAlertItem_(alertItems(), item);
                sel::alertView_clickedButtonAtIndex_(item, item, 0);
                break;
            case Act::LockButton: device::pressLockButton(); break;
            case Act::TapOK: ASSERT_TRUE(touch::pressButton("OK")); break;
            case Act::Deactivate: sel::deactivateAlertItem_(alertItems(), item); break;
            case Act::DeactivateReason: sel::deactivateAlertItem_reason_(alertItems(), item, 1); break;
            case Act::DeactivateReasonAnimated: sel::deactivateAlertItem_reason_animated_(alertItems(), item, 1, true); break;
            // Sent to the lock screen controller, not to the bulletin's own controller.
            case Act::DismissFullscreen: sel::_dismissFullscreenBulletinAlertAnimated_(lockScreen(), true); break;
        }
    }
    static bool playing() { return celestial::isPlaying(); }
};

using StockFiring = StockRinging;

TEST_P(StockFiring, FiresAtItsTimeWithAlertOrBulletinAndSound) {
    // At one second before 07:00, nothing has fired or shown. The firing entry point counted is
    // UNLocalNotificationClient on 9 and SBApplication on 7 and 8.
    advance(3599);
    EXPECT_EQ(callLog::count(major() == 9 ? "UNLocalNotificationClient" : "SBApplication", "_fireNotification:"), 0);
    EXPECT_EQ(shown(), "nothing");
    advance(1);

    EXPECT_EQ(shown(), expectedShown());
    // Exactly one playback, started in the Alarm category at the default start plus 3600 s.
    ASSERT_EQ(playbacks().size(), 1u);
    EXPECT_TRUE(playbacks()[0].started);
    EXPECT_EQ(playbacks()[0].category, "Alarm");
    EXPECT_DOUBLE_EQ(playbacks()[0].at.unix(), testing::kDefaultStart + 3600);
    EXPECT_TRUE(playing());

    std::vector<std::string> path;
    // On 7, SBApplication activates the alert directly. On 8 and 9, SBClockDataProvider first
    // checks the firing is an alarm and a mobiletimer bulletin is published, then shown
    // full-screen if locked or as a modal alert if not.
    if (major() == 7) {
        path = {"SBApplication _fireNotification: ALARM-1", "SBSoundController _soundDidStartPlaying: Alarm",
                "SBAlertItemsController activateAlertItem: SBSystemLocalNotificationAlert",
                "SBAlertItem willActivate SBSystemLocalNotificationAlert"};
    } else {
        path = {major() == 8 ? "SBApplication _fireNotification: ALARM-1" : "UNLocalNotificationClient _fireNotification: ALARM-1",
                "SBClockDataProvider _isAlarmNotification: ALARM-1", "SBSoundController _soundDidStartPlaying: Alarm",
                "BBServer publishBulletin: com.apple.mobiletimer"};
        if (locked())
            path.insert(path.end(), {"SBLockScreenViewController presentFullscreenBulletinAlertWithItem: com.apple.mobiletimer",
                                     "SBLockScreenFullscreenBulletinViewController initWithNibName:bundle:"});
        else
            path.insert(path.end(), {"SBAlertItemsController activateAlertItem: SBBulletinModalAlert",
                                     "SBAlertItem willActivate SBBulletinModalAlert"});
    }
    EXPECT_TRUE(callsInOrder(path));
    // SBApplication's firing must run once on 8 and never on 9.
    if (major() >= 8) {
        EXPECT_EQ(callLog::count("SBApplication", "_fireNotification:"), major() == 8 ? 1 : 0);
    }

    // The screen comes on for the alarm; a locked screen fades in.
    EXPECT_TRUE(device::isScreenOn());
    // The fade-in runs once, and only when locked; the firing leaves the lock state as it was.
    EXPECT_EQ(callLog::count("SBLockScreenViewController", "startLockScreenFadeInAnimationForSource:"), locked() ? 1 : 0);
    EXPECT_EQ(device::isLocked(), locked());

    // What a user sees: the alarm's text and its two buttons.
    auto texts = visibleTexts();
    EXPECT_TRUE(contains(texts, "Wake up"));
    EXPECT_TRUE(contains(texts, "Snooze"));
    EXPECT_TRUE(contains(texts, "OK"));
    // The one-time alarm's notification left the schedule when it fired.
    EXPECT_TRUE(springboard::scheduledNotifications().empty());
}

INSTANTIATE_TEST_SUITE_P(Versions, StockFiring, ::testing::ValuesIn(cases({Act::Fire})), caseName);

using StockSnooze = StockRinging;

// now is the ringing moment. The snooze copy must fire exactly 540 s after it, keep alarmId
// ALARM-1 and have repeatInterval 0.
TEST_P(StockSnooze, MakesACopyThatRingsAgain540SecondsLater) {
    ring();
    Date now = clock::now();
    act();

    EXPECT_EQ(shown(), "nothing");
    EXPECT_FALSE(playing());
    // The last playback entry is the stopped sound.
    EXPECT_FALSE(playbacks().back().started);
    EXPECT_EQ(device::isLocked(), locked());  // the lock button snoozed instead of locking
    auto snoozes = SpringBoardTest::snoozes();
    ASSERT_EQ(snoozes.size(), 1u);
    EXPECT_DOUBLE_EQ(snoozes[0].nextFireDate.timeIntervalSinceDate(now), 540);
    EXPECT_EQ(snoozes[0].notification->alarmId(), Value("ALARM-1"));
    EXPECT_EQ(snoozes[0].notification->repeatInterval_, 0u);

    std::vector<std::string> path;
    // The lock button path begins at the lock screen controller's handler.
    if (GetParam().act == Act::LockButton) path.push_back("SBLockScreenViewController handleLockButtonPressed");
    if (major() == 7) {
        path.push_back("SBApplication systemLocalNotificationAlertShouldSnooze: ALARM-1");
    } else {
        // In full-screen cases, TapSnooze and AlternateAction log performAlternateAction, while
        // the lock button skips it. Each then dismisses the bulletin before the snooze.
        if (fullscreenCase()) {
            if (GetParam().act != Act::LockButton) path.push_back("SBLockScreenFullscreenBulletinViewController performAlternateAction");
            // The bulletin goes before the snooze is asked for.
            path.push_back("SBLockScreenViewController dismissFullscreenBulletinAlertWithItem:");
        }
        path.push_back("SBApplication snoozeNotificationForLocalNotification: ALARM-1");
        // 8 reschedules through SBApplication with one notification and replace YES; 9 goes
        // through the client's scheduleSnoozeNotification.
        path.push_back(major() == 8 ? "SBApplication scheduleLocalNotifications:replaceExistingNotifications: 1 YES"
                                    : "UNLocalNotificationClient scheduleSnoozeNotification: ALARM-1");
    }
    // Every path ends by giving the snoozed-alarm cell now plus 540 s.
    path.push_back("SBLockScreenSnoozedAlarmCell setFireDate: " + Value(now.addingTimeInterval(540)).description());
    EXPECT_TRUE(callsInOrder(path));

    // At 539 s it is still quiet. The 540th second rings again, empties the snooze list and clears
    // the cell's date to (null).
    advance(539);
    EXPECT_EQ(shown(), "nothing");
    advance(1);
    EXPECT_EQ(shown(), expectedShown());
    EXPECT_TRUE(playing());
    EXPECT_TRUE(SpringBoardTest::snoozes().empty());
    EXPECT_TRUE(callsInOrder({"SBLockScreenSnoozedAlarmCell setFireDate: (null)"}));
}

TEST_P(StockSnooze, TheClockAppsReschedulingKeepsTheSnoozeWaiting) {
    ring();
    act();
    ASSERT_EQ(SpringBoardTest::snoozes().size(), 1u);
    // Only one snooze may remain, still for ALARM-1, and it must ring at the full 540 s.
    addAlarm(9, 0);  // the Clock app hands SpringBoard its alarms again
    ASSERT_EQ(SpringBoardTest::snoozes().size(), 1u);
    EXPECT_EQ(SpringBoardTest::snoozes()[0].notification->alarmId(), Value("ALARM-1"));
    advance(540);
    EXPECT_EQ(shown(), expectedShown());
    EXPECT_TRUE(playing());
}

INSTANTIATE_TEST_SUITE_P(Versions, StockSnooze,
                         ::testing::ValuesIn(cases({Act::TapSnooze, Act::AlternateAction, Act::Button0AfterEnd, Act::LockButton})),
                         caseName);

using StockStop = StockRinging;

// Every stop leaves nothing shown, no sound, no scheduled notification and no snooze call. Alert
// cases deactivate exactly once over the three selectors, while full-screen cases dismiss the
// bulletin once instead.
TEST_P(StockStop, EndsTheAlarmWithoutASnooze) {
    ring();
    act();

    EXPECT_EQ(shown(), "nothing");
    EXPECT_FALSE(playing());
    EXPECT_TRUE(springboard::scheduledNotifications().empty());
    EXPECT_EQ(callLog::count("SBApplication", major() == 7 ? "systemLocalNotificationAlertShouldSnooze:"
                                                           : "snoozeNotificationForLocalNotification:"),
              0);
    // Each deactivation ends its item on its own.
    int deactivations = callLog::count("SBAlertItemsController", "deactivateAlertItem:") +
                        callLog::count("SBAlertItemsController", "deactivateAlertItem:reason:") +
                        callLog::count("SBAlertItemsController", "deactivateAlertItem:reason:animated:");
    EXPECT_EQ(deactivations, fullscreenCase() ? 0 : 1);
    if (fullscreenCase()) {
        EXPECT_EQ(callLog::count("SBLockScreenViewController", "dismissFullscreenBulletinAlertWithItem:"), 1);
    }
    // On 7, OK is button 1: the click leads to dismiss: 1, then to the controller's deactivation.
    if (major() == 7 && GetParam().act == Act::TapOK) {
        EXPECT_TRUE(callsInOrder({"SBSystemLocalNotificationAlert alertView:clickedButtonAtIndex: 1",
                                  "SBSystemLocalNotificationAlert dismiss: 1", "SBAlertItemsController deactivateAlertItem:"}));
    }
    // An hour later nothing has come back, so the one-time alarm does not ring again.
    advance(3600);
    EXPECT_EQ(shown(), "nothing");
}

INSTANTIATE_TEST_SUITE_P(Versions, StockStop,
                         ::testing::ValuesIn(cases({Act::TapOK, Act::Deactivate, Act::DeactivateReason, Act::DeactivateReasonAnimated,
                                                    Act::DismissFullscreen})),
                         caseName);

// A snooze belongs to its alarm: the Clock app's rescheduling drops it when the
// alarm is turned off, deleted or moved, and keeps it for an edit of another.
enum class Change { TurnOff, Delete, MoveTime, EditAnother };

struct SnoozeCase {
    const char* version;
    Change change;
};

std::string changeName(Change c) {
    switch (c) {
        case Change::TurnOff: return "TurnOff";
        case Change::Delete: return "Delete";
        case Change::MoveTime: return "MoveTime";
        case Change::EditAnother: return "EditAnother";
    }
    return "?";
}

void PrintTo(const SnoozeCase& c, std::ostream* os) { *os << c.version << " " << changeName(c.change); }

// The change of the case: to the alarm, or to another one.
void change(Change c, id alarm, id another) {
    // Every change goes through AlarmManager's shared manager. MoveTime and EditAnother set minute
    // 30 and update the alarm as active, putting it at 07:30 or 09:30.
    Ref<Object> manager = sel::sharedManager(objc_getClass("AlarmManager"));
    switch (c) {
        case Change::TurnOff: sel::updateAlarm_active_(manager, alarm, false); break;
        case Change::Delete: sel::removeAlarm_(manager, alarm); break;
        case Change::MoveTime:
            sel::setMinute_(alarm, 30);
            sel::updateAlarm_active_(manager, alarm, true);
            break;
        case Change::EditAnother:
            sel::setMinute_(another, 30);
            sel::updateAlarm_active_(manager, another, true);
            break;
    }
}

// ALARM-1 at 07:00 and "Another" at 09:00 are both kept, so change() can act on either one.
class SnoozeOfItsAlarm : public ::testing::TestWithParam<SnoozeCase>, public SpringBoardTest {
protected:
    SnoozeOfItsAlarm() : SpringBoardTest(GetParam().version) {
        alarm = addAlarm(7, 0);
        another = addAlarm(9, 0, 0, true, "Another");
    }
    Ref<Object> alarm, another;
};

// The snooze is made at 07:00 and the log cleared. Only EditAnother keeps it: the cell's (null)
// line appears exactly when it is dropped, and 540 s later something shows and plays only if it
// was kept.
TEST_P(SnoozeOfItsAlarm, GoesWhenItsAlarmIsTurnedOffDeletedOrMoved) {
    advance(3600);
    ASSERT_TRUE(touch::pressButton("Snooze"));
    ASSERT_EQ(snoozes().size(), 1u);
    callLog::clear();
    change(GetParam().change, alarm, another);
    bool kept = GetParam().change == Change::EditAnother;
    EXPECT_EQ(snoozes().size(), kept ? 1u : 0u);
    // The lock screen's snoozed-alarm cell goes with the snooze.
    EXPECT_EQ(contains(callLog::lines(), "SBLockScreenSnoozedAlarmCell setFireDate: (null)"), !kept);
    advance(540);
    EXPECT_EQ(shown() != "nothing", kept);
    EXPECT_EQ(celestial::isPlaying(), kept);
}

// Three versions times four changes, twelve cases in all.
std::vector<SnoozeCase> snoozeCases() {
    std::vector<SnoozeCase> out;
    for (const char* v : {"7.1", "8.4", "9.3"})
        for (Change c : {Change::TurnOff, Change::Delete, Change::MoveTime, Change::EditAnother}) out.push_back({v, c});
    return out;
}

// Uses only the version's first character, for example "iOS8_TurnOff".
std::string changeCaseName(const ::testing::TestParamInfo<SnoozeCase>& info) {
    return std::string("iOS") + info.param.version[0] + "_" + changeName(info.param.change);
}

INSTANTIATE_TEST_SUITE_P(Versions, SnoozeOfItsAlarm, ::testing::ValuesIn(snoozeCases()), changeCaseName);

// "Wake up" and "Me" at 07:00: Me waits behind Wake up and goes with its alarm as a
// snooze does; an edit of another alarm leaves it its turn.
using WaitingOfItsAlarm = SnoozeOfItsAlarm;

// "Me" is added at 07:00 behind Wake up and is changed while it waits. After OK and one more
// second, it shows and plays only when the change went to Another.
TEST_P(WaitingOfItsAlarm, GoesWhenItsAlarmIsTurnedOffDeletedOrMoved) {
    Ref<Object> me = addAlarm(7, 0, 0, true, "Me");
    advance(3600);
    ASSERT_TRUE(contains(visibleTexts(), "Wake up"));
    change(GetParam().change, me, another);
    bool kept = GetParam().change == Change::EditAnother;
    ASSERT_TRUE(touch::pressButton("OK"));
    advance(1);
    EXPECT_EQ(contains(visibleTexts(), "Me"), kept);
    EXPECT_EQ(celestial::isPlaying(), kept);
    if (kept) {
        ASSERT_TRUE(touch::pressButton("OK"));
    }
    // Nothing of it comes back later (a moved alarm rings at its new time, 07:30).
    advance(600);
    // Ten minutes later the queue is empty; a moved Me at 07:30 is still ahead.
    EXPECT_EQ(shown(), "nothing");
}

INSTANTIATE_TEST_SUITE_P(Versions, WaitingOfItsAlarm, ::testing::ValuesIn(snoozeCases()), changeCaseName);

// "Kids" and "Me", both at 07:00, fire in that order: one alarm is presented
// and heard at a time, the other waits for its turn, and each keeps its snooze.
class StockQueue : public ::testing::TestWithParam<Case>, public SpringBoardTest {
protected:
    // Kids is added first, so it fires and shows first.
    StockQueue() : SpringBoardTest(GetParam().version) {
        addAlarm(7, 0, 0, true, "Kids");
        addAlarm(7, 0, 0, true, "Me");
        if (GetParam().locked) {
            device::setLocked(true);
            device::setScreenOn(false);
        }
    }
    // Which of the two alarms show.
    std::vector<std::string> alarmsShown() {
        std::vector<std::string> out;
        // Keeps only the two alarm labels, ignoring buttons and other text.
        for (const auto& text : visibleTexts())
            if (text == "Kids" || text == "Me") out.push_back(text);
        return out;
    }
    // Counts only playbacks that started, so an alarm that is queued but not yet heard is not
    // counted.
    static long long soundsStarted() {
        auto all = playbacks();
        return std::count_if(all.begin(), all.end(), [](const sound::Playback& p) { return p.started; });
    }
    using Texts = std::vector<std::string>;
};

// Only Kids shows, with one sound, although both notifications have already left the schedule.
TEST_P(StockQueue, TheSecondAlarmOfAMinuteRingsWhenTheFirstIsStopped) {
    advance(3600);
    EXPECT_EQ(alarmsShown(), Texts{"Kids"});
    EXPECT_EQ(soundsStarted(), 1);
    EXPECT_TRUE(springboard::scheduledNotifications().empty());  // both fired

    ASSERT_TRUE(touch::pressButton("OK"));
    // advance(0) moves no time: Me is up and heard straight after OK.
    advance(0);
    EXPECT_EQ(alarmsShown(), Texts{"Me"});
    EXPECT_EQ(soundsStarted(), 2);
    EXPECT_TRUE(celestial::isPlaying());

    ASSERT_TRUE(touch::pressButton("OK"));
    // A minute after the second OK, nothing shows and no third sound has started.
    advance(60);
    EXPECT_EQ(shown(), "nothing");
    EXPECT_FALSE(celestial::isPlaying());
    EXPECT_EQ(soundsStarted(), 2);
}

// Kids is snoozed at start, due at 540 s. Thirty seconds later the lock button snoozes Me, due at
// 30 + 540 = 570 s. snoozes() lists them in that order.
TEST_P(StockQueue, EachAlarmOfAMinuteKeepsItsSnooze) {
    advance(3600);
    Date start = clock::now();
    ASSERT_TRUE(touch::pressButton("Snooze"));
    advance(30);
    EXPECT_EQ(alarmsShown(), Texts{"Me"});
    EXPECT_TRUE(celestial::isPlaying());
    // The lock button snoozes the alarm in front, as it does a single one.
    device::pressLockButton();
    auto waiting = snoozes();
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0].notification->alarmId(), Value("ALARM-1"));
    EXPECT_DOUBLE_EQ(waiting[0].nextFireDate.timeIntervalSinceDate(start), 540);
    EXPECT_EQ(waiting[1].notification->alarmId(), Value("ALARM-2"));
    EXPECT_DOUBLE_EQ(waiting[1].nextFireDate.timeIntervalSinceDate(start), 570);
    EXPECT_EQ(shown(), "nothing");

    // Kids' snooze rings; Me's, thirty seconds later, waits behind it.
    advance(510);
    EXPECT_EQ(alarmsShown(), Texts{"Kids"});
    advance(30);
    EXPECT_EQ(alarmsShown(), Texts{"Kids"});
    EXPECT_EQ(soundsStarted(), 3);
    ASSERT_TRUE(touch::pressButton("OK"));
    // After OK on Kids, Me comes up with the fourth sound and no snooze is left.
    advance(0);
    EXPECT_EQ(alarmsShown(), Texts{"Me"});
    EXPECT_EQ(soundsStarted(), 4);
    EXPECT_TRUE(snoozes().empty());
}

INSTANTIATE_TEST_SUITE_P(Versions, StockQueue, ::testing::ValuesIn(cases({Act::Fire})), caseName);

}  // namespace
}  // namespace platform::sbtest
