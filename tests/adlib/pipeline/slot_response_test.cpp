// The slot's response processing: the dispatch by response type, HTML
// rendering with its trimming and size handling, custom rendering, mediation
// and the fetch road, over scripted loads and the scripted page engine (and
// WebKit where the render check must see a page draw).
#include <gtest/gtest.h>

#include "adlib/foundation/ad_size.h"
#include "adlib/foundation/request_error.h"
#include "adlib/mediation/glue.h"
#include "adlib/mediation/mediation_config.h"
#include "adlib/pipeline/ad.h"
#include "adlib/render/ad_network_javascript_web_view_delegate.h"
#include "adlib/render/web_view.h"
#include "platform/network/request.h"
#include "platform/uikit/color.h"
#include "platform/foundation/log.h"
#include "platform/network/transport.h"
#include "platform/uikit/control_selectors.h"
#include "platform/webkit/scripted_page_engine.h"
#include "platform/webkit/selectors.h"
#include "tests/adlib/pipeline/slot_support.h"
#include "tests/adlib/rendered_page_support.h"

namespace adlib {
namespace {

using testing::makeDelegate;
using testing::SlotTestDelegate;

// A timer object is not enough: it must still be valid, so a deactivated or invalidated timer
// counts as none.
bool hasTimer(YBXSlot* slot) { return slot->reloadTimer_ && slot->reloadTimer_->isValid(); }

Ref<Object> makeAd(unsigned long long type, std::string html, const char* cls = "YBXAd") {
    Ref<Object> ad = sel::init(alloc(cls));
    sel::setAdHTML_(ad.get(), Value(std::move(html)));
    sel::setAdBaseURL_(ad.get(), NSURL::URLWithString("http://ads.test/").get());
    sel::setResponseType_(ad.get(), type);
    return ad;
}

// Searches every document the scripted page engine has loaded so far for a substring, so a test
// can tell whether some HTML or URL ever reached a page.
bool documentLoaded(std::string_view html) {
    for (const std::string& document : webkit::ScriptedPages::shared().documents())
        if (document.find(html) != std::string::npos) return true;
    return false;
}

long long codeOf(const Ref<Object>& error) { return sel::code(error.get()); }

class SlotResponse : public testing::SlotTest {
protected:
    // Routes every load to this fixture's scripted transport and replaces the glue's
    // requestAdWithType_mediationConfig_ with one that only stores the configuration. Tests read
    // that configuration back from adMediationGlue_.
    SlotResponse() {
        network::setTransport(transport);
        // The slot's side only: the glue keeps the configuration it is handed and runs no waterfall.
        static void (*previous)(id, id, id) = nullptr;
        MSHookMessageEx(objc_getClass("YBXMToYBXGlue"), sel::requestAdWithType_mediationConfig_,
                        +[](id self, id, id config) { as<YBXMToYBXGlue>(self)->mediationConfig_ = Ref<YBXMConfig>(as<YBXMConfig>(config)); },
                        &previous);
    }

    // A slot with the recording delegate in both roles, waiting on a fetch as
    // a request leaves it, with a refresh interval of 20 s but no timer yet.
    Ref<YBXSlot> fetchingSlot(Ref<SlotTestDelegate> delegate, bool interstitial = false) {
        Ref<YBXSlot> slot = interstitial ? testing::makeSlot() : testing::makeBannerSlot(kYBXAdSizeBanner);
        sel::setSlotDelegate_(slot.get(), delegate.get());
        sel::setAdEventDelegate_(slot.get(), delegate.get());
        sel::setAdUnitID_(slot.get(), Value("unit-1"));
        // Scheduling and then deactivating sets reloadInterval to 20 without leaving a valid
        // timer, so hasTimer shows whether the code under test started one.
        sel::scheduleReloadTimer_(slot.get(), 20);
        sel::deactivateReloadTimer(slot.get());
        // Passes through RequestingAdURL to Fetching, the order in which a real request sets these
        // states.
        slot->setState(YBXSlotStateRequestingAdURL);
        slot->setState(YBXSlotStateFetching);
        return slot;
    }

    // Each test scripts answers on this transport per URL; the constructor installs it.
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
};

// A minimal mediation body. Its settings.refresh of 45 becomes the slot's reloadInterval once the
// mediation path runs.
constexpr const char* kMediation = R"({"ad_type":"banner","ad_networks":[],"settings":{"refresh":45}})";

// Each response type is tried twice: once on one slot through slot_didReceiveAd_ for its YES/NO
// answer, then on a fresh slot through adFetcher_didFetchAd_ for state, error, timer and interval.
TEST_F(SlotResponse, TheResponseTypeChoosesThePath) {
    struct Case {
        unsigned long long type;
        const char* html;
        bool answer;
        long long state;
        long long code;  // -1: no failure
        bool timer;
        double interval;
    };
    // Types 0 and 3 fail with an Internal error yet leave a timer at 20 s. Type 2 takes 45 s from
    // kMediation. Type 5 is the only one that ends without a timer.
    const Case cases[] = {
        {0, "<p>ad</p>", false, 7, YBXErrorCodeInternal, true, 20},
        {1, "<p>ad</p>", true, 5, -1, true, 20},
        {2, kMediation, true, 4, -1, true, 45},
        {3, R"({"native":true})", false, 7, YBXErrorCodeInternal, true, 20},
        {4, "<p>ad</p>", true, 5, -1, true, 20},
        {5, "<p>ad</p>", true, 4, -1, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type);
        Ref<SlotTestDelegate> asked = makeDelegate();
        Ref<YBXSlot> answering = fetchingSlot(asked);
        // The answering slot is cancelled at once, so its pending work does not run on into the
        // checks on the second slot.
        EXPECT_EQ(sel::slot_didReceiveAd_(answering.get(), answering.get(), makeAd(c.type, c.html).get()), c.answer);
        answering->cancelPendingActions();

        Ref<SlotTestDelegate> delegate = makeDelegate();
        Ref<YBXSlot> slot = fetchingSlot(delegate);
        sel::adFetcher_didFetchAd_(slot.get(), nullptr, makeAd(c.type, c.html).get());
        EXPECT_EQ(slot->state_, c.state);
        if (c.code < 0) {
            EXPECT_TRUE(delegate->errors.empty());
        } else {
            ASSERT_EQ(delegate->errors.size(), 1u);
            EXPECT_EQ(codeOf(delegate->errors[0]), c.code);
        }
        EXPECT_EQ(hasTimer(slot.get()), c.timer);
        EXPECT_EQ(sel::reloadInterval(slot.get()), c.interval);
        slot->cancelPendingActions();
    }
}

// NBSP, U+2028 and CR/LF count as white space as well, so this HTML trims to nothing and fails
// with NoFill before any rendering.
TEST_F(SlotResponse, HTMLOfUnicodeWhiteSpaceOnlyIsNoAd) {
    Ref<SlotTestDelegate> delegate = makeDelegate();
    Ref<YBXSlot> slot = fetchingSlot(delegate);
    const std::string blank = " \t\u00A0\n\u2028\r\n ";
    sel::adFetcher_didFetchAd_(slot.get(), nullptr, makeAd(YBXAdResponseTypeHTML, blank).get());
    EXPECT_EQ(slot->state_, YBXSlotStateFailed);
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(codeOf(delegate->errors[0]), YBXErrorCodeNoFill);
    EXPECT_EQ(sel::localizedDescription(delegate->errors[0].get()), "Request Error: No ad to show.");
    // The refresh started before the check runs on; nothing was rendered.
    EXPECT_TRUE(hasTimer(slot.get()));
    EXPECT_TRUE(std::find(delegate->calls.begin(), delegate->calls.end(), "slot:didReceiveAdView:") == delegate->calls.end());
    // No document containing the NBSP was loaded, so the blank HTML never reached a page.
    EXPECT_FALSE(documentLoaded("\u00A0"));
}

// Leading U+2028 and spaces, and the trailing newline and NBSP, are trimmed away. The web view
// goes to the delegate at once, but the ad becomes ad() only when the scripted page finishes.
TEST_F(SlotResponse, HTMLIsTrimmedRenderedAndBecomesTheAdOnceThePageHasLoaded) {
    Ref<SlotTestDelegate> delegate = makeDelegate();
    Ref<YBXSlot> slot = fetchingSlot(delegate);
    Ref<Object> ad = makeAd(YBXAdResponseTypeHTML, "\u2028  <p>rendered ad</p>\n\u00A0");
    // The ad's scroll flag and debug dialog end up on the slot's web view, and its reload interval
    // of 60 replaces the slot's 20.
    sel::setScrollEnabled_(ad.get(), false);
    sel::setDebugDialog_(ad.get(), Value("creative 7"));
    sel::setReloadInterval_(ad.get(), 60);
    sel::adFetcher_didFetchAd_(slot.get(), nullptr, ad.get());

    EXPECT_EQ(slot->state_, YBXSlotStateRendering);
    EXPECT_EQ(sel::reloadInterval(slot.get()), 60);
    EXPECT_TRUE(hasTimer(slot.get()));
    id webView = slot->webView_.get();
    EXPECT_FALSE(sel::isScrollEnabled(sel::scrollView(webView).get()));
    EXPECT_EQ(sel::adDebugDialog(webView), Value("creative 7"));
    EXPECT_EQ(delegate->adViews, std::vector<Ref<Object>>{Ref<Object>(webView)});
    // Until the page loads, the ad is held as loadingAd, not yet as the slot's ad.
    EXPECT_EQ(sel::loadingAd(slot.get()).get(), ad.get());

    // Half a second of simulated time lets the scripted page finish loading.
    platform::testing::advance(0.5);
    EXPECT_EQ(slot->state_, YBXSlotStateValidAd);
    EXPECT_EQ(sel::ad(slot.get()).get(), ad.get());
    EXPECT_FALSE(sel::loadingAd(slot.get()));
    // The last document the engine recorded is the ad's base URL.
    EXPECT_EQ(webkit::ScriptedPages::shared().documents().back(), "http://ads.test/");
    EXPECT_EQ(delegate->calls.back(), "slotFinishedLoadingAdContent:");
}

// A size is set only for a banner whose delegate answers size questions and lists the custom size
// as valid. A resize is reported only when that size also differs from the current 320x50.
TEST_F(SlotResponse, TheResponsesSizeIsAppliedOnlyWhenTheDelegateAcceptsIt) {
    struct Case {
        const char* name;
        bool interstitial;
        const char* custom;
        bool silent;  // the delegate implements no size methods
        Value valid;
        bool resized;
        bool set;
    };
    const Value both = Value::array({YBXAdSizeBoxed(kYBXAdSizeBanner), YBXAdSizeBoxed(kYBXAdSizeMediumRectangle)});
    const Case cases[] = {
        {"a new valid size", false, "300x250", false, both, true, true},
        {"the current size", false, "320x50", false, both, false, true},
        {"not among the valid sizes", false, "728x90", false, both, false, false},
        {"no valid sizes", false, "300x250", false, Value(), false, false},
        {"a delegate without size answers", false, "300x250", true, both, false, false},
        {"an interstitial", true, "300x250", false, both, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<SlotTestDelegate> delegate = makeDelegate(c.silent);
        delegate->validSizes = c.valid;
        // The bounds the delegate reports; the web view's frame takes them only in the cases where
        // a size was set.
        delegate->bounds = Rect{{0, 0}, {300, 250}};
        Ref<YBXSlot> slot = fetchingSlot(delegate, c.interstitial);
        const Rect before = sel::frame(slot->webView_.get());
        Ref<Object> ad = makeAd(YBXAdResponseTypeHTML, "<p>sized</p>");
        sel::setCustomAdSizeString_(ad.get(), Value(c.custom));
        sel::adFetcher_didFetchAd_(slot.get(), nullptr, ad.get());

        if (!c.silent) {
            EXPECT_EQ(delegate->adViews.size(), 1u);  // the view is handed over whatever the size
        }
        // Only "a new valid size" reports a resize; "the current size" is set without one.
        EXPECT_EQ(delegate->resizes.size(), c.resized ? 1u : 0u);
        ASSERT_EQ(delegate->sizesSet.size(), c.set ? 1u : 0u);
        if (c.set) {
            const Size wanted = YBXAdSizeFromWxHString(c.custom);
            EXPECT_TRUE(YBXAdSizesEqual(delegate->sizesSet[0], YBXAdSizeFromSize(wanted)));
            EXPECT_EQ(sel::frame(slot->webView_.get()), delegate->bounds);
        } else {
            EXPECT_EQ(sel::frame(slot->webView_.get()), before);
        }
        // newAdSize is back at zero after every case.
        EXPECT_EQ(sel::newAdSize(slot.get()), (Size{0, 0}));
        slot->cancelPendingActions();
    }
}

// Only boxed ad sizes in the list are compared. The string "200x200" does not make custom valid;
// the boxed custom entry does.
TEST_F(SlotResponse, ValidationMatchesBoxedSizesOfTheAdSizeEncodingOnly) {
    const YBXAdSize custom = YBXAdSizeFromCGSize(Size{200, 200});
    const Value sizes = Value::array({Value("200x200"), YBXAdSizeBoxed(kYBXAdSizeBanner), YBXAdSizeBoxed(custom)});
    Ref<YBXSlot> slot = testing::makeSlot();
    EXPECT_TRUE(sel::validateAdResponseWithAdSize_andValidAdSizes_(slot.get(), custom, sizes));
    EXPECT_TRUE(sel::validateAdResponseWithAdSize_andValidAdSizes_(slot.get(), kYBXAdSizeBanner, sizes));
    // Same sides, other flags: no match.
    EXPECT_FALSE(sel::validateAdResponseWithAdSize_andValidAdSizes_(slot.get(), YBXAdSizeFromSize(Size{200, 200}), Value::array({Value(Size{200, 200})})));
    // Leaderboard is not in the list, and a nil list validates nothing.
    EXPECT_FALSE(sel::validateAdResponseWithAdSize_andValidAdSizes_(slot.get(), kYBXAdSizeLeaderboard, sizes));
    EXPECT_FALSE(sel::validateAdResponseWithAdSize_andValidAdSizes_(slot.get(), kYBXAdSizeBanner, Value()));
}

// A delegate answering YES renders the ad itself: the slot stays Fetching, is no longer
// reloadable, its running timer stops, and the ad is current at once. A NO answer, or no
// implementation, leaves the ad to be rendered by the slot as HTML.
TEST_F(SlotResponse, CustomRenderingIsTheDelegatesWhenItSaysSo) {
    struct Case {
        const char* name;
        int delegateKind;  // 0 answers YES, 1 answers NO, 2 does not implement it
        long long state;
        bool reloadable;
        bool timer;
    };
    const Case cases[] = {
        {"YES", 0, YBXSlotStateFetching, false, false},
        {"NO", 1, YBXSlotStateRendering, true, true},
        {"not implemented", 2, YBXSlotStateRendering, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<SlotTestDelegate> delegate = c.delegateKind == 2 ? makeDelegate() : testing::makeRenderingDelegate(c.delegateKind == 0);
        Ref<YBXSlot> slot = fetchingSlot(delegate);
        sel::scheduleReloadTimer_(slot.get(), 20);  // a timer running from the last ad
        Ref<Object> ad = makeAd(YBXAdResponseTypeCustomRendering, "<p>custom</p>");
        sel::adFetcher_didFetchAd_(slot.get(), nullptr, ad.get());
        EXPECT_EQ(slot->state_, c.state);
        EXPECT_EQ(sel::isReloadable(slot.get()), c.reloadable);
        EXPECT_EQ(hasTimer(slot.get()), c.timer);
        // When the slot renders the ad itself, the ad's response type is rewritten to HTML.
        EXPECT_EQ(sel::responseType(ad.get()), c.delegateKind == 0 ? YBXAdResponseTypeCustomRendering : YBXAdResponseTypeHTML);
        // An ad the delegate renders is the slot's current ad at once; one the slot renders only once loaded.
        EXPECT_EQ(sel::ad(slot.get()).get() == ad.get(), c.delegateKind == 0);
        EXPECT_TRUE(delegate->errors.empty());
        slot->cancelPendingActions();
    }
}

// --- mediation ----------------------------------------------------------------------------------------

TEST_F(SlotResponse, AMediationResponseGoesToTheGlueWithItsConfiguration) {
    // loadingAd_ is set because the mediation path moves the fetched ad from loadingAd to ad. The
    // slot then stays Fetching while the glue holds the configuration.
    Ref<SlotTestDelegate> delegate = makeDelegate();
    Ref<YBXSlot> slot = fetchingSlot(delegate);
    Ref<Object> ad = makeAd(YBXAdResponseTypeMediation, kMediation);
    slot->loadingAd_ = ad;  // the fetched ad, as the fetch leaves it
    sel::adFetcher_didFetchAd_(slot.get(), nullptr, ad.get());
    EXPECT_EQ(slot->state_, YBXSlotStateFetching);
    EXPECT_EQ(sel::ad(slot.get()).get(), ad.get());
    EXPECT_FALSE(sel::loadingAd(slot.get()));
    EXPECT_TRUE(sel::isMediating(slot.get()));
    // The ad's statistics mark it as mediated.
    EXPECT_EQ(sel::objectForKey_(sel::statistics(ad.get()).get(), "ismediation"), Value(true));
    Ref<Object> config = sel::mediationConfig(slot->adMediationGlue_.get());
    ASSERT_TRUE(config);
    // The configuration's app key is the slot's ad unit ID, and its ad type equals the slot's own.
    EXPECT_EQ(sel::appKey(config.get()), Value("unit-1"));
    EXPECT_TRUE(sel::isEqual_(sel::adType(config.get()).get(), sel::adType(slot.get()).get()));
    EXPECT_TRUE(hasTimer(slot.get()));
    // 45 comes from settings.refresh in kMediation, replacing the 20 set by fetchingSlot.
    EXPECT_EQ(sel::reloadInterval(slot.get()), 45);
    EXPECT_TRUE(delegate->errors.empty());
    // A known ad_type logs no reset warning.
    EXPECT_FALSE(platform::log::contains("Warning: mediated ad type"));
}

// An ad_type the glue cannot use is replaced and logged with its description. A banner slot gets
// the banner type for newAdSize when that is non-zero (300x250 here), otherwise for its own
// 320x50. An interstitial slot gets the interstitial type.
TEST_F(SlotResponse, AnUnknownMediatedTypeIsReplacedByTheSlotsOwn) {
    struct Case {
        const char* name;
        bool interstitial;
        Size newSize;  // what an ad dictionary asked for
        const char* expected;
    };
    const Case cases[] = {
        {"banner", false, {0, 0}, "320x50"},
        {"banner with the response's size", false, {300, 250}, "300x250"},
        {"interstitial", true, {0, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared so the warning check sees only this case's lines.
        platform::log::clear();
        Ref<SlotTestDelegate> delegate = makeDelegate();
        Ref<YBXSlot> slot = fetchingSlot(delegate, c.interstitial);
        // Stands in for the size an ad dictionary would have asked for before the mediation
        // response.
        slot->newAdSize_ = c.newSize;
        sel::adFetcher_didFetchAd_(slot.get(), nullptr, makeAd(YBXAdResponseTypeMediation, R"({"ad_type":"weird","ad_networks":[]})").get());
        Ref<Object> config = sel::mediationConfig(slot->adMediationGlue_.get());
        ASSERT_TRUE(config);
        Ref<Object> type = sel::adType(config.get());
        Ref<Object> expected = c.expected ? sel::bannerAdTypeForSize_(objc_getClass("YBXAdType"), YBXAdSizeFromSize(YBXAdSizeFromWxHString(c.expected)))
                                          : sel::interstitialAdType(objc_getClass("YBXAdType"));
        EXPECT_TRUE(sel::isEqual_(type.get(), expected.get())) << sel::description(type.get()).string();
        const std::string warning =
            format("<Orvane> Warning: mediated ad type is unknown or invalid. Resetting type to %@.", sel::description(expected.get()));
        EXPECT_TRUE(platform::log::contains(warning)) << warning;
        // Mediated interstitials never refresh.
        EXPECT_EQ(hasTimer(slot.get()), false);
        slot->cancelPendingActions();
    }
}

// Three bodies are rejected: text that is no JSON, ad_networks given as an object, and 20,000
// nested arrays. Each fails with InvalidMediationResponse, no refresh timer and no configuration
// handed to the glue.
TEST_F(SlotResponse, ABadMediationResponseFailsWithoutARefresh) {
    // Nested 20,000 levels, the body's Value would overflow the stack as it went.
    const std::string deep = R"({"ad_type":)" + std::string(20000, '[') + std::string(20000, ']') + "}";
    for (const std::string& body : {std::string("{not json"), std::string(R"({"ad_type":"banner","ad_networks":{}})"), deep}) {
        // Only the first 40 characters name the case, which keeps the deep body out of the trace.
        SCOPED_TRACE(body.substr(0, 40));
        Ref<SlotTestDelegate> delegate = makeDelegate();
        Ref<YBXSlot> slot = fetchingSlot(delegate);
        sel::adFetcher_didFetchAd_(slot.get(), nullptr, makeAd(YBXAdResponseTypeMediation, body).get());
        EXPECT_EQ(slot->state_, YBXSlotStateFailed);
        ASSERT_EQ(delegate->errors.size(), 1u);
        EXPECT_EQ(codeOf(delegate->errors[0]), YBXErrorCodeInvalidMediationResponse);
        EXPECT_FALSE(hasTimer(slot.get()));
        EXPECT_FALSE(sel::mediationConfig(slot->adMediationGlue_.get()));
    }
}

// --- the fetch road -------------------------------------------------------------------------------------

Ref<Object> adAt(const char* url, const char* cls = "YBXAd") {
    // An ad carrying only a URL, so loadAd fetches its body through the scripted transport.
    Ref<Object> ad = sel::init(alloc(cls));
    sel::setAdURL_(ad.get(), NSURL::URLWithString(url).get());
    return ad;
}

// A text/html answer whose X-Kestra-Refresh-Rate of 30 the fetch tests read back as the slot's
// reloadInterval. delay holds the answer back in simulated seconds.
ScriptedTransport::Script htmlAnswer(std::string body, double delay = 0) {
    ScriptedTransport::Script script = ScriptedTransport::Script::body({std::move(body)});
    script.headers = {{"Content-Type", "text/html"}, {"X-Kestra-Refresh-Rate", "30"}};
    script.delay = delay;
    return script;
}

// One simulated second covers the fetch and the page load; the interval then reads 30 from the
// answer's header.
TEST_F(SlotResponse, AFetchedHTMLAdIsShownAndRefreshes) {
    transport->answer("http://ads.test/ad", htmlAnswer("<p>fetched</p>"));
    Ref<SlotTestDelegate> delegate = makeDelegate();
    Ref<YBXSlot> slot = fetchingSlot(delegate);
    slot->loadAd(adAt("http://ads.test/ad").get(), Value());
    platform::testing::advance(1);
    EXPECT_EQ(slot->state_, YBXSlotStateValidAd);
    EXPECT_TRUE(documentLoaded("http://ads.test/"));
    EXPECT_EQ(delegate->calls.back(), "slotFinishedLoadingAdContent:");
    EXPECT_EQ(sel::reloadInterval(slot.get()), 30);
    EXPECT_TRUE(hasTimer(slot.get()));
}

// A 500 answer fails with a Server error and keeps the 20 s interval from fetchingSlot, with the
// timer running again.
TEST_F(SlotResponse, AFailedFetchEndsTheRequestAndReschedules) {
    transport->answer("http://ads.test/ad", ScriptedTransport::Script::body({"oops"}, 500));
    Ref<SlotTestDelegate> delegate = makeDelegate();
    Ref<YBXSlot> slot = fetchingSlot(delegate);
    slot->loadAd(adAt("http://ads.test/ad").get(), Value());
    platform::testing::advance(1);
    EXPECT_EQ(slot->state_, YBXSlotStateFailed);
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(codeOf(delegate->errors[0]), YBXErrorCodeServer);
    EXPECT_TRUE(hasTimer(slot.get()));
    EXPECT_EQ(sel::reloadInterval(slot.get()), 20);
}

// The first answer takes 5 s and the second 1 s. Loading the second at 0.5 s drops the first
// fetch, so after 10 s only the second ad shows and the transport has no load active.
TEST_F(SlotResponse, ASecondLoadCancelsTheFetchInFlight) {
    transport->answer("http://ads.test/first", htmlAnswer("<p>first ad</p>", 5));
    transport->answer("http://ads.test/second", htmlAnswer("<p>second ad</p>", 1));
    Ref<SlotTestDelegate> delegate = makeDelegate();
    Ref<YBXSlot> slot = fetchingSlot(delegate);
    slot->loadAd(adAt("http://ads.test/first").get(), Value());
    platform::testing::advance(0.5);
    Ref<Object> second = adAt("http://ads.test/second");
    slot->loadAd(second.get(), Value());
    platform::testing::advance(10);
    EXPECT_EQ(slot->state_, YBXSlotStateValidAd);
    EXPECT_EQ(sel::ad(slot.get()).get(), second.get());
    // The fetched body is stored on the ad as its HTML.
    EXPECT_EQ(sel::adHTML(second.get()), Value("<p>second ad</p>"));
    // The first fetch never reported: one load, no failure.
    EXPECT_TRUE(delegate->errors.empty());
    EXPECT_EQ(std::count(delegate->calls.begin(), delegate->calls.end(), "slotFinishedLoadingAdContent:"), 1);
    EXPECT_EQ(std::count(delegate->calls.begin(), delegate->calls.end(), "slot:didReceiveAdView:"), 1);
    EXPECT_EQ(transport->activeLoads(), 0u);
}

// A banner built from a dictionary sets newAdSize and reloadInterval as soon as loadAd runs,
// before anything is fetched. Because the delegate lists 300x250 as valid, that size reaches the
// delegate once the page loads.
TEST_F(SlotResponse, AnAdDictionarysBannerSizeAndRefreshRateTakeEffect) {
    transport->answer("http://ads.test/ad", ScriptedTransport::Script::body({"<p>x</p>"}));
    Ref<SlotTestDelegate> delegate = makeDelegate();
    delegate->validSizes = Value::array({YBXAdSizeBoxed(kYBXAdSizeMediumRectangle)});
    Ref<YBXSlot> slot = fetchingSlot(delegate);
    Ref<Object> ad = sel::initWithDictionary_(
        alloc("YBXAdBanner"), Value(Value::Dictionary{{"ad_url", Value("http://ads.test/ad")}, {"ad_size", Value("300x250")}, {"refresh_rate", Value(40LL)}}));
    slot->loadAd(ad.get(), Value());
    EXPECT_EQ(sel::newAdSize(slot.get()), (Size{300, 250}));
    EXPECT_EQ(sel::reloadInterval(slot.get()), 40);
    platform::testing::advance(1);
    ASSERT_EQ(delegate->sizesSet.size(), 1u);
    EXPECT_TRUE(YBXAdSizesEqual(delegate->sizesSet[0], kYBXAdSizeMediumRectangle));
    EXPECT_EQ(slot->state_, YBXSlotStateValidAd);
}

// --- ad-network script ads ---------------------------------------------------------------------

constexpr const char* kNetworkScript = "<script src='network.test/ad.js'></script>";

// An ad flagged as ad-network JavaScript, which makes the slot use the network-script web view
// delegate. passback may be null to build one without a passback URL.
Ref<Object> networkScriptAd(const char* html, const char* passback = "http://network.test/pb") {
    Ref<Object> ad = sel::init(alloc("YBXAd"));
    sel::setAdHTML_(ad.get(), Value(html));
    sel::setAdBaseURL_(ad.get(), NSURL::URLWithString("http://ads.test/").get());
    sel::setHasAdNetworkJavaScript_(ad.get(), true);
    sel::setAdNetworkPassbackURL_(ad.get(), passback ? NSURL::URLWithString(passback).get() : nullptr);
    return ad;
}

// Renders an NSError as "code description" for comparison; a null or non-NSError object gives
// "none".
std::string errorText(const Ref<Object>& error) {
    auto* e = as<NSError>(error.get());
    return e ? format("%ld %@", e->code(), e->localizedDescription()) : "none";
}

// Null when the slot's current web view delegate is not the network-script delegate.
YBXAdNetworkJavasSciptWebViewDelegate* networkDelegateOf(YBXSlot* slot) {
    return as<YBXAdNetworkJavasSciptWebViewDelegate>(slot->webViewDelegate_.get());
}

// The delegate holds its check timer weakly, so polling counts only while locking it yields a
// timer that is still valid.
bool renderPolling(YBXSlot* slot) {
    auto* d = networkDelegateOf(slot);
    Ref<NSTimer> timer = d ? d->checkRenderingTimer.lock() : nullptr;
    return timer && timer->isValid();
}

// Empty or white-space-only network HTML fails at once with code 2. No fetcher, network delegate
// or transport load is ever created, and the slot sits idle with a refresh timer.
TEST_F(SlotResponse, AnEmptyNetworkScriptFailsAndTheBannerRefreshes) {
    for (const char* html : {"", " \n "}) {
        SCOPED_TRACE(::testing::Message() << "html '" << html << "'");
        Ref<SlotTestDelegate> delegate = makeDelegate();
        Ref<YBXSlot> slot = fetchingSlot(delegate);
        slot->loadAd(networkScriptAd(html).get(), Value());
        // Failed, with its pending actions cancelled: idle until the refresh.
        EXPECT_EQ(slot->state_, YBXSlotStateIdle);
        ASSERT_EQ(delegate->errors.size(), 1u);
        EXPECT_EQ(errorText(delegate->errors[0]), "2 Empty ad HTML.");
        EXPECT_TRUE(hasTimer(slot.get()));
        EXPECT_FALSE(slot->adFetcher_);
        EXPECT_FALSE(networkDelegateOf(slot.get()));
        EXPECT_TRUE(transport->log().empty());
        slot->cancelPendingActions();
    }
}

// The same failure on a dictionary-built banner reschedules at its own refresh_rate of 40 instead
// of the slot's 20.
TEST_F(SlotResponse, AFailedNetworkScriptBannerRefreshesAtItsOwnRate) {
    Ref<SlotTestDelegate> delegate = makeDelegate();
    Ref<YBXSlot> slot = fetchingSlot(delegate);
    Ref<Object> ad = sel::initWithDictionary_(
        alloc("YBXAdBanner"), Value(Value::Dictionary{{"ad_html", Value("")}, {"ad_is_javascript", Value(1LL)}, {"refresh_rate", Value(40LL)}}));
    slot->loadAd(ad.get(), Value());
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(errorText(delegate->errors[0]), "2 Empty ad HTML.");
    EXPECT_TRUE(hasTimer(slot.get()));
    EXPECT_EQ(sel::reloadInterval(slot.get()), 40);
}

// Any passback: URL, whatever its letter case, counts even without a passback URL. Otherwise the
// host and path must match the passback URL, regardless of http versus https, host case and a
// trailing slash. about:blank never matches.
TEST_F(SlotResponse, PassbackRequestsAreTheNetworksPassbackURLInAnyCase) {
    struct Case {
        const char* passback;
        const char* url;
        bool isPassback;
    } cases[] = {
        {"http://network.test/pb", "PASSBACK://x", true},
        {nullptr, "passback://x", true},
        {"http://network.test/pb", "https://NETWORK.Test/pb/", true},
        {"http://network.test/pb/", "http://network.test/pb", true},
        {"http://network.test/pb", "http://network.test/other", false},
        {"http://network.test/pb", "http://cdn.test/pb", false},
        {nullptr, "http://network.test/pb", false},
        {"http://network.test/pb", "about:blank", false},
        {"about:blank", "about:blank", false},
    };
    Ref<SlotTestDelegate> delegate = makeDelegate();
    Ref<YBXSlot> slot = fetchingSlot(delegate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A null passback builds the delegate without a passback URL.
        Ref<Object> passback(c.passback ? NSURL::URLWithString(c.passback) : nullptr);
        Ref<Object> made = sel::initWithSlot_passbackURL_(alloc("YBXAdNetworkJavasSciptWebViewDelegate"), slot.get(), passback.get());
        Ref<NSURLRequest> request = NSURLRequest::requestWithURL(NSURL::URLWithString(c.url).get());
        EXPECT_EQ(sel::isPassbackRequest_(made.get(), request.get()), c.isPassback);
    }
}

// Once polling runs, a navigation to the passback URL is refused. The check timer is invalidated,
// the delegate records the passback, and the slot fails with code 1.
TEST_F(SlotResponse, APassbackFailsTheSlotStopsTheCheckAndTheBannerRefreshes) {
    Ref<SlotTestDelegate> delegate = makeDelegate();
    Ref<YBXSlot> slot = fetchingSlot(delegate);
    slot->loadAd(networkScriptAd(kNetworkScript).get(), Value());
    // Half a second lets the page load and the render check start polling.
    platform::testing::advance(0.5);
    ASSERT_TRUE(renderPolling(slot.get()));
    // The timer is kept locked here so that its validity can still be read after the delegate
    // stops it.
    Ref<NSTimer> timer = networkDelegateOf(slot.get())->checkRenderingTimer.lock();

    Ref<NSURLRequest> passback = NSURLRequest::requestWithURL(NSURL::URLWithString("http://network.test/pb/").get());
    EXPECT_FALSE(sel::webView_shouldStartLoadWithRequest_navigationType_(slot->webViewDelegate_.get(), slot->webView_.get(), passback.get(),
                                                                        UIWebViewNavigationTypeOther));
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(sel::wasPassbackReceived(slot->webViewDelegate_.get()));
    // Failed, with its pending actions cancelled: idle until the refresh.
        EXPECT_EQ(slot->state_, YBXSlotStateIdle);
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(errorText(delegate->errors[0]), "1 Passback URL received.");
    EXPECT_TRUE(hasTimer(slot.get()));
}

// The scripted page navigates to a passback: URL as it loads. The failure comes before the page
// finishes, so the rendering check never starts, though the document itself was loaded.
TEST_F(SlotResponse, APassbackWhileThePageLoadsMeansNoCheckAtAll) {
    webkit::ScriptedPages::shared().whenLoaded(kNetworkScript, webkit::PageScript().navigate("passback://nothing"));
    Ref<SlotTestDelegate> delegate = makeDelegate();
    Ref<YBXSlot> slot = fetchingSlot(delegate);
    slot->loadAd(networkScriptAd(kNetworkScript).get(), Value());
    platform::testing::advance(1);
    // Failed, with its pending actions cancelled: idle until the refresh.
        EXPECT_EQ(slot->state_, YBXSlotStateIdle);
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(errorText(delegate->errors[0]), "1 Passback URL received.");
    EXPECT_FALSE(sel::renderingCheckHasStarted(slot->webViewDelegate_.get()));
    EXPECT_FALSE(renderPolling(slot.get()));
    EXPECT_TRUE(documentLoaded("http://ads.test/"));
}

// Network-script ads on WebKit: each waits for its page to load before the
// clock moves on to the checks.
class SlotResponseOnWebKit : public SlotResponse {
protected:
    // The network delegate has had the page's finish.
    static bool waitForCheck(YBXSlot* slot) {
        // Returns false if WebKitPages::waitFor gives up before renderingCheckHasStarted turns
        // true; the tests assert on that result.
        return testing::WebKitPages::waitFor([slot] { return sel::renderingCheckHasStarted(slot->webViewDelegate_.get()); });
    }

    testing::WebKitPages pages;
};

// A 176x10 box on the 320x50 view covers 1760 / 16000 = 11 % and counts as drawn. An empty page on
// a clear or 0.5 grey background does not count. A pattern colour without components is treated as
// drawn.
TEST_F(SlotResponseOnWebKit, ANetworkScriptCountsAsLoadedOnlyOnceItDraws) {
    struct Case {
        const char* name;
        std::string page;
        Ref<Object> background;  // of the slot's web view; nil: clear
        bool drawn;
    } cases[] = {
        {"11 % drawn", testing::pageWithBox(176, 10), nullptr, true},
        {"clear page on a clear background", testing::pageWithBox(0, 0), nullptr, false},
        {"blank page on grey 0.5", testing::pageWithBox(0, 0), UIColor::white(0.5, 1), false},
        {"a background without components", testing::pageWithBox(0, 0), UIColor::pattern(newObject("UIImage").get()), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<SlotTestDelegate> delegate = makeDelegate();
        Ref<YBXSlot> slot = fetchingSlot(delegate);
        if (c.background) sel::setBackgroundColor_(slot->webView_.get(), c.background.get());
        slot->loadAd(networkScriptAd(c.page.c_str()).get(), Value());
        // Loaded, but not yet seen: the ad is rendering and nobody heard of it.
        ASSERT_TRUE(waitForCheck(slot.get()));
        // Once the page has finished, the slot stays Rendering with no delegate call until a check
        // runs. The 0.2 s advance gives it one check.
        EXPECT_EQ(slot->state_, YBXSlotStateRendering);
        EXPECT_TRUE(delegate->calls.empty());
        platform::testing::advance(0.2);
        EXPECT_EQ(slot->state_, c.drawn ? YBXSlotStateValidAd : YBXSlotStateRendering);
        // Pages not judged drawn keep the polling timer alive.
        EXPECT_EQ(renderPolling(slot.get()), !c.drawn);
        EXPECT_EQ(std::count(delegate->calls.begin(), delegate->calls.end(), "slotFinishedLoadingAdContent:"), c.drawn ? 1 : 0);
        EXPECT_TRUE(delegate->errors.empty());
        slot->cancelPendingActions();
    }
}

// The page's own script sets location to the passback URL. The failure arrives as that navigation
// is refused, which ends polling and leaves the slot idle.
TEST_F(SlotResponseOnWebKit, APageGoingToThePassbackFailsTheSlotAndEndsTheCheck) {
    Ref<SlotTestDelegate> delegate = makeDelegate();
    Ref<YBXSlot> slot = fetchingSlot(delegate);
    slot->loadAd(networkScriptAd("<script>location.href = 'http://network.test/pb/';</script>").get(), Value());
    ASSERT_TRUE(pages.waitFor([&] { return !delegate->errors.empty(); }));
    EXPECT_EQ(errorText(delegate->errors[0]), "1 Passback URL received.");
    EXPECT_TRUE(sel::wasPassbackReceived(slot->webViewDelegate_.get()));
    EXPECT_FALSE(renderPolling(slot.get()));
    EXPECT_EQ(slot->state_, YBXSlotStateIdle);
}

// Checks run every 0.2 s: 20 s gives 100 failed checks with no error yet. The next check fails the
// slot with "Ad check timed out." and starts a refresh timer.
TEST_F(SlotResponse, TheCheckGivesUpAfterAHundredFailuresWithItsOwnError) {
    Ref<SlotTestDelegate> delegate = makeDelegate();
    Ref<YBXSlot> slot = fetchingSlot(delegate);
    slot->loadAd(networkScriptAd(kNetworkScript).get(), Value());
    platform::testing::advance(0.1);
    // A second finish of the page starts no second check.
    Ref<Object> checker = sel::webViewRenderedChecker(slot->webViewDelegate_.get());
    sel::webViewDidFinishLoad_(slot->webViewDelegate_.get(), slot->webView_.get());
    EXPECT_EQ(sel::webViewRenderedChecker(slot->webViewDelegate_.get()).get(), checker.get());

    // 20 s at 0.2 s per check is exactly 100 checks.
    platform::testing::advance(20.0);  // 100 checks
    EXPECT_EQ(sel::checkRenderingCount(slot->webViewDelegate_.get()), 100u);
    EXPECT_EQ(slot->state_, YBXSlotStateRendering);
    EXPECT_TRUE(delegate->errors.empty());
    platform::testing::advance(0.2);
    EXPECT_EQ(slot->state_, YBXSlotStateFailed);
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(errorText(delegate->errors[0]), "1 Ad check timed out.");
    EXPECT_FALSE(renderPolling(slot.get()));
    EXPECT_TRUE(hasTimer(slot.get()));
    platform::testing::advance(1);
    // The count reaches 101 and does not grow over the next second, so polling stopped with the
    // failure.
    EXPECT_EQ(sel::checkRenderingCount(slot->webViewDelegate_.get()), 101u);
}

// Moving from a network-script ad to an ordinary one puts a YBXBannerWebViewDelegate back as the
// delegate of both the slot and the web view. The opener's auto-click protection, set before,
// survives both swaps.
TEST_F(SlotResponseOnWebKit, AnOrdinaryAdAfterANetworkScriptGetsTheBannerDelegateBack) {
    Ref<SlotTestDelegate> delegate = makeDelegate();
    Ref<YBXSlot> slot = fetchingSlot(delegate);
    sel::setAutoClickProtected_(sel::opener(slot->webViewDelegate_.get()).get(), true);
    slot->loadAd(networkScriptAd(testing::pageWithBox(320, 50).c_str()).get(), Value());
    ASSERT_TRUE(networkDelegateOf(slot.get()));
    EXPECT_EQ(as<YBXWebView>(slot->webView_.get())->delegate_.lock().get(), slot->webViewDelegate_.get());
    EXPECT_TRUE(sel::autoClickProtected(sel::opener(slot->webViewDelegate_.get()).get()));
    ASSERT_TRUE(waitForCheck(slot.get()));
    platform::testing::advance(0.5);
    ASSERT_EQ(slot->state_, YBXSlotStateValidAd);
    Ref<NSTimer> timer = networkDelegateOf(slot.get())->checkRenderingTimer.lock();

    transport->answer("http://ads.test/ordinary", htmlAnswer("<p>ordinary</p>"));
    // Going back to RequestingAdURL mirrors a new request before the next loadAd.
    slot->setState(YBXSlotStateRequestingAdURL);
    slot->loadAd(adAt("http://ads.test/ordinary").get(), Value());
    EXPECT_FALSE(networkDelegateOf(slot.get()));
    EXPECT_TRUE(isKindOfClass(slot->webViewDelegate_.get(), "YBXBannerWebViewDelegate"));
    EXPECT_EQ(as<YBXWebView>(slot->webView_.get())->delegate_.lock().get(), slot->webViewDelegate_.get());
    EXPECT_TRUE(sel::autoClickProtected(sel::opener(slot->webViewDelegate_.get()).get()));
    platform::testing::advance(1);
    // The ordinary ad's finish makes two slotFinishedLoadingAdContent: calls in all.
    EXPECT_TRUE(pages.waitFor([&] { return std::count(delegate->calls.begin(), delegate->calls.end(), "slotFinishedLoadingAdContent:") == 2; }));
    EXPECT_EQ(slot->state_, YBXSlotStateValidAd);
}

// After cancelPendingActions, dropping the test's last reference to the slot ends the network
// delegate's check, and its timer is no longer valid.
TEST_F(SlotResponse, TheNetworkDelegateStopsItsCheckWhenItGoes) {
    Ref<SlotTestDelegate> delegate = makeDelegate();
    Ref<YBXSlot> slot = fetchingSlot(delegate);
    slot->loadAd(networkScriptAd(kNetworkScript).get(), Value());
    platform::testing::advance(0.5);
    Ref<NSTimer> timer = networkDelegateOf(slot.get())->checkRenderingTimer.lock();
    ASSERT_TRUE(timer && timer->isValid());
    slot->cancelPendingActions();
    slot = nullptr;
    EXPECT_FALSE(timer->isValid());
}

// While next is fetched, with its 5 s delay, the first ad stays ad(). A click in that window
// therefore counts on the first ad as pcc 1, and after 6 s next replaces it.
TEST_F(SlotResponse, TheAdOnShowStaysCurrentWhileTheNextOneLoads) {
    transport->answer("http://ads.test/first", htmlAnswer("<p>first</p>"));
    transport->answer("http://ads.test/next", htmlAnswer("<p>next</p>", 5));
    Ref<SlotTestDelegate> delegate = makeDelegate();
    Ref<YBXSlot> slot = fetchingSlot(delegate);
    Ref<Object> first = adAt("http://ads.test/first");
    slot->loadAd(first.get(), Value());
    platform::testing::advance(1);
    ASSERT_EQ(sel::ad(slot.get()).get(), first.get());

    slot->setState(YBXSlotStateRequestingAdURL);
    Ref<Object> next = adAt("http://ads.test/next");
    slot->loadAd(next.get(), Value());
    EXPECT_EQ(sel::ad(slot.get()).get(), first.get());
    sel::adWasClicked(slot.get());
    EXPECT_EQ(sel::objectForKey_(sel::statistics(first.get()).get(), "pcc"), Value(1LL));
    platform::testing::advance(6);
    EXPECT_EQ(sel::ad(slot.get()).get(), next.get());
}

}  // namespace
}  // namespace adlib
