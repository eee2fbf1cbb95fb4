/*
 * Tests the URL connection end to end against a scripted transport and a delegate that writes each
 * callback as one line of text, so most tests compare a call log. The fixture installs the
 * transport and builds a fresh delegate and connection. It clears the response cache that all
 * connections share when it ends, so stored entries never carry into the next test. A load moves
 * forward only when a test advances the main run loop, which lets a test look at the connection
 * between start and finish. The cases cover how requests are built, refusal of a second start, the
 * memory cache and its keys, redirects, failures, a missing connection and cancel.
 */
#include "adlib/pipeline/url_connection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adlib/foundation/connection_factory.h"
#include "adlib/foundation/device.h"
#include "adlib/foundation/request_error.h"
#include "adlib/foundation/string_utilities.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/network/transport.h"
#include "tests/adlib/adlib_fixture.h"

namespace adlib {
namespace {

using testing::AdLibEnvironment;
using Script = ScriptedTransport::Script;

// The slotname is what the cache key is built from. The cache tests reuse this URL with seq=2 to
// land on the same entry.
constexpr const char* kAdURL = "http://ads.example/kestra/ad?slotname=home_banner&seq=1";

// Formats an error as domain and code so a failure can go into the call log. Anything that is not
// an NSError, including null, reads "none", as the missing-connection test expects.
std::string errorText(id error) {
    auto* e = as<NSError>(error);
    return e ? e->domain() + " " + std::to_string(e->code()) : std::string("none");
}

// Writes down every delegate call; can refuse redirects, ask for the cache,
// and start the next load from a finish.
class ConnectionDelegate : public NSObject {
public:
    // One entry per delegate callback, in the order of the calls. Tests compare the whole vector,
    // so an extra or missing call fails them.
    std::vector<std::string> calls;
    // Returned from the redirect question. When null, the redirect goes ahead. An error refuses
    // it, and that error comes back in the failure call.
    Ref<NSError> redirectAnswer;
    // Answer given when the connection asks whether a cached response may be used.
    bool useCache = false;
    // Body of the latest finish, kept so a test can inspect it after the load.
    Value lastBody;
    // Moved out in the finish handler, so the follow-up load starts only once and does not repeat
    // on its own finish.
    Ref<NSURL> restartWith;
    // Read during the finish because the connection drops its response once the load is over, as
    // ALoadFinishesWithItsBodyAndGoesIdle checks.
    long lastStatusInResponse = 0;
};

ConnectionDelegate* delegateOf(id self) { return as<ConnectionDelegate>(self); }

// Registers two classes by name and binds selectors to lambdas. The delegate class logs each
// callback, and its answers come from the fields above. The factory class returns a null
// connection for every request, which simulates a failure to create one. The fixture constructor
// calls this before it creates any object of these classes.
void registerTestClasses() {
    ClassBuilder<ConnectionDelegate>("TestURLConnectionDelegate", "NSObject")
        .method(sel::connection_shouldRedirectToURL_,
                [](id self, id, NSURL* url) {
                    delegateOf(self)->calls.push_back("redirect? " + url->absoluteString());
                    return Ref<Object>(delegateOf(self)->redirectAnswer);
                })
        .method(sel::connection_loadDidReceiveRedirectResponse_,
                [](id self, id, id response) {
                    delegateOf(self)->calls.push_back("redirected " + std::to_string(as<NSHTTPURLResponse>(response)->statusCode()));
                })
        .method(sel::connection_loadShouldUseCachedResponse_,
                [](id self, id, id) {
                    delegateOf(self)->calls.push_back("use cache?");
                    return delegateOf(self)->useCache;
                })
        .method(sel::connection_loadDidReceiveCachedResponse_,
                [](id self, id, id cached) {
                    delegateOf(self)->calls.push_back(as<YBXCachedURLResponse>(cached) ? "cached" : "cached (not an entry)");
                })
        .method(sel::connection_loadDidFinish_baseURL_,
                [](id self, id connection, Value body, NSURL* base) {
                    auto* d = delegateOf(self);
                    // A null body or a null base URL prints "(nil)", so a missing value still
                    // shows in the log.
                    d->calls.push_back("finish " + body.stringOr("(nil)") + " @ " + (base ? base->absoluteString() : "(nil)"));
                    d->lastBody = body;
                    if (auto* http = as<NSHTTPURLResponse>(sel::response(connection).get())) d->lastStatusInResponse = http->statusCode();
                    // Restarts on the same connection from inside its own finish.
                    // AFinishMayStartTheNextLoad checks that this start is accepted at that point.
                    if (Ref<NSURL> next = std::move(d->restartWith)) sel::startWithURL_forDelegate_(connection, next.get(), self);
                })
        .method(sel::connection_loadDidFail_httpStatusCode_, [](id self, id, id error, long long status) {
            // The status is -1 when no response arrived before the failure, as the failure cases
            // show.
            delegateOf(self)->calls.push_back("fail " + errorText(error) + " " + std::to_string(status));
        });
    // Used by WithoutAConnectionTheStartFailsAndALaterOneWorks in place of the shared factory.
    ClassBuilder<NSObject>("TestNoConnectionFactory", "NSObject")
        .method(sel::connectionWithRequest_delegate_startImmediately_, [](id, NSURLRequest*, id, bool) { return Ref<Object>(); });
}

class URLConnections : public ::testing::Test {
protected:
    URLConnections() {
        registerTestClasses();
        // The transport is installed before any connection exists, so every load goes to the
        // scripted answers.
        network::setTransport(transport);
        delegate = as<ConnectionDelegate>(newObject("TestURLConnectionDelegate").get());
        connection = as<YBXURLConnection>(newObject("YBXURLConnection").get());
    }
    // The memory cache is static and shared by all connections, so it is emptied after each test.
    ~URLConnections() override { YBXURLConnection::clearCache(); }

    static Ref<NSURL> url(std::string_view text) { return NSURL::URLWithString(text); }
    void answer(std::string_view text, Script script) { transport->answer(std::string(text), std::move(script)); }
    static Script page(std::string body, std::vector<std::pair<std::string, std::string>> headers = {}, long status = 200) {
        Script s = Script::body({std::move(body)}, status);
        for (auto& h : headers) s.headers.push_back(std::move(h));
        return s;
    }
    // Returns whether the connection accepted the start. The error out-parameter is optional.
    bool start(std::string_view text, Ref<Object>* error = nullptr) {
        return sel::startWithURL_forDelegate_error_(connection.get(), url(text).get(), delegate.get(), error);
    }
    // Loads the URL to its end on a fresh connection.
    void load(std::string_view text) {
        // A new connection each time, so state left by an earlier load, such as allowCache after a
        // cache hit, does not carry over.
        connection = as<YBXURLConnection>(newObject("YBXURLConnection").get());
        ASSERT_TRUE(start(text));
        // One run-loop tick is enough for a scripted load to reach its finish or failure.
        RunLoop::main().advance(1);
    }

    AdLibEnvironment env;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    Ref<ConnectionDelegate> delegate;
    Ref<YBXURLConnection> connection;
};

// Builds a request for each combination of data and type, first without a user agent and then with
// one. Only body plus type gives a POST. In that case Content-Length is the body size (three bytes
// for a=1) and Content-Type is the given type. Every other combination is a GET with no body and
// no content headers.
TEST_F(URLConnections, RequestsCarryTheUserAgentAndPostOnlyWithBodyAndType) {
    const Value body(Data{'a', '=', '1'});
    struct Case {
        const char* name;
        Value data, type;
        const char* method;
        const char* length;
        const char* contentType;
    } cases[] = {
        {"neither", Value(), Value(), "GET", nullptr, nullptr},
        {"body without type", body, Value(), "GET", nullptr, nullptr},
        {"type without body", Value(), Value("application/json"), "GET", nullptr, nullptr},
        {"both", body, Value("application/x-www-form-urlencoded"), "POST", "3", "application/x-www-form-urlencoded"},
    };
    auto header = [](NSURLRequest* r, std::string_view name) { return r->valueForHTTPHeaderField(name); };
    for (int agentSet = 0; agentSet < 2; ++agentSet) {
        // The agent is set once, before the second pass, and stays set for all its cases.
        if (agentSet) YBXDevice::currentDevice()->setUserAgentString(Value("Mozilla/5.0 (iPhone) Test"));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (agentSet ? " with agent" : " without agent"));
            Ref<NSURLRequest> r = as<NSURLRequest>(sel::requestForURL_withData_andType_(connection.get(), url(kAdURL).get(), c.data, c.type));
            ASSERT_TRUE(r);
            EXPECT_EQ(r->URL()->absoluteString(), kAdURL);
            EXPECT_EQ(r->HTTPMethod(), c.method);
            if (agentSet) {
                ASSERT_TRUE(header(r.get(), "User-Agent"));
                EXPECT_EQ(*header(r.get(), "User-Agent"), "Mozilla/5.0 (iPhone) Test");
            } else {
                EXPECT_FALSE(header(r.get(), "User-Agent"));
            }
            EXPECT_EQ(header(r.get(), "Content-Length") ? *header(r.get(), "Content-Length") : "(none)", c.length ? c.length : "(none)");
            EXPECT_EQ(header(r.get(), "Content-Type") ? *header(r.get(), "Content-Type") : "(none)", c.contentType ? c.contentType : "(none)");
            // A GET carries an empty body even when data was passed.
            EXPECT_EQ(r->HTTPBody(), c.length ? body.data() : Data());
        }
    }
    // What start sends is that request.
    answer(kAdURL, page("<html></html>"));
    // A body with type text/plain makes the request that start sends a POST, which the transport
    // logs with the method.
    ASSERT_TRUE(sel::startWithURL_withData_andType_forDelegate_(connection.get(), url(kAdURL).get(), body, Value("text/plain"), delegate.get()));
    RunLoop::main().advance(1);
    ASSERT_EQ(transport->log(), std::vector<std::string>{std::string("POST ") + kAdURL});
    EXPECT_EQ(*transport->requests().at(0)->valueForHTTPHeaderField("Content-Type"), "text/plain");
}

// One load makes two delegate calls: the cache question, then the finish with the body and the
// loaded URL as base. Afterwards the connection is idle and has dropped its source URL and its
// response.
TEST_F(URLConnections, ALoadFinishesWithItsBodyAndGoesIdle) {
    answer(kAdURL, page("<html>ad</html>"));
    ASSERT_TRUE(start(kAdURL));
    EXPECT_TRUE(sel::isInProgress(connection.get()));
    RunLoop::main().advance(1);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"use cache?", std::string("finish <html>ad</html> @ ") + kAdURL}));
    EXPECT_EQ(delegate->lastStatusInResponse, 200);
    EXPECT_FALSE(sel::isInProgress(connection.get()));
    EXPECT_FALSE(sel::sourceURL(connection.get()));
    EXPECT_FALSE(sel::response(connection.get()));
}

// While a load runs, another start returns false. Its error is in the network domain and names the
// URL being loaded. The running load is untouched, so the transport sees exactly one request.
TEST_F(URLConnections, ASecondStartIsRefusedAndTheRunningLoadGoesOn) {
    answer(kAdURL, page("first"));
    ASSERT_TRUE(start(kAdURL));
    Ref<Object> error;
    EXPECT_FALSE(start("http://ads.example/other", &error));
    auto* e = as<NSError>(error.get());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->domain(), kYBXErrorDomain);
    EXPECT_EQ(e->code(), YBXErrorCodeNetwork);
    EXPECT_EQ(e->localizedDescription(), std::string("Ignoring -- Currently loading ") + kAdURL);
    EXPECT_FALSE(start("http://ads.example/other"));  // without an out-parameter
    RunLoop::main().advance(1);
    EXPECT_EQ(delegate->calls.back(), std::string("finish first @ ") + kAdURL);
    EXPECT_EQ(transport->log().size(), 1u);
}

TEST_F(URLConnections, AFinishMayStartTheNextLoad) {
    answer(kAdURL, page("first"));
    answer("http://ads.example/next", page("second"));
    delegate->restartWith = url("http://ads.example/next");
    ASSERT_TRUE(start(kAdURL));
    // The first tick finishes the first load, whose finish starts the second. The second tick
    // finishes that one.
    RunLoop::main().advance(1);
    RunLoop::main().advance(1);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"use cache?", std::string("finish first @ ") + kAdURL, "use cache?",
                                                         "finish second @ http://ads.example/next"}));
}

// URLs that carry a slotname share a key built from host, path and slotname only, so seq and other
// parameters such as dt do not matter, nor does their order. Without a slotname, seq=1 and seq=2
// get different keys.
TEST_F(URLConnections, CacheKeysAreShared) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"http://ads.example/kestra/ad?slotname=s1&seq=1", "http://ads.example/kestra/ad?seq=2&slotname=s1&dt=9", true},
        {"http://ads.example/kestra/ad?slotname=s1", "http://ads.example/kestra/ad?slotname=s2", false},
        {"http://ads.example/kestra/ad?slotname=s1", "http://other.example/kestra/ad?slotname=s1", false},
        {"http://ads.example/kestra/ad?slotname=s1", "http://ads.example/kestra/mads?slotname=s1", false},
        {"http://ads.example/kestra/ad?seq=1", "http://ads.example/kestra/ad?seq=2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(YBXURLConnection::cacheKeyForURL(url(c.a).get()) == YBXURLConnection::cacheKeyForURL(url(c.b).get()), c.same);
    }
    // The class method is also reached through the class object and checked against fixed expected
    // hashes.
    Class* cls = objc_getClass("YBXURLConnection");
    // With slotname: host ads.example, path /kestra/ad and slotname s1 joined give
    // ads.example/kestra/ads1, and that string is hashed with MD5.
    EXPECT_EQ(sel::cacheKeyForURL_(cls, url("http://ads.example/kestra/ad?slotname=s1&seq=1").get()),
              ybx_MD5String("ads.example/kestra/ads1").string());
    // Without a slotname the whole URL string is hashed.
    EXPECT_EQ(sel::cacheKeyForURL_(cls, url("http://ads.example/kestra/ad?seq=1").get()),
              ybx_MD5String("http://ads.example/kestra/ad?seq=1").string());
}

TEST_F(URLConnections, OnlyASuccessWithExpiryIsStoredAndItIsServedAtTheResponse) {
    delegate->useCache = true;
    struct Case {
        const char* name;
        Script script;
        bool stored;
        const char* finish;
    } cases[] = {
        {"no expiry", page("{\"ad\":1}"), false, "finish {\"ad\":1} @ "},
        {"no-cache pragma", page("{\"ad\":1}", {{"Cache-Control", "max-age=60"}, {"Pragma", "no-cache"}}), false, "finish {\"ad\":1} @ "},
        {"a 404 with max-age finishes, unstored", page("missing", {{"Cache-Control", "max-age=60"}}, 404), false, "finish missing @ "},
        {"a 500 with max-age finishes, unstored", page("oops", {{"Cache-Control", "max-age=60"}}, 500), false, "finish oops @ "},
        {"max-age 60", page("{\"ad\":1}", {{"Cache-Control", "max-age=60"}}), true, "finish {\"ad\":1} @ "},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty cache, so the count reflects that case alone.
        YBXURLConnection::clearCache();
        delegate->calls.clear();
        answer(kAdURL, c.script);
        load(kAdURL);
        EXPECT_EQ(delegate->calls, (std::vector<std::string>{"use cache?", c.finish + std::string(kAdURL)}));
        EXPECT_EQ(YBXURLConnection::memoryCache()->count(), c.stored ? 1u : 0u);
    }
    // The stored entry answers another request of the slot at its response:
    // the cached body, not the new one, and the load stops there.
    delegate->calls.clear();
    // A different seq but the same slot, so it has the same key as kAdURL.
    const char* sameSlot = "http://ads.example/kestra/ad?slotname=home_banner&seq=2";
    answer(sameSlot, page("{\"ad\":2}"));
    connection = as<YBXURLConnection>(newObject("YBXURLConnection").get());
    ASSERT_TRUE(start(sameSlot));
    RunLoop::main().advance(1);
    // The finish carries the cached body and the cached entry's destination URL (kAdURL), not the
    // URL that was asked for. No transport load is left running.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"use cache?", "cached", std::string("finish {\"ad\":1} @ ") + kAdURL}));
    EXPECT_FALSE(sel::isInProgress(connection.get()));
    EXPECT_EQ(transport->activeLoads(), 0u);

    // Once allowed, a later start of the same connection is served at once, synchronously.
    delegate->calls.clear();
    // After the hit at the response, allowCache is true. The next start then calls "cached" and
    // the finish before it returns, and the cache question is not asked again.
    EXPECT_TRUE(sel::allowCache(connection.get()));
    ASSERT_TRUE(start(sameSlot));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"cached", std::string("finish {\"ad\":1} @ ") + kAdURL}));
    EXPECT_FALSE(sel::isInProgress(connection.get()));
}

TEST_F(URLConnections, AMemoryCacheHitAtTheResponseCancelsTheNetworkLoad) {
    delegate->useCache = true;
    answer(kAdURL, page("{\"ad\":1}", {{"Cache-Control", "max-age=60"}}));
    load(kAdURL);
    ASSERT_EQ(YBXURLConnection::memoryCache()->count(), 1u);
    // The same slot's next request, whose body would take a minute.
    const char* sameSlot = "http://ads.example/kestra/ad?slotname=home_banner&seq=2";
    // The body comes in two chunks 60 seconds apart, so within one tick the finish can only come
    // from the cache. No active transport load afterwards shows that the network load was stopped.
    Script slow = page("{\"ad\":2}");
    slow.chunks = {"{\"ad\"", ":2}"};
    slow.chunkDelay = 60;
    answer(sameSlot, slow);
    delegate->calls.clear();
    connection = as<YBXURLConnection>(newObject("YBXURLConnection").get());
    ASSERT_TRUE(start(sameSlot));
    RunLoop::main().advance(1);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"use cache?", "cached", std::string("finish {\"ad\":1} @ ") + kAdURL}));
    EXPECT_EQ(transport->activeLoads(), 0u);
}

// With max-age 60, the entry is still returned at 30 seconds. At 61 seconds the lookup returns
// nothing and also removes the entry from the memory cache.
TEST_F(URLConnections, AnExpiredEntryIsRemovedOnLookup) {
    delegate->useCache = true;
    answer(kAdURL, page("{}", {{"Cache-Control", "max-age=60"}}));
    load(kAdURL);
    ASSERT_EQ(YBXURLConnection::memoryCache()->count(), 1u);
    RunLoop::main().advance(30);
    EXPECT_TRUE(sel::cachedResponseForURL_(connection.get(), url(kAdURL).get()));
    RunLoop::main().advance(31);
    EXPECT_FALSE(sel::cachedResponseForURL_(connection.get(), url(kAdURL).get()));
    EXPECT_EQ(YBXURLConnection::memoryCache()->count(), 0u);
}

TEST_F(URLConnections, TheMemoryCacheKeepsAtMostTwentyFive) {
    Ref<NSHTTPURLResponse> response = NSHTTPURLResponse::make(url(kAdURL).get(), 200, {});
    const Value later(NSDate::dateWithTimeIntervalSinceNow(600));
    // Twenty-six entries go in under distinct keys while the limit is 25.
    for (int i = 0; i < 26; ++i) {
        Ref<Object> entry = sel::initWithResponse_data_expirationDate_destinationURL_(alloc("YBXCachedURLResponse"), response.get(),
                                                                                      Value(Data{'x'}), later, url(kAdURL).get());
        ASSERT_TRUE(entry);
        YBXURLConnection::memoryCache()->setObject(Value(entry.get()), "key" + std::to_string(i));
    }
    EXPECT_EQ(YBXURLConnection::memoryCache()->countLimit(), 25);
    EXPECT_EQ(YBXURLConnection::memoryCache()->count(), 25u);
    // key0, the first one stored, is the entry evicted, while key25, the last, remains.
    EXPECT_TRUE(YBXURLConnection::memoryCache()->objectForKey("key0").isNil());
    EXPECT_FALSE(YBXURLConnection::memoryCache()->objectForKey("key25").isNil());
}

TEST_F(URLConnections, ACachedResponseNeedsResponseDataAndExpiry) {
    Ref<NSHTTPURLResponse> response = NSHTTPURLResponse::make(url(kAdURL).get(), 200, {});
    const Value later(NSDate::dateWithTimeIntervalSinceNow(600));
    // Builds an entry by calling the initializer on a freshly allocated object, with kAdURL as its
    // destination.
    auto make = [&](id r, Value data, Value expiry) {
        return sel::initWithResponse_data_expirationDate_destinationURL_(alloc("YBXCachedURLResponse"), r, data, expiry, url(kAdURL).get());
    };
    // Each of response, data and expiration date is required. Leaving out any one makes the
    // initializer return null.
    EXPECT_FALSE(make(nullptr, Value(Data{'x'}), later));
    EXPECT_FALSE(make(response.get(), Value(), later));
    EXPECT_FALSE(make(response.get(), Value(Data{'x'}), Value()));
    Ref<Object> entry = make(response.get(), Value(Data{'x'}), later);
    ASSERT_TRUE(entry);
    // The accessors give back the same response object and the values passed in.
    EXPECT_EQ(sel::response(entry.get()).get(), response.get());
    EXPECT_EQ(sel::data(entry.get()), Value(Data{'x'}));
    EXPECT_EQ(sel::expirationDate(entry.get()), later);
    EXPECT_EQ(as<NSURL>(sel::destinationURL(entry.get()).get())->absoluteString(), kAdURL);
}

// A redirect first asks the delegate with the target URL, then tells it the 302 response. The
// finish reports the final URL as base. When the delegate refuses with an error, the load fails
// with that error and status -1. No further calls come even after five more seconds, and nothing
// is left loading.
TEST_F(URLConnections, RedirectsAreToldAndMayBeRefused) {
    answer(kAdURL, Script::redirect("http://cdn.example/ad.html"));
    answer("http://cdn.example/ad.html", page("<html>final</html>"));
    load(kAdURL);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"redirect? http://cdn.example/ad.html", "redirected 302", "use cache?",
                                                         "finish <html>final</html> @ http://cdn.example/ad.html"}));

    delegate->calls.clear();
    delegate->redirectAnswer = NSError::errorWithDomain("com.orvane.test", 7);
    load(kAdURL);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"redirect? http://cdn.example/ad.html", "fail com.orvane.test 7 -1"}));
    RunLoop::main().advance(5);
    EXPECT_EQ(delegate->calls.size(), 2u);
    EXPECT_FALSE(sel::isInProgress(connection.get()));
    EXPECT_EQ(transport->activeLoads(), 0u);
    // Three requests: the origin and the target in the first load, and only the origin in the
    // refused one.
    EXPECT_EQ(transport->log().size(), 3u);  // the refused hop was never loaded
}

// The status in a failure is that of the response received before it, or -1 when none came. The
// 500 case fails after its first chunk, so it reports 500.
TEST_F(URLConnections, FailuresCarryTheStatusOfTheResponseSoFar) {
    struct Case {
        const char* name;
        Script script;
        const char* call;
    } cases[] = {
        {"no response", Script::failure(NSURLErrorCannotConnectToHost), "fail NSURLErrorDomain -1004 -1"},
        {"a reset after a 500's first piece", [] {
             Script s = page("par", {}, 500);
             s.chunks.push_back("tial");
             s.failCode = NSURLErrorNetworkConnectionLost;
             s.failAfterFirstChunk = true;
             return s;
         }(), "fail NSURLErrorDomain -1005 500"},
        {"an unscripted host", Script{}, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->calls.clear();
        if (c.call) answer(kAdURL, c.script);
        // The unscripted case loads a host that has no answer.
        load(c.call ? kAdURL : "http://nowhere.example/");
        RunLoop::main().advance(5);
        ASSERT_FALSE(delegate->calls.empty());
        if (c.call) EXPECT_EQ(delegate->calls.back(), c.call);
        else EXPECT_EQ(delegate->calls.back().substr(0, 20), "fail NSURLErrorDomai");
        EXPECT_FALSE(sel::isInProgress(connection.get()));
        // After a failure the connection is idle and holds no response.
        EXPECT_FALSE(sel::response(connection.get()));
    }
}

// When the factory returns no connection, start returns false and leaves the out-parameter as it
// was, which is the sentinel. It tells the delegate at once, with no error and status -1. With the
// previous factory restored, the same connection loads normally.
TEST_F(URLConnections, WithoutAConnectionTheStartFailsAndALaterOneWorks) {
    Ref<Object> previous = sharedConnectionFactory();
    setSharedConnectionFactory(newObject("TestNoConnectionFactory").get());
    Ref<Object> sentinel = newObject("NSObject");
    Ref<Object> error = sentinel;
    EXPECT_FALSE(start(kAdURL, &error));
    EXPECT_EQ(error.get(), sentinel.get());
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"fail none -1"});
    EXPECT_FALSE(sel::isInProgress(connection.get()));

    setSharedConnectionFactory(previous.get());
    delegate->calls.clear();
    answer(kAdURL, page("works"));
    EXPECT_TRUE(start(kAdURL, &error));
    RunLoop::main().advance(1);
    EXPECT_EQ(delegate->calls.back(), std::string("finish works @ ") + kAdURL);
}

// cancel leaves the connection idle and drops its delegate. It stops the transport load, so no
// callback comes even after a tick.
TEST_F(URLConnections, CancelSilencesAndStopIdles) {
    answer(kAdURL, page("late"));
    ASSERT_TRUE(start(kAdURL));
    sel::cancel(connection.get());
    EXPECT_FALSE(sel::isInProgress(connection.get()));
    EXPECT_FALSE(sel::delegate(connection.get()));
    RunLoop::main().advance(1);
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_EQ(transport->activeLoads(), 0u);
}

TEST_F(URLConnections, TheDefaultCachePathIsUnderCaches) {
    // The user caches directory.
    const std::string caches = NSSearchPathForDirectoriesInDomains(NSCachesDirectory, NSUserDomainMask, true).array().at(0).string();
    // The default cache path is a subdirectory under that directory.
    EXPECT_EQ(sel::defaultCachePath(objc_getClass("YBXURLConnection")), Value(caches + "/Marlex"));
    // A connection uses the shared factory unless told otherwise.
    EXPECT_EQ(sel::connectionFactory(connection.get()).get(), sharedConnectionFactory().get());
}

}  // namespace
}  // namespace adlib
