// The app's WebKit web processes as /proc shows them: every descendant of this
// process named "WebKitWebProcess" (under WebKit's sandbox they are not our
// children but grandchildren), with the CPU time each has burned and the
// memory it holds of its own. Read fresh on each call; any thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <vector>

namespace platform::webkit {

struct WebProcessInfo {
    pid_t pid = 0;
    double cpuSeconds = 0;            // user and system time since it started
    std::uint64_t residentBytes = 0;  // resident and not shared with files (its libraries)
};

std::vector<WebProcessInfo> webProcesses();

// Every descendant of this process, whatever its name.
std::vector<pid_t> descendantProcesses();
// Whether `pid` is one of them now.
bool isDescendant(pid_t pid);

}  // namespace platform::webkit
