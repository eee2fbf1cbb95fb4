#include "platform/webkit/webkit_page_engine.h"

#include <cairo.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/network/connection.h"
#include "platform/uikit/alert_sheets.h"
#include "platform/uikit/control_selectors.h"
#include "platform/webkit/loopback_proxy.h"
#include "platform/webkit/webkit_runtime.h"

namespace platform::webkit {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kEvaluationBound = 2.0;    // real seconds a page has to answer a script
constexpr double kStartBound = 60.0;        // for a web process still starting
constexpr double kUnresponsiveAfter = 5.0;  // a trivial script unanswered this long: hung
constexpr guint kWatchInterval = 250;       // ms
constexpr int kMaxSide = 4096;

// In every frame at document start: the main frame tells the app of each of
// its navigations before WebKit asks about it, which is how the app knows a
// navigation is the main frame's (with the page's frame count for the
// navigations it does not announce).
// It listens through the Navigation API, which is then taken out of the
// page's sight: the device's web view has none.
constexpr const char* kFrameScript = R"JS((function () {
  var post = function (m) { try { window.webkit.messageHandlers.rousa.postMessage(m); } catch (e) {} };
  var navigation = window.navigation;
  try { delete window.navigation; } catch (e) {}
  var top = false;
  try { top = window.top === window; } catch (e) {}
  if (top && navigation && navigation.addEventListener)
    navigation.addEventListener('navigate', function (e) { post('nav ' + e.destination.url); });
})();)JS";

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

// With the virtual clock, in every frame at document start: the page's
// timers and clocks run on the app's clock. The main frame keeps the timers
// of itself and of the frames of its origin, tells the app when the earliest
// falls due, and the app moves it on with __rousaClock.advance(ms). Frames of
// another origin cannot reach it and keep real time.
// Timers that fell due run for at most a few milliseconds of real time in
// one go, the rest in tasks of their own (as a browser runs each timer as a
// task), so that the app's scripts get their turn while busy timers catch up;
// the page tells the app of its next timer once it has caught up. advance
// answers "busy" while the page is catching up, or when its timers took more
// real time than the page time they covered.
constexpr const char* kClockScript = R"JS((function (startMs) {
  var post = function (m) { try { window.webkit.messageHandlers.rousa.postMessage(m); } catch (e) {} };
  var clock = null;
  try { if (window.top !== window) clock = window.top.__rousaClock || null; } catch (e) { clock = null; }
  if (!clock) {
    var top = false;
    try { top = window.top === window; } catch (e) {}
    if (!top) return;
    clock = { now: startMs, timers: new Map(), soon: new Map(), next: 1, reported: null, native: window.setTimeout.bind(window) };
    clock.earliest = function () {
      var best = null;
      clock.timers.forEach(function (t) { if (!best || t.at < best.at || (t.at === best.at && t.seq < best.seq)) best = t; });
      return best;
    };
    // How far the app has moved the clock, and whether the timers up to there are still running.
    clock.target = startMs;
    clock.catchingUp = false;
    var sliceMs = 8, realNow = performance.now.bind(performance);
    clock.report = function () {
      var t = clock.earliest(), at = t ? t.at : -1;
      if (at !== clock.reported) { clock.reported = at; post('due ' + at); }
    };
    var run = function (t) {
      try { if (typeof t.fn === 'function') t.fn.apply(window, t.args); else (0, eval)(String(t.fn)); }
      catch (e) { console.error(e); }
    };
    clock.add = function (fn, delay, args, repeat) {
      var id = clock.next++;
      delay = Number(delay) || 0;
      if (!(delay > 0)) delay = 0;
      var t = { id: id, seq: id, at: clock.now + delay, every: repeat ? Math.max(delay, 1) : 0, fn: fn, args: args };
      if (!repeat && !delay) {
        // Due now: it runs in the page's own order, after what the page has
        // already set going (a navigation that a new one would cancel), not
        // whenever the app's clock comes round.
        clock.soon.set(id, t);
        clock.native(function () { if (clock.soon.delete(id)) run(t); }, 0);
        return id;
      }
      clock.timers.set(id, t);
      clock.report();
      return id;
    };
    clock.clear = function (id) {
      clock.soon.delete(Number(id));
      if (clock.timers.delete(Number(id))) clock.report();
    };
    clock.advance = function (to) {
      var from = clock.target, started = realNow();
      if (to > clock.target) clock.target = to;
      if (!clock.catchingUp) clock.run();
      return clock.catchingUp || realNow() - started > Math.max(clock.target - from, sliceMs) ? 'busy' : '';
    };
    clock.run = function () {
      var sliceEnd = realNow() + sliceMs;
      for (;;) {
        var t = clock.earliest();
        if (!t || t.at > clock.target) break;
        if (realNow() > sliceEnd) {
          clock.catchingUp = true;
          clock.native(function () { clock.catchingUp = false; clock.run(); }, 0);
          return;
        }
        if (t.at > clock.now) clock.now = t.at;
        if (t.every) { t.at += t.every; t.seq = clock.next++; } else clock.timers.delete(t.id);
        run(t);
      }
      if (clock.target > clock.now) clock.now = clock.target;
      clock.report();
    };
    Object.defineProperty(window, '__rousaClock', { value: clock });
  }
  var start = clock.now;
  var slice = Array.prototype.slice;
  window.setTimeout = function (fn, delay) { return clock.add(fn, delay, slice.call(arguments, 2), false); };
  window.setInterval = function (fn, delay) { return clock.add(fn, delay, slice.call(arguments, 2), true); };
  window.clearTimeout = window.clearInterval = function (id) { clock.clear(id); };
  window.requestAnimationFrame = function (cb) { return clock.add(function () { cb(clock.now - start); }, 16, [], false); };
  window.cancelAnimationFrame = function (id) { clock.clear(id); };
  var RealDate = window.Date;
  var VirtualDate = function Date() {
    if (!new.target) return new RealDate(clock.now).toString();
    return Reflect.construct(RealDate, arguments.length ? arguments : [clock.now], new.target);
  };
  VirtualDate.prototype = RealDate.prototype;
  VirtualDate.now = function () { return clock.now; };
  VirtualDate.parse = RealDate.parse;
  VirtualDate.UTC = RealDate.UTC;
  window.Date = VirtualDate;
  if (window.performance)
    Object.defineProperty(window.performance, 'now', { value: function () { return clock.now - start; }, configurable: true });
})(@NOW@);)JS";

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
    Clock::time_point probeSent;
};

struct Answer {
    bool done = false;
    ScriptResult result;
    cairo_surface_t* surface = nullptr;
    ~Answer() {
        if (surface) cairo_surface_destroy(surface);
    }
};

// How many evaluations or snapshots wait now, in every engine of the process:
// while one does, every engine holds what WebKit tells it.
int waits = 0;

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
    std::vector<std::string> announced;  // main-frame navigations the page announced
    int evaluating = 0;
    PageHost::TimerId clockTimer = 0;
    std::shared_ptr<Answer> clockMove;  // the last move of the page's clock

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
        webkit_user_content_manager_register_script_message_handler(content, "rousa");
        WebKitSettings* settings = webkit_settings_new();
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        webkit_settings_set_user_agent(settings, host.userAgent().c_str());
        webkit_settings_set_enable_page_cache(settings, FALSE);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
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
        watchdog = g_timeout_add(kWatchInterval, &Impl::onWatch, this);
    }

    void destroy() {
        *alive = false;
        expectRequest(nullptr);
        RunLoop::main().cancelOwner(this);
        if (clockTimer) host.cancelTimer(clockTimer);
        std::deque<Held> dropped = std::move(held);
        for (Held& h : dropped)
            if (h.drop) h.drop();
        if (watchdog) g_source_remove(watchdog);
        if (view) g_signal_handlers_disconnect_by_data(view, this);
        if (content) {
            g_signal_handlers_disconnect_by_data(content, this);
            webkit_user_content_manager_unregister_script_message_handler(content, "rousa");
        }
        if (window) gtk_widget_destroy(window);
        if (content) g_object_unref(content);
    }

    // The scripts of the next documents; the clock's starts at the clock's now.
    void installScripts() {
        webkit_user_content_manager_remove_all_scripts(content);
        auto add = [this](const std::string& source) {
            WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
            webkit_user_content_manager_add_script(content, script);
            webkit_user_script_unref(script);
        };
        add(kFrameScript);
        if (clock::isVirtual()) {
            std::string source = kClockScript;
            source.replace(source.find("@NOW@"), 5, msText(nowMs()));
            add(source);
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

    // --- holding signals during waits ------------------------------------------------------

    void receive(std::function<void()> deliver, std::function<void()> drop = {}) {
        if (waits == 0 && held.empty()) {
            deliver();
            return;
        }
        held.push_back({std::move(deliver), std::move(drop)});
        if (held.size() == 1) RunLoop::main().schedule(0, [this] { deliverHeld(); }, this, "held");
    }

    // A delegate may let the web view, and so this engine, go.
    void deliverHeld() {
        std::shared_ptr<bool> live = alive;
        while (*live && !held.empty()) {
            Held next = std::move(held.front());
            held.pop_front();
            next.deliver();
        }
    }

    // Iterates GLib's main context (and nothing of the run loop) until `done`
    // or `seconds` of real time.
    bool waitFor(const std::function<bool()>& done, double seconds) {
        auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        ++waits;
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
        --waits;
        return done();
    }

    // Waits for `answer`: first, without the bound, until the web process is
    // up (a slow start is not a hung page), then at most the bound.
    bool await(const std::shared_ptr<Answer>& answer) {
        ++evaluating;
        std::shared_ptr<Process> p = process;
        if (!p->responsive) waitFor([&] { return answer->done || p->responsive; }, kStartBound);
        bool done = waitFor([&] { return answer->done; }, kEvaluationBound);
        --evaluating;
        return done;
    }

    // --- evaluating ----------------------------------------------------------------------------

    std::shared_ptr<Answer> evaluate(const std::string& script) {
        auto answer = std::make_shared<Answer>();
        struct Call {
            std::shared_ptr<Answer> answer;
            std::shared_ptr<Process> process;
            unsigned generation;
        };
        auto call = std::make_shared<Call>(Call{answer, process, process->generation});
        webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                            [](GObject* source, GAsyncResult* result, gpointer data) {
                                                std::shared_ptr<Call> call = release<Call>(data);
                                                GError* error = nullptr;
                                                JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
                                                if (error) {
                                                    call->answer->result = {"", true, error->message};
                                                    g_error_free(error);
                                                } else {
                                                    call->answer->result.text = resultText(value);
                                                    if (call->process->generation == call->generation) call->process->responsive = true;
                                                }
                                                if (value) g_object_unref(value);
                                                call->answer->done = true;
                                            },
                                            hold(call));
        return answer;
    }

    // Moves the page's clock to the app's; with `wait`, until the page's
    // timers that fell due have run, unless the page is busy (its last move
    // is unanswered or answered "busy"): a page whose timers cannot keep pace
    // with its clock catches up in its own time while the app goes on.
    void pushClock(bool wait) {
        if (!clock::isVirtual() || !view) return;
        bool busy = clockMove && (!clockMove->done || clockMove->result.text == "busy");
        clockMove = evaluate("window.__rousaClock ? window.__rousaClock.advance(" + msText(nowMs()) + ") : ''");
        if (wait && !busy && !await(clockMove))
            NSLog("WebKit: the page's timers did not answer within %d s", static_cast<int>(kEvaluationBound));
    }

    void scheduleClock(double dueMs) {
        if (clockTimer) host.cancelTimer(clockTimer);
        clockTimer = 0;
        if (dueMs < 0) return;
        clockTimer = host.scheduleTimer((dueMs - nowMs()) / 1000.0, [this] {
            clockTimer = 0;
            pushClock(true);
        });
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
        announced.clear();
        clockMove = nullptr;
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
        // A server's redirect while the main document is still provisional is the main frame's.
        bool mainFrame = newWindow || (webkit_navigation_action_is_redirect(action) && loading && !committed);
        if (auto it = std::find(announced.begin(), announced.end(), uri); it != announced.end()) {
            announced.erase(it);
            mainFrame = true;
        } else if (!mainFrame && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            // Navigations the Navigation API does not announce (to schemes it
            // does not fetch, such as "pmsg"): a page without frames has only
            // its main frame to start them.
            mainFrame = frameless();
        }
        Ref<NSURL> url = NSURL::URLWithString(uri);
        if (!url) {
            webkit_policy_decision_ignore(decision);
            return;
        }
        Ref<NSURLRequest> asked = NSMutableURLRequest::requestWithURL(url.get());
        if (const char* method = webkit_uri_request_get_http_method(request)) as<NSMutableURLRequest>(asked.get())->setHTTPMethod(method);
        Navigation navigation{asked, navigationType(action), mainFrame};
        std::shared_ptr<bool> live = alive;
        if (!host.navigate(navigation) || !*live) {
            webkit_policy_decision_ignore(decision);
            return;
        }
        if (!mainFrame) {
            webkit_policy_decision_use(decision);
            return;
        }
        // A window the page opens shows in this view, as in a web view.
        if (newWindow) {
            webkit_policy_decision_ignore(decision);
            beginLoad();
            webkit_web_view_load_uri(view, uri.c_str());
            expectedURI = currentURI(uri);
            return;
        }
        bool redirect = webkit_navigation_action_is_redirect(action);
        if (!redirect) beginLoad();
        webkit_policy_decision_use(decision);
    }

    bool sameDocument(const std::string& uri) const {
        std::size_t hash = uri.find('#');
        if (hash == std::string::npos) return false;
        std::string current = currentURI("");
        return current.substr(0, current.find('#')) == uri.substr(0, hash);
    }

    bool frameless() {
        auto answer = evaluate("window.frames.length");
        return await(answer) && answer->result.text == "0";
    }

    std::string currentURI(const std::string& fallback) const {
        const char* uri = webkit_web_view_get_uri(view);
        return uri ? uri : fallback;
    }

    // --- signals ----------------------------------------------------------------------------------

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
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
        // Known at once, even while held: the bound of a waiting script starts here.
        if (event == WEBKIT_LOAD_COMMITTED) self->process->responsive = true;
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
        bool cancelled = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
                         g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
        Ref<NSError> failure;
        if (error->domain == WEBKIT_POLICY_ERROR)
            failure = NSError::errorWithDomain("WebKitErrorDomain", error->code,
                                               Value(Value::Dictionary{{std::string(NSLocalizedDescriptionKey), Value(std::string(error->message))}}));
        else
            failure = NSURLConnection::errorForCode(NSURLErrorCannotConnectToHost, NSURL::URLWithString(url).get());
        self->receive([self, cancelled, failure] {
            if (!self->started) return;  // the previous load's end
            if (cancelled) self->loading = false;
            else self->failLoad(failure.get());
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
        // Answered at once, so the page goes on; the alert shows in the app's order.
        std::string message = webkit_script_dialog_get_message(dialog);
        self->receive([message] {
            Ref<Object> alert = sel::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles_(
                alloc("UIAlertView").get(), Value(""), Value(message), nullptr, Value("OK"), Value());
            if (alert) sel::show(alert.get());
        });
        return TRUE;
    }

    static void onTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        self->process->responsive = false;
        self->process->probing = false;
        ++self->process->generation;
        const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "crashed"
                          : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "passed its memory limit"
                                                                                : "was ended";
        NSLog("WebKit: the web process of %@ %@", self->currentURI(""), std::string(why));
        std::string url = self->currentURI("");
        self->receive([self, url] { self->failLoad(webProcessEndedError(url).get()); });
    }

    static void onMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        std::string text = resultText(webkit_javascript_result_get_js_value(result));
        if (text.rfind("nav ", 0) == 0) self->announced.push_back(text.substr(4));
        else if (text.rfind("due ", 0) == 0) self->scheduleClock(std::strtod(text.c_str() + 4, nullptr));
    }

    // While a load or a script waits on a web process that is up, a trivial
    // script goes to it now and then; one unanswered for 5 s ends the process.
    static gboolean onWatch(gpointer data) {
        auto* self = static_cast<Impl*>(data);
        Process& p = *self->process;
        if (!p.responsive || !(self->loading || self->evaluating)) {
            p.probing = false;
            return G_SOURCE_CONTINUE;
        }
        if (!p.probing) {
            p.probing = true;
            p.probeSent = Clock::now();
            self->probe = self->evaluate("0");
            return G_SOURCE_CONTINUE;
        }
        if (self->probe && self->probe->done) {
            p.probing = false;
            return G_SOURCE_CONTINUE;
        }
        if (Clock::now() - p.probeSent > std::chrono::duration<double>(kUnresponsiveAfter)) {
            NSLog("WebKit: the web process of %@ does not answer; ending it", self->currentURI(""));
            p.probing = false;
            webkit_web_view_terminate_web_process(self->view);
        }
        return G_SOURCE_CONTINUE;
    }

    std::shared_ptr<Answer> probe;  // the watchdog's trivial script
};

WebKitPageEngine::WebKitPageEngine(PageHost& host) : impl_(std::make_unique<Impl>(host)) { impl_->create(); }

WebKitPageEngine::~WebKitPageEngine() { impl_->destroy(); }

bool WebKitPageEngine::available() { return runtime::context() != nullptr; }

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
    d.beginLoad();
    d.expectRequest(request);
    WebKitURIRequest* r = webkit_uri_request_new(url.c_str());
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
    d.pushClock(false);
    auto answer = d.evaluate(script);
    if (!d.await(answer)) {
        NSLog("WebKit: a script got no answer within %d s: %@", static_cast<int>(kEvaluationBound), script.substr(0, 60));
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
