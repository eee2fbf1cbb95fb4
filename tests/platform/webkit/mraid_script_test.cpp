// Our ad server's three MRAID scripts in a page on WebKit: each `mraid` call
// becomes the "pmsg" navigation the library's handlers read, one per turn so
// that none is lost, and the library's events set the state, the
// visibility, the screen size and the features, and reach the listeners.
// The page's navigations reach a recording delegate that refuses them, as
// the library's does; waits on WebKit are bounded generously in real time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/testing/test_environment.h"
#include "platform/webkit/web_view.h"
#include "platform/webkit/webkit_page_engine.h"
#include "tests/tools/ad-server/http_client.h"

namespace platform::webkit {
namespace {

using rousa::adserver::testing::fetch;
using rousa::adserver::testing::HttpResult;

constexpr double kBound = 60;  // real seconds: a loaded machine under the sanitizers
constexpr const char* kPage = "http://ads.test/mads/gma?slotname=m";

// Lets the page itself load; writes down and refuses every other navigation.
class MessageRecorder : public NSObject {
public:
    // Holds every refused URL, in the order it reached the delegate. sent() clears it before each
    // script runs.
    std::vector<std::string> messages;
    // Counts the finished loads. SetUp waits until this reaches exactly one.
    int finishes = 0;
};

// Registers the class under the name that newObject uses. It runs in every SetUp, before the
// recorder is made.
void registerMessageRecorder() {
    ClassBuilder<MessageRecorder>("TestMRAIDMessageRecorder", "NSObject")
        .method(sel::webView_shouldStartLoadWithRequest_navigationType_,
                [](id self, id, id request, long long) {
                    std::string url = as<NSURLRequest>(request)->URL()->absoluteString();
                    // The match is an exact string comparison with kPage. Every pmsg URL, and any
                    // other navigation, is written down and refused, so the page stays loaded.
                    if (url == kPage) return true;
                    as<MessageRecorder>(self)->messages.push_back(url);
                    return false;
                })
        .method(sel::webViewDidFinishLoad_, [](id self, id) { ++as<MessageRecorder>(self)->finishes; });
}

// path is where the ad server serves the script. placement is what getPlacementType returns.
// startState and readyState are what getState returns before and after the ready message.
struct Kind {
    const char* path;
    const char* placement;
    const char* startState;
    const char* readyState;
};

class MRAIDScript : public rousa::adserver::testing::AdServerFixture, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        AdServerFixture::SetUp();
        // The script is fetched before any WebKit setup, and a status other than 200 stops SetUp
        // right here.
        HttpResult script = fetch(url(GetParam().path));
        ASSERT_EQ(script.status, 200);
        // The engine is installed before the view is made. TearDown removes the factory again with
        // setPageEngineFactory(nullptr).
        WebKitPageEngine::install();
        registerMessageRecorder();
        view = UIView::make<UIWebView>("UIWebView", Rect(0, 0, 320, 50));
        recorder = as<MessageRecorder>(newObject("TestMRAIDMessageRecorder").get());
        // The delegate is set before the load starts, so the page's own load is let through and
        // counted.
        sel::setDelegate_(view.get(), recorder.get());
        // An earlier receiver, which the script must keep informed.
        const std::string page = "<html><head><script>var earlier = [];"
                                 "window.KESTRA_ReceiveMessage = function (name) { earlier.push(name); };</script>"
                                 "<script>" + script.body + "</script>"
                                 "<script>var heard = [];"
                                 "['ready', 'stateChange', 'viewableChange', 'sizeChange', 'error'].forEach(function (e) {"
                                 "  mraid.addEventListener(e, function () { heard.push(e + '(' + Array.prototype.slice.call(arguments).join(',') + ')'); });"
                                 "});</script></head><body></body></html>";
        // The earlier receiver is defined before the script is loaded, and the listeners are added
        // after it. The final test checks that the earlier receiver heard every message.
        sel::loadHTMLString_baseURL_(view.get(), Value(page), NSURL::URLWithString(kPage).get());
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->finishes == 1; }, kBound));
    }
    void TearDown() override {
        // The delegate is cleared before the view is released, and runDue then drains the pending
        // work before the engine factory is reset.
        sel::setDelegate_(view.get(), nullptr);
        view = nullptr;
        RunLoop::main().runDue();
        setPageEngineFactory(nullptr);
    }
    std::string eval(const std::string& script) {
        // Script errors are recorded as test failures, but the result text is still returned so
        // the test can go on.
        ScriptResult result = view->engine()->evaluateScript(script);
        EXPECT_FALSE(result.error) << script << ": " << result.errorMessage;
        return result.text;
    }
    // The navigations a script's calls start, over the turns they take: once
    // `count` of them have reached the delegate, a timeout of no delay set
    // then runs after the turns the script's queue still takes.
    std::vector<std::string> sent(const std::string& script, std::size_t count) {
        // Clearing first means only this script's navigations are returned. With a count of 0, the
        // first wait passes at once and only the timeout fence holds the loop.
        recorder->messages.clear();
        eval(script);
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return recorder->messages.size() >= count; }, kBound)) << script;
        eval("window.fenced = false; setTimeout(function () { window.fenced = true; }, 0);");
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return eval("String(window.fenced)") == "true"; }, kBound)) << script;
        // Returns every message recorded, which may be more than count. The callers compare the
        // whole list.
        return recorder->messages;
    }
    // Returns the listener calls since the last call, joined by spaces, and empties the list.
    // Tests call it with the result unused to discard earlier events.
    std::string heard() { return eval("var h = heard.join(' '); heard = []; h"); }

    testing::TestEnvironment env;
    Ref<UIWebView> view;
    Ref<MessageRecorder> recorder;
};

// These are the answers before any library event has reached the script.
TEST_P(MRAIDScript, StartsInItsStateAndPlacement) {
    EXPECT_EQ(eval("mraid.getVersion()"), "2.0");
    EXPECT_EQ(eval("mraid.getState()"), GetParam().startState);
    EXPECT_EQ(eval("mraid.getPlacementType()"), GetParam().placement);
    EXPECT_EQ(eval("String(mraid.isViewable())"), "false");
    EXPECT_EQ(eval("String(mraid.supports('sms'))"), "false");
}

// What the library tells a banner at (0, 100) on a 320 x 568 screen.
constexpr const char* kScreenInfo =
    "KESTRA_ReceiveMessage('onScreenInfoChanged', {\"width\":320,\"height\":568,\"isOrientationLandscape\":\"0\",\"x\":0,\"y\":100,"
    "\"adWidth\":320,\"adHeight\":50,\"maxWidth\":320,\"maxHeight\":568});";

TEST_P(MRAIDScript, CallsBecomeMessagesOnePerNavigation) {
    // The screen info and the ready message come before the calls, because each case expects its
    // call to go out.
    eval(kScreenInfo);
    eval("KESTRA_ReceiveMessage('onReadyEventReceived');");
    struct Case {
        const char* call;
        std::vector<std::string> urls;
    };
    const std::vector<Case> cases = {
        {"mraid.open('http://shop.test/a?b=1')", {"pmsg://mraid/open?a=browser&u=http%3A%2F%2Fshop.test%2Fa%3Fb%3D1"}},
        // Against the page's own URL.
        {"mraid.open('/landing')", {"pmsg://mraid/open?a=browser&u=http%3A%2F%2Fads.test%2Flanding"}},
        {"mraid.open('next/../page.html?x=1')", {"pmsg://mraid/open?a=browser&u=http%3A%2F%2Fads.test%2Fmads%2Fpage.html%3Fx%3D1"}},
        {"mraid.playVideo('http://v.test/v.mp4')", {"pmsg://mraid/open?a=video&u=http%3A%2F%2Fv.test%2Fv.mp4"}},
        {"mraid.storePicture('http://ads.test/p.png')", {"pmsg://mraid/mraid?a=storePicture&iurl=http%3A%2F%2Fads.test%2Fp.png"}},
        {"mraid.createCalendarEvent({start: '2026-12-24T18:00:00+01:00', end: '2026-12-24T20:00:00+01:00', summary: 'Eve',"
         " description: 'Dinner', location: 'Home'})",
         {"pmsg://mraid/mraid?a=createCalendarEvent&start=2026-12-24T18%3A00%3A00%2B01%3A00&end=2026-12-24T20%3A00%3A00%2B01%3A00"
          "&summary=Eve&description=Dinner&location=Home"}},
        {"mraid.open('http://a.test/1'); mraid.open('http://a.test/2'); mraid.storePicture('http://a.test/3')",
         {"pmsg://mraid/open?a=browser&u=http%3A%2F%2Fa.test%2F1", "pmsg://mraid/open?a=browser&u=http%3A%2F%2Fa.test%2F2",
          "pmsg://mraid/mraid?a=storePicture&iurl=http%3A%2F%2Fa.test%2F3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(sent(c.call, c.urls.size()), c.urls);
    }
    // Calls that cannot be made send nothing and tell the error listeners.
    heard();
    // Both calls lack a URL. The count of 0 leaves only the fence to wait on, and the returned
    // list must be empty.
    EXPECT_TRUE(sent("mraid.open(); mraid.storePicture('')", 0).empty());
    EXPECT_EQ(heard(), "error(a URL is needed,open) error(a URL is needed,storePicture)");
}

// Expand, resize and close as each kind's state allows them: a call that
// cannot be made sends nothing and is an error naming it.
TEST_P(MRAIDScript, ExpandResizeAndCloseFollowTheState) {
    const std::string placement = GetParam().placement;
    // Only the plain banner kind counts as a banner. The expanded-banner kind is also inline, but
    // its ready state is "expanded".
    const bool banner = placement == "inline" && std::string(GetParam().readyState) == "default";
    struct Case {
        const char* call;
        std::vector<std::string> urls;  // when the kind allows it
        bool allowed;
    };
    // Before ready nothing expands, resizes or closes; the expanded banner's page closes from the start.
    heard();
    // The expanded banner starts expanded, so its close goes out even before ready. The other
    // kinds send nothing and hear two errors.
    const bool startsExpanded = GetParam().startState == std::string("expanded");
    const std::vector<std::string> closing = startsExpanded ? std::vector<std::string>{"pmsg://mraid/close"} : std::vector<std::string>{};
    EXPECT_EQ(sent("mraid.expand(); mraid.close()", closing.size()), closing);
    EXPECT_EQ(heard(), startsExpanded ? "error(only a banner in its default or resized state expands,expand)"
                                      : "error(only a banner in its default or resized state expands,expand) "
                                        "error(nothing to close in the loading state,close)");
    eval(kScreenInfo);
    eval("KESTRA_ReceiveMessage('onReadyEventReceived');");
    // Worked example for the second resize case: the ad's y is 100, and adding offsetY 300 and
    // height 250 gives a bottom of 650. That is 82 past the 568-point screen, so offsetY becomes
    // 300 - 82 = 218.
    const std::vector<Case> cases = {
        {"mraid.expand()", {"pmsg://mraid/open?a=expand&custom_close=0"}, banner},
        {"mraid.useCustomClose(true); mraid.expand('/big')",
         {"pmsg://mraid/customClose?custom_close=1", "pmsg://mraid/open?a=webapp&u=http%3A%2F%2Fads.test%2Fbig&custom_close=1"}, banner},
        {"mraid.setOrientationProperties({allowOrientationChange: false, forceOrientation: 'landscape'}); mraid.expand()",
         {"pmsg://mraid/open?a=expand&custom_close=1&o=l"}, banner},
        {"mraid.setOrientationProperties({allowOrientationChange: false, forceOrientation: 'none'}); mraid.expand()",
         {"pmsg://mraid/open?a=expand&custom_close=1&o=p"}, banner},
        {"mraid.setResizeProperties({width: 300, height: 250, offsetX: 0, offsetY: 10, customClosePosition: 'center', allowOffscreen: false});"
         "mraid.resize()",
         {"pmsg://mraid/mraid?a=resize&width=300&height=250&offsetX=0&offsetY=10&customClosePosition=center&allowOffscreen=false"}, banner},
        // Kept on screen: moved up by the part below the screen's bottom.
        {"mraid.setResizeProperties({width: 300, height: 250, offsetX: 20, offsetY: 300, allowOffscreen: false}); mraid.resize()",
         {"pmsg://mraid/mraid?a=resize&width=300&height=250&offsetX=20&offsetY=218&customClosePosition=top-right&allowOffscreen=false"},
         banner},
        {"mraid.close()", {"pmsg://mraid/close"}, !banner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        heard();
        const bool wishesCustomClose = std::string(c.call).find("useCustomClose") != std::string::npos;
        // When a refused call includes useCustomClose, its customClose message still goes out, so
        // the wait is for one message instead of none.
        const std::vector<std::string> urls = sent(c.call, c.allowed ? c.urls.size() : wishesCustomClose ? 1 : 0);
        if (c.allowed) {
            EXPECT_EQ(urls, c.urls);
            EXPECT_EQ(heard(), "");
        } else {
            // Only the custom-close wish goes out; the call itself is refused.
            for (const std::string& url : urls) EXPECT_EQ(url.rfind("pmsg://mraid/customClose", 0), 0u) << url;
            EXPECT_NE(heard().find("error("), std::string::npos);
        }
    }
    // None of the calls changed the state, so it is still the kind's ready state.
    EXPECT_EQ(eval("mraid.getState()"), std::string(GetParam().readyState));
}

TEST_P(MRAIDScript, GettersAnswerFromTheLibrarysGeometry) {
    eval(kScreenInfo);
    // These sizes and positions come from kScreenInfo: a 320 x 568 screen, and an ad at (0, 100)
    // that is 320 x 50.
    EXPECT_EQ(eval("var s = mraid.getScreenSize(); s.width + 'x' + s.height"), "320x568");
    EXPECT_EQ(eval("var s = mraid.getMaxSize(); s.width + 'x' + s.height"), "320x568");
    EXPECT_EQ(eval("var p = mraid.getDefaultPosition(); p.x + ',' + p.y + ' ' + p.width + 'x' + p.height"), "0,100 320x50");
    EXPECT_EQ(eval("var p = mraid.getCurrentPosition(); p.x + ',' + p.y + ' ' + p.width + 'x' + p.height"), "0,100 320x50");
    // Before setExpandProperties is called, the expand size is the maximum size and useCustomClose
    // is false.
    EXPECT_EQ(eval("var p = mraid.getExpandProperties(); p.width + 'x' + p.height + ' ' + p.useCustomClose + ' ' + p.isModal"),
              "320x568 false true");
    eval("mraid.setExpandProperties({width: 300, height: 400, useCustomClose: true})");
    EXPECT_EQ(eval("var p = mraid.getExpandProperties(); p.width + 'x' + p.height + ' ' + p.useCustomClose"), "300x400 true");
    EXPECT_EQ(eval("var o = mraid.getOrientationProperties(); o.allowOrientationChange + ' ' + o.forceOrientation"), "true none");
    // getResizeProperties returns undefined until setResizeProperties has been called.
    EXPECT_EQ(eval("String(mraid.getResizeProperties())"), "undefined");
    eval("mraid.setResizeProperties({width: 320, height: 100, offsetX: 0, offsetY: 0, customClosePosition: 'nowhere'})");
    // The unknown position 'nowhere' becomes top-right, and the missing allowOffscreen becomes
    // true.
    EXPECT_EQ(eval("var r = mraid.getResizeProperties(); r.customClosePosition + ' ' + r.allowOffscreen"), "top-right true");
}

TEST_P(MRAIDScript, EventsSetTheStateAndReachTheListeners) {
    struct Case {
        const char* message;
        const char* state;
        const char* viewable;
        const char* heard;
    };
    const std::string ready = GetParam().readyState;
    const bool changesAtReady = ready != GetParam().startState;
    const bool interstitial = GetParam().placement == std::string("interstitial");
    // For the two kinds that start in loading, this is "stateChange(default) ready()". For the
    // expanded banner, whose state does not change at ready, it is "ready()" alone.
    const std::string readyHeard = (changesAtReady ? "stateChange(" + ready + ") " : std::string()) + "ready()";
    // Replaces the earlier table, which had the screen's size told as the ad's
    // own before ready: the ad's size is told after ready, and only when it changes.
    const std::vector<Case> cases = {
        {"KESTRA_ReceiveMessage('onDeviceFeaturesReceived', {\"sms\":true,\"tel\":false,\"calendar\":false,\"storePicture\":true,"
         "\"inlineVideo\":true});",
         GetParam().startState, "false", ""},
        {kScreenInfo, GetParam().startState, "false", ""},
        {"KESTRA_ReceiveMessage('onReadyEventReceived');", ready.c_str(), "false", readyHeard.c_str()},
        {"KESTRA_ReceiveMessage('onReadyEventReceived');", ready.c_str(), "false", ""},
        {"KESTRA_ReceiveMessage('onAdVisibilityChanged', {\"visible\":\"1\"});", ready.c_str(), "true", "viewableChange(true)"},
        {"KESTRA_ReceiveMessage('onAdVisibilityChanged', {\"visible\":\"1\"});", ready.c_str(), "true", ""},
        {kScreenInfo, ready.c_str(), "true", ""},
        {"KESTRA_ReceiveMessage('onAdVisibilityChanged', {\"visible\":\"0\"});", ready.c_str(), "false", "viewableChange(false)"},
        {"KESTRA_ReceiveMessage('expanding', {\"version\":\"7.0\"});", "expanded", "false",
         changesAtReady ? "stateChange(expanded) sizeChange(320,568)" : "sizeChange(320,568)"},
        {"KESTRA_ReceiveMessage('collapsed', {\"version\":\"7.0\"});", "default", "false", "stateChange(default) sizeChange(320,50)"},
        {"KESTRA_ReceiveMessage('onhide', {\"version\":\"7.0\"});", interstitial ? "hidden" : "default", "false",
         interstitial ? "stateChange(hidden)" : ""},
    };
    // Each message is followed by checks of the state, the visibility and what the listeners
    // heard. A repeated ready or visibility message changes nothing and is heard by no one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        eval(c.message);
        EXPECT_EQ(eval("mraid.getState()"), c.state);
        EXPECT_EQ(eval("String(mraid.isViewable())"), c.viewable);
        EXPECT_EQ(heard(), c.heard);
    }
    // These answers come from the feature message in the first case.
    EXPECT_EQ(eval("String(mraid.supports('sms')) + String(mraid.supports('tel')) + String(mraid.supports('calendar')) + "
                   "String(mraid.supports('storePicture'))"),
              "truefalsefalsetrue");
    EXPECT_EQ(eval("var s = mraid.getScreenSize(); s.width + 'x' + s.height"), "320x568");
    // The earlier receiver heard every message too.
    EXPECT_EQ(eval("earlier.join(',')"),
              "onDeviceFeaturesReceived,onScreenInfoChanged,onReadyEventReceived,onReadyEventReceived,onAdVisibilityChanged,"
              "onAdVisibilityChanged,onScreenInfoChanged,onAdVisibilityChanged,expanding,collapsed,onhide");
}

// The three kinds differ only in their script, their placement and their start and ready states.
INSTANTIATE_TEST_SUITE_P(Kinds, MRAIDScript,
                         ::testing::Values(Kind{rousa::adserver::kMRAIDBannerScriptPath, "inline", "loading", "default"},
                                           Kind{rousa::adserver::kMRAIDInterstitialScriptPath, "interstitial", "loading", "default"},
                                           Kind{rousa::adserver::kMRAIDExpandedBannerScriptPath, "inline", "expanded", "expanded"}));

}  // namespace
}  // namespace platform::webkit
