/*
 * Runs an external program and collects its standard output, within both a time limit and an
 * output-size limit. run uses the runner installed by setRunner when there is one, so the real
 * process can be replaced; otherwise it calls runForReal. runForReal spawns the program with its
 * output on a pipe, reads until the pipe closes, then polls for the program's exit until the same
 * deadline. The Outcome records whether the program started, timed out or overflowed, along with
 * its output and exit status.
 */
#include "platform/frameworks/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

extern char** environ;

namespace platform::processRunner {

namespace {
std::mutex& runnerMutex() {
    // Heap objects that are never freed, so they are never destroyed at exit.
    static auto* m = new std::mutex();
    return *m;
}
Runner& replacement() {
    static auto* r = new Runner();
    return *r;
}

struct Descriptor {
    // Owns one descriptor and closes it on destruction unless close already did so and set it to
    // -1.
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

using Clock = std::chrono::steady_clock;

void killAndReap(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    // Retries only when a signal interrupts the wait; after SIGKILL the wait returns and the child
    // is reaped.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Reads the program's output until it closes it; false when the deadline or
// the limit came first (the program is then killed).
bool readOutput(pid_t pid, int fd, Clock::time_point deadline, std::size_t limit, Outcome& out) {
    char buffer[65536];
    for (;;) {
        // The time left, in whole milliseconds; poll waits at most 100 ms per round so that the
        // deadline is checked again often.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            out.timedOut = true;
            killAndReap(pid);
            return false;
        }
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
        if (ready < 0 && errno != EINTR) break;
        // Zero means poll timed out; the loop goes round and checks the deadline.
        if (ready <= 0) continue;
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 means every writer has closed the pipe, so the output is complete.
        if (n <= 0) break;
        // Checked before appending, so output never exceeds limit: with a limit of 100, 90 bytes
        // held and a 20-byte read, 110 > 100, the program is killed and only the 90 bytes are
        // kept.
        if (out.output.size() + static_cast<std::size_t>(n) > limit) {
            out.outputTooLarge = true;
            killAndReap(pid);
            return false;
        }
        out.output.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}
}  // namespace

Outcome run(const std::vector<std::string>& argv, double timeoutSeconds, std::size_t outputLimit) {
    Runner r;
    {
        std::lock_guard guard(runnerMutex());
        // The runner is copied under the lock and called outside it, so a slow runner does not
        // block setRunner.
        r = replacement();
    }
    return r ? r(argv, timeoutSeconds, outputLimit) : runForReal(argv, timeoutSeconds, outputLimit);
}

void setRunner(Runner runner) {
    std::lock_guard guard(runnerMutex());
    replacement() = std::move(runner);
}

Outcome runForReal(const std::vector<std::string>& argv, double timeoutSeconds, std::size_t outputLimit) {
    Outcome out;
    if (argv.empty()) return out;
    int ends[2];
    // O_CLOEXEC keeps both ends out of the program, except the copy that dup2 places on descriptor
    // 1.
    if (::pipe2(ends, O_CLOEXEC) != 0) return out;
    Descriptor readEnd{ends[0]}, writeEnd{ends[1]};
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input reads from /dev/null, and standard error is written there too.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.fd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn takes args[0] as a path without searching PATH, so argv[0] must name the program
    // file.
    int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Only the program holds the pipe's writing end now: its end is the output's end.
    writeEnd.close();
    if (error != 0) return out;
    out.started = true;
    // One deadline covers both reading the output and waiting for the exit.
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    if (!readOutput(pid, readEnd.fd, deadline, outputLimit, out)) return out;
    // A program that cannot even be executed ends with 127.
    int status = 0;
    for (;;) {
        // WNOHANG lets the loop check the deadline between polls 5 ms apart.
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return out;
        if (Clock::now() >= deadline) {
            killAndReap(pid);
            out.timedOut = true;
            return out;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A program that ended by a signal reports -1.
    out.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

}  // namespace platform::processRunner
