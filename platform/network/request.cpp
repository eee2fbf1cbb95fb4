/*
 * Builds URL requests through the runtime's class allocation and stores their HTTP header fields
 * in a vector kept in first-set order, with a map from each lower-cased name to that field's
 * position in the vector. find, set and add all go through the map, so any spelling of a name
 * reaches the stored field. Removing a field shifts every later position down so the map stays in
 * step. mutableCopy carries every stored field onto a fresh NSMutableURLRequest.
 */
#include "platform/network/request.h"

#include <cctype>

namespace platform {
namespace {

std::string lowerCase(std::string_view name) {
    std::string lower(name);
    // The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative
    // values, which it does not accept.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

template <class T>
Ref<T> NSURLRequest::make(std::string_view className, NSURL* url, NSURLRequestCachePolicy policy, double timeout) {
    Ref<T> request = as<T>(alloc(className).get());
    // A null result from allocating the class or converting it to T comes back to the caller as
    // null.
    if (!request) return nullptr;
    request->url_ = url;
    request->cachePolicy_ = policy;
    request->timeout_ = timeout;
    return request;
}

const std::string* HeaderFields::find(std::string_view name) const {
    auto found = index_.find(lowerCase(name));
    // The pointer refers into fields_, so it stays valid only until a field is next added or
    // removed.
    return found == index_.end() ? nullptr : &fields_[found->second].second;
}

void HeaderFields::set(std::string_view name, const std::string* value) {
    std::string key = lowerCase(name);
    auto found = index_.find(key);
    if (found == index_.end()) {
        // Setting null for a name that is absent changes nothing.
        if (!value) return;
        // The new field's position is the vector's size before the push, e.g. 0 for the first
        // field.
        index_.emplace(std::move(key), fields_.size());
        fields_.emplace_back(std::string(name), *value);
    } else if (value) {
        fields_[found->second].second = *value;
    } else {
        const std::size_t place = found->second;
        index_.erase(found);
        fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(place));
        // Example: removing position 1 from fields at 0, 1 and 2 moves the old 2 to 1, so its map
        // entry drops from 2 to 1.
        for (auto& [other, at] : index_)
            if (at > place) --at;
    }
}

void HeaderFields::add(std::string_view name, std::string_view value) {
    // try_emplace inserts only when the lower-cased name is new. Example: adding "Set-Cookie: a"
    // and then "set-cookie: b" leaves one field named Set-Cookie whose value is "a, b".
    auto [found, added] = index_.try_emplace(lowerCase(name), fields_.size());
    if (added) {
        fields_.emplace_back(std::string(name), std::string(value));
        return;
    }
    std::string& joined = fields_[found->second].second;
    joined.append(", ").append(value);
}

Value HeaderFields::dictionary() const {
    Value::Dictionary out;
    // Keys keep their stored spelling, not the lower-cased one.
    for (const auto& [key, value] : fields_) out.emplace(key, Value(value));
    return Value(std::move(out));
}

Ref<NSURLRequest> NSURLRequest::requestWithURL(NSURL* url, NSURLRequestCachePolicy policy, double timeout) {
    return make<NSURLRequest>("NSURLRequest", url, policy, timeout);
}

Ref<NSMutableURLRequest> NSMutableURLRequest::requestWithURL(NSURL* url, NSURLRequestCachePolicy policy, double timeout) {
    return make<NSMutableURLRequest>("NSMutableURLRequest", url, policy, timeout);
}

Ref<NSURLRequest> NSURLRequest::mutableCopy() const {
    // The copy is always mutable, whatever the dynamic class of this request.
    Ref<NSMutableURLRequest> copy = make<NSMutableURLRequest>("NSMutableURLRequest", url_.get(), cachePolicy_, timeout_);
    if (!copy) return nullptr;
    copy->method_ = method_;
    copy->body_ = body_;
    copy->headers_ = headers_;
    copy->handleCookies_ = handleCookies_;
    copy->mainDocumentURL_ = mainDocumentURL_;
    copy->mainFrame_ = mainFrame_;
    copy->maximumBodyLength_ = maximumBodyLength_;
    return copy;
}

namespace network {

void registerRequests() {
    ClassBuilder<NSURLRequest>("NSURLRequest", "NSObject");
    ClassBuilder<NSMutableURLRequest>("NSMutableURLRequest", "NSURLRequest");
}

}  // namespace network
}  // namespace platform
