// The web app controller: its close button (custom close and MRAID), the
// expanded banner's round trip, the interstitial's viewability calls, the
// kept content and "onshow", the MRAID rotation fades, and the transparent
// interstitial laid over the key window (slide-in, rotation, fade-out, kept
// alive by nothing but itself). Events sent to pages and rotations are
// recorded at the ad web view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "adlib/foundation/intrinsic_images.h"
#include "adlib/render/web_app_view_controller.h"
#include "adlib/render/web_view.h"
#include "platform/foundation/notification_center.h"
#include "platform/uikit/animation.h"
#include "platform/uikit/application.h"
#include "platform/uikit/button.h"
#include "platform/uikit/screen.h"
#include "platform/uikit/window.h"
#include "platform/webkit/selectors.h"
#include "tests/adlib/adlib_fixture.h"
#include "tests/adlib/render/full_screen_support.h"

namespace adlib {
namespace {

using testing::AdLibEnvironment;
using testing::slotCalls;

// One log shared by the page hooks and the tests. Each entry is either an event name sent to a
// page or "rotated <orientation>". The fixture's constructor and several tests clear it, so counts
// cover only the current test or case.
std::vector<std::string>& pageCalls() {
    static std::vector<std::string> log;
    return log;
}

// MSHookMessageEx writes the replaced implementation into these pointers. The hooks call through
// them so the web view still does its own work after the call is logged.
void (*previousNotify)(id, std::string) = nullptr;
void (*previousDidRotate)(id, long long) = nullptr;

// Hooks two YBXWebView messages. The unary plus turns each captureless lambda into a plain
// function pointer, which is the form the hook takes.
void registerPageRecorders() {
    MSHookMessageEx(objc_getClass("YBXWebView"), sel::notifyOfSdkEvent_,
                    +[](id self, std::string event) {
                        pageCalls().push_back(event);
                        previousNotify(self, event);
                    },
                    &previousNotify);
    MSHookMessageEx(objc_getClass("YBXWebView"), sel::didRotateToOrientation_,
                    +[](id self, long long o) {
                        // The "rotated " prefix lets events() drop rotations, and lets tests count
                        // one orientation, such as "rotated 3".
                        pageCalls().push_back("rotated " + std::to_string(o));
                        previousDidRotate(self, o);
                    },
                    &previousDidRotate);
}

// Each test gets a 320 x 480 key window with a root view controller to present from. It also gets
// a plain slot and an MRAID slot to hand to controllers.
class WebAppTest : public ::testing::Test {
protected:
    // Members are built in declaration order (env, fakes, window, root, slot, mraidSlot) before
    // this body runs. Clearing both logs here drops anything that setup itself recorded.
    WebAppTest() {
        sel::setRootViewController_(window.get(), root.get());
        sel::makeKeyAndVisible(window.get());
        slotCalls().clear();
        pageCalls().clear();
    }

    // Passing no web view makes the controller build its own page. Passing no slot gives it the
    // fixture's plain slot.
    Ref<YBXWebAppViewController> make(id webView = nullptr, id slotFor = nullptr) {
        Ref<YBXWebAppViewController> made = as<YBXWebAppViewController>(sel::initWithWebView_(alloc("YBXWebAppViewController"), webView).get());
        sel::setSlot_(made.get(), slotFor ? slotFor : slot.get());
        return made;
    }
    int count(const std::vector<std::string>& log, const std::string& what) { return std::count(log.begin(), log.end(), what); }
    // The events sent to pages, without the rotations.
    std::vector<std::string> events() {
        std::vector<std::string> sent;
        for (const std::string& s : pageCalls())
            if (s.rfind("rotated ", 0) != 0) sent.push_back(s);
        return sent;
    }
    // The durations of the animations since `from` that changed a property of a view.
    static std::vector<double> animated(const void* view, std::string_view property, std::size_t from) {
        // Tests take records().size() before an action and pass it as `from`, so only animations
        // started by that action are counted.
        std::vector<double> durations;
        const auto& records = platform::animation::records();
        for (std::size_t i = from; i < records.size(); ++i)
            if (records[i].changed(view, property)) durations.push_back(records[i].duration);
        return durations;
    }
    UIApplication* app() { return UIApplication::sharedApplication(); }

    AdLibEnvironment env;
    // Before the members that are made of them.
    struct Fakes {
        // Runs before window, root and the slots are made, so the full-screen fakes and page hooks
        // are in place when those members are built.
        Fakes() {
            testing::registerFullScreenFakes();
            registerPageRecorders();
        }
    } fakes;
    // The window is made key in the constructor. The transparent interstitial attaches its view to
    // this window.
    Ref<UIWindow> window = UIView::make<UIWindow>("UIWindow", Rect(0, 0, 320, 480));
    Ref<Object> root = newObject("UIViewController");
    Ref<Object> slot = testing::makeFullScreenSlot();
    Ref<Object> mraidSlot = testing::makeFullScreenSlot(true);
};

// --- the close button ---------------------------------------------------------------------------------

TEST_F(WebAppTest, TheCloseButtonFollowsCustomCloseAndMRAID) {
    // The shared image set, used to check which image the close button shows.
    Ref<Object> images = YBXIntrinsicImagesSharedInstance();
    // customClose and mraid are the inputs. shown says whether the button sits in the controller's
    // view. transparentImage picks the expected image when it is shown.
    struct Case {
        bool customClose, mraid;
        bool shown;
        bool transparentImage;
    } cases[] = {
        {false, false, true, false},
        {false, true, true, false},
        {true, false, false, false},
        // The creative draws its own mark over a live, invisible tap area.
        {true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.customClose) + " " + std::to_string(c.mraid));
        // A fresh controller for each case, given the MRAID slot or the plain one.
        Ref<YBXWebAppViewController> controller = make(nullptr, c.mraid ? mraidSlot.get() : slot.get());
        sel::setUseCustomClose_(controller.get(), c.customClose);
        sel::presentFromViewController_(controller.get(), root.get());
        auto* button = as<UIButton>(controller->closeButton_.get());
        EXPECT_EQ(sel::accessibilityLabel(button), Value(kYBXCloseButtonLabel));
        EXPECT_TRUE(sel::showsTouchWhenHighlighted(button));
        // MRAID: 50 x 50 at the content's top right; else 32 x 32 at its top left.
        const Rect content = sel::frame(controller->webView_.get());
        // For example, content at x 0 with width 320 puts the MRAID button at (270, 0, 50, 50),
        // and the other button at (0, 0, 32, 32).
        EXPECT_EQ(sel::frame(button), c.mraid ? Rect(content.x() + content.width() - 50, content.y(), 50, 50)
                                              : Rect(content.x(), content.y(), 32, 32));
        EXPECT_EQ(sel::superview(button).get(), c.shown ? sel::view(controller.get()).get() : nullptr);
        if (c.shown) {
            Ref<Object> expected = c.transparentImage ? sel::transparentImage(images.get()) : sel::closeButton(images.get());
            EXPECT_EQ(sel::imageForState_(button, UIControlStateNormal).get(), expected.get());
            // A tap closes the ad.
            sel::sendActionsForControlEvents_(button, UIControlEventTouchUpInside);
            // After the tap the root no longer presents anything, so the ad has been dismissed.
            EXPECT_FALSE(sel::presentedViewController(root.get()));
        } else {
            // Switching custom close off again brings the button back.
            sel::setUseCustomClose_(controller.get(), false);
            EXPECT_EQ(sel::superview(button).get(), sel::view(controller.get()).get());
            // No tap happened in this branch, so the controller is closed directly.
            sel::relinquishScreen(controller.get());
        }
        // Lets the dismissal finish before the next case presents from the same root.
        platform::testing::advance(1);
    }
}

// --- the expanded banner ------------------------------------------------------------------------------

TEST_F(WebAppTest, AnExpandedBannerComesBackAsItWas) {
    // The banner fills the window's bottom 50 points (430 + 50 = 480). It holds the page, and the
    // page carries its own delegate and view controller, which must come back later.
    Ref<UIView> banner = UIView::make("UIView", Rect(0, 430, 320, 50));
    sel::addSubview_(sel::view(root.get()).get(), banner.get());
    Ref<YBXWebView> page = UIView::make<YBXWebView>("YBXWebView", Rect(0, 0, 320, 50));
    sel::addSubview_(banner.get(), page.get());
    Ref<Object> bannerDelegate = newObject("YBXWebViewDelegate");
    sel::setDelegate_(page.get(), bannerDelegate.get());
    Ref<Object> bannerController = newObject("UIViewController");
    sel::setViewController_(page.get(), bannerController.get());

    // Handing over a page that sits inside a banner is what makes the controller expandable.
    Ref<YBXWebAppViewController> controller = make(page.get());
    EXPECT_TRUE(controller->isExpandable_);
    sel::presentFromViewController_(controller.get(), root.get());
    EXPECT_EQ(sel::superview(page.get()).get(), sel::view(controller.get()).get());
    EXPECT_EQ(sel::viewController(page.get()).get(), controller.get());
    EXPECT_EQ(sel::delegate(page.get()).get(), controller->webViewDelegate_.get());
    // A picture of the page is put in the banner at the page's old frame, (0, 0, 320, 50), while
    // the page itself is in the controller.
    ASSERT_TRUE(controller->renderedBanner_);
    EXPECT_EQ(sel::superview(controller->renderedBanner_.get()).get(), banner.get());
    EXPECT_EQ(sel::frame(controller->renderedBanner_.get()), Rect(0, 0, 320, 50));

    sel::relinquishScreen(controller.get());
    platform::testing::advance(1);
    // "expanding" is sent when the controller is presented; "onhide" and then "collapsed" are sent
    // when it closes.
    EXPECT_EQ(events(), (std::vector<std::string>{"expanding", "onhide", "collapsed"}));
    EXPECT_EQ(sel::superview(page.get()).get(), banner.get());
    EXPECT_EQ(sel::frame(page.get()), Rect(0, 0, 320, 50));
    EXPECT_EQ(sel::delegate(page.get()).get(), bannerDelegate.get());
    EXPECT_EQ(sel::viewController(page.get()).get(), bannerController.get());
    // The banner's own settings, which the expansion replaced.
    EXPECT_FALSE(sel::bounces(sel::scrollView(page.get()).get()));
    EXPECT_FALSE(sel::scalesPageToFit(sel::webView(page.get()).get()));
    EXPECT_TRUE(sel::mediaPlaybackRequiresUserAction(page.get()));
    EXPECT_FALSE(sel::isHidden(page.get()));

    // The picture left in the banner goes with the controller.
    Ref<Object> picture = controller->renderedBanner_;
    // Dropping the last strong reference and advancing 0 s lets the release run. The picture must
    // then leave the banner.
    controller = nullptr;
    platform::testing::advance(0);
    EXPECT_FALSE(sel::superview(picture.get()));
}

// A banner grown past what can be pictured expands without its picture.
TEST_F(WebAppTest, ABannerTooLargeToPictureExpandsWithoutAPicture) {
    Ref<UIView> banner = UIView::make("UIView", Rect(0, 430, 320, 50));
    sel::addSubview_(sel::view(root.get()).get(), banner.get());
    // At 5000 x 5000 no picture is made, so the banner is left with no subviews while the page is
    // expanded.
    Ref<YBXWebView> page = UIView::make<YBXWebView>("YBXWebView", Rect(0, 0, 5000, 5000));
    sel::addSubview_(banner.get(), page.get());
    Ref<YBXWebAppViewController> controller = make(page.get());
    sel::presentFromViewController_(controller.get(), root.get());
    EXPECT_EQ(sel::superview(page.get()).get(), sel::view(controller.get()).get());
    EXPECT_FALSE(controller->renderedBanner_);
    EXPECT_TRUE(sel::subviews(banner.get()).array().empty());

    sel::relinquishScreen(controller.get());
    platform::testing::advance(1);
    EXPECT_EQ(sel::superview(page.get()).get(), banner.get());
    // The oversized frame is restored exactly, even without a picture.
    EXPECT_EQ(sel::frame(page.get()), Rect(0, 0, 5000, 5000));
}

TEST_F(WebAppTest, OnlyTheInterstitialsControllerTellsItsSlotOfViewability) {
    struct Case {
        const char* name;
        bool handedWebView, inBanner, isInterstitial;
        bool expanding;
        std::vector<std::string> slotHears;
    } cases[] = {
        {"the interstitial", true, false, true, false, {"interstitialViewWillAppear", "interstitialViewWillDisappear"}},
        {"an expanded banner", true, true, false, true, {}},
        {"a web app opened by a creative", false, false, false, false, {}},
    };
    // The lambda given to the class builder captures nothing, so it reaches this fixture's slot
    // through this static. It is set again for every test instance.
    static Ref<Object>* interstitialSlot = nullptr;
    interstitialSlot = &slot;
    // A class whose only method, slot, returns the fixture's slot. The interstitial controller
    // reports viewability through it.
    ClassBuilder<NSObject>("WebAppTestInterstitial", "NSObject").method(sel::slot, [](id) { return *interstitialSlot; });
    Ref<Object> interstitial = newObject("WebAppTestInterstitial");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both logs are cleared per case, so each case's expectations cover only its own present
        // and close.
        slotCalls().clear();
        pageCalls().clear();
        Ref<UIView> banner = UIView::make("UIView", Rect(0, 430, 320, 50));
        Ref<YBXWebView> page = UIView::make<YBXWebView>("YBXWebView", Rect(0, 0, 320, 50));
        if (c.inBanner) sel::addSubview_(banner.get(), page.get());
        Ref<YBXWebAppViewController> controller = make(c.handedWebView ? page.get() : nullptr);
        if (c.isInterstitial) sel::setInterstitial_(controller.get(), interstitial.get());
        EXPECT_EQ(controller->isExpandable_, c.inBanner);
        sel::presentFromViewController_(controller.get(), root.get());
        sel::relinquishScreen(controller.get());
        platform::testing::advance(1);
        std::vector<std::string> heard;
        // Only slot messages that begin with "interstitialView" count as viewability calls.
        for (const std::string& s : slotCalls())
            if (s.rfind("interstitialView", 0) == 0) heard.push_back(s);
        EXPECT_EQ(heard, c.slotHears);
        EXPECT_EQ(count(pageCalls(), "expanding"), c.expanding ? 1 : 0);
        EXPECT_EQ(count(pageCalls(), "collapsed"), c.expanding ? 1 : 0);
    }
}

TEST_F(WebAppTest, KeptContentLoadsWithItsDelegateAndHearsOnShowOnce) {
    Ref<YBXWebAppViewController> controller = make();
    // HTML loaded before presentation is kept in HTMLToLoad_ rather than loaded at once.
    sel::loadHTML_baseURL_(controller.get(), Value("<p>web app</p>"), NSURL::URLWithString("http://ads.test/").get());
    EXPECT_TRUE(controller->HTMLToLoad_.isString());
    sel::presentFromViewController_(controller.get(), root.get());
    // Presenting hands the kept HTML to the page and clears the field to nil.
    EXPECT_TRUE(controller->HTMLToLoad_.isNil());
    // Advancing lets the load complete. The delegate then reports a load, and "onshow" must have
    // been sent exactly once, not once more for the load.
    platform::testing::advance(1);
    EXPECT_TRUE(sel::hasLoadedAtLeastOnce(controller->webViewDelegate_.get()));
    EXPECT_EQ(count(pageCalls(), "onshow"), 1);
    sel::relinquishScreen(controller.get());
}

// --- rotation -------------------------------------------------------------------------------------------

TEST_F(WebAppTest, AnMRAIDCloseButtonFadesAcrossARotation) {
    // The same rotation is run with and without MRAID, and only the MRAID button is expected to
    // animate.
    for (bool mraid : {true, false}) {
        SCOPED_TRACE(mraid);
        pageCalls().clear();
        Ref<YBXWebAppViewController> controller = make(nullptr, mraid ? mraidSlot.get() : slot.get());
        sel::presentFromViewController_(controller.get(), root.get());
        const std::size_t before = platform::animation::records().size();
        // The page must hear this rotation exactly once, logged as "rotated 3".
        platform::uikit::rotateDevice(UIInterfaceOrientationLandscapeRight);
        platform::testing::advance(1);
        auto* button = as<UIView>(controller->closeButton_.get());
        // MRAID gives two 0.2 s alpha animations on the button, ending at alpha 1; otherwise there
        // are none.
        const std::vector<double> fades = mraid ? std::vector<double>{0.2, 0.2} : std::vector<double>{};
        EXPECT_EQ(animated(button, "alpha", before), fades);
        EXPECT_EQ(sel::alpha(button), 1);
        if (mraid) {
            // After rotating, the MRAID button is re-anchored 50 points in from the content's
            // right edge.
            EXPECT_EQ(sel::frame(button).x(), sel::frame(controller->webView_.get()).width() - 50);
        }
        EXPECT_EQ(count(pageCalls(), "rotated 3"), 1);
        sel::relinquishScreen(controller.get());
        platform::testing::advance(1);
        // Back to portrait, so the next case starts from the same orientation.
        platform::uikit::rotateDevice(UIInterfaceOrientationPortrait);
    }
}

// --- the transparent interstitial -------------------------------------------------------------------------

TEST(TransparentInterstitialGeometry, SlideInOffsetsAndRotationsPerOrientation) {
    // Offsets are whole frame sizes: 460 tall, 320 wide. Checking a against cos and b against sin
    // pins the rotation angle. For example, an angle of pi/2 needs a near 0 and b near 1.
    const Rect f(0, 0, 320, 460);
    struct Case {
        long long orientation;
        Point offset;
        double angle;
    } cases[] = {{1, {0, 460}, 0}, {2, {0, -460}, 3.14159265358979}, {3, {-320, 0}, 1.5707963267949},
                 {4, {320, 0}, -1.5707963267949}, {0, {0, 460}, 0}, {7, {0, 460}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const Point offset = YBXSlideInOffset(c.orientation, f);
        EXPECT_EQ(offset.x, c.offset.x);
        EXPECT_EQ(offset.y, c.offset.y);
        const AffineTransform t = YBXTransformForOrientation(c.orientation);
        EXPECT_NEAR(t.b, std::sin(c.angle), 1e-9);
        EXPECT_NEAR(t.a, std::cos(c.angle), 1e-9);
    }
    // Centered: x = 10 + (300 - 100) / 2 = 110 and y = 20 + (150 - 50) / 2 = 70.
    EXPECT_EQ(YBXFrameOfSizeCenteredInFrame(Size{100, 50}, Rect(10, 20, 300, 150)), Rect(110, 70, 100, 50));
}

TEST_F(WebAppTest, ATransparentInterstitialLivesOverTheKeyWindowUntilItCloses) {
    // Both ways of closing are run: relinquishing the screen, and opening something in the
    // application.
    for (bool openedInApp : {false, true}) {
        SCOPED_TRACE(openedInApp);
        // The status bar starts shown, and the test checks it stays shown throughout.
        app()->statusBarHidden_ = false;
        pageCalls().clear();
        // A weak reference watches the controller's lifetime without keeping it alive.
        WeakRef<Object> alive;
        Ref<Object> content, page;
        Ref<Object> view;
        {
            Ref<YBXWebAppViewController> controller = make();
            sel::setTransparentInterstitial_(controller.get(), true);
            const std::size_t before = platform::animation::records().size();
            sel::presentFromViewController_(controller.get(), root.get());
            alive = WeakRef<Object>(controller.get());
            view = sel::view(controller.get());
            content = controller->contentView_;
            page = controller->webView_;
            // Nothing is presented modally. Instead the controller's view is added straight to the
            // key window.
            EXPECT_FALSE(sel::presentedViewController(root.get()));
            EXPECT_EQ(sel::superview(view.get()).get(), window.get());
            EXPECT_TRUE(controller->displayingAsTransparentInterstitial_);
            EXPECT_FALSE(app()->statusBarHidden_);
            ASSERT_TRUE(content);
            const Rect screen = sel::bounds(UIScreen::mainScreen());
            // The content is a square whose side is the screen's longer side.
            const double side = std::max(screen.width(), screen.height());
            EXPECT_EQ(sel::bounds(content.get()).size.width, side);
            EXPECT_EQ(sel::bounds(content.get()).size.height, side);
            EXPECT_EQ(sel::superview(page.get()).get(), content.get());
            EXPECT_EQ(sel::superview(controller->closeButton_.get()).get(), content.get());
            // The slide-in.
            EXPECT_EQ(animated(content.get(), "center", before), std::vector<double>{0.4});
        }
        // Held by nothing but itself.
        platform::testing::advance(1);
        // The only strong reference left this scope a second ago, yet the controller still lives.
        ASSERT_FALSE(alive.expired());

        // A status-bar change: the 0.4 s update, then the page hears the rotation.
        const int rotations = count(pageCalls(), "rotated 1");
        NSNotificationCenter::defaultCenter()->postNotificationName(UIApplicationDidChangeStatusBarFrameNotification, Value());
        // The notification starts a 0.4 s animation at once, but the page hears the rotation only
        // once that time has passed.
        EXPECT_EQ(platform::animation::last()->duration, 0.4);
        EXPECT_EQ(count(pageCalls(), "rotated 1"), rotations);
        platform::testing::advance(0.4);
        EXPECT_EQ(count(pageCalls(), "rotated 1"), rotations + 1);

        const std::size_t closing = platform::animation::records().size();
        {
            // lock gives a strong reference that ends with this block, so it does not keep the
            // controller alive afterwards.
            Ref<Object> controller = alive.lock();
            if (openedInApp) {
                sel::didOpenInApplication(controller.get());
            } else {
                sel::relinquishScreen(controller.get());
            }
        }
        // Closing fades the page out over 0.2 s and sends "onhide" once, leaving the status bar
        // shown.
        EXPECT_EQ(animated(page.get(), "alpha", closing), std::vector<double>{0.2});
        EXPECT_EQ(count(pageCalls(), "onhide"), 1);
        EXPECT_FALSE(app()->statusBarHidden_);
        // The view stays in the window until the fade ends. Advancing 0.21 s, just past 0.2,
        // removes it.
        EXPECT_TRUE(sel::superview(view.get()));
        platform::testing::advance(0.21);
        EXPECT_FALSE(sel::superview(view.get()));
        // A zero advance lets the final release run, after which the weak reference has expired.
        platform::testing::advance(0);
        EXPECT_TRUE(alive.expired());
    }
}

}  // namespace
}  // namespace adlib
