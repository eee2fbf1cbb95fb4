// The native ad loaders: creation by ad type, the delegate's protocols, and
// the app-event flow through the hidden publisher banner (its request, the
// app event, the 5-second wait, the native ad's images) up to the
// publisher's delegate. The banner's request is stood in for; the test plays
// the banner's slot.
#include "adlib/pipeline/ad_loader.h"

#include <gtest/gtest.h>

#include "adlib/foundation/macros.h"
#include "adlib/foundation/notification_center.h"
#include "adlib/pipeline/ad.h"
#include "adlib/pipeline/slot.h"
#include "adlib/foundation/request_error.h"
#include "adlib/pipeline/qrt_banner_view.h"
#include "platform/foundation/format.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/uikit/view_controller.h"
#include "tests/adlib/pipeline/native_support.h"
#include "tests/adlib/pipeline/slot_support.h"

namespace adlib {
namespace {

using namespace testing;
using Script = ScriptedTransport::Script;

// One hidden-banner load as the hooked loadRequest: saw it. Both the banner and the request it was
// given are kept, so a test can later play that banner's slot and inspect the request the loader
// built.
struct BannerLoad {
    Ref<Object> banner;
    Ref<Object> request;
};
// A function-local static, so the capture-less hook below can reach it without fixture state. It
// lives across tests, which is why the fixture's destructor and several per-case loops clear it.
// Indices into it are the order in which banners were loaded.
std::vector<BannerLoad>& bannerLoads() {
    static std::vector<BannerLoad> loads;
    return loads;
}

// The publisher's delegate: it records what it hears.
class PublisherDelegate : public NSObject {
public:
    // One line per callback: "content ad", "app install ad", or "error <code> <description>".
    // Tests compare the whole vector, so an extra or late callback, such as a timeout error after
    // an ad, makes the expectation fail.
    std::vector<std::string> calls;
    // The delivered ads, in the order of their "content ad" or "app install ad" lines. Error
    // callbacks add nothing here.
    std::vector<Ref<Object>> ads;
    // One entry per delivered ad, recording whether that ad's callback ran on the main thread.
    // Error callbacks add none, so its length counts ads only.
    std::vector<bool> onMainThread;
};

// Registers two runtime classes, at most once per process. The base conforms only to the generic
// and content loader-delegate protocols. The subclass adds the app-install protocol and handler.
// The guard tests the subclass, which is built last, so its presence means both exist.
void registerPublisherDelegates() {
    if (objc_getClass("LoaderTestDelegate")) return;
    auto failed = [](id self, id, id error) {
        // Formats the error's code and localized description into one line. An expectation such as
        // "error 11 Received malformed ad data." then checks both at once.
        as<PublisherDelegate>(self)->calls.push_back(format("error %@ %@", Value(sel::code(error)), Value(sel::localizedDescription(error))));
    };
    auto content = [](id self, id, id ad) {
        as<PublisherDelegate>(self)->calls.emplace_back("content ad");
        as<PublisherDelegate>(self)->ads.emplace_back(ad);
        as<PublisherDelegate>(self)->onMainThread.push_back(NSThread::isMainThread());
    };
    ClassBuilder<PublisherDelegate>("LoaderTestContentDelegate", "NSObject")
        .protocol("YBXAdLoaderDelegate")
        .protocol("YBXNativeContentAdLoaderDelegate")
        .method(sel::adLoader_didFailToReceiveAdWithError_, failed)
        .method(sel::adLoader_didReceiveNativeContentAd_, content);
    // Inherits the failure and content handlers from the base, so one instance of it answers all
    // three loader callbacks. Tests that need a delegate lacking the app-install protocol use the
    // base class instead.
    ClassBuilder<PublisherDelegate>("LoaderTestDelegate", "LoaderTestContentDelegate")
        .protocol("YBXNativeAppInstallAdLoaderDelegate")
        .method(sel::adLoader_didReceiveNativeAppInstallAd_, [](id self, id, id ad) {
            as<PublisherDelegate>(self)->calls.emplace_back("app install ad");
            as<PublisherDelegate>(self)->ads.emplace_back(ad);
            as<PublisherDelegate>(self)->onMainThread.push_back(NSThread::isMainThread());
        });
}

// Fixture shared by both test classes. Every test gets a scripted transport, a hook that keeps
// banners from loading, a cleared log, a delegate of the full subclass, and PNG answers for both
// image URLs.
class AdLoaderTest : public ::testing::Test {
protected:
    AdLoaderTest() {
        registerPublisherDelegates();
        // Set before any loader exists, so the native ad's image and icon fetches go to the
        // scripted transport.
        network::setTransport(transport);
        // Replaces YBXBannerView's loadRequest: with a recorder, so the hidden banner the loader
        // creates never fetches anything. Tests then drive its slot callbacks by hand. The
        // replaced implementation is stored in previousLoad.
        MSHookMessageEx(objc_getClass("YBXBannerView"), sel::loadRequest_,
                        +[](id self, id request) { bannerLoads().push_back({Ref<Object>(self), Ref<Object>(request)}); }, &previousLoad);
        // Cleared so that log::contains checks only see lines written by this test.
        platform::log::clear();
        delegate = as<PublisherDelegate>(sel::init(alloc("LoaderTestDelegate")));
        // Both asset URLs answer with PNG text, so image loading succeeds by default.
        // TheAppEventDecidesTheOutcome re-answers the icon per case, using a 404 for its
        // failing-image case.
        transport->answer("http://img.test/image.png", Script::body({pngText()}));
        transport->answer("http://img.test/icon.png", Script::body({pngText()}));
    }

    // The static vector outlives each fixture. Clearing it drops the test's strong refs to banners
    // and requests, and keeps indices from starting past the previous test's loads.
    ~AdLoaderTest() override { bannerLoads().clear(); }

    // Every loader gets ad unit "unit-9" and the fixture's root view controller. An unknown type
    // in the array makes init return nil, and the caller sees an empty Ref.
    Ref<Object> makeLoader(const Value& types) {
        return sel::initWithAdUnitID_rootViewController_adTypes_(alloc("YBXAdLoader"), Value("unit-9"), root.get(), types);
    }
    // Defaults to types "1" and "2", which only the full subclass delegate accepts. The delegate
    // is set right after init, before any load.
    Ref<Object> loaderWithDelegate(const Value& types = Value::array({Value("1"), Value("2")})) {
        Ref<Object> loader = makeLoader(types);
        sel::setDelegate_(loader.get(), delegate.get());
        return loader;
    }
    // The banner of the n-th load, its slot telling it what happened.
    id banner(size_t n = 0) { return bannerLoads().at(n).banner.get(); }
    // Makes the n-th banner's slot report that its ad content finished loading. The app-event
    // tests do this before the event, and the 5-second wait is measured from here.
    void bannerReceivedAd(size_t n = 0) { sel::slotFinishedLoadingAdContent_(banner(n), sel::slot(banner(n)).get()); }
    // Delivers an app event through the n-th banner's slot, as its page would. The loader only
    // accepts the name "native_ad_content" with info holding a JSON object string. Anything else
    // ends in an error 11.
    void appEvent(const Value& name, const Value& info, size_t n = 0) {
        sel::slot_didReceiveAppEvent_withInfo_(banner(n), sel::slot(banner(n)).get(), name, info);
    }

    // Receives the YBXBannerView implementation replaced by the hook. It is static inline because
    // the hook is a plain function pointer with no fixture access.
    static inline void (*previousLoad)(id, id) = nullptr;
    // By member order, this is constructed before and destroyed after transport, root and
    // delegate.
    AdLibEnvironment env;
    // Shared with network::setTransport in the constructor, so answers given through this pointer
    // later in a test still apply.
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    // Handed to every loader. The hidden banner must report this same controller as its root.
    Ref<Object> root = sel::init(alloc("UIViewController"));
    Ref<PublisherDelegate> delegate;
};

// Serializes a dictionary Value into the JSON text that app-event payloads and preprocessor
// answers carry.
std::string json(const Value& v) { return dictionaryToJSONString(v); }

// "1" alone and "1" with "2" each make a loader whose slot carries the ad unit. Adding "3" makes
// init return nil and logs the invalid format, naming the offending value in quotes.
TEST_F(AdLoaderTest, OnlyKnownAdTypesMakeALoader) {
    struct Case {
        const char* name;
        Value types;
        bool made;
        const char* line;
    } cases[] = {
        {"content", Value::array({Value("1")}), true, nullptr},
        {"both", Value::array({Value("1"), Value("2")}), true, nullptr},
        {"an unknown type", Value::array({Value("1"), Value("3")}), false, "<Orvane> Error: Invalid ad format requested: \"3\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so one case's log check cannot be satisfied by a line an earlier case
        // wrote.
        platform::log::clear();
        Ref<Object> loader = makeLoader(c.types);
        EXPECT_EQ(static_cast<bool>(loader), c.made);
        if (c.line) {
            EXPECT_TRUE(platform::log::contains(c.line));
        }
        if (loader) {
            EXPECT_EQ(sel::adUnitID(sel::slot(loader.get()).get()), Value("unit-9"));
        }
    }
}

// A delegate is kept only if it conforms to the protocol of every type the loader was made with.
// Otherwise the setter leaves the delegate nil and logs the first missing protocol.
TEST_F(AdLoaderTest, ADelegateMustTakeEveryTypeOfTheLoader) {
    Ref<Object> loader = makeLoader(Value::array({Value("1"), Value("2")}));
    Ref<Object> contentOnly = sel::init(alloc("LoaderTestContentDelegate"));
    sel::setDelegate_(loader.get(), contentOnly.get());
    EXPECT_FALSE(sel::delegate(loader.get()));
    EXPECT_TRUE(platform::log::contains("<Orvane> Delegate does not conform to the required protocol, YBXNativeAppInstallAdLoaderDelegate."));

    // The full delegate is kept, setting it a second time still keeps it, and setting nil clears
    // it.
    sel::setDelegate_(loader.get(), delegate.get());
    EXPECT_EQ(sel::delegate(loader.get()).get(), delegate.get());
    platform::log::clear();
    sel::setDelegate_(loader.get(), delegate.get());
    EXPECT_EQ(sel::delegate(loader.get()).get(), delegate.get());
    sel::setDelegate_(loader.get(), nullptr);
    EXPECT_FALSE(sel::delegate(loader.get()));

    // A content-only loader accepts the content-only delegate. Conformance is therefore checked
    // against the loader's own types, not a fixed set.
    Ref<Object> contentLoader = makeLoader(Value::array({Value("1")}));
    sel::setDelegate_(contentLoader.get(), contentOnly.get());
    EXPECT_EQ(sel::delegate(contentLoader.get()).get(), contentOnly.get());
}

// Loading creates a hidden 320x50 QRTBannerView outside any window, with manual impressions. It
// carries the loader's ad unit and root, and receives a separate, rewritten request object.
TEST_F(AdLoaderTest, TheHiddenBannerAsksForTheFormatsWithACopyOfTheRequest) {
    Ref<Object> loader = loaderWithDelegate();
    Ref<Object> request = sel::init(alloc("YBXRequest"));
    sel::loadRequest_(loader.get(), request.get());
    ASSERT_EQ(bannerLoads().size(), 1u);
    id hidden = banner();
    EXPECT_TRUE(isKindOfClass(hidden, "QRTBannerView"));
    EXPECT_EQ(sel::frame(hidden).size, (Size{320, 50}));
    EXPECT_TRUE(sel::enableManualImpressions(hidden));
    EXPECT_FALSE(sel::window(hidden));
    EXPECT_EQ(sel::adUnitID(hidden), Value("unit-9"));
    EXPECT_EQ(sel::rootViewController(hidden).get(), root.get());
    id copy = bannerLoads()[0].request.get();
    EXPECT_NE(copy, request.get());
    // Types "1" and "2" become format dictionaries with integers 1 and 2 and a native_templates
    // string "1,2". The copy also gets native_version 1 and responseType 1.
    EXPECT_EQ(sel::formatParameters(copy), Value::array({Value(Value::Dictionary{{"format", Value(1LL)}}), Value(Value::Dictionary{{"format", Value(2LL)}})}));
    EXPECT_EQ(sel::responseType(copy), 1u);
    EXPECT_EQ(sel::parameters(copy)["native_templates"], Value("1,2"));
    EXPECT_EQ(sel::parameters(copy)["native_version"].integerValue(), 1);
    // The publisher's own request is unchanged.
    EXPECT_TRUE(sel::parameters(request.get())["native_templates"].isNil());
    // Together with the nil native_templates above, this shows the rewriting happened on the copy
    // only.
    EXPECT_EQ(sel::responseType(request.get()), 0u);
}

// Each case runs the whole path: load, the banner's ad, the app event, then 6 seconds of run loop.
// Six seconds is past the 5-second wait, so a timer left running would add a second call. The
// outcome must be exactly one delegate call.
TEST_F(AdLoaderTest, TheAppEventDecidesTheOutcome) {
    const Value appInstall = configurationWith(appInstallObject());
    Script missing = Script::body({"gone"}, 404);
    struct Case {
        const char* name;
        Value types;
        Value event;
        Value info;
        bool iconFails;
        std::string outcome;
    } cases[] = {
        {"a valid app-install ad", Value::array({Value("1"), Value("2")}), Value("native_ad_content"), Value(json(appInstall)), false, "app install ad"},
        {"a valid content ad", Value::array({Value("1")}), Value("native_ad_content"), Value(json(configurationWith(contentObject()))), false,
         "content ad"},
        {"another event name", Value::array({Value("2")}), Value("other_event"), Value(json(appInstall)), false, "error 11 Received malformed ad data."},
        {"a payload not JSON", Value::array({Value("2")}), Value("native_ad_content"), Value("{oops"), false, "error 11 Received malformed ad data."},
        {"a payload not an object", Value::array({Value("2")}), Value("native_ad_content"), Value("[1]"), false, "error 11 Received malformed ad data."},
        {"a format not requested", Value::array({Value("1")}), Value("native_ad_content"), Value(json(appInstall)), false,
         "error 11 Received invalid ad response."},
        {"an invalid ad object", Value::array({Value("2")}), Value("native_ad_content"),
         Value(json(configurationWith(Value(Value::Dictionary{{"type", Value("native")}, {"template_id", Value(2LL)}})))), false,
         "error 11 Received malformed ad data."},
        {"a required image failing", Value::array({Value("2")}), Value("native_ad_content"), Value(json(appInstall)), true,
         "error 2 Couldn't load native ad assets."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bannerLoads().clear();
        delegate->calls.clear();
        // Re-answered every case. After the failing case, later loaders would otherwise also get
        // the 404, and a valid configuration would still end in error 2.
        transport->answer("http://img.test/icon.png", c.iconFails ? missing : Script::body({pngText()}));
        Ref<Object> loader = loaderWithDelegate(c.types);
        // A nil request is accepted here. One banner is still created, at index 0 after the clear
        // above.
        sel::loadRequest_(loader.get(), nullptr);
        bannerReceivedAd();
        appEvent(c.event, c.info);
        RunLoop::main().advance(6);
        EXPECT_EQ(delegate->calls, std::vector<std::string>{c.outcome});
        // Whatever the outcome, the loader keeps no app-event loader and no native ad afterwards.
        EXPECT_TRUE(sel::appEventAdLoaders(loader.get()).array().empty());
        EXPECT_TRUE(sel::nativeAds(loader.get()).array().empty());
    }
}

// An event 4.9 s after the banner's ad still delivers the ad. With no event, nothing is heard by
// 4.9 s and error 5 arrives by 5.9 s.
TEST_F(AdLoaderTest, TheAppEventMayComeUpToFiveSecondsAfterTheBannersAd) {
    struct Case {
        const char* name;
        double eventAt;  // negative: never
        std::string outcome;
    } cases[] = {{"at 4.9 s", 4.9, "app install ad"}, {"never", -1, "error 5 Failed to receive ad configuration."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bannerLoads().clear();
        delegate->calls.clear();
        Ref<Object> loader = loaderWithDelegate();
        sel::loadRequest_(loader.get(), nullptr);
        bannerReceivedAd();
        if (c.eventAt >= 0) {
            // For the 4.9 s case, the clock then runs on to 10.8 s in total. Any wait timer not
            // cancelled by the event would add an error to calls.
            RunLoop::main().advance(c.eventAt);
            appEvent(Value("native_ad_content"), Value(json(configurationWith(appInstallObject()))));
        }
        RunLoop::main().advance(4.9);
        // Only the no-event case must be silent at 4.9 s. The event case may already have
        // delivered its ad.
        EXPECT_TRUE(c.eventAt >= 0 || delegate->calls.empty());
        // Brings the no-event case to 5.9 s after the banner's ad, one second past the limit.
        RunLoop::main().advance(1);
        EXPECT_EQ(delegate->calls, std::vector<std::string>{c.outcome});
    }
}

// Two loads make two banners. The first banner's slot failure reaches the delegate at once, as
// code 1 with the failure's own description. The second load still completes on its own
// afterwards.
TEST_F(AdLoaderTest, TheBannersFailureIsTheLoadsAndTwoLoadsEndApart) {
    Ref<Object> loader = loaderWithDelegate();
    sel::loadRequest_(loader.get(), nullptr);
    sel::loadRequest_(loader.get(), nullptr);
    ASSERT_EQ(bannerLoads().size(), 2u);
    Ref<Object> failure = sel::errorWithCode_(YBXRequestErrorClass(), YBXErrorCodeNoFill);
    sel::slot_didFailToLoadAdContentWithError_(banner(0), sel::slot(banner(0)).get(), failure.get());
    EXPECT_EQ(delegate->calls, std::vector<std::string>{format("error 1 %@", Value(sel::localizedDescription(failure.get())))});
    bannerReceivedAd(1);
    appEvent(Value("native_ad_content"), Value(json(configurationWith(appInstallObject()))), 1);
    // No timeout is involved, so one second of run loop lets the image loads and delivery finish.
    RunLoop::main().advance(1);
    ASSERT_EQ(delegate->calls.size(), 2u);
    EXPECT_EQ(delegate->calls[1], "app install ad");
    // A single entry, because failures record no thread. The one delivered ad's callback ran on
    // the main thread.
    EXPECT_EQ(delegate->onMainThread, std::vector<bool>{true});
}

// With the app inactive, loadRequest: reports error 2 synchronously. It creates no banner, and its
// app-event loader list is an empty array.
TEST_F(AdLoaderTest, ALoadStartedInTheBackgroundFailsAtOnceAndKeepsNothing) {
    Ref<Object> loader = loaderWithDelegate();
    setAppActive(false);
    sel::loadRequest_(loader.get(), nullptr);
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"error 2 Couldn't load ad."});
    EXPECT_TRUE(bannerLoads().empty());
    EXPECT_EQ(sel::appEventAdLoaders(loader.get()), Value::array({}));
}

// The delivered ad shares the banner's slot and keeps the banner alive. It forwards that slot's
// present and dismiss events to its own delegate under nativeAd selectors.
TEST_F(AdLoaderTest, ADeliveredAdKeepsTheBannerAndHearsItsScreenEvents) {
    Ref<Object> loader = loaderWithDelegate();
    sel::loadRequest_(loader.get(), nullptr);
    Ref<Object> hidden(banner());
    Ref<Object> slot = sel::slot(hidden.get());
    // Drops the recorder's strong refs. After hidden is reset, only something outside the test can
    // keep the banner alive.
    bannerLoads().clear();  // the test's reference to the banner is the only one left besides the ad's
    sel::slotFinishedLoadingAdContent_(hidden.get(), slot.get());
    sel::slot_didReceiveAppEvent_withInfo_(hidden.get(), slot.get(), Value("native_ad_content"), Value(json(configurationWith(appInstallObject()))));
    RunLoop::main().advance(1);
    ASSERT_EQ(delegate->ads.size(), 1u);
    Ref<Object> ad = delegate->ads[0];
    EXPECT_EQ(sel::slot(ad.get()).get(), slot.get());
    EXPECT_TRUE(isKindOfClass(sel::icon(ad.get()).get(), "UIImage"));
    WeakRef<Object> weakBanner(hidden.get());
    hidden = nullptr;
    EXPECT_TRUE(weakBanner.lock()) << "the native ad keeps the banner";
    Ref<NativeRecorder> recorder = makeNativeRecorder();
    sel::setDelegate_(ad.get(), recorder.get());
    // The screen events are sent to the slot, not the ad. The recorder only hears them because the
    // ad relays them.
    sel::adWillPresentScreen(slot.get());
    sel::adDidDismissScreen(slot.get());
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"nativeAdWillPresentScreen:", "nativeAdDidDismissScreen:"}));
}

// --- the loader's own slot ---------------------------------------------------------------------------

// The loader's own slot given a response directly; the preprocessor's page is
// stood in for: the test says when it has loaded and what it answers.
class AdLoaderSlotTest : public AdLoaderTest {
protected:
    // Preprocessor slots get a no-op loadRequest:, so their support pages never fetch. pageAnswers
    // reports their load and answer by hand.
    AdLoaderSlotTest() {
        MSHookMessageEx(objc_getClass("YBXSlot"), sel::loadRequest_, +[](id, id) {}, &previousSlotLoad);
    }

    // Hands the loader's slot a fetched response; the answer is whether the loader took it.
    bool receive(id loader, unsigned long long type, const std::string& body) {
        // Builds a YBXAd from the given body and response type, and passes it to the loader's slot
        // delegate method. The returned bool is whether the loader took the ad.
        Ref<Object> ad = sel::init(alloc("YBXAd"));
        sel::setAdHTML_(ad.get(), Value(body));
        sel::setResponseType_(ad.get(), type);
        return sel::slot_didReceiveAd_(loader, sel::slot(loader).get(), ad.get());
    }
    // The support page of the loader's one preprocessor loads and answers.
    Ref<Object> pageAnswers(id loader, const Value& success) {
        const Value preprocessors = sel::adPreprocessors(loader);
        // Any count other than one returns nil, which callers assert against.
        if (!preprocessors.isArray() || preprocessors.array().size() != 1) return nullptr;
        Ref<Object> preprocessor(preprocessors.array()[0].object());
        Ref<Object> slot = sel::slot(preprocessor.get());
        // The page must be reported loaded before its answer. The notification carries that slot's
        // web view as its object and the success value in its info.
        sel::slotFinishedLoadingAdContent_(preprocessor.get(), slot.get());
        YBXNotificationCenter::defaultCenter()->postNotificationName("nativeAdPreProcess", Value(sel::webView(slot.get())),
                                                                     Value(Value::Dictionary{{"success", success}}));
        return slot;
    }

    // Receives the YBXSlot loadRequest: implementation replaced by the constructor's hook.
    static inline void (*previousSlotLoad)(id, id) = nullptr;
};

// Every case is accepted with slot state ValidAd, and only the page's answer differs. The result
// is an app-install ad or error 13, and both preprocessor and native-ad lists end empty.
TEST_F(AdLoaderSlotTest, ANativeResponseIsPreprocessedIntoAnAdOrCode13) {
    const std::string kNativeJSON = R"({"native":true})";
    Value::Dictionary withoutClickURL = appInstallObject().dictionary();
    // The app-install object's tracking entry is rebuilt from an empty string. The case using it
    // expects error 13.
    withoutClickURL["tracking_urls_and_actions"] = tracking(Value(""));
    const Value noClickURL(std::move(withoutClickURL));
    struct Case {
        const char* name;
        Value types;
        Value success;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"an app-install ad", Value::array({Value("1"), Value("2")}), Value(json(configurationWith(appInstallObject()))), {"app install ad"}},
        {"a format the loader does not take", Value::array({Value("1")}), Value(json(configurationWith(appInstallObject()))),
         {"error 13 Request Error: Received invalid response."}},
        {"an invalid ad object", Value::array({Value("2")}), Value(json(configurationWith(noClickURL))), {"error 13 Request Error: Received invalid response."}},
        {"an answer that is no object", Value::array({Value("2")}), Value("[1]"), {"error 13 Request Error: Received invalid response."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->calls.clear();
        delegate->ads.clear();
        Ref<Object> loader = loaderWithDelegate(c.types);
        // The body is the same fixed JSON in every case. Acceptance here does not depend on the
        // loader's types; the answer from the page decides the outcome.
        EXPECT_TRUE(receive(loader.get(), YBXAdResponseTypeNative, kNativeJSON));
        EXPECT_EQ(sel::YBXSlot_state(sel::slot(loader.get()).get()), YBXSlotStateValidAd);
        Ref<Object> preprocessorSlot = pageAnswers(loader.get(), c.success);
        ASSERT_TRUE(preprocessorSlot);
        RunLoop::main().advance(1);
        EXPECT_EQ(delegate->calls, c.calls);
        EXPECT_EQ(sel::adPreprocessors(loader.get()), Value::array({}));
        EXPECT_EQ(sel::nativeAds(loader.get()), Value::array({}));
        if (!delegate->ads.empty()) {
            // The ad's clicks run in the support page it was made in.
            EXPECT_EQ(sel::slot(delegate->ads[0].get()).get(), preprocessorSlot.get());
            // The ad made in the support page still reports the loader's ad unit.
            EXPECT_EQ(sel::adUnitID(delegate->ads[0].get()), Value("unit-9"));
        }
    }
}

// An HTML response is refused and starts no preprocessor. A nil failure reaches the delegate as
// code 11, while a real error keeps its own code.
TEST_F(AdLoaderSlotTest, OnlyNativeResponsesAreTakenAndSlotFailuresReachTheDelegate) {
    Ref<Object> loader = loaderWithDelegate();
    EXPECT_FALSE(receive(loader.get(), YBXAdResponseTypeHTML, "<p>ad</p>"));
    EXPECT_EQ(sel::adPreprocessors(loader.get()), Value::array({}));

    sel::slot_didFailToReceiveAdWithError_(loader.get(), sel::slot(loader.get()).get(), nullptr);
    Ref<Object> noFill = sel::errorWithCode_(YBXRequestErrorClass(), YBXErrorCodeNoFill);
    sel::slot_didFailToReceiveAdWithError_(loader.get(), sel::slot(loader.get()).get(), noFill.get());
    ASSERT_EQ(delegate->calls.size(), 2u);
    // rfind at position 0 checks the prefix only, since the description text is not fixed here.
    EXPECT_EQ(delegate->calls[0].rfind("error 11 ", 0), 0u) << delegate->calls[0];
    EXPECT_EQ(delegate->calls[1].rfind(format("error %@ ", Value(YBXErrorCodeNoFill)), 0), 0u) << delegate->calls[1];
}

}  // namespace
}  // namespace adlib
