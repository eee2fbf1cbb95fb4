// The script container on the scripted transport and page engine: its remote
// load and fallback, the scripts that wait for a page, what its delegate hears
// and decides, and letting go of its web view; also scripts from another
// thread while the main thread finishes the load.
#include "adlib/pipeline/js_container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/format.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/network/transport.h"
#include "platform/network/url.h"
#include "platform/webkit/scripted_page_engine.h"
#include "tests/adlib/adlib_fixture.h"

namespace adlib {
namespace {

// The remote page each container loads first; the scripted transport answers it as each test sets,
// with no real network.
constexpr const char* kRemote = "http://127.0.0.1:47800/container.html";
// The fallback bytes; tests that make the fallback fail script the page engine to fail any page
// containing "fallback page".
constexpr const char* kFallback = "<html><body>fallback page</body></html>";

// A web view that records how each page given as bytes was handed to it.
class RecordingWebView : public UIWebView {
public:
    // One page given to the view as bytes; each field is a string, with "-" where the argument was
    // missing.
    struct DataLoad {
        std::string text, mimeType, encoding, baseURL;
    };
    std::vector<DataLoad> dataLoads;
};

// The container's delegate: one line per call; refuses navigations when told to.
class ContainerDelegate : public NSObject {
public:
    // Lines of the form "start", "finish" or "should <url> <type>", in call order.
    std::vector<std::string> calls;
    // What the delegate answers when asked whether a navigation may start.
    bool allow = true;
    // Scripts evaluated when the finish was told.
    std::size_t evaluatedAtFinish = 0;
};

void registerTestClasses() {
    ClassBuilder<RecordingWebView>("TestRecordingWebView", "UIWebView")
        .method(sel::loadData_MIMEType_textEncodingName_baseURL_, [](id self, Value data, Value mimeType, Value encoding, id baseURL) {
            auto* view = as<RecordingWebView>(self);
            const Data& bytes = data.data();
            std::string text(bytes.begin(), bytes.end());
            auto* url = as<NSURL>(baseURL);
            view->dataLoads.push_back({text, mimeType.stringOr("-"), encoding.stringOr("-"), url ? url->absoluteString() : "-"});
            view->loadHTMLString(text, url);
        });
    ClassBuilder<ContainerDelegate>("TestContainerDelegate", "NSObject")
        .method(sel::didStartLoadInJSContainer_, [](id self, id) { as<ContainerDelegate>(self)->calls.push_back("start"); })
        .method(sel::didFinishLoadInJSContainer_,
                [](id self, id) {
                    auto* d = as<ContainerDelegate>(self);
                    d->calls.push_back("finish");
                    // Counts everything the shared engine has evaluated when the finish arrives;
                    // for example, a(), b() and c() queued before the load give 3, which shows
                    // they ran before the finish.
                    d->evaluatedAtFinish = webkit::ScriptedPages::shared().evaluated().size();
                })
        .method(sel::container_shouldStartLoadWithRequest_navigationType_, [](id self, id, id request, long long type) {
            auto* d = as<ContainerDelegate>(self);
            d->calls.push_back(format("should %@ %d", as<NSURLRequest>(request)->URL()->absoluteString(), type));
            return d->allow;
        });
}

class JSContainerTest : public ::testing::Test {
protected:
    // Classes are registered and the transport is installed before any container exists, so each
    // container's first request goes through this transport.
    JSContainerTest() {
        registerTestClasses();
        network::setTransport(transport);
    }

    // A container over a recording web view; the remote page answers as scripted.
    void make(ScriptedTransport::Script remote = ScriptedTransport::Script::body({"<html>remote page</html>"})) {
        // The answer is registered before the container is made, so the container's first request
        // for kRemote finds it.
        transport->answer(kRemote, std::move(remote));
        view = UIView::make<RecordingWebView>("TestRecordingWebView", Rect());
        Ref<NSURL> url = NSURL::URLWithString(kRemote);
        const std::string fallback = kFallback;
        Ref<Object> made = sel::initWithURL_fallbackData_webView_(alloc("YBXJSContainer"), url.get(),
                                                                 Value(Data(fallback.begin(), fallback.end())), view.get());
        // The container is kept as its concrete type, so tests can read its load state and pending
        // scripts directly.
        container = Ref<YBXJSContainer>(as<YBXJSContainer>(made.get()));
        delegate = as<ContainerDelegate>(newObject("TestContainerDelegate").get());
        container->setDelegate(delegate.get());
    }
    // Asks the container itself, as the web view would, whether a navigation may start; the
    // default, a clicked link, shows up as 0 in the delegate's line.
    bool navigate(const std::string& url, long long type = UIWebViewNavigationTypeLinkClicked) {
        Ref<NSURLRequest> request = NSURLRequest::requestWithURL(NSURL::URLWithString(url).get());
        return sel::webView_shouldStartLoadWithRequest_navigationType_(container.get(), view.get(), request.get(), type);
    }
    std::vector<std::string> evaluated() const { return pages.evaluated(); }
    // Counts GET lines for kRemote, to show the remote page is requested only once per container.
    std::size_t remoteLoads() const {
        std::size_t n = 0;
        for (const std::string& entry : transport->log()) n += entry == std::string("GET ") + kRemote;
        return n;
    }

    testing::AdLibEnvironment env;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    // The page engine is shared across all tests; evaluated() lists every script it has run.
    webkit::ScriptedPages& pages = webkit::ScriptedPages::shared();
    Ref<RecordingWebView> view;
    Ref<YBXJSContainer> container;
    Ref<ContainerDelegate> delegate;
};

// A container made without a view makes its own: hidden, with a zero frame, and the container as
// its delegate; every request it sends uses the protocol's cache policy and a 5-second time-out.
TEST_F(JSContainerTest, LoadsTheRemotePageHiddenWithTheProtocolsPolicyAndAFiveSecondTimeOut) {
    transport->answer(kRemote, ScriptedTransport::Script::body({"<html>remote page</html>"}));
    Ref<Object> own = sel::initWithURL_fallbackData_(alloc("YBXJSContainer"), NSURL::URLWithString(kRemote).get(), Value(Data()));
    Ref<Object> ownView = sel::webView(own.get());
    ASSERT_TRUE(dynamic_cast<UIWebView*>(ownView.get()));
    EXPECT_TRUE(sel::isHidden(ownView.get()));
    EXPECT_EQ(sel::frame(ownView.get()), Rect());
    EXPECT_EQ(sel::delegate(ownView.get()).get(), own.get());
    own = nullptr;

    make();
    EXPECT_TRUE(sel::isHidden(view.get()));
    EXPECT_EQ(sel::delegate(view.get()).get(), container.get());
    // The initial load sequence stays on until the first load ends, and only then does loaded
    // become true.
    EXPECT_TRUE(container->initialLoadSequence());
    EXPECT_FALSE(container->loaded());
    platform::testing::advance(1);
    ASSERT_FALSE(transport->requests().empty());
    for (const Ref<NSURLRequest>& request : transport->requests()) {
        EXPECT_EQ(request->URL()->absoluteString(), kRemote);
        EXPECT_EQ(request->cachePolicy(), NSURLRequestUseProtocolCachePolicy);
        EXPECT_EQ(request->timeoutInterval(), 5.0);
    }
    EXPECT_TRUE(container->loaded());
    EXPECT_FALSE(container->initialLoadSequence());
    // The remote page loaded, so the fallback was never handed to the view as bytes.
    EXPECT_TRUE(view->dataLoads.empty());
    // The container's own load is not reported as a start; its end is.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"finish"}));
}

TEST_F(JSContainerTest, ScriptsWaitForTheLoadAndRunInOrderBeforeTheFinishIsTold) {
    make();
    // Before the load finishes, each call queues its script and returns false instead of
    // evaluating it.
    for (const char* script : {"a()", "b()", "c()"}) EXPECT_FALSE(container->invokeJavaScriptFromString(script)) << script;
    EXPECT_EQ(container->pendingExpressions(), (Value(Value::Array{Value("a()"), Value("b()"), Value("c()")})));
    EXPECT_TRUE(evaluated().empty());
    platform::testing::advance(1);
    EXPECT_EQ(evaluated(), (std::vector<std::string>{"a()", "b()", "c()"}));
    EXPECT_EQ(delegate->evaluatedAtFinish, 3u);
    EXPECT_EQ(container->pendingExpressions().count(), 0u);
    // Once loaded a script runs at once.
    EXPECT_TRUE(container->invokeJavaScriptFromString("d()"));
    EXPECT_EQ(evaluated().back(), "d()");
    // Evaluating answers the page's result, loaded or not.
    pages.whenEvaluated("answer()", webkit::PageScript().answering("42"));
    EXPECT_EQ(container->stringByEvaluatingJavaScriptFromString("answer()"), "42");
}

// The remote page fails at once, answers after the time-out, or never answers; in every case the
// fallback is loaded exactly once and the queued script runs against it.
TEST_F(JSContainerTest, AFailedRemoteLoadFallsBackOnceAndQueuedScriptsRunAgainstTheFallback) {
    struct Case {
        const char* name;
        ScriptedTransport::Script remote;
        double before;  // virtual seconds in which nothing may fall back yet
    };
    ScriptedTransport::Script slow = ScriptedTransport::Script::body({"<html>late</html>"});
    // 30 s is past the 5 s time-out, so the fallback comes at the time-out: nothing has loaded at
    // 4.9 s, and the fallback is in by 5.9 s.
    slow.delay = 30;
    ScriptedTransport::Script silent;
    silent.neverAnswers = true;
    const std::vector<Case> cases = {
        {"unreachable", ScriptedTransport::Script::failure(NSURLErrorCannotConnectToHost), 0},
        {"slower than the time-out", slow, 4.9},
        {"never answers", silent, 4.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.remote);
        EXPECT_FALSE(container->invokeJavaScriptFromString("queued()"));
        // An unreachable host fails at once, so there is no quiet period to check, and the
        // fallback is already loaded within the first second.
        if (c.before > 0) {
            platform::testing::advance(c.before);
            EXPECT_TRUE(view->dataLoads.empty());
            EXPECT_TRUE(container->initialLoadSequence());
        }
        platform::testing::advance(1);
        ASSERT_EQ(view->dataLoads.size(), 1u);
        EXPECT_EQ(view->dataLoads[0].text, kFallback);
        EXPECT_EQ(view->dataLoads[0].mimeType, "text/html");
        EXPECT_EQ(view->dataLoads[0].encoding, "UTF-8");
        EXPECT_EQ(view->dataLoads[0].baseURL, kRemote);
        EXPECT_TRUE(container->loaded());
        EXPECT_EQ(evaluated().back(), "queued()");
        // Later failures load nothing more, and the remote page is not tried again.
        sel::webView_didFailLoadWithError_(container.get(), view.get(), nullptr);
        // Forty seconds takes the slow answer past its 30 s delay, showing that a late remote
        // answer loads nothing either.
        platform::testing::advance(40);
        EXPECT_EQ(view->dataLoads.size(), 1u);
        EXPECT_EQ(remoteLoads(), 1u);
        // Each case gets a fresh transport, so that remoteLoads() counts only that case's
        // requests.
        container = nullptr;
        transport = std::make_shared<ScriptedTransport>();
        network::setTransport(transport);
    }
}

// When the fallback fails too, the failure sequence stays on, nothing is evaluated, the script
// stays queued and the delegate hears nothing.
TEST_F(JSContainerTest, AFailingFallbackIsNotLoadedAgain) {
    pages.whenLoaded("fallback page", webkit::PageScript().fail(NSURLErrorCannotDecodeContentData));
    make(ScriptedTransport::Script::failure(NSURLErrorNotConnectedToInternet));
    EXPECT_FALSE(container->invokeJavaScriptFromString("queued()"));
    platform::testing::advance(10);
    EXPECT_EQ(view->dataLoads.size(), 1u);
    EXPECT_FALSE(container->loaded());
    EXPECT_TRUE(container->failureLoadSequence());
    EXPECT_TRUE(evaluated().empty());
    EXPECT_EQ(container->pendingExpressions().count(), 1u);
    EXPECT_TRUE(delegate->calls.empty());
}

// One log line for the script queued before the fallback and another for the one run after it,
// each counting 1 script.
TEST_F(JSContainerTest, ScriptsRunOnTheFallbackAreLogged) {
    make(ScriptedTransport::Script::failure(NSURLErrorCannotConnectToHost));
    platform::log::clear();
    EXPECT_FALSE(container->invokeJavaScriptFromString("queued()"));
    platform::testing::advance(1);
    ASSERT_TRUE(container->loaded());
    EXPECT_TRUE(container->invokeJavaScriptFromString("later()"));
    EXPECT_EQ(evaluated(), (std::vector<std::string>{"queued()", "later()"}));
    const std::string line = std::string("<Orvane> 1 script(s) for ") + kRemote + " run on the fallback page.";
    const auto lines = platform::log::lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(line) != std::string::npos; }), 2);
}

TEST_F(JSContainerTest, WhenTheFallbackFailsTooTheQueueKeepsTheNewestAndLogsWhatGoes) {
    pages.whenLoaded("fallback page", webkit::PageScript().fail(NSURLErrorCannotDecodeContentData));
    make(ScriptedTransport::Script::failure(NSURLErrorNotConnectedToInternet));
    platform::log::clear();
    const std::size_t bound = kYBXJSContainerMaxPendingExpressions;
    // The queue holds at most bound scripts and keeps the newest: bound+2 scripts drop early0()
    // and early1(), and late() then drops early2(), leaving early3() through late().
    for (std::size_t i = 0; i < bound + 2; ++i) container->invokeJavaScriptFromString("early" + std::to_string(i) + "()");
    platform::testing::advance(10);
    ASSERT_TRUE(container->failureLoadSequence());
    const std::string dropped = std::string(" for ") + kRemote + " dropped: neither the page nor its fallback loaded.";
    EXPECT_TRUE(platform::log::contains("<Orvane> 2 script(s)" + dropped));
    container->invokeJavaScriptFromString("late()");
    EXPECT_TRUE(platform::log::contains("<Orvane> 1 script(s)" + dropped));
    const Value pending = container->pendingExpressions();
    ASSERT_EQ(pending.count(), bound);
    EXPECT_EQ(pending.array().front(), Value("early3()"));
    EXPECT_EQ(pending.array().back(), Value("late()"));
    EXPECT_TRUE(evaluated().empty());
}

// During the initial or failure sequence, every navigation is allowed without asking the delegate;
// once loaded, a delegate that has the method decides, and otherwise the navigation is allowed.
TEST_F(JSContainerTest, NavigationIsFreeDuringEitherSequenceAndTheDelegatesAfterwards) {
    struct Case {
        const char* name;
        enum { Initial, Failure, Loaded } phase;
        enum { Allows, Refuses, Silent, None } delegate;
        bool allowed;
        bool asked;
    };
    const std::vector<Case> cases = {
        {"initial, refusing delegate", Case::Initial, Case::Refuses, true, false},
        {"failure, refusing delegate", Case::Failure, Case::Refuses, true, false},
        {"loaded, refusing delegate", Case::Loaded, Case::Refuses, false, true},
        {"loaded, allowing delegate", Case::Loaded, Case::Allows, true, true},
        {"loaded, delegate without the method", Case::Loaded, Case::Silent, true, false},
        {"loaded, no delegate", Case::Loaded, Case::None, true, false},
    };
    // The fallback never ends: the failure sequence stays.
    pages.whenLoaded("fallback page", webkit::PageScript().neverEnd());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.phase == Case::Failure ? ScriptedTransport::Script::failure(NSURLErrorCannotConnectToHost)
                                      : ScriptedTransport::Script::body({"<html>remote page</html>"}));
        // The Initial case does not advance time, so the container is still in its first load when
        // the navigation is asked.
        if (c.phase != Case::Initial) platform::testing::advance(1);
        ASSERT_EQ(container->loaded(), c.phase == Case::Loaded);
        delegate->allow = c.delegate == Case::Allows;
        // A plain NSObject lacks the navigation method, so the container must not ask it.
        Ref<Object> silent = newObject("NSObject");
        if (c.delegate == Case::Silent) container->setDelegate(silent.get());
        if (c.delegate == Case::None) container->setDelegate(nullptr);
        delegate->calls.clear();
        EXPECT_EQ(navigate("http://127.0.0.1:47800/next.html"), c.allowed);
        EXPECT_EQ(delegate->calls.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(delegate->calls[0], "should http://127.0.0.1:47800/next.html 0");
        }
        container = nullptr;
    }
}

TEST_F(JSContainerTest, StartsAreReportedOnlyAfterTheContainersOwnLoads) {
    make(ScriptedTransport::Script::failure(NSURLErrorCannotConnectToHost));
    platform::testing::advance(1);  // remote failure, then the fallback
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"finish"}));
    delegate->calls.clear();
    transport->answer("http://127.0.0.1:47800/next.html", ScriptedTransport::Script::body({"<html>next</html>"}));
    sel::loadRequest_(view.get(), NSURLRequest::requestWithURL(NSURL::URLWithString("http://127.0.0.1:47800/next.html").get()).get());
    platform::testing::advance(1);
    // A load started on the view after the container's own loads is asked about first and then
    // reported as a start and a finish; 5 is the navigation type the view passed.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"should http://127.0.0.1:47800/next.html 5", "start", "finish"}));
}

TEST_F(JSContainerTest, LetsGoOfItsWebViewsDelegateWhenItGoes) {
    make();
    platform::testing::advance(1);
    // From the main thread at once.
    container = nullptr;
    EXPECT_FALSE(sel::delegate(view.get()));
    // From another thread: on the main queue, and the view goes there too.
    make();
    platform::testing::advance(1);
    // Afterwards only the container holds the view, and weakView notices when the view goes away.
    Ref<RecordingWebView> held = view;
    view = nullptr;
    WeakRef<Object> weakView(held.get());
    held = nullptr;
    // Released on another thread, the container hands its teardown to the main queue, so right
    // after join the view is still alive, and it goes only once the main run loop turns.
    std::thread([c = std::move(container)]() mutable { c = nullptr; }).join();
    EXPECT_FALSE(weakView.expired());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return weakView.expired(); }, platform::testing::kRealTimeBound));
}

TEST_F(JSContainerTest, ScriptsFromAnotherThreadWhileTheMainThreadFinishesKeepTheirOrder) {
    make();
    constexpr int kScripts = 200;
    std::atomic<bool> done{false};
    std::atomic<int> waited{0};
    std::thread reporter([&] {
        for (int i = 0; i < kScripts; ++i)
            if (!container->invokeJavaScriptFromString(format("report(%d)", i))) ++waited;
        done = true;
    });
    platform::testing::advance(1);
    // The main run loop keeps turning until the reporter thread is done, so the finish and the
    // queued scripts can run while it is still calling.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, platform::testing::kRealTimeBound));
    reporter.join();
    std::vector<std::string> expected;
    for (int i = 0; i < kScripts; ++i) expected.push_back(format("report(%d)", i));
    EXPECT_EQ(evaluated(), expected);
    EXPECT_EQ(container->pendingExpressions().count(), 0u);
    // Exactly the scripts that were queued ran before the finish, so a script called after the
    // load never slips ahead of one that was waiting.
    EXPECT_EQ(delegate->evaluatedAtFinish, static_cast<std::size_t>(waited.load()));
}

}  // namespace
}  // namespace adlib
