// The lock screen: SBLockScreenManager (lock and unlock), SBLockScreenViewController
// with its view, date view, buttons and full-screen bulletins (iOS 8 and
// later), the snoozed-alarm cell, the iOS 7 notification list, and
// SBBacklightController.
#include <cmath>

#include "platform/foundation/calendar.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/runtime/call_log.h"
#include "platform/springboard/device.h"
#include "platform/springboard/internal.h"
#include "platform/springboard/selectors.h"
#include "platform/uikit/button.h"
#include "platform/uikit/color.h"
#include "platform/uikit/font.h"
#include "platform/uikit/label.h"
#include "platform/uikit/screen.h"
#include "platform/uikit/window.h"

namespace platform {

// The shared manager, made by sharedInstanceOf. Its controller is created on the first call to
// lockScreenViewController and kept for the manager's lifetime.
class SBLockScreenManager : public NSObject {
public:
    // Null until lockScreenViewController is first called.
    Ref<Object> viewController;
};

class SBLockScreenView : public UIView {
public:
    // Set only by loadLockScreen and returned by the dateView getter.
    Ref<UIView> dateView;
};

class SBFLockScreenDateView : public UIView {
public:
    // Also registered as the ivar "_dateLabel", which is how
    // startLockScreenFadeInAnimationForSource_ reaches it through object_getIvar.
    Ref<UILabel> dateLabel;
};

class SBLockScreenViewController : public UIViewController {
public:
    // Set by loadLockScreen. The lockScreenView getter loads the view first, so this is filled by
    // the time it is read.
    Ref<UIView> lockScreenView;
    // Non-null exactly while a full-screen bulletin is up, which is what fullscreenBulletinIsUp
    // tests. It is registered as an ivar only outside iOS 7.
    Ref<Object> fullscreenBulletinController;
    // Created by showSnoozedAlarm for the first non-nil fire date and dropped again when a nil
    // date comes in.
    Ref<UIView> snoozedAlarmCell;
    // Made lazily by lockScreenList. On iOS 7 its bulletins are cleared at each unlock.
    Ref<Object> notificationList;  // iOS 7
};

class SBLockScreenFullscreenBulletinViewController : public UIViewController {
public:
    // Must be set before the view loads, because loadFullscreenBulletin reads the title, message
    // and slider text from it.
    Ref<Object> bulletin;
};

class SBLockScreenSnoozedAlarmCell : public UIView {
public:
    // The last date given to setFireDate_, or nil after the cell is taken down.
    Value fireDate;
};

class SBLockScreenNotificationListController : public NSObject {
public:
    // Appended in arrival order with duplicates kept. A non-empty list makes
    // lockScreenIsShowingBulletins true on iOS 7.
    std::vector<Ref<Object>> bulletins;
};

namespace springboard::detail {

namespace {

// Button tags: _handleButtonTap_ snoozes for kSnoozeButton and dismisses for any other tag.
constexpr long long kSnoozeButton = 0;
constexpr long long kDismissButton = 1;

// Looked up by name on the first call and cached, so that call must come after registerLockScreen
// has built the class.
Class* fullscreenClass() {
    static Class* c = objc_getClass("SBLockScreenFullscreenBulletinViewController");
    return c;
}

// The shared manager's controller as the concrete class. Callers treat null as "no lock screen".
SBLockScreenViewController* lockController() { return as<SBLockScreenViewController>(lockScreenViewController().get()); }

Ref<UIWindow>& lockWindow() {
    // Allocated once and never destroyed, so the reference stays usable during static teardown.
    static auto* w = new Ref<UIWindow>();
    return *w;
}

Ref<Object> manager() { return shared("SBLockScreenManager"); }

// The time the lock screen shows, "6:00".
Value timeText() {
    auto c = NSCalendar::currentCalendar()->components(clock::now());
    // The hour is unpadded and the minute zero-padded: hour 6, minute 5 gives "6:05", and 18:07
    // gives "18:07".
    return Value(format("%d:%02d", static_cast<int>(c->hour), static_cast<int>(c->minute)));
}

// The lock screen's clock turns at each minute, as long as its label lives.
void keepTime(WeakRef<Object> label) {
    // Seconds already past the current minute. At 42.5 s the next tick is scheduled 17.5 s later,
    // which lands on the minute boundary.
    const double intoMinute = std::fmod(clock::now().unix(), 60.0);
    // The label is held weakly, so the timer does not keep it alive. Once it is freed, the next
    // tick finds null and the chain stops.
    RunLoop::main().schedule(60.0 - intoMinute, [label] {
        Ref<Object> shown = label.lock();
        if (!shown) return;
        sel::setText_(shown, timeText());
        // Each tick schedules only the next one, so one call to keepTime keeps a single chain
        // running.
        keepTime(label);
    });
}

// Builds a screen-sized root holding the lock view. The date view sits at y 40 with height 110,
// and the 70-point clock label is at the top of it. If either view cannot be made, the root stays
// empty.
void loadLockScreen(id self) {
    auto* vc = as<SBLockScreenViewController>(self);
    Rect screen = UIScreen::mainScreen()->bounds();
    Ref<UIView> root = UIView::make("UIView", screen);
    auto lockView = UIView::make<SBLockScreenView>("SBLockScreenView", Rect(0, 0, screen.width(), screen.height()));
    auto dateView = UIView::make<SBFLockScreenDateView>("SBFLockScreenDateView", Rect(0, 40, screen.width(), 110));
    if (lockView && dateView) {
        auto label = makeCenteredLabel(Rect(0, 0, screen.width(), 70), timeText(), 0);
        sel::setFont_(label, UIFont::systemFont(70));
        dateView->dateLabel = label;
        // The first tick is aligned to the next minute. Until then the text set at creation is
        // shown.
        keepTime(WeakRef<Object>(label.get()));
        sel::addSubview_(dateView, label);
        lockView->dateView = dateView;
        sel::addSubview_(lockView, dateView);
        // The lock view follows the root's size when the root is resized.
        sel::setAutoresizingMask_(lockView, UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        sel::addSubview_(root, lockView);
    }
    // Stored even when the subviews were not built, so lockScreenView may return null.
    vc->lockScreenView = lockView;
    sel::setView_(self, root);
}

// Null when there is no controller or no bulletin is up.
SBLockScreenFullscreenBulletinViewController* fullscreen() {
    auto* vc = lockController();
    return vc ? as<SBLockScreenFullscreenBulletinViewController>(vc->fullscreenBulletinController.get()) : nullptr;
}

// Builds the bulletin screen: the title (tag 1) at y 180, the message (tag 2) at y 215, the slider
// text (tag 3) 60 points above the bottom, and a row of buttons 160 points above the bottom.
void loadFullscreenBulletin(id self) {
    auto* fb = as<SBLockScreenFullscreenBulletinViewController>(self);
    Rect screen = UIScreen::mainScreen()->bounds();
    Ref<UIView> root = UIView::make("UIView", screen);
    double w = screen.width();
    sel::addSubview_(root, makeCenteredLabel(Rect(20, 180, w - 40, 30), sel::title(fb->bulletin), 1));
    sel::addSubview_(root, makeCenteredLabel(Rect(20, 215, w - 40, 50), sel::message(fb->bulletin), 2));
    // The unlock slider's text.
    Value slider = sel::unlockActionLabelOverride(fb->bulletin);
    // A nil override falls back to the bulletin's full unlock label.
    if (slider.isNil()) slider = sel::fullUnlockActionLabel(fb->bulletin);
    sel::addSubview_(root, makeCenteredLabel(Rect(20, screen.height() - 60, w - 40, 30), slider, 3));
    std::vector<std::pair<long long, const char*>> buttons;
    // Snooze, when allowed, comes first, so it takes the left slot. OK is always present.
    if (bulletinAllowsSnooze(fb->bulletin)) buttons.emplace_back(kSnoozeButton, "Snooze");
    buttons.emplace_back(kDismissButton, "OK");
    // The inset width is split evenly between the buttons: on a 375-point screen, two buttons get
    // 167.5 points each and OK alone gets 335.
    double bw = (w - 40) / static_cast<double>(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto b = UIButton::buttonWithType(UIButtonTypeSystem);
        sel::setFrame_(b, Rect(20 + bw * static_cast<double>(i), screen.height() - 160, bw, 50));
        sel::setTitle_forState_(b, Value(buttons[i].second), UIControlStateNormal);
        sel::setTag_(b, buttons[i].first);
        // Taps go to this controller's _handleButtonTap_, which reads the button's tag.
        sel::addTarget_action_forControlEvents_(b, self, sel::_handleButtonTap_, UIControlEventTouchUpInside);
        sel::addSubview_(root, b);
    }
    sel::setView_(self, root);
}

// Clears the field before removing the view, so fullscreen() already reports nothing while the
// view goes. The local Ref keeps the controller alive until its view has been removed.
void removeFullscreen(SBLockScreenViewController* vc) {
    Ref<Object> fb = vc->fullscreenBulletinController;
    vc->fullscreenBulletinController = nullptr;
    // A view that was never loaded is left alone, so removal does not force loading.
    if (auto* c = as<UIViewController>(fb.get()); c && c->view_) sel::removeFromSuperview(c->view_);
}

}  // namespace

bool fullscreenBulletinIsUp() { return fullscreen() != nullptr; }

// Takes the bulletin screen down and hands back its bulletin. Unlike
// dismissFullscreenBulletinAlertWithItem_, it does not call ringingEnded, so an alarm's sound goes
// on.
Ref<Object> takeFullscreenBulletinOff() {
    auto* vc = lockController();
    auto* fb = fullscreen();
    if (!vc || !fb) return nullptr;
    Ref<Object> b = fb->bulletin;
    removeFullscreen(vc);
    return b;
}

Ref<Object> lockScreenList() {
    auto* vc = lockController();
    if (!vc) return nullptr;
    // Made on the first ask. It is null only when there is no lock screen controller.
    if (!vc->notificationList) vc->notificationList = newObject("SBLockScreenNotificationListController");
    return vc->notificationList;
}

// The window is made the first time the device is found locked, and afterwards only shown or
// hidden. If it cannot be made, the next call tries again.
void updateLockScreenWindow() {
    auto& w = lockWindow();
    if (device::isLocked() && !w) {
        w = UIView::make<UIWindow>("UIWindow", UIScreen::mainScreen()->bounds());
        if (!w) return;
        sel::setWindowLevel_(w, kLockScreenWindowLevel);
        sel::setRootViewController_(w, lockScreenViewController());
    }
    if (w) sel::setHidden_(w, !device::isLocked());
}

// A non-nil date shows the cell, making it on first use, and updates its date. A nil date takes it
// down. A nil date with no cell does nothing.
void showSnoozedAlarm(const Value& fireDate) {
    auto* vc = lockController();
    if (!vc) return;
    if (!fireDate.isNil()) {
        if (!vc->snoozedAlarmCell) {
            // Asking for lockScreenView loads the controller's view, so the lock view exists to
            // host the cell.
            Ref<Object> lockView = sel::lockScreenView(vc);
            Rect bounds = sel::bounds(lockView);
            // At y 170, just below the date view, which ends at 40 + 110 = 150.
            vc->snoozedAlarmCell = UIView::make("SBLockScreenSnoozedAlarmCell", Rect(0, 170, bounds.width(), 60));
            sel::addSubview_(lockView, vc->snoozedAlarmCell);
        }
        sel::setFireDate_(vc->snoozedAlarmCell, fireDate);
    } else if (Ref<UIView> cell = vc->snoozedAlarmCell) {
        // The field is cleared first, then the cell's date is reset to nil, and then it leaves its
        // superview.
        vc->snoozedAlarmCell = nullptr;
        sel::setFireDate_(cell, Value());
        sel::removeFromSuperview(cell);
    }
}

void registerLockScreen() {
    // Read once. It decides which methods and classes below are registered.
    Version v = version();

    ClassBuilder<SBLockScreenManager>("SBLockScreenManager", "NSObject")
        .classMethod(sel::sharedInstance, &sharedInstanceOf)
        .method(sel::isUILocked, [](id) { return device::isLocked(); })
        .method(sel::lockScreenViewController,
                [](id self) -> Ref<Object> {
                    auto* m = as<SBLockScreenManager>(self);
                    if (!m->viewController) m->viewController = newObject("SBLockScreenViewController");
                    return m->viewController;
                })
        .method(sel::lockUIFromSource_withOptions_,
                [](id, int source, Value options) {
                    // Locking only flips the device state when it is unlocked, so repeated calls
                    // are harmless apart from the log entry.
                    callLog::record("SBLockScreenManager", "lockUIFromSource:withOptions:", format("%d %@", source, options));
                    if (!device::isLocked()) device::setLocked(true);
                })
        .method(sel::unlockUIFromSource_withOptions_,
                [](id, int source, Value options) {
                    callLog::record("SBLockScreenManager", "unlockUIFromSource:withOptions:", format("%d %@", source, options));
                    // A second unlock does nothing, so it neither wakes the screen again nor
                    // touches bulletins.
                    if (!device::isLocked()) return;
                    device::setLocked(false);
                    wakeScreen(source);
                    // Only on iOS 7. Asking for the list makes it if it does not exist yet.
                    if (Ref<Object> list = isiOS7() ? lockScreenList() : nullptr)
                        as<SBLockScreenNotificationListController>(list.get())->bulletins.clear();
                    // The alarm's full-screen bulletin becomes its alert; the sound goes on.
                    if (Ref<Object> b = takeFullscreenBulletinOff()) {
                        Ref<Object> alert = makeBulletinModalAlert(b);
                        // If the bulletin was the ringing alarm's, the new alert becomes its alert
                        // item, so later button presses and dismissals act on it.
                        if (b == ringing().bulletin) ringing().alertItem = alert;
                        sel::activateAlertItem_(shared("SBAlertItemsController"), alert);
                    }
                })
        .method(sel::biometricEventMonitorShouldRelockAfterBioUnlock_, [](id, id) {
            callLog::record("SBLockScreenManager", "biometricEventMonitorShouldRelockAfterBioUnlock:");
            // Always false, so biometricEventMonitorDidAuthenticate_ never locks again after a
            // biometric unlock.
            return false;
        });

    ClassBuilder<SBLockScreenView>("SBLockScreenView", "UIView").method(sel::dateView, [](id self) -> Ref<Object> {
        return as<SBLockScreenView>(self)->dateView;
    });
    ClassBuilder<SBFLockScreenDateView>("SBFLockScreenDateView", "UIView")
        .ivar<&SBFLockScreenDateView::dateLabel>("_dateLabel")
        .method(sel::textColor, [](id) -> Ref<Object> { return UIColor::white(1, 1); });

    // Kept in a variable so the version-dependent methods can be added to the same class below.
    ClassBuilder<SBLockScreenViewController> lock("SBLockScreenViewController", "UIViewController");
    lock.method(sel::loadView, &loadLockScreen)
        .method(sel::lockScreenView,
                [](id self) -> Ref<Object> {
                    // Loads the view if needed, since loadView is what fills lockScreenView.
                    sel::view(self);
                    return as<SBLockScreenViewController>(self)->lockScreenView;
                })
        .method(sel::handleLockButtonPressed,
                [](id self) {
                    callLog::record("SBLockScreenViewController", "handleLockButtonPressed");
                    Ringing r = ringing();
                    // Returning false leaves the press unhandled. It is handled only when an alarm
                    // is ringing and its alert or bulletin is up now, or was up when the device
                    // locked.
                    if (!r.notification || !(ringingIsUp() || r.upAtLockDown)) return false;
                    // The lock button ends the alarm's alert or bulletin, then snoozes the alarm.
                    if (isiOS7()) {
                        // On iOS 7 there is only the alert. It is dismissed when active, and the
                        // Clock app is asked to snooze only when snoozing is allowed and an alert
                        // item exists. The press counts as handled either way.
                        if (alertItemIsActive(r.alertItem)) sel::dismiss_(r.alertItem, 0);
                        if (r.notification->allowSnooze_ && r.alertItem)
                            sel::systemLocalNotificationAlertShouldSnooze_(clockApplication(), r.alertItem);
                        return true;
                    }
                    // After iOS 7 the bulletin takes precedence: dismissing it goes through
                    // dismissFullscreenBulletinAlertWithItem_, which ends the sound. Otherwise an
                    // active alert is deactivated.
                    if (fullscreenBulletinIsUp()) sel::_dismissFullscreenBulletinAlertAnimated_(self, true);
                    else if (alertItemIsActive(r.alertItem)) sel::deactivateAlertItem_(shared("SBAlertItemsController"), r.alertItem);
                    // Snoozing is asked for after the dismissal.
                    if (r.notification->allowSnooze_) sel::snoozeNotificationForLocalNotification_(clockApplication(), r.notification);
                    return true;
                })
        .method(sel::handleVolumeUpButtonPressed,
                [](id) {
                    callLog::record("SBLockScreenViewController", "handleVolumeUpButtonPressed");
                    // Volume keys always report handled, so they step the ringtone volume instead
                    // of reaching anything else.
                    stepRingtoneVolume(1);
                    return true;
                })
        .method(sel::handleVolumeDownButtonPressed,
                [](id) {
                    callLog::record("SBLockScreenViewController", "handleVolumeDownButtonPressed");
                    stepRingtoneVolume(-1);
                    return true;
                })
        .method(sel::biometricEventMonitorDidAuthenticate_,
                [](id, id monitor) {
                    callLog::record("SBLockScreenViewController", "biometricEventMonitorDidAuthenticate:");
                    // An unlocked device ignores the event.
                    if (!device::isLocked()) return;
                    Ref<Object> m = manager();
                    sel::unlockUIFromSource_withOptions_(m, device::kSourceTouchID, Value());
                    // The manager answers false, so the device stays unlocked.
                    if (sel::biometricEventMonitorShouldRelockAfterBioUnlock_(m, monitor))
                        sel::lockUIFromSource_withOptions_(m, device::kSourceTouchID, Value());
                })
        .method(sel::startLockScreenFadeInAnimationForSource_,
                [](id self, int source) {
                    callLog::record("SBLockScreenViewController", "startLockScreenFadeInAnimationForSource:", std::to_string(source));
                    Ref<Object> dateView = sel::dateView(sel::lockScreenView(self));
                    // Refreshes the clock label at once when the screen comes on. keepTime then
                    // only covers later minute changes.
                    sel::setText_(object_getIvar(dateView, "_dateLabel").object(), timeText());
                })
        .method(sel::isShowingMediaControls, [](id) { return device::isShowingMediaControls(); })
        .method(sel::lockScreenIsShowingBulletins, [](id) {
            auto* list = isiOS7() ? as<SBLockScreenNotificationListController>(lockScreenList().get()) : nullptr;
            // Either the device reports bulletins or, on iOS 7, the list holds at least one.
            return device::isShowingBulletins() || (list && !list->bulletins.empty());
        });
    if (v != Version::iOS7) {
        lock.ivar<&SBLockScreenViewController::fullscreenBulletinController>("_fullscreenBulletinController")
            .method(sel::presentFullscreenBulletinAlertWithItem_,
                    [](id self, id item) {
                        callLog::record("SBLockScreenViewController", "presentFullscreenBulletinAlertWithItem:",
                                        sel::sectionID(item).description());
                        auto* vc = as<SBLockScreenViewController>(self);
                        // An existing bulletin screen is replaced. The old one goes without
                        // ringingEnded.
                        if (vc->fullscreenBulletinController) removeFullscreen(vc);
                        Ref<Object> fb = sel::initWithNibName_bundle_(alloc(fullscreenClass()), Value(), nullptr);
                        auto* c = as<SBLockScreenFullscreenBulletinViewController>(fb.get());
                        if (!c) return;
                        // The bulletin is set before the view is asked for below, because loading
                        // the view reads it.
                        c->bulletin = item;
                        vc->fullscreenBulletinController = fb;
                        Ref<Object> view = sel::view(fb);
                        // Sized to the controller's current view bounds and added on top of its
                        // subviews.
                        sel::setFrame_(view, sel::bounds(sel::view(self)));
                        sel::addSubview_(sel::view(self), view);
                    })
            .method(sel::dismissFullscreenBulletinAlertWithItem_,
                    [](id self, id item) {
                        callLog::record("SBLockScreenViewController", "dismissFullscreenBulletinAlertWithItem:",
                                        sel::sectionID(item).description());
                        auto* vc = as<SBLockScreenViewController>(self);
                        auto* fb = as<SBLockScreenFullscreenBulletinViewController>(vc->fullscreenBulletinController.get());
                        if (!fb) return;
                        // Worked out before removal, because removeFullscreen releases the
                        // controller that fb points into.
                        bool alarm = fb->bulletin && fb->bulletin == ringing().bulletin;
                        removeFullscreen(vc);
                        // Ending the alarm's bulletin ends its sound; the next alarm's turn comes.
                        if (alarm) ringingEnded();
                    })
            .method(sel::_dismissFullscreenBulletinAlertAnimated_, [](id self, bool animated) {
                callLog::record("SBLockScreenViewController", "_dismissFullscreenBulletinAlertAnimated:", animated ? "YES" : "NO");
                auto* fb = fullscreen();
                // Passes the shown bulletin as the item, so this dismisses whatever is up.
                if (fb) sel::dismissFullscreenBulletinAlertWithItem_(self, Ref<Object>(fb->bulletin));
            });

        ClassBuilder<SBLockScreenFullscreenBulletinViewController>("SBLockScreenFullscreenBulletinViewController", "UIViewController")
            .method(sel::initWithNibName_bundle_,
                    [](id self, Value nib, id bundle) {
                        callLog::record("SBLockScreenFullscreenBulletinViewController", "initWithNibName:bundle:");
                        // Calls the superclass initializer of the registered class, so the object
                        // stays an SBLockScreenFullscreenBulletinViewController.
                        return sel::initWithNibName_bundle_.super(fullscreenClass(), self, nib, bundle);
                    })
            .method(sel::loadView, &loadFullscreenBulletin)
            .method(sel::performAlternateAction,
                    [](id self) {
                        callLog::record("SBLockScreenFullscreenBulletinViewController", "performAlternateAction");
                        // Dismissing drops the lock controller's reference to this controller. The
                        // protector keeps self alive until the method ends.
                        Ref<Object> protector(self);
                        Ref<Object> b = as<SBLockScreenFullscreenBulletinViewController>(self)->bulletin;
                        // Snooze: the bulletin goes, then the alarm is snoozed.
                        sel::_dismissFullscreenBulletinAlertAnimated_(lockScreenViewController(), true);
                        // The bulletin is read before the dismissal, since the controller no
                        // longer holds it once removed.
                        if (bulletinAllowsSnooze(b))
                            sel::snoozeNotificationForLocalNotification_(clockApplication(), bulletinNotification(b));
                    })
            .method(sel::_handleButtonTap_, [](id self, id sender) {
                // Either branch can remove this controller, so it is kept alive for the whole
                // call.
                Ref<Object> protector(self);
                if (sel::tag(sender) == kSnoozeButton) sel::performAlternateAction(self);
                else sel::_dismissFullscreenBulletinAlertAnimated_(lockScreenViewController(), true);
            });
    }

    ClassBuilder<SBLockScreenSnoozedAlarmCell>("SBLockScreenSnoozedAlarmCell", "UIView")
        .method(sel::setFireDate_, [](id self, Value date) {
            callLog::record("SBLockScreenSnoozedAlarmCell", "setFireDate:", date.description());
            // Only stores the date. Nothing here redraws the cell.
            as<SBLockScreenSnoozedAlarmCell>(self)->fireDate = date;
        });

    if (v == Version::iOS7) {
        ClassBuilder<SBLockScreenNotificationListController>("SBLockScreenNotificationListController", "NSObject")
            .method(sel::observer_addBulletin_forFeed_, [](id self, id, id b, unsigned long long feed) {
                callLog::record("SBLockScreenNotificationListController", "observer:addBulletin:forFeed:",
                                sel::sectionID(b).description() + " " + std::to_string(feed));
                // Every call appends, so a bulletin delivered twice is counted twice.
                as<SBLockScreenNotificationListController>(self)->bulletins.emplace_back(b);
            });
    }

    ClassBuilder<NSObject> backlight("SBBacklightController", "NSObject");
    // screenIsOff exists only before iOS 9, while screenIsOn exists on every version.
    if (!isiOS9()) backlight.method(sel::screenIsOff, [](id) { return !device::isScreenOn(); });
    backlight.classMethod(sel::sharedInstance, &sharedInstanceOf)
        .method(sel::screenIsOn, [](id) { return device::isScreenOn(); })
        .method(sel::setBacklightFactor_source_, [](id, float factor, int source) {
            callLog::record("SBBacklightController", "setBacklightFactor:source:", format("%g %d", factor, source));
            bool was = device::isScreenOn();
            // Any positive factor turns the screen on, and zero or less turns it off.
            device::setScreenOn(factor > 0);
            // The lock screen fades in each time the screen comes on while locked.
            if (factor > 0 && !was && device::isLocked())
                sel::startLockScreenFadeInAnimationForSource_(lockScreenViewController(), source);
        });

    // Registers only its sharedInstance class method.
    ClassBuilder<NSObject>("SBUIBiometricEventMonitor", "NSObject").classMethod(sel::sharedInstance, &sharedInstanceOf);
}

}  // namespace springboard::detail
}  // namespace platform
