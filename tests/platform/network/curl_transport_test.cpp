/*
 * Drives CurlTransport against a loopback HTTP server that the fixture builds for each test, and
 * checks through a recording delegate the order of callbacks for plain, redirected, missing, held,
 * reset, oversized and header-heavy responses. The fixture registers the recorder class, installs
 * the curl transport, adds every server route and only then starts the server. Loads run on the
 * main RunLoop, so each test pumps it with waitFor, runUntil or advance until the delegate reports
 * an end. Most tests then wait for activeTransfers to drain and check that activeLoads is zero.
 * One test skips NSURLConnection and hands a SeamClient straight to the transport's start.
 */
#include "platform/network/curl_transport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/testing/test_environment.h"
#include "tests/platform/network/connection_recorder.h"
#include "tests/platform/network/loopback_server.h"

namespace platform {
namespace {

using Recorder = testing::ConnectionRecorder;

// Real loads from a server of the test's own on 127.0.0.1.
class CurlLoads : public ::testing::Test {
protected:
    // Members are built in declaration order (env, server, transport) before this body runs, so
    // the server exists when its routes are added, and every route must be in place before
    // server.start().
    CurlLoads() {
        Recorder::registerClass();
        network::setTransport(transport);
        auto& s = server.server;
        s.Get("/a", [](const httplib::Request&, httplib::Response& res) { res.set_content("<p>ad</p>", "text/html"); });
        // A relative redirect to /r2, which then answers with an absolute one to /c, so the
        // two_hops case sees two hops with different codes (302, then 301) before the final 200.
        s.Get("/r1", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/r2", 302); });
        // Captures this because the absolute target needs server.url, which is known only on the
        // live fixture.
        s.Get("/r2", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(server.url("/c"), 301); });
        s.Get("/c", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/plain");
        });
        s.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            // Blocks this handler; the time_out case waits until held() counts it, so the load
            // stays open while the virtual clock runs out.
            server.hold();
            res.set_content("late", "text/plain");
        });
        // Promises 100 bytes, sends three and drops the connection.
        s.Get("/reset", [](const httplib::Request&, httplib::Response& res) {
            // The provider is called again at offset 3 after the first write; returning false
            // there ends the response after 3 of the 100 announced bytes, which the delegate hears
            // as data "par" followed by a failure.
            res.set_content_provider(100, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;
                sink.write("par", 3);
                return true;
            });
        });
        // The first piece, then the rest once the test lets it go.
        s.Get("/pieces", [this](const httplib::Request&, httplib::Response& res) {
            // The first call (offset 0) writes "one" and returns; the next call blocks in hold()
            // before writing "two", which leaves the transfer open so NothingArrivesAfterCancel
            // can cancel while the rest is pending.
            res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                if (offset == 0) {
                    sink.write("one", 3);
                    return true;
                }
                server.hold();
                sink.write("two", 3);
                sink.done();
                return true;
            });
        });
        // 400 MB announced; and a body of no announced length that never ends.
        s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // 400ull << 20 is 400 MiB. Each call writes at most 64 KiB, and min(length, 64 KiB)
            // keeps a write within the bytes the server still asks for.
            res.set_content_provider(400ull << 20, "text/html", [](size_t, size_t length, httplib::DataSink& sink) {
                static const std::string noise(64 * 1024, 'x');
                return sink.write(noise.data(), std::min(length, noise.size()));
            });
        });
        s.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            // No length is announced and every call writes another 64 KiB, returning the write's
            // result, so the body ends only when a write fails.
            res.set_chunked_content_provider("text/html", [](size_t, httplib::DataSink& sink) {
                static const std::string noise(64 * 1024, 'x');
                return sink.write(noise.data(), noise.size());
            });
        });
        s.Get("/headers", [](const httplib::Request&, httplib::Response& res) {
            // 20000 distinct headers h0..h19999, plus one name in two spellings, which
            // ManyResponseHeadersArriveWhole expects to read back as "a, b".
            for (int i = 0; i < 20000; ++i) res.set_header("h" + std::to_string(i), "1");
            res.set_header("Same", "a");
            res.set_header("same", "b");
            res.set_content("ok", "text/plain");
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Kestra-Type", "1");
            // Echoes the method, the x-test header, the Content-Type and the body, joined by
            // spaces; the POST test expects "POST yes application/json k=v".
            res.set_content(req.method + " " + req.get_header_value("x-test") + " " + req.get_header_value("Content-Type") +
                                " " + req.body,
                            "text/plain");
        });
        server.start();
    }

    // The transport goes first: it closes the connections the server would
    // keep open for it.
    ~CurlLoads() override {
        // Installing a ScriptedTransport drops the global's hold on the curl transport, so reset()
        // here releases it before the server member is destroyed.
        network::setTransport(std::make_shared<ScriptedTransport>());
        transport.reset();
    }

    // The timeout defaults to 30 seconds, which the time_out case steps past on the virtual clock
    // with advance(29) and then advance(1).
    Ref<NSURLConnection> startLoad(const std::string& url, Recorder* recorder, double timeout = 30) {
        auto request = NSURLRequest::requestWithURL(NSURL::URLWithString(url).get(), NSURLRequestUseProtocolCachePolicy, timeout);
        return NSURLConnection::connectionWithRequest(request.get(), recorder, true);
    }
    // Pumps the main run loop until done returns true or kRealTimeBound passes, and returns
    // whether done held.
    bool waitFor(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, testing::kRealTimeBound); }

    testing::TestEnvironment env;
    testing::LoopbackServer server;
    std::shared_ptr<CurlTransport> transport = std::make_shared<CurlTransport>();
};

TEST_F(CurlLoads, DelegateHearsTheLoadInThePlatformsOrder) {
    // In each expected call list, "@" is later replaced by the server's base URL, and stopAtHop -1
    // sets no stop on the recorder.
    struct Case {
        const char* name;
        const char* path;
        int stopAtHop;
        bool timesOut;
        std::vector<std::string> calls;  // "@" stands for the server's address
    };
    const Case cases[] = {
        {"plain", "/a", -1, false, {"willSend @/a", "response 200", "data <p>ad</p>", "finish"}},
        {"two_hops", "/r1", -1, false,
         {"willSend @/r1", "willSend @/r2 from 302", "willSend @/c from 301", "response 200", "data x", "finish"}},
        {"stop_at_second_hop", "/r1", 2, false,
         {"willSend @/r1", "willSend @/r2 from 302", "willSend @/c from 301", "response 301", "finish"}},
        {"not_found", "/missing", -1, false, {"willSend @/missing", "response 404", "data gone", "finish"}},
        {"time_out", "/hold", -1, true, {"willSend @/hold", "fail NSURLErrorDomain -1001 @/hold"}},
        {"reset", "/reset", -1, false, {"willSend @/reset", "response 200", "data par", "fail NSURLErrorDomain -1005 @/reset"}},
    };
    // server.url("") gives the base URL that each case path is appended to.
    const std::string base = server.url("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Recorder::make();
        // With joinData set, every expected list carries at most one "data" entry per load.
        r->joinData = true;
        // In stop_at_second_hop the recorder gets 2, and the expected calls end with the 301
        // response and finish in place of a load of /c.
        r->stopAtHop = c.stopAtHop;
        startLoad(base + c.path, r.get());
        if (c.timesOut) {
            // The server holds the request; only the platform clock ends it.
            ASSERT_TRUE(waitFor([&] { return server.held() > 0; }));
            // 29 seconds leaves the load just short of its 30-second timeout, so it must not have
            // ended; the last second ends it.
            RunLoop::main().advance(29);
            EXPECT_FALSE(r->ended());
            RunLoop::main().advance(1);
        }
        // On failure, prints the last call heard so a hang shows where the load stopped.
        ASSERT_TRUE(waitFor([&] { return r->ended(); })) << (r->calls.empty() ? "" : r->calls.back());
        std::vector<std::string> expected;
        for (std::string call : c.calls) {
            // Replaces every '@', so "willSend @/a" becomes the base URL followed by "/a".
            for (std::size_t at; (at = call.find('@')) != std::string::npos;) call.replace(at, 1, base);
            expected.push_back(call);
        }
        EXPECT_EQ(r->calls, expected);
        // Transfers are released off the main thread, so this waits for them, while the count of
        // loads is checked at once.
        EXPECT_TRUE(waitFor([&] { return transport->activeTransfers() == 0; }));
        EXPECT_EQ(transport->activeLoads(), 0u);
    }
}

TEST_F(CurlLoads, NothingArrivesAfterCancel) {
    auto r = Recorder::make();
    // The recorder cancels the connection when the first piece of data arrives, which is the third
    // call after willSend and response.
    r->cancelOnFirstData = true;
    startLoad(server.url("/pieces"), r.get());
    ASSERT_TRUE(waitFor([&] { return r->calls.size() == 3; }));
    // The transfer is let go while the server still holds the rest; once it
    // is, nothing can come.
    EXPECT_TRUE(waitFor([&] { return transport->activeTransfers() == 0; }));
    // Runs whatever is already due on the main loop, so a callback queued before the transfer
    // ended would show up in calls.
    RunLoop::main().runDue();
    EXPECT_EQ(r->calls, (std::vector<std::string>{"willSend " + server.url("/pieces"), "response 200", "data one"}));
    EXPECT_EQ(transport->activeLoads(), 0u);
}

TEST_F(CurlLoads, SendsMethodHeadersAndBodyAndReadsHeadersWithoutRegardToCase) {
    auto request = NSMutableURLRequest::requestWithURL(NSURL::URLWithString(server.url("/echo")).get());
    request->setHTTPMethod("POST");
    // The body "k=v" ends up last in the echoed text.
    request->setHTTPBody(Data{'k', '=', 'v'});
    request->setValueForHTTPHeaderField(std::string("yes"), "X-Test");
    request->setValueForHTTPHeaderField(std::string("application/json"), "Content-Type");
    Ref<NSURLResponse> response;
    std::optional<Data> body;
    bool done = false;
    NSURLConnection::sendAsynchronousRequest(request.get(), NSOperationQueue::mainQueue(),
                                             [&](Ref<NSURLResponse> r, std::optional<Data> d, Ref<NSError>) {
                                                 response = r;
                                                 body = d;
                                                 done = true;
                                             });
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_TRUE(body);
    EXPECT_EQ(std::string(body->begin(), body->end()), "POST yes application/json k=v");
    auto* http = as<NSHTTPURLResponse>(response.get());
    ASSERT_TRUE(http);
    // The server set the header as X-Kestra-Type; it is read here in lower case.
    ASSERT_TRUE(http->valueForHTTPHeaderField("x-kestra-type"));
    EXPECT_EQ(*http->valueForHTTPHeaderField("x-kestra-type"), "1");
    EXPECT_EQ(http->MIMEType(), "text/plain");
}

// A delegate hears a body past its maximum as one failure, after no more of
// the body than the maximum.
TEST_F(CurlLoads, ABodyPastItsMaximumStopsTheTransfer) {
    struct Case {
        const char* path;
        std::size_t maximum;
        bool responds;
    };
    // /huge announces its length and is expected to fail with no response; /endless announces none
    // and is expected to respond, deliver data and then fail once past 1 MiB.
    const Case cases[] = {{"/huge", kURLLoadingMaximumBodyLength, false}, {"/endless", 1 << 20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = Recorder::make();
        r->joinData = true;
        auto request = NSMutableURLRequest::requestWithURL(NSURL::URLWithString(server.url(c.path)).get());
        request->setMaximumBodyLength(c.maximum);
        auto connection = NSURLConnection::connectionWithRequest(request.get(), r.get(), true);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return r->ended(); }, 60));
        EXPECT_EQ(r->calls.back(), "fail NSURLErrorDomain -1103 " + server.url(c.path));
        // 2 calls are willSend and the failure; 4 add the response and one joined data entry.
        EXPECT_EQ(r->calls.size(), c.responds ? 4u : 2u);
        if (c.responds) {
            // The data entry is "data " followed by the body, so 5 characters of prefix on top of
            // at most the maximum.
            EXPECT_LE(r->calls[2].size(), c.maximum + 5);
        }
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return transport->activeTransfers() == 0; }, 30));
    }
}

// A load's client at the seam, with no connection above it that could cancel
// a load: what it hears is what the transport queued for the main thread.
struct SeamClient : TransportClient {
    // Set by transportReceivedResponse; the /huge case expects it to stay false.
    bool responded = false;
    std::size_t received = 0;
    // Zero means no failure heard; ended() relies on any failure code being nonzero.
    long long failure = 0;
    bool finished = false;
    void transportReceivedResponse(NSURLResponse*) override { responded = true; }
    void transportReceivedData(const Data& data) override { received += data.size(); }
    void transportFinished() override { finished = true; }
    void transportFailed(long long code) override { failure = code; }
    bool ended() const { return finished || failure != 0; }
};

// The loading thread itself holds a body to the load's maximum, announced or
// not: the transfer ends though nobody cancels it, and no more than the
// maximum is queued for the main thread.
TEST_F(CurlLoads, TheTransportItselfStopsABodyPastItsMaximum) {
    constexpr std::size_t kMaximum = 1 << 20;
    struct Case {
        const char* path;
        bool responds;
    };
    const Case cases[] = {{"/huge", false}, {"/endless", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = NSMutableURLRequest::requestWithURL(NSURL::URLWithString(server.url(c.path)).get());
        request->setMaximumBodyLength(kMaximum);
        auto client = std::make_shared<SeamClient>();
        // The client goes straight to the transport with no NSURLConnection above it, so nothing
        // but the transport can end the transfer.
        transport->start(request.get(), client);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return client->ended(); }, testing::kRealTimeBound));
        EXPECT_EQ(client->failure, NSURLErrorDataLengthExceedsMaximum);
        EXPECT_EQ(client->responded, c.responds);
        // Counts bytes queued for the main thread, which must not pass the maximum even when no
        // length was announced.
        EXPECT_LE(client->received, kMaximum);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return transport->activeTransfers() == 0; }, testing::kRealTimeBound));
        EXPECT_EQ(transport->activeLoads(), 0u);
    }
}

TEST_F(CurlLoads, ManyResponseHeadersArriveWhole) {
    Ref<NSURLResponse> response;
    bool done = false;
    auto request = NSURLRequest::requestWithURL(NSURL::URLWithString(server.url("/headers")).get());
    NSURLConnection::sendAsynchronousRequest(request.get(), NSOperationQueue::mainQueue(),
                                             [&](Ref<NSURLResponse> got, std::optional<Data>, Ref<NSError>) {
                                                 response = got;
                                                 done = true;
                                             });
    ASSERT_TRUE(waitFor([&] { return done; }));
    auto* http = as<NSHTTPURLResponse>(response.get());
    ASSERT_TRUE(http);
    // More than 20000 because the h0..h19999 headers are joined by the ones set on top of them.
    EXPECT_GT(http->allHeaderFields().dictionary().size(), 20000u);
    ASSERT_TRUE(http->valueForHTTPHeaderField("H19999"));
    ASSERT_TRUE(http->valueForHTTPHeaderField("SAME"));
    // The two spellings of one name arrive as a single field, their values joined with ", ".
    EXPECT_EQ(*http->valueForHTTPHeaderField("SAME"), "a, b");
}

TEST_F(CurlLoads, ATestReachesNoHostButTheLoopback) {
    struct Case {
        const char* url;
        long long code;
    };
    // The environment lets a test reach only the loopback: an outside host and https to localhost
    // fail to connect, and an ftp URL is not supported at all.
    const Case cases[] = {
        {"http://example.com/", NSURLErrorCannotConnectToHost},
        {"https://localhost/", NSURLErrorCannotConnectToHost},
        {"ftp://127.0.0.1/file", NSURLErrorUnsupportedURL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = Recorder::make();
        startLoad(c.url, r.get());
        ASSERT_TRUE(waitFor([&] { return r->ended(); }));
        EXPECT_EQ(r->calls.back(), "fail NSURLErrorDomain " + std::to_string(c.code) + " " + c.url);
    }
    // The refusal of the outside host is logged along with its URL.
    EXPECT_TRUE(log::contains("refused http://example.com/"));
    EXPECT_EQ(transport->activeTransfers(), 0u);
}

}  // namespace
}  // namespace platform
