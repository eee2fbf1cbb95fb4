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
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "adlib/foundation/ad_size.h"
#include "adlib/foundation/library.h"
#include "adlib/pipeline/banner_view.h"
#include "bench/adlib_bench_server.h"
#include "bench/live_heap.h"
#include "bench/thread_count.h"
#include "platform/foundation/dispatch.h"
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

// A field of /proc/<pid>/<file> in kilobytes ("VmRSS:", "Pss:"); 0 when the
// process has gone or hides it.
double procKB(const std::string& pid, const char* file, std::string_view field) {
    std::ifstream in("/proc/" + pid + "/" + file);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(field)) return std::strtod(line.c_str() + field.size(), nullptr);
    return 0;
}

double vmRSSKB(const std::string& pid) { return procKB(pid, "status", "VmRSS:"); }

// The web processes WebKit started for this process's web views, which
// WebKit names but does not give the pids of: its descendants by that name
// (in WebKit's sandbox they are the sandbox's children, not ours). Their
// memory is proportional: a page shared by several is split between them, as
// their resident sets would count it in each.
struct WebProcesses {
    int count = 0;
    double proportionalKB = 0;

    static WebProcesses now() {
        struct Process {
            long ppid = 0;
            bool web = false;
        };
        std::map<long, Process> all;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            const std::string pid = entry.path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
            // "pid (name) state ppid ...": the name, cut to 15 characters, may hold spaces.
            std::ifstream stat(entry.path() / "stat");
            std::string text;
            std::getline(stat, text);
            const size_t open = text.find('('), close = text.rfind(')');
            if (open == std::string::npos || close == std::string::npos || close < open) continue;
            char state = 0;
            Process process;
            if (std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &process.ppid) != 2) continue;
            process.web = text.substr(open + 1, close - open - 1) == "WebKitWebProces";
            all[std::strtol(pid.c_str(), nullptr, 10)] = process;
        }
        WebProcesses found;
        for (const auto& [pid, process] : all) {
            if (!process.web) continue;
            // Up the parents to us; a loop in a table read while processes come and go ends at the bound.
            long up = process.ppid;
            for (int depth = 0; depth < 64 && up > 1 && up != getpid(); ++depth) {
                auto parent = all.find(up);
                up = parent == all.end() ? 0 : parent->second.ppid;
            }
            if (up != getpid()) continue;
            ++found.count;
            found.proportionalKB += procKB(std::to_string(pid), "smaps_rollup", "Pss:");
        }
        return found;
    }
};

// --- one load, step by step ---------------------------------------------------------------------

// When each step of a load began, in milliseconds from the start of the
// timed iteration (the banner is placed, loads and is removed), by
// hooks on the methods that begin them; and the scripts the app evaluated
// synchronously in its web views, which hold the main thread while WebKit
// answers. Steps run on the main thread and the library's queues.
class LoadTrace {
public:
    static LoadTrace& shared() {
        static LoadTrace& trace = *new LoadTrace;
        return trace;
    }

    void begin() {
        std::lock_guard lock(mutex_);
        start_ = std::chrono::steady_clock::now();
        steps_.clear();
        scripts_ = 0;
        scriptMs_ = 0;
        active_ = true;
    }
    void end() {
        std::lock_guard lock(mutex_);
        active_ = false;
    }
    void mark(std::string step) {
        std::lock_guard lock(mutex_);
        if (active_) steps_.emplace_back(std::move(step), sinceStart());
    }
    void script(const std::string& text, double ms) {
        std::lock_guard lock(mutex_);
        if (!active_) return;
        ++scripts_;
        scriptMs_ += ms;
        // Named by its start: "KESTRA_buildAdURL", "window.__defineGetter__", ...
        std::string name = text.substr(0, std::min(text.find_first_of("(;= "), std::size_t{32}));
        steps_.emplace_back("script " + name + " " + std::to_string(ms).substr(0, 5) + " ms", sinceStart() - ms);
    }

    std::vector<std::pair<std::string, double>> steps() const {
        std::lock_guard lock(mutex_);
        return steps_;
    }
    int scripts() const {
        std::lock_guard lock(mutex_);
        return scripts_;
    }
    double scriptMs() const {
        std::lock_guard lock(mutex_);
        return scriptMs_;
    }

private:
    double sinceStart() const { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count(); }

    mutable std::mutex mutex_;
    bool active_ = false;
    std::chrono::steady_clock::time_point start_;
    std::vector<std::pair<std::string, double>> steps_;
    int scripts_ = 0;
    double scriptMs_ = 0;
};

// Marks the step when the class's method is entered; one instantiation per hook.
template <int Hook, class R, class... A>
void traceStep(const char* className, Sel<R(id, A...)> selector, const char* step) {
    static R (*previous)(id, A...) = nullptr;
    static const char* name = step;
    MSHookMessageEx(
        objc_getClass(className), selector,
        [](id self, A... arguments) -> R {
            LoadTrace::shared().mark(name);
            return previous(self, arguments...);
        },
        &previous);
}

Value timedScript(id self, Value script);
Value (*evaluateScript)(id, Value) = nullptr;

Value timedScript(id self, Value script) {
    const auto begun = std::chrono::steady_clock::now();
    Value result = evaluateScript(self, script);
    LoadTrace::shared().script(script.isString() ? script.string() : std::string(),
                               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count());
    return result;
}

// The steps of a banner's load in the order they come; numbered so that the
// counters list in that order.
void traceLoadSteps() {
    static std::once_flag once;
    std::call_once(once, [] {
        traceStep<1>("YBXSlot", sel::willRequestAdURL, "s01 slot asks the SDK core");
        traceStep<2>("YBXSDKCoreController", sel::didFinishLoadingSDKCoreInSDKCoreWebView_, "s02 controller hears the page is loaded (main)");
        traceStep<3>("YBXSlot", sel::setRequestID_, "s03 request numbered (request queue)");
        traceStep<4>("YBXSlot", sel::requestParameters, "s04 parameters asked (request queue)");
        traceStep<5>("YBXSDKCoreWebView", sel::webView_shouldStartLoadWithRequest_navigationType_, "s05 SDK-core page navigates (pmsg)");
        traceStep<6>("YBXSlot", sel::loadAdURLWithParameters_, "s06 slot has the ad URL");
        traceStep<7>("YBXAdFetcher", sel::fetchRemainingContentForAd_headers_delegate_request_error_, "s07 fetch starts");
        traceStep<8>("YBXSlot", sel::adFetcher_didFetchAd_, "s08 fetched");
        traceStep<9>("YBXWebView", sel::loadHTMLString_baseURL_, "s09 creative handed to the web view");
        traceStep<10>("YBXBannerWebViewDelegate", sel::webViewDidFinishLoad_, "s10 creative finished");
        traceStep<11>("YBXSlot", sel::adFinishedLoadingContent, "s11 slot reports the ad");
        traceStep<12>("YBXWebViewCacheSet", sel::webViewDidFinishLoad_, "blank page finished (web view cache)");
        MSHookMessageEx(objc_getClass("UIWebView"), sel::stringByEvaluatingJavaScriptFromString_, &timedScript, &evaluateScript);
    });
}

// The median of each step's start over the loads, and of the scripts per load.
struct StepTimes {
    std::map<std::string, std::vector<double>> starts;
    std::vector<double> scripts, scriptMs;

    void add(const LoadTrace& trace) {
        std::map<std::string, double> first;
        for (const auto& [step, ms] : trace.steps())
            if (step.size() > 2 && step[0] == 's' && std::isdigit(static_cast<unsigned char>(step[1]))) first.emplace(step, ms);
        for (const auto& [step, ms] : first) starts[step].push_back(ms);
        scripts.push_back(trace.scripts());
        scriptMs.push_back(trace.scriptMs());
    }
    static double median(std::vector<double> values) {
        if (values.empty()) return 0;
        std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
        return values[values.size() / 2];
    }
    void report(benchmark::State& state) const {
        for (const auto& [step, ms] : starts) state.counters[step.substr(0, 3) + "_ms"] = median(ms);
        state.counters["scripts"] = median(scripts);
        state.counters["scripts_ms"] = median(scriptMs);
    }
};

// One load's trace on stderr, when ROUSA_TRACE_LOAD is set.
void printTrace(const LoadTrace& trace) {
    std::fprintf(stderr, "one banner load, ms from the iteration's start:\n");
    for (const auto& [step, ms] : trace.steps()) std::fprintf(stderr, "  %8.2f  %s\n", ms, step.c_str());
}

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

// Each iteration places a banner, loads it and removes it; the counters give
// when each step began (sNN_ms, medians over the iterations, from the
// iteration's start), the scripts the app evaluated synchronously per load
// and their time, and the threads the process started per iteration, which a
// warm app should not need. ROUSA_TRACE_LOAD=1 prints one load's steps.
void BM_BannerLoad(benchmark::State& state) {
    if (!serverUp(state)) return;
    // Timed warm, as its floor is: the first load also boots the SDK core.
    (void)warmLoadRequests();
    traceLoadSteps();
    LoadTrace& trace = LoadTrace::shared();
    StepTimes steps;
    const long long threadsBefore = adlib::bench::threadsStarted();
    const std::size_t queueThreadsBefore = dispatch::threadsStarted();
    for (auto _ : state) {
        trace.begin();
        bool loaded = false;
        {
            PlacedBanner placed;
            trace.mark("s00 banner placed: window, controller, banner view, slot, web view");
            loaded = placed.load();
            trace.mark("s12 publisher told");
        }
        trace.mark("s13 banner removed");
        trace.end();
        if (!loaded) {
            state.SkipWithError("the banner did not load");
            return;
        }
        steps.add(trace);
    }
    static bool printed = false;  // once, not once per repetition
    if (std::getenv("ROUSA_TRACE_LOAD") && !std::exchange(printed, true)) printTrace(trace);
    steps.report(state);
    state.counters["threads_started"] =
        benchmark::Counter(static_cast<double>(adlib::bench::threadsStarted() - threadsBefore), benchmark::Counter::kAvgIterations);
    state.counters["queue_threads_started"] =
        benchmark::Counter(static_cast<double>(dispatch::threadsStarted() - queueThreadsBefore), benchmark::Counter::kAvgIterations);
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
// web view made beforehand as the library keeps its own. The counters give
// the medians of each part.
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
    std::vector<double> requestsMs, pagesMs;
    for (auto _ : state) {
        const auto begun = std::chrono::steady_clock::now();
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
        const auto requested = std::chrono::steady_clock::now();
        for (const auto& [url, html] : pages) {
            if (!page.load(html, url)) {
                state.SkipWithError("the creative did not load");
                break;
            }
        }
        if (state.error_occurred()) break;
        requestsMs.push_back(std::chrono::duration<double, std::milli>(requested - begun).count());
        pagesMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requested).count());
    }
    curl_easy_cleanup(curl);
    state.counters["requests"] = static_cast<double>(requests.size());
    state.counters["requests_ms"] = StepTimes::median(requestsMs);
    state.counters["pages_ms"] = StepTimes::median(pagesMs);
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
// grow there. The web processes' proportional memory is read after the first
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
        state.counters["web_pss_start_MB"] = start.proportionalKB / 1024;
        state.counters["web_pss_100_MB"] = hundred.proportionalKB / 1024;
        state.counters["web_pss_200_MB"] = end.proportionalKB / 1024;
        state.counters["web_processes"] = end.count;
        state.counters["first10_ms"] = firstTen / 10;
        state.counters["last10_ms"] = lastTen / 10;
    }
}
BENCHMARK(BM_BannerRefresh100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// --- many at once -----------------------------------------------------------------------------

// Twenty banners on one screen asking at once, until every one has its ad;
// with what they hold once shown: the app's heap, resident set and threads
// (and the threads it started for them, the queues' among them), and the web
// processes' proportional memory.
void BM_Banners20LoadAtOnce(benchmark::State& state) {
    if (!serverUp(state)) return;
    constexpr int kBanners = 20;
    double heapKB = 0, appKB = 0;
    int appThreads = 0;
    long long threadsStarted = 0;
    std::size_t queueThreadsStarted = 0;
    WebProcesses web;
    for (auto _ : state) {
        const long long threadsBefore = adlib::bench::threadsStarted();
        const std::size_t queueThreadsBefore = dispatch::threadsStarted();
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
        appThreads = adlib::bench::liveThreads();
        threadsStarted = adlib::bench::threadsStarted() - threadsBefore;
        queueThreadsStarted = dispatch::threadsStarted() - queueThreadsBefore;
        web = WebProcesses::now();
        state.ResumeTiming();
    }
    state.counters["banners"] = kBanners;
    state.counters["heap_growth_MB"] = heapKB / 1024;
    state.counters["app_rss_MB"] = appKB / 1024;
    state.counters["app_threads"] = appThreads;
    state.counters["threads_started"] = static_cast<double>(threadsStarted);
    state.counters["queue_threads_started"] = static_cast<double>(queueThreadsStarted);
    state.counters["web_pss_MB"] = web.proportionalKB / 1024;
    state.counters["web_processes"] = web.count;
}
BENCHMARK(BM_Banners20LoadAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
