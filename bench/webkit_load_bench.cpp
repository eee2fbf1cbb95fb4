// A page of one script and one image from our ad server on 127.0.0.1, loaded
// by a web view on WebKit, every load through our URL loading (the loopback
// proxy, then libcurl); beside it the same page loaded by WebKit on its own.
// The first should stay within 1.5 times the second.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/foundation/run_loop.h"
#include "platform/network/curl_transport.h"
#include "platform/testing/test_environment.h"
#include "platform/webkit/web_view.h"
#include "platform/webkit/webkit_page_engine.h"
#include "tools/ad-server/ad_server.h"

namespace {

using namespace platform;

// A 1x1 PNG.
constexpr unsigned char kPixel[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
                                    0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f,
                                    0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
                                    0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00,
                                    0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Each call of the delegate's webViewDidFinishLoad_ adds one to finishes, and a benchmark
// iteration waits until the count rises above its value from before the load.
class FinishCounter : public NSObject {
public:
    int finishes = 0;
};

// Writes a page, a script and a 1x1 image into the test environment's root, has the ad server
// serve that directory as static files, then installs the libcurl transport and the WebKit page
// engine and registers the delegate class.
struct Site {
    testing::TestEnvironment env;
    std::unique_ptr<rousa::adserver::AdServer> server;
    std::string page;

    Site() {
        std::string dir = env.root() + "/site";
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/page.html") << "<script src=\"app.js\"></script><img src=\"pixel.png\">";
        std::ofstream(dir + "/app.js") << "window.ready = [1, 2, 3].map(function (x) { return x * 2; });";
        std::ofstream(dir + "/pixel.png", std::ios::binary).write(reinterpret_cast<const char*>(kPixel), sizeof kPixel);
        server = std::make_unique<rousa::adserver::AdServer>(
            rousa::adserver::ServerOptions{.inventoryDir = ROUSA_AD_SERVER_INVENTORY, .staticDir = dir});
        // On failure page stays empty, which both benchmarks check before they run, so they skip
        // instead of loading.
        if (!server->start()) {
            std::fprintf(stderr, "the ad server does not start: %s\n", server->error().c_str());
            return;
        }
        page = server->baseURL() + "/page.html";
        network::setTransport(std::make_shared<CurlTransport>());
        webkit::WebKitPageEngine::install();
        ClassBuilder<FinishCounter>("BenchWebViewDelegate", "NSObject")
            .method(sel::webViewDidFinishLoad_, [](id self, id) { ++as<FinishCounter>(self)->finishes; });
    }
};

Site& site() {
    // Made on first use, allocated with new and never deleted, so the server and environment are
    // shared by both benchmarks and stay up until the process ends.
    static Site* s = new Site();
    return *s;
}

void BM_PageThroughURLLoading(benchmark::State& state) {
    Site& s = site();
    if (s.page.empty() || !webkit::WebKitPageEngine::available()) {
        state.SkipWithError("no server or no WebKit");
        return;
    }
    Ref<UIWebView> view = UIView::make<UIWebView>("UIWebView", Rect(0, 0, 320, 50));
    Ref<FinishCounter> counter = as<FinishCounter>(newObject("BenchWebViewDelegate").get());
    sel::setDelegate_(view.get(), counter.get());
    Ref<NSURLRequest> request = NSURLRequest::requestWithURL(NSURL::URLWithString(s.page).get());
    // Loading the same request each time, an iteration ends only once a new finish has been
    // counted, or after runUntil gives up at its limit of 30, which marks the run as skipped.
    for (auto _ : state) {
        int before = counter->finishes;
        sel::loadRequest_(view.get(), request.get());
        if (!RunLoop::main().runUntil([&] { return counter->finishes > before; }, 30)) state.SkipWithError("no finish");
    }
    // The delegate is cleared before view and counter are released at the end of the scope.
    sel::setDelegate_(view.get(), nullptr);
}
BENCHMARK(BM_PageThroughURLLoading)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageByWebKitAlone(benchmark::State& state) {
    Site& s = site();
    if (s.page.empty() || !webkit::WebKitPageEngine::available()) {
        state.SkipWithError("no server or no WebKit");
        return;
    }
    // An ephemeral context and no hardware acceleration; the offscreen window gives the view a
    // place to be shown at the same 320x50 as the other benchmark.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
    GtkWidget* window = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_set_size_request(GTK_WIDGET(view), 320, 50);
    gtk_widget_show_all(window);
    int finishes = 0;
    // The unary plus turns the captureless lambda into a plain function pointer for G_CALLBACK;
    // data is the address of finishes.
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                         if (event == WEBKIT_LOAD_FINISHED) ++*static_cast<int*>(data);
                     }),
                     &finishes);
    // Iterations spin the default GLib main context until a finish is counted, with no time limit.
    for (auto _ : state) {
        int before = finishes;
        webkit_web_view_load_uri(view, s.page.c_str());
        while (finishes == before) g_main_context_iteration(nullptr, TRUE);
    }
    // Disconnecting first keeps the handler from writing to finishes, a local, after this function
    // returns.
    g_signal_handlers_disconnect_by_data(view, &finishes);
    gtk_widget_destroy(window);
    g_object_unref(settings);
    g_object_unref(context);
}
BENCHMARK(BM_PageByWebKitAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
