// The process-runner seam: runs a program of the host machine and reads its
// standard output through a pipe (no file is ever made), waiting at most a
// given time and taking at most a given number of bytes (past either, the
// program is killed). Blocking: call `run` off the main thread. Tests replace
// the runner; the real one spawns the program directly (no shell), with
// standard input and standard error on /dev/null. Thread-safe, except
// setRunner, which tests call while no program runs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform::processRunner {

struct Outcome {
    bool started = false;         // the program could be run at all
    bool timedOut = false;        // it was killed at the time limit
    bool outputTooLarge = false;  // it was killed for writing more than the limit
    int exitStatus = -1;          // its exit status when it ended by itself
    std::string output;           // what it wrote to its standard output (up to the limit)
    bool succeeded() const { return started && !timedOut && !outputTooLarge && exitStatus == 0; }
};

using Runner = std::function<Outcome(const std::vector<std::string>& argv, double timeoutSeconds, std::size_t outputLimit)>;

// argv[0] is the program's path on the host machine.
Outcome run(const std::vector<std::string>& argv, double timeoutSeconds, std::size_t outputLimit);
// An empty runner puts the real one back.
void setRunner(Runner runner);
Outcome runForReal(const std::vector<std::string>& argv, double timeoutSeconds, std::size_t outputLimit);

}  // namespace platform::processRunner
