// The page engine on WebKit (WebKitGTK, the WebKit2 GTK API 4.1): one
// WebKitWebView per web view, in an offscreen window of the view's size (at
// least 1x1, at most 4,096 points a side), with a web process of its own.
// WebKit loads the page and everything in it through the loopback proxy, so
// URL loading sees every load while the page keeps its real URLs.
//
// - Nothing waits inside a WebKit signal. Every signal the engine acts on
//   (policy decisions, load changes and failures, dialogs, the end of a web
//   process) is held, in order, and the batch is delivered on the run loop's
//   next turn; a policy decision is answered there, once the host has asked
//   its delegate. The app's frame script (scripts/frame.js), in an isolated
//   script world no page script can reach, reports each frame's navigations,
//   link clicks, form submissions and taps, and the top frame's count of
//   frames, at once and in order; from those the engine knows whose
//   navigation WebKit asks about, without asking the page. The one wait is
//   evaluateScript (and snapshot): at most 2 s of real time once the web
//   process has shown it is up; once a page left a script unanswered, later
//   scripts answer "" at once until it answers again or is ended.
// - Every main-frame load ends in one pageFinishedLoading or
//   pageFailedLoading: one the page cancelled as NSURLErrorCancelled, one a
//   policy ended as WebKitErrorDomain 102, one whose web process ended as
//   WebKitErrorDomain 300. A loaded page whose web process ended is told to
//   the host through pageProcessEnded.
// - alert, confirm and prompt show a UIAlertView with the page's text and an
//   OK button, one at a time; confirm and prompt answer as if cancelled. The
//   page goes on. A web view downloads nothing and opens no window.
// - With the virtual clock, the clock script (scripts/clock.js) runs the
//   page's timers, requestAnimationFrame, Date and performance.now on the
//   app's clock (in the main frame and frames of its origin; other frames and
//   CSS animations keep real time). The app moves the page's clock without
//   waiting: a page busy in its own script catches up late and coalesced.
// - The app watches its web processes: one past the memory limit is ended at
//   once; so is a hung one: while a load or an evaluation waits (or a script
//   went unanswered), a trivial evaluation went unanswered while one of the
//   app's web processes burned 5 s of its own CPU time (a page slow on a busy
//   machine gets little CPU and lives), or for a minute in any case. A hung
//   page is ended before the view's next load goes into its process.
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

    // Ends the page's web process, as the system may at any time: how a test
    // makes a page lose its process without knowing which one it is.
    void endWebProcess();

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
