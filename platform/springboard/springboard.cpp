/*
 * Shared helpers for the SpringBoard classes and the one entry point that registers them.
 * version() reads the CoreFoundation version once per call to choose the iOS generation that
 * decides which selectors get registered. sharedInstanceOf gives each class name one lazily made
 * instance. The lookups below always go through those singletons. registerClasses builds the
 * classes, then installs the Clock hand-over and loads the schedule, in that order.
 */
#include "platform/springboard/springboard.h"

#include <map>

#include "platform/foundation/process.h"
#include "platform/foundation/run_loop.h"
#include "platform/mobiletimer/scheduling.h"
#include "platform/springboard/app_switcher.h"
#include "platform/springboard/internal.h"
#include "platform/springboard/selectors.h"

namespace platform::springboard {

namespace detail {

// Thresholds are checked from low to high, so the first match wins: a version of 1200 fails the
// first test and gives iOS8, and anything from 1240.1 up gives iOS9.
Version version() {
    double cf = process::info().coreFoundationVersion;
    if (cf < 1140.1) return Version::iOS7;
    if (cf < 1240.1) return Version::iOS8;
    return Version::iOS9;
}

Ref<Object> sharedInstanceOf(id cls) {
    // Keyed by class name and never emptied, so each class gets one instance for the whole
    // process, made on first ask. A non-class argument gives null without touching the map.
    static auto* instances = new std::map<std::string, Ref<Object>, std::less<>>();
    auto* c = dynamic_cast<Class*>(cls);
    if (!c) return nullptr;
    Ref<Object>& slot = (*instances)[c->name()];
    if (!slot) slot = newObject(c->name());
    return slot;
}

Ref<Object> shared(std::string_view className) { return sel::sharedInstance(objc_getClass(className)); }

Ref<Object> lockScreenViewController() { return sel::lockScreenViewController(shared("SBLockScreenManager")); }

bool isLocked() { return sel::isUILocked(shared("SBLockScreenManager")); }

bool screenIsOn() { return sel::screenIsOn(shared("SBBacklightController")); }

void wakeScreen(int source) {
    Ref<Object> backlight = shared("SBBacklightController");
    // Only an off screen is woken, so unlocking with the screen already on does not call
    // setBacklightFactor_source_ and does not restart the lock screen's fade-in.
    if (backlight && !sel::screenIsOn(backlight)) sel::setBacklightFactor_source_(backlight, 1.0f, source);
}

std::string describe(id notification) {
    Value alarmId = sel::userInfo(notification)["alarmId"];
    // A string alarmId is returned as it is. Any other value, nil included, falls back to its
    // description.
    return alarmId.isString() ? alarmId.string() : alarmId.description();
}

Ref<UILabel> makeCenteredLabel(Rect frame, const Value& text, long long tag) {
    auto label = UIView::make<UILabel>("UILabel", frame);
    if (!label) return nullptr;
    sel::setText_(label, text);
    sel::setTag_(label, tag);
    sel::setTextAlignment_(label, NSTextAlignmentCenter);
    return label;
}

Ref<UILocalNotification> snoozeCopy(id notification, double seconds) {
    auto copy = as<UILocalNotification>(sel::copy(notification));
    if (!copy) return nullptr;
    // The copy fires `seconds` after the current clock time, whatever the original's fire date
    // was.
    copy->fireDate_ = Value(clock::now().addingTimeInterval(seconds));
    // A zero repeat interval makes the snooze copy fire once instead of inheriting the original's
    // repetition.
    copy->repeatInterval_ = 0;
    return copy;
}

}  // namespace detail

void registerClasses() {
    // In any other process nothing is registered and no schedule is loaded.
    if (!process::isSpringBoard()) return;
    registerAppSwitcher();
    detail::registerSound();
    detail::registerBulletins();
    detail::registerAlertItems();
    detail::registerLockScreen();
    detail::registerApplications();
    detail::registerControlCenter();
    // The Clock app's alarms reach this process's schedule directly.
    mobiletimer::setScheduleHandOver(&scheduleClockNotifications);
    // Loaded after the hand-over is installed.
    detail::loadSchedule();
}

}  // namespace platform::springboard
