#include "platform/webkit/webkit_page_engine.h"

#include <cairo.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/network/connection.h"
#include "platform/uikit/alert_sheets.h"
#include "platform/uikit/control_selectors.h"
#include "platform/webkit/loopback_proxy.h"
#include "platform/webkit/page_scripts.h"
#include "platform/webkit/web_processes.h"
#include "platform/webkit/webkit_runtime.h"

namespace platform::webkit {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kEvaluationBound = 2.0;    // real seconds a page has to answer a script
constexpr double kStartBound = 60.0;        // for a web process still starting
// A trivial script left unanswered while a web process burns this much of
// its own CPU time: the page is hung. A page that is merely slow on a busy
// machine gets little CPU, and is not ended.
constexpr double kHungCPUSeconds = 5.0;
constexpr double kHungBackstop = 60.0;  // real seconds: a page that neither answers nor runs
constexpr guint kWatchInterval = 250;       // ms
constexpr int kMaxSide = 4096;
constexpr std::size_t kMaxAnnounced = 64;  // main-frame navigations announced and not yet asked about

// The script world of the app's own scripts: page scripts cannot reach it,
// so what its scripts say can be trusted, and only they may post to the
// "rousa" handler.
constexpr const char* kAppWorld = "rousa";

// In every frame of the page's world: the frame script listens through the
// Navigation API, which the device's web view does not have.
constexpr const char* kHideNavigationScript = "try { delete window.navigation; } catch (e) {}";

// Turns on one of WebKit's features by its identifier.
void enableFeature(WebKitSettings* settings, const char* identifier) {
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features, i);
        if (std::string_view(webkit_feature_get_identifier(feature)) == identifier)
            webkit_settings_set_feature_enabled(settings, feature, TRUE);
    }
    webkit_feature_list_unref(features);
}

// The virtual clock as JavaScript's milliseconds since 1970.
double nowMs() { return clock::now().unix() * 1000.0; }

std::string msText(double ms) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", ms);
    return text;
}

// A heap reference for an asynchronous call's user data, taken back once.
template <class T>
gpointer hold(const std::shared_ptr<T>& p) {
    return new std::shared_ptr<T>(p);
}
template <class T>
std::shared_ptr<T> release(gpointer data) {
    auto* held = static_cast<std::shared_ptr<T>*>(data);
    std::shared_ptr<T> p = std::move(*held);
    delete held;
    return p;
}

// Whether a response asks to be saved rather than shown.
bool isAttachment(WebKitURIResponse* response) {
    SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
    const char* disposition = headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
    if (!disposition) return false;
    std::string_view value = disposition;
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    return value.size() >= 10 && g_ascii_strncasecmp(value.data(), "attachment", 10) == 0;
}

// The platform's text of a script's value: strings as they are, numbers and
// booleans as JavaScript prints them, anything else "".
std::string resultText(JSCValue* value) {
    if (!value) return {};
    if (jsc_value_is_string(value) || jsc_value_is_number(value) || jsc_value_is_boolean(value)) {
        char* text = jsc_value_to_string(value);
        std::string result = text ? text : "";
        g_free(text);
        return result;
    }
    return {};
}

UIWebViewNavigationType navigationType(WebKitNavigationAction* action) {
    if (webkit_navigation_action_is_redirect(action)) return UIWebViewNavigationTypeOther;
    switch (webkit_navigation_action_get_navigation_type(action)) {
        case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return UIWebViewNavigationTypeLinkClicked;
        case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return UIWebViewNavigationTypeFormSubmitted;
        case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return UIWebViewNavigationTypeBackForward;
        case WEBKIT_NAVIGATION_TYPE_RELOAD: return UIWebViewNavigationTypeReload;
        case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return UIWebViewNavigationTypeFormResubmitted;
        default: return UIWebViewNavigationTypeOther;
    }
}

// The web process's state, shared with the callbacks of calls into it (which
// may come after the engine has gone).
struct Process {
    bool responsive = false;  // it answered a script, or a load committed
    unsigned generation = 0;  // one more each time it is ended
    bool probing = false;
    // A script went unanswered at its bound: until the process answers again
    // or is ended, later scripts answer "" at once instead of waiting too.
    bool unanswered = false;
    Clock::time_point probeSent;
    // The CPU time of each of the app's web processes when the probe was
    // first seen unanswered: what they burn from then on counts.
    std::optional<std::map<pid_t, double>> cpuAtProbe;
};

// The most CPU time any one of the app's web processes burned since `before`
// (a process not in it, since it started).
double mostCPUBurnedSince(const std::map<pid_t, double>& before) {
    double most = 0;
    for (const WebProcessInfo& p : webProcesses()) {
        auto it = before.find(p.pid);
        most = std::max(most, p.cpuSeconds - (it == before.end() ? 0.0 : it->second));
    }
    return most;
}

std::map<pid_t, double> cpuByProcess() {
    std::map<pid_t, double> cpu;
    for (const WebProcessInfo& p : webProcesses()) cpu[p.pid] = p.cpuSeconds;
    return cpu;
}

struct Answer {
    bool done = false;
    ScriptResult result;
    cairo_surface_t* surface = nullptr;
    ~Answer() {
        if (surface) cairo_surface_destroy(surface);
    }
};

// What the engines' waits on running pages have cost the app.
WebKitPageEngine::Waits waited;
std::uint64_t waitedTurn = 0;
double waitedInTurn = 0;

void countWait(Clock::duration spent) {
    double seconds = std::chrono::duration<double>(spent).count();
    std::uint64_t turn = RunLoop::main().turns();
    if (turn != waitedTurn) {
        waitedTurn = turn;
        waitedInTurn = 0;
    }
    waitedInTurn += seconds;
    waited.total += seconds;
    waited.longestTurn = std::max(waited.longestTurn, waitedInTurn);
}

// The app watches its web processes' memory itself: WebKit's own check
// cannot run while a page's script never yields. Each tick, a web process
// past the limit is ended at once; WebKit then tells the views it served.
class MemoryWatch {
public:
    static void engineMade() {
        if (engines_++ == 0) source_ = g_timeout_add(kWatchInterval, &MemoryWatch::tick, nullptr);
    }
    static void engineGone() {
        if (--engines_ == 0 && source_) {
            g_source_remove(source_);
            source_ = 0;
        }
    }

private:
    static gboolean tick(gpointer) {
        std::uint64_t limit = std::uint64_t(runtime::webProcessMemoryLimitMB()) * 1024 * 1024;
        for (const WebProcessInfo& p : webProcesses()) {
            if (p.residentBytes <= limit) continue;
            NSLog("WebKit: a web process passed its memory limit (%d MB); ending it", static_cast<int>(p.residentBytes >> 20));
            kill(p.pid, SIGKILL);
        }
        return G_SOURCE_CONTINUE;
    }
    static inline int engines_ = 0;
    static inline guint source_ = 0;
};

Ref<NSError> webProcessEndedError(const std::string& url) {
    return NSError::errorWithDomain("WebKitErrorDomain", 300,
                                    Value(Value::Dictionary{{std::string(NSLocalizedDescriptionKey), Value("The page's web process ended")},
                                                            {std::string(NSURLErrorKey), Value(url)}}));
}

}  // namespace

struct WebKitPageEngine::Impl {
    PageHost& host;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    int width = 0, height = 0;
    std::shared_ptr<Process> process = std::make_shared<Process>();
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // false once destroyed
    guint watchdog = 0;

    // The current main-frame load: from the call that starts it (ours, or the
    // policy decision that allowed it) to its end.
    bool loading = false;
    bool started = false;  // WebKit has started it (what comes before is the previous load's)
    bool committed = false;
    std::string expectedURI;  // the app's own load: allowed without asking again
    LoopbackProxy::Ticket expectedRequest = 0;  // its request, as the proxy waits for it
    // What the frame scripts said of the current document.
    std::deque<std::string> announcedTop;     // the main frame's navigations, not yet asked about
    std::deque<std::string> announcedFrames;  // frames' navigations, not yet asked about
    int reportedFrames = 0;                   // the top frame's count of frames
    bool frameSeen = false;                   // a frame's script started since that count
    enum class Tap { None, Top, Frame } lastTap = Tap::None;
    int evaluating = 0;
    double pageDueMs = -1;      // when the page's earliest timer falls due, as it last said (-1: none)
    double pushedMs = -1;       // the last time the page's clock was moved to
    bool pushInFlight = false;  // a move the page has not yet answered
    bool pushWanted = false;    // the page's timer asked for a move meanwhile

    // What WebKit said while a wait was on, in order: each delivers or, if the
    // engine goes first, drops (answering a policy decision).
    struct Held {
        std::function<void()> deliver;
        std::function<void()> drop;
    };
    std::deque<Held> held;

    explicit Impl(PageHost& h) : host(h) {}

    // --- set-up ----------------------------------------------------------------------------

    void create() {
        WebKitWebContext* context = runtime::context();
        if (!context) return;
        content = webkit_user_content_manager_new();
        g_signal_connect(content, "script-message-received::rousa", G_CALLBACK(&Impl::onMessage), this);
        webkit_user_content_manager_register_script_message_handler_in_world(content, "rousa", kAppWorld);
        g_signal_connect(content, "script-message-received::rousaClock", G_CALLBACK(&Impl::onClockMessage), this);
        webkit_user_content_manager_register_script_message_handler(content, "rousaClock");
        WebKitSettings* settings = webkit_settings_new();
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        webkit_settings_set_user_agent(settings, host.userAgent().c_str());
        webkit_settings_set_enable_page_cache(settings, FALSE);
        // As on a device: a page opens no window of its own accord.
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        enableFeature(settings, "NavigationAPI");
        view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                            "user-content-manager", content, nullptr));
        g_object_unref(settings);
        window = gtk_offscreen_window_new();
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
        syncSize();
        gtk_widget_show_all(window);
        g_signal_connect(view, "decide-policy", G_CALLBACK(&Impl::onDecidePolicy), this);
        g_signal_connect(view, "load-changed", G_CALLBACK(&Impl::onLoadChanged), this);
        g_signal_connect(view, "load-failed", G_CALLBACK(&Impl::onLoadFailed), this);
        g_signal_connect(view, "script-dialog", G_CALLBACK(&Impl::onScriptDialog), this);
        g_signal_connect(view, "web-process-terminated", G_CALLBACK(&Impl::onTerminated), this);
        installScripts();
        watchTheClock(this);
        watchdog = g_timeout_add(kWatchInterval, &Impl::onWatch, this);
        MemoryWatch::engineMade();
    }

    void destroy() {
        *alive = false;
        expectRequest(nullptr);
        RunLoop::main().cancelOwner(this);
        clockedEngines().erase(this);
        std::deque<Held> dropped = std::move(held);
        for (Held& h : dropped)
            if (h.drop) h.drop();
        if (watchdog) {
            g_source_remove(watchdog);
            MemoryWatch::engineGone();
        }
        if (view) g_signal_handlers_disconnect_by_data(view, this);
        if (content) {
            g_signal_handlers_disconnect_by_data(content, this);
            webkit_user_content_manager_unregister_script_message_handler_in_world(content, "rousa", kAppWorld);
            webkit_user_content_manager_unregister_script_message_handler(content, "rousaClock");
        }
        if (window) gtk_widget_destroy(window);
        if (content) g_object_unref(content);
    }

    // The scripts of the next documents; the clock's starts at the clock's now.
    void installScripts() {
        webkit_user_content_manager_remove_all_scripts(content);
        auto add = [this](const std::string& source, const char* world) {
            WebKitUserScript* script =
                world ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
                      : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
            webkit_user_content_manager_add_script(content, script);
            webkit_user_script_unref(script);
        };
        add(scripts::kFrameScript, kAppWorld);
        add(kHideNavigationScript, nullptr);
        if (clock::isVirtual()) {
            std::string source = scripts::kClockScript;
            source.replace(source.find("@@NOW@@"), 7, msText(nowMs()));
            add(source, nullptr);
        }
    }

    // The window follows the view's size, within 1 and 4,096 points a side.
    void syncSize() {
        Size size = host.viewSize();
        int w = std::clamp(static_cast<int>(std::lround(size.width)), 1, kMaxSide);
        int h = std::clamp(static_cast<int>(std::lround(size.height)), 1, kMaxSide);
        if (w == width && h == height) return;
        width = w;
        height = h;
        gtk_widget_set_size_request(GTK_WIDGET(view), w, h);
        gtk_window_resize(GTK_WINDOW(window), w, h);
    }

    // --- what WebKit tells, held for the run loop -------------------------------------------

    // Nothing is done inside a WebKit signal that could wait (a delegate may
    // evaluate a script): what a signal tells is held, in order, and the
    // whole batch is delivered on the run loop's next turn. Signals that
    // arrive meanwhile wait for the turn after.
    void receive(std::function<void()> deliver, std::function<void()> drop = {}) {
        held.push_back({std::move(deliver), std::move(drop)});
        if (held.size() == 1) RunLoop::main().schedule(0, [this] { deliverHeld(); }, this, "held");
    }

    // A delegate may let the web view, and so this engine, go: then what is
    // left of the batch is dropped.
    void deliverHeld() {
        std::shared_ptr<bool> live = alive;
        std::deque<Held> batch = std::move(held);
        held.clear();
        while (!batch.empty()) {
            Held next = std::move(batch.front());
            batch.pop_front();
            if (*live) next.deliver();
            else if (next.drop) next.drop();
        }
    }

    // Iterates GLib's main context (and nothing of the run loop) until `done`
    // or `seconds` of real time.
    bool waitFor(const std::function<bool()>& done, double seconds) {
        auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (!done()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) break;
            GSource* timeout = g_timeout_source_new(static_cast<guint>(std::min<long long>(left, 50)));
            g_source_set_callback(timeout, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
            g_source_attach(timeout, nullptr);
            g_main_context_iteration(nullptr, TRUE);
            g_source_destroy(timeout);
            g_source_unref(timeout);
        }
        return done();
    }

    // Waits for `answer`: first, without the bound, until the web process is
    // up (a slow start is not a hung page), then at most the bound.
    bool await(const std::shared_ptr<Answer>& answer) {
        ++evaluating;
        std::shared_ptr<Process> p = process;
        if (!p->responsive) waitFor([&] { return answer->done || p->responsive; }, kStartBound);
        bool done = answer->done;
        if (!done && !p->unanswered) {
            auto start = Clock::now();
            done = waitFor([&] { return answer->done; }, kEvaluationBound);
            countWait(Clock::now() - start);
            if (!done) p->unanswered = true;
        }
        --evaluating;
        return done;
    }

    // --- evaluating ----------------------------------------------------------------------------

    // Runs `script` in the page's world, or in the app's (`world`), where the
    // page's own scripts cannot change what it reads.
    // `then` runs once the page has answered (or failed to), unless the engine has gone.
    std::shared_ptr<Answer> evaluate(const std::string& script, const char* world = nullptr, std::function<void()> then = {}) {
        auto answer = std::make_shared<Answer>();
        struct Call {
            std::shared_ptr<Answer> answer;
            std::shared_ptr<Process> process;
            unsigned generation;
            std::shared_ptr<bool> alive;
            std::function<void()> then;
        };
        auto call = std::make_shared<Call>(Call{answer, process, process->generation, alive, std::move(then)});
        webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), world, nullptr, nullptr,
                                            [](GObject* source, GAsyncResult* result, gpointer data) {
                                                std::shared_ptr<Call> call = release<Call>(data);
                                                GError* error = nullptr;
                                                JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
                                                if (error) {
                                                    call->answer->result = {"", true, error->message};
                                                    g_error_free(error);
                                                } else {
                                                    call->answer->result.text = resultText(value);
                                                    if (call->process->generation == call->generation) {
                                                        call->process->responsive = true;
                                                        call->process->unanswered = false;
                                                    }
                                                }
                                                if (value) g_object_unref(value);
                                                call->answer->done = true;
                                                if (call->then && *call->alive) call->then();
                                            },
                                            hold(call));
        return answer;
    }

    // Moves the page's clock to the app's, never waiting for the page: a page
    // busy in its own script catches up in its own time. The clock is moved
    // when the app's clock has moved past the page's earliest timer (once
    // for each move of the app's clock, whatever the page's timers tick), and
    // before every script the app evaluates, so that the script sees the
    // timers that fell due. One move at most is on its way to a page; one
    // that would follow it waits for its answer.
    void pushClock(bool forScript) {
        if (!clock::isVirtual() || !view) return;
        double now = nowMs();
        if (now <= pushedMs) return;
        if (pushInFlight && !forScript) {
            pushWanted = true;
            return;
        }
        pushedMs = now;
        pushInFlight = true;
        evaluate("window.__rousaClock ? window.__rousaClock.advance(" + msText(now) + ") : ''", nullptr, [this] {
            pushInFlight = false;
            if (std::exchange(pushWanted, false)) RunLoop::main().schedule(0, [this] { pushClock(false); }, this, "clock");
        });
    }

    void clockMoved() {
        if (pageDueMs >= 0 && pageDueMs <= nowMs()) pushClock(false);
    }

    // Every engine of the process, told when the app's clock has moved.
    static std::set<Impl*>& clockedEngines() {
        static auto& engines = *new std::set<Impl*>();
        return engines;
    }
    static void watchTheClock(Impl* engine) {
        static const bool handlerSet = [] {
            RunLoop::main().setClockMovedHandler([] {
                std::set<Impl*> engines = clockedEngines();  // a move may let a web view go
                for (Impl* e : engines)
                    if (clockedEngines().count(e)) e->clockMoved();
            });
            return true;
        }();
        (void)handlerSet;
        clockedEngines().insert(engine);
    }

    // --- loads ----------------------------------------------------------------------------------

    // The proxy loads the app's next page as `request` (null: none).
    void expectRequest(NSURLRequest* request) {
        LoopbackProxy* proxy = runtime::proxy();
        if (!proxy) return;
        proxy->forget(expectedRequest);
        // The document's own failure, with the URL loading's error: WebKit
        // only learns that the proxy failed, not why.
        expectedRequest = request ? proxy->expect(request, [this, url = Ref<NSURL>(request->URL())](NSError* error) {
            failLoad(error ? error : NSURLConnection::errorForCode(NSURLErrorCannotConnectToHost, url.get()).get());
        })
                                  : 0;
    }

    void beginLoad() {
        loading = true;
        started = false;
        committed = false;
        announcedTop.clear();
        announcedFrames.clear();
        pushedMs = -1;
        pageDueMs = -1;
        pushInFlight = false;
        pushWanted = false;
        installScripts();
    }

    void failLoad(NSError* error) {
        expectRequest(nullptr);
        if (!loading) return;
        loading = false;
        Ref<NSError> failure(error);
        host.pageFailedLoading(failure.get());
    }

    void decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        std::string uri = webkit_uri_request_get_uri(request);
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !expectedURI.empty() && uri == expectedURI) {
            expectedURI.clear();
            webkit_policy_decision_use(decision);
            return;
        }
        // A move within the document (a fragment) loads nothing.
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && sameDocument(uri)) {
            webkit_policy_decision_use(decision);
            return;
        }
        bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
        WebKitNavigationType kind = webkit_navigation_action_get_navigation_type(action);
        if (newWindow && (kind == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED || kind == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED)) {
            // WebKit's request cannot carry the form's body: refused.
            NSLog("WebKit: a form sent to a new window was refused: %@", uri);
            webkit_policy_decision_ignore(decision);
            return;
        }
        bool redirect = webkit_navigation_action_is_redirect(action);
        bool mainFrame = isMainFrames(uri, redirect, webkit_navigation_action_is_user_gesture(action));
        Ref<NSURL> url = NSURL::URLWithString(uri);
        if (!url) {
            webkit_policy_decision_ignore(decision);
            return;
        }
        Ref<NSURLRequest> asked = NSMutableURLRequest::requestWithURL(url.get());
        if (const char* method = webkit_uri_request_get_http_method(request)) as<NSMutableURLRequest>(asked.get())->setHTTPMethod(method);
        Navigation navigation{asked, navigationType(action), mainFrame, redirect && mainFrame};
        std::shared_ptr<bool> live = alive;
        if (!host.navigate(navigation) || !*live) {
            webkit_policy_decision_ignore(decision);
            return;
        }
        if (!mainFrame) {
            // A frame's window never shows: not in this view, not anywhere.
            if (newWindow) webkit_policy_decision_ignore(decision);
            else webkit_policy_decision_use(decision);
            return;
        }
        // A window the main frame opens shows in this view, as in a web view.
        if (newWindow) {
            webkit_policy_decision_ignore(decision);
            beginLoad();
            webkit_web_view_load_uri(view, uri.c_str());
            expectedURI = currentURI(uri);
            return;
        }
        if (!redirect) beginLoad();
        webkit_policy_decision_use(decision);
    }

    bool sameDocument(const std::string& uri) const {
        std::size_t hash = uri.find('#');
        if (hash == std::string::npos) return false;
        std::string current = currentURI("");
        return current.substr(0, current.find('#')) == uri.substr(0, hash);
    }

    // Whose navigation this is, from what the frame scripts said: one a
    // frame's script announced is that frame's; a server's redirect while the
    // main document is provisional is the main frame's. The Navigation API
    // announces every navigation of the main frame to a page it would fetch,
    // so an unannounced one of those is a frame's (its first document, say).
    // Of the rest (to schemes such as "pmsg" or "tel"), one that carries the
    // user's gesture is the frame's where the tap landed, and any other is the
    // main frame's only on a page without frames.
    bool isMainFrames(const std::string& uri, bool redirect, bool gesture) {
        if (redirect && loading && !committed) return true;
        if (take(announcedTop, uri)) return true;
        if (take(announcedFrames, uri)) return false;
        std::string scheme = uri.substr(0, uri.find(':'));
        for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (scheme == "http" || scheme == "https" || scheme == "about" || scheme == "data" || scheme == "blob") return false;
        if (gesture && lastTap != Tap::None) return lastTap == Tap::Top;
        return reportedFrames == 0 && !frameSeen;
    }

    static bool take(std::deque<std::string>& list, const std::string& uri) {
        auto it = std::find(list.begin(), list.end(), uri);
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    }

    std::string currentURI(const std::string& fallback) const {
        const char* uri = webkit_web_view_get_uri(view);
        return uri ? uri : fallback;
    }

    // --- signals ----------------------------------------------------------------------------------

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            // A web view downloads nothing: what its frame would not show is refused.
            auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            if (webkit_response_policy_decision_is_mime_type_supported(response) &&
                !isAttachment(webkit_response_policy_decision_get_response(response)))
                return FALSE;
            NSLog("WebKit: a response that would be downloaded was refused: %@",
                  std::string(webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response))));
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        auto* self = static_cast<Impl*>(data);
        g_object_ref(decision);
        self->receive(
            [self, decision, type] {
                self->decide(decision, type);
                g_object_unref(decision);
            },
            [decision] {
                webkit_policy_decision_ignore(decision);
                g_object_unref(decision);
            });
        return TRUE;
    }

    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        // Known at once, even while held: the bound of a waiting script starts
        // here, and what the frame scripts said was of the document before.
        if (event == WEBKIT_LOAD_COMMITTED) {
            self->process->responsive = true;
            self->reportedFrames = 0;
            self->frameSeen = false;
            self->lastTap = Tap::None;
            self->announcedFrames.clear();
        }
        self->receive([self, event] {
            switch (event) {
                case WEBKIT_LOAD_STARTED: self->started = true; break;
                case WEBKIT_LOAD_COMMITTED:
                    self->committed = true;
                    self->expectRequest(nullptr);
                    break;
                case WEBKIT_LOAD_FINISHED:
                    if (self->loading && self->started) {
                        self->loading = false;
                        self->host.pageFinishedLoading();
                    }
                    break;
                default: break;
            }
        });
    }

    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        std::string url = uri ? uri : "";
        // Every load ends once: one the page cancelled (window.stop(), a
        // download) fails as cancelled, one a policy ended as interrupted, as a
        // device's web view reports them. Loads the app itself replaced or
        // stopped have ended already.
        Ref<NSError> failure;
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
            failure = NSURLConnection::errorForCode(NSURLErrorCancelled, NSURL::URLWithString(url).get());
        else if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
            failure = NSError::errorWithDomain("WebKitErrorDomain", 102,
                                               Value(Value::Dictionary{{std::string(NSLocalizedDescriptionKey), Value("Frame load interrupted")}}));
        else if (error->domain == WEBKIT_POLICY_ERROR)
            failure = NSError::errorWithDomain("WebKitErrorDomain", error->code,
                                               Value(Value::Dictionary{{std::string(NSLocalizedDescriptionKey), Value(std::string(error->message))}}));
        else
            failure = NSURLConnection::errorForCode(NSURLErrorCannotConnectToHost, NSURL::URLWithString(url).get());
        self->receive([self, failure] {
            if (!self->started) return;  // the previous load's end
            self->failLoad(failure.get());
        });
        return TRUE;  // no error page
    }

    static gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
        if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
            webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
            return TRUE;
        }
        if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM) webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
        // Answered at once, so the page goes on; the alert shows in the app's
        // order. One dialog of a page at a time: a page that loops on alert()
        // must not cover the app with windows.
        if (self->dialogPending || self->dialogShown()) {
            if (!self->dialogDropped) NSLog("WebKit: the page's dialogs are dropped while one shows");
            self->dialogDropped = true;
            return TRUE;
        }
        self->dialogPending = true;
        self->dialogDropped = false;
        std::string message = webkit_script_dialog_get_message(dialog);
        self->receive([self, message] {
            self->dialogPending = false;
            Ref<Object> alert = sel::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles_(
                alloc("UIAlertView").get(), Value(""), Value(message), nullptr, Value("OK"), Value());
            if (!alert) return;
            self->shownDialog = alert.get();
            sel::show(alert.get());
        });
        return TRUE;
    }

    static void onTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        self->process->responsive = false;
        self->process->probing = false;
        self->process->unanswered = false;
        ++self->process->generation;
        const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "crashed"
                          : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "passed its memory limit"
                                                                                : "was ended";
        std::string url = self->currentURI("");
        if (std::exchange(self->endingHungProcess, false)) return;  // before a load of ours: it starts afresh
        NSLog("WebKit: the web process of %@ %@", url, std::string(why));
        self->receive([self, url] {
            Ref<NSError> error = webProcessEndedError(url);
            if (self->loading) self->failLoad(error.get());
            else self->host.pageProcessEnded(error.get());
        });
    }

    // From the app's own frame scripts, in their world: bookkeeping only,
    // at once, in the order WebKit tells (a navigation's announcement comes
    // before WebKit asks about it).
    static void onMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        std::string text = resultText(webkit_javascript_result_get_js_value(result));
        std::string_view rest = text;
        auto word = [&rest] {
            std::size_t space = rest.find(' ');
            std::string_view first = rest.substr(0, space);
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
            return first;
        };
        std::string_view kind = word();
        if (kind == "frame") {
            self->frameSeen = true;
        } else if (kind == "frames") {
            self->reportedFrames = std::atoi(std::string(rest).c_str());
            self->frameSeen = false;
        } else if (kind == "tap") {
            self->lastTap = word() == "top" ? Tap::Top : Tap::Frame;
        } else if (kind == "nav") {
            std::deque<std::string>& list = word() == "top" ? self->announcedTop : self->announcedFrames;
            // A page that navigates without end must not grow the app.
            if (list.size() >= kMaxAnnounced) list.pop_front();
            list.emplace_back(rest);
        }
    }

    // From the clock script, in the page's world, where the page may post
    // too: it can only move the page's own timers.
    static void onClockMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        std::string text = resultText(webkit_javascript_result_get_js_value(result));
        if (text.rfind("due ", 0) != 0 || text.size() > 64) return;
        char* end = nullptr;
        double due = std::strtod(text.c_str() + 4, &end);
        if (end == text.c_str() + 4 || *end || !std::isfinite(due)) return;
        self->pageDueMs = due;
        self->clockMoved();
    }

    // While a load or a script waits on a web process that is up, a trivial
    // script goes to it now and then. While it goes unanswered, the process
    // is ended once one of the app's web processes has burned 5 s of CPU
    // time (this page's, spinning), or after a minute in any case.
    static gboolean onWatch(gpointer data) {
        auto* self = static_cast<Impl*>(data);
        Process& p = *self->process;
        if (!p.responsive || !(self->loading || self->evaluating || p.unanswered)) {
            p.probing = false;
            return G_SOURCE_CONTINUE;
        }
        if (!p.probing) {
            p.probing = true;
            p.probeSent = Clock::now();
            p.cpuAtProbe.reset();
            self->probe = self->evaluate("0");
            return G_SOURCE_CONTINUE;
        }
        if (self->probe && self->probe->done) {
            p.probing = false;
            return G_SOURCE_CONTINUE;
        }
        // Read only once the probe is late: an answering page costs no look at /proc.
        if (!p.cpuAtProbe) {
            p.cpuAtProbe = cpuByProcess();
            return G_SOURCE_CONTINUE;
        }
        double burned = mostCPUBurnedSince(*p.cpuAtProbe);
        bool backstop = Clock::now() - p.probeSent > std::chrono::duration<double>(kHungBackstop);
        if (burned >= kHungCPUSeconds || backstop) {
            NSLog("WebKit: the web process of %@ does not answer (%@); ending it", self->currentURI(""),
                  std::string(backstop ? "for a minute" : "while burning its CPU"));
            p.probing = false;
            webkit_web_view_terminate_web_process(self->view);
        }
        return G_SOURCE_CONTINUE;
    }

    std::shared_ptr<Answer> probe;  // the watchdog's trivial script
    bool endingHungProcess = false;  // ended by us before the view's next load

    // A page still hung does not get the view's next load: its process is
    // ended first, and the load goes to a new one.
    void endHungProcess() {
        if (!process->unanswered || !view) return;
        NSLog("WebKit: the web process of %@ still does not answer; the next load goes to a new one", currentURI(""));
        endingHungProcess = true;
        process->unanswered = false;
        process->responsive = false;
        ++process->generation;
        webkit_web_view_terminate_web_process(view);
    }

    // The page's dialog: one on its way to the screen, or on it.
    bool dialogPending = false;
    bool dialogDropped = false;  // said in the log once a run
    WeakRef<Object> shownDialog;
    bool dialogShown() const {
        Ref<Object> shown = shownDialog.lock();
        auto* alert = as<UIAlertView>(shown.get());
        return alert && alert->visible_;
    }
};

WebKitPageEngine::WebKitPageEngine(PageHost& host) : impl_(std::make_unique<Impl>(host)) { impl_->create(); }

WebKitPageEngine::~WebKitPageEngine() { impl_->destroy(); }

bool WebKitPageEngine::available() { return runtime::context() != nullptr; }

WebKitPageEngine::Waits WebKitPageEngine::waits() { return waited; }

void WebKitPageEngine::endWebProcess() {
    if (impl_->view) webkit_web_view_terminate_web_process(impl_->view);
}

void WebKitPageEngine::install() {
    setPageEngineFactory([](PageHost& host) { return std::make_unique<WebKitPageEngine>(host); });
}

void WebKitPageEngine::loadRequest(NSURLRequest* request) {
    Impl& d = *impl_;
    std::string url = request && request->URL() ? request->URL()->absoluteString() : "";
    if (!d.view) {
        d.loading = true;
        d.failLoad(NSURLConnection::errorForCode(NSURLErrorCannotConnectToHost, request ? request->URL() : nullptr).get());
        return;
    }
    d.syncSize();
    d.endHungProcess();
    d.beginLoad();
    d.expectRequest(request);
    WebKitURIRequest* r = webkit_uri_request_new(url.c_str());
    // Marks the load as this view's, so the proxy sends the app's request and no other view's.
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(r); headers && d.expectedRequest)
        soup_message_headers_replace(headers, LoopbackProxy::kLoadField, std::to_string(d.expectedRequest).c_str());
    webkit_web_view_load_request(d.view, r);
    g_object_unref(r);
    d.expectedURI = d.currentURI(url);
}

void WebKitPageEngine::loadDocument(const std::string& html, NSURL* baseURL) {
    Impl& d = *impl_;
    if (!d.view) {
        d.loading = true;
        d.failLoad(NSURLConnection::errorForCode(NSURLErrorCannotConnectToHost, baseURL).get());
        return;
    }
    d.syncSize();
    d.endHungProcess();
    d.beginLoad();
    d.expectRequest(nullptr);
    std::string base = baseURL ? baseURL->absoluteString() : "about:blank";
    webkit_web_view_load_html(d.view, html.c_str(), base.c_str());
    d.expectedURI = d.currentURI(base);
}

ScriptResult WebKitPageEngine::evaluateScript(const std::string& script) {
    Impl& d = *impl_;
    if (!d.view) return {"", true, "no web view"};
    d.syncSize();
    d.pushClock(true);
    bool answering = !d.process->unanswered;
    auto answer = d.evaluate(script);
    if (!d.await(answer)) {
        if (answering) NSLog("WebKit: a script got no answer within %d s: %@", static_cast<int>(kEvaluationBound), script.substr(0, 60));
        else NSLog("WebKit: the page still does not answer; answered at once: %@", script.substr(0, 60));
        return {"", true, "no answer"};
    }
    return answer->result;
}

void WebKitPageEngine::stop() {
    Impl& d = *impl_;
    d.loading = false;
    if (d.view) webkit_web_view_stop_loading(d.view);
}

CGImageRef WebKitPageEngine::snapshot() {
    Impl& d = *impl_;
    if (!d.view) return nullptr;
    d.syncSize();
    auto answer = std::make_shared<Answer>();
    // Without WebKit's white behind the page: the web view shows what is behind
    // a page that paints nothing, as the app's view decides.
    webkit_web_view_get_snapshot(d.view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND, nullptr,
                                 [](GObject* source, GAsyncResult* result, gpointer data) {
                                     std::shared_ptr<Answer> answer = release<Answer>(data);
                                     answer->surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
                                     answer->done = true;
                                 },
                                 hold(answer));
    if (!d.await(answer) || !answer->surface) return nullptr;
    // Drawn onto an image of the view's size, then turned into RGBA.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, d.width, d.height);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_surface(cr, answer->surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    auto bitmap = std::make_shared<CGImage>();
    bitmap->width = static_cast<std::size_t>(d.width);
    bitmap->height = static_cast<std::size_t>(d.height);
    bitmap->pixels.resize(bitmap->width * bitmap->height * 4);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < d.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* out = bitmap->pixels.data() + static_cast<std::size_t>(y) * bitmap->width * 4;
        for (int x = 0; x < d.width; ++x) {
            std::uint32_t argb = row[x];
            out[x * 4 + 0] = static_cast<std::uint8_t>(argb >> 16);
            out[x * 4 + 1] = static_cast<std::uint8_t>(argb >> 8);
            out[x * 4 + 2] = static_cast<std::uint8_t>(argb);
            out[x * 4 + 3] = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    cairo_surface_destroy(image);
    return bitmap;
}

}  // namespace platform::webkit
