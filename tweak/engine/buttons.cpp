/*
 * Hooks SpringBoard's snooze scheduling, lock and volume buttons and Touch ID so that, while an
 * alarm rings, they follow the tweak's preferences. Each replaced_ function reads the preference
 * globals, may act on the shared ringing state (currentAlarm, lockButtonPressed, alertWindow) and
 * usually hands on to its saved original_ pointer. The lock-button hooks set lockButtonPressed,
 * and the snooze-scheduling hooks later read it to drop that alarm's snooze and clear it. Snooze
 * copies that markSnooze tagged are moved from nine minutes to the record's snooze time, once per
 * alarm and fire date.
 */
#include "tweak/engine/buttons.h"

#include <set>

#include "platform/foundation/calendar.h"
#include "platform/foundation/run_loop.h"
#include "platform/frameworks/iokit_hid.h"
#include "tweak/engine/hooking.h"
#include "tweak/engine/preferences.h"
#include "tweak/engine/ringing.h"
#include "tweak/engine/ringing_state.h"
#include "tweak/engine/store.h"
#include "tweak/screens/alert_window.h"

namespace rousa {

namespace {

// Rereads the preference globals (sleepaction, showalertlockscreen, disabletouchid) so a hook acts
// on the current settings; hooks that skip it use the values of the last reload.
void reload() { RousaLoadPrefs(false); }

bool currentRecordEnabled() { return currentAlarm && currentAlarm->enabled(); }

bool isSnooze(id notification) { return sel::userInfo(notification)["isSnooze"].boolValue(); }

// The fired notification that SpringBoard is about to snooze carries the mark.
void markSnooze(id notification) {
    // Only an enabled record's Clock alarms get the mark, so an alarm the tweak leaves alone
    // snoozes for SpringBoard's nine minutes.
    if (!currentRecordEnabled() || !isAlarmNotification(notification)) return;
    Value info = sel::userInfo(notification);
    info.mutableDictionary()["isSnooze"] = Value(true);
    // The changed dictionary is set back on the notification, so the mark is there when the
    // scheduling hooks below read isSnooze.
    sel::setUserInfo_(notification, info);
}

// Snooze copies already moved, by alarm and moved fire date: SpringBoard hands
// its whole list on again later, and a copy must move only once.
std::set<std::pair<std::string, double>>& movedSnoozes() {
    // Allocated once and never freed, so no destructor runs for it at exit; within this file only
    // moveSnooze reads or writes it.
    static auto* moved = new std::set<std::pair<std::string, double>>();
    return *moved;
}

// SpringBoard's nine minutes become the record's snooze time.
void moveSnooze(id notification) {
    Value alarmId = alarmIdOf(notification);
    Value fireDate = sel::fireDate(notification);
    if (!alarmId.isString() || fireDate.kind() != Value::Kind::Date) return;
    auto& moved = movedSnoozes();
    // The set holds the moved date, so when SpringBoard hands the same copy on again, its fire
    // date already matches an entry and it is not moved a second time.
    if (moved.count({alarmId.string(), fireDate.date().sinceReferenceDate})) return;
    Ref<KAlarm> record = RousaGetAlarm(alarmId);
    long long seconds = record ? record->snoozeTimeInSeconds() : 0;
    // No record, or a snooze time under one second, leaves SpringBoard's nine minutes in place.
    if (seconds < 1) return;
    auto* calendar = as<NSCalendar>(sel::repeatCalendar(notification).get());
    if (!calendar) return;
    auto change = NSDateComponents::make();
    // Minus nine minutes plus the record's seconds, added in one step by the calendar: a snooze
    // due at 7:09 for an alarm that rang at 7:00, with a 300-second record, moves to 7:05.
    change->minute = -9;
    change->second = seconds;
    std::optional<Date> when = calendar->dateByAddingComponents(*change, fireDate.date(), 0);
    if (!when) return;
    sel::setFireDate_(notification, Value(*when));
    // The entry is made only after the date is set, and under the moved time rather than the old
    // one.
    moved.insert({alarmId.string(), when->sinceReferenceDate});
}

// Sleep action 2: the lock button stopped this ringing, so its alarm's snooze goes.
bool dropsSnoozeOf(id notification) {
    // All five must hold: the stop action, a lock press during this ringing, a current record, the
    // snooze mark and the current record's own alarm id, so another alarm's snooze is kept.
    return sleepaction == RS2SleepActionStop && lockButtonPressed && currentAlarm && isSnooze(notification) &&
           alarmIdOf(notification) == currentAlarm->alarmId();
}

bool ringingWithScreenOnlyLock() { return isAlarmRinging() && sleepaction == RS2SleepActionScreenOnly; }

Ref<Object> backlight() { return sel::sharedInstance(objc_getClass("SBBacklightController")); }

// The lock button only turns the screen off, or on through a Home-button press.
void toggleScreen(id springBoard) {
    // Screen on: it is turned off by setting the backlight factor to zero, not by locking.
    if (!sel::screenIsOff(backlight())) {
        sel::setBacklightFactor_source_(backlight(), 0.0f, 0);
        return;
    }
    // Screen off: a synthetic Home press wakes it, with a keyboard event made for each half and
    // handed first to the button-down, then to the button-up handler.
    for (bool down : {true, false}) {
        Ref<Object> event = IOHIDEventCreateKeyboardEvent(kCFAllocatorDefault, mach_absolute_time(), 0x0C, 0x40, true, 0);
        if (down) sel::_menuButtonDown_(springBoard, event);
        else sel::_menuButtonUp_(springBoard, event);
    }
}

// The lock button's release under sleep action 3: on a locked device the
// screen toggles instead. Only a release handed on to SpringBoard marks the
// press: SpringBoard's handling of it may dismiss the alarm's bulletin, which
// is swallowed. A release kept here brings no dismissal about, so the user's
// own OK and Snooze must still end the alarm.
bool lockButtonUpTakenForScreen(id springBoard) {
    if (!ringingWithScreenOnlyLock()) return false;
    // Unlocked: the press is marked and handed on, so the dismissal it brings is swallowed once
    // and the lockUI hook below drops the lock request. Locked: the mark is cleared and the screen
    // toggles.
    lockButtonPressed = !deviceLocked();
    if (lockButtonPressed) return false;
    toggleScreen(springBoard);
    return true;
}

// The volume buttons hide the window over the lock screen.
bool volumeButton(id self, bool (*previous)(id), bool hideForQuestionToo) {
    reload();
    // iOS 7 also hides the window when the record asks a question; iOS 8 and later hide it only
    // for showalertlockscreen. The press always reaches SpringBoard.
    if (isAlarmRinging() && (showalertlockscreen || (hideForQuestionToo && recordAsksQuestion()))) hideAlertWindow();
    return callPrevious(previous, self);
}

void biometricAuthentication(id self, id monitor, void (*previous)(id, id)) {
    reload();
    if (isAlarmRinging()) {
        // With Touch ID disabled or a question to answer, the authentication is swallowed: the
        // original is never called for it.
        if (disabletouchid || recordAsksQuestion()) return;
        if (showalertlockscreen) hideAlertWindow();
    }
    callPrevious(previous, self, monitor);
}

}  // namespace

// --- snooze length ---------------------------------------------------------------------------

void (*original_SBApplication_systemLocalNotificationAlertShouldSnooze_)(id, id) = nullptr;
void replaced_SBApplication_systemLocalNotificationAlertShouldSnooze_(id self, id alert) {
    // The mark goes on before SpringBoard's own snooze handling runs on the alert's notification.
    markSnooze(sel::localNotification(alert));
    callPrevious(original_SBApplication_systemLocalNotificationAlertShouldSnooze_, self, alert);
}

void (*original_SBApplication_snoozeNotificationForLocalNotification_)(id, id) = nullptr;
void replaced_SBApplication_snoozeNotificationForLocalNotification_(id self, id notification) {
    markSnooze(notification);
    callPrevious(original_SBApplication_snoozeNotificationForLocalNotification_, self, notification);
}

void (*original_SBApplication_scheduleLocalNotifications_replaceExistingNotifications_)(id, Value, bool) = nullptr;
void replaced_SBApplication_scheduleLocalNotifications_replaceExistingNotifications_(id self, Value notifications, bool replace) {
    reload();
    if (currentRecordEnabled()) {
        Value kept = Value(Value::Array{});
        bool dropped = false;
        // Every item is checked while lockButtonPressed is still set, so all of that alarm's
        // snooze copies in this batch are dropped together.
        for (const Value& item : notifications.array()) {
            id n = item.object();
            if (isAlarmNotification(n)) {
                if (dropsSnoozeOf(n)) {
                    dropped = true;
                    continue;
                }
                // moveSnooze changes the notification object itself, so the kept item, and the
                // unchanged list when nothing is dropped, carries the new date.
                if (isSnooze(n)) moveSnooze(n);
            }
            kept.mutableArray().push_back(item);
        }
        // The list is replaced only when something was dropped; clearing the mark afterwards lets
        // a later batch keep that alarm's snoozes.
        if (dropped) {
            lockButtonPressed = false;
            notifications = kept;
        }
    }
    callPrevious(original_SBApplication_scheduleLocalNotifications_replaceExistingNotifications_, self, notifications, replace);
}

void (*original_UNLocalNotificationClient_scheduleSnoozeNotification_)(id, id) = nullptr;
void replaced_UNLocalNotificationClient_scheduleSnoozeNotification_(id self, id notification) {
    reload();
    if (currentRecordEnabled()) {
        // A dropped snooze is never handed to the original; the mark is cleared so only this one
        // goes.
        if (dropsSnoozeOf(notification)) {
            lockButtonPressed = false;
            return;
        }
        // moveSnooze itself returns for a notification without a string alarm id or a date.
        moveSnooze(notification);
    }
    callPrevious(original_UNLocalNotificationClient_scheduleSnoozeNotification_, self, notification);
}

// --- the sleep button ------------------------------------------------------------------------------

bool (*original_SBLockScreenViewController_handleLockButtonPressed_iOS7)(id) = nullptr;
bool replaced_SBLockScreenViewController_handleLockButtonPressed_iOS7(id self) {
    reload();
    if (isAlarmRinging()) {
        // Both actions mark the press without ending anything here; the marks are read by the
        // snooze hooks and, for the screen-only action, by the bulletin dismissal.
        if (sleepaction == RS2SleepActionStop || sleepaction == RS2SleepActionScreenOnly) lockButtonPressed = true;
        if (showalertlockscreen || recordAsksQuestion()) hideAlertWindow();
    }
    return callPrevious(original_SBLockScreenViewController_handleLockButtonPressed_iOS7, self);
}

bool (*original_SBLockScreenViewController_handleLockButtonPressed_iOS8up)(id) = nullptr;
bool replaced_SBLockScreenViewController_handleLockButtonPressed_iOS8up(id self) {
    reload();
    if (isAlarmRinging()) {
        if (sleepaction == RS2SleepActionStop) {
            lockButtonPressed = true;
            // Stop: endThenHide gets the window, the full-screen bulletin's dismissal as the work,
            // and whether to hide the window.
            endThenHide(alertWindow, [self] { sel::_dismissFullscreenBulletinAlertAnimated_(self, true); }, showalertlockscreen);
        } else if (sleepaction == RS2SleepActionSystemHide) {
            // The screen-only action does nothing here; the SpringBoard lock-button hooks below
            // handle it.
            if (showalertlockscreen) hideAlertWindow();
        }
    }
    return callPrevious(original_SBLockScreenViewController_handleLockButtonPressed_iOS8up, self);
}

void (*original_SpringBoard__lockButtonDownFromSource_)(id, int) = nullptr;
void replaced_SpringBoard__lockButtonDownFromSource_(id self, int source) {
    // No reload here, so the last loaded sleep action decides; the down half is swallowed on a
    // locked device, like the up half the next hook keeps.
    if (ringingWithScreenOnlyLock() && deviceLocked()) return;
    callPrevious(original_SpringBoard__lockButtonDownFromSource_, self, source);
}

void (*original_SpringBoard__lockButtonUpFromSource_)(id, int) = nullptr;
void replaced_SpringBoard__lockButtonUpFromSource_(id self, int source) {
    if (lockButtonUpTakenForScreen(self)) return;
    callPrevious(original_SpringBoard__lockButtonUpFromSource_, self, source);
}

void (*original_SpringBoard__lockButtonDown_fromSource_)(id, id, int) = nullptr;
void replaced_SpringBoard__lockButtonDown_fromSource_(id self, id event, int source) {
    reload();
    // Same as the hook above, for the variant that carries the event, with a reload first.
    if (ringingWithScreenOnlyLock() && deviceLocked()) return;
    callPrevious(original_SpringBoard__lockButtonDown_fromSource_, self, event, source);
}

void (*original_SpringBoard__lockButtonUp_fromSource_)(id, id, int) = nullptr;
void replaced_SpringBoard__lockButtonUp_fromSource_(id self, id event, int source) {
    reload();
    if (lockButtonUpTakenForScreen(self)) return;
    callPrevious(original_SpringBoard__lockButtonUp_fromSource_, self, event, source);
}

void (*original_SBLockScreenManager_lockUIFromSource_withOptions_)(id, int, Value) = nullptr;
void replaced_SBLockScreenManager_lockUIFromSource_withOptions_(id self, int source, Value options) {
    reload();
    // An unlocked-device press under the screen-only action left lockButtonPressed set, so this
    // lock request never reaches SpringBoard.
    if (ringingWithScreenOnlyLock() && lockButtonPressed) return;
    callPrevious(original_SBLockScreenManager_lockUIFromSource_withOptions_, self, source, options);
}

void (*original_SBLockScreenNotificationListController_observer_addBulletin_forFeed_)(id, id, id, unsigned long long) = nullptr;
void replaced_SBLockScreenNotificationListController_observer_addBulletin_forFeed_(id self, id observer, id bulletin,
                                                                                 unsigned long long feed) {
    // When the lock button stops or only toggles the screen, Clock bulletins are kept out of the
    // lock screen's notification list; every other bulletin passes. No reload: the last loaded
    // action decides.
    bool lockButtonHandlesAlarms = sleepaction == RS2SleepActionStop || sleepaction == RS2SleepActionScreenOnly;
    if (lockButtonHandlesAlarms && sel::sectionID(bulletin).string() == kClockBundleIdentifier) return;
    callPrevious(original_SBLockScreenNotificationListController_observer_addBulletin_forFeed_, self, observer, bulletin, feed);
}

// --- the volume buttons -----------------------------------------------------------------------------

bool (*original_SBLockScreenViewController_handleVolumeUpButtonPressed_iOS7)(id) = nullptr;
bool replaced_SBLockScreenViewController_handleVolumeUpButtonPressed_iOS7(id self) {
    // true: on iOS 7 a volume press also hides the window of a record that asks a question.
    return volumeButton(self, original_SBLockScreenViewController_handleVolumeUpButtonPressed_iOS7, true);
}
bool (*original_SBLockScreenViewController_handleVolumeDownButtonPressed_iOS7)(id) = nullptr;
bool replaced_SBLockScreenViewController_handleVolumeDownButtonPressed_iOS7(id self) {
    return volumeButton(self, original_SBLockScreenViewController_handleVolumeDownButtonPressed_iOS7, true);
}
bool (*original_SBLockScreenViewController_handleVolumeUpButtonPressed_iOS8up)(id) = nullptr;
bool replaced_SBLockScreenViewController_handleVolumeUpButtonPressed_iOS8up(id self) {
    // false: on iOS 8 and later only showalertlockscreen hides the window.
    return volumeButton(self, original_SBLockScreenViewController_handleVolumeUpButtonPressed_iOS8up, false);
}
bool (*original_SBLockScreenViewController_handleVolumeDownButtonPressed_iOS8up)(id) = nullptr;
bool replaced_SBLockScreenViewController_handleVolumeDownButtonPressed_iOS8up(id self) {
    return volumeButton(self, original_SBLockScreenViewController_handleVolumeDownButtonPressed_iOS8up, false);
}

// --- Touch ID ---------------------------------------------------------------------------------------------

void (*original_SBLockScreenViewController_biometricEventMonitorDidAuthenticate__iOS7)(id, id) = nullptr;
void replaced_SBLockScreenViewController_biometricEventMonitorDidAuthenticate__iOS7(id self, id monitor) {
    biometricAuthentication(self, monitor, original_SBLockScreenViewController_biometricEventMonitorDidAuthenticate__iOS7);
}
void (*original_SBLockScreenViewController_biometricEventMonitorDidAuthenticate__iOS8up)(id, id) = nullptr;
void replaced_SBLockScreenViewController_biometricEventMonitorDidAuthenticate__iOS8up(id self, id monitor) {
    biometricAuthentication(self, monitor, original_SBLockScreenViewController_biometricEventMonitorDidAuthenticate__iOS8up);
}

bool (*original_SBLockScreenManager_biometricEventMonitorShouldRelockAfterBioUnlock_)(id, id) = nullptr;
bool replaced_SBLockScreenManager_biometricEventMonitorShouldRelockAfterBioUnlock_(id self, id monitor) {
    reload();
    // Answers true without calling the original while an alarm rings with Touch ID disabled or a
    // question asked; otherwise SpringBoard's own answer is returned.
    if (alarmRinging && (disabletouchid || recordAsksQuestion())) return true;
    return callPrevious(original_SBLockScreenManager_biometricEventMonitorShouldRelockAfterBioUnlock_, self, monitor);
}

}  // namespace rousa
