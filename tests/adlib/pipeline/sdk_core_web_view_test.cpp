// The SDK-core page: its states, its command list, its one-time observers,
// its navigation policy and its message handler, on the scripted engine with
// the queues drained by hand.
#include "adlib/pipeline/sdk_core_web_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/format.h"
#include "platform/foundation/log.h"
#include "tests/adlib/pipeline/sdk_core_test_support.h"

namespace adlib {
namespace {

using testing::requestFor;

// A one-time observer: each notification with the page's state then and
// whether it came on the main thread.
class LoadObserver : public NSObject {
public:
    // One entry per notification, holding the page's state at the moment it was delivered, so the
    // length counts deliveries and the order is the order they came in.
    std::vector<long long> states;
    // Starts true and is ANDed with each call's thread check, so a single call off the main thread
    // leaves it false for the rest of the test.
    bool allOnMain = true;
};

// The handler's delegate: one line per call.
class HandlerDelegate : public NSObject {
public:
    // Each entry is the call's name followed by its request_id, or "-" when the message has none;
    // "constants" carries no id at all.
    std::vector<std::string> calls;
    std::vector<Value> values;  // the parameters, headers or constants of each call
    // Only loadAd calls push here, so its indices match calls and values only when every recorded
    // call was a loadAd, as in the ad-delivery test.
    std::vector<Ref<Object>> ads;
    bool allOnMain = true;
};

// Registers both helper classes with the runtime under fixed names so that newObject can build
// them by name; each fixture's constructor calls it before making either object.
void registerTestClasses() {
    ClassBuilder<LoadObserver>("TestSDKCoreLoadObserver", "NSObject")
        .method(sel::didFinishLoadingSDKCoreInSDKCoreWebView_, [](id self, id page) {
            auto* o = as<LoadObserver>(self);
            o->allOnMain = o->allOnMain && NSThread::isMainThread();
            // The state is read inside the callback, so it is the page's state at delivery, not at
            // registration.
            o->states.push_back(as<YBXSDKCoreWebView>(page)->state());
        });
    // Shared by all four delegate methods: it checks the thread, then appends the name and the
    // value together, so calls[i] and values[i] always describe the same call.
    auto record = [](id self, std::string call, Value value) {
        auto* d = as<HandlerDelegate>(self);
        d->allOnMain = d->allOnMain && NSThread::isMainThread();
        d->calls.push_back(std::move(call));
        d->values.push_back(std::move(value));
    };
    // The method lambdas below capture nothing, and they reach this copy because a static local
    // can be used without a capture.
    static auto recordCall = record;
    ClassBuilder<HandlerDelegate>("TestSDKCoreHandlerDelegate", "NSObject")
        .method(sel::SDKCorePMSGHandler_loadAdParameters_requestID_,
                [](id self, id, Value parameters, Value id) { recordCall(self, "loadAdURL " + id.stringOr("-"), parameters); })
        .method(sel::SDKCorePMSGHandler_didReceiveInvalidAdParameters_requestID_,
                [](id self, id, Value parameters, Value id) { recordCall(self, "invalid " + id.stringOr("-"), parameters); })
        .method(sel::SDKCorePMSGHandler_loadSDKConstants_, [](id self, id, Value constants) { recordCall(self, "constants", constants); })
        .method(sel::SDKCorePMSGHandler_loadAd_headers_requestID_, [](id self, id, id ad, Value headers, Value id) {
            // The ad object is kept on its own, while the headers go into values like the other
            // calls' parameters.
            as<HandlerDelegate>(self)->ads.emplace_back(ad);
            recordCall(self, "loadAd " + id.stringOr("-"), headers);
        });
}

// Each test gets a fresh page wired to the recording observer and delegate; work the page queues
// runs only when settle drains its queues, so a test can look at the page before and after that
// work.
class SDKCoreWebViewTest : public testing::ManualSDKCore {
protected:
    SDKCoreWebViewTest() {
        registerTestClasses();
        // The page is made through alloc and init, as the runtime would make it, and then viewed
        // as its C++ type.
        page = as<YBXSDKCoreWebView>(sel::init(alloc("YBXSDKCoreWebView")).get());
        observer = as<LoadObserver>(newObject("TestSDKCoreLoadObserver").get());
        delegate = as<HandlerDelegate>(newObject("TestSDKCoreHandlerDelegate").get());
        // Set straight on the handler's field, so every message the handler passes on from here on
        // reaches the recorder.
        page->handler()->delegate_ = delegate.get();
        // Read once here; settle drains exactly these two queues and no others of the page.
        lockQueue = page->lockQueue();
        commandQueue = page->commandQueue();
    }

    // Runs the work that earlier calls posted to the page's lock and command queues; a test that
    // expects nothing to have happened yet checks before calling it.
    void settle() { testing::settle({lockQueue, commandQueue}); }
    // Forces a state without any load taking place, so a test can start from any of the four
    // states.
    void setState(long long state) {
        page->setState(state);
        settle();
    }
    // With the scripted page set never to end, this leaves the page in Loading until the test
    // reports the finish itself.
    void load() {
        page->refreshSDKCore();
        settle();
    }
    // A failure as the web view reports it, under the given key.
    void fail(std::string_view key, std::string url) {
        // The userInfo holds one entry under the key given, so each case picks which error key
        // carries the failing URL; the domain and the code stay those of a timeout.
        Ref<NSError> error = NSError::errorWithDomain(NSURLErrorDomain, NSURLErrorTimedOut, Value{{std::string(key), Value(url)}});
        // Calls the page's web-view delegate method directly, in the way the web view reports a
        // failed load.
        sel::webView_didFailLoadWithError_(page.get(), page->webView(), error.get());
        settle();
    }

    Ref<YBXSDKCoreWebView> page;
    dispatch_queue_t lockQueue = nullptr;
    dispatch_queue_t commandQueue = nullptr;
    Ref<LoadObserver> observer;
    Ref<HandlerDelegate> delegate;
};

TEST_F(SDKCoreWebViewTest, APageIsMadeHiddenAndNotLoaded) {
    ASSERT_TRUE(page);
    EXPECT_EQ(page->state(), YBXSDKCoreWebViewStateNotLoaded);
    EXPECT_FALSE(page->hasSDKCoreLoadedAtLeastOnce());
    ASSERT_TRUE(page->webView());
    EXPECT_EQ(sel::delegate(page->webView()).get(), page.get());
    EXPECT_EQ(sel::SDKCorePMSGHandler(page.get()).get(), page->handler());
    // Maps each action name in a pmsg URL to the handler selector it calls; an action that is not
    // in this table is what the navigation test treats as unhandled.
    EXPECT_EQ(sel::actionSelectors(page->handler()),
              (Value{{"loadAdURL", "didReceiveloadAdURLAction:"},
                     {"loadAd", "didReceiveLoadAdAction:"},
                     {"invalidRequest", "didReceiveInvalidAdRequestAction:"},
                     {"loadSdkConstants", "didReceiveloadSDKConstantsAction:"}}));
    // No request for the page goes out before the first refresh.
    EXPECT_EQ(pageLoads(), 0u);
}

TEST_F(SDKCoreWebViewTest, ARefreshLoadsThePageAddressOnce) {
    // refreshSDKCore switches to Loading synchronously; the load itself completes only once the
    // queues are drained.
    page->refreshSDKCore();
    EXPECT_EQ(page->state(), YBXSDKCoreWebViewStateLoading);
    settle();
    EXPECT_EQ(page->state(), YBXSDKCoreWebViewStateLoaded);
    EXPECT_TRUE(page->hasSDKCoreLoadedAtLeastOnce());
    // Exactly one GET, for the page URL, reaches the scripted transport.
    EXPECT_EQ(transport->log(), std::vector<std::string>{"GET " + YBXSDKCorePageURL()});
    EXPECT_EQ(pageLoads(), 1u);
}

TEST_F(SDKCoreWebViewTest, CommandsWaitForTheLoadedPageAndRunInOrderButNotOnAFailedOne) {
    // A command given while NotLoaded is kept for later, not run, so nothing has been evaluated
    // after the drain.
    page->executeJavaScriptCommand("sent(0);");
    settle();
    EXPECT_TRUE(evaluatedStartingWith("sent(").empty());
    // The page never ends its load by itself, so the page stays Loading until webViewDidFinishLoad
    // is called by hand below.
    pages.whenLoaded(YBXSDKCorePageURL(), webkit::PageScript().neverEnd());
    load();
    ASSERT_EQ(page->state(), YBXSDKCoreWebViewStateLoading);
    page->executeJavaScriptCommand("sent(1);");
    settle();
    EXPECT_TRUE(evaluatedStartingWith("sent(").empty());
    // The finish runs the kept commands in the order they were given, the one from before the load
    // first.
    sel::webViewDidFinishLoad_(page.get(), page->webView());
    settle();
    EXPECT_EQ(evaluatedStartingWith("sent("), (std::vector<std::string>{"sent(0);", "sent(1);"}));
    page->executeJavaScriptCommand("sent(2);");
    settle();
    EXPECT_EQ(evaluatedStartingWith("sent(").back(), "sent(2);");

    // Failing a load of the page's own URL moves the page to Failed.
    fail(NSURLErrorKey, YBXSDKCorePageURL());
    ASSERT_EQ(page->state(), YBXSDKCoreWebViewStateFailed);
    page->executeJavaScriptCommand("sent(3);");
    settle();
    // The state is forced back to Loading because a finish changes nothing unless the page is
    // loading.
    setState(YBXSDKCoreWebViewStateLoading);
    sel::webViewDidFinishLoad_(page.get(), page->webView());
    settle();
    // sent(3), given while the page was Failed, never runs, even after a later finish, so the list
    // still ends at sent(2);.
    EXPECT_EQ(evaluatedStartingWith("sent("), (std::vector<std::string>{"sent(0);", "sent(1);", "sent(2);"}));
}

TEST_F(SDKCoreWebViewTest, TheFiftyFirstWaitingCommandPushesOutTheFirst) {
    // 51 commands wait before any load; the list keeps at most 50, so c(1) is dropped and c(2)
    // through c(51) run once the page loads.
    for (int i = 1; i <= 51; ++i) page->executeJavaScriptCommand(format("c(%d);", i));
    load();
    std::vector<std::string> expected;
    for (int i = 2; i <= 51; ++i) expected.push_back(format("c(%d);", i));
    EXPECT_EQ(evaluatedStartingWith("c("), expected);
}

TEST_F(SDKCoreWebViewTest, ObserversAreToldOnceOnTheMainQueueWhenALoadEnds) {
    // While loading: at the finish.
    pages.whenLoaded(YBXSDKCorePageURL(), webkit::PageScript().neverEnd());
    load();
    page->addObserverForOneTimeNotification(observer.get());
    page->addObserverForOneTimeNotification(observer.get());  // a set
    settle();
    // Nothing is told while the load is still under way.
    EXPECT_TRUE(observer->states.empty());
    sel::webViewDidFinishLoad_(page.get(), page->webView());
    settle();
    // Only one entry despite the double registration, and it holds the state after the finish.
    EXPECT_EQ(observer->states, std::vector<long long>{YBXSDKCoreWebViewStateLoaded});
    // The next end is not told without a new registration.
    fail(NSURLErrorKey, YBXSDKCorePageURL());
    // The failure also ends a load, but the observer went after its single notification, so the
    // count stays at one.
    EXPECT_EQ(observer->states.size(), 1u);
    // Added after the end: told at once, later, on the main queue, once.
    page->addObserverForOneTimeNotification(observer.get());
    // Still one: for a load that has already ended, the notification is queued rather than
    // delivered inside the add call.
    EXPECT_EQ(observer->states.size(), 1u);
    // Drained twice before checking; the new entry reports Failed, the state the last load ended
    // in.
    settle();
    settle();
    EXPECT_EQ(observer->states, (std::vector<long long>{YBXSDKCoreWebViewStateLoaded, YBXSDKCoreWebViewStateFailed}));
    EXPECT_TRUE(observer->allOnMain);
    // A removed observer hears nothing.
    setState(YBXSDKCoreWebViewStateLoading);
    page->addObserverForOneTimeNotification(observer.get());
    settle();
    // Registered while Loading and removed before the finish, so the count stays at two.
    page->removeObserver(observer.get());
    sel::webViewDidFinishLoad_(page.get(), page->webView());
    settle();
    EXPECT_EQ(observer->states.size(), 2u);
}

TEST_F(SDKCoreWebViewTest, LoadResultsChangeTheStateOnlyForThePageItself) {
    // A finish while not loading changes nothing.
    sel::webViewDidFinishLoad_(page.get(), page->webView());
    settle();
    EXPECT_EQ(page->state(), YBXSDKCoreWebViewStateNotLoaded);
    EXPECT_FALSE(page->hasSDKCoreLoadedAtLeastOnce());
    setState(YBXSDKCoreWebViewStateLoading);
    sel::webViewDidFinishLoad_(page.get(), page->webView());
    settle();
    EXPECT_EQ(page->state(), YBXSDKCoreWebViewStateLoaded);
    EXPECT_TRUE(page->hasSDKCoreLoadedAtLeastOnce());

    // Only a failing URL other than the page's leaves the page Loading; the page URL under any of
    // the three keys fails the page.
    struct Case {
        std::string_view key;
        std::string url;
        long long after;
    } cases[] = {
        {NSURLErrorKey, "http://127.0.0.1/other.js", YBXSDKCoreWebViewStateLoading},
        {NSURLErrorKey, YBXSDKCorePageURL(), YBXSDKCoreWebViewStateFailed},
        {NSURLErrorFailingURLStringErrorKey, YBXSDKCorePageURL(), YBXSDKCoreWebViewStateFailed},
        {NSURLErrorFailingURLErrorKey, YBXSDKCorePageURL(), YBXSDKCoreWebViewStateFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.url);
        setState(YBXSDKCoreWebViewStateLoading);
        page->addObserverForOneTimeNotification(observer.get());
        settle();
        // Counted before the failure, so each case checks for exactly one more notification, even
        // in the case where the state does not change.
        const std::size_t told = observer->states.size();
        fail(c.key, c.url);
        EXPECT_EQ(page->state(), c.after);
        // Every end of a load attempt is told.
        EXPECT_EQ(observer->states.size(), told + 1);
    }
    // The URL may come as an NSURL object.
    setState(YBXSDKCoreWebViewStateLoading);
    // The same check with an NSURL object in place of a string under the failing-URL key.
    Ref<NSError> error = NSError::errorWithDomain(NSURLErrorDomain, NSURLErrorTimedOut,
                                                  Value{{std::string(NSURLErrorFailingURLErrorKey), Value(NSURL::URLWithString(YBXSDKCorePageURL()))}});
    sel::webView_didFailLoadWithError_(page.get(), page->webView(), error.get());
    settle();
    EXPECT_EQ(page->state(), YBXSDKCoreWebViewStateFailed);
}

TEST_F(SDKCoreWebViewTest, ThePagesOwnLoadFailingFailsThePage) {
    // The transport answers the page URL with a cannot-connect error, so the load fails before any
    // page content arrives.
    transport->answer(YBXSDKCorePageURL(), ScriptedTransport::Script::failure(NSURLErrorCannotConnectToHost));
    // Registered before the load, so the observer is there for the Failed end.
    page->addObserverForOneTimeNotification(observer.get());
    load();
    EXPECT_EQ(page->state(), YBXSDKCoreWebViewStateFailed);
    EXPECT_EQ(observer->states, std::vector<long long>{YBXSDKCoreWebViewStateFailed});
    // The ad loads waiting for it fail with a bare network error; the log says where and why.
    EXPECT_TRUE(log::contains("<Orvane> The ad server's page " + YBXSDKCorePageURL() +
                              " could not be loaded: connection refused (NSURLErrorDomain -1004: Could not connect to the server.)."))
        << ::testing::PrintToString(log::lines());
}

TEST_F(SDKCoreWebViewTest, NavigationIsLimitedToThePageAndItsMessagesOnceLoaded) {
    // One message whose action is in the handler's table, one whose action is not, and an ordinary
    // page address.
    const std::string handled = "pmsg://sdk/loadAdURL?request_id=7&url=http%3A%2F%2Fad.test%2Fa";
    const std::string unhandled = "pmsg://sdk/somethingElse?request_id=7";
    const std::string other = "http://127.0.0.1:47800/elsewhere.html";
    struct Row {
        long long state;
        bool pageAllowed;
        bool handledTaken;
    } rows[] = {
        {YBXSDKCoreWebViewStateNotLoaded, true, false},
        {YBXSDKCoreWebViewStateLoading, true, false},
        {YBXSDKCoreWebViewStateLoaded, true, true},
        {YBXSDKCoreWebViewStateFailed, true, false},
    };
    auto decide = [&](const std::string& url) {
        return sel::webView_shouldStartLoadWithRequest_navigationType_(page.get(), page->webView(), requestFor(url).get(), 5);
    };
    // In every state all three of those URLs are refused; only in Loaded is the known message also
    // passed to the delegate, once, and none of them changes the state.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        setState(row.state);
        delegate->calls.clear();
        EXPECT_FALSE(decide(handled));
        EXPECT_FALSE(decide(unhandled));
        EXPECT_FALSE(decide(other));
        settle();
        EXPECT_EQ(delegate->calls.size(), row.handledTaken ? 1u : 0u);
        EXPECT_EQ(page->state(), row.state);
        // The page's own URL is allowed whatever the state.
        EXPECT_EQ(decide(YBXSDKCorePageURL()), row.pageAllowed);
        // Loading the page address is loading.
        EXPECT_EQ(page->state(), YBXSDKCoreWebViewStateLoading);
    }
}

TEST_F(SDKCoreWebViewTest, MessagesReachTheDelegateReadOnArrivalOnTheMainQueue) {
    setState(YBXSDKCoreWebViewStateLoaded);
    auto send = [&](const std::string& url) {
        sel::webView_shouldStartLoadWithRequest_navigationType_(page.get(), page->webView(), requestFor(url).get(), 5);
    };
    // Query values are percent-decoded into the parameter object the delegate receives, as the
    // checks below show.
    send("pmsg://sdk/loadAdURL?request_id=1&url=http%3A%2F%2Fad.test%2Fa&request_scenario=online_request");
    send("pmsg://sdk/invalidRequest?request_id=2&error=no%20slotname");
    send("pmsg://sdk/loadSdkConstants?as_domains=127.0.0.1");
    // The delegate in place when the message came is the one told.
    Ref<HandlerDelegate> later = as<HandlerDelegate>(newObject("TestSDKCoreHandlerDelegate").get());
    page->handler()->delegate_ = later.get();
    // Nothing has reached either delegate yet: messages are passed on only when the queues drain.
    EXPECT_TRUE(delegate->calls.empty());
    settle();
    // All three arrive, in the order they were sent, each under its own request_id.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"loadAdURL 1", "invalid 2", "constants"}));
    EXPECT_EQ(delegate->values[0],
              (Value{{"request_id", "1"}, {"url", "http://ad.test/a"}, {"request_scenario", "online_request"}}));
    EXPECT_EQ(delegate->values[1], (Value{{"request_id", "2"}, {"error", "no slotname"}}));
    EXPECT_EQ(delegate->values[2], (Value{{"as_domains", "127.0.0.1"}}));
    EXPECT_TRUE(delegate->allOnMain);
    // The delegate set after the messages came in receives none of them.
    EXPECT_TRUE(later->calls.empty());
    // Without a delegate a message goes nowhere.
    page->handler()->delegate_ = nullptr;
    send("pmsg://sdk/loadAdURL?request_id=3");
    settle();
    EXPECT_TRUE(later->calls.empty());
}

TEST_F(SDKCoreWebViewTest, AnAdIsDeliveredOnlyAsAnObjectWithNoHeadersOrAnObjectOfThem) {
    setState(YBXSDKCoreWebViewStateLoaded);
    const std::string ad = "%7B%22ad_url%22%3A%22http%3A%2F%2Fad.test%2Fa%22%7D";  // {"ad_url":"http://ad.test/a"}
    const std::string header = "%7B%22X-Kestra-Ad-Size%22%3A%22320x50%22%7D";  // {"X-Kestra-Ad-Size":"320x50"}
    // ad must parse as a JSON object; header may be missing, which gives nil headers, but when
    // present it must also be an object; a number ad, an array header, broken JSON or a missing ad
    // deliver nothing.
    struct Case {
        const char* name;
        std::string query;
        bool delivered;
        Value headers;
    } cases[] = {
        {"good", "ad=" + ad + "&header=" + header, true, Value{{"X-Kestra-Ad-Size", "320x50"}}},
        {"header absent", "ad=" + ad, true, Value()},
        {"bad ad", "ad=%7B%22ad_url%22&header=" + header, false, Value()},
        {"bad header", "ad=" + ad + "&header=%7Bnope", false, Value()},
        {"ad 5", "ad=5&header=" + header, false, Value()},
        {"header [1]", "ad=" + ad + "&header=%5B1%5D", false, Value()},
        {"no ad", "header=" + header, false, Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->calls.clear();
        delegate->values.clear();
        delegate->ads.clear();
        sel::webView_shouldStartLoadWithRequest_navigationType_(page.get(), page->webView(),
                                                                requestFor("pmsg://sdk/loadAd?request_id=4&" + c.query).get(), 5);
        settle();
        if (!c.delivered) {
            EXPECT_TRUE(delegate->calls.empty());
            continue;
        }
        ASSERT_EQ(delegate->calls, std::vector<std::string>{"loadAd 4"});
        EXPECT_EQ(delegate->values[0], c.headers);
        ASSERT_TRUE(delegate->ads[0]);
        // The delivered ad is a YBXAd whose adURL comes from the ad_url field of the decoded
        // object.
        EXPECT_TRUE(isKindOfClass(delegate->ads[0].get(), "YBXAd"));
        auto* url = as<NSURL>(sel::adURL(delegate->ads[0].get()).get());
        ASSERT_NE(url, nullptr);
        EXPECT_EQ(url->absoluteString(), "http://ad.test/a");
    }
}

TEST_F(SDKCoreWebViewTest, APageGoingAwayLetsGoOfItsWebView) {
    // A weak reference is used to see whether the page's web view is freed.
    WeakRef<Object> view(page->webView());
    // The inner view is held strongly so that its delegate can still be checked after the page has
    // gone.
    Ref<Object> inner = sel::webView(page->webView());
    // Dropping the last reference to the page and draining must free the wrapper and leave the
    // inner view with no delegate.
    page = nullptr;
    settle();
    EXPECT_FALSE(view.lock());
    EXPECT_FALSE(sel::delegate(inner));
}

}  // namespace
}  // namespace adlib
