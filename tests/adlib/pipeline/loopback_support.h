// The start of every loopback test of the public ads and the slot: our ad
// server on a free port of 127.0.0.1 serving the shipped inventory, the
// library pointed at it, real HTTP over libcurl and real pages; the slot's
// neighbours in place. TearDown puts the scripted transport and engine back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adlib/foundation/ad_size.h"
#include "adlib/pipeline/banner_view.h"
#include "platform/foundation/run_loop.h"
#include "platform/network/curl_transport.h"
#include "platform/uikit/window.h"
#include "platform/webkit/webkit_page_engine.h"
#include "tests/adlib/adlib_fixture.h"
#include "tests/adlib/pipeline/slot_support.h"
#include "tools/ad-server/ad_server.h"

namespace adlib::testing {

// A publisher's delegate of both public ads: every callback it hears, by
// name, the failures' codes, and whether all of them came on the main thread.
// A copy of the shipped inventory that a test may add to (the server reads its
// folder at every request), one for each test process.
inline std::filesystem::path inventoryCopyFolder() {
    return std::filesystem::temp_directory_path() / ("rousa-inventory-" + std::to_string(::getpid()));
}
inline std::string copyInventory() {
    std::filesystem::remove_all(inventoryCopyFolder());
    std::filesystem::copy(ROUSA_AD_SERVER_INVENTORY, inventoryCopyFolder(), std::filesystem::copy_options::recursive);
    return inventoryCopyFolder().string();
}

// How long a loopback test waits for what it expects, in real seconds:
// generous, for WebKit's processes on a loaded machine; passing tests never
// wait that long.
inline constexpr double kLoopbackBound = 60;

class PublisherRecorder : public NSObject {
public:
    std::vector<std::string> calls;
    std::vector<long long> codes;
    bool allOnMainThread = true;
    size_t count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }

    static Ref<PublisherRecorder> make() {
        static const bool registered = [] {
            registerClass();
            return true;
        }();
        (void)registered;
        return as<PublisherRecorder>(newObject("LoopbackPublisherRecorder"));
    }

private:
    template <const auto& Callback>
    static void note(id self, id) {
        auto* recorder = as<PublisherRecorder>(self);
        recorder->calls.emplace_back(Callback.name);
        recorder->allOnMainThread = recorder->allOnMainThread && NSThread::isMainThread();
    }
    template <const auto& Callback>
    static void noteFailure(id self, id ad, id error) {
        note<Callback>(self, ad);
        as<PublisherRecorder>(self)->codes.push_back(sel::code(error));
    }
    static void registerClass() {
        ClassBuilder<PublisherRecorder>("LoopbackPublisherRecorder", "NSObject")
            .method(sel::adViewDidReceiveAd_, &note<sel::adViewDidReceiveAd_>)
            .method(sel::adView_didFailToReceiveAdWithError_, &noteFailure<sel::adView_didFailToReceiveAdWithError_>)
            .method(sel::adViewWillPresentScreen_, &note<sel::adViewWillPresentScreen_>)
            .method(sel::adViewWillDismissScreen_, &note<sel::adViewWillDismissScreen_>)
            .method(sel::adViewDidDismissScreen_, &note<sel::adViewDidDismissScreen_>)
            .method(sel::adViewWillLeaveApplication_, &note<sel::adViewWillLeaveApplication_>)
            .method(sel::interstitialDidReceiveAd_, &note<sel::interstitialDidReceiveAd_>)
            .method(sel::interstitial_didFailToReceiveAdWithError_, &noteFailure<sel::interstitial_didFailToReceiveAdWithError_>)
            .method(sel::interstitialWillPresentScreen_, &note<sel::interstitialWillPresentScreen_>)
            .method(sel::interstitialWillDismissScreen_, &note<sel::interstitialWillDismissScreen_>)
            .method(sel::interstitialDidDismissScreen_, &note<sel::interstitialDidDismissScreen_>)
            .method(sel::interstitialWillLeaveApplication_, &note<sel::interstitialWillLeaveApplication_>);
    }
};

class LoopbackTest : public ::testing::Test {
protected:
    // The server answers from the shipped inventory unless a test brings its own.
    explicit LoopbackTest(std::string inventoryDir = ROUSA_AD_SERVER_INVENTORY)
        : server{rousa::adserver::ServerOptions{.inventoryDir = std::move(inventoryDir)}} {}

    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.error();
        // Before anything of the library reads where its server is.
        ::setenv("ADLIB_AD_SERVER_URL", server.baseURL().c_str(), 1);
        network::setTransport(std::make_shared<CurlTransport>());
        webkit::WebKitPageEngine::install();
        installSlotNeighbours();
    }
    void TearDown() override {
        webkit::setPageEngineFactory(nullptr);
        network::setTransport(std::make_shared<ScriptedTransport>());
    }

    // How many requests for the path the server answered.
    size_t served(const std::string& path) const {
        size_t n = 0;
        for (const auto& entry : server.log().entries())
            if (entry.path == path) ++n;
        return n;
    }
    // Runs the main loop for work from other threads, up to kLoopbackBound of real time.
    static bool waitFor(const std::function<bool()>& condition) { return RunLoop::main().runUntil(condition, kLoopbackBound); }
    // The same, moving the virtual clock on by `step` whenever nothing came for
    // a moment, for work that waits on timers (render checks, time-outs).
    static bool waitAdvancing(const std::function<bool()>& condition, double step = 0.2, int steps = 150) {
        for (int i = 0; i < steps; ++i) {
            if (RunLoop::main().runUntil(condition, 0.1)) return true;
            platform::testing::advance(step);
        }
        return condition();
    }

    AdLibEnvironment env;
    rousa::adserver::AdServer server;
};

// On the publisher's screen: a key window with a root controller, and the
// banner a test places there (let go before the window).
class ScreenLoopbackTest : public LoopbackTest {
protected:
    explicit ScreenLoopbackTest(double screenHeight = 480, std::string inventoryDir = ROUSA_AD_SERVER_INVENTORY)
        : LoopbackTest(std::move(inventoryDir)), screenHeight_(screenHeight) {}
    void SetUp() override {
        LoopbackTest::SetUp();
        if (HasFatalFailure()) return;
        window = UIView::make<UIWindow>("UIWindow", Rect(0, 0, 320, screenHeight_));
        root = sel::init(alloc("UIViewController"));
        sel::setRootViewController_(window.get(), root.get());
        sel::makeKeyAndVisible(window.get());
    }
    void TearDown() override {
        banner = nullptr;
        window = nullptr;
        LoopbackTest::TearDown();
    }

    // A standard banner in the root view, told its controller, delegate and ad unit.
    void placeBanner(const char* adUnit, id delegate = nullptr) {
        banner = as<YBXBannerView>(sel::initWithAdSize_(alloc("YBXBannerView"), kYBXAdSizeBanner));
        ASSERT_TRUE(banner);
        sel::addSubview_(sel::view(root.get()).get(), banner.get());
        sel::setRootViewController_(banner.get(), root.get());
        if (delegate) sel::setDelegate_(banner.get(), delegate);
        sel::setAdUnitID_(banner.get(), Value(adUnit));
    }

    Ref<UIWindow> window;
    Ref<Object> root;
    Ref<YBXBannerView> banner;

private:
    double screenHeight_;
};

}  // namespace adlib::testing
