/*
 * Implements YBXViewController, the presenting base class, and registers it with the runtime
 * before its two subclasses. presentFromViewController checks the presenter, holds the controller
 * through retainCycle_, and disables touches until viewDidAppear or a delayed fallback turns them
 * back on. When the presenter is not one of the library's controllers, it also tells the slot,
 * hides the status bar and forces the idle timer off. relinquishScreen undoes these steps once,
 * guarded by onScreen_, then dismisses and posts kYBXDidDismissFullScreen. The foreground
 * notification registered at presentation drives appDidEnterForeground, which closes the
 * controller, keeps it, or leaves closing to a parent that closes itself.
 */
#include "adlib/render/view_controller.h"

#include "adlib/foundation/application.h"
#include "adlib/foundation/macros.h"
#include "adlib/foundation/statistic_dictionary.h"
#include "adlib/pipeline/slot_neighbours.h"
#include "adlib/render/web_app_web_view_delegate.h"
#include "adlib/render/browser_view_controller.h"
#include "adlib/render/web_app_view_controller.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/operation_queue.h"
#include "platform/foundation/timer.h"
#include "platform/uikit/application.h"
#include "platform/uikit/color.h"
#include "platform/uikit/screen.h"

namespace adlib {

namespace {

YBXViewController* controllerOf(id self) { return as<YBXViewController>(self); }

Class* controllerClass() { return objc_getClass("YBXViewController"); }

UIApplication* app() { return UIApplication::sharedApplication(); }

// The statistics key under which viewDidDisappear records the time the landing page was left.
constexpr const char* kLandingPageLoadDismiss = "tlanding_page_load_dismiss";

// Only a modal presentation style of 0 counts, so hideStatusBar and restoreStatusBar do nothing
// for any other style.
bool isFullScreenStyle(id self) { return sel::modalPresentationStyle(self) == 0; }

}  // namespace

// Each allowed UIInterfaceOrientation value sets the bit at its own position, so portrait alone is
// 1 shifted by that value and landscape ORs both landscape bits. Codes other than portrait and
// landscape, YBXOrientationAll included, return the fixed mask 30.
unsigned long long YBXInterfaceOrientationMask(long long code) {
    switch (code) {
        case YBXOrientationPortrait: return 1ull << UIInterfaceOrientationPortrait;
        case YBXOrientationLandscape: return (1ull << UIInterfaceOrientationLandscapeLeft) | (1ull << UIInterfaceOrientationLandscapeRight);
        default: return 30;
    }
}

// Answers the single-orientation query case by case, like YBXInterfaceOrientationMask; any code
// other than portrait or landscape allows every orientation.
bool YBXOrientationCodeAllows(long long code, long long o) {
    switch (code) {
        case YBXOrientationPortrait: return o == UIInterfaceOrientationPortrait;
        case YBXOrientationLandscape: return o == UIInterfaceOrientationLandscapeLeft || o == UIInterfaceOrientationLandscapeRight;
        default: return true;
    }
}

// Null for any object that is not of that class or a subclass, so callers use it to test whether a
// presenter belongs to the library.
YBXViewController* asYBXViewController(id object) { return isKindOfClass(object, "YBXViewController") ? as<YBXViewController>(object) : nullptr; }

// Removes every notification registration of this object. Then, only for the first layer over the
// publisher, it tells the slot that the ad's screen is gone; a slot already released is skipped.
YBXViewController::~YBXViewController() {
    NSNotificationCenter::defaultCenter()->removeObserver(this);
    if (isFirstYBXViewController_)
        if (Ref<Object> slot = slot_.lock()) sel::adDidDismissScreen(slot.get());
}

// Checks in order: an existing presented controller first, then a view outside any window. Either
// case logs and refuses; false means the presentation may go ahead.
bool YBXPresenterRefuses(id presenter, id presented) {
    if (Ref<Object> shown = sel::presentedViewController(presenter)) {
        pubLog(format("Not presenting %@: %@ already presents %@.", Value(Ref<Object>(presented)), Value(Ref<Object>(presenter)), Value(shown)));
        return true;
    }
    if (!sel::window(sel::view(presenter).get())) {
        pubLog(format("Not presenting %@: the view of %@ is in no window.", Value(Ref<Object>(presented)), Value(Ref<Object>(presenter))));
        return true;
    }
    return false;
}

void YBXViewController::presentFromViewController(id controller) {
    // A null presenter is only logged and nothing changes.
    if (!controller) {
        pubLog(kYBXNoViewControllerMessage);
        return;
    }
    // Telling the slot, hiding the bar and holding this controller for a
    // refused presentation would leave a ghost that a later dismissal acts on.
    if (YBXPresenterRefuses(controller, this)) return;
    // Keeps this controller alive through the calls below, which post notifications and hand it to
    // UIKit.
    Ref<YBXViewController> protector(this);
    // Touches stay off until viewDidAppear turns them back on, so nothing reacts during the
    // transition.
    sel::setUserInteractionEnabled_(sel::view(this).get(), false);
    NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
    // Removing before adding keeps a single foreground registration when the same controller is
    // presented again.
    center->removeObserver(this, UIApplicationWillEnterForegroundNotification, Value());
    center->addObserver(this, sel::appDidEnterForeground_, UIApplicationWillEnterForegroundNotification, Value());
    // Holds itself until relinquishScreen clears this, so the controller lives while on screen
    // whatever its creator keeps.
    retainCycle_ = Ref<Object>(this);
    wasPresentedFromViewController_ = true;
    onScreen_ = true;
    parent_ = WeakRef<Object>(controller);
    center->postNotificationName(kYBXWillPresentFullScreen, Value(Ref<Object>(this)));
    Ref<Object> slot = slot_.lock();
    // The presenter's class decides the layer. A publisher controller makes this the first layer;
    // another YBXViewController makes it a stacked one that leaves the slot, status bar and idle
    // timer alone.
    isFirstYBXViewController_ = !asYBXViewController(controller);
    if (isFirstYBXViewController_) {
        interactingWithParent_ = true;
        sel::adWillPresentScreen(slot.get());
        sel::hideStatusBar(this);
        // Saves the publisher's idle-timer setting before forcing it off, so relinquishScreen can
        // put it back.
        publisherIdleTimerDisabled_ = sel::isIdleTimerDisabled(app());
        sel::setIdleTimerDisabled_(app(), true);
        sel::presentFrom_(this, controller);
        // If UIKit never delivers viewDidAppear, the fallback calls it after
        // kYBXAppearanceFallbackDelay seconds. relinquishScreen cancels it if closing comes first.
        performSelectorAfterDelay(this, sel_registerName(sel::viewDidAppearFallback.name), Value(), kYBXAppearanceFallbackDelay);
    } else {
        interactingWithParent_ = false;
        sel::presentFrom_(this, controller);
    }
}

// Enabled touches mark an appearance already handled. Since presentation disabled them, whichever
// of the real callback or the fallback runs first calls super and enables them; the later one
// finds them on and only sets viewDidAppear_.
void YBXViewController::viewDidAppear(bool animated) {
    Ref<Object> view = sel::view(this);
    if (!sel::isUserInteractionEnabled(view.get())) {
        sel::viewDidAppear_.super(controllerClass(), this, animated);
        sel::setUserInteractionEnabled_(view.get(), true);
        if (isFirstYBXViewController_) interactingWithParent_ = false;
    }
    viewDidAppear_ = true;
}

void YBXViewController::viewDidDisappear(bool animated) {
    sel::viewDidDisappear_.super(controllerClass(), this, animated);
    // Records the dismissal time. When a click time is stored, the pair [click time, now] is
    // appended to the click returns; a click at 1000 and a dismissal at 4500 adds [1000, 4500].
    auto* statistics = as<YBXStatisticDictionary>(adStatisticsOf(slot_.lock().get()).get());
    if (statistics) {
        const Value now(nowMilliseconds());
        statistics->setObject(now, kLandingPageLoadDismiss, true);
        const Value clicked = statistics->objectForKey(kYBXAdStatClickTime);
        if (!clicked.isNil()) statistics->addObjectToArray(Value::array({clicked, now}), kYBXAdStatClickReturns, true);
    }
    if (isFirstYBXViewController_) interactingWithParent_ = false;
    viewDidAppear_ = false;
}

void YBXViewController::relinquishScreen() {
    // Closes once per presentation: onScreen_ turns false first, so a second call from the button,
    // the foreground handler or the queue returns at once.
    if (!onScreen_) return;
    onScreen_ = false;
    // Nothing else may hold this controller (a transparent interstitial): it
    // must outlive its own closing.
    Ref<YBXViewController> protector(this);
    // A pending appearance fallback must not run on a closing controller.
    cancelPreviousPerformRequestsWithTarget(this, sel_registerName(sel::viewDidAppearFallback.name), Value());
    sel::setUserInteractionEnabled_(sel::view(this).get(), false);
    // Drops the self-retention taken at presentation; the protector above keeps this alive to the
    // end of the method.
    if (wasPresentedFromViewController_) {
        retainCycle_ = nullptr;
        wasPresentedFromViewController_ = false;
    }
    if (isFirstYBXViewController_) {
        interactingWithParent_ = true;
        sel::adWillDismissScreen(slot_.lock().get());
        sel::restoreStatusBar(this);
        // Restores the idle timer to the publisher's own setting, not simply to enabled.
        sel::setIdleTimerDisabled_(app(), publisherIdleTimerDisabled_);
    } else {
        interactingWithParent_ = false;
    }
    // Dismisses before posting, so observers of kYBXDidDismissFullScreen find the dismissal
    // already requested.
    sel::dismiss(this);
    NSNotificationCenter::defaultCenter()->postNotificationName(kYBXDidDismissFullScreen, Value(Ref<Object>(this)));
}

void YBXViewController::appDidEnterForeground() {
    // A closed controller that is still held has nothing left to close or hide.
    if (!onScreen_) return;
    // A controller that stays keeps the status bar hidden without overwriting the state remembered
    // at presentation.
    if (!sel::shouldDismissOnAppClose(this)) {
        sel::ensureStatusBarHidden(this);
        return;
    }
    Ref<Object> parent = parent_.lock();
    if (!isFirstYBXViewController_ && asYBXViewController(parent.get()) && sel::shouldDismissOnAppClose(parent.get())) {
        // The parent closes the whole stack; this one only stops keeping itself.
        retainCycle_ = nullptr;
        return;
    }
    Ref<YBXViewController> self(this);
    // Closing runs on a later main-queue turn rather than inside the notification callback. The
    // block's strong reference keeps the controller alive until then.
    NSOperationQueue::mainQueue()->addOperationWithBlock([self] { sel::relinquishScreen(self.get()); });
}

// remember is true only for the presentation's call, so only that call records whether the
// publisher had the bar hidden; ensureStatusBarHidden passes false.
void YBXViewController::hideStatusBar(bool remember) {
    if (!isFullScreenStyle(this)) return;
    const bool hidden = sel::isStatusBarHidden(app());
    if (remember) statusBarWasHidden_ = hidden;
    if (!hidden) sel::setStatusBarHidden_(app(), true);
}

void YBXViewController::restoreStatusBar() {
    // Shows the bar only if it was visible before presentation, so a publisher that hid it keeps
    // it hidden.
    if (!statusBarWasHidden_ && isFullScreenStyle(this)) sel::setStatusBarHidden_(app(), false);
}

void registerViewControllerClasses() {
    ClassBuilder<YBXViewController>("YBXViewController", "UIViewController")
        .method(sel::init,
                [](id self) {
                    Ref<Object> made = sel::init.super(controllerClass(), self);
                    // Sets the default code on the object that super's init returned, which need
                    // not be self.
                    if (YBXViewController* c = controllerOf(made.get())) c->supportedOrientations_ = YBXOrientationAll;
                    return made;
                })
        .method(sel::viewDidLoad,
                [](id self) {
                    sel::viewDidLoad.super(controllerClass(), self);
                    Ref<Object> view = sel::view(self);
                    sel::setAutoresizingMask_(view.get(), UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
                    sel::setOpaque_(view.get(), true);
                    sel::setBackgroundColor_(view.get(), sel::blackColor(objc_getClass("UIColor")).get());
                    sel::setClipsToBounds_(view.get(), true);
                })
        .method(sel::prefersStatusBarHidden, [](id) { return true; })
        .method(sel::shouldAutorotate, [](id) { return true; })
        .method(sel::supportedInterfaceOrientations,
                [](id self) { return YBXInterfaceOrientationMask(controllerOf(self)->supportedOrientations_); })
        .method(sel::shouldAutorotateToInterfaceOrientation_,
                [](id self, long long o) { return YBXOrientationCodeAllows(controllerOf(self)->supportedOrientations_, o); })
        .method(sel::supportedOrientations, [](id self) { return controllerOf(self)->supportedOrientations_; })
        .method(sel::setSupportedOrientations_,
                [](id self, long long code) {
                    // A zero code is ignored and the previous orientations stay.
                    if (code != 0) controllerOf(self)->supportedOrientations_ = code;
                })
        .method(sel::slot, [](id self) { return controllerOf(self)->slot_.lock(); })
        .method(sel::setSlot_, [](id self, id slot) { controllerOf(self)->slot_ = WeakRef<Object>(slot); })
        .getter<&YBXViewController::viewDidAppear_>(sel::viewDidAppear)
        .getter<&YBXViewController::interactingWithParent_>(sel::interactingWithParent)
        .getter<&YBXViewController::isFirstYBXViewController_>(sel::isFirstYBXViewController)
        .method(sel::parent, [](id self) { return controllerOf(self)->parent_.lock(); })
        .method(sel::retainCycle, [](id self) { return controllerOf(self)->retainCycle_; })
        .method(sel::presentFromViewController_, [](id self, id controller) { controllerOf(self)->presentFromViewController(controller); })
        .method(sel::presentFrom_,
                [](id self, id host) { sel::presentViewController_animated_completion_(host, self, true, Block()); })
        .method(sel::dismiss,
                [](id self) {
                    // Only this controller's own presentation: the parent may present another by now.
                    Ref<Object> parent = controllerOf(self)->parent_.lock();
                    // Only a parent that still presents this controller is asked to dismiss; a
                    // released parent leaves nothing to do.
                    if (parent && sel::presentedViewController(parent.get()).get() == self)
                        sel::dismissViewControllerAnimated_completion_(parent.get(), true, Block());
                })
        .method(sel::viewDidAppear_, [](id self, bool animated) { controllerOf(self)->viewDidAppear(animated); })
        .method(sel::viewDidAppearFallback, [](id self) { sel::viewDidAppear_(self, true); })
        .method(sel::viewDidDisappear_, [](id self, bool animated) { controllerOf(self)->viewDidDisappear(animated); })
        .method(sel::relinquishScreen, [](id self) { controllerOf(self)->relinquishScreen(); })
        .method(sel::shouldDismissOnAppClose, [](id) { return true; })
        .method(sel::appDidEnterForeground_, [](id self, id) { controllerOf(self)->appDidEnterForeground(); })
        .method(sel::hideStatusBar, [](id self) { controllerOf(self)->hideStatusBar(true); })
        .method(sel::ensureStatusBarHidden, [](id self) { controllerOf(self)->hideStatusBar(false); })
        .method(sel::restoreStatusBar, [](id self) { controllerOf(self)->restoreStatusBar(); });
    // Built after the base, because the web app controller's class names YBXViewController as its
    // superclass.
    registerWebAppViewControllerClass();
    registerBrowserViewControllerClass();
}

}  // namespace adlib
