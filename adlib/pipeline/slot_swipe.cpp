// YBXSlot(SwipeToViewController): while the creative has switched it on, a
// vertical pan that starts on one of the ad's marked areas pulls the App Store
// sheet over the screen under the finger; the viewability tick tells the
// creative where the ad is. The slot keeps itself alive while a sheet is up.
// Main thread only.
#include <cassert>

#include "adlib/foundation/device.h"
#include "adlib/foundation/macros.h"
#include "adlib/foundation/notification_center.h"
#include "adlib/foundation/utilities.h"
#include "adlib/mediation/glue.h"
#include "adlib/pipeline/slot.h"
#include "adlib/pipeline/slot_neighbours.h"
#include "adlib/render/swipe_configurations.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/frameworks/storekit.h"
#include "platform/uikit/gesture_recognizer.h"
#include "platform/uikit/view_controller_transitioning.h"

namespace adlib {

namespace {

// Turns the receiver of each registered method below into the slot.
YBXSlot* slotOf(id self) { return as<YBXSlot>(self); }

// Debug-only: with NDEBUG defined, the assert and so this check do nothing.
void checkMainThread() { assert(NSThread::isMainThread() && "YBXSlot is used on the main thread only"); }

// The walk starts at the parent, so a view that is itself a scroll view does not count; it stops
// at the first UIScrollView or subclass. The class is looked up once and kept in a static.
bool anySuperviewIsScrollView(id view) {
    static Class* scrollViewClass = objc_getClass("UIScrollView");
    for (Ref<Object> up = sel::superview(view); up; up = sel::superview(up.get()))
        if (isKindOfClass(up.get(), scrollViewClass)) return true;
    return false;
}

// The delegate's swipe view when it answers both the view and the root controller.
Ref<Object> swipeViewOf(id delegate) {
    // Both selectors are required because the pan handler presents from the root controller;
    // without either, callers get no swipe view and do nothing.
    if (!delegate || !respondsToSelector(delegate, sel::swipeToViewControllerView.name) ||
        !respondsToSelector(delegate, sel::rootViewController.name))
        return nullptr;
    return sel::swipeToViewControllerView(delegate);
}

}  // namespace

Ref<Object> YBXSlot::swipeConfigurations() const {
    // The creative talks while its page loads, before its ad becomes current.
    id ad = loadingAd_ ? loadingAd_.get() : ad_.get();
    return ad ? sel::swipeToViewControllerConfigurations(ad) : nullptr;
}

bool YBXSlot::canEnableSwipeToViewController() {
    checkMainThread();
    // Only the current ad's settings count here, and a slot held by a presentation on screen does
    // not check again.
    if (!ad_ || !sel::swipeToViewControllerConfigurations(ad_.get()) || strongSlotForSwipeToViewController_) return false;
    id view = webView_.get();
    YBXDevice* device = YBXDevice::currentDevice();
    // A snapshot of what the creative decides from: its window frame, the app frame, the
    // orientation and whether it sits in a scroll view.
    const Value parameters{
        {"creativeFrame", MakeDictionaryFromRect(view ? sel::convertRect_toView_(view, sel::bounds(view), nullptr) : Rect{})},
        {"deviceFrame", MakeDictionaryFromRect(device->standardizedApplicationFrame())},
        {"deviceOrientation", Value(device->isOrientationLandscape() ? "landscape" : "portrait")},
        {"anySuperViewScrollable", Value(view && anySuperviewIsScrollView(view) ? "1" : "0")}};
    // An unchanged snapshot returns false without posting, so the creative hears only changes; for
    // example, a scroll moving creativeFrame from y 300 to y 280 posts again.
    // disableSwipeToViewController clears the snapshot, so the next check always posts.
    if (parameters == savedParamsForCheckingSwipeToViewController_) return false;
    savedParamsForCheckingSwipeToViewController_ = parameters;
    YBXNotificationCenter::postJSNotification("onAdVisible", parameters, view);
    return true;
}

bool YBXSlot::setUpAnimationController() {
    // Later calls return true at once, so the transition duration comes from the settings present
    // on the first successful call.
    if (swipeToViewControllerAnimationControllerInitialized_) return true;
    Ref<Object> configurations = swipeConfigurations();
    Ref<Object> animation = sel::init(alloc("YBXViewControllerFullScreenSwipeAnimation"));
    Ref<Object> controller = sel::init(alloc("YBXPercentDrivenUserInteractionAnimationController"));
    // On failure the flag stays unset, and the next enable tries again.
    if (!animation || !controller) return false;
    sel::setTransitionDuration_(animation.get(), sel::swipeAnimationTransitionDuration(configurations.get()));
    sel::setTransitionAnimation_(controller.get(), animation.get());
    animation_ = animation;
    animationController_ = controller;
    // The recognizer is only made here; enableSwipeToViewController attaches it and gives it its
    // target.
    swipeGestureRecognizer_ = sel::init(alloc("UIPanGestureRecognizer"));
    swipeToViewControllerAnimationControllerInitialized_ = true;
    return true;
}

void YBXSlot::enableSwipeToViewController() {
    checkMainThread();
    // Without settings a recognizer on the banner would only take the creative's own pans.
    Ref<Object> configurations = swipeConfigurations();
    if (!configurations) return;
    Ref<Object> view = swipeViewOf(slotDelegate_.lock().get());
    // A missing swipe view or missing animation objects leave swipe off and the enabled flag
    // unset.
    if (!view || !setUpAnimationController()) return;
    id recognizer = swipeGestureRecognizer_.get();
    // Attached to the delegate's swipe view, the same view handlePanGesture tests touches against.
    sel::addGestureRecognizer_(view.get(), recognizer);
    swipeToViewControllerEnabled_ = true;
    // With the slot as its delegate, the animation controller reports finish and cancel back here.
    sel::setDelegate_(animationController_.get(), this);
    sel::addTarget_action_(recognizer, this, sel_registerName(sel::handlePanGesture_.name));
    sel::setDirection_(animation_.get(), sel::swipeDirection(configurations.get()));
    // When the settings say the ad is not draggable, no view is handed over and the animation runs
    // without one.
    sel::setDraggableView_(animation_.get(), sel::isAdDraggable(configurations.get()) ? view.get() : nullptr);
}

void YBXSlot::disableSwipeToViewController() {
    checkMainThread();
    // Repeated disables return here, so the target is removed only once.
    if (!swipeToViewControllerEnabled_) return;
    // Cleared so that the next canEnableSwipeToViewController call posts the snapshot again.
    savedParamsForCheckingSwipeToViewController_ = Value();
    swipeToViewControllerEnabled_ = false;
    id recognizer = swipeGestureRecognizer_.get();
    sel::removeTarget_action_(recognizer, this, sel_registerName(sel::handlePanGesture_.name));
    // Removed only while the delegate still supplies the view; otherwise the recognizer stays
    // where it was attached.
    if (Ref<Object> view = swipeViewOf(slotDelegate_.lock().get())) sel::removeGestureRecognizer_(view.get(), recognizer);
}

bool YBXSlot::shouldProcessTouch(Point point, id view) {
    Ref<Object> configurations = swipeConfigurations();
    if (!view || !configurations) return false;
    // The point arrives in window coordinates and is taken into the view's: a touch at window (10,
    // 320) over a view at window (0, 300) becomes (10, 20), which lies inside a marked area (0, 0,
    // 320, 50).
    const Point inView = sel::convertPoint_fromView_(view, point, nullptr);
    // An empty list of areas refuses every touch.
    for (const Value& rectangle : sel::swipeableRectangles(configurations.get()).array())
        if (rectangle.rect().contains(inView)) return true;
    return false;
}

void YBXSlot::handlePanGesture(id recognizer) {
    checkMainThread();
    // Presenting or cancelling may end the presentation and release the slot's hold on itself; the
    // protector keeps it alive until this handler returns.
    Ref<YBXSlot> protector(this);
    const unsigned long long state = sel::state(recognizer);
    if (state == UIGestureRecognizerStateBegan) {
        // The first touch, in window coordinates, as shouldProcessTouch expects.
        const Point touch = sel::locationOfTouch_inView_(recognizer, 0, nullptr);
        Ref<Object> delegate = slotDelegate_.lock();
        if (!shouldProcessTouch(touch, swipeViewOf(delegate.get()).get())) {
            // Disabling a recognizer cancels its gesture in UIKit, so this pan ends in the
            // cancelled state, which re-enables the recognizer below for the next pan.
            sel::setEnabled_(recognizer, false);
            return;
        }
        // The animation measures the drag from this height.
        sel::setStartY_(animation_.get(), touch.y);
        Ref<Object> root = sel::rootViewController(delegate.get());
        const Value productID = sel::swipeableInAppStoreProductID(swipeConfigurations().get());
        // Without a sheet to show the pan drives nothing: the creative hears of no sheet.
        if (!root || productID.isNil()) return;
        loadStoreProductViewController();
        Ref<Object> sheet = swipeableStoreProductViewController_;
        // The animation controller was set as the sheet's transitioning delegate in
        // loadStoreProductViewController, so the pan drives this transition.
        sel::presentViewController_animated_completion_(root.get(), sheet.get(), true, Block());
        // A busy presenter refuses the sheet: the swipe then ends here, the
        // banners keep refreshing and the unseen sheet goes back to the cache.
        if (!sel::presentingViewController(sheet.get())) {
            pubLog(format("The swipe's store sheet was not presented: %@ refused it.", Value(root)));
            returnSwipeableStoreProductViewController();
            return;
        }
        // From here the slot holds itself and others are told a full-screen view is coming; the
        // flag set after it lets later pan states reach the animation controller.
        beginSwipePresentation();
        swipePresentationUnderway_ = true;
    } else if (state == UIGestureRecognizerStateCancelled) {
        // Undoes the disabling of a refused pan; the pan of a presentation under way is passed on
        // below as well.
        sel::setEnabled_(recognizer, true);
    }
    // Only a pan whose beginning started a presentation drives one; a
    // presentation on its way is called off with the pan that drove it.
    if (swipePresentationUnderway_) sel::handlePanGesture_(animationController_.get(), recognizer);
}

void YBXSlot::loadStoreProductViewController() {
    const Value productID = sel::swipeableInAppStoreProductID(swipeConfigurations().get());
    YBXApplication* application = YBXApplication::sharedApplication();
    // A cached sheet for the product is reused; otherwise a fresh one starts loading the product,
    // and the empty completion means nothing waits for that load.
    Ref<Object> sheet = application ? application->cachedStoreProductViewControllerForProductID(productID) : nullptr;
    if (!sheet) {
        sheet = sel::init(alloc("SKStoreProductViewController"));
        sel::loadProductWithParameters_completionBlock_(sheet.get(), Value{{SKStoreProductParameterITunesItemIdentifier, productID}},
                                                        SKStoreProductLoadCompletion());
    }
    // As delegate, the slot receives productViewControllerDidFinish when the user closes the
    // sheet.
    sel::setDelegate_(sheet.get(), this);
    sel::setTransitioningDelegate_(sheet.get(), animationController_.get());
    sel::setModalPresentationStyle_(sheet.get(), 0);  // full screen
    swipeableStoreProductViewController_ = sheet;
}

void YBXSlot::productViewControllerDidFinish(id sheet) {
    checkMainThread();
    Ref<YBXSlot> protector(this);
    // held keeps the sheet alive while it is dismissed and handed back.
    Ref<Object> held(sheet);
    sel::dismissViewControllerAnimated_completion_(sheet, true, Block());
    Ref<Object> configurations = swipeConfigurations();
    YBXNotificationCenter::postJSNotification("onSwipeToViewControllerDismissed", sel::swipeEventCreativeMetadata(configurations.get()),
                                              webView_.get());
    // The sheet goes back to the application's cache under its product ID; then the slot drops it
    // and releases its hold on itself.
    if (YBXApplication* application = YBXApplication::sharedApplication())
        application->finishedUsingStoreProductViewController(sheet, sel::swipeableInAppStoreProductID(configurations.get()));
    swipeableStoreProductViewController_ = nullptr;
    endSwipePresentation();
}

void YBXSlot::returnSwipeableStoreProductViewController() {
    // Handed out while on screen, it would be presented a second time.
    if (!swipeableStoreProductViewController_ || strongSlotForSwipeToViewController_) return;
    const Value productID = sel::swipeableInAppStoreProductID(swipeConfigurations().get());
    YBXApplication* application = YBXApplication::sharedApplication();
    // With no application or no product ID, the sheet is simply dropped.
    if (application && !productID.isNil())
        application->finishedUsingStoreProductViewController(swipeableStoreProductViewController_.get(), productID);
    swipeableStoreProductViewController_ = nullptr;
}

void YBXSlot::animationControllerDidFinishAnimationTransition() {
    // A finished presentation keeps the slot held; only productViewControllerDidFinish releases
    // it, once the sheet is closed.
    swipePresentationUnderway_ = false;
    YBXNotificationCenter::postJSNotification("onSwipeableViewControllerPresentationFinished",
                                              sel::swipeEventCreativeMetadata(swipeConfigurations().get()), webView_.get());
}

void YBXSlot::animationControllerDidCancelAnimationTransition() {
    // endSwipePresentation below may drop the last reference to the slot.
    Ref<YBXSlot> protector(this);
    swipePresentationUnderway_ = false;
    YBXNotificationCenter::postJSNotification("onSwipeableViewControllerPresentationCanceled",
                                              sel::swipeEventCreativeMetadata(swipeConfigurations().get()), webView_.get());
    // Unlike a finish, a cancel releases the slot's hold at once.
    endSwipePresentation();
}

void YBXSlot::beginSwipePresentation() {
    // The self-reference keeps the slot alive while the sheet is up, even if the app lets go of
    // it; it also makes canEnableSwipeToViewController and
    // returnSwipeableStoreProductViewController return early.
    strongSlotForSwipeToViewController_ = Ref<Object>(this);
    NSNotificationCenter::defaultCenter()->postNotificationName(kYBXWillPresentFullScreenNotification, Value());
}

void YBXSlot::endSwipePresentation() {
    // Returns when no presentation holds the slot, so a second end posts no second dismiss
    // notification.
    if (!strongSlotForSwipeToViewController_) return;
    // Clearing the field below may release the last reference to the slot while this method is
    // still running.
    Ref<YBXSlot> protector(this);
    strongSlotForSwipeToViewController_ = nullptr;
    NSNotificationCenter::defaultCenter()->postNotificationName(kYBXDidDismissFullScreenNotification, Value());
}

void registerSlotSwipeCategory(Class* slotClass) {
    // The two animation callbacks ignore the controller argument, and the object getters hand out
    // the fields as they are held.
    ClassBuilder<YBXSlot>(slotClass)
        .protocol("SKStoreProductViewControllerDelegate")
        .method(sel::canEnableSwipeToViewController, [](id self) { return slotOf(self)->canEnableSwipeToViewController(); })
        .method(sel::enableSwipeToViewController, [](id self) { slotOf(self)->enableSwipeToViewController(); })
        .method(sel::disableSwipeToViewController, [](id self) { slotOf(self)->disableSwipeToViewController(); })
        .method(sel::setUpAnimationController, [](id self) { slotOf(self)->setUpAnimationController(); })
        .method(sel::handlePanGesture_, [](id self, id recognizer) { slotOf(self)->handlePanGesture(recognizer); })
        .method(sel::loadStoreProductViewController, [](id self) { slotOf(self)->loadStoreProductViewController(); })
        .method(sel::shouldProcessTouch_inView_, [](id self, Point point, id view) { return slotOf(self)->shouldProcessTouch(point, view); })
        .method(sel::productViewControllerDidFinish_, [](id self, id sheet) { slotOf(self)->productViewControllerDidFinish(sheet); })
        .method(sel::animationControllerDidFinishAnimationTransition_,
                [](id self, id) { slotOf(self)->animationControllerDidFinishAnimationTransition(); })
        .method(sel::animationControllerDidCancelAnimationTransition_,
                [](id self, id) { slotOf(self)->animationControllerDidCancelAnimationTransition(); })
        .getter<&YBXSlot::swipeToViewControllerEnabled_>(sel::swipeToViewControllerEnabled)
        .getter<&YBXSlot::swipeToViewControllerAnimationControllerInitialized_>(sel::swipeToViewControllerAnimationControllerInitialized)
        .method(sel::animation, [](id self) { return slotOf(self)->animation_; })
        .method(sel::animationController, [](id self) { return slotOf(self)->animationController_; })
        .method(sel::swipeGestureRecognizer, [](id self) { return slotOf(self)->swipeGestureRecognizer_; })
        .method(sel::swipeableStoreProductViewController, [](id self) { return slotOf(self)->swipeableStoreProductViewController_; })
        .method(sel::strongSlotForSwipeToViewController, [](id self) { return slotOf(self)->strongSlotForSwipeToViewController_; })
        .getter<&YBXSlot::savedParamsForCheckingSwipeToViewController_>(sel::savedParamsForCheckingSwipeToViewController);
}

}  // namespace adlib
