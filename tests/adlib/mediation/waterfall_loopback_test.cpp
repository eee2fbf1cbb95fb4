// Mediation waterfalls end to end: a banner view asks our ad server on
// 127.0.0.1, which answers with a mediation response; the networks are tried
// in order through the real adapters and the real page engine, and the
// mediation pings reach the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adlib/foundation/ad_size.h"
#include "adlib/foundation/request_error.h"
#include "adlib/pipeline/banner_view.h"
#include "platform/uikit/view_controller.h"
#include "platform/uikit/window.h"
#include "platform/webkit/web_view.h"
#include "tests/adlib/pipeline/loopback_support.h"

namespace adlib {
namespace {

// Whether the HTML network's own web view is in the banner.
bool showsHTMLNetwork(UIView* banner) {
    std::vector<UIView*> views{banner};
    while (!views.empty()) {
        UIView* view = views.back();
        views.pop_back();
        if (auto* web = as<UIWebView>(view);
            web && sel::stringByEvaluatingJavaScriptFromString_(web, Value("document.getElementById('ad').textContent")) == Value("Rousa HTML network"))
            return true;
        for (const Ref<UIView>& child : view->subviewList()) views.push_back(child.get());
    }
    return false;
}

class WaterfallLoopback : public testing::ScreenLoopbackTest {
protected:
    void SetUp() override {
        ScreenLoopbackTest::SetUp();
        if (HasFatalFailure()) return;
        delegate = testing::PublisherRecorder::make();
    }

    void loadBanner(const char* adUnit) {
        placeBanner(adUnit, delegate.get());
        ASSERT_FALSE(HasFatalFailure());
        sel::loadRequest_(banner.get(), testing::makeRequest().get());
    }
    // The query of the only request the server logged for the path.
    std::string onlyQuery(const std::string& path) const {
        std::vector<std::string> queries;
        for (const auto& entry : server.log().entries())
            if (entry.path == path) queries.push_back(entry.query);
        EXPECT_EQ(queries.size(), 1u) << path;
        return queries.empty() ? std::string() : queries[0];
    }

    Ref<testing::PublisherRecorder> delegate;
};

TEST_F(WaterfallLoopback, ANetworkWithoutAdapterFallsThroughToTheHTMLNetworkWhichShows) {
    loadBanner("mediation-fallthrough");
    ASSERT_TRUE(waitAdvancing([&] { return !delegate->calls.empty() && served("/imp") == 1; })) << "no ad";
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"adViewDidReceiveAd:"});
    EXPECT_TRUE(showsHTMLNetwork(banner.get()));
    // Exit codes of both networks, in order: no adapter class, then an ad.
    const std::string impression = onlyQuery("/imp");
    EXPECT_NE(impression.find("aec=4,0"), std::string::npos) << impression;
    EXPECT_NE(impression.find("adt="), std::string::npos) << impression;
    EXPECT_EQ(served("/nofill"), 0u);
}

TEST_F(WaterfallLoopback, OurOwnNetworkAfterAMissingAdapterAsksWithoutMediatingAgain) {
    loadBanner("mediation-own-network");
    ASSERT_TRUE(waitAdvancing([&] { return !delegate->calls.empty() && served("/imp") == 1; })) << "no ad";
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"adViewDidReceiveAd:"});
    // The inner request for the network's unit says that it comes from a waterfall.
    std::vector<std::string> inner;
    for (const auto& entry : server.log().entries())
        if (entry.path == rousa::adserver::kAdPath && entry.query.find("slotname=html-banner") != std::string::npos) inner.push_back(entry.query);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_NE(inner[0].find("gw"), std::string::npos) << inner[0];
    const std::string impression = onlyQuery("/imp");
    EXPECT_NE(impression.find("aec=4,0"), std::string::npos) << impression;
    EXPECT_NE(impression.find("adt="), std::string::npos) << impression;
}

TEST_F(WaterfallLoopback, WhenEveryNetworkFailsTheServerHearsNoFillAndTheBannerCodeNine) {
    loadBanner("mediation-all-fail");
    ASSERT_TRUE(waitAdvancing([&] { return !delegate->calls.empty() && served("/nofill") == 1; })) << "no failure";
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"adView:didFailToReceiveAdWithError:"});
    EXPECT_EQ(delegate->codes, std::vector<long long>{YBXErrorCodeMediationNoFill});
    // No adapter class, no HTML (an error), a passback (no fill).
    const std::string noFill = onlyQuery("/nofill");
    EXPECT_NE(noFill.find("aec=4,2,1"), std::string::npos) << noFill;
    EXPECT_EQ(served("/imp"), 0u);
}

// A waterfall of many networks this app has no adapter for, then an HTML
// network: each of the first is ended at once (exit code 4) and the next
// taken, so the HTML network shows, at the first load and at the refresh.
class LongWaterfallLoopback : public testing::ScreenLoopbackTest {
protected:
    LongWaterfallLoopback() : ScreenLoopbackTest(480, testing::copyInventory()) {}
    ~LongWaterfallLoopback() override { std::filesystem::remove_all(testing::inventoryCopyFolder()); }
};

TEST_F(LongWaterfallLoopback, FiveThousandNetworksWithoutAdapterThenTheHTMLNetworkWhichShows) {
    std::string networks;
    for (int i = 0; i < 5000; ++i)
        networks += R"({"id": "n)" + std::to_string(i) + R"(", "adapters": ["RousaAdapterNotLinked"], "data": {}, "allocation_id": "a)" +
                    std::to_string(i) + "\"},\n";
    std::ofstream(testing::inventoryCopyFolder() / "mediation-long.ad", std::ios::binary) << R"(# Many networks without adapter, then HTML.
Content-Type: application/json; charset=utf-8
X-Kestra-Mediation: 1
X-Kestra-Refresh-Rate: 45

{
  "ad_type": "banner",
  "settings": {"refresh": 45, "ad_network_timeout_millis": 2500},
  "ad_networks": [
)" + networks + R"(    {"id": "html", "adapters": ["YBXMAdapterHTML"], "allocation_id": "a-html",
     "data": {"vqztym_html": "<html><body style=\"margin:0\"><div id=\"ad\" style=\"width:320px;height:50px;background:#bf3989\">Rousa HTML network</div></body></html>"}}
  ]
}
)";
    Ref<testing::PublisherRecorder> delegate = testing::PublisherRecorder::make();
    placeBanner("mediation-long", delegate.get());
    ASSERT_FALSE(HasFatalFailure());
    sel::loadRequest_(banner.get(), testing::makeRequest().get());
    ASSERT_TRUE(waitAdvancing([&] { return !delegate->calls.empty(); })) << "no callback";
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"adViewDidReceiveAd:"});
    EXPECT_TRUE(showsHTMLNetwork(banner.get()));
    // The refresh runs the whole waterfall again.
    ASSERT_TRUE(waitAdvancing([&] { return delegate->calls.size() >= 2; }, 1.0, 120)) << "no callback at the refresh";
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"adViewDidReceiveAd:", "adViewDidReceiveAd:"}));
    EXPECT_TRUE(delegate->codes.empty());
    EXPECT_TRUE(showsHTMLNetwork(banner.get()));
    EXPECT_EQ(served("/nofill"), 0u);
}

}  // namespace
}  // namespace adlib
