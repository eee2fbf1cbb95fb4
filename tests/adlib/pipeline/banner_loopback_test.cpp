// The public ads end to end against our ad server on 127.0.0.1, with the real
// page engine: a banner view loads an HTML banner through the SDK-core page,
// renders it, pings its impression and refreshes on the virtual clock; server
// faults reach its delegate; an interstitial pings only when presented.
#include <gtest/gtest.h>

#include <algorithm>

#include "adlib/foundation/ad_size.h"
#include "adlib/foundation/application.h"
#include "adlib/foundation/intrinsic_images.h"
#include "adlib/foundation/request_error.h"
#include "adlib/pipeline/banner_view.h"
#include "adlib/pipeline/interstitial.h"
#include "adlib/render/payment_transaction_observer.h"
#include "adlib/render/publisher_toolbar_controller.h"
#include "platform/foundation/user_defaults.h"
#include "platform/uikit/alert_sheets.h"
#include "platform/foundation/json.h"
#include "platform/foundation/run_loop.h"
#include "platform/frameworks/storekit.h"
#include "platform/uikit/application.h"
#include "platform/uikit/control.h"
#include "platform/uikit/touch.h"
#include "platform/uikit/view_controller.h"
#include "platform/uikit/window.h"
#include "platform/webkit/selectors.h"
#include "tests/adlib/pipeline/loopback_support.h"
#include "tests/adlib/pipeline/slot_support.h"
#include "tools/ad-server/ad_server.h"

namespace adlib {
namespace {

// Fixture over ScreenLoopbackTest, using its server, banner, root and wait helpers unqualified
// below. It adds a publisher recorder as delegate and a slot for the interstitial under test.
class PublicAdsLoopback : public testing::ScreenLoopbackTest {
protected:
    void SetUp() override {
        ScreenLoopbackTest::SetUp();
        // A fatal failure in the base setup leaves nothing to run against, so the delegate is not
        // made.
        if (HasFatalFailure()) return;
        delegate = testing::PublisherRecorder::make();
    }
    void TearDown() override {
        // Released before the base teardown runs, so the interstitial goes away while the base's
        // environment still exists.
        interstitial = nullptr;
        ScreenLoopbackTest::TearDown();
    }

    // Places a banner for the given ad unit with this fixture's recorder as its delegate.
    void placeBanner(const char* adUnit) { ScreenLoopbackTest::placeBanner(adUnit, delegate.get()); }


    Ref<testing::PublisherRecorder> delegate;
    Ref<Object> interstitial;
};

// Paths the local ad server logs for impression and click pings. served() counts the requests seen
// on a path.
constexpr const char* kImpressionPath = "/ping/imp";
constexpr const char* kClickPath = "/ping/click";

TEST_F(PublicAdsLoopback, ABannerLoadsRendersPingsAndRefreshes) {
    placeBanner("html-banner");
    sel::loadRequest_(banner.get(), testing::makeRequest().get());
    // waitFor returns false if its condition never holds. The assert then stops the test before
    // comparing an empty call list.
    ASSERT_TRUE(waitFor([&] { return !delegate->calls.empty(); })) << "no callback";
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"adViewDidReceiveAd:"});
    EXPECT_TRUE(delegate->allOnMainThread);
    ASSERT_TRUE(waitFor([&] { return served(kImpressionPath) >= 1; }));
    // Checked after the impression arrived, so all requests of the first load have happened: one
    // SDK-core page fetch and one ad fetch.
    EXPECT_EQ(served(rousa::adserver::kSdkCorePath), 1u);
    EXPECT_EQ(served(rousa::adserver::kAdPath), 1u);
    EXPECT_EQ(served(kImpressionPath), 1u);

    // The creative is the banner's content, shown in the real page engine.
    Ref<Object> webView = sel::webView(banner.get());
    EXPECT_FALSE(sel::isHidden(webView.get()));
    EXPECT_EQ(sel::superview(webView.get()).get(), banner.get());
    // Reads the creative's text through the page engine, proving the served HTML was actually
    // rendered.
    EXPECT_EQ(sel::stringByEvaluatingJavaScriptFromString_(webView.get(), Value("document.getElementById('ad').textContent")),
              Value("Rousa test banner"));

    // The ad asked for a refresh every 30 s: the virtual clock brings the next one.
    platform::testing::advance(30);
    // Both the second receive callback and the second impression ping must happen before the
    // counts are compared.
    ASSERT_TRUE(waitFor([&] { return delegate->count("adViewDidReceiveAd:") == 2; }));
    ASSERT_TRUE(waitFor([&] { return served(kImpressionPath) >= 2; }));
    EXPECT_EQ(served(rousa::adserver::kAdPath), 2u);
    EXPECT_EQ(served(kImpressionPath), 2u);
    // Marks the second load as an automatic refresh rather than a new publisher request.
    EXPECT_TRUE(sel::hasAutoRefreshed(banner.get()));
    EXPECT_TRUE(delegate->allOnMainThread);
}

// A banner refreshing for hours must not keep its earlier ads, nor their statistics.
TEST_F(PublicAdsLoopback, ARefreshingBannerLetsGoOfItsEarlierAds) {
    placeBanner("html-banner");
    sel::loadRequest_(banner.get(), testing::makeRequest().get());
    ASSERT_TRUE(waitFor([&] { return delegate->count("adViewDidReceiveAd:") == 1; }));
    Ref<Object> shown = sel::ad(sel::slot(banner.get()).get());
    ASSERT_TRUE(shown);
    // Weak refs only, and shown is reset next, so the test itself keeps neither the first ad nor
    // its statistics alive.
    const std::vector<WeakRef<Object>> held = {shown, sel::statistics(shown.get())};
    shown = nullptr;
    // Refresh numbers 2 and 3. Each advance of 30 s must raise the receive count to that number,
    // so three ads have loaded after the loop.
    for (size_t refresh = 2; refresh <= 3; ++refresh) {
        platform::testing::advance(30);
        ASSERT_TRUE(waitFor([&] { return delegate->count("adViewDidReceiveAd:") == refresh; }));
    }
    // The slot's test hooks keep every loaded ad: they are not the library's.
    testing::neighbourLog().loadedAds.clear();
    // Runs the main loop until both weak refs expire or the real-time bound passes. The per-name
    // checks then report which one survived.
    RunLoop::main().runUntil([&] { return std::ranges::all_of(held, &WeakRef<Object>::expired); }, platform::testing::kRealTimeBound);
    const char* names[] = {"ad", "its statistics"};
    for (size_t i = 0; i < held.size(); ++i) EXPECT_TRUE(held[i].expired()) << names[i];
}

// Per case, the server answers the ad unit with a fault. A 500 status must yield
// YBXErrorCodeServer and a dropped connection YBXErrorCodeNetwork, each as one failure callback on
// the main thread.
TEST_F(PublicAdsLoopback, ServerFaultsReachTheBannersDelegate) {
    struct Case {
        const char* name;
        rousa::adserver::Fault fault;
        long long code;
    };
    const Case cases[] = {
        {"status 500", rousa::adserver::Fault::withStatus(500), YBXErrorCodeServer},
        {"connection reset", rousa::adserver::Fault::drop(), YBXErrorCodeNetwork},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->calls.clear();
        delegate->codes.clear();
        // Set before the banner is placed, so the new banner's first request already meets the
        // fault.
        server.setAdUnitFault("html-banner", c.fault);
        placeBanner("html-banner");
        sel::loadRequest_(banner.get(), testing::makeRequest().get());
        ASSERT_TRUE(waitFor([&] { return !delegate->calls.empty(); }));
        EXPECT_EQ(delegate->calls, std::vector<std::string>{"adView:didFailToReceiveAdWithError:"});
        EXPECT_EQ(delegate->codes, std::vector<long long>{c.code});
        EXPECT_TRUE(delegate->allOnMainThread);
        // Removed and released, so the next case's placeBanner leaves only one banner in play.
        sel::removeFromSuperview(banner.get());
        banner = nullptr;
    }
    // Across both faulty loads, no impression ping was ever served.
    EXPECT_EQ(served(kImpressionPath), 0u);
}

// Loading makes the interstitial ready and fetches one ad but pings nothing. Presenting it from
// root sends exactly one impression and marks it used.
TEST_F(PublicAdsLoopback, AnInterstitialPingsItsImpressionOnlyWhenPresented) {
    interstitial = newObject("YBXInterstitial");
    sel::setDelegate_(interstitial.get(), delegate.get());
    sel::setAdUnitID_(interstitial.get(), Value("html-interstitial"));
    sel::loadRequest_(interstitial.get(), testing::makeRequest().get());
    ASSERT_TRUE(waitFor([&] { return !delegate->calls.empty(); }));
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"interstitialDidReceiveAd:"});
    EXPECT_TRUE(delegate->allOnMainThread);
    ASSERT_TRUE(sel::isReady(interstitial.get()));
    EXPECT_EQ(served(rousa::adserver::kAdPath), 1u);
    EXPECT_EQ(served(kImpressionPath), 0u);

    sel::presentFromRootViewController_(interstitial.get(), root.get());
    ASSERT_TRUE(waitFor([&] { return served(kImpressionPath) >= 1; }));
    EXPECT_EQ(served(kImpressionPath), 1u);
    EXPECT_TRUE(sel::hasBeenUsed(interstitial.get()));
}

TEST_F(PublicAdsLoopback, AnInterstitialsBrowserStacksOverItAndEachClosesOnce) {
    interstitial = newObject("YBXInterstitial");
    sel::setDelegate_(interstitial.get(), delegate.get());
    sel::setAdUnitID_(interstitial.get(), Value("browser-interstitial"));
    sel::loadRequest_(interstitial.get(), testing::makeRequest().get());
    ASSERT_TRUE(waitFor([&] { return sel::isReady(interstitial.get()); }));
    sel::presentFromRootViewController_(interstitial.get(), root.get());
    Ref<Object> webApp = sel::presentedViewController(root.get());
    ASSERT_TRUE(isKindOfClass(webApp.get(), "YBXWebAppViewController"));
    ASSERT_TRUE(waitFor([&] { return served(kImpressionPath) >= 1; }));

    // The creative's tap opens the browser over the interstitial.
    Ref<Object> webView = sel::webView(webApp.get());
    ASSERT_TRUE(touch::tap(as<UIView>(webView.get())));
    sel::stringByEvaluatingJavaScriptFromString_(webView.get(), Value("document.getElementById('ad').click()"));
    // The browser is presented by the web-app controller, not by root, so it stacks over the
    // interstitial.
    ASSERT_TRUE(waitFor([&] { return static_cast<bool>(sel::presentedViewController(webApp.get())); }));
    Ref<Object> browser = sel::presentedViewController(webApp.get());
    ASSERT_TRUE(isKindOfClass(browser.get(), "YBXBrowserViewController"));
    // The landing page being fetched shows the browser loaded the creative's click target.
    ASSERT_TRUE(waitFor([&] { return served("/landing.html") >= 1; }));

    // Done closes only the browser; the publisher hears nothing of it.
    sel::relinquishScreen(browser.get());
    platform::testing::advance(1);
    EXPECT_EQ(sel::presentedViewController(root.get()).get(), webApp.get());
    EXPECT_FALSE(sel::presentedViewController(webApp.get()));
    EXPECT_EQ(delegate->count("interstitialWillDismissScreen:"), 0u);

    // The close button closes the interstitial: will- and did-dismiss once each.
    sel::sendActionsForControlEvents_(sel::closeButton(webApp.get()).get(), UIControlEventTouchUpInside);
    // Local refs are dropped so the test holds none of the controllers the close button dismisses.
    browser = nullptr;
    webApp = nullptr;
    webView = nullptr;
    ASSERT_TRUE(waitFor([&] { return delegate->count("interstitialDidDismissScreen:") >= 1; }));
    // One more second, so a duplicate dismiss callback would show up in the counts below.
    platform::testing::advance(1);
    EXPECT_FALSE(sel::presentedViewController(root.get()));
    EXPECT_EQ(delegate->count("interstitialWillDismissScreen:"), 1u);
    EXPECT_EQ(delegate->count("interstitialDidDismissScreen:"), 1u);
    EXPECT_TRUE(delegate->allOnMainThread);
}

// A creative may ask to expand or close before its interstitial is shown: the
// load still ends once, and the interstitial still shows and closes once.
TEST_F(PublicAdsLoopback, AnInterstitialsCreativeCannotExpandOrCloseItBeforeItIsShown) {
    // For each of three ad units, the load must end once, the interstitial must present from root,
    // and it must close once. The full callback sequence must be exactly receive, will-present,
    // will-dismiss, did-dismiss.
    for (const char* unit : {"mraid-interstitial-expand-loading", "mraid-interstitial-expand-ready", "mraid-interstitial-close-ready"}) {
        SCOPED_TRACE(unit);
        delegate->calls.clear();
        interstitial = newObject("YBXInterstitial");
        sel::setDelegate_(interstitial.get(), delegate.get());
        sel::setAdUnitID_(interstitial.get(), Value(unit));
        sel::loadRequest_(interstitial.get(), testing::makeRequest().get());
        Ref<Object> webView = sel::webView(sel::slot(interstitial.get()).get());
        auto heard = [&] { return sel::stringByEvaluatingJavaScriptFromString_(webView.get(), Value("String(window.readyHeard)")); };
        // Waits for both the load callback and the creative's window.readyHeard flag reading
        // "true".
        ASSERT_TRUE(waitAdvancing([&] { return !delegate->calls.empty() && heard() == Value("true"); }));
        // One more second before the checks, so any expand or close the creative asked for has had
        // time to act.
        platform::testing::advance(1);
        EXPECT_EQ(delegate->calls, std::vector<std::string>{"interstitialDidReceiveAd:"});
        ASSERT_TRUE(sel::isReady(interstitial.get()));
        // Nothing is on screen before the publisher presents, whatever the creative asked for
        // during loading.
        EXPECT_FALSE(sel::presentedViewController(root.get()));

        sel::presentFromRootViewController_(interstitial.get(), root.get());
        Ref<Object> shown = sel::presentedViewController(root.get());
        ASSERT_TRUE(isKindOfClass(shown.get(), "YBXWebAppViewController"));
        sel::sendActionsForControlEvents_(sel::closeButton(shown.get()).get(), UIControlEventTouchUpInside);
        shown = nullptr;
        ASSERT_TRUE(waitFor([&] { return delegate->count("interstitialDidDismissScreen:") >= 1; }));
        platform::testing::advance(1);
        EXPECT_FALSE(sel::presentedViewController(root.get()));
        EXPECT_EQ(delegate->calls, (std::vector<std::string>{"interstitialDidReceiveAd:", "interstitialWillPresentScreen:",
                                                             "interstitialWillDismissScreen:", "interstitialDidDismissScreen:"}));
        EXPECT_TRUE(delegate->allOnMainThread);
        webView = nullptr;
        // Released at the end of each iteration, so the next unit starts with a new interstitial
        // and web view.
        interstitial = nullptr;
    }
}

// A tap followed by the creative's scripted click makes the app open exactly one URL, carrying the
// slot name, and sends exactly one click ping.
TEST_F(PublicAdsLoopback, ATappedCreativeOpensAnotherAppAndPingsItsClick) {
    placeBanner("app-open-banner");
    sel::loadRequest_(banner.get(), testing::makeRequest().get());
    ASSERT_TRUE(waitFor([&] { return !delegate->calls.empty(); }));
    ASSERT_EQ(delegate->calls, std::vector<std::string>{"adViewDidReceiveAd:"});
    EXPECT_EQ(served(kClickPath), 0u);

    // The finger lands on the creative, whose link then sends the message.
    Ref<Object> webView = sel::webView(banner.get());
    ASSERT_TRUE(touch::tap(as<UIView>(webView.get())));
    sel::stringByEvaluatingJavaScriptFromString_(webView.get(), Value("document.getElementById('ad').click()"));

    UIApplication* app = UIApplication::sharedApplication();
    // Waits until both the opened URL and the click ping have been seen.
    ASSERT_TRUE(waitFor([&] { return !app->openedURLs_.empty() && served(kClickPath) >= 1; }));
    // The first opened entry must wrap an NSURL. The assert stops the test if it does not.
    auto* opened = dynamic_cast<NSURL*>(app->openedURLs_.front().object());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->absoluteString(), "rousa-sample://opened?slotname=app-open-banner");
    EXPECT_EQ(app->openedURLs_.size(), 1u);
    EXPECT_EQ(served(kClickPath), 1u);
}

TEST_F(PublicAdsLoopback, AnInAppPurchaseTheUserCancelsIsReportedToBothTemplates) {
    // The publisher lets the library run the purchase.
    ClassBuilder<NSObject>("LoopbackPurchaseDelegate", "NSObject").method(sel::userDidPayForPurchase_, [](id, id) {});
    Ref<Object> purchaseDelegate = newObject("LoopbackPurchaseDelegate");
    sel::enableDefaultPurchaseFlowWithDelegate_(objc_getClass("YBXDefaultInAppPurchase"), purchaseDelegate.get());

    placeBanner("in-app-purchase-banner");
    sel::loadRequest_(banner.get(), testing::makeRequest().get());
    ASSERT_TRUE(waitFor([&] { return !delegate->calls.empty(); }));
    ASSERT_EQ(delegate->calls, std::vector<std::string>{"adViewDidReceiveAd:"});
    Ref<Object> webView = sel::webView(banner.get());
    ASSERT_TRUE(touch::tap(as<UIView>(webView.get())));
    sel::stringByEvaluatingJavaScriptFromString_(webView.get(), Value("document.getElementById('ad').click()"));

    // StoreKit validated the product and took the payment; the user cancels it.
    SKPaymentQueue* queue = SKPaymentQueue::defaultQueue();
    // The creative's click adds a payment to the default queue. Its product and quantity 2 are
    // checked next.
    ASSERT_TRUE(waitFor([&] { return !queue->addedPayments().empty(); }));
    EXPECT_EQ(sel::productIdentifier(queue->addedPayments()[0].get()), Value("rousa.gems"));
    EXPECT_EQ(sel::quantity(queue->addedPayments()[0].get()), 2);
    // The user's cancel is delivered as a failed transaction for the same product and quantity.
    Ref<NSError> cancelled = NSError::errorWithDomain(SKErrorDomain, SKErrorPaymentCancelled, Value::Dictionary{});
    storekit::deliverTransactions(
        Value::array({Value(storekit::makeTransaction(SKPaymentTransactionStateFailed, "rousa.gems", 2, cancelled.get()).get())}));

    // Both reports are awaited, then sorted, since their order is not fixed. One carries sku and
    // quantity; the other carries the current session's ID.
    ASSERT_TRUE(waitFor([&] { return served("/ping/iap") >= 2; }));
    std::vector<std::string> queries;
    for (const auto& entry : server.log().entries())
        if (entry.path == "/ping/iap") queries.push_back(entry.query);
    std::sort(queries.begin(), queries.end());
    const std::string session = YBXApplication::sharedApplication()->currentSession()->sessionIDAsString();
    EXPECT_EQ(queries, (std::vector<std::string>{"report=1&status=2&sku=rousa.gems&quantity=2", "report=2&status=2&session=" + session}));
    // The failed transaction is finished exactly once.
    EXPECT_EQ(queue->finishedTransactions().size(), 1u);
}

// The debug dialog of the banner's creative, its button `title` pressed.
void pressDebugDialogButton(id webView, const char* title) {
    // Debug mode is switched on, then a gesture with a nil recognizer opens the creative's debug
    // dialog.
    sel::setShowDebug_(webView, true);
    sel::handleGesture_(webView, nullptr);
    std::vector<Ref<UIAlertView>> shown = UIAlertView::visibleAlerts();
    // ASSERT macros in a void helper return from the helper only. The caller's test continues
    // after a failure here.
    ASSERT_FALSE(shown.empty());
    Ref<UIAlertView> dialog = shown.back();
    const auto& titles = dialog->buttonTitles_;
    auto found = std::find(titles.begin(), titles.end(), Value(title));
    ASSERT_NE(found, titles.end());
    // The button's index is its position in buttonTitles_.
    dialog->clickButton(found - titles.begin());
}

TEST_F(PublicAdsLoopback, ThePublisherToolbarSignsInOnceAndABadAdIsReported) {
    placeBanner("html-banner");
    sel::loadRequest_(banner.get(), testing::makeRequest().get());
    ASSERT_TRUE(waitFor([&] { return !delegate->calls.empty(); }));
    ASSERT_EQ(delegate->calls, std::vector<std::string>{"adViewDidReceiveAd:"});
    Ref<Object> webView = sel::webView(banner.get());
    ASSERT_TRUE(touch::tap(as<UIView>(webView.get())));

    // The toolbar's script finds no credentials and sends the publisher to our sign-in page.
    pressDebugDialogButton(webView.get(), "Publisher Toolbar");
    // One second lets the toolbar's presentation finish before the presented controller is read.
    platform::testing::advance(1);
    auto* toolbar = dynamic_cast<YBXPublisherToolbarController*>(sel::presentedViewController(root.get()).get());
    ASSERT_TRUE(toolbar);
    // Waits until the sign-in web view exists and shows the sign-in page's title.
    ASSERT_TRUE(waitFor([&] {
        return toolbar->oauthWebView_ &&
               sel::stringByEvaluatingJavaScriptFromString_(toolbar->oauthWebView_.get(), Value("document.title")) == Value("Sign in to the publisher toolbar");
    }));
    EXPECT_EQ(served(kYBXToolbarScriptPath), 1u);
    // Fills in the publisher field and submits the sign-in form inside the page.
    sel::stringByEvaluatingJavaScriptFromString_(toolbar->oauthWebView_.get(),
                                                 Value("document.getElementById('publisher').value = 'rousa'; document.getElementById('sign-in').submit();"));
    // The sign-in ends with credentials stored and the toolbar's script view shown. The stored
    // dictionary holds the publisher and the token the server returned.
    ASSERT_TRUE(waitFor([&] { return YBXHasToolbarCredentials() && !sel::isHidden(toolbar->jsWebView_.get()); }));
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->objectForKey(kYBXToolbarCredentialsKey),
              Value(Value::Dictionary{{"publisher", Value("rousa")}, {"token", Value("rousa-rousa")}}));
    EXPECT_TRUE(sel::isHidden(toolbar->oauthWebView_.get()));

    // The next opening sends the stored credentials and needs no sign-in.
    sel::dismissViewControllerAnimated_completion_(root.get(), false, nullptr);
    pressDebugDialogButton(webView.get(), "Publisher Toolbar");
    platform::testing::advance(1);
    auto* again = dynamic_cast<YBXPublisherToolbarController*>(sel::presentedViewController(root.get()).get());
    ASSERT_TRUE(again);
    ASSERT_NE(again, toolbar);
    ASSERT_TRUE(waitFor([&] { return !sel::isHidden(again->jsWebView_.get()); }));
    // The second opening creates no sign-in view at all. The stored publisher reaches the script's
    // init object instead.
    EXPECT_FALSE(again->oauthWebView_);
    EXPECT_EQ(sel::stringByEvaluatingJavaScriptFromString_(again->jsWebView_.get(), Value("window.KESTRA_toolbarInit.credentials.publisher")),
              Value("rousa"));
    sel::dismissViewControllerAnimated_completion_(root.get(), false, nullptr);

    // "Report" posts the creative's debug text.
    pressDebugDialogButton(webView.get(), "Report");
    // Exactly one report request is awaited. The loop below then checks it was a POST with a JSON
    // debugHeader starting with the ad unit and a space.
    ASSERT_TRUE(waitFor([&] { return served("/s/reportAd") == 1; }));
    for (const auto& entry : server.log().entries()) {
        if (entry.path != "/s/reportAd") continue;
        EXPECT_EQ(entry.method, "POST");
        Value body = NSJSONSerialization::JSONObjectWithText(entry.body, 0);
        EXPECT_TRUE(body["debugHeader"].isString() && body["debugHeader"].string().starts_with("html-banner ")) << entry.body;
    }
}

}  // namespace
}  // namespace adlib
