/*
 * Shows the time left until the next alarm, both on the lock screen's date view and in the Clock
 * app's alarm rows. SpringBoard's scheduling and publishing hooks keep nextAlarmDate at the
 * earliest next fire date among the alarm notifications. The snoozed-alarm cell's fire date sets
 * snoozedAlarmShown. Each lock-screen fade-in reads both to build, fill, size and place a tagged
 * container holding a tinted icon and a label, or to hide it. In the Clock app, the row refresh
 * creates and fills a tagged label, the name setter can fold that label's text into the alarm's
 * name, and layoutSubviews colours, places or hides it.
 */
#include "tweak/engine/time_until_alarm.h"

#include <algorithm>
#include <cstdint>

#include "platform/foundation/bundle.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "tweak/engine/format_remaining_time.h"
#include "tweak/engine/hooking.h"
#include "tweak/engine/preferences.h"
#include "tweak/engine/ringing.h"

namespace rousa {

// The earliest next fire date found by the last scheduling pass, or nil when no alarm notification
// had one; nil hides the lock-screen countdown.
constinit Value nextAlarmDate;
// True while the lock screen's snoozed-alarm cell holds a fire date; the countdown hides for as
// long as it is set.
bool snoozedAlarmShown = false;

Value (*original_SBClockDataProvider__scheduledNotifications)(id) = nullptr;
void (*original_SBClockDataProvider__publishAlarmsWithScheduledNotifications_)(id, Value) = nullptr;
void (*original_SBLockScreenSnoozedAlarmCell_setFireDate_)(id, Value) = nullptr;
void (*original_SBLockScreenViewController_startLockScreenFadeInAnimationForSource_)(id, int) = nullptr;
void (*original_AlarmTableViewCell_refreshUI_animated_)(id, id, bool) = nullptr;
void (*original_AlarmView_setName_andRepeatText_textColor_)(id, Value, Value, id) = nullptr;
void (*original_AlarmView_layoutSubviews)(id) = nullptr;

namespace {

// Loaded once: the template icon and its height in whole points.
constinit Ref<Object> lockScreenIcon;
// Set before loading, so the load is tried only once, even when the bundle or the file is missing.
constinit bool lockScreenIconLoaded = false;
constinit long long iconBaseSize = 0;
constinit Ref<Object> timeFormatter;

Ref<Object> systemFont(int size) { return sel::systemFontOfSize_(objc_getClass("UIFont"), static_cast<double>(size)); }

// Loads lazily. Rendering mode 2 makes the image a template, so the tint colour given to the image
// view later colours it.
Ref<Object> icon() {
    if (!lockScreenIconLoaded) {
        lockScreenIconLoaded = true;
        Ref<NSBundle> images = NSBundle::bundleWithPath(kImagesPath);
        Value path = images ? images->pathForResource("WakespanLockScreenIcon", "png") : Value();
        Ref<Object> image = sel::imageWithContentsOfFile_(objc_getClass("UIImage"), path);
        lockScreenIcon = sel::imageWithRenderingMode_(image, 2);
        iconBaseSize = static_cast<long long>(sel::size(lockScreenIcon).height);
    }
    return lockScreenIcon;
}

// One shared formatter that gives only the time, in short style, with no date part.
Ref<Object> formatter() {
    if (!timeFormatter) {
        timeFormatter = newObject("NSDateFormatter");
        sel::setDateStyle_(timeFormatter, NSDateFormatterNoStyle);
        sel::setTimeStyle_(timeFormatter, NSDateFormatterShortStyle);
    }
    return timeFormatter;
}

// Whole seconds from now until the date, in 64 bits (toward zero).
std::int64_t secondsUntil(const Value& date) {
    // Any non-date, nil included, counts as 0 seconds. Example: an alarm 90.7 s ahead gives 90,
    // and one 0.5 s past gives 0.
    if (date.kind() != Value::Kind::Date) return 0;
    double seconds = date.date().timeIntervalSinceDate(clock::now());
    // Saturate before the cast, since casting a double outside the int64 range is undefined
    // behaviour.
    if (seconds >= 9.2e18) return INT64_MAX;
    if (seconds <= -9.2e18) return INT64_MIN;
    return static_cast<std::int64_t>(seconds);
}

// Narrows the 64-bit count through saturatedSeconds to the int that FormatRemainingTime takes.
int clampedSeconds(std::int64_t seconds) { return saturatedSeconds(static_cast<double>(seconds)); }

}  // namespace

// --- SpringBoard: the next alarm --------------------------------------------------------------------

Value replaced_SBClockDataProvider__scheduledNotifications(id self) {
    // The previous implementation builds the list; nextAlarmDate is recomputed from it, and the
    // list is returned unchanged.
    Value notifications = callPrevious(original_SBClockDataProvider__scheduledNotifications, self);
    sel::didScheduleNotifications_(self, notifications);
    return notifications;
}

void replaced_SBClockDataProvider__publishAlarmsWithScheduledNotifications_(id self, Value notifications) {
    callPrevious(original_SBClockDataProvider__publishAlarmsWithScheduledNotifications_, self, notifications);
    sel::didScheduleNotifications_(self, notifications);
    // nextAlarmDate is updated before waiting alarms are pruned from the queue.
    clockAlarmsPublished();
}

void SBClockDataProvider_didScheduleNotifications_(id, Value notifications) {
    Value earliest;
    const Value now = Value(clock::now());
    for (const Value& item : notifications.array()) {
        id notification = item.object();
        // Only notifications whose userInfo carries an alarmId count as alarms.
        if (sel::userInfo(notification)["alarmId"].isNil()) continue;
        // The next fire date after now, in the notification's own time zone; a missing one is
        // skipped.
        Value next = sel::nextFireDateAfterDate_localTimeZone_(notification, now, sel::timeZone(notification));
        if (next.kind() != Value::Kind::Date) continue;
        // The comparison is strict, so on a tie the first notification in the list is kept.
        if (earliest.isNil() || next.date() < earliest.date()) earliest = next;
    }
    // Becomes nil when nothing qualifies.
    nextAlarmDate = earliest;
}

void replaced_SBLockScreenSnoozedAlarmCell_setFireDate_(id self, Value fireDate) {
    snoozedAlarmShown = !fireDate.isNil();
    callPrevious(original_SBLockScreenSnoozedAlarmCell_setFireDate_, self, fireDate);
}

// --- SpringBoard: the lock-screen view ----------------------------------------------------------------

void replaced_SBLockScreenViewController_startLockScreenFadeInAnimationForSource_(id self, int source) {
    callPrevious(original_SBLockScreenViewController_startLockScreenFadeInAnimationForSource_, self, source);
    Ref<Object> dateView = sel::dateView(sel::lockScreenView(self));
    // Found by tag, so repeated fade-ins reuse one container instead of stacking new ones.
    Ref<Object> container = sel::viewWithTag_(dateView, kTimeUntilAlarmViewTag);
    // Turning the preference off removes a container left by an earlier fade-in.
    if (!WKSShowNextActiveAlarmOnLockScreen) {
        if (container) sel::removeFromSuperview(container);
        return;
    }
    Ref<Object> label, iconView;
    // On the first pass, the icon and label get tags so that later passes can find them inside the
    // container.
    if (!container) {
        container = sel::initWithFrame_(alloc("UIView"), Rect());
        sel::setTag_(container, kTimeUntilAlarmViewTag);
        iconView = sel::initWithImage_(alloc("UIImageView"), icon());
        sel::setTag_(iconView, kTimeUntilAlarmIconTag);
        label = sel::initWithFrame_(alloc("UILabel"), Rect());
        sel::setTag_(label, kTimeUntilAlarmLabelTag);
        sel::addSubview_(container, iconView);
        sel::addSubview_(container, label);
        sel::addSubview_(dateView, container);
    } else {
        label = sel::viewWithTag_(container, kTimeUntilAlarmLabelTag);
        iconView = sel::viewWithTag_(container, kTimeUntilAlarmIconTag);
    }

    const std::int64_t interval = secondsUntil(nextAlarmDate);
    // The preference is in hours and is widened before multiplying. Example: 8 gives 28800 s, so
    // an alarm 9 h (32400 s) away hides. A value of 0 disables the limit.
    const std::int64_t limit = std::int64_t{WKSHideOnLockScreenIf} * 3600;
    if ((WKSHideOnLockScreenIf != 0 && interval > limit) || snoozedAlarmShown || nextAlarmDate.isNil()) {
        sel::setHidden_(container, true);
        return;
    }
    sel::setHidden_(container, false);
    // Cleared first, so a time type outside 0–2 leaves an empty label rather than stale text.
    sel::setText_(label, Value(""));
    const auto format = static_cast<unsigned>(WKSLockScreenTimeFormat);
    // Type 0 shows the remaining time, type 1 the clock time of the alarm, and type 2 the clock
    // time followed by the remaining time in parentheses.
    switch (WKSLockScreenTimeType) {
        case 0: sel::setText_(label, Value(FormatRemainingTime(clampedSeconds(interval), format))); break;
        case 1: sel::setText_(label, sel::stringFromDate_(formatter(), nextAlarmDate)); break;
        case 2:
            sel::setText_(label, Value(sel::stringFromDate_(formatter(), nextAlarmDate).stringOr("") +
                                       platform::format(" (%@)", Value(FormatRemainingTime(clampedSeconds(interval), format)))));
            break;
        default: break;
    }
    // The label follows the date view's colour and the icon follows the label's, so the three
    // always match.
    sel::setTextColor_(label, sel::textColor(dateView));
    sel::setFont_(label, systemFont(WKSLockScreenFontSize));
    sel::setTintColor_(iconView, sel::textColor(label));
    sel::sizeToFit(label);

    // The icon is centred on the label, larger or smaller with the font.
    icon();
    // The icon grows with the font from a base of 17 and never goes below 0. Example: base 14 with
    // font 20 gives 17, and with font 17 gives 14.
    const double side = static_cast<double>(std::max<std::int64_t>(0, iconBaseSize + std::int64_t{WKSLockScreenFontSize} - 17));
    Rect labelFrame = sel::frame(label);
    Rect iconFrame = sel::frame(iconView);
    // Keeps the icon's x and centres it vertically on the label.
    sel::setFrame_(iconView, Rect(iconFrame.x(), labelFrame.y() + labelFrame.height() * 0.5 - side * 0.5, side, side));
    // Half an icon's width of gap.
    labelFrame.origin.x = 1.5 * sel::frame(iconView).width();
    sel::setFrame_(label, labelFrame);
    Rect frame = sel::frame(container);
    // Sized to the label's right edge and height first, because frameForAlarmView_ reads the
    // view's width and height to place it.
    sel::setFrame_(container, Rect(frame.x(), frame.y(), labelFrame.maxX(), labelFrame.height()));
    sel::setFrame_(container, sel::frameForAlarmView_(self, container));
}

// Y positions subtract the date view's y (D), since the container is a subview of the date view.
// Horizontal position 1 is the left with an 8 pt margin, 2 is centred, 3 is the right with an 8 pt
// margin, and 0 is a custom offset from the left or right edge. An unknown position leaves that
// coordinate unchanged.
Rect SBLockScreenViewController_frameForAlarmView_(id self, id view) {
    Ref<Object> lockView = sel::lockScreenView(self);
    Ref<Object> dateView = sel::dateView(lockView);
    const Size screen = sel::frame(lockView).size;
    const double W = screen.width, H = screen.height;
    Rect f = sel::frame(view);
    const double w = f.width(), h = f.height();
    const double D = sel::frame(dateView).y();

    switch (WKSLockScreenHorizontalPosition) {
        case 1: f.origin.x = 8; break;
        case 2: f.origin.x = W * 0.5 - w * 0.5; break;
        case 3: f.origin.x = W - w - 8; break;
        case 0:
            if (WKSLockScreenHorizontalPositionStartingPoint == 1) f.origin.x = WKSLockScreenHorizontalPositionValue;
            else if (WKSLockScreenHorizontalPositionStartingPoint == 2) f.origin.x = W - w - WKSLockScreenHorizontalPositionValue;
            break;
        default: break;
    }
    switch (WKSLockScreenVerticalPosition) {
        case 1: f.origin.y = 20 - D; break;
        case 2: {
            Ref<Object> dateLabel(object_getIvar(dateView, "_dateLabel").object());
            // Sits 8 pt below the date label, raised by 8 pt when media controls show or by 4 pt
            // when bulletins show.
            f.origin.y = sel::frame(dateLabel).maxY() + 8;
            if (sel::isShowingMediaControls(self)) f.origin.y -= 8;
            else if (sel::lockScreenIsShowingBulletins(self)) f.origin.y -= 4;
            break;
        }
        // Example: H 568, h 20 and D 100 give y = 568 − 20 − 20 − 100 = 428.
        case 3: f.origin.y = H - h - 20 - D; break;
        case 0:
            if (WKSLockScreenVerticalPositionStartingPoint == 1) f.origin.y = WKSLockScreenVerticalPositionValue - D;
            else if (WKSLockScreenVerticalPositionStartingPoint == 2) f.origin.y = H - h - WKSLockScreenVerticalPositionValue - D;
            break;
        default: break;
    }
    return f;
}

// --- the Clock app's rows ------------------------------------------------------------------------------

void replaced_AlarmTableViewCell_refreshUI_animated_(id self, id alarm, bool animated) {
    Ref<Object> alarmView(object_getIvar(self, "_alarmView").object());
    Ref<Object> label = sel::viewWithTag_(alarmView, kClockAppTimeLabelTag);
    if (WKSEnableInClockApp) {
        sel::setHidden_(label, false);
        if (!label) {
            label = sel::initWithFrame_(alloc("UILabel"), Rect());
            sel::setTag_(label, kClockAppTimeLabelTag);
            sel::addSubview_(alarmView, label);
        }
        // The remaining time until this row's alarm next fires; a nil date shows as 0 seconds.
        sel::setText_(label, Value(FormatRemainingTime(clampedSeconds(secondsUntil(sel::nextFireDate(alarm))),
                                                       static_cast<unsigned>(WKSClockAppTimeFormat))));
        sel::setFont_(label, systemFont(WKSClockAppFontSize));
        sel::sizeToFit(label);
    } else {
        sel::setHidden_(label, true);
    }
    callPrevious(original_AlarmTableViewCell_refreshUI_animated_, self, alarm, animated);
}

void replaced_AlarmView_setName_andRepeatText_textColor_(id self, Value name, Value repeatText, id textColor) {
    Ref<Object> label = sel::viewWithTag_(self, kClockAppTimeLabelTag);
    if (WKSEnableInClockApp && label) {
        // Position 2 appends ", " and the countdown to the name, and position 3 replaces the name
        // with it. In both cases layoutSubviews collapses the label itself.
        if (WKSClockAppPosition == 2) name = Value(name.stringOr("") + platform::format(", %@", sel::text(label)));
        else if (WKSClockAppPosition == 3) name = sel::text(label);
    }
    callPrevious(original_AlarmView_setName_andRepeatText_textColor_, self, name, repeatText, textColor);
}

void replaced_AlarmView_layoutSubviews(id self) {
    callPrevious(original_AlarmView_layoutSubviews, self);
    Ref<Object> label = sel::viewWithTag_(self, kClockAppTimeLabelTag);
    if (!WKSEnableInClockApp || !label) return;
    Ref<Object> enabledSwitch(object_getIvar(self, "_enabledSwitch").object());
    // With the active-only preference, rows whose switch is off hide the countdown.
    if (WKSEnableForActiveAlarmsOnly && !sel::isOn(enabledSwitch)) {
        sel::setHidden_(label, true);
        return;
    }
    sel::setHidden_(label, false);
    Ref<Object> timeLabel(object_getIvar(self, "_timeLabel").object());
    sel::setTextColor_(label, sel::textColor(timeLabel));
    const Rect s = sel::frame(enabledSwitch);
    const Size size = sel::frame(label).size;
    switch (WKSClockAppPosition) {
        // Right-aligned with the switch's right edge and centred at half the switch's y, which is
        // the gap above it. Example: switch y 20 and label height 16 give y = 2.
        case 0: sel::setFrame_(label, Rect(s.maxX() - size.width, s.y() * 0.5 - size.height * 0.5, size.width, size.height)); break;
        case 1: {
            // Centred between the switch's bottom and the row's bottom.
            const double middle = (s.maxY() + sel::frame(self).maxY()) * 0.5;
            sel::setFrame_(label, Rect(s.maxX() - size.width, middle - size.height * 0.5, size.width, size.height));
            break;
        }
        case 2:
        // A zero frame, because the text already shows in the name.
        case 3: sel::setFrame_(label, Rect()); break;
        default: break;
    }
}

}  // namespace rousa
