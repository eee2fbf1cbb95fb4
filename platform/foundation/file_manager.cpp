/*
 * Implements a Foundation-style file manager, search paths and NSData file reads and writes on top
 * of platform::fs, so every path goes through fs::resolve. The home folder is one process-wide
 * string behind a mutex; NSHomeDirectory copies it and the search paths are built from that copy.
 * Each failing call reports through the local fail helper, which fills an optional NSError value
 * in NSCocoaErrorDomain with the path and a message. The helper always returns false: bool methods
 * return that result, and Value methods return nil after calling it.
 */
#include "platform/foundation/file_manager.h"

#include <cerrno>
#include <mutex>

#include "platform/foundation/error.h"
#include "platform/foundation/file_system.h"

namespace platform {

namespace {
// The home path, which keeps "/var/mobile" until setHomeDirectory replaces it; the mutex guards
// every read and write of it.
struct Home {
    std::mutex mutex;
    std::string path = "/var/mobile";
};
Home& home() {
    // Allocated on first use and never freed, so it is still there for code that runs while
    // statics are being destroyed.
    static Home* h = new Home();
    return *h;
}

// The platform's error for a failed file operation, with the path.
bool fail(Value* error, long long code, std::string_view path, std::string_view message) {
    // A null error pointer skips building the NSError. The result is false either way, so callers
    // can return fail(...) directly.
    if (error)
        *error = Value(NSError::errorWithDomain(NSCocoaErrorDomain, code,
                                                Value(Value::Dictionary{{"NSFilePath", Value(path)},
                                                                        {std::string(NSLocalizedDescriptionKey), Value(message)}})));
    return false;
}
}  // namespace

std::string NSHomeDirectory() {
    // Returns a copy taken under the lock, so a caller never sees a path that setHomeDirectory is
    // halfway through assigning.
    std::lock_guard guard(home().mutex);
    return home().path;
}

void setHomeDirectory(std::string devicePath) {
    std::lock_guard guard(home().mutex);
    home().path = std::move(devicePath);
}

// The expandTilde flag is ignored, and only the user domain gives a result. With the home
// "/var/mobile" and NSCachesDirectory, the result is ["/var/mobile/Library/Caches"].
Value NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory, long long domainMask, bool) {
    if (!(domainMask & NSUserDomainMask)) return Value(Value::Array{});
    std::string base = NSHomeDirectory();
    switch (directory) {
        case NSLibraryDirectory: return Value::array({Value(base + "/Library")});
        case NSDocumentDirectory: return Value::array({Value(base + "/Documents")});
        case NSCachesDirectory: return Value::array({Value(base + "/Library/Caches")});
    }
    // A directory value outside the three handled cases gives the same empty array as a missing
    // user domain.
    return Value(Value::Array{});
}

NSFileManager* NSFileManager::defaultManager() {
    // Made on the first call and leaked, so every caller gets the same pointer for the life of the
    // process.
    static NSFileManager* manager = as<NSFileManager>(alloc("NSFileManager").leak());
    return manager;
}

bool NSFileManager::fileExistsAtPath(std::string_view path, bool* isDirectory) const {
    bool there = fs::exists(path);
    // Two separate stats: isDirectory is false whenever nothing is at the path.
    if (isDirectory) *isDirectory = there && fs::isDirectory(path);
    return there;
}

bool NSFileManager::createDirectoryAtPath(std::string_view path, bool intermediates, const Value&, Value* error) const {
    if (fs::exists(path)) {
        // With intermediates set, an existing folder counts as success. An existing file, or any
        // existing item without intermediates, is an error.
        if (intermediates && fs::isDirectory(path)) return true;
        return fail(error, NSFileWriteUnknownError, path, "The file already exists.");
    }
    // Without intermediates the parent must already be a folder. fs::dirname gives "." for a path
    // with no slash.
    if (!intermediates && !fs::isDirectory(fs::dirname(path)))
        return fail(error, NSFileNoSuchFileError, path, "The folder it would be made in does not exist.");
    // When intermediates is off, the parent exists, so createDirectories makes only the last
    // component.
    if (!fs::createDirectories(path)) return fail(error, NSFileWriteUnknownError, path, "The folder could not be made.");
    return true;
}

bool NSFileManager::removeItemAtPath(std::string_view path, Value* error) const {
    if (!fs::exists(path)) return fail(error, NSFileNoSuchFileError, path, "There is no file at the path.");
    if (!fs::removeAll(path)) return fail(error, NSFileWriteUnknownError, path, "The file could not be removed.");
    return true;
}

Value NSFileManager::attributesOfItemAtPath(std::string_view path, Value* error) const {
    // The stat behind modificationTime also serves as the existence check. ENOENT maps to the
    // no-such-file code, any other errno to the unknown-read code, and the errno text becomes the
    // message.
    auto time = fs::modificationTime(path);
    if (!time) {
        fail(error, time.error().code == ENOENT ? NSFileReadNoSuchFileError : NSFileReadUnknownError, path, time.error().message);
        return Value();
    }
    bool folder = fs::isDirectory(path);
    long long size = 0;
    if (!folder) {
        // The size is the length of the whole file as read. Folders report 0, and so does a file
        // whose read fails.
        auto bytes = fs::readFile(path);
        if (bytes) size = static_cast<long long>(bytes->size());
    }
    return Value(Value::Dictionary{{NSFileModificationDate, Value(Date::fromUnix(*time))},
                                   {NSFileSize, Value(size)},
                                   {NSFileType, Value(folder ? NSFileTypeDirectory : NSFileTypeRegular)}});
}

bool NSFileManager::setAttributes(const Value& attributes, std::string_view path, Value* error) const {
    if (!fs::exists(path)) return fail(error, NSFileNoSuchFileError, path, "There is no file at the path.");
    // Only a Date value at NSFileModificationDate changes anything. Anything else leaves the file
    // as it is and still returns true.
    Value date = attributes[NSFileModificationDate];
    if (date.kind() == Value::Kind::Date && !fs::setModificationTime(path, date.date().unix()))
        return fail(error, NSFileWriteUnknownError, path, "The modification date could not be set.");
    return true;
}

Value NSFileManager::contentsOfDirectoryAtPath(std::string_view path, Value* error) const {
    // A missing path and a path naming a regular file get the same no-such-file error.
    if (!fs::isDirectory(path)) {
        fail(error, NSFileReadNoSuchFileError, path, "The folder does not exist.");
        return Value();
    }
    Value::Array names;
    // listDirectory has already sorted the names and dropped "." and "..".
    for (auto& name : fs::listDirectory(path)) names.emplace_back(name);
    return Value(std::move(names));
}

// The atomically flag is ignored. Every write goes through a temporary file and rename at Process
// durability, and the error details are dropped, leaving only success or failure.
bool writeToFile(const Data& data, std::string_view path, bool) {
    auto written = fs::writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                                           fs::Durability::Process);
    return written.ok();
}

Value dataWithContentsOfFile(std::string_view path) {
    // Folders are refused before reading. Any read error also gives nil, not an NSError.
    if (fs::isDirectory(path)) return Value();
    auto bytes = fs::readFile(path);
    if (!bytes) return Value();
    return Value(Data(bytes->begin(), bytes->end()));
}

}  // namespace platform
