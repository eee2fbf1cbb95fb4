// The page engine on WebKit (WebKitGTK, the WebKit2 GTK API 4.1): one
// WebKitWebView per web view, in an offscreen window of the view's size (at
// least 1x1, at most 4,096 points a side), with a web process of its own.
// WebKit loads the page and everything in it through the loopback proxy, so
// URL loading sees every load while the page keeps its real URLs.
//
// - Every navigation of the main frame and of frames asks the host (and so
//   the delegate) from inside WebKit's policy decision. The main frame is
//   known by a document-start script in the top window that announces each
//   of its navigations before WebKit asks about it (the Navigation API, kept
//   out of the page's sight); one it cannot announce (a "pmsg" URL) is the
//   main frame's when the page has no frames. A navigation not known to be
//   the main frame's is taken for a frame's.
// - evaluateScript waits for the page's answer by iterating GLib's main
//   context, at most 2 s of real time once the web process has shown it is
//   up; WebKit's signals that arrive meanwhile (policy decisions, load
//   changes, dialogs) are held and delivered in order after it returns.
// - alert, confirm and prompt show a UIAlertView with the page's text and an
//   OK button; confirm and prompt answer as if cancelled. The page goes on.
// - With the virtual clock, a document-start script runs the page's timers,
//   requestAnimationFrame, Date and performance.now on the app's clock (in the
//   main frame and frames of its origin; other frames keep real time). A
//   timeout of no delay needs no clock: it runs in the page's own order.
// - A web process that crashes or passes its memory limit is ended; so is a
//   hung one: while a load or an evaluation waits, a trivial evaluation went
//   unanswered while one of the app's web processes burned 5 s of its own CPU
//   time (a page slow on a busy machine gets little CPU and lives), or for a
//   minute in any case. A load under way then fails once; the next load works.
// - The app waits for a page's timers that fall due on the virtual clock,
//   unless they cannot keep pace with it: then they catch up in the page's
//   own time, a few milliseconds at a go, while the app and its scripts go on.
// Main thread only.
#pragma once

#include <memory>

#include "platform/webkit/page_engine.h"

namespace platform::webkit {

class WebKitPageEngine : public PageEngine {
public:
    explicit WebKitPageEngine(PageHost& host);
    ~WebKitPageEngine() override;

    bool loadsDocuments() const override { return true; }
    void loadRequest(NSURLRequest* request) override;
    void loadDocument(const std::string& html, NSURL* baseURL) override;
    ScriptResult evaluateScript(const std::string& script) override;
    void stop() override;
    CGImageRef snapshot() override;

    // Whether WebKit can run in this process (a display, GTK, a web context).
    static bool available();
    // Makes new web views run WebKit.
    static void install();

    // The real time the app's main thread spent waiting for pages that are up
    // (a web process still starting is the machine's slowness, not counted):
    // in all, and the most in one turn of the run loop. How a test sees that
    // a page, whatever it does, holds the app only so long.
    struct Waits {
        double longestTurn = 0;
        double total = 0;
    };
    static Waits waits();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::webkit
