/*
 * Tests an HTTP ad server used by the test suite. A fixture-owned server answers inventory ad
 * units read from .ad files, SDK, controller and MRAID script pages, pings and report endpoints.
 * It logs every request and keeps the reports it can parse. Faults set per ad unit or per path
 * change answers: status, truncated or garbage bodies, dropped connections, redirect chains, and
 * delays released by hand or by an injected clock. They are checked with libcurl fetches, or with
 * raw sockets where libcurl would hide the bytes. The command-line program is spawned as a child
 * process to check its printed port, argument checking, exit codes and log file.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/tools/ad-server/http_client.h"

// Passed to posix_spawn so the spawned program inherits this process's environment.
extern char** environ;

namespace rousa::adserver::testing {
namespace {

using namespace std::chrono_literals;

// A bound on waiting for the server's own threads, never reached when it works.
constexpr auto kBound = 60s;

// The SDK core page is a filled template. Both builder functions must be present, the embedded
// ad_url must name this server's base URL, and no @@ marker may be left in the body.
TEST_F(AdServerFixture, ServesTheSdkCorePage) {
    HttpResult page = fetch(url(kSdkCorePath));
    ASSERT_EQ(page.code, CURLE_OK);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("window.KESTRA_buildAdURL = function"), std::string::npos);
    EXPECT_NE(page.body.find("window.KESTRA_getSdkConstants = function"), std::string::npos);
    EXPECT_NE(page.body.find("\"ad_url\":\"" + server.baseURL() + "/mads/gma\""), std::string::npos);
    EXPECT_EQ(page.body.find("@@"), std::string::npos);
}

// One row per inventory unit: the expected Content-Type, the exact set of prefixed headers, and a
// fragment the body must contain.
struct InventoryCase {
    const char* adUnit;
    const char* contentType;
    std::map<std::string, std::string> headers;  // "@" stands for the server's base URL
    const char* inBody;
};

TEST_F(AdServerFixture, EachInventoryTypeAnswersWithItsHeaders) {
    // request_id=42 must match what ad sends when no id is given; %s is replaced below by the unit
    // name.
    const std::string imp = "@/ping/imp?slotname=%s&request_id=42";
    const std::string click = "@/ping/click?slotname=%s&request_id=42";
    // The five units cover banner, interstitial, custom rendering, mediation JSON and an MRAID
    // banner. Each has its own header set, and the mediation-waterfall unit is the only one that
    // answers JSON.
    const InventoryCase cases[] = {
        {"html-banner", "text/html; charset=utf-8",
         {{"X-Kestra-Ad-Size", "320x50"}, {"X-Kestra-Orientation", "any"}, {"X-Kestra-Refresh-Rate", "30"},
          {"X-Kestra-Tracking-Urls", imp}, {"X-Kestra-Click-Tracking-Urls", click},
          {"X-Kestra-Debug-Dialog", "html-banner 42"}},
         "Rousa test banner"},
        {"html-interstitial", "text/html; charset=utf-8",
         {{"X-Kestra-Orientation", "portrait"}, {"X-Kestra-Interstitial-Timeout", "60"},
          {"X-Kestra-Disable-Activation-And-Scroll", "1"}, {"X-Kestra-Tracking-Urls", imp},
          {"X-Kestra-Click-Tracking-Urls", click}},
         "Rousa test interstitial"},
        {"custom-rendering", "text/html; charset=utf-8",
         {{"X-Kestra-Custom-Rendering-Allowed", "1"}, {"X-Kestra-Ad-Size", "300x250"},
          {"X-Kestra-Manual-Tracking-Urls", imp + "&manual=1"}, {"X-Kestra-Click-Tracking-Urls", click}},
         "Rousa custom rendering ad"},
        {"mediation-waterfall", "application/json; charset=utf-8",
         {{"X-Kestra-Mediation", "1"}, {"X-Kestra-Refresh-Rate", "45"}}, "\"ad_networks\""},
        {"mraid-banner", "text/html; charset=utf-8",
         {{"X-Kestra-Ad-Size", "320x50"}, {"X-Kestra-Tracking-Urls", imp}, {"X-Kestra-Click-Tracking-Urls", click}},
         "<script src=\"mraid.js\"></script>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adUnit);
        HttpResult answer = ad(c.adUnit);
        ASSERT_EQ(answer.code, CURLE_OK);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.header("Content-Type"), c.contentType);
        // Counts every response header with the prefix, so an extra header missing from the case
        // fails the test, not only a missing one.
        size_t kestraHeaders = 0;
        for (const auto& header : answer.headers) kestraHeaders += header.first.rfind("X-Kestra-", 0) == 0;
        EXPECT_EQ(kestraHeaders, c.headers.size());
        // Bound by value so each copy can be rewritten. For html-banner,
        // @/ping/imp?slotname=%s&request_id=42 becomes base URL +
        // /ping/imp?slotname=html-banner&request_id=42.
        for (auto [name, value] : c.headers) {
            if (value.rfind("@", 0) == 0) value = server.baseURL() + value.substr(1);
            // Only the first %s is replaced, which is enough since each template holds one.
            if (auto at = value.find("%s"); at != std::string::npos) value.replace(at, 2, c.adUnit);
            EXPECT_EQ(answer.header(name), value) << name;
        }
        EXPECT_NE(answer.body.find(c.inBody), std::string::npos);
        EXPECT_EQ(answer.body.find("@@"), std::string::npos);
    }
}

// The first network's id is compared as a string and the second's as a number, so the inventory
// must keep those JSON types. The request id 9 sent here comes back under qdata.
TEST_F(AdServerFixture, MediationBodyIsAWaterfall) {
    HttpResult answer = ad("mediation-waterfall", "9");
    auto config = nlohmann::json::parse(answer.body);
    EXPECT_EQ(config["ad_type"], "banner");
    EXPECT_EQ(config["qdata"]["request_id"], "9");
    EXPECT_EQ(config["settings"]["refresh"], 45);
    EXPECT_EQ(config["settings"]["ad_network_timeout_millis"], 2500);
    ASSERT_EQ(config["ad_networks"].size(), 2u);
    EXPECT_EQ(config["ad_networks"][0]["id"], "1001");
    EXPECT_EQ(config["ad_networks"][0]["adapters"], nlohmann::json::array({"YBXMAdapterOrvaneMarlexAds"}));
    EXPECT_EQ(config["ad_networks"][0]["data"]["pubid"], "mediation-waterfall");
    EXPECT_EQ(config["ad_networks"][1]["id"], 1002);
    EXPECT_EQ(config["ad_networks"][1]["adapters"], nlohmann::json::array({"YBXMAdapterHTML"}));
}

TEST_F(AdServerFixture, RequestValuesAreEscapedWhereTheyAreFilledIn) {
    // The request id is sent percent-encoded and must appear in the tracking header still encoded,
    // not turned back into quotes, angle brackets or ampersands.
    HttpResult answer = ad("html-banner", "a%22b%3Cscript%3E%26c");  // a"b<script>&c
    EXPECT_EQ(answer.header("X-Kestra-Tracking-Urls"),
              server.baseURL() + "/ping/imp?slotname=html-banner&request_id=a%22b%3Cscript%3E%26c");
    // In the JSON body the id must stay inside a string value. Parsing without exceptions returns
    // a discarded value if the text broke out of the object, which the is_object check catches.
    HttpResult json = ad("mediation-waterfall", "%22%7D%2C%22x%22%3A%22");  // "},"x":"
    auto config = nlohmann::json::parse(json.body, nullptr, false);
    ASSERT_TRUE(config.is_object());
    EXPECT_EQ(config["qdata"]["request_id"], "%22%7D%2C%22x%22%3A%22");
}

// A no-fill answer is 200 with an empty body and a refresh rate, and carries no mediation header.
TEST_F(AdServerFixture, NoFillUnitAnswersAnEmptyAd) {
    HttpResult answer = ad("no-fill");
    ASSERT_EQ(answer.code, CURLE_OK);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "");
    EXPECT_EQ(answer.header("X-Kestra-Refresh-Rate"), "60");
    EXPECT_FALSE(answer.hasHeader("X-Kestra-Mediation"));
}

TEST_F(AdServerFixture, UnknownAdUnitsAreRejected) {
    // No query, a request id alone, and two unit names without an inventory entry are all refused
    // with 400 and carry no tracking header.
    for (const char* query : {"", "?request_id=1", "?slotname=nothing-here", "?slotname=page-banner"}) {
        SCOPED_TRACE(query);
        HttpResult answer = fetch(url(std::string(kAdPath) + query));
        EXPECT_EQ(answer.status, 400);
        EXPECT_FALSE(answer.hasHeader("X-Kestra-Tracking-Urls"));
    }
}

TEST_F(AdServerFixture, StaticFilesStayInTheirFolder) {
    EXPECT_EQ(fetch(url("/landing.html")).status, 200);
    for (const char* path : {"/../inventory/html-banner.ad", "/mads/../../ad_server.cpp", "/nothing.html"}) {
        SCOPED_TRACE(path);
        // pathAsIs stops the client from collapsing the .. segments, so the server itself sees
        // them and must answer 404 rather than serve a file outside its static folder.
        HttpResult answer = fetch(url(path), {.pathAsIs = true});
        EXPECT_EQ(answer.status, 404);
    }
}

TEST_F(AdServerFixture, PingsAnswer200AndAreLogged) {
    // Both the /ping forms and the short forms answer 200 with an empty body. The newest log entry
    // keeps the path and the raw query string apart.
    for (const char* path : {"/ping/click", "/ping/imp", "/ping/nofill", "/nofill", "/imp", "/clk"}) {
        SCOPED_TRACE(path);
        HttpResult answer = fetch(url(std::string(path) + "?slotname=html-banner&request_id=3"));
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, "");
        auto logged = server.log().entries();
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.back().path, path);
        EXPECT_EQ(logged.back().query, "slotname=html-banner&request_id=3");
    }
}

// A report is kept only when it parses into the expected shape. Refused are: an empty value,
// non-JSON text, a JSON array, an object whose units is a number, and an empty object. Each of
// these gets 400 and leaves the kept count at one.
TEST_F(AdServerFixture, TheViewabilityEndpointKeepsEachReportItCanRead) {
    const std::string report = R"({"units":[{"hashCode":3,"isVisible":"1","globalVisibleBox":{"top":0,"bottom":50}}]})";
    HttpResult answer = fetch(url(std::string(kViewabilityPath) + "?report=" + percentEncoded(report)));
    EXPECT_EQ(answer.status, 200);
    ASSERT_EQ(server.viewabilityReports().size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(server.viewabilityReports()[0]), nlohmann::json::parse(report));
    for (const char* bad : {"", "not%20json", "%5B1%5D", "%7B%22units%22%3A3%7D", "%7B%7D"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(fetch(url(std::string(kViewabilityPath) + "?report=" + bad)).status, 400);
    }
    EXPECT_EQ(server.viewabilityReports().size(), 1u);
    // Every load is in the request log, the refused ones too.
    size_t logged = 0;
    for (const auto& entry : server.log().entries()) logged += entry.path == kViewabilityPath;
    // Six loads in all: the accepted report and the five refused ones.
    EXPECT_EQ(logged, 6u);
}

// The controller page embeds the activity endpoint's full URL. The endpoint keeps a meta and
// request pair only when both are present and each parses as a JSON object.
TEST_F(AdServerFixture, TheControllerPageSendsActivityThatTheEndpointKeeps) {
    HttpResult page = fetch(url(kControllerPath));
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("qrt.reportActivity = function (meta, request)"), std::string::npos);
    EXPECT_NE(page.body.find(server.baseURL() + kActivityPath), std::string::npos);
    EXPECT_EQ(page.body.find("@@"), std::string::npos);

    const std::string meta = R"({"sdk_version":{"major":6,"minor":12,"patch":2}})";
    const std::string request = R"({"ad_unit_id":"u","custom_parameters":{"k":"v"}})";
    HttpResult answer =
        fetch(url(std::string(kActivityPath) + "?meta=" + percentEncoded(meta) + "&request=" + percentEncoded(request)));
    EXPECT_EQ(answer.status, 200);
    ASSERT_EQ(server.activityReports().size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(server.activityReports()[0].meta), nlohmann::json::parse(meta));
    EXPECT_EQ(nlohmann::json::parse(server.activityReports()[0].request), nlohmann::json::parse(request));
    // Both parts must be objects.
    for (const char* bad : {"meta=%7B%7D", "request=%7B%7D", "meta=%5B%5D&request=%7B%7D", "meta=%7B%7D&request=x"}) {
        // Each case either lacks one part or gives a part that is not an object, and none of them
        // adds a report.
        SCOPED_TRACE(bad);
        EXPECT_EQ(fetch(url(std::string(kActivityPath) + "?" + bad)).status, 400);
    }
    EXPECT_EQ(server.activityReports().size(), 1u);
}

TEST_F(AdServerFixture, ServesTheThreeMRAIDScriptsAndLogsThem) {
    struct Case {
        const char* path;
        const char* placement;
        const char* startState;
    };
    // Each of the three script paths serves JavaScript set up with its own placement and starting
    // state, and the request is logged under that path.
    for (const Case& c : {Case{kMRAIDBannerScriptPath, "'inline'", "'loading'"},
                          Case{kMRAIDInterstitialScriptPath, "'interstitial'", "'loading'"},
                          Case{kMRAIDExpandedBannerScriptPath, "'inline'", "'expanded'"}}) {
        SCOPED_TRACE(c.path);
        HttpResult answer = fetch(url(c.path));
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.header("Content-Type"), "application/javascript");
        EXPECT_NE(answer.body.find("window.mraid = mraid;"), std::string::npos);
        EXPECT_NE(answer.body.find(std::string("var placement = ") + c.placement + ";"), std::string::npos);
        EXPECT_NE(answer.body.find(std::string("var state = ") + c.startState + ";"), std::string::npos);
        EXPECT_EQ(answer.body.find("@@"), std::string::npos);
        EXPECT_EQ(server.log().entries().back().path, c.path);
    }
    // A creative's own "mraid.js" is no script of the server's.
    EXPECT_EQ(fetch(url("/mads/mraid.js")).status, 404);
    // A name in the script folder that is not one of the three is refused as well.
    EXPECT_EQ(fetch(url("/mraid/v1/mraid_app_other.js")).status, 404);
}

TEST(AdServer, LogRecordsARequestWhole) {
    // A server of its own with a log file named by process id in the test temp folder. Removing
    // the file first keeps an earlier run's lines from counting.
    std::string logFile = ::testing::TempDir() + "ad-server-log-" + std::to_string(getpid()) + ".jsonl";
    std::filesystem::remove(logFile);
    AdServer server({.inventoryDir = ROUSA_AD_SERVER_INVENTORY, .logFile = logFile});
    ASSERT_TRUE(server.start()) << server.error();
    // The logged time must fall between the two clock readings taken around the fetch.
    auto before = std::chrono::system_clock::now();
    HttpResult answer = fetch(server.baseURL() + "/ping/imp?a=1&b=two%20words",
                              {.method = "POST", .headers = {"X-Test: yes", "Content-Type: text/plain"}, .body = "pay\nload"});
    auto after = std::chrono::system_clock::now();
    EXPECT_EQ(answer.status, 200);

    auto logged = server.log().entries();
    ASSERT_EQ(logged.size(), 1u);
    const LoggedRequest& request = logged[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/ping/imp");
    EXPECT_EQ(request.query, "a=1&b=two%20words");
    // Header lookup ignores case: x-test finds the X-Test header as sent.
    EXPECT_EQ(request.header("x-test"), "yes");
    EXPECT_EQ(request.header("Content-Type"), "text/plain");
    EXPECT_EQ(request.header("Host"), "127.0.0.1:" + std::to_string(server.port()));
    // An internal REMOTE_ADDR entry is not logged as a request header.
    EXPECT_EQ(request.header("REMOTE_ADDR"), "");
    EXPECT_EQ(request.body, "pay\nload");
    EXPECT_GE(request.time, before);
    EXPECT_LE(request.time, after);

    // The file is read only after stop. It must hold exactly one JSON line, with headers stored as
    // name-value pairs in the case they were sent.
    server.stop();
    std::ifstream in(logFile);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    auto json = nlohmann::json::parse(line);
    EXPECT_EQ(json["method"], "POST");
    EXPECT_EQ(json["path"], "/ping/imp");
    EXPECT_EQ(json["query"], "a=1&b=two%20words");
    EXPECT_EQ(json["body"], "pay\nload");
    EXPECT_NE(std::find(json["headers"].begin(), json["headers"].end(), nlohmann::json::array({"X-Test", "yes"})),
              json["headers"].end());
    EXPECT_FALSE(std::getline(in, line));
    std::filesystem::remove(logFile);
}

// A unit fault touches only that unit, and a path fault on the ad path overrides the unit's fault:
// 404 beats 503. clearFaults removes both kinds.
TEST_F(AdServerFixture, StatusFaultsAnswerWithoutAnAd) {
    server.setAdUnitFault("html-banner", Fault::withStatus(503));
    server.setPathFault("/ping/imp", Fault::withStatus(500));
    HttpResult answer = ad("html-banner");
    EXPECT_EQ(answer.status, 503);
    EXPECT_FALSE(answer.hasHeader("X-Kestra-Tracking-Urls"));
    EXPECT_EQ(fetch(url("/ping/imp")).status, 500);
    EXPECT_EQ(ad("html-interstitial").status, 200);  // other units are untouched

    server.setPathFault(kAdPath, Fault::withStatus(404));
    EXPECT_EQ(ad("html-banner").status, 404);  // the path's fault wins

    server.clearFaults();
    EXPECT_EQ(ad("html-banner").status, 200);
    EXPECT_EQ(fetch(url("/ping/imp")).status, 200);
}

// A connection of its own to the server, for what libcurl would hide: the
// bytes of answers on one kept-alive connection.
struct RawConnection {
    // Set to -1 when connect fails; get then returns false because send on -1 fails.
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    explicit RawConnection(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A 10 s receive timeout keeps readUntil from hanging when the server goes silent.
        timeval bound{10, 0};
        setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        if (connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) close(std::exchange(sock, -1));
    }
    ~RawConnection() {
        if (sock >= 0) close(sock);
    }
    bool get(const std::string& path) {
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        return send(sock, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size());
    }
    // What arrives until `text` has come (or the connection ends or is silent for 10 s).
    std::string readUntil(const std::string& text) {
        std::string got;
        char buffer[4096];
        // Stops on the marker, on end of stream (0), or on an error, including the timeout (-1).
        while (got.find(text) == std::string::npos) {
            const ssize_t n = recv(sock, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
};

// A body after a 204 or a 304 would be read on a kept-alive connection as the
// start of the next answer.
TEST_F(AdServerFixture, StatusFaultsWithoutABodyInHTTPSendNone) {
    // Both requests share one kept-alive connection. The bytes right after the first header block
    // must begin the second answer's status line, which shows no body followed the 204 or 304
    // headers.
    for (int status : {204, 304}) {
        SCOPED_TRACE(status);
        server.setPathFault("/ping/imp", Fault::withStatus(status));
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.get("/ping/imp"));
        std::string bytes = connection.readUntil("\r\n\r\n");
        ASSERT_TRUE(connection.get("/ping/click"));
        bytes += connection.readUntil("HTTP/1.1 200");
        const size_t firstEnd = bytes.find("\r\n\r\n");
        ASSERT_EQ(bytes.rfind("HTTP/1.1 " + std::to_string(status), 0), 0u) << bytes;
        ASSERT_NE(firstEnd, std::string::npos) << bytes;
        // 12 is the length of HTTP/1.1 200.
        EXPECT_EQ(bytes.substr(firstEnd + 4, 12), "HTTP/1.1 200") << bytes;
    }
    server.setPathFault("/ping/imp", Fault::withStatus(404));
    // A status that allows a body, such as 404, still sends the fault's message.
    EXPECT_EQ(fetch(url("/ping/imp")).body, "ad server fault\n");  // other statuses keep theirs
}

// httplib waits 5 s for a kept-alive connection's next request.
TEST_F(AdServerFixture, StopClosesAnIdleKeptAliveConnectionAtOnce) {
    // Leaves an idle kept-alive connection after one answer. Stop must close it well inside that 5
    // s wait, bounded here at 4 s, and the client then reads end of stream at once.
    RawConnection connection(server.port());
    ASSERT_TRUE(connection.get("/ping/imp"));
    ASSERT_NE(connection.readUntil("\r\n\r\n").find("HTTP/1.1 200"), std::string::npos);
    const auto start = std::chrono::steady_clock::now();
    server.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
    EXPECT_EQ(connection.readUntil("never"), "");  // closed
}

// Truncation sends the full Content-Length but only half the body; a 100-byte body would send 50
// bytes, so libcurl reports a partial file. Garbage keeps the length, status and headers but sends
// content with no '<' that is not JSON.
TEST_F(AdServerFixture, BodyFaultsSpoilTheAnswer) {
    std::string clean = ad("html-banner").body;
    ASSERT_FALSE(clean.empty());

    server.setAdUnitFault("html-banner", Fault::truncate());
    HttpResult truncated = ad("html-banner");
    EXPECT_EQ(truncated.code, CURLE_PARTIAL_FILE);
    EXPECT_EQ(truncated.body, clean.substr(0, clean.size() / 2));
    EXPECT_EQ(truncated.header("Content-Length"), std::to_string(clean.size()));

    server.setAdUnitFault("html-banner", Fault::garbage());
    HttpResult garbage = ad("html-banner");
    EXPECT_EQ(garbage.code, CURLE_OK);
    EXPECT_EQ(garbage.status, 200);
    EXPECT_EQ(garbage.body.size(), clean.size());
    EXPECT_EQ(garbage.body.find("<"), std::string::npos);
    EXPECT_EQ(garbage.header("X-Kestra-Refresh-Rate"), "30");
    EXPECT_TRUE(nlohmann::json::parse(garbage.body, nullptr, false).is_discarded());
}

// The dropped request gets no status at all, and the next request on another path is still served.
TEST_F(AdServerFixture, DropClosesTheConnectionWithoutAnswer) {
    server.setPathFault("/ping/click", Fault::drop());
    HttpResult answer = fetch(url("/ping/click"));
    EXPECT_EQ(answer.code, CURLE_GOT_NOTHING);
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(fetch(url("/ping/imp")).status, 200);  // the server goes on serving
}

// With three hops, the first answer is a 302 to a /redirect/ path. Following it logs the ad
// request, two redirect paths and the final ad request with the original query. Together with the
// lone first request that makes five entries.
TEST_F(AdServerFixture, RedirectChainEndsAtTheAnswer) {
    server.setAdUnitFault("html-banner", Fault::redirect(3));
    HttpResult first = ad("html-banner");
    EXPECT_EQ(first.status, 302);
    EXPECT_EQ(first.header("Location").rfind(server.baseURL() + "/redirect/", 0), 0u);

    HttpResult answer = fetch(url(std::string(kAdPath) + "?slotname=html-banner&request_id=8"), {.followRedirects = true});
    EXPECT_EQ(answer.code, CURLE_OK);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.redirects, 3);
    EXPECT_EQ(answer.header("X-Kestra-Ad-Size"), "320x50");
    auto logged = server.log().entries();
    ASSERT_EQ(logged.size(), 5u);  // the first lone request, then four hops
    EXPECT_EQ(logged[1].path, kAdPath);
    EXPECT_EQ(logged[2].path.rfind("/redirect/", 0), 0u);
    EXPECT_EQ(logged[3].path.rfind("/redirect/", 0), 0u);
    EXPECT_EQ(logged[4].path, kAdPath);
    EXPECT_EQ(logged[4].query, "slotname=html-banner&request_id=8");

    // The fault holds for the next request too.
    EXPECT_EQ(ad("html-banner").status, 302);
}

// A delay with no time holds the request until releaseDelayed. waitForHeld makes sure it is held
// before the checks, and another unit is answered meanwhile, so one held request does not stall
// the server.
TEST_F(AdServerFixture, DelayHoldsTheAnswerUntilReleased) {
    server.setAdUnitFault("html-banner", Fault::delay());
    std::atomic<bool> answered = false;
    HttpResult answer;
    std::thread client([&] {
        answer = ad("html-banner");
        answered = true;
    });
    ASSERT_TRUE(server.waitForHeld(1, kBound));
    EXPECT_FALSE(answered);
    EXPECT_EQ(ad("html-interstitial").status, 200);  // others are served meanwhile
    EXPECT_FALSE(answered);
    server.releaseDelayed();
    client.join();
    EXPECT_EQ(answer.code, CURLE_OK);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("X-Kestra-Ad-Size"), "320x50");
    EXPECT_EQ(server.heldCount(), 0u);
}

// A simulator's server counts its delays on the device's clock: the answer
// goes out once that clock has passed the delay, however little real time
// went by, and not before.
TEST(AdServer, ATimedDelayCountsOnTheGivenClock) {
    std::atomic<double> now = 1000;
    AdServer server({.inventoryDir = ROUSA_AD_SERVER_INVENTORY, .clock = [&] { return now.load(); }});
    ASSERT_TRUE(server.start()) << server.error();
    server.setAdUnitFault("html-banner", Fault::delay(20));
    std::atomic<bool> answered = false;
    HttpResult answer;
    std::thread client([&] {
        answer = fetch("http://127.0.0.1:" + std::to_string(server.port()) + kAdPath + "?slotname=html-banner");
        answered = true;
    });
    ASSERT_TRUE(server.waitForHeld(1, kBound));
    now = 1019.5;
    server.releaseDue();
    EXPECT_EQ(server.heldCount(), 1u);
    EXPECT_FALSE(answered);
    now = 1020;
    server.releaseDue();
    EXPECT_EQ(server.heldCount(), 0u);
    client.join();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("X-Kestra-Ad-Size"), "320x50");
}

TEST_F(AdServerFixture, DelayEndsWhenTheClientLeaves) {
    // A raw socket sends the request and closes once it is held. The held count must drop back to
    // 0 without any release.
    server.setPathFault("/ping/imp", Fault::delay());
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::string request = "GET /ping/imp HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(send(sock, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    ASSERT_TRUE(server.waitForHeld(1, kBound));
    close(sock);
    EXPECT_TRUE(server.waitForHeld(0, kBound));
}

// Stopping with a request held ends it without a normal answer, and the client thread returns.
TEST_F(AdServerFixture, StopEndsHeldRequests) {
    server.setAdUnitFault("html-banner", Fault::delay());
    HttpResult answer;
    std::thread client([&] { answer = ad("html-banner"); });
    ASSERT_TRUE(server.waitForHeld(1, kBound));
    server.stop();
    client.join();
    EXPECT_NE(answer.status, 200);
}

// An inventory file is header lines, a blank line, then the body. A header line without a colon
// makes start fail, naming the file and line. A missing folder fails with its path.
TEST(AdServer, StartFailsOnABrokenInventory) {
    std::string folder = ::testing::TempDir() + "ad-server-broken-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/bad.ad") << "X-Kestra-Refresh-Rate 30\n\nbody";
    AdServer server({.inventoryDir = folder});
    EXPECT_FALSE(server.start());
    EXPECT_EQ(server.error(), "bad.ad:1: not a header line");
    AdServer missing({.inventoryDir = folder + "/none"});
    EXPECT_FALSE(missing.start());
    EXPECT_EQ(missing.error(), "no inventory folder " + folder + "/none");
    std::filesystem::remove_all(folder);
}

// A leftover server on the port must not share it: the two would deal the
// requests out between them, each with its own faults.
TEST_F(AdServerFixture, ASecondServerOnItsPortFailsAndLeavesItAlone) {
    // Same port, with a 500 fault of its own. Start must fail, and twelve fetches all getting 200
    // show no request reaches the second server.
    AdServer second({.inventoryDir = ROUSA_AD_SERVER_INVENTORY, .port = server.port()});
    second.setAdUnitFault("html-banner", Fault::withStatus(500));
    EXPECT_FALSE(second.start());
    EXPECT_TRUE(second.portInUse());
    EXPECT_EQ(second.error(), "port " + std::to_string(server.port()) + " is in use");
    for (int i = 0; i < 12; ++i) EXPECT_EQ(ad("html-banner").status, 200);
}

// A file added to the inventory folder after start is served without a restart, with the HTML
// content type when the file sets none.
TEST(AdServer, ANewFileIsANewAd) {
    std::string folder = ::testing::TempDir() + "ad-server-new-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    AdServer server({.inventoryDir = folder});
    ASSERT_TRUE(server.start()) << server.error();
    std::string adURL = server.baseURL() + kAdPath + "?slotname=fresh";
    EXPECT_EQ(fetch(adURL).status, 400);
    std::ofstream(folder + "/fresh.ad") << "X-Kestra-Refresh-Rate: 5\n\n<p>fresh</p>";
    HttpResult answer = fetch(adURL);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "<p>fresh</p>");
    EXPECT_EQ(answer.header("Content-Type"), "text/html; charset=utf-8");
    std::filesystem::remove_all(folder);
}

// The program: a child process on a port it picked, stopped by SIGTERM.
struct Program {
    // Stays -1 if the pipe cannot be made; out stays null then too.
    pid_t pid = -1;
    FILE* out = nullptr;

    // The program path becomes argv[0]. The argv pointers point into args, which lives until
    // posix_spawn returns. Stdout and stderr share one pipe, so line reads either.
    explicit Program(std::vector<std::string> args) {
        args.insert(args.begin(), ROUSA_AD_SERVER_PROGRAM);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its write end, so the read end sees end of file once the child exits.
        close(pipeFds[1]);
        out = fdopen(pipeFds[0], "r");
    }
    std::string line() {
        char buffer[512];
        // Empty on end of file, on a read error, or with no pipe; the help test relies on this to
        // stop reading.
        return out && fgets(buffer, sizeof buffer, out) ? std::string(buffer) : std::string();
    }
    int wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        // The exit code, or -1 if the child ended by a signal. pid is reset so the destructor does
        // not kill or reap it again.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~Program() {
        // A child still running is killed and reaped, so a failed test leaves no process behind.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out) fclose(out);
    }
};

TEST(AdServerProgram, ServesOnThePortItPrintsUntilTerminated) {
    std::string logFile = ::testing::TempDir() + "ad-server-program-" + std::to_string(getpid()) + ".jsonl";
    std::filesystem::remove(logFile);
    // Port 0 lets the program choose. Three requests must give three log lines after SIGTERM, and
    // exit code 0 shows the signal ends it cleanly.
    Program program({"--port", "0", "--inventory", ROUSA_AD_SERVER_INVENTORY, "--log", logFile, "--fault",
                     "unit:html-interstitial=status:502"});
    std::string line = program.line();
    const std::string prefix = "ad-server: listening on http://127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    std::string base = line.substr(prefix.size() - std::string("http://127.0.0.1:").size());
    base.erase(base.find_last_not_of("\n") + 1);

    EXPECT_EQ(fetch(base + kSdkCorePath).status, 200);
    EXPECT_EQ(fetch(base + kAdPath + "?slotname=html-banner").status, 200);
    EXPECT_EQ(fetch(base + kAdPath + "?slotname=html-interstitial").status, 502);
    kill(program.pid, SIGTERM);
    EXPECT_EQ(program.wait(), 0);

    std::ifstream in(logFile);
    int lines = 0;
    for (std::string text; std::getline(in, text);) ++lines;
    EXPECT_EQ(lines, 3);
    std::filesystem::remove(logFile);
}

TEST(AdServerProgram, RejectsBadCommandLines) {
    // Each line must print an ad-server: message and exit with 2. The cases are a missing
    // inventory, a bad or out-of-range port, an unknown fault kind or target, out-of-range status,
    // redirect or delay values, a flag missing its value, and an unknown flag.
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "0"},
        {"--port", "x", "--inventory", ROUSA_AD_SERVER_INVENTORY},
        {"--port", "70000", "--inventory", ROUSA_AD_SERVER_INVENTORY},
        {"--inventory", ROUSA_AD_SERVER_INVENTORY, "--fault", "unit:a=explode"},
        {"--inventory", ROUSA_AD_SERVER_INVENTORY, "--fault", "host:a=drop"},
        {"--inventory", ROUSA_AD_SERVER_INVENTORY, "--fault", "path:/a=status:99"},
        {"--inventory", ROUSA_AD_SERVER_INVENTORY, "--fault", "path:/a=redirect:0"},
        {"--inventory", ROUSA_AD_SERVER_INVENTORY, "--fault", "path:/a=delay:-1"},
        {"--inventory"},
        {"--verbose", "1", "--inventory", ROUSA_AD_SERVER_INVENTORY},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        Program program(args);
        EXPECT_EQ(program.line().rfind("ad-server: ", 0), 0u);
        EXPECT_EQ(program.wait(), 2);
    }
}

TEST(AdServerProgram, HelpPrintsTheUsageWithEveryFault) {
    Program program({"--help"});
    std::string text;
    // Collects every line until the pipe closes, then checks that the usage names each fault form.
    for (std::string line = program.line(); !line.empty(); line = program.line()) text += line;
    EXPECT_EQ(program.wait(), 0);
    EXPECT_EQ(text.rfind("usage: ad-server ", 0), 0u) << text;
    for (const char* fault : {"delay:", "status:", "truncate", "garbage", "drop", "redirect:", "huge:MB", "huge-chunked:MB"})
        EXPECT_NE(text.find(fault), std::string::npos) << fault;
}

TEST_F(AdServerFixture, TheProgramOnATakenPortSaysSoAndExitsWith2) {
    // The fixture's server holds the port, so the program reports exactly that and exits with 2.
    const std::string port = std::to_string(server.port());
    Program program({"--port", port, "--inventory", ROUSA_AD_SERVER_INVENTORY});
    EXPECT_EQ(program.line(), "ad-server: port " + port + " is in use\n");
    EXPECT_EQ(program.wait(), 2);
}

TEST(AdServerFault, ParsesTheCommandLineForms) {
    // One Fault is reused across calls. Among the refused forms, 21 redirect hops, 0 MB and 5000
    // MB fail, while 4 hops and 0.5 MB pass. A kind that takes no value also fails when given one.
    Fault fault;
    ASSERT_TRUE(parseFault("delay:2.5", fault));
    EXPECT_EQ(fault.kind, FaultKind::Delay);
    EXPECT_EQ(fault.seconds, 2.5);
    ASSERT_TRUE(parseFault("status:404", fault));
    EXPECT_EQ(fault.kind, FaultKind::Status);
    EXPECT_EQ(fault.status, 404);
    ASSERT_TRUE(parseFault("redirect:4", fault));
    EXPECT_EQ(fault.kind, FaultKind::Redirect);
    EXPECT_EQ(fault.hops, 4);
    ASSERT_TRUE(parseFault("drop", fault));
    EXPECT_EQ(fault.kind, FaultKind::Drop);
    ASSERT_TRUE(parseFault("huge:400", fault));
    EXPECT_EQ(fault.kind, FaultKind::Huge);
    EXPECT_EQ(fault.megabytes, 400);
    EXPECT_FALSE(fault.chunked);
    ASSERT_TRUE(parseFault("huge-chunked:0.5", fault));
    EXPECT_TRUE(fault.chunked);
    for (const char* bad : {"", "delay", "delay:", "status:20x", "drop:1", "truncate:2", "redirect:21", "huge", "huge:0", "huge:5000"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseFault(bad, fault));
    }
}

}  // namespace
}  // namespace rousa::adserver::testing
