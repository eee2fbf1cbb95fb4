// What WebKit needs of the process: a display of its own, and a temporary
// folder that outlives no process. Each case starts WebKit in a fresh process.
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

}  // namespace
}  // namespace platform
