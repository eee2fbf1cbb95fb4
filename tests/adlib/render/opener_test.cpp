// The opener: the auto-click gate, leaving for another app, the store sheet
// (waiting, preloaded, the cache), purchases, the browser and web apps,
// expansion, the composers, the calendar editor and the publisher toolbar.
// A recording slot and delegate stand beside it; what is shown is read from
// the publisher's controller in a visible window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "adlib/render/web_app_view_controller.h"
#include "adlib/render/browser_view_controller.h"
#include "adlib/foundation/application.h"
#include "adlib/foundation/configuration.h"
#include "adlib/render/in_app_purchase.h"
#include "adlib/render/mraid_pmsg_handler.h"
#include "adlib/render/opener.h"
#include "adlib/render/publisher_toolbar_controller.h"
#include "adlib/render/view_controller.h"
#include "adlib/render/web_view.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/frameworks/eventkit.h"
#include "platform/frameworks/messageui.h"
#include "platform/frameworks/storekit.h"
#include "platform/network/transport.h"
#include "platform/uikit/application.h"
#include "platform/uikit/window.h"
#include "tests/adlib/adlib_fixture.h"
#include "tests/adlib/render/opener_support.h"

namespace adlib {
namespace {

using testing::AdLibEnvironment;
using testing::calls;

// Starts null. MSHookMessageEx fills it with the implementation that YBXOpener had before the
// hook, and the hook forwards every composer presentation through it, so it must be set before any
// opener presents a composer.
void (*previousPresentComposer)(id, id) = nullptr;

// Registers TestOpenerDelegate, whose two callbacks each add one line to the shared call log. It
// also wraps YBXOpener's composer presentation, so each attempt is logged as
// "presentComposerController:" before the real presentation runs. The fixture calls this each time
// it is constructed, through its Recorders member.
void registerOpenerDelegate() {
    ClassBuilder<NSObject>("TestOpenerDelegate", "NSObject")
        .method(sel::didOpenInApplication, [](id) { calls().push_back("didOpenInApplication"); })
        .method(sel::didLeaveApplication, [](id) { calls().push_back("didLeaveApplication"); });
    // The hook logs first and then forwards, so a composer is still really presented. The log line
    // counts every attempt, including retries that present nothing, which is how the
    // dropped-composer test sees its single last try.
    MSHookMessageEx(objc_getClass("YBXOpener"), sel::presentComposerController_,
                    +[](id self, id composer) {
                        calls().push_back("presentComposerController:");
                        previousPresentComposer(self, composer);
                    },
                    &previousPresentComposer);
}

// Each test gets a key, visible 320 x 568 window with a plain root controller. The fixture's web
// view sits in the root's view, and an opener is wired to the recording slot, the recording
// delegate, the root and that view. What root presents and what the shared application is asked to
// open are the two outputs most tests read, together with the call log.
class OpenerTest : public ::testing::Test {
protected:
    // The SDK-core page is installed before anything else, so events the opener sends to the
    // library land in a page the scripted engine records.
    OpenerTest() {
        testing::installSDKCorePage();
        sel::setRootViewController_(window.get(), root.get());
        sel::makeKeyAndVisible(window.get());
        sel::addSubview_(sel::view(root.get()).get(), view.get());
        opener = makeOpener();
        // Setting up the window and the opener can itself reach the recorders; clearing here means
        // each test's log starts with its own calls only.
        calls().clear();
    }

    // The page goes while the environment it was made in still stands.
    ~OpenerTest() override { testing::detail::sdkCorePage() = nullptr; }

    // Builds a fresh opener wired like the fixture's. Tests that need a clean auto-click or touch
    // state per case call this instead of reusing the fixture's opener.
    Ref<YBXOpener> makeOpener() {
        Ref<YBXOpener> made = as<YBXOpener>(newObject("YBXOpener"));
        sel::setSlot_(made.get(), slot.get());
        sel::setDelegate_(made.get(), delegate.get());
        sel::setViewController_(made.get(), root.get());
        sel::setWebView_(made.get(), view.get());
        return made;
    }

    // Null when root presents nothing. Tests use it both to check that nothing appeared and to
    // fetch the controller that did.
    Ref<Object> presented() { return sel::presentedViewController(root.get()); }
    // Returned by reference so a test can clear it between cases; each entry wraps the NSURL the
    // application was asked to open.
    std::vector<Value>& opened() { return UIApplication::sharedApplication()->openedURLs_; }
    // A null result for an unparsable string would flow straight into the opener as a nil URL.
    static Ref<NSURL> url(std::string_view text) { return NSURL::URLWithString(text); }

    // Declared first, so it is built before every other member and destroyed after them. The
    // destructor above drops the page while it still stands.
    AdLibEnvironment env;
    // Before the members that are made of them.
    struct Recorders {
        // Members are built in declaration order. The slot and delegate below are made from the
        // classes registered here, so this member must stay ahead of them.
        Recorders() {
            testing::registerRecorders();
            registerOpenerDelegate();
        }
    } recorders;
    // This 320 x 568 frame is the screen that the resize cases check close regions and on-screen
    // positions against.
    Ref<UIWindow> window = UIView::make<UIWindow>("UIWindow", Rect(0, 0, 320, 568));
    Ref<Object> root = newObject("UIViewController");
    // A banner-sized web view; the resize tests move it into a banner view and back.
    Ref<YBXWebView> view = UIView::make<YBXWebView>("YBXWebView", Rect(0, 0, 320, 50));
    Ref<Object> slot = newObject("TestRecordingSlot");
    Ref<Object> delegate = newObject("TestOpenerDelegate");
    // Left null here and set in the constructor body, once the slot, delegate, root and view it is
    // wired to all exist.
    Ref<YBXOpener> opener;
};

// The log of an opening that stays inside the app: the slot pings its click URLs, then the
// delegate hears didOpenInApplication.
const std::vector<std::string> kInApp = {"slot pingClickURLs", "didOpenInApplication"};
// The log of an opening that leaves the app's own screens, such as a composer: the ping, then
// didLeaveApplication.
const std::vector<std::string> kOutside = {"slot pingClickURLs", "didLeaveApplication"};

// --- the gate --------------------------------------------------------------------------------------

TEST_F(OpenerTest, TheGateOpensForUnprotectedAdsAndTouchedOnes) {
    // Four cases cover every combination of protected and touched; only a protected, untouched ad
    // is blocked.
    struct Case {
        bool protectedAd, touched;
        bool opens;
    } cases[] = {{false, false, true}, {false, true, true}, {true, true, true}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::flag(c.protectedAd) + " " + testing::flag(c.touched));
        Ref<YBXOpener> o = makeOpener();
        sel::setAutoClickProtected_(o.get(), c.protectedAd);
        // The touch is recorded on the web view, not the opener, so it carries across the fresh
        // openers made per case.
        sel::setTouched_(view.get(), c.touched);
        sel::setNavigationURL_(o.get(), Value("http://shop.test/x"));
        sel::setAdDebugDialog_(view.get(), Value("ad 7"));
        opened().clear();
        calls().clear();
        // The count of scripts evaluated so far, so eventsNamed only sees events sent during this
        // case.
        const std::size_t before = webkit::ScriptedPages::shared().evaluated().size();
        sel::openApp_(o.get(), url("http://shop.test/x").get());
        // openApp_ opens only after the run loop turns, so the loop is advanced before the opened
        // list is read.
        platform::testing::advance(0);
        const std::vector<Value> blocked = testing::eventsNamed("navigationBlocked", before);
        if (c.opens) {
            EXPECT_EQ(opened().size(), 1u);
            EXPECT_TRUE(blocked.empty());
        } else {
            EXPECT_TRUE(opened().empty());
            // A blocked opening neither pings nor tells the delegate: the log stays empty.
            EXPECT_TRUE(calls().empty());
            ASSERT_EQ(blocked.size(), 1u);
            EXPECT_EQ(blocked[0], (Value{{"navigationURL", "http://shop.test/x"}, {"debugDialog", "ad 7"}}));
        }
    }
}

TEST_F(OpenerTest, AnUntouchedProtectedAdOpensNothingAtAll) {
    sel::setAutoClickProtected_(opener.get(), true);
    sel::setNavigationURL_(opener.get(), Value("pmsg://ad/open"));
    const std::size_t before = webkit::ScriptedPages::shared().evaluated().size();
    sel::openBrowserToURL_supportedOrientations_(opener.get(), url("http://b.test/").get(), 1);
    sel::openWebApp_supportedOrientations_usingCustomClose_(opener.get(), url("http://w.test/").get(), 1, false);
    sel::openWebAppWithHTML_supportedOrientations_usingCustomClose_(opener.get(), Value("<b>x</b>"), 1, false);
    sel::expandToWebAppWithSupportedOrientations_usingCustomClose_(opener.get(), 1, false);
    sel::openEmailComposer_(opener.get(), url("mailto:a@b.test").get());
    sel::openSmsComposer_(opener.get(), url("sms:123").get());
    sel::openInAppStoreWithProductID_fallbackURLString_shouldWaitForFetch_(opener.get(), Value("42"), url("http://s.test/").get(), true);
    sel::openInAppPurchase_quantity_reportingURLStringFormats_(opener.get(), Value("p"), 1, Value::Array{});
    sel::openCalendarWithDictionary_(opener.get(), Value{{"start", "a"}, {"end", "b"}, {"summary", "s"}, {"description", "d"}, {"location", "l"}});
    sel::openPublisherToolbar_withAdContent_(opener.get(), Value(), Value("<b>ad</b>"));
    sel::openWebAppWithSize_offset_(opener.get(), Size{300, 250}, Point{0, 0});
    // A full second covers anything the opener would have done later, such as a waiting store
    // sheet or a retried composer.
    platform::testing::advance(1.0);
    EXPECT_FALSE(presented());
    EXPECT_TRUE(opened().empty());
    EXPECT_TRUE(calls().empty());
    // One blocked event per call above: 11 entry points give 11 events.
    EXPECT_EQ(testing::eventsNamed("navigationBlocked", before).size(), 11u);
    // With a touch the resize still opens nothing, and blocks nothing.
    sel::setTouched_(view.get(), true);
    // Counted from the same `before`, the total staying at 11 shows this second resize sends no
    // twelfth event.
    sel::openWebAppWithSize_offset_(opener.get(), Size{300, 250}, Point{0, 0});
    platform::testing::advance(0);
    EXPECT_EQ(testing::eventsNamed("navigationBlocked", before).size(), 11u);
    EXPECT_FALSE(presented());
}

// A creative's own resize message is held to MRAID 2.0's rules, whatever
// script sent it: its close region stays wholly on screen, and an ad that
// must stay on screen is moved there or refused. A refused resize changes
// nothing, not even an earlier resize, and is logged.
TEST_F(OpenerTest, ARawResizeMessageIsHeldToTheRulesOfMRAID) {
    // `frame` is the expected frame in the presenter's view after the resize; nullopt marks a case
    // that must be refused.
    struct Case {
        const char* name;
        const char* query;
        std::optional<Rect> frame;  // in the presenter's view; none: refused
    };
    // The banner shows at (0, 20) in a 320 x 568 screen.
    const Case cases[] = {
        {"lifted as asked", "width=320&height=250&offsetX=0&offsetY=10&customClosePosition=top-right&allowOffscreen=true",
         Rect(0, 30, 320, 250)},
        {"partly off screen, its close region on", "width=400&height=100&offsetX=-100&offsetY=0&customClosePosition=top-right&allowOffscreen=true",
         Rect(-100, 20, 400, 100)},
        {"4096 points, its close region off screen", "width=4096&height=4096&offsetX=0&offsetY=0&customClosePosition=top-right&allowOffscreen=true",
         std::nullopt},
        {"its close region above the screen", "width=320&height=100&offsetX=0&offsetY=-150&customClosePosition=top-right&allowOffscreen=true",
         std::nullopt},
        {"its close region below the screen", "width=300&height=100&offsetX=0&offsetY=500&customClosePosition=bottom-left&allowOffscreen=true",
         std::nullopt},
        {"its close region left of the screen", "width=400&height=100&offsetX=-100&offsetY=0&customClosePosition=top-left&allowOffscreen=true",
         std::nullopt},
        {"kept on screen: moved back", "width=300&height=200&offsetX=50&offsetY=-150&customClosePosition=top-right&allowOffscreen=false",
         Rect(20, 0, 300, 200)},
        {"kept on screen: moved up", "width=320&height=300&offsetX=0&offsetY=400&customClosePosition=bottom-center&allowOffscreen=false",
         Rect(0, 268, 320, 300)},
        {"kept on screen: wider than the screen", "width=400&height=100&offsetX=0&offsetY=0&customClosePosition=top-right&allowOffscreen=false",
         std::nullopt},
        {"kept on screen: taller than the screen", "width=320&height=600&offsetX=0&offsetY=0&customClosePosition=top-right&allowOffscreen=false",
         std::nullopt},
        {"smaller than its close region", "width=40&height=100&offsetX=0&offsetY=0&customClosePosition=top-left&allowOffscreen=true", std::nullopt},
        {"without allowOffscreen", "width=320&height=250&offsetX=0&offsetY=10&customClosePosition=top-right", std::nullopt},
    };
    // A pmsg handler for MRAID requests built on the fixture's opener. Every request sent below
    // must be reported as handled, whether the resize is applied or refused.
    Ref<Object> handler = sel::initWithOpener_(alloc("YBXMRAIDPMSGHandler"), opener.get());
    auto send = [&](const std::string& query) {
        // The case's query is appended after a=resize, so each case supplies size, offset, close
        // position and the allowOffscreen flag.
        Ref<NSURLRequest> request = NSURLRequest::requestWithURL(url("pmsg://mraid/mraid?a=resize&" + query).get());
        EXPECT_TRUE(sel::handleRequest_webView_(handler.get(), request.get(), view.get()));
    };
    // The banner sits at (0, 20) in root's view and holds the web view. A resize lifts the view
    // out of the banner into root's view, adding the banner's origin to the requested offset.
    Ref<UIView> banner = UIView::make<UIView>("UIView", Rect(0, 20, 320, 50));
    sel::addSubview_(sel::view(root.get()).get(), banner.get());
    sel::addSubview_(banner.get(), view.get());
    sel::setFrame_(view.get(), Rect(0, 0, 320, 50));
    const Rect earlier(0, 40, 320, 100);
    // The second pass first applies a valid resize. Each refused case must then leave that earlier
    // frame in place rather than going back to the banner frame.
    for (bool resizedBefore : {false, true}) {
        // Worked cases: "lifted" lands at y 20 + 10 = 30. In "moved back", x 50 plus width 300
        // passes 320, so x becomes 20, and y 20 - 150 = -130 is raised to 0. In "moved up", y 20 +
        // 400 = 420 with height 300 would end at 720, past 568, so y becomes 568 - 300 = 268.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (resizedBefore ? ", resized before" : ""));
            if (resizedBefore) send("width=320&height=100&offsetX=0&offsetY=20&customClosePosition=top-right&allowOffscreen=true");
            // On the first pass this proves the previous putBackFromResize restored the banner
            // frame. On the second it proves the preliminary resize took.
            ASSERT_EQ(sel::frame(view.get()), resizedBefore ? earlier : Rect(0, 0, 320, 50));
            // The superview before this case's resize; a refused resize must leave the view in it.
            Ref<Object> home = sel::superview(view.get());
            platform::log::clear();
            send(c.query);
            if (c.frame) {
                EXPECT_EQ(sel::superview(view.get()).get(), sel::view(root.get()).get());
                EXPECT_EQ(sel::frame(view.get()), *c.frame);
            } else {
                EXPECT_EQ(sel::superview(view.get()).get(), home.get());
                EXPECT_EQ(sel::frame(view.get()), resizedBefore ? earlier : Rect(0, 0, 320, 50));
                EXPECT_TRUE(platform::log::contains("<Orvane> Refused to resize the ad to "));
            }
            // A resize presents no controller and reaches none of the recorders, applied or
            // refused.
            EXPECT_FALSE(presented());
            EXPECT_TRUE(calls().empty());
            // Returns the view to its banner and frame, so each case starts from the same place;
            // the assertion below checks the parent.
            sel::putBackFromResize(view.get());
            ASSERT_EQ(sel::superview(view.get()).get(), banner.get());
        }
    }
    // The banner is removed so it does not stay in root's view after the test.
    sel::removeFromSuperview(banner.get());
}

// --- another app -------------------------------------------------------------------------------------

TEST_F(OpenerTest, LeavingForAnotherAppTellsEveryoneThenOpensAfterTheLoopTurns) {
    // A nil URL does nothing at all: no ping, no delegate call, nothing opened, and the opener
    // does not count it as having left.
    sel::openApp_(opener.get(), nullptr);
    platform::testing::advance(0);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(opened().empty());
    EXPECT_FALSE(sel::didOpenAnotherApplication(opener.get()));

    sel::openApp_(opener.get(), url("itms-apps://app/1").get());
    // The ping and every notice happen at once, in this order, before anything is opened.
    EXPECT_EQ(calls(), (std::vector<std::string>{"slot pingClickURLs", "didLeaveApplication", "slot adWillLeaveApplication",
                                                 "slot willLeaveAppDueToClick"}));
    EXPECT_TRUE(sel::didOpenAnotherApplication(opener.get()));
    // Opening is deferred until the loop turns, so it does not happen inside the navigation
    // decision that asked for it.
    EXPECT_TRUE(opened().empty());  // not inside the navigation decision
    platform::testing::advance(0);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(testing::text(as<NSURL>(opened()[0].object())), "itms-apps://app/1");
}

// --- the store sheet -----------------------------------------------------------------------------------

TEST_F(OpenerTest, AWaitingStoreSheetShowsOnceLoadedOrOpensTheFallback) {
    // Product loads succeed after half a second of test time, so at 0.4 s nothing is shown and at
    // 0.5 s the sheet appears.
    storekit::setProductLoadAnswer(true, 0.5);
    sel::openInAppStoreWithProductID_fallbackURLString_shouldWaitForFetch_(opener.get(), Value("42"), url("http://s.test/").get(), true);
    platform::testing::advance(0.4);
    EXPECT_FALSE(presented());
    platform::testing::advance(0.1);
    auto* sheet = as<SKStoreProductViewController>(presented().get());
    ASSERT_TRUE(sheet);
    // The product ID arrives as the string "42" and is loaded as the number 42.
    EXPECT_EQ(sheet->loadedItemIdentifiers_, std::vector<Value>{Value(42)});
    // The opener is the sheet's delegate, so pressing Done below reaches it and the sheet is
    // dismissed.
    EXPECT_EQ(sheet->delegate_.lock().get(), opener.get());
    // The ping and the in-app notice come only once the sheet is shown, not when the load starts.
    EXPECT_EQ(calls(), kInApp);
    storekit::pressDone(sheet);
    EXPECT_FALSE(presented());

    calls().clear();
    // With a failing load the sheet is never shown; the fallback URL is handed to the application
    // instead.
    storekit::setProductLoadAnswer(false, 0.5);
    sel::openInAppStoreWithProductID_fallbackURLString_shouldWaitForFetch_(opener.get(), Value("42"), url("http://s.test/").get(), true);
    platform::testing::advance(0.6);
    EXPECT_FALSE(presented());
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(testing::text(as<NSURL>(opened()[0].object())), "http://s.test/");
}

// The opener presents from a cover controller that is being dismissed as the product arrives. The
// sheet must not be presented on it, and no opening is reported.
TEST_F(OpenerTest, ALoadedSheetIsNotShownFromAControllerBeingDismissed) {
    Ref<Object> cover = newObject("UIViewController");
    sel::presentViewController_animated_completion_(root.get(), cover.get(), false, Block());
    sel::setViewController_(opener.get(), cover.get());
    storekit::setProductLoadAnswer(true, 0.5);
    // There is no fallback URL, so a sheet that is not shown leaves nothing else to open either.
    sel::openInAppStoreWithProductID_fallbackURLString_shouldWaitForFetch_(opener.get(), Value("42"), nullptr, true);
    // The user closes the cover just as the product arrives.
    as<UIViewController>(cover.get())->beingDismissed_ = true;
    // The load answers at 0.5 s, exactly when the cover is already marked as being dismissed.
    platform::testing::advance(0.5);
    EXPECT_FALSE(sel::presentedViewController(cover.get()));
    EXPECT_TRUE(calls().empty());
}

TEST_F(OpenerTest, APreloadedSheetComesFromTheOpenerThenTheCacheThenANewLoad) {
    YBXApplication* application = YBXApplication::sharedApplication();
    // The application-wide cache holds up to 5 sheets, enough for the one handed back below.
    application->setDiscardableStoreProductViewControllerAppCacheMaxSize(5);
    // The first fetch makes a sheet and starts loading product 7. A second fetch for the same ID
    // returns the sheet the opener already holds, not a new one.
    Ref<Object> first = sel::fetchInAppStoreForProductID_(opener.get(), Value("7"));
    ASSERT_TRUE(first);
    EXPECT_EQ(sel::fetchInAppStoreForProductID_(opener.get(), Value("7")).get(), first.get());
    EXPECT_EQ(as<SKStoreProductViewController>(first.get())->loadedItemIdentifiers_, std::vector<Value>{Value(7)});

    Ref<Object> cached = newObject("SKStoreProductViewController");
    // A sheet put into the application's cache under "8". The opener's fetch then takes it from
    // there: it leaves the cache and joins the opener's own sheets, which makes two.
    application->finishedUsingStoreProductViewController(cached.get(), Value("8"));
    EXPECT_EQ(sel::fetchInAppStoreForProductID_(opener.get(), Value("8")).get(), cached.get());
    EXPECT_FALSE(application->cachedStoreProductViewControllerForProductID(Value("8")));
    EXPECT_EQ(sel::cachedStoreProductViewController(opener.get()).dictionary().size(), 2u);

    // Shown at once, before its product has loaded; the app hears of it once it is up.
    sel::openInAppStoreWithProductID_fallbackURLString_shouldWaitForFetch_(opener.get(), Value("7"), nullptr, false);
    // With shouldWaitForFetch NO, the preloaded sheet for "7" is presented at once, before its
    // product has loaded.
    EXPECT_EQ(presented().get(), first.get());
    // The ping and the in-app notice wait for the loop to turn after presentation.
    EXPECT_TRUE(calls().empty());
    platform::testing::advance(0);
    EXPECT_EQ(calls(), kInApp);
    // A presented sheet leaves the opener's kept sheets, leaving only "8".
    EXPECT_EQ(sel::cachedStoreProductViewController(opener.get()).dictionary().size(), 1u);

    // Only the sheet never shown goes back to the cache.
    opener = nullptr;
    // Releasing the opener hands its kept, never-shown sheet back to the application cache. The
    // presented sheet for "7" is not returned and stays on screen.
    EXPECT_EQ(application->cachedStoreProductViewControllerForProductID(Value("8")).get(), cached.get());
    EXPECT_FALSE(application->cachedStoreProductViewControllerForProductID(Value("7")));
    EXPECT_EQ(presented().get(), first.get());
}

// A creative that preloads product after product keeps only the latest few
// sheets; the older ones go to the process's bounded cache.
TEST_F(OpenerTest, AnAdKeepsAtMostFourPreloadedSheets) {
    // The cache limit of 10 leaves room for both sheets the opener pushes out.
    YBXApplication* application = YBXApplication::sharedApplication();
    application->setDiscardableStoreProductViewControllerAppCacheMaxSize(10);
    std::vector<Ref<Object>> sheets;
    // Six fetches in a row; the opener keeps only the newest kYBXPreloadedStoreSheetLimit of them.
    for (int product = 1; product <= 6; ++product)
        sheets.push_back(sel::fetchInAppStoreForProductID_(opener.get(), Value(std::to_string(product))));
    Value kept = sel::cachedStoreProductViewController(opener.get());
    EXPECT_EQ(kept.dictionary().size(), kYBXPreloadedStoreSheetLimit);
    // sheets[product - 1] is the sheet fetched for that product, so with a limit of four, products
    // 3 to 6 are the ones kept.
    for (int product = 3; product <= 6; ++product) EXPECT_EQ(kept[std::to_string(product)].object(), sheets[product - 1].get());
    // The two oldest, products 1 and 2, were pushed into the application cache in the order they
    // were fetched.
    EXPECT_EQ(application->cachedStoreProductViewControllerForProductID(Value("1")).get(), sheets[0].get());
    EXPECT_EQ(application->cachedStoreProductViewControllerForProductID(Value("2")).get(), sheets[1].get());
    // Asking again for a kept one does not count as a new one.
    EXPECT_EQ(sel::fetchInAppStoreForProductID_(opener.get(), Value("3")).get(), sheets[2].get());
    // Fetching a kept product again returns its sheet without pushing another one out, so the
    // count stays at the limit.
    EXPECT_EQ(sel::cachedStoreProductViewController(opener.get()).dictionary().size(), kYBXPreloadedStoreSheetLimit);
}

// --- purchases, browser, web apps, expansion ----------------------------------------------------------------

TEST_F(OpenerTest, APurchaseGoesToTheSlot) {
    // A purchase is first handed to the slot as a purchase object, then reported like any in-app
    // opening.
    sel::openInAppPurchase_quantity_reportingURLStringFormats_(opener.get(), Value("gold"), 3, Value::array({"http://r.test/@sku@"}));
    EXPECT_EQ(calls(), (std::vector<std::string>{"slot didReceiveInAppPurchase:", "slot pingClickURLs", "didOpenInApplication"}));
    auto& purchases = as<testing::RecordingSlot>(slot.get())->purchases;
    ASSERT_EQ(purchases.size(), 1u);
    // The object carries the product ID, quantity and reporting formats exactly as passed to the
    // opener.
    EXPECT_EQ(sel::productID(purchases[0].get()), Value("gold"));
    EXPECT_EQ(sel::quantity(purchases[0].get()), 3);
    EXPECT_EQ(sel::reportingURLStringFormats(purchases[0].get()), Value::array({"http://r.test/@sku@"}));
    sel::setQuantity_(purchases[0].get(), 11);
    EXPECT_EQ(sel::quantity(purchases[0].get()), 0);
}

TEST_F(OpenerTest, TheBrowserAndWebAppsAreHandedWhatTheyShow) {
    // In a hidden window nothing appears, so what each controller was handed stays kept.
    sel::setHidden_(window.get(), true);
    sel::setReferringURL_(opener.get(), url("http://ads.test/creative").get());
    sel::openBrowserToURL_supportedOrientations_(opener.get(), url("http://b.test/").get(), 3);
    auto* browser = as<YBXBrowserViewController>(presented().get());
    // The cast alone would not prove the class, so the kind check comes before reading fields.
    ASSERT_TRUE(isKindOfClass(browser, "YBXBrowserViewController"));
    EXPECT_EQ(testing::text(browser->URLToLoad_.get()), "http://b.test/");
    EXPECT_EQ(testing::text(browser->referringURLToLoad_.get()), "http://ads.test/creative");
    EXPECT_EQ(browser->supportedOrientations_, 3);
    // The browser keeps a weak link to the slot the opener was given.
    EXPECT_EQ(browser->slot_.lock().get(), slot.get());
    EXPECT_EQ(calls(), kInApp);
    // Each presentation is dismissed before the next, because root presents only one controller at
    // a time.
    sel::dismissViewControllerAnimated_completion_(root.get(), false, Block());

    sel::openWebApp_supportedOrientations_usingCustomClose_(opener.get(), url("http://w.test/").get(), 2, true);
    auto* webApp = as<YBXWebAppViewController>(presented().get());
    ASSERT_TRUE(isKindOfClass(webApp, "YBXWebAppViewController"));
    EXPECT_EQ(testing::text(webApp->URLToLoad_.get()), "http://w.test/");
    EXPECT_EQ(webApp->supportedOrientations_, 2);
    sel::dismissViewControllerAnimated_completion_(root.get(), false, Block());

    sel::openWebAppWithHTML_supportedOrientations_usingCustomClose_(opener.get(), Value("<b>hi</b>"), 1, false);
    auto* html = as<YBXWebAppViewController>(presented().get());
    ASSERT_TRUE(html);
    EXPECT_EQ(html->HTMLToLoad_, Value("<b>hi</b>"));
    // HTML is loaded with no base URL.
    EXPECT_FALSE(html->HTMLBaseURLToLoad_);
    sel::dismissViewControllerAnimated_completion_(root.get(), false, Block());

    // Nothing to present from: nothing opens.
    calls().clear();
    // With no controller to present from, the browser and web apps open nothing and report
    // nothing, including a web app with a nil URL.
    sel::setViewController_(opener.get(), nullptr);
    sel::openBrowserToURL_supportedOrientations_(opener.get(), url("http://b.test/").get(), 1);
    sel::openWebApp_supportedOrientations_usingCustomClose_(opener.get(), url("http://w.test/").get(), 1, false);
    sel::openWebApp_supportedOrientations_usingCustomClose_(opener.get(), nullptr, 1, false);
    EXPECT_TRUE(calls().empty());
}

// An opening the presenter refuses (it shows the first one still) is neither pinged nor reported.
TEST_F(OpenerTest, OnlyAnOpeningThatIsPresentedIsReported) {
    // `reported` refers to the namespace-scope constants kInApp or kOutside, which outlive the
    // cases.
    struct Case {
        const char* name;
        void (*open)(YBXOpener*);
        const std::vector<std::string>& reported;
    };
    const Case cases[] = {
        {"browser", [](YBXOpener* o) { sel::openBrowserToURL_supportedOrientations_(o, url("http://b.test/").get(), 1); }, kInApp},
        {"web app", [](YBXOpener* o) { sel::openWebApp_supportedOrientations_usingCustomClose_(o, url("http://w.test/").get(), 1, false); }, kInApp},
        {"web app HTML", [](YBXOpener* o) { sel::openWebAppWithHTML_supportedOrientations_usingCustomClose_(o, Value("<b>hi</b>"), 1, false); }, kInApp},
        {"expand", [](YBXOpener* o) { sel::expandToWebAppWithSupportedOrientations_usingCustomClose_(o, 1, false); }, kInApp},
        {"mail", [](YBXOpener* o) { sel::openEmailComposer_(o, url("mailto:a@b.test").get()); }, kOutside},
        {"sms", [](YBXOpener* o) { sel::openSmsComposer_(o, url("sms:123").get()); }, kOutside},
        {"store sheet once loaded",
         [](YBXOpener* o) { sel::openInAppStoreWithProductID_fallbackURLString_shouldWaitForFetch_(o, Value("42"), url("http://s.test/").get(), true); },
         kInApp},
        {"store sheet at once",
         [](YBXOpener* o) { sel::openInAppStoreWithProductID_fallbackURLString_shouldWaitForFetch_(o, Value("42"), url("http://s.test/").get(), false); },
         kInApp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls().clear();
        // Each opening has its time (a store sheet waits for its product); the first one's stays up.
        for (int i = 0; i < 3; ++i) {
            c.open(opener.get());
            platform::testing::advance(1.0);
        }
        // The composer hook logs every attempt, including refused ones. Those lines are removed so
        // only pings and delegate calls are compared.
        std::erase(calls(), "presentComposerController:");
        EXPECT_EQ(calls(), c.reported);
        // Dismissing and waiting clears the screen before the next kind of opening starts.
        sel::dismissViewControllerAnimated_completion_(root.get(), false, Block());
        platform::testing::advance(1.0);
    }
}

// Expansion moves the fixture's own web view into a presented full-screen web app controller and
// reports an in-app opening.
TEST_F(OpenerTest, ExpandingMovesTheCreativeIntoAFullScreenControllerOnce) {
    sel::expandToWebAppWithSupportedOrientations_usingCustomClose_(opener.get(), 1, false);
    auto* expanded = as<YBXWebAppViewController>(presented().get());
    ASSERT_TRUE(isKindOfClass(expanded, "YBXWebAppViewController"));
    EXPECT_EQ(expanded->webView_.get(), view.get());
    EXPECT_EQ(calls(), kInApp);
    // Inside the full-screen controller already: nowhere further to go.
    calls().clear();
    // Once the opener presents from the expanded controller itself, a second expansion presents
    // nothing and reports nothing.
    sel::setViewController_(opener.get(), expanded);
    sel::expandToWebAppWithSupportedOrientations_usingCustomClose_(opener.get(), 1, false);
    EXPECT_FALSE(sel::presentedViewController(expanded));
    EXPECT_TRUE(calls().empty());
}

// A resized creative leaves its banner for the size asked, at the offset from
// where it showed, over the presenter's view; it opens and pings nothing.
TEST_F(OpenerTest, AResizeLiftsTheCreativeOverThePresenterAtItsOffset) {
    // `fullScreen` chooses a YBXViewController as the presenter, a case in which the resize must
    // not move the view.
    struct Case {
        const char* name;
        Size size;
        bool fullScreen;
        bool moves;
    };
    const Case cases[] = {
        {"resize", {320, 250}, false, true},
        {"no geometry", {0, 0}, false, false},
        {"a negative height", {320, -250}, false, false},
        {"full screen already", {320, 250}, true, false},
        {"the largest side", {4096, 250}, false, true},  // its close region at the top left, on screen
        {"past the largest side", {320, 4097}, false, false},
        {"a hundred thousand points", {100000, 100000}, false, false},
        {"infinite", {std::numeric_limits<double>::infinity(), 250}, false, false},
        {"not a number", {320, std::numeric_limits<double>::quiet_NaN()}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh banner at (0, 20) per case; the web view is moved into it and given the banner
        // frame.
        Ref<UIView> banner = UIView::make<UIView>("UIView", Rect(0, 20, 320, 50));
        sel::addSubview_(sel::view(root.get()).get(), banner.get());
        sel::addSubview_(banner.get(), view.get());
        sel::setFrame_(view.get(), Rect(0, 0, 320, 50));
        Ref<Object> fullScreen = newObject("YBXViewController");
        sel::setViewController_(opener.get(), c.fullScreen ? fullScreen.get() : root.get());
        calls().clear();
        // Offset (0, 10) from a banner at y 20 gives a moved frame at (0, 30), with the requested
        // width and height.
        sel::openWebAppWithSize_offset_customClosePosition_allowOffscreen_(opener.get(), c.size, Point{0, 10},
                                                                          YBXMRAIDCustomClosePositionTopLeft, true);
        // Sizes that move: 320 x 250, and 4096 x 250 at the largest side. Zero, negative, 4097,
        // 100000, infinite and NaN sizes leave the view in its banner.
        if (c.moves) {
            EXPECT_EQ(sel::superview(view.get()).get(), sel::view(root.get()).get());
            EXPECT_EQ(sel::frame(view.get()), Rect(0, 30, c.size.width, c.size.height));
        } else {
            EXPECT_EQ(sel::superview(view.get()).get(), banner.get());
            EXPECT_EQ(sel::frame(view.get()), Rect(0, 0, 320, 50));
        }
        EXPECT_FALSE(presented());
        EXPECT_TRUE(calls().empty());
        // Removing the banner takes the web view with it; the next case adds it to a new banner.
        sel::removeFromSuperview(banner.get());
    }
}

// One touch admits one opening, whichever way the creative opens: after it
// the creative needs the user again, and its next navigation is no click.
TEST_F(OpenerTest, AnOpeningSpendsTheTouch) {
    // Store loads fail after 0.1 s, so the store case reaches its fallback within the 0.2 s
    // advanced per case.
    storekit::setProductLoadAnswer(false, 0.1);
    struct Case {
        const char* name;
        std::function<void(id)> open;
    } cases[] = {
        {"another app", [](id o) { sel::openApp_(o, url("tel:123").get()); }},
        {"sms", [](id o) { sel::openSmsComposer_(o, url("sms:123").get()); }},
        {"mail", [](id o) { sel::openEmailComposer_(o, url("mailto:a@b.test").get()); }},
        {"browser", [](id o) { sel::openBrowserToURL_supportedOrientations_(o, url("http://b.test/").get(), 1); }},
        {"web app", [](id o) { sel::openWebAppWithHTML_supportedOrientations_usingCustomClose_(o, Value("<b>x</b>"), 1, false); }},
        {"purchase", [](id o) { sel::openInAppPurchase_quantity_reportingURLStringFormats_(o, Value("gold"), 1, Value::Array{}); }},
        {"store, then its fallback", [](id o) {
             sel::openInAppStoreWithProductID_fallbackURLString_shouldWaitForFetch_(o, Value("42"), url("http://s.test/").get(), true);
         }},
    };
    // Both kinds of ad spend the touch. Only the protected one is then checked for needing a new
    // one, because an unprotected ad opens without a touch.
    for (bool protectedAd : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (protectedAd ? " protected" : ""));
            // Clears whatever the previous case presented, so this case's opening can be presented
            // from root.
            sel::dismissViewControllerAnimated_completion_(root.get(), false, Block());
            // A new opener per case, so the protection flag and any earlier opening do not carry
            // over.
            Ref<YBXOpener> o = makeOpener();
            sel::setAutoClickProtected_(o.get(), protectedAd);
            sel::setTouched_(view.get(), true);
            calls().clear();
            opened().clear();
            c.open(o.get());
            platform::testing::advance(0.2);
            // The opening went ahead, to its end.
            EXPECT_NE(std::ranges::find(calls(), "slot pingClickURLs"), calls().end());
            EXPECT_FALSE(sel::touched(view.get()));
            if (!protectedAd) continue;
            // The next opening needs a new touch.
            opened().clear();
            const std::size_t before = webkit::ScriptedPages::shared().evaluated().size();
            // A second opening without a new touch on the protected ad is blocked and sends one
            // navigationBlocked event.
            sel::openApp_(o.get(), url("itms-apps://app/2").get());
            platform::testing::advance(0);
            EXPECT_TRUE(opened().empty());
            EXPECT_EQ(testing::eventsNamed("navigationBlocked", before).size(), 1u);
        }
}

// A composer asked for before its full-screen controller has appeared is the
// same opening when it is shown: it needs no second touch.
TEST_F(OpenerTest, AProtectedComposerWaitingForItsControllerStillShows) {
    // The composer is asked for while the full-screen controller has not yet reported its
    // appearance. It is retried until the controller appears, and it counts as the same opening,
    // so the spent touch does not block it.
    Ref<Object> fullScreen = newObject("YBXWebAppViewController");
    sel::presentViewController_animated_completion_(root.get(), fullScreen.get(), false, Block());
    as<YBXViewController>(fullScreen.get())->viewDidAppear_ = false;
    sel::setViewController_(opener.get(), fullScreen.get());
    sel::setAutoClickProtected_(opener.get(), true);
    sel::setTouched_(view.get(), true);
    sel::openSmsComposer_(opener.get(), url("sms:123").get());
    platform::testing::advance(0.3);
    as<YBXViewController>(fullScreen.get())->viewDidAppear_ = true;
    // Within 0.25 s after the appearance the composer is presented.
    platform::testing::advance(0.25);
    EXPECT_TRUE(isKindOfClass(sel::presentedViewController(fullScreen.get()).get(), "MFMessageComposeViewController"));
}

// What would run or read something inside the app is never handed to it,
// however a creative asks: by a link, a message or a store fallback.
TEST_F(OpenerTest, TheAppIsNeverHandedScriptFileOrDataURLs) {
    // Store loads fail quickly, so the refused URL is also tried as the store fallback.
    storekit::setProductLoadAnswer(false, 0.1);
    // The scheme is matched without regard to case, as the two javascript spellings show.
    for (const char* refused : {"javascript:alert(1)", "JavaScript:alert(1)", "file:///etc/passwd", "data:text/html,x"}) {
        SCOPED_TRACE(refused);
        platform::log::clear();
        calls().clear();
        sel::setTouched_(view.get(), true);
        sel::openApp_(opener.get(), url(refused).get());
        sel::openInAppStoreWithProductID_fallbackURLString_shouldWaitForFetch_(opener.get(), Value("42"), url(refused).get(), true);
        platform::testing::advance(0.2);
        EXPECT_TRUE(opened().empty());
        // Nothing is pinged or reported for a refused URL.
        EXPECT_EQ(calls(), std::vector<std::string>{});
        // Each refusal is logged.
        EXPECT_TRUE(platform::log::contains("Refused to open")) << refused;
    }
}

// --- composers -------------------------------------------------------------------------------------------

TEST_F(OpenerTest, MailtoAddresses) {
    // Value() means the composer got no list for that field, and an empty array means an empty To
    // list. Header names match without regard to case (CC, Bcc), values are percent-decoded, and
    // empty addresses between commas are dropped.
    struct Case {
        const char* url;
        Value to, cc, bcc, subject, body;
    } cases[] = {
        {"mailto:a@b.test", Value::array({"a@b.test"}), Value(), Value(), Value(), Value()},
        {"mailto:a@b.test,c@d.test?CC=e@f.test,g@h.test&subject=Hi%20there&body=Text", Value::array({"a@b.test", "c@d.test"}),
         Value::array({"e@f.test", "g@h.test"}), Value(), Value("Hi there"), Value("Text")},
        {"mailto:a%40b.test,,?Bcc=x@y.test", Value::array({"a@b.test"}), Value(), Value::array({"x@y.test"}), Value(), Value()},
        {"mailto:?subject=s", Value::Array{}, Value(), Value(), Value("s"), Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        calls().clear();
        sel::openEmailComposer_(opener.get(), url(c.url).get());
        auto* mail = as<MFMailComposeViewController>(presented().get());
        ASSERT_TRUE(mail);
        EXPECT_EQ(mail->toRecipients_, c.to);
        EXPECT_EQ(mail->ccRecipients_, c.cc);
        EXPECT_EQ(mail->bccRecipients_, c.bcc);
        EXPECT_EQ(mail->subject_, c.subject);
        EXPECT_EQ(mail->messageBody_, c.body);
        EXPECT_FALSE(mail->messageBodyIsHTML_);
        // The composer keeps the default transition style, 0.
        EXPECT_EQ(mail->modalTransitionStyle_, 0);
        EXPECT_EQ(mail->mailComposeDelegate_.lock().get(), opener.get());
        // The hook logs the presentation before the ping and the leave notice.
        EXPECT_EQ(calls(), (std::vector<std::string>{"presentComposerController:", "slot pingClickURLs", "didLeaveApplication"}));
        // Finishing through its delegate, the opener, dismisses the composer.
        messageui::finish(mail, MFMailComposeResultSent);
        EXPECT_FALSE(presented());
    }
}

TEST_F(OpenerTest, SmsRecipientsAndBody) {
    // Recipients are split on commas and the body is percent-decoded.
    sel::openSmsComposer_(opener.get(), url("sms:123,456?body=Hello%20you").get());
    auto* sms = as<MFMessageComposeViewController>(presented().get());
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->recipients_, Value::array({"123", "456"}));
    EXPECT_EQ(sms->body_, Value("Hello you"));
    EXPECT_EQ(sms->messageComposeDelegate_.lock().get(), opener.get());
    messageui::finish(sms, MessageComposeResultCancelled);
    EXPECT_FALSE(presented());

    sel::openSmsComposer_(opener.get(), url("sms:789").get());
    sms = as<MFMessageComposeViewController>(presented().get());
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->recipients_, Value::array({"789"}));
    // A URL without a body leaves the body nil, not empty.
    EXPECT_TRUE(sms->body_.isNil());
}

// When the device can neither send mail nor text, no composer is presented and no ping is sent,
// even after a second.
TEST_F(OpenerTest, WithoutTheCapabilityNoComposerAndNoPing) {
    messageui::setCanSendMail(false);
    messageui::setCanSendText(false);
    sel::openEmailComposer_(opener.get(), url("mailto:a@b.test").get());
    sel::openSmsComposer_(opener.get(), url("sms:123").get());
    platform::testing::advance(1.0);
    EXPECT_FALSE(presented());
    EXPECT_TRUE(calls().empty());
}

// The composer is not presented while the full-screen controller has not appeared, and at 0.3 s
// nothing is shown. Once the appearance is reported, the next retry within 0.25 s presents it.
TEST_F(OpenerTest, AComposerWaitsForItsFullScreenControllerToAppear) {
    Ref<Object> fullScreen = newObject("YBXWebAppViewController");
    sel::presentViewController_animated_completion_(root.get(), fullScreen.get(), false, Block());
    // A platform that has not reported the appearance yet.
    as<YBXViewController>(fullScreen.get())->viewDidAppear_ = false;
    sel::setViewController_(opener.get(), fullScreen.get());
    sel::openEmailComposer_(opener.get(), url("mailto:a@b.test").get());
    platform::testing::advance(0.3);
    EXPECT_FALSE(sel::presentedViewController(fullScreen.get()));
    as<YBXViewController>(fullScreen.get())->viewDidAppear_ = true;
    platform::testing::advance(0.25);
    EXPECT_TRUE(isKindOfClass(sel::presentedViewController(fullScreen.get()).get(), "MFMailComposeViewController"));
}

TEST_F(OpenerTest, AComposerWhoseControllerClosesFirstIsDropped) {
    UIApplication::sharedApplication()->statusBarHidden_ = true;
    Ref<Object> fullScreen = newObject("YBXWebAppViewController");
    sel::presentViewController_animated_completion_(root.get(), fullScreen.get(), false, Block());
    // A platform that has not reported the appearance yet.
    as<YBXViewController>(fullScreen.get())->viewDidAppear_ = false;
    sel::setViewController_(opener.get(), fullScreen.get());
    sel::openSmsComposer_(opener.get(), url("sms:123").get());
    platform::testing::advance(0.3);
    // The full-screen controller is dismissed while the composer still waits for it.
    sel::dismissViewControllerAnimated_completion_(root.get(), false, Block());
    // Cleared after the dismissal, so only the retries that follow are counted.
    calls().clear();
    platform::testing::advance(5.0);
    // Over five seconds exactly one further attempt is made, and it presents nothing anywhere.
    EXPECT_EQ(calls(), std::vector<std::string>{"presentComposerController:"});  // the last try
    EXPECT_FALSE(sel::presentedViewController(fullScreen.get()));
    EXPECT_FALSE(presented());
    // The publisher's own controller shows a composer and the hidden bar stays hidden.
    sel::setViewController_(opener.get(), root.get());
    // Presented from root, which needs no appearance wait, so the composer shows at once.
    sel::openSmsComposer_(opener.get(), url("sms:123").get());
    EXPECT_TRUE(isKindOfClass(presented().get(), "MFMessageComposeViewController"));
    EXPECT_TRUE(sel::isStatusBarHidden(UIApplication::sharedApplication()));
}

// --- calendar -----------------------------------------------------------------------------------------------

Value calendarEvent() {
    // The five fields the calendar editor needs, with a start carrying an offset and an end in
    // UTC.
    return Value{{"start", "2026-12-11T10:00:00+01:00"}, {"end", "2026-12-11T11:30:00Z"}, {"summary", "Sale"},
                 {"description", "Winter sale"}, {"location", "Main Street"}};
}

TEST_F(OpenerTest, TheCalendarEditorGetsTheFiveFields) {
    // Dropping any one of the five fields means no editor is presented.
    for (const char* missing : {"start", "end", "summary", "description", "location"}) {
        Value partial = calendarEvent();
        partial.mutableDictionary().erase(missing);
        sel::openCalendarWithDictionary_(opener.get(), partial);
        EXPECT_FALSE(presented()) << missing;
    }
    sel::openCalendarWithDictionary_(opener.get(), calendarEvent());
    auto* editor = as<EKEventEditViewController>(presented().get());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->editViewDelegate_.lock().get(), opener.get());
    ASSERT_TRUE(editor->eventStore_);
    Ref<Object> event = editor->event_;
    // As asserted here, the event's title comes from "description" and its notes from "summary".
    EXPECT_EQ(sel::title(event.get()), Value("Winter sale"));
    EXPECT_EQ(sel::notes(event.get()), Value("Sale"));
    EXPECT_EQ(sel::eventLocation(event.get()), Value("Main Street"));
    // The start offset and the end's Z are both applied when converting to Unix seconds.
    EXPECT_EQ(sel::startDate(event.get()).date().unix(), 1796979600.0);
    EXPECT_EQ(sel::endDate(event.get()).date().unix(), 1796988600.0);
    // The editor is presented while one calendar access request is still unanswered.
    EXPECT_EQ(eventkit::pendingAccessRequests(), 1u);
    eventkit::finish(editor, EKEventEditViewActionSaved);
    EXPECT_FALSE(presented());
}

TEST_F(OpenerTest, CalendarDatesParseOnlyInTheirOneFormat) {
    struct Case {
        const char* text;
        bool parses;
    } cases[] = {{"2026-12-11T10:00:00+01:00", true}, {"2026-12-11T10:00:00Z", true}, {"2026-12-11T10:00+01:00", false},
                 {"2026-12-11 10:00:00+01:00", false}, {"tomorrow", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Value dictionary = calendarEvent();
        dictionary.mutableDictionary()["start"] = Value(c.text);
        Ref<Object> properties = sel::initWithDictionary_(alloc("YBXMRAIDCalendarProperties"), dictionary);
        // The properties object is still made when the start does not parse; only its start time
        // is nil.
        ASSERT_TRUE(properties);
        EXPECT_EQ(!sel::startTime(properties.get()).isNil(), c.parses);
    }
    // The class-level formatter is one shared object, returned again on each call.
    EXPECT_EQ(sel::dateFormatter(objc_getClass("YBXMRAIDCalendarProperties")).get(),
              sel::dateFormatter(objc_getClass("YBXMRAIDCalendarProperties")).get());
}

TEST_F(OpenerTest, ADeniedCalendarTellsTheCreative) {
    const std::size_t before = webkit::ScriptedPages::shared().evaluated().size();
    // The editor is opened twice, once with access granted and once with it denied.
    for (bool granted : {true, false}) {
        sel::openCalendarWithDictionary_(opener.get(), calendarEvent());
        // Shown before the answer comes.
        ASSERT_TRUE(isKindOfClass(presented().get(), "EKEventEditViewController"));
        // The access answer arrives after the editor is already up.
        eventkit::answerAccessRequests(granted);
        sel::dismissViewControllerAnimated_completion_(root.get(), false, Block());
    }
    // The denial reaches the page asynchronously, so the main loop runs in real time until the
    // event appears or the bound passes.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !testing::eventsNamed("onCalendarEventCanceled", before).empty(); }, platform::testing::kRealTimeBound));
    platform::testing::advance(0);
    // Only the denial, with no data, into the opener's web view.
    EXPECT_EQ(testing::eventsNamed("onCalendarEventCanceled", before), std::vector<Value>{Value()});
}

// --- the publisher toolbar -------------------------------------------------------------------------------------

TEST_F(OpenerTest, TheToolbarWaitsForAnotherControllerToGo) {
    // Its script arrives, so the toolbar stays up (a failed download closes it).
    auto transport = std::make_shared<ScriptedTransport>();
    // A scripted transport answers the toolbar's script request, so the toolbar stays up instead
    // of closing on a failed download.
    network::setTransport(transport);
    transport->answer(YBXAdServerBaseURL() + kYBXToolbarScriptPath, ScriptedTransport::Script::body({"TOOLBAR_SCRIPT"}));
    // A nil ad unit ID falls back to the slot's, "unit-1".
    sel::openPublisherToolbar_withAdContent_(opener.get(), Value(), Value("<b>ad</b>"));
    auto* toolbar = as<YBXPublisherToolbarController>(presented().get());
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->adUnitID_, Value("unit-1"));
    EXPECT_EQ(toolbar->adContent_, Value("<b>ad</b>"));
    sel::dismissViewControllerAnimated_completion_(root.get(), false, Block());

    // Another controller is already presented from root when the toolbar is asked for.
    Ref<Object> other = newObject("UIViewController");
    sel::presentViewController_animated_completion_(root.get(), other.get(), false, Block());
    sel::openPublisherToolbar_withAdContent_(opener.get(), Value("unit-2"), Value("<i>ad</i>"));
    // Right after the call, root presents nothing. Only after the loop turns is the toolbar up,
    // carrying the ad unit ID passed in.
    EXPECT_FALSE(presented());  // the other one went first
    platform::testing::advance(0);
    toolbar = as<YBXPublisherToolbarController>(presented().get());
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->adUnitID_, Value("unit-2"));
}

}  // namespace
}  // namespace adlib
