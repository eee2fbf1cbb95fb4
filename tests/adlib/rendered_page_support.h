// Pages for the rendered-content checks, which read WebKit's pixels: a
// transparent page with a box of a given size at its top left, and web views
// that run WebKit for as long as a test holds WebKitPages.
#pragma once

#include <functional>
#include <string>

#include "platform/foundation/run_loop.h"
#include "platform/webkit/selectors.h"
#include "platform/webkit/webkit_page_engine.h"

namespace adlib::testing {

// Nothing but the box (none at 0 x 0) draws: the rest shows what is behind the page.
inline std::string pageWithBox(int width, int height) {
    std::string box;
    if (width > 0 && height > 0)
        box = "<div style=\"position:absolute; left:0; top:0; width:" + std::to_string(width) + "px; height:" +
              std::to_string(height) + "px; background:rgb(200, 30, 30)\"></div>";
    return "<body style=\"margin:0\">" + box + "</body>";
}

class WebKitPages {
public:
    WebKitPages() { webkit::WebKitPageEngine::install(); }
    ~WebKitPages() { webkit::setPageEngineFactory(nullptr); }
    WebKitPages(const WebKitPages&) = delete;
    WebKitPages& operator=(const WebKitPages&) = delete;

    // Runs the main loop for WebKit, the virtual clock standing still, until
    // `condition` (at most a generous minute of real time).
    static bool waitFor(const std::function<bool()>& condition) { return RunLoop::main().runUntil(condition, 60); }
    // The same until the web view's page has loaded.
    static bool waitForLoad(id webView) {
        return waitFor([webView] { return !sel::isLoading(webView); });
    }
};

}  // namespace adlib::testing
