// The fixture of the tests of UIWebView on WebKit: a web view of 320x480
// whose delegate writes down every call, pages served by the scripted
// transport through the loopback proxy, and a URL protocol class for
// "/api/*" and "mraid.js". Its web processes write nowhere but a home folder
// of the test's own. Waits on WebKit's web process are bounded generously in
// real time; page time moves only with the virtual clock.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/network/transport.h"
#include "platform/network/url_protocol.h"
#include "platform/testing/test_environment.h"
#include "platform/webkit/web_view.h"
#include "platform/webkit/webkit_page_engine.h"

namespace platform::webkit_testing {

inline constexpr double kBound = 60;  // real seconds: a loaded machine under the sanitizers
inline constexpr const char* kPage = "http://ads.test/page.html";

// Writes down every delegate call; refuses "pmsg" and every URL in `refuse`.
class Recorder : public NSObject {
public:
    std::vector<std::string> calls;
    std::vector<std::string> methods;  // of the navigations asked about, in order
    std::vector<std::string> refuse;
    int finishes = 0;
    int failures = 0;
    int starts = 0;
};

inline void registerRecorder() {
    ClassBuilder<Recorder>("TestWebKitViewDelegate", "NSObject")
        .method(sel::webView_shouldStartLoadWithRequest_navigationType_,
                [](id self, id, id request, long long type) {
                    auto* recorder = as<Recorder>(self);
                    auto* r = as<NSURLRequest>(request);
                    std::string url = r->URL()->absoluteString();
                    std::string main = r->mainDocumentURL() ? r->mainDocumentURL()->absoluteString() : "-";
                    recorder->calls.push_back("should " + std::to_string(type) + " " + url + " in " + main);
                    recorder->methods.push_back(r->HTTPMethod());
                    return url.rfind("pmsg:", 0) != 0 &&
                           std::find(recorder->refuse.begin(), recorder->refuse.end(), url) == recorder->refuse.end();
                })
        .method(sel::webViewDidStartLoad_,
                [](id self, id) {
                    as<Recorder>(self)->calls.push_back("start");
                    ++as<Recorder>(self)->starts;
                })
        .method(sel::webViewDidFinishLoad_,
                [](id self, id) {
                    as<Recorder>(self)->calls.push_back("finish");
                    ++as<Recorder>(self)->finishes;
                })
        .method(sel::webView_didFailLoadWithError_, [](id self, id, id error) {
            as<Recorder>(self)->calls.push_back("fail " + std::to_string(as<NSError>(error)->code()));
            ++as<Recorder>(self)->failures;
        });
}

// The URL protocol class of these tests: answers "/api/*" with the request's
// method and path, and "*/mraid.js" with a script, noting each referer.
inline std::mutex protocolMutex;
inline std::vector<std::string> protocolLoads;

inline void answer(id self, const std::string& type, const std::string& body) {
    auto* protocol = as<NSURLProtocol>(self);
    HeaderFields headers;
    headers.set("Content-Type", &type);
    auto response = NSHTTPURLResponse::make(protocol->request()->URL(), 200, headers);
    sel::URLProtocol_didReceiveResponse_cacheStoragePolicy_(protocol->client(), self, response.get(), NSURLCacheStorageNotAllowed);
    sel::URLProtocol_didLoadData_(protocol->client(), self, Value(Data(body.begin(), body.end())));
    sel::URLProtocolDidFinishLoading_(protocol->client(), self);
}

inline void registerProtocol() {
    ClassBuilder<NSURLProtocol>::inheritingType("TestWebKitProtocol", "NSURLProtocol")
        .classMethod(sel::canInitWithRequest_,
                     [](id, id request) {
                         const std::string& path = as<NSURLRequest>(request)->URL()->path();
                         return path.rfind("/api/", 0) == 0 || path.ends_with("/mraid.js");
                     })
        .method(sel::startLoading,
                [](id self) {
                    NSURLRequest* request = as<NSURLProtocol>(self)->request();
                    const std::string* referer = request->valueForHTTPHeaderField("Referer");
                    {
                        std::lock_guard lock(protocolMutex);
                        protocolLoads.push_back(request->HTTPMethod() + " " + request->URL()->absoluteString() + " from " +
                                                (referer ? *referer : "-"));
                    }
                    if (request->URL()->path().ends_with("/mraid.js"))
                        answer(self, "application/javascript", "window.mraid = { getState: function () { return 'default'; } };");
                    else
                        answer(self, "text/plain", request->HTTPMethod() + " " + request->URL()->path());
                })
        .method(sel::stopLoading, [](id) {});
    NSURLProtocol::registerClass(objc_getClass("TestWebKitProtocol"));
}

inline std::vector<std::string> takeProtocolLoads() {
    std::lock_guard lock(protocolMutex);
    return std::exchange(protocolLoads, {});
}

class WebKitWebView : public ::testing::Test {
protected:
    WebKitWebView() {
        // Before WebKit starts: GLib reads the home folder once.
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        webkit::WebKitPageEngine::install();
        registerRecorder();
        network::setTransport(transport);
        view = UIView::make<UIWebView>("UIWebView", Rect(0, 0, 320, 480));
        recorder = as<Recorder>(newObject("TestWebKitViewDelegate").get());
        sel::setDelegate_(view.get(), recorder.get());
    }
    ~WebKitWebView() override {
        sel::setDelegate_(view.get(), nullptr);
        view = nullptr;
        RunLoop::main().runDue();
        webkit::setPageEngineFactory(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

    void serve(const std::string& url, const std::string& body, std::string type = "text/html") {
        transport->answer(url, ScriptedTransport::Script{200, {{"Content-Type", type}}, {body}});
    }
    // Serves `body` only once the app's clock has passed `delay` seconds from the request.
    void serveLate(const std::string& url, const std::string& body, double delay, std::string type = "application/javascript") {
        ScriptedTransport::Script late = ScriptedTransport::Script::body({body});
        late.headers = {{"Content-Type", type}};
        late.delay = delay;
        transport->answer(url, late);
    }
    void loadURL(const std::string& url) {
        sel::loadRequest_(view.get(), NSURLRequest::requestWithURL(NSURL::URLWithString(url).get()).get());
    }
    void loadHTML(const std::string& html, const std::string& url = kPage) {
        sel::loadHTMLString_baseURL_(view.get(), Value(html), NSURL::URLWithString(url).get());
    }
    // Serves `html` as the page and loads it by its URL, through the proxy.
    void open(const std::string& html) {
        serve(kPage, html);
        loadURL(kPage);
        waitForFinish();
    }
    std::string eval(const std::string& script) {
        return sel::stringByEvaluatingJavaScriptFromString_(view.get(), Value(script)).string();
    }
    bool waitFor(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, kBound); }
    void waitForFinish(int finishes = 1) {
        ASSERT_TRUE(waitFor([&] { return recorder->finishes >= finishes; })) << dump();
    }
    bool requested(const std::string& load) {
        auto log = transport->log();
        return std::find(log.begin(), log.end(), load) != log.end();
    }
    std::string dump() const {
        std::string out;
        for (auto& c : recorder->calls) out += c + "\n";
        for (auto& l : transport->log()) out += "transport: " + l + "\n";
        return out;
    }
    std::vector<std::string> takeCalls() { return std::exchange(recorder->calls, {}); }
    std::vector<std::string> navigationsAsked() const {
        std::vector<std::string> asked;
        for (auto& c : recorder->calls)
            if (c.rfind("should", 0) == 0) asked.push_back(c);
        return asked;
    }

    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("rousa-webkit-home-" + std::to_string(getpid()));
    testing::TestEnvironment env;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    Ref<UIWebView> view;
    Ref<Recorder> recorder;
};

}  // namespace platform::webkit_testing
