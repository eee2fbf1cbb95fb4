// YBXMAdapterHTML: the credential checks, the snippet's web view, the render
// polling on the virtual clock (over WebKit's pixels where a page must draw),
// passbacks and the adapter list.
#include "adlib/mediation/adapter_html.h"

#include "adlib/foundation/ad_size.h"
#include "adlib/foundation/configuration.h"
#include "adlib/mediation/ad_network_adapter.h"
#include "platform/network/request.h"
#include "platform/uikit/color.h"
#include "platform/webkit/scripted_page_engine.h"
#include "tests/adlib/mediation/mediation_support.h"
#include "tests/adlib/rendered_page_support.h"

namespace adlib {
namespace {

using testing::RecordingConnector;
using testing::takeCalls;

// The default HTML credential; any text works, as these tests don't check what it draws.
constexpr const char* kSnippet = "<div id='html-network'>ad</div>";

class AdapterHTMLTest : public ::testing::Test {
protected:
    AdapterHTMLTest() {
        // Registration has to come before the connector is created by class name.
        testing::registerRecordingConnector();
        connector = as<RecordingConnector>(newObject("RecordingConnector"));
        connector->credentials = Value{{"vqztym_html", Value(kSnippet)}, {"vqztym_passback_url", Value("http://network.test/pass/back")}};
        // made owns the adapter; adapter is a raw pointer that stays valid only while made holds
        // it.
        made = sel::initWithYBXMAdNetworkConnector_(alloc("YBXMAdapterHTML"), connector.get());
        adapter = as<YBXMAdapterHTML>(made.get());
        // Discards calls logged while the fixture was built, so each test sees only its own.
        takeCalls();
    }
    // The call log is shared across tests, so it is emptied when each fixture goes.
    ~AdapterHTMLTest() override { testing::callLog().clear(); }

    void getBanner() { sel::getBannerWithSize_(adapter, kYBXAdSizeBanner); }
    std::string lastErrorText() const {
        // Formats the connector's last error as domain, code and description, or "none" when no
        // error is set.
        auto* error = as<NSError>(connector->lastError.get());
        return error ? format("%@ %ld %@", error->domain(), error->code(), error->localizedDescription()) : "none";
    }
    // Polling means a render-check timer exists and is still valid.
    bool polling() const { return adapter->checkRenderingTimer && adapter->checkRenderingTimer->isValid(); }

    testing::AdLibEnvironment env;
    Ref<RecordingConnector> connector;
    Ref<Object> made;
    YBXMAdapterHTML* adapter = nullptr;
};

// Snippets that draw, or not, on WebKit: each waits for its page to load
// before the clock moves on to the checks.
class AdapterHTMLOnWebKit : public AdapterHTMLTest {
protected:
    void getBannerShowing(const std::string& page) {
        // Replaces the HTML credential with the page under test, keeping the same passback URL.
        connector->credentials = Value{{"vqztym_html", Value(page)}, {"vqztym_passback_url", Value("http://network.test/pass/back")}};
        getBanner();
    }

    testing::WebKitPages pages;
};

// Each bad credential ends in didFailAd with code 2 before any web view or render timer is made.
TEST_F(AdapterHTMLTest, CredentialFailuresComeBeforeAnyWebView) {
    struct Case {
        const char* name;
        Value html, passback;
        const char* error;
    } cases[] = {
        {"empty passback", Value(kSnippet), Value(""), "com.orvane.ads 2 Empty passback URL in TYM response."},
        {"passback no URL", Value(kSnippet), Value("http://[broken"), "com.orvane.ads 2 Invalid passback URL in TYM response."},
        {"no HTML", Value(), Value("http://network.test/pb"), "com.orvane.ads 2 Missing HTML in TYM response."},
        {"empty HTML", Value(""), Value(), "com.orvane.ads 2 Missing HTML in TYM response."},
        {"HTML not text", Value(5LL), Value(), "com.orvane.ads 2 Missing HTML in TYM response."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connector->credentials = Value{{"vqztym_html", c.html}, {"vqztym_passback_url", c.passback}};
        // Cleared per case so each case's error text is its own.
        connector->lastError = nullptr;
        getBanner();
        EXPECT_EQ(takeCalls(), testing::Calls{"didFailAd"});
        EXPECT_EQ(lastErrorText(), c.error);
        EXPECT_FALSE(adapter->webView);
        EXPECT_FALSE(polling());
    }
}

TEST_F(AdapterHTMLTest, TheSnippetLoadsInAQuietTransparentWebViewOnTheExchangeBase) {
    getBanner();
    UIWebView* view = adapter->webView.get();
    ASSERT_TRUE(view);
    EXPECT_EQ(sel::frame(view), Rect(0, 0, 320, 50));
    EXPECT_FALSE(view->scalesPageToFit_);
    EXPECT_TRUE(sel::clipsToBounds(view));
    EXPECT_EQ(sel::autoresizingMask(view), UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    EXPECT_FALSE(sel::isOpaque(view));
    EXPECT_TRUE(view->allowsInlineMediaPlayback_);
    EXPECT_TRUE(view->mediaPlaybackRequiresUserAction_);
    EXPECT_EQ(view->dataDetectorTypes_, UIDataDetectorTypeNone);
    EXPECT_EQ(view->delegate_.lock().get(), adapter);
    EXPECT_EQ(sel::passbackUrl(adapter), Value("http://network.test/pass/back"));
    // 0.1 s lets the page start loading; its document is the exchange base URL, over http.
    platform::testing::advance(0.1);
    const auto& documents = webkit::ScriptedPages::shared().documents();
    ASSERT_FALSE(documents.empty());
    EXPECT_EQ(documents.back(), "http://127.0.0.1:47800/ax/");
    EXPECT_EQ(YBXMAdExchangeBaseURL()->scheme(), "http");
    EXPECT_TRUE(polling());
}

TEST_F(AdapterHTMLOnWebKit, ADrawnPageIsDeliveredAtTheNextCheck) {
    // 176 x 10 of a 320 x 50 banner: 11 % of the pixels differ from the clear background.
    getBannerShowing(testing::pageWithBox(176, 10));
    // The page must finish loading first, or the checks would see nothing drawn yet.
    ASSERT_TRUE(pages.waitForLoad(adapter->webView.get()));
    // Checks run every 0.2 s: none by 0.19 s, the first by 0.21 s finds the box drawn and
    // delivers, and the timer then stops.
    platform::testing::advance(0.19);
    EXPECT_TRUE(takeCalls().empty());
    platform::testing::advance(0.02);
    EXPECT_EQ(takeCalls(), testing::Calls{"didReceiveAdView with object"});
    EXPECT_EQ(adapter->checkRenderingCount, 1u);
    EXPECT_FALSE(polling());
    platform::testing::advance(5);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(AdapterHTMLOnWebKit, ABlankPageIsNotDrawnWhateverTheBackground) {
    struct Case {
        const char* name;
        Ref<Object> background;
        int boxHeight;
    } cases[] = {
        {"clear page, clear view", UIColor::rgba(0, 0, 0, 0), 0},
        {"blank page on grey 0.5", UIColor::white(0.5, 1), 0},
        {"10 % drawn is still the background", UIColor::rgba(0, 0, 0, 0), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A full-width box 5 px high covers 1600 of 16000 pixels, 10 %, which still counts as not
        // drawn, while the 11 % box above counts as drawn.
        getBannerShowing(testing::pageWithBox(320, c.boxHeight));
        sel::setBackgroundColor_(adapter->webView.get(), c.background.get());
        ASSERT_TRUE(pages.waitForLoad(adapter->webView.get()));
        // 2.01 s at 0.2 s per check gives 10 checks, and polling goes on after each failed one.
        platform::testing::advance(2.01);
        EXPECT_EQ(adapter->checkRenderingCount, 10u);
        EXPECT_TRUE(polling());
        EXPECT_TRUE(takeCalls().empty());
    }
}

TEST_F(AdapterHTMLTest, PollingGivesUpSilentlyAfter101Checks) {
    getBanner();
    // The network's 10-second time-out comes while the adapter still polls.
    platform::testing::advance(10.01);
    EXPECT_EQ(adapter->checkRenderingCount, 50u);
    EXPECT_TRUE(polling());
    // By 20.21 s the 101st check (at 20.2 s) has run and the timer stops with no callback.
    platform::testing::advance(10.2);
    EXPECT_EQ(adapter->checkRenderingCount, 101u);
    EXPECT_FALSE(polling());
    platform::testing::advance(5);
    EXPECT_EQ(adapter->checkRenderingCount, 101u);
    EXPECT_TRUE(takeCalls().empty());
}

// A passback is the passback scheme in any case, or the passback URL's host and path with host
// case, a trailing slash or an https scheme ignored; it is refused as a navigation, ends polling
// and fails with code 1, while other URLs load and polling goes on.
TEST_F(AdapterHTMLTest, APassbackNavigationIsNoFillAndEndsThePolling) {
    struct Case {
        const char* url;
        bool passback;
    } cases[] = {
        {"passback://nothing", true},
        {"PassBack://x", true},
        {"http://NETWORK.test/pass/back/", true},
        {"https://network.test/pass/back", true},
        {"http://network.test/pass/other", false},
        {"http://elsewhere.test/pass/back", false},
        {"http://landing.test/page", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        getBanner();
        connector->lastError = nullptr;
        Ref<NSURLRequest> request = NSURLRequest::requestWithURL(NSURL::URLWithString(c.url).get());
        const bool allowed = sel::webView_shouldStartLoadWithRequest_navigationType_(adapter, adapter->webView.get(), request.get(),
                                                                                    UIWebViewNavigationTypeLinkClicked);
        EXPECT_EQ(allowed, !c.passback);
        EXPECT_EQ(polling(), !c.passback);
        if (c.passback) {
            EXPECT_EQ(takeCalls(), testing::Calls{"didFailAd"});
            EXPECT_EQ(lastErrorText(), "com.orvane.ads 1 Ad network returned no ad.");
        } else {
            EXPECT_TRUE(takeCalls().empty());
        }
    }
}

TEST_F(AdapterHTMLTest, OnlyItsOwnWebViewsRequestsWithAURLAreAllowed) {
    getBanner();
    Ref<NSURLRequest> request = NSURLRequest::requestWithURL(NSURL::URLWithString("http://landing.test/").get());
    Ref<UIWebView> other = UIView::make<UIWebView>("UIWebView", Rect(0, 0, 10, 10));
    // Requests from a web view that isn't the adapter's, or with no request, are refused.
    EXPECT_FALSE(sel::webView_shouldStartLoadWithRequest_navigationType_(adapter, other.get(), request.get(), 0));
    EXPECT_FALSE(sel::webView_shouldStartLoadWithRequest_navigationType_(adapter, adapter->webView.get(), nullptr, 0));
    EXPECT_TRUE(sel::webView_shouldStartLoadWithRequest_navigationType_(adapter, adapter->webView.get(), request.get(), 0));
    // Another web view's render answer is not this adapter's either.
    sel::webView_isRendered_(adapter, other.get(), true);
    EXPECT_EQ(adapter->checkRenderingCount, 0u);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(AdapterHTMLTest, InterstitialsFailWithCodeZero) {
    // Both interstitial calls fail with code 0 and never make a web view.
    sel::getInterstitial(adapter);
    EXPECT_EQ(lastErrorText(), "com.orvane.ads 0 Interstitials not supported.");
    connector->lastError = nullptr;
    sel::presentInterstitialFromRootViewController_(adapter, nullptr);
    EXPECT_EQ(lastErrorText(), "com.orvane.ads 0 Interstitials not supported.");
    EXPECT_EQ(takeCalls(), (testing::Calls{"didFailInterstitial", "didFailInterstitial"}));
    EXPECT_FALSE(adapter->webView);
}

TEST_F(AdapterHTMLTest, StoppingOrGoingEndsPollingAndTheWebViewsDelegate) {
    getBanner();
    Ref<UIWebView> view = adapter->webView;
    Ref<NSTimer> timer = adapter->checkRenderingTimer;
    // stopBeingDelegate clears the web view's delegate and invalidates the render timer.
    sel::stopBeingDelegate(adapter);
    EXPECT_FALSE(view->delegate_.lock());
    EXPECT_FALSE(timer->isValid());

    getBanner();
    view = adapter->webView;
    timer = adapter->checkRenderingTimer;
    // Both references are dropped so the adapter is released; releasing it clears the delegate and
    // timer the same way.
    adapter = nullptr;
    made = nullptr;
    EXPECT_FALSE(view->delegate_.lock());
    EXPECT_FALSE(timer->isValid());
}

TEST(AdapterHTMLClass, IsAVersionedAdapterWithoutExtras) {
    testing::AdLibEnvironment env;
    Class* cls = objc_getClass("YBXMAdapterHTML");
    EXPECT_TRUE(YBXMClassIsAdapterClass(cls));
    // The adapter reports version 1.1 and no network-extras class.
    EXPECT_EQ(sel::adapterVersion(cls), Value("1.1"));
    EXPECT_EQ(sel::networkExtrasClass(cls), nullptr);
}

}  // namespace
}  // namespace adlib
