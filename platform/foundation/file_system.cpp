/*
 * Maps device paths to host paths under a configurable root and wraps the POSIX file calls the
 * platform needs. One mutex-guarded State holds the root plus the test seam: countdown faults and
 * per-operation hooks. Opening and reading files, each step of an atomic write, and rename all ask
 * detail::fault before the real system call, so a test can make that one step fail with a chosen
 * errno. readHostFile grows its buffer from the file's stat size up to a byte limit.
 * writeFileAtomically writes a temporary file beside the target and renames it over the target,
 * first clearing stale temporaries left by earlier writers.
 */
#include "platform/foundation/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>

namespace platform::fs {

namespace {
// The root, the armed faults and the hooks, all shared by every thread through the one mutex.
struct State {
    std::mutex mutex;
    std::string root;
    struct Fault {
        // The number of further calls of the operation left before it fails; the call that brings
        // it to zero fails with this errno.
        int remaining;
        int error;
    };
    // A multimap, so several faults can be armed for the same operation.
    std::multimap<testing::Op, Fault> faults;
    // At most one hook per operation; a later beforeEach replaces the earlier one.
    std::map<testing::Op, std::function<void()>> hooks;
};
State& state() {
    // Never freed, so the state outlives static destruction.
    static State* s = new State();
    return *s;
}

Error errnoError(std::string_view what, std::string_view path, int code) {
    // The message has the form "what path: strerror text", and the errno is kept as the code, so a
    // caller can test for values such as ENOENT.
    return Error{std::string(what) + " " + std::string(path) + ": " + std::strerror(code), code};
}
}  // namespace

void setDeviceRoot(std::string hostFolder) {
    while (hostFolder.size() > 1 && hostFolder.back() == '/') hostFolder.pop_back();
    std::lock_guard guard(state().mutex);
    state().root = std::move(hostFolder);
}

const std::string& deviceRoot() { return state().root; }

// With root "/tmp/dev", "/var/mobile" becomes "/tmp/dev/var/mobile" and "/tmp/dev/x" stays as it
// is. "/tmp/devx" is still prefixed, because the character after the root is not a slash. With no
// root set, or for relative paths, the input comes back unchanged.
std::string resolve(std::string_view devicePath) {
    const std::string& root = deviceRoot();
    if (root.empty() || devicePath.empty() || devicePath[0] != '/') return std::string(devicePath);
    // A path already under the root stays as it is.
    if (devicePath.substr(0, root.size()) == root && (devicePath.size() == root.size() || devicePath[root.size()] == '/'))
        return std::string(devicePath);
    return root + std::string(devicePath);
}

namespace detail {
int fault(testing::Op op) {
    // The hook is copied out under the lock and run only after the lock is released. A hook can
    // therefore call back into fs or testing functions that take the same mutex.
    std::function<void()> hook;
    int error = 0;
    {
        auto& s = state();
        std::lock_guard guard(s.mutex);
        if (auto it = s.hooks.find(op); it != s.hooks.end()) hook = it->second;
        auto [lo, hi] = s.faults.equal_range(op);
        // Walks the armed faults of this operation in order, counting each one down, and stops at
        // the first that reaches zero. That fault supplies the errno and is erased; breaking right
        // away keeps the erased iterator from being advanced.
        for (auto it = lo; it != hi; ++it) {
            if (--it->second.remaining == 0) {
                error = it->second.error;
                s.faults.erase(it);
                break;
            }
        }
    }
    if (hook) hook();
    return error;
}
}  // namespace detail

namespace testing {
// With n of 1, the very next call of op fails. An n of zero or less is counted past zero and never
// fires.
void failNth(Op op, int n, int error) {
    std::lock_guard guard(state().mutex);
    state().faults.emplace(op, State::Fault{n, error});
}
void beforeEach(Op op, std::function<void()> action) {
    std::lock_guard guard(state().mutex);
    state().hooks[op] = std::move(action);
}
void reset() {
    std::lock_guard guard(state().mutex);
    // Clears the faults and hooks but leaves the device root alone.
    state().faults.clear();
    state().hooks.clear();
}
}  // namespace testing

bool exists(std::string_view path) {
    struct stat st;
    return ::stat(resolve(path).c_str(), &st) == 0;
}

bool isDirectory(std::string_view path) {
    struct stat st;
    return ::stat(resolve(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool createDirectories(std::string_view path) {
    std::string host = resolve(path);
    // Calls mkdir on each prefix that ends before a slash, then on the whole path. For "/r/a/b"
    // that is "/r", "/r/a" and "/r/a/b". Starting at 1 skips the empty prefix in front of a
    // leading slash, and EEXIST is ignored so folders that already exist pass.
    for (std::size_t pos = 1; pos <= host.size(); ++pos) {
        if (pos != host.size() && host[pos] != '/') continue;
        std::string part = host.substr(0, pos);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

Result<std::string> readFile(std::string_view path, std::size_t limit) { return readHostFile(resolve(path), limit); }

Result<std::string> readHostFile(std::string_view hostPath, std::size_t limit) {
    std::string host(hostPath);
    std::string_view path = hostPath;
    // An injected open fault is reported just as a real open failure would be.
    if (int e = detail::fault(testing::Op::Open)) return errnoError("open", path, e);
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errnoError("open", path, errno);
    // Read straight into a string of the file's size (and a byte more, to see
    // the end in the same call); a file that grows meanwhile is read on, up
    // to the limit.
    struct stat st;
    // A failed fstat or an empty file gives an expected size of 0. That holds for files that
    // report no size, and the loop below still reads whatever they hold.
    std::size_t expected = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    // Shared exit for a file over the limit: it closes the descriptor and reports EFBIG.
    auto tooLarge = [&] {
        ::close(fd);
        return errnoError("read", path, EFBIG);
    };
    if (expected > limit) return tooLarge();
    // Sized for one extra byte. A 10-byte file fills 10 of 11 bytes, and the next read returns 0,
    // which ends the loop without growing the buffer.
    std::string data(expected + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        if (int e = detail::fault(testing::Op::Read)) {
            ::close(fd);
            return errnoError("read", path, e);
        }
        // One byte past the limit is enough to know the file is too large.
        if (size == data.size()) data.resize(std::min(data.size() * 2, limit < SIZE_MAX ? limit + 1 : limit));
        ssize_t n = ::read(fd, data.data() + size, data.size() - size);
        // A read interrupted by a signal is retried without counting anything.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int e = errno;
            ::close(fd);
            return errnoError("read", path, e);
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
        if (size > limit) return tooLarge();
    }
    ::close(fd);
    // Trims the spare byte and any unused growth, so the string holds exactly the bytes read.
    data.resize(size);
    return data;
}

namespace {
// Removes "<file>.XXXXXX" temporary files (mkstemp's six letters or digits)
// not touched for a minute: their writers were killed before the rename.
void removeStaleTemporaryFiles(const std::string& folder, const std::string& name) {
    const std::time_t now = std::time(nullptr);
    // folder is already a host path under the root, and resolve leaves it unchanged. An empty
    // folder means the file's name had no slash, so the current directory is listed.
    for (const std::string& n : listDirectory(folder.empty() ? "." : folder)) {
        // Matches only "<name>." followed by exactly six characters: "prefs.plist" (11) pairs with
        // 18-character names.
        if (n.size() != name.size() + 7 || n.compare(0, name.size(), name) != 0 || n[name.size()] != '.') continue;
        std::string_view suffix = std::string_view(n).substr(name.size() + 1);
        if (!std::all_of(suffix.begin(), suffix.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        std::string temp = join(folder, n);
        struct stat st;
        // lstat and S_ISREG keep symlinks and folders out, and only entries last changed more than
        // 60 seconds ago are unlinked.
        if (::lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > 60) ::unlink(temp.c_str());
    }
}
}  // namespace

Result<bool> writeFileAtomically(std::string_view path, std::string_view contents, Durability durability) {
    std::string host = resolve(path);
    // The host folder is everything before the last slash; with no slash it is empty and creating
    // folders is skipped.
    std::string folder = host.substr(0, host.rfind('/') == std::string::npos ? 0 : host.rfind('/'));
    if (!folder.empty() && !createDirectories(folder)) return errnoError("mkdir", folder, errno);
    removeStaleTemporaryFiles(folder, basename(host));
    // mkstemp replaces the six X characters in place, so temp then holds the real temporary name.
    std::string temp = host + ".XXXXXX";
    if (int e = detail::fault(testing::Op::Open)) return errnoError("create", path, e);
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return errnoError("create", temp, errno);
    ::fchmod(fd, 0644);
    // Every failure before the rename closes the descriptor and deletes the temporary file, so the
    // target is left as it was.
    auto fail = [&](std::string_view what, int e) -> Result<bool> {
        ::close(fd);
        ::unlink(temp.c_str());
        return errnoError(what, path, e);
    };
    // Loops until every byte is written: short writes go on from where they stopped, and EINTR
    // retries.
    for (std::size_t done = 0; done < contents.size();) {
        if (int e = detail::fault(testing::Op::Write)) return fail("write", e);
        ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("write", errno);
        done += static_cast<std::size_t>(n);
    }
    // For Disk, the file's data is synced before the rename, so the new name never points at
    // unsynced contents.
    if (durability == Durability::Disk) {
        if (int e = detail::fault(testing::Op::Sync)) return fail("fsync", e);
        if (::fsync(fd) != 0) return fail("fsync", errno);
    }
    ::close(fd);
    // An injected rename fault deletes the temporary file just as a real rename failure does.
    if (int e = detail::fault(testing::Op::Rename)) {
        ::unlink(temp.c_str());
        return errnoError("rename", path, e);
    }
    if (::rename(temp.c_str(), host.c_str()) != 0) {
        int e = errno;
        ::unlink(temp.c_str());
        return errnoError("rename", path, e);
    }
    // For Process, the work ends here: the rename has made the new file visible to every reader.
    if (durability == Durability::Process) return true;
    // Make the rename itself durable.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool removeFile(std::string_view path) { return ::unlink(resolve(path).c_str()) == 0; }

bool rename(std::string_view from, std::string_view to) {
    // Only an injected fault is checked; any errno it carries is dropped, and the result is just
    // false.
    if (detail::fault(testing::Op::Rename)) return false;
    return ::rename(resolve(from).c_str(), resolve(to).c_str()) == 0;
}

std::vector<std::string> listDirectory(std::string_view path) {
    std::vector<std::string> names;
    DIR* d = ::opendir(resolve(path).c_str());
    // A folder that cannot be opened gives an empty list, the same as an empty folder.
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    // Sorted, so callers and tests see a stable order whatever order readdir returns.
    std::sort(names.begin(), names.end());
    return names;
}

bool removeAll(std::string_view path) {
    std::error_code ec;
    // remove_all counts what it removed, so a path with nothing there gives 0 and false.
    auto removed = std::filesystem::remove_all(resolve(path), ec);
    return !ec && removed > 0;
}

Result<double> modificationTime(std::string_view path) {
    std::string host = resolve(path);
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) return errnoError("stat", path, errno);
    // Adds the nanoseconds as a fraction: 1 second and 250000000 nanoseconds give 1.25.
    return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
}

bool setModificationTime(std::string_view path, double unixSeconds) {
    // floor keeps the nanoseconds non-negative: 1.25 gives 1 s and 250000000 ns, and -1.25 gives
    // -2 s and 750000000 ns.
    double whole = std::floor(unixSeconds);
    timespec times[2];
    times[0].tv_sec = 0;
    // UTIME_OMIT leaves the access time as it is; only the modification time changes.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(whole);
    times[1].tv_nsec = static_cast<long>((unixSeconds - whole) * 1e9);
    return ::utimensat(AT_FDCWD, resolve(path).c_str(), times, 0) == 0;
}

// "a" gives ".", "/a" gives "/", and "/a/b" gives "/a".
std::string dirname(std::string_view path) {
    auto pos = path.rfind('/');
    if (pos == std::string_view::npos) return ".";
    if (pos == 0) return "/";
    return std::string(path.substr(0, pos));
}

std::string basename(std::string_view path) {
    auto pos = path.rfind('/');
    // "/a/b" gives "b". A trailing slash gives an empty name, so "/a/" gives "".
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string join(std::string_view folder, std::string_view name) {
    // An empty folder gives the bare name, and a folder ending in "/" gets no second slash.
    if (folder.empty()) return std::string(name);
    if (folder.back() == '/') return std::string(folder) + std::string(name);
    return std::string(folder) + "/" + std::string(name);
}

}  // namespace platform::fs
