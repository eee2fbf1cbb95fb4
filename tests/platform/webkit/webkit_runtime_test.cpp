// What WebKit needs of the process: a display of its own, and a temporary
// folder that outlives no process. Each case starts WebKit in a fresh process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/test_environment.h"
#include "platform/webkit/web_processes.h"
#include "platform/webkit/web_view.h"
#include "platform/webkit/webkit_page_engine.h"
#include "platform/webkit/webkit_runtime.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr double kBound = 60;  // real seconds: a loaded machine under the sanitizers

// The folders of the WebKit storage of process `pid`.
std::vector<fs::path> storageOf(pid_t pid) {
    std::vector<fs::path> found;
    std::string prefix = "rousa-webkit-" + std::to_string(pid) + "-";
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    return found;
}

std::vector<std::string> logLinesWith(const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : log::lines())
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

TEST(WebKitDisplay, AnXvfbThatNeverGivesItsDisplayFailsTheFirstLoadInOneLine) {
    // An Xvfb that starts and says nothing, first on the path.
    fs::path bin = fs::temp_directory_path() / ("silent-xvfb-" + std::to_string(getpid()));
    fs::create_directories(bin);
    std::ofstream(bin / "Xvfb") << "#!/bin/sh\nexec sleep 600\n";
    fs::permissions(bin / "Xvfb", fs::perms::owner_all);
    setenv("PATH", (bin.string() + ":" + getenv("PATH")).c_str(), 1);
    unsetenv("DISPLAY");

    testing::TestEnvironment env;
    webkit::WebKitPageEngine::install();
    Ref<UIWebView> view = UIView::make<UIWebView>("UIWebView", Rect(0, 0, 320, 50));
    auto started = std::chrono::steady_clock::now();
    sel::loadHTMLString_baseURL_(view.get(), Value("<p>x</p>"), NSURL::URLWithString("http://ads.test/").get());
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !sel::isLoading(view.get()); }, kBound));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_FALSE(webkit::WebKitPageEngine::available());
    EXPECT_EQ(logLinesWith("Xvfb").size(), 1u) << ::testing::PrintToString(log::lines());
    EXPECT_TRUE(log::contains("Xvfb gave no display within"));
    view = nullptr;
    webkit::setPageEngineFactory(nullptr);
    fs::remove_all(bin);
}

TEST(WebKitStorage, AKilledProcesssFolderGoesWhenTheNextProcessStartsWebKit) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // Forked before this process has threads; the child starts WebKit, says
    // so, and waits to be killed.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        {
            testing::TestEnvironment env;
            char ok = webkit::runtime::context() ? '1' : '0';
            if (write(ready[1], &ok, 1) != 1) _exit(1);
            for (;;) pause();
        }
    }
    close(ready[1]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    ASSERT_EQ(ok, '1');
    EXPECT_EQ(storageOf(child).size(), 1u);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(storageOf(child).size(), 1u) << "a killed process removes nothing itself";

    testing::TestEnvironment env;
    ASSERT_NE(webkit::runtime::context(), nullptr);
    EXPECT_TRUE(storageOf(child).empty());
    EXPECT_EQ(storageOf(getpid()).size(), 1u);
}

// The process's own display goes away (its Xvfb killed): the app says so in
// one line and ends, never silently.
TEST(WebKitDisplay, ALostDisplayEndsTheProcessSayingSo) {
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    unsetenv("DISPLAY");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(output[0]);
        dup2(output[1], STDERR_FILENO);
        testing::TestEnvironment env;
        webkit::WebKitPageEngine::install();
        Ref<UIWebView> view = UIView::make<UIWebView>("UIWebView", Rect(0, 0, 320, 50));
        sel::loadHTMLString_baseURL_(view.get(), Value("<p>x</p>"), NSURL::URLWithString("http://ads.test/").get());
        RunLoop::main().runUntil([&] { return !sel::isLoading(view.get()); }, kBound);
        for (pid_t pid : webkit::descendantProcesses()) {
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string name;
            if (std::getline(comm, name) && name == "Xvfb") kill(pid, SIGKILL);
        }
        // Anything drawn now needs the display.
        for (int i = 0; i < 100; ++i) {
            sel::setFrame_(view.get(), Rect(0, 0, 320 + i, 50));
            sel::loadHTMLString_baseURL_(view.get(), Value("<p>y</p>"), NSURL::URLWithString("http://ads.test/").get());
            RunLoop::main().runUntil([] { return false; }, 0.1);
        }
        _exit(0);  // the display lived on: the test fails
    }
    close(output[1]);
    int status = 0;
    waitpid(child, &status, 0);
    // What it said by then: its web processes may hold the pipe open a while longer.
    fcntl(output[0], F_SETFL, O_NONBLOCK);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
    close(output[0]);
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 1) << said;
    EXPECT_NE(said.find("was lost; the app ends"), std::string::npos) << said;
}

}  // namespace
}  // namespace platform
