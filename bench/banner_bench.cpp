// A banner's load as its publisher sees it, against our ad server on
// loopback with pages on WebKit: from loadRequest: to adViewDidReceiveAd:
// (SDK-core page, ad fetch, the creative's page), and one refresh cycle, from
// the refresh timer's firing to the next adViewDidReceiveAd:. Beside the load,
// its floor: the same HTTP requests made with libcurl alone and one WebKit
// load of the creative from memory, so the library's own cost is the
// difference. Then one slot over a hundred refreshes (the app's heap must stay
// flat) and twenty slots loading at once, with the memory they take.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "adlib/foundation/ad_size.h"
#include "adlib/foundation/library.h"
#include "adlib/pipeline/banner_view.h"
#include "bench/adlib_bench_server.h"
#include "bench/live_heap.h"
#include "platform/foundation/run_loop.h"
#include "platform/uikit/view_controller.h"
#include "platform/uikit/window.h"
#include "platform/webkit/web_view.h"
#include "tools/ad-server/ad_server.h"

namespace {

using namespace platform;
using namespace adlib;
namespace sel = adlib::sel;

class BenchBannerDelegate : public NSObject {
public:
    int received = 0;
    int failed = 0;
};

class BenchWebViewDelegate : public NSObject {
public:
    int finished = 0;
    int failed = 0;
};

rousa::adserver::AdServer* startOnce() {
    static rousa::adserver::AdServer* server = [] {
        rousa::adserver::AdServer* s = adlib::bench::startAdServerOnce();
        if (s->port() == 0) return s;
        ClassBuilder<BenchBannerDelegate>("BenchBannerDelegate", "NSObject")
            .method(adlib::sel::adViewDidReceiveAd_, [](id self, id) { ++as<BenchBannerDelegate>(self)->received; })
            .method(adlib::sel::adView_didFailToReceiveAdWithError_, [](id self, id, id) { ++as<BenchBannerDelegate>(self)->failed; });
        ClassBuilder<BenchWebViewDelegate>("BenchWebViewDelegate", "NSObject")
            .method(sel::webViewDidFinishLoad_, [](id self, id) { ++as<BenchWebViewDelegate>(self)->finished; })
            .method(sel::webView_didFailLoadWithError_, [](id self, id, id) { ++as<BenchWebViewDelegate>(self)->failed; });
        return s;
    }();
    return server;
}

bool serverUp(benchmark::State& state) {
    rousa::adserver::AdServer* server = startOnce();
    if (server->port() != 0) return true;
    state.SkipWithError(server->error().c_str());
    return false;
}

// A banner on screen under a root controller, with its delegate.
struct PlacedBanner {
    PlacedBanner() {
        window = UIView::make<UIWindow>("UIWindow", Rect(0, 0, 320, 480));
        root = sel::init(alloc("UIViewController"));
        sel::setRootViewController_(window.get(), root.get());
        sel::makeKeyAndVisible(window.get());
        delegate = as<BenchBannerDelegate>(newObject("BenchBannerDelegate").get());
        banner = sel::initWithAdSize_(alloc("YBXBannerView"), kYBXAdSizeBanner);
        sel::addSubview_(sel::view(root.get()).get(), banner.get());
        sel::setRootViewController_(banner.get(), root.get());
        sel::setDelegate_(banner.get(), delegate.get());
        sel::setAdUnitID_(banner.get(), Value("html-banner"));
    }
    ~PlacedBanner() {
        sel::removeFromSuperview(banner.get());
        sel::setHidden_(window.get(), true);
    }
    // Asks for an ad and waits for it; false on a failure or none in time.
    bool load() {
        sel::loadRequest_(banner.get(), newObject("YBXRequest").get());
        return nextAd(0);
    }
    // Waits for the next answer; false on a failure or none in time.
    bool nextAd(int before) {
        return RunLoop::main().runUntil([&] { return delegate->received > before || delegate->failed > 0; }, 10) && delegate->failed == 0;
    }
    Ref<UIWindow> window;
    Ref<Object> root;
    Ref<BenchBannerDelegate> delegate;
    Ref<Object> banner;
};

// --- memory -----------------------------------------------------------------------------------

double liveHeapKB() { return static_cast<double>(adlib::bench::liveHeapBytes()) / 1024.0; }

// VmRSS of a process, in kilobytes; 0 when it has gone.
double vmRSSKB(const std::string& pid) {
    std::ifstream status("/proc/" + pid + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::strtod(line.c_str() + 6, nullptr);
    return 0;
}

// The web processes WebKit started for this process's web views, which
// WebKit names but does not give the pids of: its children by that name.
struct WebProcesses {
    int count = 0;
    double residentKB = 0;

    static WebProcesses now() {
        WebProcesses found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            const std::string pid = entry.path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
            // "pid (name) state ppid ...": the name, cut to 15 characters, may hold spaces.
            std::ifstream stat(entry.path() / "stat");
            std::string text;
            std::getline(stat, text);
            const size_t open = text.find('('), close = text.rfind(')');
            if (open == std::string::npos || close == std::string::npos || text.substr(open + 1, close - open - 1) != "WebKitWebProces")
                continue;
            char state = 0;
            long ppid = 0;
            if (std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &ppid) != 2 || ppid != getpid()) continue;
            ++found.count;
            found.residentKB += vmRSSKB(pid);
        }
        return found;
    }
};

// --- the load and its floor -------------------------------------------------------------------

// The requests one banner load sends once the library is warm (the first
// load also fetches what later loads keep), as the server logged them.
const std::vector<rousa::adserver::LoggedRequest>& warmLoadRequests() {
    static const std::vector<rousa::adserver::LoggedRequest>& requests = *[] {
        auto* taken = new std::vector<rousa::adserver::LoggedRequest>;
        rousa::adserver::AdServer* server = startOnce();
        for (int load = 0; load < 2; ++load) {
            const size_t before = server->log().entries().size();
            PlacedBanner placed;
            if (!placed.load()) return taken;
            // Pings go out after the ad is shown: let them arrive.
            RunLoop::main().runUntil([] { return false; }, 0.2);
            std::vector<rousa::adserver::LoggedRequest> all = server->log().entries();
            taken->assign(all.begin() + static_cast<long>(before), all.end());
        }
        return taken;
    }();
    return requests;
}

void BM_BannerLoad(benchmark::State& state) {
    if (!serverUp(state)) return;
    // Timed warm, as its floor is: the first load also boots the SDK core.
    (void)warmLoadRequests();
    for (auto _ : state) {
        PlacedBanner placed;
        if (!placed.load()) {
            state.SkipWithError("the banner did not load");
            return;
        }
    }
}
BENCHMARK(BM_BannerLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t appendBody(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// A web view on WebKit that loads pages from memory and waits for their end.
struct PageFromMemory {
    PageFromMemory() {
        view = UIView::make<UIWebView>("UIWebView", Rect(0, 0, 320, 50));
        delegate = as<BenchWebViewDelegate>(newObject("BenchWebViewDelegate").get());
        sel::setDelegate_(view.get(), delegate.get());
    }
    ~PageFromMemory() { sel::setDelegate_(view.get(), nullptr); }
    // False on a failure or no end in time.
    bool load(const std::string& html, const std::string& baseURL) {
        const int before = delegate->finished;
        sel::loadHTMLString_baseURL_(view.get(), Value(html), NSURL::URLWithString(baseURL).get());
        return RunLoop::main().runUntil([&] { return delegate->finished > before || delegate->failed > 0; }, 10) &&
               delegate->failed == 0;
    }
    Ref<UIWebView> view;
    Ref<BenchWebViewDelegate> delegate;
};

// What a load cannot do without: its requests, made with libcurl alone, and
// one WebKit load of each page they brought (the creative), from memory, in a
// web view made beforehand as the library keeps its own.
void BM_BannerLoadFloor(benchmark::State& state) {
    if (!serverUp(state)) return;
    const std::vector<rousa::adserver::LoggedRequest>& requests = warmLoadRequests();
    if (requests.empty()) {
        state.SkipWithError("the banner did not load");
        return;
    }
    const std::string base = startOnce()->baseURL();
    CURL* curl = curl_easy_init();
    PageFromMemory page;
    for (auto _ : state) {
        std::vector<std::pair<std::string, std::string>> pages;  // URL, HTML
        for (const rousa::adserver::LoggedRequest& request : requests) {
            std::string body;
            const std::string url = base + request.path + (request.query.empty() ? "" : "?" + request.query);
            curl_slist* headers = nullptr;
            for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
            curl_easy_reset(curl);
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            if (!request.body.empty()) {
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
            }
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
            const CURLcode result = curl_easy_perform(curl);
            curl_slist_free_all(headers);
            if (result != CURLE_OK) {
                state.SkipWithError(curl_easy_strerror(result));
                break;
            }
            char* type = nullptr;
            curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
            if (type && std::string_view(type).starts_with("text/html")) pages.emplace_back(url, std::move(body));
        }
        for (const auto& [url, html] : pages) {
            if (!page.load(html, url)) {
                state.SkipWithError("the creative did not load");
                break;
            }
        }
        if (state.error_occurred()) break;
    }
    curl_easy_cleanup(curl);
    state.counters["requests"] = static_cast<double>(requests.size());
}
BENCHMARK(BM_BannerLoadFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- refreshes --------------------------------------------------------------------------------

// The ad's refresh rate is 30 s: the virtual clock brings the timer at once.
bool refresh(PlacedBanner& placed) {
    const int before = placed.delegate->received;
    RunLoop::main().advance(30);
    // The in-process server's log would grow with every request.
    startOnce()->clearLog();
    return placed.nextAd(before);
}

void BM_BannerRefreshCycle(benchmark::State& state) {
    if (!serverUp(state)) return;
    PlacedBanner placed;
    if (!placed.load()) {
        state.SkipWithError("the banner did not load");
        return;
    }
    for (auto _ : state) {
        if (!refresh(placed)) {
            state.SkipWithError("no refresh");
            return;
        }
    }
}
BENCHMARK(BM_BannerRefreshCycle)->Unit(benchmark::kMillisecond)->UseRealTime();

// One slot refreshed two hundred times. What the first ten refreshes leave
// (caches filling) may stay; from the tenth to the hundredth the app's live
// heap should grow by at most 1 KB a refresh. Each of the slot's web views
// keeps a back list of a hundred pages, as WebKit's does, so the second
// hundred shows what stays once those lists are full: a leak would still
// grow there. The web processes' resident memory is read after the first
// load and after each hundred, and the time per refresh of the first ten and
// the last ten.
void BM_BannerRefresh100(benchmark::State& state) {
    if (!serverUp(state)) return;
    for (auto _ : state) {
        PlacedBanner placed;
        if (!placed.load()) {
            state.SkipWithError("the banner did not load");
            return;
        }
        const WebProcesses start = WebProcesses::now();
        WebProcesses hundred;
        double heapAt10 = 0, heapAt100 = 0, firstTen = 0, lastTen = 0;
        for (int done = 0; done < 200; ++done) {
            if (done == 10) heapAt10 = liveHeapKB();
            if (done == 100) {
                heapAt100 = liveHeapKB();
                hundred = WebProcesses::now();
            }
            const auto begun = std::chrono::steady_clock::now();
            if (!refresh(placed)) {
                state.SkipWithError("no refresh");
                return;
            }
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
            if (done < 10) firstTen += ms;
            if (done >= 190) lastTen += ms;
        }
        const double heapAt200 = liveHeapKB();
        const WebProcesses end = WebProcesses::now();
        state.counters["heap_KB_per_refresh"] = (heapAt100 - heapAt10) / 90;
        state.counters["heap_KB_per_refresh_after_100"] = (heapAt200 - heapAt100) / 100;
        state.counters["web_rss_start_MB"] = start.residentKB / 1024;
        state.counters["web_rss_100_MB"] = hundred.residentKB / 1024;
        state.counters["web_rss_200_MB"] = end.residentKB / 1024;
        state.counters["web_processes"] = end.count;
        state.counters["first10_ms"] = firstTen / 10;
        state.counters["last10_ms"] = lastTen / 10;
    }
}
BENCHMARK(BM_BannerRefresh100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// --- many at once -----------------------------------------------------------------------------

// Twenty banners on one screen asking at once, until every one has its ad;
// with what they hold once shown: the app's heap and resident set, and the
// web processes'.
void BM_Banners20LoadAtOnce(benchmark::State& state) {
    if (!serverUp(state)) return;
    constexpr int kBanners = 20;
    double heapKB = 0, appKB = 0;
    WebProcesses web;
    for (auto _ : state) {
        const double heapBefore = liveHeapKB();
        std::vector<std::unique_ptr<PlacedBanner>> banners;
        for (int i = 0; i < kBanners; ++i) banners.push_back(std::make_unique<PlacedBanner>());
        for (auto& placed : banners) sel::loadRequest_(placed->banner.get(), newObject("YBXRequest").get());
        auto unanswered = [&] {
            return std::count_if(banners.begin(), banners.end(),
                                 [](const auto& placed) { return placed->delegate->received == 0 && placed->delegate->failed == 0; });
        };
        RunLoop::main().runUntil([&] { return unanswered() == 0; }, 30);
        const long failed = std::count_if(banners.begin(), banners.end(), [](const auto& placed) { return placed->delegate->failed > 0; });
        if (unanswered() > 0 || failed > 0) {
            state.SkipWithError((std::to_string(unanswered()) + " of the banners got no answer in 30 s, " + std::to_string(failed) +
                                 " failed")
                                    .c_str());
            return;
        }
        state.PauseTiming();
        heapKB = liveHeapKB() - heapBefore;
        appKB = vmRSSKB(std::to_string(getpid()));
        web = WebProcesses::now();
        state.ResumeTiming();
    }
    state.counters["banners"] = kBanners;
    state.counters["heap_growth_MB"] = heapKB / 1024;
    state.counters["app_rss_MB"] = appKB / 1024;
    state.counters["web_rss_MB"] = web.residentKB / 1024;
    state.counters["web_processes"] = web.count;
}
BENCHMARK(BM_Banners20LoadAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
