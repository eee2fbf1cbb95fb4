#include "platform/webkit/web_processes.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace platform::webkit {
namespace {

// "WebKitWebProcess" as the kernel keeps a process's name: 15 characters.
constexpr std::string_view kWebProcessName = "WebKitWebProces";

struct Stat {
    pid_t ppid = 0;
    std::string name;
    double cpuSeconds = 0;
};

// "pid (name) state ppid ... utime stime ... rss ...": the name, cut to 15
// characters, may hold spaces and parentheses, so fields are counted from the
// last ')'.
bool readStat(const std::string& pid, Stat* out) {
    std::ifstream file("/proc/" + pid + "/stat");
    std::string text;
    if (!std::getline(file, text)) return false;
    std::size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    out->name = text.substr(open + 1, close - open - 1);
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    // Fields from the state (3rd) on: ppid is the 4th, utime the 14th,
    // stime the 15th, rss (in pages) the 24th.
    for (int index = 3; fields >> field; ++index) {
        if (index == 4) out->ppid = static_cast<pid_t>(std::atol(field.c_str()));
        else if (index == 14 || index == 15) out->cpuSeconds += std::strtod(field.c_str(), nullptr);
        else if (index == 15) break;
    }
    out->cpuSeconds /= static_cast<double>(sysconf(_SC_CLK_TCK));
    return true;
}

// What the process holds of its own: resident pages less those shared with
// files (its libraries, which other processes share too), as statm counts.
std::uint64_t privateResidentBytes(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/statm");
    std::uint64_t size = 0, resident = 0, shared = 0;
    if (!(file >> size >> resident >> shared) || shared > resident) return 0;
    return (resident - shared) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// Every process's stat, by pid.
std::map<pid_t, Stat> allProcesses() {
    std::map<pid_t, Stat> all;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        Stat stat;
        if (readStat(name, &stat)) all[static_cast<pid_t>(std::atol(name.c_str()))] = std::move(stat);
    }
    return all;
}

bool descendsFromUs(const std::map<pid_t, Stat>& all, pid_t pid) {
    pid_t self = getpid();
    // Bounded: a parent loop in a racing read of /proc must not hang us.
    for (int depth = 0; depth < 64 && pid > 1; ++depth) {
        auto it = all.find(pid);
        if (it == all.end()) return false;
        pid = it->second.ppid;
        if (pid == self) return true;
    }
    return false;
}

}  // namespace

std::vector<WebProcessInfo> webProcesses() {
    std::map<pid_t, Stat> all = allProcesses();
    std::vector<WebProcessInfo> found;
    for (const auto& [pid, stat] : all)
        if (stat.name == kWebProcessName && descendsFromUs(all, pid)) found.push_back({pid, stat.cpuSeconds, privateResidentBytes(pid)});
    return found;
}

bool isDescendant(pid_t pid) {
    pid_t self = getpid();
    for (int depth = 0; depth < 64 && pid > 1; ++depth) {
        Stat stat;
        if (!readStat(std::to_string(pid), &stat)) return false;
        pid = stat.ppid;
        if (pid == self) return true;
    }
    return false;
}

std::vector<pid_t> descendantProcesses() {
    std::map<pid_t, Stat> all = allProcesses();
    std::vector<pid_t> found;
    for (const auto& [pid, stat] : all)
        if (descendsFromUs(all, pid)) found.push_back(pid);
    return found;
}

}  // namespace platform::webkit
