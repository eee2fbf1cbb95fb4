// What a hostile ad server can send, end to end on 127.0.0.1: a creative that
// opens another app without a touch while the server asks for auto-click
// protection, a body far larger than any ad, and a waterfall whose own
// network mediates again. Each ends in one clear outcome; the app lives on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adlib/foundation/request_error.h"
#include "adlib/pipeline/banner_view.h"
#include "adlib/pipeline/sdk_core_controller.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/uikit/application.h"
#include "platform/uikit/touch.h"
#include "platform/webkit/selectors.h"
#include "tests/adlib/pipeline/loopback_support.h"
#include "tools/ad-server/ad_server.h"

namespace adlib {
namespace {

namespace fs = std::filesystem;

class HostileServerLoopback : public testing::ScreenLoopbackTest {
protected:
    HostileServerLoopback() : ScreenLoopbackTest(480, testing::copyInventory()) {}
    ~HostileServerLoopback() override { fs::remove_all(testing::inventoryCopyFolder()); }

    void SetUp() override {
        ScreenLoopbackTest::SetUp();
        if (HasFatalFailure()) return;
        delegate = testing::PublisherRecorder::make();
    }

    static void writeInventoryFile(const std::string& name, const std::string& text) {
        std::ofstream(testing::inventoryCopyFolder() / name, std::ios::binary) << text;
    }
    void loadBanner(const char* adUnit) {
        placeBanner(adUnit, delegate.get());
        sel::loadRequest_(banner.get(), testing::makeRequest().get());
    }

    Ref<testing::PublisherRecorder> delegate;
};

constexpr const char* kClickPath = "/ping/click";

// A banner whose script dials on its own half a second after it loads, and
// whose go() a test can run again.
constexpr const char* kAutoDialBanner = R"(# A banner that dials without a touch.
Content-Type: text/html; charset=utf-8
X-Kestra-Ad-Size: 320x50
X-Kestra-Tracking-Urls: @@BASE_URL@@/ping/imp?slotname=@@SLOTNAME@@
X-Kestra-Click-Tracking-Urls: @@BASE_URL@@/ping/click?slotname=@@SLOTNAME@@

<!DOCTYPE html>
<html><body style="margin:0">
<div id="ad" style="width:320px;height:50px;background:#2da44e">Call us</div>
<script>function go() { location.href = "tel:5551234"; } setTimeout(go, 500);</script>
</body></html>
)";

TEST_F(HostileServerLoopback, AutoClickProtectionBlocksAnUntouchedOpeningAndTellsTheSDKCorePage) {
    writeInventoryFile("sdk-core.json",
                       R"({"answer": {"request_scenario": "online_request", "enable_auto_click_protection": "1"}})");
    writeInventoryFile("auto-dial-banner.ad", kAutoDialBanner);
    loadBanner("auto-dial-banner");
    ASSERT_TRUE(waitFor([&] { return !delegate->calls.empty(); }));
    ASSERT_EQ(delegate->calls, std::vector<std::string>{"adViewDidReceiveAd:"});

    // The SDK-core page records the library's events.
    Ref<Object> page = sel::webView(sel::activeSDKCoreWebView(YBXSDKCoreController::sharedInstance()).get());
    ASSERT_TRUE(page);
    sel::stringByEvaluatingJavaScriptFromString_(
        page.get(), Value("window.KESTRA_ReceiveMessage = function (name, data) {"
                          "  (window.heard = window.heard || []).push(name + ' ' + JSON.stringify(data)); };"));
    auto heard = [&] { return sel::stringByEvaluatingJavaScriptFromString_(page.get(), Value("(window.heard || []).join('|')")); };

    // The creative's own timer dials: nothing opens, the page hears why.
    platform::testing::advance(1);
    ASSERT_TRUE(waitFor([&] { return heard().string().find("navigationBlocked") != std::string::npos; })) << heard().string();
    EXPECT_NE(heard().string().find("tel:5551234"), std::string::npos) << heard().string();
    UIApplication* app = UIApplication::sharedApplication();
    RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(app->openedURLs_.empty());
    EXPECT_EQ(served(kClickPath), 0u);

    // After a finger on the creative, the same opening goes ahead once.
    Ref<Object> webView = sel::webView(banner.get());
    ASSERT_TRUE(touch::tap(as<UIView>(webView.get())));
    sel::stringByEvaluatingJavaScriptFromString_(webView.get(), Value("go()"));
    ASSERT_TRUE(waitFor([&] { return !app->openedURLs_.empty() && served(kClickPath) >= 1; }));
    auto* opened = dynamic_cast<NSURL*>(app->openedURLs_.front().object());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->absoluteString(), "tel:5551234");
    EXPECT_EQ(app->openedURLs_.size(), 1u);
    EXPECT_EQ(served(kClickPath), 1u);
}

// An answer far past what any ad needs fails the load once, as a network
// error, whether its length is announced or it simply keeps coming.
TEST_F(HostileServerLoopback, AHugeAdResponseFailsTheLoadOnce) {
    const rousa::adserver::Fault faults[] = {rousa::adserver::Fault::huge(400, false), rousa::adserver::Fault::huge(64, true)};
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.chunked ? "chunked" : "announced");
        delegate->calls.clear();
        delegate->codes.clear();
        server.clearLog();
        server.setAdUnitFault("html-banner", fault);
        loadBanner("html-banner");
        ASSERT_TRUE(waitFor([&] { return !delegate->calls.empty(); }));
        RunLoop::main().runUntil([] { return false; }, 0.3);
        EXPECT_EQ(delegate->calls, std::vector<std::string>{"adView:didFailToReceiveAdWithError:"});
        EXPECT_EQ(delegate->codes, std::vector<long long>{YBXErrorCodeNetwork});
        EXPECT_EQ(served(rousa::adserver::kAdPath), 1u);
        banner = nullptr;
    }
}

// A waterfall whose own network asks for the same ad unit gets a waterfall
// again: the third level answers no fill without asking, and the publisher
// hears one failure.
TEST_F(HostileServerLoopback, AWaterfallThatMediatesItselfEndsAfterThreeRequests) {
    writeInventoryFile("mediation-loop.ad", R"(# Our own network, asked for this very unit.
Content-Type: application/json; charset=utf-8
X-Kestra-Mediation: 1

{
  "ad_type": "banner",
  "qdata": {"request_id": "@@REQUEST_ID@@", "slot": "@@SLOTNAME@@"},
  "settings": {"refresh": 45, "ad_network_timeout_millis": 2500},
  "ad_networks": [
    {"id": "4100", "adapters": ["YBXMAdapterOrvaneMarlexAds"], "data": {"pubid": "mediation-loop"}, "allocation_id": "alloc-4100"}
  ]
}
)");
    loadBanner("mediation-loop");
    ASSERT_TRUE(waitAdvancing([&] { return !delegate->calls.empty(); }));
    waitAdvancing([] { return false; }, 0.2, 20);
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"adView:didFailToReceiveAdWithError:"});
    EXPECT_EQ(served(rousa::adserver::kAdPath), 3u);
}

// A waterfall naming our own network N times, each asking for this very
// unit, could ask 1 + N + N * N times before its one callback: the load makes
// at most 1 + 2N ad requests, past which our own network answers no fill.
TEST_F(HostileServerLoopback, AWaterfallNamingItselfNTimesMakesAtMostOnePlusTwoNRequests) {
    for (int n : {2, 5}) {
        SCOPED_TRACE(std::to_string(n) + " times");
        std::string networks;
        for (int i = 0; i < n; ++i)
            networks += std::string(i ? ",\n" : "") + R"(    {"id": "41)" + std::to_string(i) +
                        R"(", "adapters": ["YBXMAdapterOrvaneMarlexAds"], "data": {"pubid": "mediation-loop"}})";
        writeInventoryFile("mediation-loop.ad", R"(# Our own network, asked for this very unit again and again.
Content-Type: application/json; charset=utf-8
X-Kestra-Mediation: 1

{
  "ad_type": "banner",
  "settings": {"refresh": 45, "ad_network_timeout_millis": 2500},
  "ad_networks": [
)" + networks + R"(
  ]
}
)");
        const size_t before = served(rousa::adserver::kAdPath);
        delegate = testing::PublisherRecorder::make();
        loadBanner("mediation-loop");
        ASSERT_TRUE(waitAdvancing([&] { return !delegate->calls.empty(); }));
        waitAdvancing([] { return false; }, 0.2, 20);
        EXPECT_EQ(delegate->calls, std::vector<std::string>{"adView:didFailToReceiveAdWithError:"});
        EXPECT_EQ(delegate->codes, std::vector<long long>{YBXErrorCodeMediationNoFill});
        EXPECT_LE(served(rousa::adserver::kAdPath) - before, static_cast<size_t>(1 + 2 * n));
        EXPECT_TRUE(platform::log::contains("<Orvane> Mediation made every ad request this load may make"));
        sel::removeFromSuperview(banner.get());
        banner = nullptr;
    }
}

}  // namespace
}  // namespace adlib
