// The publisher's app of the README, run as a program of its own against the
// ad server, and the README's text of it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/ad-server/ad_server.h"

namespace {

// Gives an empty string when the file cannot be opened.
std::string fileText(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct AppRun {
    // The status stays -1 when popen fails or the program does not exit normally, for example when
    // it is killed by the timeout.
    int status = -1;
    std::string output;
};

// The program's standard output and error; a program that hangs is ended
// well past the minute it gives itself.
AppRun run(const std::string& serverURL) {
    // The server address is passed in the environment. The program is killed after 180 seconds,
    // and stderr is merged into the captured output.
    const std::string command = "ADLIB_AD_SERVER_URL=" + serverURL + " timeout -s KILL 180 " ROUSA_PUBLISHER_APP " 2>&1";
    AppRun result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// True when any logged request hit exactly this path with a query containing the given text.
bool anyRequest(const rousa::adserver::AdServer& server, const std::string& path, const std::string& queryPart) {
    for (const auto& r : server.log().entries())
        if (r.path == path && r.query.find(queryPart) != std::string::npos) return true;
    return false;
}

TEST(PublisherApp, ShowsABannerAnInterstitialAndANativeAdWithItsImpression) {
    rousa::adserver::AdServer server({.inventoryDir = ROUSA_AD_SERVER_INVENTORY});
    ASSERT_TRUE(server.start()) << server.error();
    const AppRun app = run(server.baseURL());
    EXPECT_EQ(app.status, 0) << app.output;
    for (const char* line : {"banner received\n", "interstitial shown\n", "native ad impression recorded\n"})
        EXPECT_NE(app.output.find(line), std::string::npos) << line << " missing from:\n" << app.output;
    // The server's log shows that the app asked for both slots and pinged the native ad's
    // impression.
    EXPECT_TRUE(anyRequest(server, "/mads/gma", "slotname=html-banner"));
    EXPECT_TRUE(anyRequest(server, "/mads/gma", "slotname=html-interstitial"));
    EXPECT_TRUE(anyRequest(server, "/ping/imp", "native=1")) << "the native ad's impression was not pinged";
}

TEST(PublisherApp, SaysWhatFailedWhenTheServerIsDown) {
    // The port of a server that has stopped refuses connections.
    std::string stopped;
    {
        // The server is stopped when this block ends, so its address then refuses connections.
        rousa::adserver::AdServer server({.inventoryDir = ROUSA_AD_SERVER_INVENTORY});
        ASSERT_TRUE(server.start()) << server.error();
        stopped = server.baseURL();
    }
    const AppRun app = run(stopped);
    // An exit code of 1 is expected when the ads fail to load.
    EXPECT_EQ(app.status, 1) << app.output;
    EXPECT_NE(app.output.find("banner failed: Request Error: A network error occurred. (code 2)"), std::string::npos) << app.output;
    // The log line must name the address and the cause; the text is matched only up to the opening
    // parenthesis of the error.
    const std::string logLine = "<Orvane> The ad server's page " + stopped +
                                "/mads/static/sdk/native/sdk-core-v40.html could not be loaded: connection refused (NSURLErrorDomain -1004: ";
    EXPECT_NE(app.output.find(logLine), std::string::npos) << "no log line names the address and the cause:\n" << app.output;
}

TEST(PublisherApp, IsTheReadmesCodeWordForWord) {
    std::istringstream source(fileText(ROUSA_PUBLISHER_APP_SOURCE));
    std::string indented, line;
    while (std::getline(source, line)) indented += (line.empty() ? "" : "    ") + line + "\n";
    ASSERT_FALSE(indented.empty());
    EXPECT_NE(fileText(ROUSA_README).find(indented), std::string::npos)
        << "README.md does not show examples/publisher_app.cpp as it is (indented by four blanks)";
}

}  // namespace
