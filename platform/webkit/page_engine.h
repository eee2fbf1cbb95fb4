// The seam between UIWebView and what runs its pages. A web view owns one
// engine (made by the process's engine factory) and is its host: the engine
// parses and runs documents the web view hands it, answers scripts, and tells
// the host what the page does (navigations it starts, the end of its load);
// everything that leaves the page goes through the host, so the web view asks
// its delegate about each navigation and every load passes through URL loading
// (URL protocol classes, then the transport) with the web view's user agent.
// An engine that loads its documents itself (WebKit: loadsDocuments below)
// gets requests instead of documents, and its loads reach URL loading by a
// way of its own; the host still asks its delegate about every navigation.
//
// An engine that renders gives the web view its pixels (snapshot below); the
// scripted engine of unit tests draws nothing.
//
// Everything here runs on the main thread, and host calls may come from inside
// engine calls (a script that navigates, a load that finishes at once).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/error.h"
#include "platform/network/response.h"
#include "platform/uikit/graphics.h"

namespace platform {

// UIWebViewNavigationType, with the platform's numbers.
enum UIWebViewNavigationType : long long {
    UIWebViewNavigationTypeLinkClicked = 0,
    UIWebViewNavigationTypeFormSubmitted = 1,
    UIWebViewNavigationTypeBackForward = 2,
    UIWebViewNavigationTypeReload = 3,
    UIWebViewNavigationTypeFormResubmitted = 4,
    UIWebViewNavigationTypeOther = 5,
};

namespace webkit {

// What came of evaluating a script: the result as text (the platform's
// conversion of the script's value: strings as they are, numbers and booleans
// as JavaScript prints them, undefined, null and objects as ""), or an error.
struct ScriptResult {
    std::string text;
    bool error = false;
    std::string errorMessage;  // for the log; the web view answers "" on an error
};

// A navigation the page starts: a location change, a link click, a form
// submission, a frame's document, a "pmsg" creative message.
struct Navigation {
    Ref<NSURLRequest> request;
    UIWebViewNavigationType type = UIWebViewNavigationTypeOther;
    bool mainFrame = true;  // false: a frame's document
    bool redirect = false;  // a server's redirect of the main document being loaded: the same load goes on
};

// The end of a load made through the host: a response and its body, or an
// error (NSURLErrorDomain). An HTTP error status is a response, not an error.
struct LoadResult {
    Ref<NSURLResponse> response;
    Data body;
    Ref<NSError> error;
};

class PageHost {
public:
    using TimerId = std::uint64_t;
    virtual ~PageHost() = default;

    // The page wants to navigate. The host asks its delegate and answers
    // whether the navigation goes ahead; a refused one must change nothing.
    // For the main frame, an allowed navigation is the host's to carry out: it
    // loads the URL and hands the engine the new document through
    // loadDocument later (never from inside this call); a "pmsg" or other URL
    // that is not loadable is simply refused by the delegate. For a frame the
    // host loads the document and calls `frameLoaded` with it (not from inside
    // this call); the host reports the frame's start and finish to its delegate.
    virtual bool navigate(const Navigation& navigation,
                          std::function<void(const LoadResult&)> frameLoaded = {}) = 0;

    // The document handed to loadDocument has loaded (its scripts ran, its
    // subresources and frames came in or failed): the host reports the finish.
    virtual void pageFinishedLoading() = 0;
    // The document could not load: the host reports the failure.
    virtual void pageFailedLoading(NSError* error) = 0;
    // The loaded page's web process ended (crashed, killed, past its memory
    // limit): the page is gone, and the next load starts afresh.
    virtual void pageProcessEnded(NSError* error) = 0;

    // setTimeout / setInterval: `fire` runs on the main run loop after
    // `seconds` (0 or less: on the next turn), once; an interval schedules
    // again. A new document and the web view going away cancel it (the
    // page's timers outlive stopLoading, as a browser's do).
    virtual TimerId scheduleTimer(double seconds, std::function<void()> fire) = 0;
    virtual void cancelTimer(TimerId timer) = 0;

    // navigator.userAgent.
    virtual std::string userAgent() const = 0;
    // The view's size in points (window.innerWidth / innerHeight).
    virtual Size viewSize() const = 0;
};

class PageEngine {
public:
    virtual ~PageEngine() = default;

    // Replaces the page with `html` (UTF-8), whose URL is `baseURL` (may be
    // null: "about:blank"), and runs it. The load ends with the host's
    // pageFinishedLoading or pageFailedLoading, which may come from inside
    // this call or later. The host has cancelled the previous document's
    // timers and frame loads before it calls this.
    virtual void loadDocument(const std::string& html, NSURL* baseURL) = 0;

    // Runs `script` in the page now and answers its result.
    virtual ScriptResult evaluateScript(const std::string& script) = 0;

    // stopLoading: the page's pending loads end unanswered (the host cancels
    // its own), and no finish or failure of the current load follows.
    virtual void stop() = 0;

    // An engine that fetches documents itself (WebKit, whose loads reach URL
    // loading through a proxy) answers true. The host then hands it requests
    // through loadRequest instead of fetched documents, still asks its
    // delegate before every navigation, and leaves a main-frame navigation of
    // the page that it allowed to the engine to carry out (the host reports
    // its start; the engine's pageFinishedLoading or pageFailedLoading ends it).
    // A frame's load it allowed is the engine's too, and is not reported.
    virtual bool loadsDocuments() const { return false; }
    // Loads `request` (its URL, method, headers and body) as the new page.
    virtual void loadRequest(NSURLRequest* request) { (void)request; }

    // The page's own rendering of the view's visible area, one pixel a point,
    // transparent where the page draws nothing; null when the engine does not
    // render.
    virtual CGImageRef snapshot() { return nullptr; }
};

// Makes the engine for a new web view, the view being its host (which outlives
// the engine).
using PageEngineFactory = std::function<std::unique_ptr<PageEngine>(PageHost& host)>;

// The process's factory. Until one is set, web views run the scripted engine
// (scripted_page_engine.h); WebKitPageEngine::install() sets WebKit's.
void setPageEngineFactory(PageEngineFactory factory);
std::unique_ptr<PageEngine> makePageEngine(PageHost& host);

}  // namespace webkit
}  // namespace platform
