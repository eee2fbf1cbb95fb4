// YBXInterstitial: one life from loading to its one presentation, the usage
// error after it, cancelling, a mediated presentation and the web actions it
// listens to. Ads come from the request's extras and render in the scripted
// page engine; impression pings are read from the scripted transport.
#include "adlib/pipeline/interstitial.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "adlib/foundation/request_error.h"
#include "adlib/pipeline/ad.h"
#include "adlib/render/view_controller.h"
#include "adlib/render/web_view_delegate.h"
#include "platform/foundation/log.h"
#include "platform/network/transport.h"
#include "platform/uikit/view_controller.h"
#include "platform/uikit/window.h"
#include "platform/webkit/selectors.h"
#include "tests/adlib/pipeline/slot_support.h"

namespace adlib {
namespace {

using testing::neighbourLog;

// Records each callback the interstitial sends, by name, in arrival order; codes gets the error
// code of each failure callback in the same order, so a test can check both which calls came and
// why they failed.
class InterstitialDelegate : public NSObject {
public:
    std::vector<std::string> calls;
    std::vector<long long> codes;
};

// Every test's fixture calls this, and the runtime class may be built only once, so an existing
// class makes the call return at once.
void registerInterstitialDelegate() {
    if (objc_getClass("InterstitialTestDelegate")) return;
    ClassBuilder<InterstitialDelegate>("InterstitialTestDelegate", "NSObject")
        .method(sel::interstitialDidReceiveAd_, [](id self, id) { as<InterstitialDelegate>(self)->calls.emplace_back("interstitialDidReceiveAd:"); })
        .method(sel::interstitial_didFailToReceiveAdWithError_,
                [](id self, id, id error) {
                    as<InterstitialDelegate>(self)->calls.emplace_back("interstitial:didFailToReceiveAdWithError:");
                    // The failure's code is kept apart from its name, so two reuse failures can be
                    // told apart from other failures by their code.
                    as<InterstitialDelegate>(self)->codes.push_back(sel::code(error));
                })
        .method(sel::interstitialWillPresentScreen_, [](id self, id) { as<InterstitialDelegate>(self)->calls.emplace_back("interstitialWillPresentScreen:"); })
        .method(sel::interstitialWillDismissScreen_, [](id self, id) { as<InterstitialDelegate>(self)->calls.emplace_back("interstitialWillDismissScreen:"); })
        .method(sel::interstitialDidDismissScreen_, [](id self, id) { as<InterstitialDelegate>(self)->calls.emplace_back("interstitialDidDismissScreen:"); })
        .method(sel::interstitialWillLeaveApplication_,
                [](id self, id) { as<InterstitialDelegate>(self)->calls.emplace_back("interstitialWillLeaveApplication:"); });
}

// Counts cancel messages reaching YBXMToYBXGlue while the fixture's hook is in place; the hook
// forwards to previousGlueCancel, so the glue's own cancel still runs after it is counted.
int glueCancels = 0;
void (*previousGlueCancel)(id) = nullptr;
// Root controllers handed to the glue's interstitial presentation, in order; the hook forwards to
// previousGluePresent after noting each one.
std::vector<Object*> gluePresentedFrom;
void (*previousGluePresent)(id, id) = nullptr;

// The ad's only impression URL: the transport answers it with an empty body, and impressions()
// counts GET lines for it in the transport's log.
constexpr const char* kImpressionURL = "http://ads.test/imp";

// A request whose extras carry the interstitial ad itself.
Ref<Object> adRequest() {
    // The ad is carried inline under "_ad" in the request's extras, so a load needs no ad server;
    // its "landscape" orientation is what the presentation check compares against
    // supportedOrientations.
    return testing::makeRequest(Value(Value::Dictionary{
        {"_ad", Value(Value::Dictionary{{"ad_html", Value("<p>full screen</p>")},
                                        {"ad_base_url", Value("http://ads.test/")},
                                        {"orientation", Value("landscape")},
                                        {"impression_urls", Value::array({Value(kImpressionURL)})}})}}));
}

class InterstitialTest : public testing::SlotTest {
protected:
    // The members are built before this body runs, so the transport exists when it is installed;
    // the log is cleared last, so lines written during setup cannot satisfy a test's log checks.
    InterstitialTest() {
        network::setTransport(transport);
        transport->answer(kImpressionURL, ScriptedTransport::Script::body({""}));
        registerInterstitialDelegate();
        delegate = as<InterstitialDelegate>(newObject("InterstitialTestDelegate"));
        // Both glue hooks record what they see and then call the saved implementation, so a test
        // observes the glue without changing what it does.
        MSHookMessageEx(objc_getClass("YBXMToYBXGlue"), sel::cancel,
                        +[](id self) {
                            ++glueCancels;
                            previousGlueCancel(self);
                        },
                        &previousGlueCancel);
        MSHookMessageEx(objc_getClass("YBXMToYBXGlue"), sel::presentInterstitialFromRootViewController_,
                        +[](id self, id root) {
                            gluePresentedFrom.push_back(root);
                            previousGluePresent(self, root);
                        },
                        &previousGluePresent);
        // Root becomes the key window's root controller, so it presents from inside a window; the
        // windowless refusal case relies on a controller that has no window.
        sel::setRootViewController_(window.get(), root.get());
        sel::makeKeyAndVisible(window.get());
        sel::setDelegate_(interstitial.get(), delegate.get());
        platform::log::clear();
    }

    // The impression is a GET of kImpressionURL on the scripted transport; for example, one
    // successful presentation leaves exactly one such line, so this returns 1.
    long impressions() const {
        const auto log = transport->log();
        return std::count(log.begin(), log.end(), std::string("GET ") + kImpressionURL);
    }
    // Asked for anew on each call instead of being cached, so a test always sees the
    // interstitial's current slot.
    Ref<Object> slot() const { return sel::slot(interstitial.get()); }

    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    Ref<UIWindow> window = UIView::make<UIWindow>("UIWindow", Rect(0, 0, 320, 480));
    Ref<Object> root = sel::init(alloc("UIViewController"));
    Ref<Object> interstitial = newObject("YBXInterstitial");
    Ref<InterstitialDelegate> delegate;
};

// Construction alone links slot, interstitial, controller and web view both ways; the controller
// and the slot share one web view, and the interstitial declines to reload the slot's current
// request.
TEST_F(InterstitialTest, CreationWiresSlotWebViewAndController) {
    Ref<Object> s = slot();
    EXPECT_TRUE(sel::isInterstitial(sel::adType(s.get()).get()));
    EXPECT_EQ(sel::interstitial(s.get()).get(), interstitial.get());
    EXPECT_EQ(sel::slotDelegate(s.get()).get(), interstitial.get());
    Ref<Object> controller = sel::viewController(interstitial.get());
    ASSERT_TRUE(isKindOfClass(controller.get(), "YBXWebAppViewController"));
    EXPECT_EQ(sel::webView(controller.get()).get(), sel::webView(s.get()).get());
    EXPECT_EQ(sel::interstitial(controller.get()).get(), interstitial.get());
    EXPECT_EQ(sel::viewController(sel::webView(s.get()).get()).get(), controller.get());
    EXPECT_FALSE(sel::slotShouldReloadCurrentRequest_(interstitial.get(), s.get()));
}

TEST_F(InterstitialTest, OneLifeFromLoadToItsOnePresentation) {
    // Not loaded: presenting only logs.
    EXPECT_FALSE(sel::isReady(interstitial.get()));
    sel::presentFromRootViewController_(interstitial.get(), root.get());
    EXPECT_TRUE(platform::log::contains("<Orvane> Cannot present interstitial. It is not ready."));
    EXPECT_TRUE(delegate->calls.empty());

    // Loaded: ready, and no impression yet.
    Ref<Object> request = adRequest();
    sel::loadRequest_(interstitial.get(), request.get());
    EXPECT_EQ(sel::request(interstitial.get()).get(), request.get());
    // One virtual second is enough for the inline ad to load and render in the scripted engine.
    platform::testing::advance(1);
    EXPECT_TRUE(sel::isReady(interstitial.get()));
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"interstitialDidReceiveAd:"});
    EXPECT_EQ(impressions(), 0);

    // No presenter: nothing happens, the ad stays ready and unused.
    sel::presentFromRootViewController_(interstitial.get(), nullptr);
    EXPECT_TRUE(platform::log::contains("<Orvane> No UIViewController supplied to the ad. Cannot continue."));
    platform::testing::advance(1);
    EXPECT_EQ(impressions(), 0);
    EXPECT_TRUE(sel::isReady(interstitial.get()));
    EXPECT_FALSE(sel::hasBeenUsed(interstitial.get()));

    // Presented: the impression now, the controller shown with the ad's orientations.
    Ref<Object> controller = sel::viewController(interstitial.get());
    Ref<Object> webView = sel::webView(slot().get());
    sel::presentFromRootViewController_(interstitial.get(), root.get());
    platform::testing::advance(1);
    EXPECT_EQ(impressions(), 1);
    EXPECT_TRUE(sel::hasBeenUsed(interstitial.get()));
    EXPECT_FALSE(sel::isReady(interstitial.get()));
    // Once presented, the interstitial lets go of its controller, while root now presents it; that
    // release is what makes isReady false.
    EXPECT_FALSE(sel::viewController(interstitial.get()));
    EXPECT_EQ(sel::presentedViewController(root.get()).get(), controller.get());
    EXPECT_EQ(sel::slot(controller.get()).get(), slot().get());
    EXPECT_EQ(sel::supportedOrientations(controller.get()), 3);
    // The slot's own delegate no longer hears the page: the controller's does.
    EXPECT_TRUE(isKindOfClass(sel::delegate(webView.get()).get(), "YBXWebAppWebViewDelegate"));
    EXPECT_EQ(sel::delegate(webView.get()).get(), sel::webViewDelegate(controller.get()).get());
    // The present callback comes last, after the impression ping and the handover of the web
    // view's delegate.
    EXPECT_EQ(delegate->calls.back(), "interstitialWillPresentScreen:");

    // Used: presenting and loading again fail with code 6 and leave the glue alone.
    delegate->calls.clear();
    platform::log::clear();
    sel::presentFromRootViewController_(interstitial.get(), root.get());
    sel::loadRequest_(interstitial.get(), adRequest().get());
    // The present call and the load call each fail once with the reuse code, in that order, giving
    // two entries.
    EXPECT_EQ(delegate->codes, (std::vector<long long>{YBXErrorCodeInterstitialReused, YBXErrorCodeInterstitialReused}));
    EXPECT_TRUE(platform::log::contains("<Orvane> Request Error: Will not send request because interstitial object has been used."));
    EXPECT_EQ(glueCancels, 0);
    // Only the first load ever reached the neighbour; the refused second load added nothing to its
    // record.
    EXPECT_EQ(neighbourLog().loadedAds.size(), 1u);
    platform::testing::advance(1);
    EXPECT_EQ(impressions(), 1);
}

// A presenter that refuses the interstitial spends nothing of it: the app may
// present it again from a presenter that takes it.
TEST_F(InterstitialTest, ARefusedPresentationSpendsNothingAndMayBeTriedAgain) {
    // Two ways a presenter can refuse: it already presents a controller, or it is in no window.
    enum class Refusal { Busy, Windowless };
    for (Refusal refusal : {Refusal::Busy, Refusal::Windowless}) {
        SCOPED_TRACE(refusal == Refusal::Busy ? "the presenter already presents" : "the presenter is in no window");
        Ref<Object> ad = newObject("YBXInterstitial");
        sel::setDelegate_(ad.get(), delegate.get());
        sel::loadRequest_(ad.get(), adRequest().get());
        platform::testing::advance(1);
        ASSERT_TRUE(sel::isReady(ad.get()));
        delegate->calls.clear();
        platform::log::clear();
        const long before = impressions();
        Ref<Object> controller = sel::viewController(ad.get());
        Ref<Object> webView = sel::webView(sel::slot(ad.get()).get());
        Ref<Object> webViewDelegate = sel::delegate(webView.get());

        Ref<Object> cover = newObject("UIViewController");
        Ref<Object> presenter = root;
        // Busy: root already presents cover. Windowless: a fresh controller that was never put in
        // a window presents the ad.
        if (refusal == Refusal::Busy) sel::presentViewController_animated_completion_(root.get(), cover.get(), false, Block());
        else presenter = newObject("UIViewController");
        sel::presentFromRootViewController_(ad.get(), presenter.get());
        platform::testing::advance(1);
        // Only the prefix is matched, so the check holds for either refusal's message.
        EXPECT_TRUE(platform::log::contains("<Orvane> Not presenting "));
        EXPECT_EQ(impressions(), before);
        EXPECT_TRUE(delegate->calls.empty());
        EXPECT_TRUE(sel::isReady(ad.get()));
        EXPECT_FALSE(sel::hasBeenUsed(ad.get()));
        EXPECT_EQ(sel::viewController(ad.get()).get(), controller.get());
        EXPECT_EQ(sel::delegate(webView.get()).get(), webViewDelegate.get());
        EXPECT_NE(sel::presentedViewController(root.get()).get(), controller.get());

        // Ends the cover's presentation in the Busy case, so root is free to take the ad on the
        // retry.
        sel::dismissViewControllerAnimated_completion_(root.get(), false, Block());
        sel::presentFromRootViewController_(ad.get(), root.get());
        platform::testing::advance(1);
        EXPECT_EQ(sel::presentedViewController(root.get()).get(), controller.get());
        EXPECT_EQ(impressions(), before + 1);
        EXPECT_TRUE(sel::hasBeenUsed(ad.get()));
        EXPECT_EQ(delegate->calls, std::vector<std::string>{"interstitialWillPresentScreen:"});
        // The ad is dismissed before the next case starts; the ASSERT stops the loop if root still
        // presents something, since every later case depends on a free root.
        sel::relinquishScreen(controller.get());
        platform::testing::advance(1);
        ASSERT_FALSE(sel::presentedViewController(root.get()));
    }
}

TEST_F(InterstitialTest, ACancelledInterstitialRefusesSilently) {
    // Cancelling invalidates the slot; a later load makes no callback, reaches no neighbour and
    // leaves the interstitial not ready.
    sel::cancel(interstitial.get());
    EXPECT_EQ(sel::YBXSlot_state(slot().get()), YBXSlotStateInvalidated);
    sel::loadRequest_(interstitial.get(), adRequest().get());
    platform::testing::advance(1);
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_TRUE(neighbourLog().loadedAds.empty());
    EXPECT_FALSE(sel::isReady(interstitial.get()));
}

TEST_F(InterstitialTest, AMediatedAdIsPresentedByTheGlue) {
    Ref<Object> s = slot();
    // The slot is set through the states a fetch passes, one after the other, before it is handed
    // a fetched ad.
    as<YBXSlot>(s.get())->setState(YBXSlotStateRequestingAdURL);
    as<YBXSlot>(s.get())->setState(YBXSlotStateFetching);
    Ref<Object> ad = newObject("YBXAdInterstitial");
    // A mediation response with no ad networks: presenting it goes to the glue, not to the web
    // controller.
    sel::setAdHTML_(ad.get(), Value(R"({"ad_type":"interstitial","ad_networks":[]})"));
    sel::setResponseType_(ad.get(), YBXAdResponseTypeMediation);
    sel::adFetcher_didFetchAd_(s.get(), nullptr, ad.get());
    sel::didReceiveValidAd(s.get());
    ASSERT_TRUE(sel::isReady(interstitial.get()));
    Ref<Object> webView = sel::webView(s.get());
    Ref<Object> webViewDelegate = sel::delegate(webView.get());

    sel::presentFromRootViewController_(interstitial.get(), root.get());
    EXPECT_EQ(gluePresentedFrom, std::vector<Object*>{root.get()});
    EXPECT_TRUE(sel::hasBeenUsed(interstitial.get()));
    // With the glue presenting, root presents nothing, the web view's delegate stays the same and
    // no impression ping is sent.
    EXPECT_FALSE(sel::presentedViewController(root.get()));
    EXPECT_EQ(sel::delegate(webView.get()).get(), webViewDelegate.get());
    platform::testing::advance(1);
    EXPECT_EQ(impressions(), 0);
}

// Each case varies the action, the sender and whether the interstitial counts as shown; only an
// open action from its own web view, once shown, moves the slot from Fetching to Idle.
TEST_F(InterstitialTest, OnlyAnOpenActionFromItsOwnWebViewOnceShownCancelsTheRequest) {
    struct Case {
        const char* name;
        Value userInfo;
        bool own;
        bool shown;
        long long state;
    };
    const Case cases[] = {
        {"open once shown", Value{{"a", "open"}, {"u", "pmsg://ad/open"}}, true, true, YBXSlotStateIdle},
        {"open before it is shown", Value{{"a", "open"}, {"u", "pmsg://ad/open"}}, true, false, YBXSlotStateFetching},
        {"a absent", Value{{"u", "http://ads.test/page"}}, true, true, YBXSlotStateFetching},
        {"close", Value{{"a", "close"}}, true, true, YBXSlotStateFetching},
        {"open from another web view", Value{{"a", "open"}}, false, true, YBXSlotStateFetching},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // hasBeenUsed_ is written directly, so each case chooses whether the interstitial counts
        // as shown without presenting it.
        as<YBXInterstitial>(interstitial.get())->hasBeenUsed_ = c.shown;
        YBXSlot* s = as<YBXSlot>(slot().get());
        // Each case returns the slot to Fetching first, so that only the posted notification can
        // change its state.
        s->setState(YBXSlotStateRequestingAdURL);
        s->setState(YBXSlotStateFetching);
        Ref<Object> other = UIView::make("YBXWebView", Rect(0, 0, 10, 10));
        Ref<Object> sender = c.own ? sel::webView(s) : other;
        NSNotificationCenter::defaultCenter()->postNotificationName(kYBXDidReceiveWebAction, Value(sender), c.userInfo);
        EXPECT_EQ(s->state_, c.state);
        // Clears whatever the case left pending, so nothing carries over into the next case.
        s->cancelPendingActions();
    }
}

TEST_F(InterstitialTest, ACreativesOwnMessagesLeaveAReadyInterstitialReady) {
    sel::loadRequest_(interstitial.get(), adRequest().get());
    platform::testing::advance(1);
    ASSERT_TRUE(sel::isReady(interstitial.get()));
    NSNotificationCenter::defaultCenter()->postNotificationName(kYBXDidReceiveWebAction, Value(sel::webView(slot().get())),
                                                                Value{{"a", "open"}, {"u", "pmsg://mraid/open?a=expand"}});
    platform::testing::advance(1);
    EXPECT_TRUE(sel::isReady(interstitial.get()));
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"interstitialDidReceiveAd:"});
    EXPECT_TRUE(platform::log::contains("<Orvane> The interstitial is not shown yet: its creative's \"open\" leaves it as it is."));
}

// Each slot event turns into the matching delegate call, in the order the events came.
TEST_F(InterstitialTest, SlotEventsReachTheDelegate) {
    Ref<Object> s = slot();
    sel::adWillPresentScreen(s.get());
    sel::adWillDismissScreen(s.get());
    sel::adDidDismissScreen(s.get());
    sel::adWillLeaveApplication(s.get());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"interstitialWillPresentScreen:", "interstitialWillDismissScreen:",
                                                         "interstitialDidDismissScreen:", "interstitialWillLeaveApplication:"}));
}

TEST_F(InterstitialTest, TeardownLetsGoOfTheSlot) {
    Ref<Object> s = slot();
    Ref<Object> webView = sel::webView(s.get());
    // Dropping the fixture's reference tears the interstitial down while s and webView are still
    // held here, so the test can check what it released.
    interstitial = nullptr;
    EXPECT_EQ(sel::YBXSlot_state(s.get()), YBXSlotStateInvalidated);
    EXPECT_FALSE(sel::interstitial(s.get()));
    EXPECT_FALSE(sel::viewController(webView.get()));
    // A web action after teardown reaches nobody.
    NSNotificationCenter::defaultCenter()->postNotificationName(kYBXDidReceiveWebAction, Value(webView), Value{{"a", "open"}});
}

}  // namespace
}  // namespace adlib
