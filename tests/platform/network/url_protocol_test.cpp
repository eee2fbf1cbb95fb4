/*
 * Registers several NSURLProtocol subclasses built at run time with ClassBuilder, and checks how
 * loads choose among them. The newest registered class is asked first, a declining class lets the
 * load fall through to the transport, and a claiming class answers through its client. Protocol
 * code runs off the main thread, so it notes what it does in a mutex-guarded global list that the
 * tests read after pumping the main run loop. The fixture installs a ScriptedTransport, and its
 * destructor waits until no protocol load is running. One test swaps in a CurlTransport and a
 * loopback server so a protocol can fetch synchronously.
 */
#include "platform/network/url_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/network/connection.h"
#include "platform/network/curl_transport.h"
#include "platform/testing/test_environment.h"
#include "tests/platform/network/connection_recorder.h"
#include "tests/platform/network/loopback_server.h"

namespace platform {
namespace {

using Recorder = testing::ConnectionRecorder;

// What the protocols did, from whichever thread they ran on.
std::mutex eventsMutex;
std::vector<std::string> eventList;
// Appends under the lock, since protocols call this from their own threads.
void note(std::string event) {
    std::lock_guard lock(eventsMutex);
    eventList.push_back(std::move(event));
}
std::vector<std::string> events() {
    std::lock_guard lock(eventsMutex);
    return eventList;
}
// Searches a copy of the list, so it can be polled while protocols keep noting.
bool noted(const std::string& event) {
    auto all = events();
    return std::find(all.begin(), all.end(), event) != all.end();
}

std::string urlOf(id request) { return as<NSURLRequest>(request)->URL()->absoluteString(); }

// Drives the protocol's client in order: a 200 response with a JavaScript content type, then the
// whole body in one piece, then finish.
void answer(id self, const std::string& body) {
    auto* protocol = as<NSURLProtocol>(self);
    HeaderFields headers;
    std::string type = "application/javascript";
    headers.set("Content-Type", &type);
    auto response = NSHTTPURLResponse::make(protocol->request()->URL(), 200, headers);
    sel::URLProtocol_didReceiveResponse_cacheStoragePolicy_(protocol->client(), self, response.get(), NSURLCacheStorageAllowed);
    sel::URLProtocol_didLoadData_(protocol->client(), self, Value(Data(body.begin(), body.end())));
    sel::URLProtocolDidFinishLoading_(protocol->client(), self);
}

// Read by TestFetchingProtocol's startLoading, so it must be set before a load reaches that
// protocol.
std::string testServerURL;  // set by the test that starts a server

void registerProtocols() {
    // Claims scripts ("*.js") and answers them itself.
    ClassBuilder<NSURLProtocol>::inheritingType("TestScriptProtocol", "NSURLProtocol")
        .classMethod(sel::canInitWithRequest_,
                     [](id, id request) { return as<NSURLRequest>(request)->URL()->path().ends_with(".js"); })
        .method(sel::startLoading,
                [](id self) {
                    // Notes which thread it started on; the first test expects "start off main".
                    note(std::string("start ") + (NSThread::isMainThread() ? "on main" : "off main"));
                    answer(self, "js:" + as<NSURLProtocol>(self)->request()->URL()->lastPathComponent());
                })
        .method(sel::stopLoading, [](id) { note("stop"); });
    ClassBuilder<NSURLProtocol>::inheritingType("TestDecliningProtocol", "NSURLProtocol")
        .classMethod(sel::canInitWithRequest_, [](id, id request) {
            // Notes every request it is asked about, which shows the order in which classes are
            // consulted.
            note("declined " + urlOf(request));
            return false;
        });
    // Both claim every request and answer with their own class name, so the data shows which class
    // won.
    for (const char* name : {"TestFirstProtocol", "TestSecondProtocol"}) {
        ClassBuilder<NSURLProtocol>::inheritingType(name, "NSURLProtocol")
            .classMethod(sel::canInitWithRequest_, [](id, id) { return true; })
            .method(sel::startLoading, [](id self) { answer(self, NSStringFromClass(object_getClass(self))); });
    }
    ClassBuilder<NSURLProtocol>::inheritingType("TestFailingProtocol", "NSURLProtocol")
        .classMethod(sel::canInitWithRequest_, [](id, id) { return true; })
        .method(sel::startLoading, [](id self) {
            auto* protocol = as<NSURLProtocol>(self);
            // The failure comes first; the answer after it must not reach the delegate.
            sel::URLProtocol_didFailWithError_(protocol->client(), self, NSError::errorWithDomain(NSCocoaErrorDomain, -1000).get());
            // Nothing after the end reaches the delegate.
            answer(self, "late");
        });
    // Claims every request but never answers, so only a timeout or a cancel can end its loads.
    ClassBuilder<NSURLProtocol>::inheritingType("TestSilentProtocol", "NSURLProtocol")
        .classMethod(sel::canInitWithRequest_, [](id, id) { return true; })
        .method(sel::stopLoading, [](id) { note("stop"); });
    // Serves "mraid.js" with what it fetches, blocking, from the test's server.
    ClassBuilder<NSURLProtocol>::inheritingType("TestFetchingProtocol", "NSURLProtocol")
        .classMethod(sel::canInitWithRequest_,
                     [](id, id request) { return as<NSURLRequest>(request)->URL()->lastPathComponent() == "mraid.js"; })
        .method(sel::startLoading, [](id self) {
            auto fetch = NSURLRequest::requestWithURL(NSURL::URLWithString(testServerURL).get());
            Ref<NSURLResponse> response;
            Ref<NSError> error;
            auto body = NSURLConnection::sendSynchronousRequest(fetch.get(), &response, &error);
            // Answers with an empty body if the fetch returned none.
            answer(self, body ? std::string(body->begin(), body->end()) : "");
        });
}

class URLProtocols : public ::testing::Test {
protected:
    URLProtocols() {
        Recorder::registerClass();
        registerProtocols();
        network::setTransport(transport);
    }
    ~URLProtocols() override {
        // Every protocol thread has ended before the process does.
        EXPECT_TRUE(RunLoop::main().runUntil([] { return network::runningProtocolLoads() == 0; }, testing::kRealTimeBound));
    }
    void registerClass(const char* name) { ASSERT_TRUE(NSURLProtocol::registerClass(objc_getClass(name))); }
    std::vector<std::string> load(const std::string& url) {
        auto r = Recorder::make();
        r->joinData = true;
        auto request = NSURLRequest::requestWithURL(NSURL::URLWithString(url).get(), NSURLRequestUseProtocolCachePolicy, 30);
        NSURLConnection::connectionWithRequest(request.get(), r.get());
        // Returns what the recorder heard even when the load did not end in time, so the caller's
        // comparison still reports it.
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return r->ended(); }, testing::kRealTimeBound)) << url;
        return r->calls;
    }

    testing::TestEnvironment env;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
};

TEST_F(URLProtocols, AClaimingClassAnswersInPlaceOfTheNetworkAndADecliningOneLetsTheLoadThrough) {
    registerClass("TestScriptProtocol");
    registerClass("TestDecliningProtocol");
    transport->answer("http://h/page.html", ScriptedTransport::Script::body({"<p>"}));

    EXPECT_EQ(load("http://h/lib/app.js"),
              (std::vector<std::string>{"willSend http://h/lib/app.js", "response 200", "data js:app.js", "finish"}));
    // Stopped once the load is over, on the protocol's thread.
    EXPECT_TRUE(RunLoop::main().runUntil([] { return noted("stop"); }, testing::kRealTimeBound));
    EXPECT_EQ(load("http://h/page.html"),
              (std::vector<std::string>{"willSend http://h/page.html", "response 200", "data <p>", "finish"}));
    // Only the page went to the transport; the script was answered by the protocol.
    EXPECT_EQ(transport->log(), std::vector<std::string>{"GET http://h/page.html"});
    // The newest class is asked first, the other only when it declines.
    EXPECT_EQ(events(), (std::vector<std::string>{"declined http://h/lib/app.js", "start off main", "stop",
                                                  "declined http://h/page.html"}));
}

TEST_F(URLProtocols, NewestRegisteredIsAskedFirst) {
    registerClass("TestFirstProtocol");
    registerClass("TestSecondProtocol");
    EXPECT_EQ(load("http://h/a")[2], "data TestSecondProtocol");
    // Registering a class already on the list moves it to the front.
    registerClass("TestFirstProtocol");  // again: to the front
    EXPECT_EQ(load("http://h/a")[2], "data TestFirstProtocol");
    NSURLProtocol::unregisterClass(objc_getClass("TestFirstProtocol"));
    EXPECT_EQ(load("http://h/a")[2], "data TestSecondProtocol");
    NSURLProtocol::unregisterClass(objc_getClass("TestSecondProtocol"));
    transport->answer("http://h/a", ScriptedTransport::Script::body({"net"}));
    EXPECT_EQ(load("http://h/a")[2], "data net");
    // A class that does not inherit from NSURLProtocol is refused.
    EXPECT_FALSE(NSURLProtocol::registerClass(objc_getClass("TestConnectionRecorder")));
}

TEST_F(URLProtocols, AProtocolsErrorReachesTheDelegateAsGiven) {
    registerClass("TestFailingProtocol");
    // The protocol's domain and code arrive unchanged, with nothing after the code because the
    // error carries no URL.
    EXPECT_EQ(load("http://h/a"), (std::vector<std::string>{"willSend http://h/a", "fail NSCocoaErrorDomain -1000 "}));
}

TEST_F(URLProtocols, ATimeOutOrACancelStopsTheProtocol) {
    registerClass("TestSilentProtocol");
    auto r = Recorder::make();
    auto request = NSURLRequest::requestWithURL(NSURL::URLWithString("http://h/a").get(), NSURLRequestUseProtocolCachePolicy, 30);
    NSURLConnection::connectionWithRequest(request.get(), r.get());
    // 30 seconds on the virtual clock reaches the request's timeout.
    RunLoop::main().advance(30);
    EXPECT_EQ(r->calls, (std::vector<std::string>{"willSend http://h/a", "fail NSURLErrorDomain -1001 http://h/a"}));
    EXPECT_TRUE(RunLoop::main().runUntil([] { return noted("stop"); }, testing::kRealTimeBound));

    auto quiet = Recorder::make();
    auto connection = NSURLConnection::connectionWithRequest(request.get(), quiet.get());
    // Lets the load start before the cancel, so the protocol is running when it is stopped.
    RunLoop::main().runDue();
    connection->cancel();
    // Two stops in total: one from the earlier timeout and one from this cancel.
    EXPECT_TRUE(RunLoop::main().runUntil([] { return events().size() == 2; }, testing::kRealTimeBound));
    EXPECT_EQ(events(), (std::vector<std::string>{"stop", "stop"}));
    // After the cancel the delegate hears nothing beyond willSend.
    EXPECT_EQ(quiet->calls, std::vector<std::string>{"willSend http://h/a"});
}

TEST_F(URLProtocols, StartLoadingMayFetchItsAnswerSynchronouslyFromTheLoopback) {
    testing::LoopbackServer server;
    server.server.Get("/script", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("window.mraid = {};", "application/javascript");
    });
    server.start();
    // Gives the fetching protocol its target before any load can reach it.
    testServerURL = server.url("/script");
    auto curl = std::make_shared<CurlTransport>();
    network::setTransport(curl);
    registerClass("TestFetchingProtocol");

    EXPECT_EQ(load("http://media.test/ad/mraid.js"),
              (std::vector<std::string>{"willSend http://media.test/ad/mraid.js", "response 200", "data window.mraid = {};",
                                        "finish"}));
    // Waits for the protocol thread to finish while the curl transport and the server are still
    // alive.
    EXPECT_TRUE(RunLoop::main().runUntil([] { return network::runningProtocolLoads() == 0; }, testing::kRealTimeBound));
    // Puts the fixture's ScriptedTransport back before the curl transport and the server go out of
    // scope.
    network::setTransport(transport);
}

}  // namespace
}  // namespace platform
