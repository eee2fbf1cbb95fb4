// The swipe-to-view store sheet: the creative's messages switching the pan on
// and off, the visibility event of the viewability tick, a pan on the ad
// presenting the sheet under the finger, its finish or cancel by how far and
// which way the pan went, the frames of the animation and closing the sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adlib/foundation/ad_size.h"
#include "adlib/foundation/application.h"
#include "adlib/foundation/device.h"
#include "adlib/foundation/utilities.h"
#include "adlib/render/swipe_animation.h"
#include "adlib/render/swipe_configurations.h"
#include "platform/foundation/log.h"
#include "platform/frameworks/storekit.h"
#include "platform/network/url.h"
#include "platform/uikit/pan_gesture_recognizer.h"
#include "platform/uikit/screen.h"
#include "platform/uikit/window.h"
#include "tests/adlib/pipeline/js_event_log.h"
#include "tests/adlib/pipeline/slot_support.h"

namespace adlib {
namespace {

using testing::Event;

// The slot delegate's swipe view and root controller, and the interaction
// controller's delegate's record.
class SwipeTestDelegate : public NSObject {
public:
    // The view the slot delegate hands back for swipeToViewControllerView; the slot's pan goes on
    // it, and with ad_draggable=1 it becomes the animation's draggable view.
    Ref<Object> view;
    // Returned for rootViewController; set to null to make the delegate report no controller to
    // present from.
    Ref<Object> root;
    // Gets "finish" or "cancel" for each interaction-controller callback, in call order. Tests
    // clear it before each release they check.
    std::vector<std::string> heard;
};

// Both fixtures call this from their constructors, and a class name can be registered only once,
// so an existing class ends the call early. Each method reads or writes the fields of the instance
// it is called on.
void registerSwipeDelegate() {
    if (objc_getClass("SwipeTestDelegate")) return;
    ClassBuilder<SwipeTestDelegate>("SwipeTestDelegate", "NSObject")
        .method(sel::swipeToViewControllerView, [](id self) { return as<SwipeTestDelegate>(self)->view; })
        .method(sel::rootViewController, [](id self) { return as<SwipeTestDelegate>(self)->root; })
        .method(sel::animationControllerDidFinishAnimationTransition_, [](id self, id) { as<SwipeTestDelegate>(self)->heard.push_back("finish"); })
        .method(sel::animationControllerDidCancelAnimationTransition_, [](id self, id) { as<SwipeTestDelegate>(self)->heard.push_back("cancel"); });
}

// The payload every swipe event to the creative is expected to carry, compared as part of each
// expected Event.
const Value kMetadata{{"campaign", Value("c7")}};

// The single swipeable rectangle covers banner-local x 0..160 and y 0..50, the left half of a
// 320-wide banner. A touch at window (100, 120) therefore lands inside it at (100, 20), and one at
// x 250 lands outside. The 0.25 duration is what transitionDuration reports and why tests advance
// 0.3 to get past an animation.
Value configurationDictionary(bool withProduct = true) {
    Value::Dictionary d{{"swipeable_rectangles", Value::array({Value{{"x", Value(0)}, {"y", Value(0)}, {"width", Value(160)}, {"height", Value(50)}}})},
            {"swipe_event_creative_metadata", kMetadata},
            {"swipe_animation_transition_duration", Value(0.25)}};
    // Without a product id the slot has nothing to load in a store sheet. The pan test with a
    // missing product depends on this.
    if (withProduct) d["app_store_product_id"] = Value(42LL);
    return Value(std::move(d));
}

class SlotSwipe : public testing::SlotTest {
protected:
    // Builds a 320 x 568 key window with a root controller. The banner view sits at y 100 and
    // holds the web view at its own origin, so the creative's window frame is (0, 100, 320, 50).
    // The delegate gives the slot both the banner view and the root controller.
    explicit SlotSwipe(host::BootOptions options = testing::appOptions()) : SlotTest(std::move(options)) {
        // Turned on before any ad is shown, so every script reaching the web view is there for
        // events() to read.
        testing::recordWebViewScripts();
        registerSwipeDelegate();
        window = UIView::make<UIWindow>("UIWindow", Rect(0, 0, 320, 568));
        root = newObject("UIViewController");
        sel::setRootViewController_(window.get(), root.get());
        sel::makeKeyAndVisible(window.get());
        delegate = as<SwipeTestDelegate>(newObject("SwipeTestDelegate"));
        delegate->root = root;
        // The banner at y = 100; the ad's web view fills it.
        swipeView = UIView::make("UIView", Rect(0, 100, 320, 50));
        sel::addSubview_(sel::view(root.get()).get(), swipeView.get());
        delegate->view = swipeView;
        slot = testing::makeBannerSlot(kYBXAdSizeBanner);
        sel::setSlotDelegate_(slot.get(), delegate.get());
        webView = sel::webView(slot.get());
        sel::setFrame_(webView.get(), Rect(0, 0, 320, 50));
        sel::addSubview_(swipeView.get(), webView.get());
    }
    // Runs even after a failed expectation, so each test ends with no sheet presented from the
    // shared window.
    ~SlotSwipe() override {
        // A sheet left up keeps its slot: close it, as the user would.
        if (Ref<Object> sheet = sel::swipeableStoreProductViewController(slot.get()))
            storekit::pressDone(as<SKStoreProductViewController>(sheet.get()));
        // Cleared unconditionally as well, because some tests set this self-reference by hand.
        // Otherwise the slot would keep itself alive after the fixture drops it.
        slot->strongSlotForSwipeToViewController_ = nullptr;
    }

    // The slot's current ad (the fixture's slot unless told), with these swipe settings (nil: none).
    void showAd(const Value& settings, YBXSlot* on = nullptr) {
        // Nil settings leave the ad with no swipe configurations. Those tests use it to show that
        // the messages and the pan then do nothing.
        on = on ? on : slot.get();
        Ref<Object> ad = newObject("YBXAd");
        if (!settings.isNil())
            sel::setSwipeToViewControllerConfigurations_(ad.get(), sel::initWithSwipeConfigurations_(alloc("YBXSwipeToViewControllerConfigurations"), settings).get());
        // configurations() reads the slot's ad_, so the tests rely on this finished load making
        // the new ad current.
        on->loadingAd_ = ad;
        sel::finishedLoadingAdResponse_(on, ad.get());
    }
    // Null when the slot's ad has none, which includes every ad on the iOS 6 fixture.
    Ref<Object> configurations() { return sel::swipeToViewControllerConfigurations(slot->ad_.get()); }

    // A fresh handler for the slot receives the pmsg URL as a web view request. The result only
    // says whether the handler claimed the request; disable is still claimed when nothing was
    // enabled.
    bool send(const std::string& url, YBXSlot* on = nullptr) {
        on = on ? on : slot.get();
        Ref<Object> handler = sel::initWithSlot_(alloc("YBXSwipeToViewControllerPMSGHandler"), on);
        Ref<NSURLRequest> request = NSURLRequest::requestWithURL(NSURL::URLWithString(url).get());
        return sel::handleRequest_webView_(handler.get(), request.get(), sel::webView(on).get());
    }
    // By default the swipe runs top to bottom and the ad is not dragged along. Only the value "1"
    // makes it draggable, as the enable test shows.
    void enable(const std::string& direction = "top_to_bottom", const std::string& draggable = "0") {
        ASSERT_TRUE(send("pmsg://ad/enableSwipeToViewController?swipe_direction=" + direction + "&ad_draggable=" + draggable));
    }
    UIPanGestureRecognizer* pan() { return as<UIPanGestureRecognizer>(sel::swipeGestureRecognizer(slot.get()).get()); }
    // Puts the slot's pan into the given state at a window point. Velocity defaults to zero.
    void drive(unsigned long long state, Point at, Point velocity = {}) { gesture::drivePan(pan(), state, at, velocity); }
    // True only when the slot's pan is the first recognizer on the banner view; a missing list
    // counts as false.
    bool panOnSwipeView() {
        const Value list = sel::gestureRecognizers(swipeView.get());
        return list.isArray() && !list.array().empty() && list.array()[0].object() == pan();
    }
    // Advances the test clock by zero first, so work already queued runs before the web view's
    // events are read.
    std::vector<Event> events() {
        platform::testing::advance(0);
        return testing::eventsIn(webView.get());
    }
    Ref<Object> sheet() { return sel::swipeableStoreProductViewController(slot.get()); }

    Ref<UIWindow> window;
    Ref<Object> root;
    Ref<SwipeTestDelegate> delegate;
    Ref<UIView> swipeView;
    Ref<YBXSlot> slot;
    Ref<Object> webView;
};

// --- the creative's messages ---------------------------------------------------------------------

TEST_F(SlotSwipe, EnableSetsDirectionAndDraggingThenDisableUndoesIt) {
    // One enable message and the direction and draggable flag it should leave on both the
    // configurations and the animation.
    struct Case {
        const char* direction;
        const char* draggable;
        long long expectedDirection;
        bool expectedDraggable;
    };
    // An unknown direction such as "left" becomes None but still honours "1" for dragging. "yes"
    // is not "1", so that ad is not draggable.
    const Case cases[] = {
        {"top_to_bottom", "1", YBXSwipeDirectionTopToBottom, true},
        {"bottom_to_top", "0", YBXSwipeDirectionBottomToTop, false},
        {"left", "1", YBXSwipeDirectionNone, true},
        {"bottom_to_top", "yes", YBXSwipeDirectionBottomToTop, false},
    };
    showAd(configurationDictionary());
    // Each pass ends by disabling, so every enable starts with the pan off.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + " " + c.draggable);
        enable(c.direction, c.draggable);
        EXPECT_EQ(sel::swipeDirection(configurations().get()), c.expectedDirection);
        EXPECT_EQ(sel::isAdDraggable(configurations().get()), c.expectedDraggable);
        EXPECT_TRUE(sel::swipeToViewControllerEnabled(slot.get()));
        EXPECT_TRUE(panOnSwipeView());
        Ref<Object> animation = sel::animation(slot.get());
        EXPECT_EQ(sel::direction(animation.get()), c.expectedDirection);
        // The animation drags the banner view only when draggable; otherwise it has no draggable
        // view.
        EXPECT_EQ(sel::draggableView(animation.get()).get(), c.expectedDraggable ? swipeView.get() : nullptr);
        EXPECT_DOUBLE_EQ(sel::transitionDuration(animation.get()), 0.25);
        // The slot is the animation controller's delegate, so a finished or cancelled transition
        // comes back to the slot.
        EXPECT_EQ(sel::delegate(sel::animationController(slot.get()).get()).get(), slot.get());

        ASSERT_TRUE(send("pmsg://ad/disableSwipeToViewController"));
        EXPECT_FALSE(sel::swipeToViewControllerEnabled(slot.get()));
        EXPECT_FALSE(panOnSwipeView());
        // Disabling also resets the configurations, not just the slot's switch: direction None,
        // not draggable.
        EXPECT_EQ(sel::swipeDirection(configurations().get()), YBXSwipeDirectionNone);
        EXPECT_FALSE(sel::isAdDraggable(configurations().get()));
        // The pan no longer reaches the slot.
        EXPECT_TRUE(pan()->targets_.empty());
    }
}

TEST_F(SlotSwipe, AnAdWithoutSettingsPutsNoPanOnTheBanner) {
    // Nil settings give the ad no configurations.
    showAd(Value());
    enable();
    EXPECT_FALSE(sel::swipeToViewControllerEnabled(slot.get()));
    EXPECT_FALSE(sel::gestureRecognizers(swipeView.get()).isArray());
    // The message is still claimed even though there was nothing to disable.
    EXPECT_TRUE(send("pmsg://ad/disableSwipeToViewController"));
}

TEST_F(SlotSwipe, ADelegateWithoutTheSwipeViewEnablesNothing) {
    showAd(configurationDictionary());
    // Swapping in another delegate before enabling removes the banner view the fixture's delegate
    // supplied, so the pan has nothing to go on.
    sel::setSlotDelegate_(slot.get(), testing::makeDelegate().get());
    enable();
    EXPECT_FALSE(sel::swipeToViewControllerEnabled(slot.get()));
    EXPECT_FALSE(sel::gestureRecognizers(swipeView.get()).isArray());
}

class SlotSwipeOnIOS6 : public SlotSwipe {
protected:
    // Same fixture, booted through appOptions("6.1"). The test below expects the swipe classes and
    // configurations to be absent under these options.
    SlotSwipeOnIOS6() : SlotSwipe(testing::appOptions("6.1")) {}
};

TEST_F(SlotSwipeOnIOS6, NothingExistsAndTheMessagesDoNothingVisible) {
    showAd(configurationDictionary());
    // No configurations are built for the ad under these options.
    EXPECT_FALSE(configurations());
    // Both swipe classes give back nil from init here, so no animation or interaction controller
    // can exist.
    EXPECT_FALSE(sel::init(alloc("YBXViewControllerFullScreenSwipeAnimation")));
    EXPECT_FALSE(sel::init(alloc("YBXPercentDrivenUserInteractionAnimationController")));
    enable();
    EXPECT_FALSE(sel::swipeToViewControllerEnabled(slot.get()));
    EXPECT_FALSE(sel::canEnableSwipeToViewController(slot.get()));
    // canEnableSwipeToViewController sent no visibility event either.
    EXPECT_TRUE(events().empty());
}

// --- where the ad is ---------------------------------------------------------------------------------

TEST_F(SlotSwipe, TheCreativeHearsWhereItIsOnlyWhenThatChangesAndNoSheetIsUp) {
    showAd(configurationDictionary());
    YBXDevice* device = YBXDevice::currentDevice();
    // Builds the expected onAdVisible event. The creative frame is in window coordinates; the
    // device frame, portrait orientation and the "0"/"1" scrollable flag come as given.
    auto visible = [&](Rect creative, const char* scrollable) {
        return Event{"onAdVisible", Value{{"creativeFrame", MakeDictionaryFromRect(creative)},
                                          {"deviceFrame", MakeDictionaryFromRect(device->standardizedApplicationFrame())},
                                          {"deviceOrientation", Value("portrait")},
                                          {"anySuperViewScrollable", Value(scrollable)}}};
    };
    // The first check reports where the ad is and returns true. Repeating it with nothing moved
    // returns false and sends nothing, so only one event is expected.
    EXPECT_TRUE(sel::canEnableSwipeToViewController(slot.get()));
    EXPECT_FALSE(sel::canEnableSwipeToViewController(slot.get()));  // the same again: nothing
    EXPECT_EQ(events(), std::vector<Event>{visible(Rect(0, 100, 320, 50), "0")});

    // Moved under a scroll view: heard once more.
    Ref<Object> scroll = UIView::make("UIScrollView", Rect(0, 200, 320, 300));
    sel::addSubview_(sel::view(root.get()).get(), scroll.get());
    sel::addSubview_(scroll.get(), webView.get());
    // Only the event matters here; the return value is not checked.
    sel::canEnableSwipeToViewController(slot.get());
    EXPECT_EQ(events(), (std::vector<Event>{visible(Rect(0, 100, 320, 50), "0"), visible(Rect(0, 200, 320, 50), "1")}));

    // A sheet is up: not a word, whatever moves.
    testing::scripts().clear();
    // Pretends a sheet is up by giving the slot the self-reference a presentation would set.
    slot->strongSlotForSwipeToViewController_ = Ref<Object>(slot.get());
    // The frame really changes, so silence here comes from the held slot and not from an unchanged
    // position.
    sel::setFrame_(webView.get(), Rect(0, 10, 320, 50));
    EXPECT_FALSE(sel::canEnableSwipeToViewController(slot.get()));
    EXPECT_TRUE(events().empty());
    // Released again so the destructor finds the state it expects.
    slot->strongSlotForSwipeToViewController_ = nullptr;
}

TEST_F(SlotSwipe, AnAdWithoutSettingsHearsNoVisibility) {
    showAd(Value());
    // Without settings, even the first check reports nothing and returns false.
    EXPECT_FALSE(sel::canEnableSwipeToViewController(slot.get()));
    EXPECT_TRUE(events().empty());
}

// --- the pan -----------------------------------------------------------------------------------------------

TEST_F(SlotSwipe, APanOutsideEveryRectangleIsCancelledAndTheNextTouchStillWorks) {
    showAd(configurationDictionary());
    enable();
    // Window (250, 120) is banner-local (250, 20), past the rectangle's 160 width. The pan is
    // cancelled by switching it off and on again, which is why it is enabled and back in Possible.
    drive(UIGestureRecognizerStateBegan, {250, 120});  // x 250: right of the marked half
    EXPECT_TRUE(pan()->enabled_);
    EXPECT_EQ(pan()->state_, UIGestureRecognizerStatePossible);
    EXPECT_FALSE(sel::presentedViewController(root.get()));
    EXPECT_FALSE(sel::strongSlotForSwipeToViewController(slot.get()));
    // Its later moves drive nothing.
    drive(UIGestureRecognizerStateChanged, {250, 300});
    drive(UIGestureRecognizerStateEnded, {250, 400}, {0, 500});
    EXPECT_TRUE(events().empty());

    // A touch inside the rectangle right after shows the pan was re-armed.
    drive(UIGestureRecognizerStateBegan, {100, 120});
    EXPECT_TRUE(sel::presentedViewController(root.get()));
}

TEST_F(SlotSwipe, APanInsideHoldsTheSlotAndPresentsTheSheetForTheProduct) {
    showAd(configurationDictionary());
    enable();
    // Banner-local (100, 20) is inside the rectangle. Beginning the pan both presents the sheet
    // and makes the slot hold itself.
    drive(UIGestureRecognizerStateBegan, {100, 120});
    EXPECT_EQ(sel::strongSlotForSwipeToViewController(slot.get()).get(), slot.get());
    auto* shown = as<SKStoreProductViewController>(sheet().get());
    ASSERT_TRUE(shown);
    EXPECT_EQ(sel::presentedViewController(root.get()).get(), shown);
    // A newly made sheet is asked to load the configured product 42.
    EXPECT_EQ(shown->loadedItemIdentifiers_, std::vector<Value>{Value(42LL)});
    // The slot is the sheet's delegate, so pressing Done reaches the slot.
    EXPECT_EQ(shown->delegate_.lock().get(), slot.get());
    // The slot's interaction controller supplies the custom transition for this presentation.
    EXPECT_EQ(sel::transitioningDelegate(shown).get(), sel::animationController(slot.get()).get());
    // The animation keeps the touch's window y, 120, as the point progress is measured from.
    EXPECT_DOUBLE_EQ(sel::startY(sel::animation(slot.get()).get()), 120);
    EXPECT_TRUE(sel::presenting(sel::animation(slot.get()).get()));
    // Let go of the test's reference: the slot keeps itself.
    WeakRef<YBXSlot> weak(slot.get());
    // A pan cancelled right after presenting cancels the transition: the creative hears canceled,
    // the self-reference goes and the pan stays enabled.
    drive(UIGestureRecognizerStateCancelled, {100, 130});
    EXPECT_TRUE(pan()->enabled_);
    EXPECT_EQ(events(), std::vector<Event>({Event{"onSwipeableViewControllerPresentationCanceled", kMetadata}}));
    EXPECT_FALSE(sel::strongSlotForSwipeToViewController(slot.get()));
}

TEST_F(SlotSwipe, ASheetInTheCacheIsTakenInsteadOfANewOne) {
    showAd(configurationDictionary());
    enable();
    Ref<Object> cached = newObject("SKStoreProductViewController");
    // Handing a sheet back for product 42 puts it in the shared application's cache, keyed by the
    // product id.
    YBXApplication::sharedApplication()->finishedUsingStoreProductViewController(cached.get(), Value(42LL));
    drive(UIGestureRecognizerStateBegan, {100, 120});
    EXPECT_EQ(sheet().get(), cached.get());
    // A cached sheet is taken as it is, without asking it to load the product again.
    EXPECT_TRUE(as<SKStoreProductViewController>(cached.get())->loadedItemIdentifiers_.empty());
}

TEST_F(SlotSwipe, APanWithoutProductOrRootShowsNothingAndTellsNothing) {
    // With withRoot true the product id is left out but the root stays. With false the product is
    // there but the delegate gives no root controller. Either way nothing can be presented.
    for (bool withRoot : {true, false}) {
        SCOPED_TRACE(withRoot ? "no product" : "no root controller");
        // Each pass shows a fresh ad, so the second case's settings do not carry over from the
        // first.
        showAd(configurationDictionary(!withRoot));
        delegate->root = withRoot ? root : nullptr;
        enable();
        drive(UIGestureRecognizerStateBegan, {100, 120});
        drive(UIGestureRecognizerStateChanged, {100, 300});
        drive(UIGestureRecognizerStateEnded, {100, 400}, {0, 800});
        EXPECT_FALSE(sel::presentedViewController(root.get()));
        EXPECT_FALSE(sel::strongSlotForSwipeToViewController(slot.get()));
        EXPECT_TRUE(events().empty());
    }
}

TEST_F(SlotSwipe, AFinishedSwipeShowsTheSheetAndClosingItGivesItBack) {
    showAd(configurationDictionary());
    enable("top_to_bottom", "1");
    drive(UIGestureRecognizerStateBegan, {100, 120});
    drive(UIGestureRecognizerStateChanged, {100, 344});
    // Progress top to bottom is (y - startY) / (screen height - startY). Here that is (344 - 120)
    // / (568 - 120) = 224 / 448 = 0.5.
    EXPECT_DOUBLE_EQ(sel::percentComplete(sel::animationController(slot.get()).get()), 0.5);
    // A downward velocity on a top-to-bottom presentation finishes it, and the creative hears
    // finished as soon as the release is handled.
    drive(UIGestureRecognizerStateEnded, {100, 400}, {0, 300});
    EXPECT_EQ(events(), std::vector<Event>({Event{"onSwipeableViewControllerPresentationFinished", kMetadata}}));
    // Past the 0.25 s transition, so the sheet's view is in place and the root's view has left the
    // window.
    platform::testing::advance(0.3);
    Ref<Object> shown = sheet();
    Ref<Object> sheetView = sel::view(shown.get());
    EXPECT_EQ(sel::window(sheetView.get()).get(), window.get());
    EXPECT_EQ(sel::frame(sheetView.get()), Rect(0, 0, 320, 568));
    EXPECT_FALSE(sel::window(sel::view(root.get()).get()));

    // The slot is held while the sheet is up.
    WeakRef<YBXSlot> weak(slot.get());
    // Moves the fixture's only strong reference out and drops it. The slot survives only through
    // the reference it holds to itself.
    Ref<YBXSlot> own = std::move(slot);
    own = nullptr;
    ASSERT_FALSE(weak.expired());
    // Puts the reference back so the rest of the test and the destructor can use the slot.
    slot = weak.lock();

    // Only the dismissal event should be read after this point.
    testing::scripts().clear();
    // Done on the sheet reaches the slot as its delegate. The creative hears dismissed, the slot
    // drops both the sheet and its self-reference, and dismissal starts.
    storekit::pressDone(as<SKStoreProductViewController>(shown.get()));
    EXPECT_EQ(events(), std::vector<Event>({Event{"onSwipeToViewControllerDismissed", kMetadata}}));
    EXPECT_FALSE(sheet());
    EXPECT_FALSE(sel::strongSlotForSwipeToViewController(slot.get()));
    platform::testing::advance(0.3);
    EXPECT_FALSE(sel::presentedViewController(root.get()));
    EXPECT_EQ(sel::window(sel::view(root.get()).get()).get(), window.get());
    EXPECT_FALSE(sel::window(sheetView.get()));
    // Back above the banner, where it came from, and in the cache for the next swipe.
    EXPECT_EQ(sel::frame(sheetView.get()), Rect(0, 100 - 568, 320, 568));
    // Once dismissed, the sheet is handed to the cache so the next swipe can reuse it without a
    // reload.
    EXPECT_EQ(YBXApplication::sharedApplication()->cachedStoreProductViewControllerForProductID(Value(42LL)).get(), shown.get());
}

TEST_F(SlotSwipe, ABottomToTopSwipeReleasedMovingDownIsCancelled) {
    showAd(configurationDictionary());
    enable("bottom_to_top");
    drive(UIGestureRecognizerStateBegan, {100, 120});
    // Bottom to top, the finger first moves up from 120 to 60. It is then released at 70 while
    // moving down at +40, against the swipe, so the transition cancels.
    drive(UIGestureRecognizerStateChanged, {100, 60});
    drive(UIGestureRecognizerStateEnded, {100, 70}, {0, 40});
    EXPECT_EQ(events(), std::vector<Event>({Event{"onSwipeableViewControllerPresentationCanceled", kMetadata}}));
    EXPECT_FALSE(sel::strongSlotForSwipeToViewController(slot.get()));
    platform::testing::advance(0.3);
    EXPECT_FALSE(sel::presentedViewController(root.get()));
    EXPECT_EQ(sel::window(sel::view(root.get()).get()).get(), window.get());
    // The slot still has the sheet after a cancel, but its view is no longer in any window.
    EXPECT_FALSE(sel::window(sel::view(sheet().get()).get()));
}

// A release ends the swipe as the sheet went: one that a busy presenter
// refused was never up, so nothing was presented, held or told whichever way
// the finger flicks, and the banners keep refreshing.
TEST_F(SlotSwipe, ASwipeReleasedEndsAsItsSheetWasPresentedOrRefused) {
    struct Case {
        const char* direction;
        double to, velocity;
        bool busy;
        const char* event;  // null: none
    };
    const Case cases[] = {
        {"top_to_bottom", 400, 300, false, "onSwipeableViewControllerPresentationFinished"},
        {"bottom_to_top", 50, -300, false, "onSwipeableViewControllerPresentationFinished"},
        {"bottom_to_top", 70, 40, false, "onSwipeableViewControllerPresentationCanceled"},
        {"top_to_bottom", 400, 300, true, nullptr},
        {"bottom_to_top", 50, -300, true, nullptr},
        {"bottom_to_top", 70, 40, true, nullptr},
    };
    showAd(configurationDictionary());
    YBXApplication* application = YBXApplication::sharedApplication();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + " flicked at " + std::to_string(c.velocity) + (c.busy ? ", presenter busy" : ""));
        // Disabled and enabled again on every pass, so each direction starts from a fresh pan on
        // the same ad.
        send("pmsg://ad/disableSwipeToViewController");
        enable(c.direction);
        // Flushes whatever earlier passes queued before the recorded scripts are emptied.
        events();
        testing::scripts().clear();
        // A pending refresh is set up so the case can check whether the sheet paused it.
        sel::scheduleReloadTimer_(slot.get(), 30);
        Ref<Object> cover = newObject("UIViewController");
        // A root that is already presenting cannot present the sheet. That is the busy case,
        // expected to log and to tell the creative nothing.
        if (c.busy) sel::presentViewController_animated_completion_(root.get(), cover.get(), false, Block());
        platform::log::clear();

        drive(UIGestureRecognizerStateBegan, {100, 120});
        // A midpoint move gives the interaction some progress before the release.
        drive(UIGestureRecognizerStateChanged, {100, (120 + c.to) / 2});
        drive(UIGestureRecognizerStateEnded, {100, c.to}, {0, c.velocity});
        platform::testing::advance(0.3);
        const bool finished = c.event && std::string(c.event) == "onSwipeableViewControllerPresentationFinished";
        EXPECT_EQ(events(), c.event ? std::vector<Event>({Event{c.event, kMetadata}}) : std::vector<Event>());
        // The slot keeps holding itself only when its sheet actually ended up presented.
        EXPECT_EQ(static_cast<bool>(sel::strongSlotForSwipeToViewController(slot.get())), finished);
        // The refresh timer is gone only while a presented sheet is up. Cancelled and refused
        // swipes keep it.
        EXPECT_EQ(static_cast<bool>(slot->reloadTimer_), !finished) << "the banners' refresh";
        EXPECT_EQ(platform::log::contains("<Orvane> The swipe's store sheet was not presented: "), c.busy);
        if (c.busy) {
            EXPECT_EQ(sel::presentedViewController(root.get()).get(), cover.get());
            EXPECT_FALSE(sheet());
            EXPECT_TRUE(application->cachedStoreProductViewControllerForProductID(Value(42LL))) << "the unseen sheet is handed back";
            // Removes the cover so the next case starts with nothing presented.
            sel::dismissViewControllerAnimated_completion_(root.get(), false, Block());
        } else if (finished) {
            // Closes the presented sheet and waits out the animation, for the assertion below and
            // for the next case.
            storekit::pressDone(as<SKStoreProductViewController>(sheet().get()));
            platform::testing::advance(0.3);
        }
        ASSERT_FALSE(sel::presentedViewController(root.get()));
    }
}

TEST_F(SlotSwipe, ARequestResetSwitchesThePanOffAndGivesTheSheetBack) {
    showAd(configurationDictionary());
    enable();
    // Loads the sheet directly, with no pan, so the slot owns one before the reset.
    sel::loadStoreProductViewController(slot.get());
    Ref<Object> loaded = sheet();
    // A new request switches the pan off and returns the unpresented sheet to the cache, keyed by
    // product 42.
    sel::resetRequestState(slot.get());
    EXPECT_FALSE(sel::swipeToViewControllerEnabled(slot.get()));
    EXPECT_FALSE(sheet());
    EXPECT_EQ(YBXApplication::sharedApplication()->cachedStoreProductViewControllerForProductID(Value(42LL)).get(), loaded.get());
}

TEST_F(SlotSwipe, WhileItsSheetIsUpTheBannerDoesNotRefreshNorHandTheSheetOut) {
    showAd(configurationDictionary());
    enable("top_to_bottom", "1");
    sel::scheduleReloadTimer_(slot.get(), 30);
    // Asserted first, so its later absence can only come from the sheet.
    ASSERT_TRUE(slot->reloadTimer_);
    drive(UIGestureRecognizerStateBegan, {100, 120});
    drive(UIGestureRecognizerStateEnded, {100, 400}, {0, 300});
    platform::testing::advance(0.3);
    Ref<Object> shown = sheet();
    ASSERT_EQ(sel::presentedViewController(root.get()).get(), shown.get());
    // Presenting the sheet stops the banner's refresh.
    EXPECT_FALSE(slot->reloadTimer_);

    // A new request while the sheet is up: the sheet stays the slot's, out of the cache.
    sel::resetRequestState(slot.get());
    YBXApplication* application = YBXApplication::sharedApplication();
    EXPECT_FALSE(application->cachedStoreProductViewControllerForProductID(Value(42LL)));
    EXPECT_EQ(sheet().get(), shown.get());

    storekit::pressDone(as<SKStoreProductViewController>(shown.get()));
    platform::testing::advance(0.3);
    EXPECT_FALSE(sel::presentedViewController(root.get()));
    // Closing the sheet brings the refresh back and only then caches it.
    EXPECT_TRUE(slot->reloadTimer_);
    EXPECT_EQ(application->cachedStoreProductViewControllerForProductID(Value(42LL)).get(), shown.get());
}

TEST_F(SlotSwipe, ABannerWhoseAdIsDraggedAlongIsFreedWithItsSlot) {
    // A banner view made here has a slot of its own, separate from the fixture's.
    Ref<Object> banner = sel::initWithAdSize_(alloc("YBXBannerView"), kYBXAdSizeBanner);
    sel::addSubview_(sel::view(root.get()).get(), banner.get());
    sel::setRootViewController_(banner.get(), root.get());
    Ref<YBXSlot> bannerSlot(as<YBXSlot>(sel::slot(banner.get()).get()));
    showAd(configurationDictionary(), bannerSlot.get());
    ASSERT_TRUE(send("pmsg://ad/enableSwipeToViewController?swipe_direction=top_to_bottom&ad_draggable=1", bannerSlot.get()));
    // Here the banner view itself is the swipe view, so dragging makes the animation point at the
    // banner.
    ASSERT_EQ(sel::draggableView(sel::animation(bannerSlot.get()).get()).get(), banner.get());

    // Weak references observe both objects after the test's strong ones are dropped.
    const WeakRef<Object> weakBanner(banner.get()), weakSlot(bannerSlot.get());
    sel::removeFromSuperview(banner.get());
    banner = nullptr;
    bannerSlot = nullptr;
    // One second lets queued work run before the references are checked.
    platform::testing::advance(1);
    EXPECT_TRUE(weakBanner.expired());
    // Both expire, so the animation's hold on the banner and the slot's own references do not keep
    // either alive.
    EXPECT_TRUE(weakSlot.expired());
}

// --- the interaction controller and the animation ----------------------------------------------------

class SwipeInteraction : public ::testing::Test {
protected:
    // Wires the interaction controller to a real animation and the recording delegate. The pan
    // sits on a view inside a key window and sends its updates to the controller, so driven pan
    // states go straight to the controller.
    SwipeInteraction() {
        registerSwipeDelegate();
        delegate = as<SwipeTestDelegate>(newObject("SwipeTestDelegate"));
        sel::setTransitionAnimation_(controller.get(), animation.get());
        sel::setDelegate_(controller.get(), delegate.get());
        sel::addSubview_(window.get(), view.get());
        sel::addGestureRecognizer_(view.get(), recognizer.get());
        // As the slot hands it its pans.
        sel::addTarget_action_(recognizer.get(), controller.get(), sel_registerName(sel::handlePanGesture_.name));
        sel::makeKeyAndVisible(window.get());
    }
    // Gives direct access to the animation's fields, so cases can set direction and startY without
    // a slot.
    YBXViewControllerFullScreenSwipeAnimation* swipe() { return as<YBXViewControllerFullScreenSwipeAnimation>(animation.get()); }

    // Declared first, so it is constructed before the window and objects below and destroyed after
    // them.
    testing::AdLibEnvironment env;
    Ref<UIWindow> window = UIView::make<UIWindow>("UIWindow", Rect(0, 0, 320, 568));
    Ref<UIView> view = UIView::make("UIView", Rect(0, 100, 320, 50));
    Ref<Object> recognizer = newObject("UIPanGestureRecognizer");
    Ref<Object> animation = newObject("YBXViewControllerFullScreenSwipeAnimation");
    Ref<Object> controller = newObject("YBXPercentDrivenUserInteractionAnimationController");
    Ref<SwipeTestDelegate> delegate;
};

TEST_F(SwipeInteraction, ProgressFollowsTheFingerWithinZeroAndOne) {
    struct Case {
        long long direction;
        double startY, y, progress;
    };
    // Progress top to bottom is measured against this height.
    const double H = UIScreen::mainScreen()->bounds().height();
    // Top to bottom, progress is (y - startY) / (H - startY); bottom to top, it is (startY - y) /
    // startY. Both are clamped to 0..1. For example, 400 to 100 gives 300 / 400 = 0.75. Zero
    // spans, H to H and 0 to 0, give 0.
    const Case cases[] = {
        {YBXSwipeDirectionTopToBottom, 100, 100, 0},   {YBXSwipeDirectionTopToBottom, 100, 100 + (H - 100) / 4, 0.25},
        {YBXSwipeDirectionTopToBottom, 100, H, 1},     {YBXSwipeDirectionTopToBottom, 100, 50, 0},
        {YBXSwipeDirectionTopToBottom, H, H, 0},       {YBXSwipeDirectionBottomToTop, 400, 100, 0.75},
        {YBXSwipeDirectionBottomToTop, 400, 0, 1},     {YBXSwipeDirectionBottomToTop, 400, 500, 0},
        {YBXSwipeDirectionBottomToTop, 0, 0, 0},       {YBXSwipeDirectionBottomToTop, 0, -20, 0},
    };
    auto* interaction = as<YBXPercentDrivenUserInteractionAnimationController>(controller.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + " from " + std::to_string(c.startY) + " at " + std::to_string(c.y));
        swipe()->direction_ = c.direction;
        swipe()->startY_ = c.startY;
        // Checked directly and then through a Changed pan, which should set the same
        // percentComplete.
        EXPECT_DOUBLE_EQ(interaction->progressAt(c.y), c.progress);
        gesture::drivePan(as<UIPanGestureRecognizer>(recognizer.get()), UIGestureRecognizerStateChanged, {10, c.y});
        EXPECT_DOUBLE_EQ(sel::percentComplete(controller.get()), c.progress);
    }
}

TEST_F(SwipeInteraction, AReleaseFinishesOnlyWhenTheFingerStillMovesTheSwipesWay) {
    struct Case {
        long long direction;
        bool presenting;
        double velocity;
        const char* heard;
    };
    // Presenting finishes when the release velocity points along the swipe. Dismissing finishes
    // when it points against it. Zero velocity cancels.
    const Case cases[] = {
        {YBXSwipeDirectionTopToBottom, true, 200, "finish"},  {YBXSwipeDirectionTopToBottom, true, -200, "cancel"},
        {YBXSwipeDirectionTopToBottom, true, 0, "cancel"},    {YBXSwipeDirectionTopToBottom, false, 200, "cancel"},
        {YBXSwipeDirectionTopToBottom, false, -200, "finish"}, {YBXSwipeDirectionBottomToTop, true, -200, "finish"},
        {YBXSwipeDirectionBottomToTop, true, 200, "cancel"},  {YBXSwipeDirectionBottomToTop, false, 200, "finish"},
        {YBXSwipeDirectionBottomToTop, false, -200, "cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + (c.presenting ? " presenting " : " dismissing ") + std::to_string(c.velocity));
        swipe()->direction_ = c.direction;
        // Picks whether the animation counts as presenting or dismissing, which decides which
        // velocity sign finishes.
        if (c.presenting)
            sel::willAnimatePresentation(animation.get());
        else
            sel::willAnimateDismissal(animation.get());
        delegate->heard.clear();
        // Only the velocity decides; the release point is the same for every case.
        gesture::drivePan(as<UIPanGestureRecognizer>(recognizer.get()), UIGestureRecognizerStateEnded, {10, 300}, {0, c.velocity});
        EXPECT_EQ(delegate->heard, std::vector<std::string>{c.heard});
    }
    // A pan the system cancels takes the transition with it.
    delegate->heard.clear();
    // Beginning a pan tells the delegate nothing; only the end or the cancel does.
    gesture::drivePan(as<UIPanGestureRecognizer>(recognizer.get()), UIGestureRecognizerStateBegan, {10, 300});
    EXPECT_TRUE(delegate->heard.empty());
    gesture::drivePan(as<UIPanGestureRecognizer>(recognizer.get()), UIGestureRecognizerStateCancelled, {10, 300});
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"cancel"});
}

TEST_F(SwipeInteraction, ItHandsOutItsAnimationAndItselfAsTransitioningDelegate) {
    // Asking for the presentation animation returns the shared animation and marks it as
    // presenting.
    Ref<Object> presented = sel::animationControllerForPresentedController_presentingController_sourceController_(controller.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(presented.get(), animation.get());
    EXPECT_TRUE(swipe()->presenting_);
    // The controller drives its own presentation, so the pan's progress moves that transition.
    EXPECT_EQ(sel::interactionControllerForPresentation_(controller.get(), animation.get()).get(), controller.get());
    // The same animation object handles dismissal, flipped to not presenting.
    EXPECT_EQ(sel::animationControllerForDismissedController_(controller.get(), nullptr).get(), animation.get());
    EXPECT_FALSE(swipe()->presenting_);
    // No interaction controller is offered for dismissal, so dismissal runs without the pan.
    EXPECT_FALSE(respondsToSelector(controller.get(), sel::interactionControllerForDismissal_.name));
}

TEST_F(SwipeInteraction, FramesForBothDirectionsWithAndWithoutTheAdDraggedAlong) {
    struct Case {
        const char* name;
        long long direction;
        bool draggable;
        // A scale transform marks the ad as stretched. The test then expects no screenshot and the
        // same frames as with no draggable view.
        bool stretched;  // the ad's picture would change size on the way
        double sheetY;
        bool shown;
        Rect screenshotEnd;
    };
    // The ad at (0, 100, 320, 50) of a 320 x 568 container; the swipe began at y 120.
    const Case cases[] = {
        {"top to bottom, dragged", YBXSwipeDirectionTopToBottom, true, false, 100 - 568, true, Rect(0, 568, 320, 50)},
        {"bottom to top, dragged", YBXSwipeDirectionBottomToTop, true, false, 150, true, Rect(0, -50, 320, 50)},
        {"top to bottom, alone", YBXSwipeDirectionTopToBottom, false, false, 120 - 568, false, Rect()},
        {"bottom to top, alone", YBXSwipeDirectionBottomToTop, false, false, 120, false, Rect()},
        {"top to bottom, stretched", YBXSwipeDirectionTopToBottom, true, true, 120 - 568, false, Rect()},
        {"bottom to top, stretched", YBXSwipeDirectionBottomToTop, true, true, 120, false, Rect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<UIView> container = UIView::make("UIView", Rect(0, 0, 320, 568));
        Ref<UIView> ad = UIView::make("UIView", Rect(0, 100, 320, 50));
        sel::addSubview_(container.get(), ad.get());
        // Scaling 1 x 2 would make the ad's picture change size on the way.
        if (c.stretched) sel::setTransform_(ad.get(), AffineTransform::makeScale(1, 2));
        Ref<Object> sheet = newObject("UIViewController");
        swipe()->direction_ = c.direction;
        swipe()->startY_ = 120;
        sel::setDraggableView_(animation.get(), c.draggable ? ad.get() : nullptr);

        Ref<YBXAnimationContext> presenting = swipe()->presentationContext(container.get(), sheet.get());
        EXPECT_EQ(presenting->animatedViewController_.get(), sheet.get());
        EXPECT_EQ(presenting->animatedViewStartFrame_, Rect(0, c.sheetY, 320, 568));
        EXPECT_EQ(presenting->animatedViewEndFrame_, Rect(0, 0, 320, 568));
        // The start frame is saved, so dismissal can return the sheet to it.
        EXPECT_EQ(sel::animatedViewFrameBeforeAnimation(animation.get()), Rect(0, c.sheetY, 320, 568));
        EXPECT_EQ(sel::draggableViewShownOnPresentation(animation.get()), c.shown);
        EXPECT_EQ(static_cast<bool>(presenting->draggableViewScreenshot_), c.shown);
        // The screenshot starts over the ad's own frame and exists only when it is shown.
        EXPECT_EQ(presenting->draggableViewStartFrame_, c.shown ? sel::frame(ad.get()) : Rect());
        EXPECT_EQ(presenting->draggableViewEndFrame_, c.screenshotEnd);
        EXPECT_EQ(sel::draggableViewEndFrameAfterAnimation(animation.get()), c.screenshotEnd);

        // Dismissal goes back to the saved frames from where the sheet is.
        sel::setFrame_(sel::view(sheet.get()).get(), Rect(0, 0, 320, 568));
        Ref<YBXAnimationContext> dismissing = swipe()->dismissalContext(container.get(), sheet.get());
        EXPECT_EQ(dismissing->animatedViewStartFrame_, Rect(0, 0, 320, 568));
        EXPECT_EQ(dismissing->animatedViewEndFrame_, Rect(0, c.sheetY, 320, 568));
        EXPECT_EQ(static_cast<bool>(dismissing->draggableViewScreenshot_), c.shown);
        // Dismissal runs the screenshot back from where presentation left it to the ad's frame.
        EXPECT_EQ(dismissing->draggableViewStartFrame_, c.screenshotEnd);
        EXPECT_EQ(dismissing->draggableViewEndFrame_, c.shown ? sel::frame(ad.get()) : Rect());
    }
}

}  // namespace
}  // namespace adlib
