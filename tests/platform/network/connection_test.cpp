/*
 * Tests the platform's URL connection against a scripted transport and checks the ordered delegate
 * calls that a recording delegate collects. Each test gives the transport scripted answers by URL,
 * starts a connection and advances the main run loop by simulated seconds, so delays and time-outs
 * run without real waiting. Afterwards the tests check that the transport has no active loads and,
 * in the table test, that the run loop has no pending work. This shows that every load, whether it
 * ends by finishing, failing or being cancelled, cleans up fully.
 */
#include "platform/network/connection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_environment.h"
#include "tests/platform/network/connection_recorder.h"

namespace platform {
namespace {

using Recorder = testing::ConnectionRecorder;

class Connection : public ::testing::Test {
protected:
    // The recording class is registered and the fixture's transport is installed before any test
    // body runs, so each connection loads through the scripted transport.
    Connection() {
        Recorder::registerClass();
        network::setTransport(transport);
    }
    // Returns the recorder's calls after the run loop has advanced by the given simulated seconds.
    // The default of 120 s is well past the request's 30 s time-out, so a stalled load has time to
    // fail.
    std::vector<std::string> load(const std::string& url, Recorder* recorder, double seconds = 120) {
        auto request = NSURLRequest::requestWithURL(NSURL::URLWithString(url).get(), NSURLRequestUseProtocolCachePolicy, 30);
        // Keeping the connection in a local variable holds it alive while the run loop advances.
        auto connection = NSURLConnection::connectionWithRequest(request.get(), recorder, true);
        RunLoop::main().advance(seconds);
        return recorder->calls;
    }
    Ref<Recorder> recorder() { return Recorder::make(); }

    testing::TestEnvironment env;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
};

TEST_F(Connection, DelegateHearsTheLoadInThePlatformsOrder) {
    using Script = ScriptedTransport::Script;
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Script>> scripts;
        // A value of -1 never stops. In the expected calls, a stop at 0 ends the load after the
        // first willSend. A stop at 2 refuses the third request, so the 301 response that led to
        // it is delivered and the load finishes.
        int stopAtHop;
        std::vector<std::string> calls;
    };
    auto reset = Script::body({"par", "tial"});
    reset.failCode = NSURLErrorNetworkConnectionLost;
    reset.failAfterFirstChunk = true;
    auto silent = Script{};
    silent.neverAnswers = true;
    auto slow = Script::body({"a", "b"});
    slow.delay = 5;
    // The time-out applies to each gap in the transfer, not to the whole load. The body takes 5 +
    // 25 + 25 = 55 s, yet it still finishes.
    slow.chunkDelay = 25;  // each piece within the 30 s time-out
    const Case cases[] = {
        {"plain", {{"http://h/a", Script::body({"<p>", "ad</p>"})}}, -1,
         {"willSend http://h/a", "response 200", "data <p>", "data ad</p>", "finish"}},
        {"two_hops",
         {{"http://h/a", Script::redirect("/b")}, {"http://h/b", Script::redirect("http://o/c", 301)},
          {"http://o/c", Script::body({"x"})}},
         -1,
         {"willSend http://h/a", "willSend http://h/b from 302", "willSend http://o/c from 301", "response 200", "data x",
          "finish"}},
        {"stop_at_second_hop",
         {{"http://h/a", Script::redirect("/b")}, {"http://h/b", Script::redirect("http://o/c", 301)}}, 2,
         {"willSend http://h/a", "willSend http://h/b from 302", "willSend http://o/c from 301", "response 301", "finish"}},
        {"refuse_first_request", {{"http://h/a", Script::body({"x"})}}, 0, {"willSend http://h/a"}},
        {"not_found", {{"http://h/a", Script::body({"gone"}, 404)}}, -1,
         {"willSend http://h/a", "response 404", "data gone", "finish"}},
        {"slow_but_alive", {{"http://h/a", slow}}, -1, {"willSend http://h/a", "response 200", "data a", "data b", "finish"}},
        {"time_out", {{"http://h/a", silent}}, -1, {"willSend http://h/a", "fail NSURLErrorDomain -1001 http://h/a"}},
        {"reset", {{"http://h/a", reset}}, -1,
         {"willSend http://h/a", "response 200", "data par", "fail NSURLErrorDomain -1005 http://h/a"}},
        {"unreachable", {}, -1, {"willSend http://h/a", "fail NSURLErrorDomain -1004 http://h/a"}},
        {"redirect_loop", {{"http://h/a", Script::redirect("/a")}}, -1, {}},
    };
    // Each case runs on a fresh transport, so scripts and loads from earlier cases cannot leak
    // into it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        transport = std::make_shared<ScriptedTransport>();
        network::setTransport(transport);
        for (const auto& [url, script] : c.scripts) transport->answer(url, script);
        auto r = recorder();
        r->stopAtHop = c.stopAtHop;
        auto calls = load("http://h/a", r.get());
        // A redirect to itself is checked only by its count of calls and its final
        // too-many-redirects failure, so the table leaves its expected calls empty.
        if (std::string(c.name) == "redirect_loop") {
            ASSERT_EQ(calls.size(), 18u);
            EXPECT_EQ(calls.back(), "fail NSURLErrorDomain -1007 http://h/a");
        } else {
            EXPECT_EQ(calls, c.calls);
        }
        // Both counts must be zero after every outcome, including time-out, reset and loop.
        EXPECT_EQ(transport->activeLoads(), 0u);
        EXPECT_EQ(RunLoop::main().pendingCount(), 0u);
    }
}

TEST_F(Connection, NothingArrivesAfterCancel) {
    transport->answer("http://h/a", ScriptedTransport::Script::body({"one", "two", "three"}));
    auto r = recorder();
    r->cancelOnFirstData = true;
    // Cancelling inside the first data callback stops the delivery of "two" and "three" and stops
    // the finish call too. The load is also released on the transport.
    EXPECT_EQ(load("http://h/a", r.get()), (std::vector<std::string>{"willSend http://h/a", "response 200", "data one"}));
    EXPECT_EQ(transport->activeLoads(), 0u);

    // Cancelled before the run loop turns: not even the first request is asked about.
    auto quiet = recorder();
    auto request = NSURLRequest::requestWithURL(NSURL::URLWithString("http://h/a").get());
    auto connection = NSURLConnection::connectionWithRequest(request.get(), quiet.get(), true);
    // Cancelling before the run loop turns stops the connection from sending anything to its
    // delegate.
    connection->cancel();
    RunLoop::main().advance(120);
    EXPECT_TRUE(quiet->calls.empty());
}

// A body past the request's maximum fails the load once, whether its length
// is announced (at once, before any response) or only grows past it.
TEST_F(Connection, ABodyPastItsMaximumFailsOnce) {
    using Script = ScriptedTransport::Script;
    struct Case {
        const char* name;
        Script script;
        std::vector<std::string> calls;
    };
    Script announced = Script::body({"tiny"});
    // An announced length of 17000 is more than 16000, so the load fails before any response is
    // delivered.
    announced.headers = {{"Content-Length", "17000"}};
    // The first two chunks add up to 12000 bytes and are delivered. The third chunk would bring
    // the total to 18000, so the load fails in its place.
    Script growing = Script::body({std::string(6000, 'a'), std::string(6000, 'b'), std::string(6000, 'c')});
    Script exact = Script::body({std::string(8000, 'a'), std::string(8000, 'b')});
    // A body of exactly 16000 bytes finishes, so the maximum itself is allowed.
    exact.headers = {{"Content-Length", "16000"}};
    const Case cases[] = {
        {"announced", announced, {"willSend http://h/a", "fail NSURLErrorDomain -1103 http://h/a"}},
        {"growing",
         growing,
         {"willSend http://h/a", "response 200", "data " + std::string(6000, 'a'), "data " + std::string(6000, 'b'),
          "fail NSURLErrorDomain -1103 http://h/a"}},
        {"at the maximum",
         exact,
         {"willSend http://h/a", "response 200", "data " + std::string(8000, 'a'), "data " + std::string(8000, 'b'), "finish"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        transport = std::make_shared<ScriptedTransport>();
        network::setTransport(transport);
        transport->answer("http://h/a", c.script);
        auto request = NSMutableURLRequest::requestWithURL(NSURL::URLWithString("http://h/a").get());
        // Sets the 16000-byte limit that each case is measured against.
        request->setMaximumBodyLength(16000);
        auto r = recorder();
        auto connection = NSURLConnection::connectionWithRequest(request.get(), r.get(), true);
        RunLoop::main().advance(120);
        EXPECT_EQ(r->calls, c.calls);
        EXPECT_EQ(transport->activeLoads(), 0u);
    }
    // A request with no limit set gets the default of 16 MiB, which is 16777216 bytes.
    EXPECT_EQ(NSURLRequest::requestWithURL(NSURL::URLWithString("http://h/a").get())->maximumBodyLength(), 16u * 1024 * 1024);
    EXPECT_EQ(NSURLConnection::errorForCode(NSURLErrorDataLengthExceedsMaximum, nullptr)->localizedDescription(),
              "resource exceeds maximum size");
}

TEST_F(Connection, KeepsItsDelegateUntilTheEnd) {
    auto slow = ScriptedTransport::Script::body({"x"});
    slow.delay = 10;
    transport->answer("http://h/a", slow);
    WeakRef<Recorder> watched;
    {
        auto r = recorder();
        watched = WeakRef<Recorder>(r.get());
        auto request = NSURLRequest::requestWithURL(NSURL::URLWithString("http://h/a").get());
        // Neither the connection nor the recorder is held by the test after this block. Only the
        // running load can keep the recorder alive.
        NSURLConnection::connectionWithRequest(request.get(), r.get(), false)->start();
    }
    // At 5 s the 10 s delay has not run out, so the load is still running.
    RunLoop::main().advance(5);
    auto alive = watched.lock();
    ASSERT_TRUE(alive);
    // Dropping this strong reference leaves the connection as the only owner of the recorder.
    alive = nullptr;
    RunLoop::main().advance(10);
    // At 15 s the load has finished, and the connection has released its delegate.
    EXPECT_FALSE(watched.lock());
}

TEST_F(Connection, NotStartedUntilAsked) {
    transport->answer("http://h/a", ScriptedTransport::Script::body({"x"}));
    auto r = recorder();
    auto request = NSURLRequest::requestWithURL(NSURL::URLWithString("http://h/a").get());
    auto connection = NSURLConnection::connectionWithRequest(request.get(), r.get(), false);
    // Scheduling the connection on a run loop does not start the load. The empty transport log
    // shows this.
    connection->scheduleInRunLoop(RunLoop::main(), NSRunLoopCommonModes);
    RunLoop::main().advance(1);
    EXPECT_TRUE(transport->log().empty());
    connection->start();
    // The second start adds no second request, as the single GET in the log shows.
    connection->start();
    RunLoop::main().advance(1);
    EXPECT_EQ(transport->log(), std::vector<std::string>{"GET http://h/a"});
    EXPECT_EQ(r->calls.back(), "finish");
}

TEST_F(Connection, PostRedirectedBy302ContinuesAsGet) {
    transport->answer("http://h/a", ScriptedTransport::Script::redirect("/b"));
    transport->answer("http://h/b", ScriptedTransport::Script::body({"ok"}));
    auto request = NSMutableURLRequest::requestWithURL(NSURL::URLWithString("http://h/a").get());
    request->setHTTPMethod("POST");
    // The transport log shows that the 302 redirect turns the POST into a GET for /b.
    request->setHTTPBody(Data{'k', '=', 'v'});
    auto r = recorder();
    // No explicit start is called here. The transport log shows the load still runs, so this
    // overload starts at once.
    NSURLConnection::connectionWithRequest(request.get(), r.get());
    RunLoop::main().advance(1);
    EXPECT_EQ(transport->log(), (std::vector<std::string>{"POST http://h/a", "GET http://h/b"}));
}

}  // namespace
}  // namespace platform
