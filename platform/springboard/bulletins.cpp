// BulletinBoard's BBServer and BBBulletin, and SpringBoard's SBClockDataProvider,
// which turns the Clock app's fired alarms into bulletins (and, on iOS 8 and
// later, starts their sound) and publishes its scheduled notifications.
#include <optional>

#include "platform/foundation/format.h"
#include "platform/runtime/call_log.h"
#include "platform/springboard/device.h"
#include "platform/springboard/internal.h"
#include "platform/springboard/selectors.h"

namespace platform {

// Holds what an alarm bulletin shows and the fired notification behind it; the getters registered
// below expose the first three fields, and bulletinNotification and bulletinAllowsSnooze read the
// last two.
class BBBulletin : public NSObject {
public:
    Value sectionID;
    Value title;
    Value message;
    Ref<UILocalNotification> notification;
    // Copied from the notification's allowSnooze_; it chooses between the snooze and view labels
    // of the unlock slider.
    bool allowsSnooze = false;
};

namespace springboard::detail {

namespace {

// The feed of the lock screen's notification list (iOS 7).
constexpr unsigned long long kLockScreenFeed = 8;

// Null when self is not a BBBulletin, which the two accessors below check before reading a field.
BBBulletin* bulletin(id self) { return as<BBBulletin>(self); }

// One BBServer for the process, made on first use; if newObject returns null, the next call tries
// again.
Ref<Object> bulletinServer() {
    static auto* server = new Ref<Object>();
    if (!*server) *server = newObject("BBServer");
    return *server;
}

Ref<Object> makeBulletin(UILocalNotification* n) {
    auto b = as<BBBulletin>(newObject("BBBulletin"));
    if (!b) return nullptr;
    // The Clock app's bundle identifier as section, which publishBulletin: records in the call
    // log.
    b->sectionID = Value(kClockBundleIdentifier);
    b->title = Value("Alarm");
    b->message = n->alertBody_;
    b->notification = n;
    b->allowsSnooze = n->allowSnooze_;
    return b;
}

// Where a published alarm bulletin goes: on iOS 7 the lock screen's list; later
// the full-screen bulletin on the lock screen, or a modal alert when unlocked.
void present(id server, id b) {
    // On iOS 7 the ringing state is left untouched here, because ringWithAlert already rang the
    // alarm through an alert item.
    if (isiOS7()) {
        sel::observer_addBulletin_forFeed_(lockScreenList(), server, b, kLockScreenFeed);
        return;
    }
    // Remembered before presenting, so that ringingIsUp and the lock button can find the bulletin
    // while it is up.
    ringing().bulletin = b;
    if (isLocked()) {
        sel::presentFullscreenBulletinAlertWithItem_(lockScreenViewController(), b);
        return;
    }
    // Unlocked, the bulletin shows as a modal alert item, also remembered in ringing so the
    // alarm's alert can be found again.
    Ref<Object> alert = makeBulletinModalAlert(b);
    ringing().alertItem = alert;
    sel::activateAlertItem_(shared("SBAlertItemsController"), alert);
}

// Goes through the server's publishBulletin:, which logs the call and then calls present with that
// server.
void publish(UILocalNotification* n) { sel::publishBulletin_(bulletinServer(), makeBulletin(n)); }

// Scans every snooze entry that has a date fire date and keeps the smallest; with snoozes at 7:09
// and 7:18 the result is 7:09, and with none it is empty.
std::optional<Date> earliestSnooze() {
    std::optional<Date> earliest;
    for (const auto& s : schedule())
        if (s.snooze && s.notification->fireDate_.kind() == Value::Kind::Date) {
            Date d = s.notification->fireDate_.date();
            if (!earliest || d < *earliest) earliest = d;
        }
    return earliest;
}

}  // namespace

void ringWithBulletin(UILocalNotification* n) {
    // Replaces the remembered alarm first; bulletin and alertItem stay null until present fills
    // them, and the alert item is filled only when unlocked.
    ringing() = Ringing{Ref<UILocalNotification>(n), nullptr, nullptr, false};
    startAlarmSound(n);
    wakeScreen(device::kSourceAlarm);
    publish(n);
}

UILocalNotification* bulletinNotification(id b) { return bulletin(b) ? bulletin(b)->notification.get() : nullptr; }
bool bulletinAllowsSnooze(id b) { return bulletin(b) && bulletin(b)->allowsSnooze; }

void registerBulletins() {
    // init hands back self unchanged, so bulletinServer's newObject yields a usable server.
    ClassBuilder<NSObject>("BBServer", "NSObject")
        .method(sel::init,
                [](id self) -> Ref<Object> {
                    callLog::record("BBServer", "init");
                    return Ref<Object>(self);
                })
        .method(sel::publishBulletin_, [](id self, id b) {
            callLog::record("BBServer", "publishBulletin:", sel::sectionID(b).description());
            present(self, b);
        });

    ClassBuilder<BBBulletin>("BBBulletin", "NSObject")
        .getter<&BBBulletin::sectionID>(sel::sectionID)
        .getter<&BBBulletin::title>(sel::title)
        .getter<&BBBulletin::message>(sel::message)
        .method(sel::unlockActionLabel,
                [](id self) {
                    callLog::record("BBBulletin", "unlockActionLabel");
                    return Value(bulletin(self)->allowsSnooze ? "snooze" : "view");
                })
        .method(sel::fullUnlockActionLabel,
                [](id self) {
                    callLog::record("BBBulletin", "fullUnlockActionLabel");
                    return Value(bulletin(self)->allowsSnooze ? "slide to snooze" : "slide to view");
                })
        .method(sel::unlockActionLabelOverride, [](id) {
            callLog::record("BBBulletin", "unlockActionLabelOverride");
            return Value();
        });

    ClassBuilder<NSObject>("SBClockDataProvider", "NSObject")
        .classMethod(sel::sharedInstance, &sharedInstanceOf)
        .method(sel::_isAlarmNotification_,
                [](id, id n) {
                    // A notification counts as an alarm only when its userInfo carries a non-nil
                    // alarmId.
                    Value alarmId = sel::userInfo(n)["alarmId"];
                    callLog::record("SBClockDataProvider", "_isAlarmNotification:", alarmId.description());
                    return !alarmId.isNil();
                })
        .method(sel::_handleFiredNotification_,
                [](id self, id notification) {
                    callLog::record("SBClockDataProvider", "_handleFiredNotification:", describe(notification));
                    auto* n = as<UILocalNotification>(notification);
                    // Notifications that are not UILocalNotification or carry no alarmId are
                    // dropped without a bulletin.
                    if (!n || !sel::_isAlarmNotification_(self, n)) return;
                    // iOS 7 rang it before (SBApplication); here it only goes to the lock screen's list.
                    if (isiOS7()) publish(n);
                    else if (!waitsForItsTurn(n)) ringWithBulletin(n);
                })
        .method(sel::_scheduledNotifications,
                [](id) {
                    callLog::record("SBClockDataProvider", "_scheduledNotifications");
                    Value list = Value(Value::Array{});
                    // Every schedule entry, snoozes included, goes out as a copy made through
                    // copy.
                    for (const auto& e : schedule()) list.mutableArray().push_back(Value(sel::copy(e.notification)));
                    return list;
                })
        .method(sel::_publishAlarmsWithScheduledNotifications_, [](id, Value notifications) {
            callLog::record("SBClockDataProvider", "_publishAlarmsWithScheduledNotifications:",
                            std::to_string(notifications.count()));
            // The handed list is only counted for the log; the lock screen shows the earliest
            // snooze taken from schedule() itself, or nil when there is none.
            auto snooze = earliestSnooze();
            showSnoozedAlarm(snooze ? Value(*snooze) : Value());
        });
}

}  // namespace springboard::detail
}  // namespace platform
