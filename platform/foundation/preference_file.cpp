/*
 * Keeps one process's view of a preference file. Reads share a document loaded on first use under
 * mutex_. set holds writeMutex_ across plist::update and the cache swap, so the cache takes each
 * change in the order it reached the file.
 */
#include "platform/foundation/preference_file.h"

#include "platform/foundation/plist.h"

namespace platform {

namespace {
// A file whose top level is not a dictionary reads as an empty domain.
Value dictionaryOf(const plist::Document& d) {
    const Value& v = d.value();
    return v.isDictionary() ? v : Value(Value::Dictionary{});
}
}  // namespace

// The first call reads the file; later calls reuse the document until set or reload replaces it.
const plist::Document& PreferenceFile::loaded() {
    if (!cache_) cache_ = plist::readDocument(path_);
    return *cache_;
}

Value PreferenceFile::get(std::string_view key) {
    std::lock_guard guard(mutex_);
    return loaded().valueForKey(key);
}

Value PreferenceFile::dictionary() {
    std::lock_guard guard(mutex_);
    return dictionaryOf(loaded());
}

bool PreferenceFile::set(std::string_view key, const Value& value) {
    std::lock_guard order(writeMutex_);
    Value written;
    bool ok = plist::update(path_, [&](Value::Dictionary& dict) {
        if (value.isNil()) dict.erase(std::string(key));
        else dict[std::string(key)] = value;
        written = Value(dict);
        return true;
    }, durability_);
    std::lock_guard guard(mutex_);
    // On a failed write, the cache becomes the old contents plus this change.
    if (!ok) {
        written = dictionaryOf(loaded());
        auto& mine = written.mutableDictionary();
        if (value.isNil()) mine.erase(std::string(key));
        else mine[std::string(key)] = value;
    }
    cache_ = std::make_shared<const plist::Document>(std::move(written));
    return ok;
}

void PreferenceFile::reload() {
    // The file is read before mutex_ is taken, so get and dictionary are not held up by the disk.
    auto fresh = plist::readDocument(path_);
    std::lock_guard guard(mutex_);
    cache_ = std::move(fresh);
}

}  // namespace platform
