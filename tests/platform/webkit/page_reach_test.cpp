// What a page in a web view may reach: it downloads nothing into the user's
// files, its dialogs and messages cannot swamp the app, the loopback proxy
// serves the app's own WebKit alone and bounds what it is sent, and its web
// process runs in a sandbox of its own.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The sanitizers' count of the bytes the app has allocated and not freed
// (freed memory they hold back to catch misuse is not counted).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#define ROUSA_HAS_HEAP_COUNT 1
#endif

#include "platform/network/request.h"
#include "platform/uikit/alert_sheets.h"
#include "platform/webkit/loopback_proxy.h"
#include "platform/webkit/web_processes.h"
#include "platform/webkit/webkit_runtime.h"
#include "tests/platform/webkit/webkit_fixture.h"

namespace platform {
namespace {

using namespace webkit_testing;
namespace fs = std::filesystem;

std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// --- downloads --------------------------------------------------------------------------------

struct DownloadCase {
    const char* name;
    const char* page;  // served as the page; it reaches for "x.sh" one way or another
};

void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

class Downloads : public WebKitWebView, public ::testing::WithParamInterface<DownloadCase> {};

// Whatever way a page asks for a file the server sends as an attachment,
// nothing is written in the home folder, and a file of the same name there
// is left as it was.
TEST_P(Downloads, WriteNothingAndLeaveTheUsersFilesAlone) {
    std::ofstream(home / "x.sh") << "the user's own";
    std::set<std::string> before = filesIn(home);
    transport->answer("http://ads.test/x.sh",
                      ScriptedTransport::Script{200,
                                                {{"Content-Type", "application/x-sh"},
                                                 {"Content-Disposition", "attachment; filename=\"x.sh\""}},
                                                {"echo owned\n"}});
    serve(kPage, GetParam().page);
    loadURL(kPage);
    ASSERT_TRUE(waitFor([&] { return requested("GET http://ads.test/x.sh"); })) << dump();
    // Long past the moment a download would have written its file.
    auto asked = std::chrono::steady_clock::now();
    waitFor([&] { return std::chrono::steady_clock::now() - asked > std::chrono::seconds(2); });
    EXPECT_EQ(filesIn(home), before);
    EXPECT_EQ(contentOf(home / "x.sh"), "the user's own");
}

INSTANTIATE_TEST_SUITE_P(
    Table, Downloads,
    ::testing::Values(DownloadCase{"AFrameOfAnAttachment", "<iframe src=\"x.sh\"></iframe>"},
                      DownloadCase{"ALocationSetToAnAttachment", "<script>location.href = 'x.sh';</script>"},
                      DownloadCase{"AScriptClickedDownloadLink",
                                   "<a id=\"d\" href=\"x.sh\" download=\"x.sh\">x</a><script>document.getElementById('d').click();</script>"}),
    [](const ::testing::TestParamInfo<DownloadCase>& info) { return std::string(info.param.name); });

// --- dialogs and messages ---------------------------------------------------------------------------

TEST_F(WebKitWebView, APageThatLoopsOnAlertShowsOneAlertAtATime) {
    open("<p>page</p>");
    eval("setTimeout(function () { for (var i = 0; i < 2000; ++i) alert('x' + i); window.done = 1; }, 0); 1");
    ASSERT_TRUE(waitFor([&] { return eval("window.done") == "1"; }));
    RunLoop::main().runDue();
    ASSERT_EQ(UIAlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(UIAlertView::visibleAlerts()[0]->message_, Value("x0"));
    EXPECT_TRUE(log::contains("dialogs are dropped while one shows"));
    // Once it is answered, the page's next dialog shows.
    UIAlertView::visibleAlerts()[0]->clickButton(0);
    eval("setTimeout(function () { alert('next'); }, 0); 1");
    ASSERT_TRUE(waitFor([&] { return UIAlertView::visibleAlerts().size() == 1; }));
    EXPECT_EQ(UIAlertView::visibleAlerts()[0]->message_, Value("next"));
}

#ifdef ROUSA_HAS_HEAP_COUNT
// The app keeps nothing of a flood of what a page posts or announces: a page
// writing to the clock's handler, forging the app's own messages, and
// changing its location's fragment without end.
TEST_F(WebKitWebView, AFloodOfAPagesMessagesLeavesTheAppsHeapFlat) {
    open("<p>page</p>");
    RunLoop::main().runDue();
    std::size_t before = __sanitizer_get_current_allocated_bytes();
    // In tasks of 10,000 messages, so that the page answers in between (a
    // page that never does would be ended as hung).
    eval("var h = window.webkit.messageHandlers, i = 0;"
         "(function chunk() {"
         "  for (var end = i + 10000; i < end; ++i) {"
         "    h.rousaClock.postMessage('due ' + (1e15 + i));"
         "    h.rousaClock.postMessage('nav http://ads.test/forged' + i + '.html');"
         "    try { h.rousa.postMessage('nav top http://ads.test/forged' + i + '.html'); } catch (e) {}"
         "    if (i % 2000 === 0) location.hash = 'h' + i;"
         "  }"
         "  if (i < 200000) setTimeout(chunk, 0); else window.done = 1;"
         "})(); 1");
    ASSERT_TRUE(waitFor([&] { return eval("window.done") == "1"; }));
    // Every message has come in once the page answers a script sent after them.
    ASSERT_EQ(eval("'answered'"), "answered");
    RunLoop::main().runDue();
    std::size_t after = __sanitizer_get_current_allocated_bytes();
    // Kept, the forged announcements alone would be some 20 MB; WebKit's own
    // buffers come and go within a few.
    EXPECT_LT(after, before + 8 * 1024 * 1024) << "grew by " << (after - before) / 1024 << " KB";
}
#endif

// --- the loopback proxy -------------------------------------------------------------------------------

// A plain HTTP client of the proxy in this process: what it reads back.
std::string askProxy(const std::string& request) {
    webkit::LoopbackProxy* proxy = webkit::runtime::proxy();
    if (!proxy) return "<no proxy>";
    std::string reply;
    std::atomic<bool> done = false;
    std::thread client([&] {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(proxy->port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval patience{30, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
        }
        close(fd);
        done = true;
    });
    RunLoop::main().runUntil([&] { return done.load(); }, kBound);
    client.join();
    return reply;
}

TEST_F(WebKitWebView, TheProxyRefusesAClientThatIsNotTheAppsWebKit) {
    open("<p>page</p>");
    std::size_t loads = transport->log().size();
    std::string reply = askProxy("GET http://ads.test/page.html HTTP/1.1\r\nHost: ads.test\r\n\r\n");
    EXPECT_EQ(reply, "");
    EXPECT_EQ(transport->log().size(), loads);
    EXPECT_TRUE(log::contains("refused a connection from outside the app's WebKit"));
}

TEST_F(WebKitWebView, ABodyPastTheCapIsRefusedUnread) {
    registerProtocol();
    open("<p>page</p>");
#ifdef ROUSA_HAS_HEAP_COUNT
    std::size_t before = __sanitizer_get_current_allocated_bytes();
#endif
    eval("window.status = '';"
         "fetch('/api/big', { method: 'POST', body: new Uint8Array(17 * 1024 * 1024) })"
         "  .then(function (r) { window.status = String(r.status); }, function () { window.status = 'failed'; }); 1");
    ASSERT_TRUE(waitFor([&] { return !eval("window.status").empty(); }));
    // Refused at its head: WebKit may hear the 413 or, still sending, a closed connection.
    EXPECT_TRUE(eval("window.status") == "413" || eval("window.status") == "failed") << eval("window.status");
    for (const std::string& load : takeProtocolLoads()) EXPECT_EQ(load.find("/api/big"), std::string::npos) << load;
#ifdef ROUSA_HAS_HEAP_COUNT
    EXPECT_LT(__sanitizer_get_current_allocated_bytes(), before + 2 * kURLLoadingMaximumBodyLength);
#endif
    // A body within the cap still goes through.
    eval("window.status = '';"
         "fetch('/api/small', { method: 'POST', body: 'abc' }).then(function (r) { return r.text(); })"
         "  .then(function (t) { window.status = t; }, function () { window.status = 'failed'; }); 1");
    ASSERT_TRUE(waitFor([&] { return !eval("window.status").empty(); }));
    EXPECT_EQ(eval("window.status"), "POST /api/small");
}

TEST_F(WebKitWebView, AHalfRequestAndIdleConnectionsEndAndTheirNumberIsCapped) {
    webkit::LoopbackProxy::setIdleTimeout(1);
    open("<p>page</p>");
    webkit::LoopbackProxy* proxy = webkit::runtime::proxy();
    ASSERT_TRUE(proxy);
    std::size_t webKits = proxy->connectionCount();
    // A descendant of the app (as its WebKit is) opens 200 connections,
    // sends half a request on one and says nothing on the others.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::uint16_t port = proxy->port();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int i = 0; i < 200; ++i) {
            int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(1);
            if (i == 0) send(fd, "GET http://ads.test/page.html HTTP/1.1\r\nHost: ads", 48, MSG_NOSIGNAL);
        }
        char ok = '1';
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(ready[1]);
    char ok = 0;
    std::atomic<bool> readied = false;
    std::thread reader([&] { readied = read(ready[0], &ok, 1) == 1; });
    RunLoop::main().runUntil([&] { return readied.load(); }, kBound);
    reader.join();
    close(ready[0]);
    std::size_t most = 0;
    bool allGone = RunLoop::main().runUntil([&] {
        most = std::max(most, proxy->connectionCount());
        return proxy->connectionCount() <= webKits && most > webKits;
    }, kBound);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(allGone) << proxy->connectionCount() << " connections";
    EXPECT_LE(most, 128u);
    // The app's own page still loads through it.
    serve(kPage, "<p>again</p>");
    loadURL(kPage);
    waitForFinish(2);
    EXPECT_EQ(eval("document.body.textContent"), "again");
}

TEST_F(WebKitWebView, AFrameRedirectedIntoTheDevicesFilesFailsAloneAndThePageLives) {
    transport->answer("http://ads.test/to-file.html", ScriptedTransport::Script::redirect("file:///etc/passwd"));
    open("<p id=\"p\">page</p><iframe src=\"to-file.html\"></iframe>");
    ASSERT_TRUE(waitFor([&] { return requested("GET http://ads.test/to-file.html"); })) << dump();
    auto asked = std::chrono::steady_clock::now();
    waitFor([&] { return std::chrono::steady_clock::now() - asked > std::chrono::seconds(1); });
    EXPECT_EQ(eval("document.getElementById('p').textContent"), "page");
    EXPECT_FALSE(log::contains("web process of"));
    EXPECT_EQ(recorder->failures, 0);
}

// --- the sandbox --------------------------------------------------------------------------------------

TEST_F(WebKitWebView, AWebProcessRunsInAMountNamespaceOfItsOwn) {
    open("<p>page</p>");
    std::vector<webkit::WebProcessInfo> processes = webkit::webProcesses();
    ASSERT_FALSE(processes.empty());
    std::error_code error;
    fs::path ours = fs::read_symlink("/proc/self/ns/mnt", error);
    ASSERT_FALSE(error) << error.message();
    for (const auto& p : processes) {
        fs::path theirs = fs::read_symlink("/proc/" + std::to_string(p.pid) + "/ns/mnt", error);
        ASSERT_FALSE(error) << error.message();
        EXPECT_NE(theirs, ours) << "web process " << p.pid;
    }
    EXPECT_FALSE(log::contains("without a sandbox"));
}

}  // namespace
}  // namespace platform
