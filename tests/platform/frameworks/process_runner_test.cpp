/*
 * Tests processRunner::run, which starts a host program from an argv, waits up to a timeout in
 * seconds and keeps its output up to a byte limit, returning an Outcome with started, timedOut,
 * outputTooLarge, exitStatus and output. The cases cover a normal exit, a failing exit, a missing
 * program, output larger than a pipe's buffer, killing on timeout or on too much output, and
 * running without a temporary file. setRunner swaps in another runner, and passing an empty one
 * brings back the real runner.
 */
#include "platform/frameworks/process_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/foundation/file_system.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

// 1 << 20 bytes is far above the output of these cases; the kill cases use their own 4096.
constexpr std::size_t kLimit = 1 << 20;

class ProcessRunner : public ::testing::Test {
protected:
    testing::TestEnvironment env;
};

TEST_F(ProcessRunner, RunsAHostProgramAndReadsWhatItWritesAndHowItEnded) {
    auto echo = processRunner::run({"/bin/echo", "hello", "world"}, testing::kRealTimeBound, kLimit);
    EXPECT_TRUE(echo.succeeded());
    EXPECT_EQ(echo.output, "hello world\n");

    auto failing = processRunner::run({"/bin/sh", "-c", "echo partial; exit 3"}, testing::kRealTimeBound, kLimit);
    EXPECT_TRUE(failing.started);
    EXPECT_EQ(failing.exitStatus, 3);
    EXPECT_FALSE(failing.succeeded());
    EXPECT_EQ(failing.output, "partial\n");

    // A program that cannot be started gives no output and does not succeed.
    auto missing = processRunner::run({"/no/such/program"}, testing::kRealTimeBound, kLimit);
    EXPECT_FALSE(missing.succeeded());
    EXPECT_EQ(missing.output, "");
}

TEST_F(ProcessRunner, OutputLargerThanAPipeIsReadWhole) {
    // Far more than a pipe holds: the program only ends when its output is read meanwhile.
    auto big = processRunner::run({"/bin/sh", "-c", "head -c 300000 /dev/zero"}, testing::kRealTimeBound, kLimit);
    EXPECT_TRUE(big.succeeded());
    EXPECT_EQ(big.output.size(), 300000u);
}

TEST_F(ProcessRunner, AProgramThatTakesTooLongOrWritesTooMuchIsKilled) {
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        double timeout;
        bool timedOut, tooLarge;
    } const cases[] = {
        {"sleeps", {"/bin/sleep", "600"}, 0.2, true, false},
        {"writes without end", {"/bin/sh", "-c", "exec cat /dev/zero"}, 30.0, false, true},
        {"leaves its output open", {"/bin/sh", "-c", "sleep 3 & echo started"}, 0.5, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto start = std::chrono::steady_clock::now();
        // Every case gets a 4096-byte limit, which cat of /dev/zero exceeds long before its 30 s;
        // the backgrounded sleep in the third case keeps the output open, so that case ends by
        // timeout even though echo returns at once.
        auto outcome = processRunner::run(c.argv, c.timeout, 4096);
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(outcome.started);
        EXPECT_EQ(outcome.timedOut, c.timedOut);
        EXPECT_EQ(outcome.outputTooLarge, c.tooLarge);
        EXPECT_FALSE(outcome.succeeded());
        EXPECT_LE(outcome.output.size(), 4096u);
        // Each kill must end the run well inside the real-time bound, not by waiting out sleep
        // 600.
        EXPECT_LT(took, testing::kRealTimeBound);
    }
}

TEST_F(ProcessRunner, NoFileIsMadeForTheOutput) {
    auto before = fs::listDirectory("/tmp");
    EXPECT_TRUE(processRunner::run({"/bin/echo", "x"}, testing::kRealTimeBound, kLimit).succeeded());
    EXPECT_EQ(fs::listDirectory("/tmp"), before);
}

TEST_F(ProcessRunner, TestsReplaceTheRunner) {
    processRunner::setRunner([](const std::vector<std::string>& argv, double timeout, std::size_t limit) {
        // The replacement encodes its inputs: exitStatus is argv's size plus the truncated
        // timeout, output is the limit as text, so {"a","b"}, 3.0 and 7 give 2 + 3 = 5 and "7".
        return processRunner::Outcome{true, false, false, static_cast<int>(argv.size() + static_cast<std::size_t>(timeout)),
                                      std::to_string(limit)};
    });
    auto replaced = processRunner::run({"a", "b"}, 3.0, 7);
    EXPECT_EQ(replaced.exitStatus, 5);
    EXPECT_EQ(replaced.output, "7");
    // An empty function brings back the real runner, which /bin/true then exercises.
    processRunner::setRunner({});
    EXPECT_TRUE(processRunner::run({"/bin/true"}, testing::kRealTimeBound, kLimit).succeeded());
}

}  // namespace
}  // namespace platform
