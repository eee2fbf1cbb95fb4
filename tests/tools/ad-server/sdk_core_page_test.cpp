// The SDK-core page, served by the ad server and run on WebKit as the
// library runs it: each call in the library's script form answers with one
// "pmsg" navigation, which a recording delegate refuses as the library's
// does; viewability reports reach the server's endpoint. Loads go over
// libcurl to the server on 127.0.0.1; waits on WebKit are bounded generously
// in real time.
#include <nlohmann/json.hpp>

#include "platform/foundation/run_loop.h"
#include "platform/network/curl_transport.h"
#include "platform/testing/test_environment.h"
#include "platform/webkit/web_view.h"
#include "platform/webkit/webkit_page_engine.h"
#include "tests/tools/ad-server/http_client.h"

namespace rousa::adserver::testing {
namespace {

using namespace platform;

// Passed as the time limit to every RunLoop::main().runUntil wait in this file; a wait that runs
// out yields false and the surrounding check fails.
constexpr double kBound = 60;  // real seconds: a loaded machine under the sanitizers

// One page answer split apart: the URL scheme, the path after the host as the message name, and
// the query as a key-value map.
struct PageMessage {
    std::string scheme, name;
    std::map<std::string, std::string> parameters;
};

PageMessage parseMessage(const std::string& url) {
    PageMessage message;
    size_t colon = url.find("://");
    message.scheme = url.substr(0, colon);
    size_t path = url.find('/', colon + 3);
    size_t query = url.find('?', path);
    // The name runs from just past the first '/' after the host up to the '?', or to the end when
    // there is no query, so a message without parameters still gets its name.
    message.name = url.substr(path + 1, query == std::string::npos ? std::string::npos : query - path - 1);
    if (query != std::string::npos) message.parameters = queryParameters(url.substr(query + 1));
    return message;
}

// Lets http loads go; writes down and refuses every other navigation.
class MessageRecorder : public NSObject {
public:
    // URLs in arrival order; call() clears this before each command so only that command's answers
    // are counted.
    std::vector<std::string> messages;
    // Incremented on every finished load; SetUp waits for the first one before any test runs
    // script.
    int finishes = 0;
};

// The class name registered here must match the one SetUp passes to newObject.
void registerMessageRecorder() {
    ClassBuilder<MessageRecorder>("TestSdkCoreMessageRecorder", "NSObject")
        .method(sel::webView_shouldStartLoadWithRequest_navigationType_,
                [](id self, id, id request, long long) {
                    std::string url = as<NSURLRequest>(request)->URL()->absoluteString();
                    // A prefix test on "http", so https loads pass as well; returning true lets
                    // the load go ahead.
                    if (url.rfind("http", 0) == 0) return true;
                    as<MessageRecorder>(self)->messages.push_back(url);
                    // Refusing keeps the loaded page in place, so later calls still run against
                    // the same script state.
                    return false;
                })
        .method(sel::webViewDidFinishLoad_, [](id self, id) { ++as<MessageRecorder>(self)->finishes; });
}

class SdkCorePage : public AdServerFixture {
protected:
    // Curl carries the page's loads to the server, and the WebKit engine is installed before the
    // view is made; TearDown undoes both.
    void SetUp() override {
        AdServerFixture::SetUp();
        network::setTransport(std::make_shared<CurlTransport>());
        webkit::WebKitPageEngine::install();
        registerMessageRecorder();
        view = UIView::make<UIWebView>("UIWebView", Rect(0, 0, 320, 50));
        recorder = as<MessageRecorder>(newObject("TestSdkCoreMessageRecorder").get());
        // The delegate is set before the load starts so the first finish is counted.
        sel::setDelegate_(view.get(), recorder.get());
        sel::loadRequest_(view.get(), NSURLRequest::requestWithURL(NSURL::URLWithString(url(kSdkCorePath)).get()).get());
        // ASSERT stops the test here if the page never finishes loading within the bound.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->finishes == 1; }, kBound));
    }
    void TearDown() override {
        // The delegate is cleared before the view is dropped so no callback reaches the recorder
        // afterwards; runDue then runs whatever the main loop still has due.
        sel::setDelegate_(view.get(), nullptr);
        view = nullptr;
        RunLoop::main().runDue();
        webkit::setPageEngineFactory(nullptr);
        // Swaps the curl transport for a ScriptedTransport once the view is gone.
        network::setTransport(std::make_shared<ScriptedTransport>());
    }

    // Runs a call as the library sends it and answers the one message the
    // page navigated to.
    PageMessage call(const std::string& command) {
        recorder->messages.clear();
        // A script error is reported but the wait still runs, so a failing command shows up both
        // as the error and as the timeout.
        EXPECT_FALSE(view->engine()->evaluateScript(command).error) << command;
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return !recorder->messages.empty(); }, kBound)) << command;
        // Exactly one answer is expected per command; a second navigation would show up here.
        EXPECT_EQ(recorder->messages.size(), 1u) << command;
        // When nothing arrived an empty PageMessage is returned, so the caller's checks fail
        // instead of reading front() of an empty vector.
        return recorder->messages.empty() ? PageMessage{} : parseMessage(recorder->messages.front());
    }

    platform::testing::TestEnvironment env;
    Ref<UIWebView> view;
    Ref<MessageRecorder> recorder;
};

TEST_F(SdkCorePage, BuildAdURLAnswersWithAnAdURLCarryingTheParameters) {
    // The kw values hold a space and an ampersand, so the URL can only carry them back intact if
    // they are escaped.
    PageMessage message = call(R"(KESTRA_buildAdURL({"js":"kestra-sdk-i-v6.12.2","kw":["a b","c&d"],)"
                               R"("slotname":"html-banner","ad_frame":{"x":0,"y":0,"w":320,"h":50},)"
                               R"("request_id":"1","d_imp_hdr":"1","seq":3});)");
    EXPECT_EQ(message.scheme, "pmsg");
    EXPECT_EQ(message.name, "loadAdURL");
    EXPECT_EQ(message.parameters["request_id"], "1");
    // request_scenario is added by the page; it was not among the fields sent.
    EXPECT_EQ(message.parameters["request_scenario"], "online_request");
    EXPECT_EQ(message.parameters.count("errors"), 0u);

    const std::string adURL = message.parameters["url"];
    const std::string endpoint = server.baseURL() + kAdPath + "?";
    ASSERT_EQ(adURL.rfind(endpoint, 0), 0u) << adURL;
    // The query after the endpoint is read back and must equal the sent fields exactly, with kw
    // and ad_frame as compact JSON text.
    auto carried = queryParameters(adURL.substr(endpoint.size()));
    EXPECT_EQ(carried, (std::map<std::string, std::string>{{"js", "kestra-sdk-i-v6.12.2"},
                                                           {"kw", R"(["a b","c&d"])"},
                                                           {"slotname", "html-banner"},
                                                           {"ad_frame", R"({"x":0,"y":0,"w":320,"h":50})"},
                                                           {"request_id", "1"},
                                                           {"d_imp_hdr", "1"},
                                                           {"seq", "3"}}));

    // The ad URL is the ad endpoint's: it answers with the unit's ad.
    HttpResult ad = fetch(adURL);
    EXPECT_EQ(ad.status, 200);
    // The tracking URL is built from the slotname and request_id of the ad URL.
    EXPECT_EQ(ad.header("X-Kestra-Tracking-Urls"), server.baseURL() + "/ping/imp?slotname=html-banner&request_id=1");
}

TEST_F(SdkCorePage, MalformedArgumentsAnswerInvalidRequest) {
    struct Case {
        const char* command;
        // Expected request_id in the answer; "" where the page cannot read one. Because map
        // operator[] yields "" for a missing key, "" accepts an absent id as well as an empty one.
        const char* requestID;
    };
    const Case cases[] = {
        {R"(KESTRA_buildAdURL('{"request_id":"5","slotname":');)", "5"},
        {R"(KESTRA_buildAdURL('not json');)", ""},
        {R"(KESTRA_buildAdURL(42);)", ""},
        {R"(KESTRA_buildAdURL(null);)", ""},
        {R"(KESTRA_buildAdURL([1, 2]);)", ""},
        {R"(KESTRA_buildAdURL();)", ""},
        {R"(KESTRA_buildAdURL({"slotname":"html-banner"});)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        PageMessage message = call(c.command);
        EXPECT_EQ(message.name, "invalidRequest");
        EXPECT_EQ(message.parameters["request_id"], c.requestID);
        EXPECT_FALSE(message.parameters["error"].empty());
        // An invalid request never carries an ad URL.
        EXPECT_EQ(message.parameters.count("url"), 0u);
    }
}

TEST_F(SdkCorePage, JsonTextArgumentIsReadLikeAnObject) {
    // The argument is a string holding JSON, and it is answered as if the object itself had been
    // passed.
    PageMessage message = call(R"(KESTRA_buildAdURL('{"request_id":"6","slotname":"no-fill"}');)");
    EXPECT_EQ(message.name, "loadAdURL");
    EXPECT_EQ(message.parameters["request_id"], "6");
    EXPECT_NE(message.parameters["url"].find("slotname=no-fill"), std::string::npos);
}

TEST_F(SdkCorePage, ARequestWithoutAdUnitAnswersErrors) {
    PageMessage message = call(R"(KESTRA_buildAdURL({"request_id":"3","js":"kestra-sdk-i-v6.12.2"});)");
    // With no slotname the answer is still loadAdURL rather than invalidRequest, but it carries
    // errors and no url.
    EXPECT_EQ(message.name, "loadAdURL");
    EXPECT_EQ(message.parameters["request_id"], "3");
    EXPECT_FALSE(message.parameters["errors"].empty());
    EXPECT_EQ(message.parameters.count("url"), 0u);
}

TEST_F(SdkCorePage, PageDeliveredUnitAnswersWithTheAdItself) {
    PageMessage message = call(R"(KESTRA_buildAdURL({"request_id":"4","slotname":"page-banner"});)");
    EXPECT_EQ(message.name, "loadAd");
    EXPECT_EQ(message.parameters["request_id"], "4");
    // The ad and header parameters are JSON texts and are parsed before comparison.
    auto ad = nlohmann::json::parse(message.parameters["ad"]);
    EXPECT_EQ(ad["ad_base_url"], server.baseURL() + "/");
    EXPECT_EQ(ad["ad_size"], "320x50");
    EXPECT_EQ(ad["refresh_rate"], 30);
    EXPECT_NE(ad["ad_html"].get<std::string>().find("</div>"), std::string::npos);
    auto header = nlohmann::json::parse(message.parameters["header"]);
    EXPECT_EQ(header, nlohmann::json({{"X-Kestra-Refresh-Rate", "30"}}));
}

TEST_F(SdkCorePage, GetSdkConstantsAnswersWithTheConstants) {
    PageMessage message = call(R"(KESTRA_getSdkConstants({"js":"kestra-sdk-i-v6.12.2"});)");
    EXPECT_EQ(message.name, "loadSdkConstants");
    // Whole-map equality, so any extra parameter in the answer also fails.
    EXPECT_EQ(message.parameters, (std::map<std::string, std::string>{
                                      {"as_domains", "127.0.0.1"},
                                      {"mraid_disable_redirect", "0"},
                                      {"optora_sampling_intervals", "[0.5,1,2]"},
                                      {"discardable_storekitcontroller_cache_size", "2"},
                                      {"ybx_web_view_cache_max_capacity", "4"},
                                  }));
}

TEST_F(SdkCorePage, RequestIDsComeBackAsSent) {
    // Ids are compared as strings; the last is 2^64 - 1, which a JavaScript number cannot hold
    // exactly, so it must pass through as text.
    for (const char* id : {"1", "2", "18446744073709551615"}) {
        SCOPED_TRACE(id);
        PageMessage message =
            call(std::string(R"(KESTRA_buildAdURL({"slotname":"html-banner","request_id":")") + id + "\"});");
        EXPECT_EQ(message.parameters["request_id"], id);
    }
}

// Requests asked together each get their answer, in order: one navigation
// set right after another would replace it before it is asked about.
TEST_F(SdkCorePage, RequestsAskedTogetherAreEachAnswered) {
    recorder->messages.clear();
    std::string together;
    for (int id = 1; id <= 5; ++id)
        together += R"(KESTRA_buildAdURL({"slotname":"html-banner","request_id":")" + std::to_string(id) + "\"});";
    // All six calls run in one evaluation, so the page issues its answers within one script turn;
    // the last call has no argument at all.
    EXPECT_FALSE(view->engine()->evaluateScript(together + "KESTRA_getSdkConstants();").error);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->messages.size() >= 6; }, kBound)) << recorder->messages.size();
    for (int id = 1; id <= 5; ++id) {
        // Answers must come back in call order: the first five are the ad requests by id, the
        // sixth is the constants.
        PageMessage message = parseMessage(recorder->messages[id - 1]);
        EXPECT_EQ(message.name, "loadAdURL");
        EXPECT_EQ(message.parameters["request_id"], std::to_string(id));
    }
    EXPECT_EQ(parseMessage(recorder->messages[5]).name, "loadSdkConstants");
}

TEST_F(SdkCorePage, ViewabilityReportsGoToTheServerAndChangesComeBack) {
    struct Step {
        const char* unit;
        // Step with an empty answer expects no navigation at all.
        const char* answer;  // "" for none
        const char* isVisible;
    };
    const Step steps[] = {
        {R"({"hashCode":7,"isVisible":"1"})", "visibilityChanged", "1"},
        {R"({"hashCode":7,"isVisible":"1"})", "", ""},
        {R"({"hashCode":7,"isVisible":"0"})", "visibilityChanged", "0"},
        {R"({"hashCode":7,"isVisible":"0"})", "", ""},
        {R"({"hashCode":8,"isVisible":"0"})", "visibilityChanged", "0"},
        {R"({"hashCode":7,"isVisible":"0","doneReasonCode":"u"})", "untrackOptoraUnit", ""},
    };
    // Number of server reports already checked; each step must raise the server's count by exactly
    // one.
    size_t reports = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.unit);
        recorder->messages.clear();
        const std::string report = std::string(R"({"units":[)") + step.unit + "]}";
        // The library's form: no semicolon after the call.
        ASSERT_FALSE(view->engine()->evaluateScript("KESTRA_updateOptora(" + report + ")").error);
        // Each report is a load of the viewability endpoint carrying it.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.viewabilityReports().size() == reports + 1; }, kBound));
        // Compared as parsed JSON, so key order and spacing in the forwarded report do not matter.
        EXPECT_EQ(nlohmann::json::parse(server.viewabilityReports()[reports++]), nlohmann::json::parse(report));
        if (!*step.answer) {
            // Checked once the report has reached the server.
            EXPECT_TRUE(recorder->messages.empty());
            continue;
        }
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->messages.empty(); }, kBound));
        ASSERT_EQ(recorder->messages.size(), 1u);
        PageMessage message = parseMessage(recorder->messages[0]);
        EXPECT_EQ(message.name, step.answer);
        // The parameter is compared with the JSON dump of the sent hashCode, so 7 must come back
        // as "7".
        EXPECT_EQ(message.parameters["hashCode"], nlohmann::json::parse(step.unit)["hashCode"].dump());
        if (*step.isVisible) {
            EXPECT_EQ(message.parameters["isVisible"], step.isVisible);
        }
    }
}

}  // namespace
}  // namespace rousa::adserver::testing
