// The SDK-core page, the one page every ad of the app goes through, over
// loopback on WebKit: when its web process ends, for any reason, or its load
// is lost on the way, each waiting ad fails once and the next ad load brings
// the page back.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "adlib/pipeline/sdk_core_controller.h"
#include "adlib/pipeline/sdk_core_web_view.h"
#include "adlib/render/web_view.h"
#include "platform/foundation/log.h"
#include "platform/webkit/web_processes.h"
#include "platform/webkit/web_view.h"
#include "tests/adlib/pipeline/loopback_support.h"

namespace adlib {
namespace {

constexpr const char* kReceived = "adViewDidReceiveAd:";
constexpr const char* kFailed = "adView:didFailToReceiveAdWithError:";
constexpr const char* kPagePath = "/mads/static/sdk/native/sdk-core-v40.html";

class SDKCorePageLife : public testing::ScreenLoopbackTest {
protected:
    void SetUp() override {
        ScreenLoopbackTest::SetUp();
        if (HasFatalFailure()) return;
        delegate = testing::PublisherRecorder::make();
        placeBanner("html-banner", delegate.get());
    }

    // Loads the banner's next ad and answers the one callback it ends in.
    std::string loadOnce() {
        delegate->calls.clear();
        sel::loadRequest_(banner.get(), testing::makeRequest().get());
        if (!waitAdvancing([&] { return !delegate->calls.empty(); }, 1.0, 600)) return "no callback";
        waitAdvancing([] { return false; }, 0.2, 10);
        return delegate->calls.size() == 1 ? delegate->calls[0] : ::testing::PrintToString(delegate->calls);
    }

    platform::UIWebView* pageWebView() {
        Ref<Object> page = sel::activeSDKCoreWebView(YBXSDKCoreController::sharedInstance());
        auto* sdkCore = as<YBXSDKCoreWebView>(page.get());
        return sdkCore && sdkCore->webView() ? sdkCore->webView()->webView_.get() : nullptr;
    }

    Ref<testing::PublisherRecorder> delegate;
};

TEST_F(SDKCorePageLife, APageWhoseProcessEndsIsLoadedAgainForTheNextAd) {
    ASSERT_EQ(loadOnce(), kReceived);
    ASSERT_TRUE(pageWebView());
    auto* engine = dynamic_cast<platform::webkit::WebKitPageEngine*>(pageWebView()->engine());
    ASSERT_TRUE(engine);
    engine->endWebProcess();
    ASSERT_TRUE(waitFor([] { return platform::log::contains("sdk-core-v40.html was ended"); }));
    EXPECT_EQ(loadOnce(), kReceived);
}

TEST_F(SDKCorePageLife, EveryWebProcessKilledAndTheNextAdStillShows) {
    ASSERT_EQ(loadOnce(), kReceived);
    for (const auto& p : platform::webkit::webProcesses()) kill(p.pid, SIGKILL);
    ASSERT_TRUE(waitFor([] { return platform::log::contains("sdk-core-v40.html crashed"); }));
    std::string next = loadOnce();
    // The ad whose page was lost may fail once; the one after it shows.
    if (next != kReceived) {
        EXPECT_EQ(loadOnce(), kReceived);
    }
}

class SDKCorePageBehindRedirects : public SDKCorePageLife, public ::testing::WithParamInterface<int> {};

TEST_P(SDKCorePageBehindRedirects, FailsEachLoadOnceAndComesBackWithoutThem) {
    server.setPathFault(kPagePath, rousa::adserver::Fault::redirect(GetParam()));
    EXPECT_EQ(loadOnce(), kFailed);
    EXPECT_EQ(loadOnce(), kFailed);
    server.clearFaults();
    EXPECT_EQ(loadOnce(), kReceived);
}

INSTANTIATE_TEST_SUITE_P(Hops, SDKCorePageBehindRedirects, ::testing::Values(2, 3));

}  // namespace
}  // namespace adlib
