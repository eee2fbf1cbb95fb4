/*
 * Reads and writes the process's preferences through two PreferenceFile objects opened on first
 * use: the process's own domain, consulted first, and the shared global file, consulted only when
 * the own domain has no value. The typed getters all go through objectForKey and convert what it
 * finds. The setters all go through setObject, which checks that the value can be written as a
 * property list before storing it in the own domain. synchronize re-reads both files, which is how
 * values written elsewhere become visible.
 */
#include "platform/foundation/user_defaults.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/preference_file.h"
#include "platform/foundation/process.h"
#include "platform/runtime/exception.h"

namespace platform {

NSUserDefaults* NSUserDefaults::standardUserDefaults() {
    // Allocated once on the first call and never freed; the function-local static makes creation
    // happen only once even with concurrent first callers.
    static NSUserDefaults* defaults = as<NSUserDefaults>(alloc("NSUserDefaults").leak());
    return defaults;
}

std::string NSUserDefaults::standardDomainPath() {
    return NSHomeDirectory() + "/Library/Preferences/" + process::bundleIdentifier() + ".plist";
}

std::string NSUserDefaults::globalDomainPath() { return "/var/mobile/Library/Preferences/.GlobalPreferences.plist"; }

PreferenceFile& NSUserDefaults::domain() const {
    std::lock_guard guard(mutex_);
    // Created under mutex_ so that concurrent first reads make one file object; the returned
    // reference stays valid because domain_ is only ever assigned while it is empty.
    if (!domain_) domain_ = std::make_shared<PreferenceFile>(standardDomainPath(), fs::Durability::Process);
    return *domain_;
}

PreferenceFile& NSUserDefaults::global() const {
    std::lock_guard guard(mutex_);
    if (!global_) global_ = std::make_shared<PreferenceFile>(globalDomainPath());
    return *global_;
}

Value NSUserDefaults::objectForKey(std::string_view key) const {
    Value v = domain().get(key);
    // Any value in the own domain, even a stored zero or false, hides the global one; only nil
    // falls through.
    if (!v.isNil()) return v;
    v = global().get(key);
    // Every device has a language list; a device root without the global file
    // speaks English.
    if (v.isNil() && key == "AppleLanguages") return Value::array({Value("en")});
    return v;
}

Value NSUserDefaults::stringForKey(std::string_view key) const {
    Value v = objectForKey(key);
    if (v.isString()) return v;
    // A stored number reads as its description text rather than nil; other kinds, such as arrays
    // or dictionaries, give nil.
    if (v.isNumber()) return Value(v.description());
    return Value();
}

Value NSUserDefaults::dictionaryForKey(std::string_view key) const {
    Value v = objectForKey(key);
    return v.isDictionary() ? v : Value();
}

// These convert whatever objectForKey found, so a missing key gives whatever integerValue,
// doubleValue or boolValue return for nil.
long long NSUserDefaults::integerForKey(std::string_view key) const { return objectForKey(key).integerValue(); }
double NSUserDefaults::doubleForKey(std::string_view key) const { return objectForKey(key).doubleValue(); }
bool NSUserDefaults::boolForKey(std::string_view key) const { return objectForKey(key).boolValue(); }

void NSUserDefaults::setObject(const Value& value, std::string_view key) {
    // Nil skips the check so that it can reach set and remove the key; anything plist::toXml
    // cannot encode raises before the domain is touched.
    if (!value.isNil() && !plist::toXml(value))
        raise("NSInvalidArgumentException", "Attempt to insert non-property list object for key " + std::string(key));
    domain().set(key, value);
}

void NSUserDefaults::setDouble(double value, std::string_view key) { setObject(Value(value), key); }
void NSUserDefaults::setBool(bool value, std::string_view key) { setObject(Value(value), key); }
void NSUserDefaults::setInteger(long long value, std::string_view key) { setObject(Value(value), key); }
// Storing nil is how a key is removed, the same path setObject takes for a nil value.
void NSUserDefaults::removeObjectForKey(std::string_view key) { domain().set(key, Value()); }

bool NSUserDefaults::synchronize() {
    // Both files are read again and the result is always true.
    domain().reload();
    global().reload();
    return true;
}

}  // namespace platform
