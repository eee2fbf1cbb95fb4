/*
 * Loads one URL at a time on the main thread through an NSURLConnection and reports each outcome
 * to a weakly held delegate. Successful loads can be kept in a process-wide memory cache of up to
 * 25 YBXCachedURLResponse entries. start either serves a fresh cached entry at once or builds a
 * request and schedules a connection on the main run loop. The connection callbacks ignore any
 * connection but the current one, gather the body, and finish through endLoad. endLoad makes the
 * object idle before telling the delegate, and clears state afterwards only if the delegate did
 * not start another load. registerURLConnectionClasses exposes both classes to the runtime by
 * selector.
 */
#include "adlib/pipeline/url_connection.h"

#include <cassert>
#include <functional>

#include "adlib/foundation/connection_factory.h"
#include "adlib/foundation/device.h"
#include "adlib/foundation/header_parser.h"
#include "adlib/foundation/request_error.h"
#include "adlib/foundation/string_utilities.h"
#include "adlib/foundation/url_utilities.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/run_loop.h"

namespace adlib {

namespace {

// The memory cache keeps this many responses.
constexpr long long kMemoryCacheCountLimit = 25;

YBXURLConnection* connectionOf(id self) { return as<YBXURLConnection>(self); }
YBXCachedURLResponse* cachedOf(id self) { return as<YBXCachedURLResponse>(self); }

// assert is compiled out when NDEBUG is defined, so release builds do not check the thread.
void checkMainThread() { assert(NSThread::isMainThread() && "YBXURLConnection is used on the main thread only"); }

// The body as the delegate gets it: UTF-8 text, nil for other bytes.
Value textOf(const Data& data) {
    std::string text(data.begin(), data.end());
    return isValidUTF8(text) ? Value(std::move(text)) : Value();
}

// A shared empty Data for entries without a cached response. It is created once and never
// destroyed, so the returned reference stays valid up to process exit.
const Data& noData() {
    static const Data* none = new Data();
    return *none;
}

}  // namespace

// Returns null if the runtime allocation fails or setUp rejects its arguments.
Ref<YBXCachedURLResponse> YBXCachedURLResponse::make(NSURLResponse* response, const Value& data, const Value& expirationDate,
                                                     NSURL* destinationURL) {
    Ref<YBXCachedURLResponse> cached = as<YBXCachedURLResponse>(alloc("YBXCachedURLResponse"));
    if (!cached || !cached->setUp(response, data, expirationDate, destinationURL)) return nullptr;
    return cached;
}

// Needs a response, Data-kind data and a Date-kind expiration; destinationURL may be null. The
// fields are assigned before NSCachedURLResponse::make is known to have succeeded, and the result
// reports that success.
bool YBXCachedURLResponse::setUp(NSURLResponse* response, const Value& data, const Value& expirationDate, NSURL* destinationURL) {
    if (!response || data.kind() != Value::Kind::Data || expirationDate.kind() != Value::Kind::Date) return false;
    cached_ = NSCachedURLResponse::make(response, data.data());
    expirationDate_ = expirationDate.date();
    destinationURL_ = destinationURL;
    return cached_ != nullptr;
}

const Data& YBXCachedURLResponse::data() const { return cached_ ? cached_->data() : noData(); }

// Cancels any running connection, so its callbacks cannot reach a destroyed object.
YBXURLConnection::~YBXURLConnection() { stop(); }

// The static initialiser runs once, thread-safely, and every YBXURLConnection shares this cache.
NSCache* YBXURLConnection::memoryCache() {
    // Never destroyed: loads may end while the process ends.
    static NSCache* cache = [] {
        NSCache* made = NSCache::make().leak();
        made->setCountLimit(kMemoryCacheCountLimit);
        return made;
    }();
    return cache;
}

// Empties the shared cache, so every connection's stored responses are dropped.
void YBXURLConnection::clearCache() { memoryCache()->removeAllObjects(); }

std::string YBXURLConnection::cacheKeyForURL(const NSURL* url) {
    if (!url) return {};
    // One ad slot's requests share an entry whatever their other parameters.
    Value slot = ybx_parameterValueForKey(url, "slotname");
    std::string text = slot.isString() ? url->host() + url->path() + slot.string() : url->absoluteString();
    return ybx_MD5String(text).stringOr("");
}

// Takes the first user caches directory and appends "/Marlex". The result is a nil Value when the
// search returns nothing usable.
Value YBXURLConnection::defaultCachePath() {
    Value caches = NSSearchPathForDirectoriesInDomains(NSCachesDirectory, NSUserDomainMask, true);
    if (caches.array().empty() || !caches.array().front().isString()) return Value();
    return Value(caches.array().front().string() + "/Marlex");
}

// User-Agent comes from the current device and is set only when it is a non-empty string. The
// request becomes a POST only when data is Data-kind and type is a string; otherwise it keeps the
// request's default method and no body.
Ref<NSMutableURLRequest> YBXURLConnection::requestForURL(NSURL* url, const Value& data, const Value& type) const {
    Ref<NSMutableURLRequest> request = NSMutableURLRequest::requestWithURL(url);
    if (!request) return nullptr;
    Value agent = YBXDevice::currentDevice() ? YBXDevice::currentDevice()->userAgentString() : Value();
    if (agent.isString() && !agent.string().empty()) request->setValueForHTTPHeaderField(agent.string(), "User-Agent");
    if (data.kind() == Value::Kind::Data && type.isString()) {
        request->setHTTPMethod("POST");
        request->setHTTPBody(data.data());
        // Content-Length is the body's byte count, for example "512" for a 512-byte body.
        request->setValueForHTTPHeaderField(format("%lu", Value(static_cast<unsigned long long>(data.data().size()))), "Content-Length");
        request->setValueForHTTPHeaderField(type.string(), "Content-Type");
    }
    return request;
}

// Gives an entry only if its expiration is strictly later than now. An expired entry is removed on
// this lookup, freeing a place under the count limit. allowCache_ is not consulted here; callers
// decide.
Ref<YBXCachedURLResponse> YBXURLConnection::cachedResponseForURL(NSURL* url) const {
    const std::string key = cacheKeyForURL(url);
    Ref<YBXCachedURLResponse> cached(as<YBXCachedURLResponse>(memoryCache()->objectForKey(key).object()));
    if (!cached) return nullptr;
    if (cached->expirationDate() > NSDate::date()) return cached;
    memoryCache()->removeObjectForKey(key);
    return nullptr;
}

// Stores the finished load under the key of sourceURL_, the URL that was asked for. It keeps
// destinationURL_, the URL after redirects, so a later serve has the right base URL. setObject
// replaces any earlier entry for the same key. It returns whether anything was stored.
bool YBXURLConnection::tryToStoreResponseAndData() {
    const auto* http = as<NSHTTPURLResponse>(response_.get());
    // An error page with expiry headers would be served for the slot's later requests.
    if (!http || http->statusCode() < 200 || http->statusCode() > 299) return false;
    std::optional<Date> expiration = ybx_expirationDate(http);
    // An expiration exactly equal to now passes here, but cachedResponseForURL, which needs a
    // later date, will not serve it.
    if (!expiration || *expiration < NSDate::date()) return false;
    Ref<YBXCachedURLResponse> cached = YBXCachedURLResponse::make(response_.get(), Value(receivedData_), Value(*expiration), destinationURL_.get());
    if (!cached) return false;
    memoryCache()->setObject(Value(cached.get()), cacheKeyForURL(sourceURL_.get()));
    return true;
}

// Returns true when a load began or a cached answer was delivered. It returns false, and sets
// *error only when error is non-null, if a load is running or no connection could be made.
bool YBXURLConnection::start(NSURL* url, const Value& data, const Value& type, id delegate, Ref<Object>* error) {
    checkMainThread();
    if (isInProgress_) {
        if (error) {
            Value message(format("Ignoring -- Currently loading %@", sourceURL_ ? sourceURL_->absoluteString() : std::string("(null)")));
            *error = sel::errorWithCode_customMessage_(YBXRequestErrorClass(), YBXErrorCodeNetwork, message);
        }
        return false;
    }
    // Delegate calls below may drop the last outside reference to this object; the protector keeps
    // it alive until start returns.
    Ref<YBXURLConnection> protector(this);
    delegate_ = delegate;
    sourceURL_ = url;
    destinationURL_ = url;
    // A hit is delivered to the delegate synchronously, before start returns. No connection is
    // made, and isInProgress_ stays false.
    if (allowCache_) {
        if (Ref<YBXCachedURLResponse> cached = cachedResponseForURL(url)) {
            serveCached(cached.get());
            return true;
        }
    }
    Ref<NSMutableURLRequest> request = requestForURL(url, data, type);
    Ref<NSURLConnection> made;
    if (request)
        made = as<NSURLConnection>(
            sel::connectionWithRequest_delegate_startImmediately_(sel::connectionFactory(this).get(), request.get(), this, false).get());
    if (!made) {
        // The connection stays idle, so that a later start can work.
        tellFailed(nullptr, -1);
        sourceURL_ = nullptr;
        destinationURL_ = nullptr;
        return false;
    }
    connection_ = made;
    // Counts network loads; endLoad compares it to tell whether the delegate started a new one.
    ++loads_;
    receivedData_.clear();
    // Scheduling in the common modes of the main run loop keeps callbacks on the main thread, and
    // they go on during UI tracking modes.
    made->scheduleInRunLoop(RunLoop::main(), NSRunLoopCommonModes);
    made->start();
    isInProgress_ = true;
    return true;
}

void YBXURLConnection::stop() {
    // connection_ is emptied before cancel, so any late callback from the old connection fails the
    // identity checks. delegate_ and allowCache_ are kept, and no delegate message is sent.
    if (Ref<NSURLConnection> connection = std::move(connection_)) connection->cancel();
    sourceURL_ = nullptr;
    destinationURL_ = nullptr;
    response_ = nullptr;
    receivedData_.clear();
    isInProgress_ = false;
}

// Dropping the delegate first means nothing more is told about this or any later load until a new
// delegate is given.
void YBXURLConnection::cancel() {
    delegate_ = nullptr;
    stop();
}

// The delegate hears the cached response first, then the finish with the body as UTF-8 text (nil
// otherwise) and the entry's destination as base URL. Each message is sent only if the delegate
// implements it.
void YBXURLConnection::serveCached(YBXCachedURLResponse* cached) {
    Ref<YBXCachedURLResponse> entry(cached);
    Ref<Object> delegate = delegate_.lock();
    if (!delegate) return;
    if (respondsToSelector(delegate.get(), sel::connection_loadDidReceiveCachedResponse_.name))
        sel::connection_loadDidReceiveCachedResponse_(delegate.get(), this, entry.get());
    if (respondsToSelector(delegate.get(), sel::connection_loadDidFinish_baseURL_.name))
        sel::connection_loadDidFinish_baseURL_(delegate.get(), this, textOf(entry->data()), entry->destinationURL());
}

// A status of -1 means no HTTP status is known.
void YBXURLConnection::tellFailed(NSError* error, long long status) {
    Ref<Object> delegate = delegate_.lock();
    if (delegate && respondsToSelector(delegate.get(), sel::connection_loadDidFail_httpStatusCode_.name))
        sel::connection_loadDidFail_httpStatusCode_(delegate.get(), this, error, status);
}

Ref<NSURLRequest> YBXURLConnection::willSendRequest(NSURLConnection* connection, NSURLRequest* request, NSURLResponse* redirectResponse) {
    // Requests from another connection, and the initial request (no redirectResponse), pass
    // unchanged.
    if (connection != connection_.get() || !redirectResponse) return Ref<NSURLRequest>(request);
    Ref<YBXURLConnection> protector(this);
    Ref<NSURL> target(request ? request->URL() : nullptr);
    Ref<Object> delegate = delegate_.lock();
    Ref<NSError> refusal;
    // The delegate refuses a redirect by returning an NSError; any other result lets it go on.
    if (delegate && respondsToSelector(delegate.get(), sel::connection_shouldRedirectToURL_.name))
        refusal = as<NSError>(sel::connection_shouldRedirectToURL_(delegate.get(), this, target.get()));
    if (refusal) {
        // Nothing is told after the failure: the load has ended.
        stop();
        tellFailed(refusal.get(), -1);
        return nullptr;
    }
    // destinationURL_ follows each accepted redirect and becomes the base URL reported at the
    // finish.
    destinationURL_ = target;
    if (delegate && respondsToSelector(delegate.get(), sel::connection_loadDidReceiveRedirectResponse_.name))
        sel::connection_loadDidReceiveRedirectResponse_(delegate.get(), this, redirectResponse);
    // A delegate that called stop, or started another load, while hearing the redirect leaves
    // connection_ changed.
    if (connection != connection_.get()) return nullptr;  // the delegate stopped the load
    return Ref<NSURLRequest>(request);
}

void YBXURLConnection::receivedResponse(NSURLConnection* connection, NSURLResponse* response) {
    if (connection != connection_.get()) return;
    Ref<YBXURLConnection> protector(this);
    // A new response restarts the body, so only the bytes after the last response are kept.
    response_ = response;
    receivedData_.clear();
    Ref<Object> delegate = delegate_.lock();
    if (!delegate || !respondsToSelector(delegate.get(), sel::connection_loadShouldUseCachedResponse_.name)) return;
    if (!sel::connection_loadShouldUseCachedResponse_(delegate.get(), this, response)) return;
    // The delegate's yes turns caching on for this object, and it stays on for later loads. That
    // is why finished will store this load.
    allowCache_ = true;
    Ref<YBXCachedURLResponse> cached = cachedResponseForURL(sourceURL_.get());
    if (!cached) return;
    // The stored answer stands in for this one: the network's body is not wanted.
    Ref<NSURLConnection> network(connection);
    network->cancel();
    endLoad([&] { serveCached(cached.get()); });
}

void YBXURLConnection::receivedData(NSURLConnection* connection, const Data& data) {
    if (connection != connection_.get()) return;
    // Chunks are appended in arrival order.
    receivedData_.insert(receivedData_.end(), data.begin(), data.end());
}

void YBXURLConnection::finished(NSURLConnection* connection) {
    if (connection != connection_.get()) return;
    Ref<YBXURLConnection> protector(this);
    // Stored before endLoad, while response_ and receivedData_ still hold this load.
    if (allowCache_) tryToStoreResponseAndData();
    // The text and base are copied out because the delegate may start a new load inside endLoad,
    // which clears receivedData_ and replaces destinationURL_.
    Value text = textOf(receivedData_);
    Ref<NSURL> base = destinationURL_;
    endLoad([&] {
        Ref<Object> delegate = delegate_.lock();
        if (delegate && respondsToSelector(delegate.get(), sel::connection_loadDidFinish_baseURL_.name))
            sel::connection_loadDidFinish_baseURL_(delegate.get(), this, text, base.get());
    });
}

void YBXURLConnection::failed(NSURLConnection* connection, NSError* error) {
    if (connection != connection_.get()) return;
    Ref<YBXURLConnection> protector(this);
    Ref<NSError> held(error);
    const auto* http = as<NSHTTPURLResponse>(response_.get());
    // The status is that of the HTTP response already received, or -1 when none came.
    const long long status = http ? http->statusCode() : -1;
    endLoad([&] { tellFailed(held.get(), status); });
}

void YBXURLConnection::endLoad(const std::function<void()>& tell) {
    // Idle while the delegate hears the end, which may start the next load;
    // the response stays readable until then.
    connection_ = nullptr;
    isInProgress_ = false;
    // For example, loads_ is 3 before tell. If the delegate starts a new network load from its
    // callback, loads_ becomes 4, and stop is skipped so the new load is not cancelled. If the
    // delegate did nothing, 3 == 3 and stop clears the ended load's state.
    const unsigned long long load = loads_;
    tell();
    if (load == loads_) stop();
}

void registerURLConnectionClasses() {
    // The runtime glue: each selector forwards to the C++ members above.
    ClassBuilder<YBXCachedURLResponse>("YBXCachedURLResponse", "NSObject")
        .method(sel::initWithResponse_data_expirationDate_destinationURL_,
                [](id self, id response, Value data, Value expirationDate, NSURL* destinationURL) -> Ref<Object> {
                    // Init returns null when setUp rejects the arguments, rather than a half-set
                    // object.
                    if (!cachedOf(self)->setUp(as<NSURLResponse>(response), data, expirationDate, destinationURL)) return nullptr;
                    return Ref<Object>(self);
                })
        .method(sel::response, [](id self) { return Ref<Object>(cachedOf(self)->response()); })
        .method(sel::data, [](id self) { return cachedOf(self)->response() ? Value(cachedOf(self)->data()) : Value(); })
        .method(sel::expirationDate, [](id self) { return cachedOf(self)->response() ? Value(cachedOf(self)->expirationDate()) : Value(); })
        .method(sel::destinationURL, [](id self) { return Ref<Object>(cachedOf(self)->destinationURL()); });

    ClassBuilder<YBXURLConnection>("YBXURLConnection", "NSObject")
        .protocol("NSURLConnectionDelegate")
        .method(sel::startWithURL_withData_andType_forDelegate_error_,
                [](id self, NSURL* url, Value data, Value type, id delegate, Ref<Object>* error) {
                    return connectionOf(self)->start(url, data, type, delegate, error);
                })
        .method(sel::startWithURL_withData_andType_forDelegate_,
                [](id self, NSURL* url, Value data, Value type, id delegate) {
                    // The shorter start selectors all dispatch to the full selector, with nil data
                    // and type and a null error where absent.
                    return sel::startWithURL_withData_andType_forDelegate_error_(self, url, data, type, delegate, nullptr);
                })
        .method(sel::startWithURL_forDelegate_error_,
                [](id self, NSURL* url, id delegate, Ref<Object>* error) {
                    return sel::startWithURL_withData_andType_forDelegate_error_(self, url, Value(), Value(), delegate, error);
                })
        .method(sel::startWithURL_forDelegate_,
                [](id self, NSURL* url, id delegate) {
                    return sel::startWithURL_withData_andType_forDelegate_error_(self, url, Value(), Value(), delegate, nullptr);
                })
        .method(sel::stop, [](id self) { connectionOf(self)->stop(); })
        .method(sel::cancel, [](id self) { connectionOf(self)->cancel(); })
        .method(sel::requestForURL_withData_andType_,
                [](id self, NSURL* url, Value data, Value type) { return Ref<Object>(connectionOf(self)->requestForURL(url, data, type)); })
        .method(sel::cachedResponseForURL_, [](id self, NSURL* url) { return Ref<Object>(connectionOf(self)->cachedResponseForURL(url)); })
        .method(sel::tryToStoreResponseAndData, [](id self) { return connectionOf(self)->tryToStoreResponseAndData(); })
        .method(sel::connectionFactory, [](id) { return sharedConnectionFactory(); })
        .method(sel::isInProgress, [](id self) { return connectionOf(self)->isInProgress_; })
        .method(sel::allowCache, [](id self) { return connectionOf(self)->allowCache_; })
        .method(sel::setAllowCache_, [](id self, bool allow) { connectionOf(self)->allowCache_ = allow; })
        .method(sel::sourceURL, [](id self) { return Ref<Object>(connectionOf(self)->sourceURL_); })
        .method(sel::destinationURL, [](id self) { return Ref<Object>(connectionOf(self)->destinationURL_); })
        .method(sel::delegate, [](id self) { return connectionOf(self)->delegate_.lock(); })
        .method(sel::setDelegate_, [](id self, id delegate) { connectionOf(self)->delegate_ = delegate; })
        .method(sel::connection, [](id self) { return Ref<Object>(connectionOf(self)->connection_); })
        .method(sel::response, [](id self) { return Ref<Object>(connectionOf(self)->response_); })
        .method(sel::receivedData, [](id self) { return connectionOf(self)->connection_ ? Value(connectionOf(self)->receivedData_) : Value(); })
        .classMethod(sel::memoryCache, [](id) { return Ref<Object>(YBXURLConnection::memoryCache()); })
        .classMethod(sel::clearCache, [](id) { YBXURLConnection::clearCache(); })
        .classMethod(sel::cacheKeyForURL_, [](id, NSURL* url) { return YBXURLConnection::cacheKeyForURL(url); })
        .classMethod(sel::defaultCachePath, [](id) { return YBXURLConnection::defaultCachePath(); })
        .method(sel::connection_willSendRequest_redirectResponse_,
                [](id self, id connection, id request, id redirect) {
                    // Unwraps the runtime objects; a null return from willSendRequest is handed
                    // back to the connection as is.
                    return Ref<Object>(connectionOf(self)->willSendRequest(as<NSURLConnection>(connection), as<NSURLRequest>(request),
                                                                           as<NSURLResponse>(redirect)));
                })
        .method(sel::connection_didReceiveResponse_,
                [](id self, id connection, id response) {
                    connectionOf(self)->receivedResponse(as<NSURLConnection>(connection), as<NSURLResponse>(response));
                })
        .method(sel::connection_didReceiveData_,
                [](id self, id connection, Value data) {
                    // Data of any other kind is dropped before it reaches the buffer.
                    if (data.kind() == Value::Kind::Data) connectionOf(self)->receivedData(as<NSURLConnection>(connection), data.data());
                })
        .method(sel::connectionDidFinishLoading_, [](id self, id connection) { connectionOf(self)->finished(as<NSURLConnection>(connection)); })
        .method(sel::connection_didFailWithError_,
                [](id self, id connection, id error) { connectionOf(self)->failed(as<NSURLConnection>(connection), as<NSError>(error)); });
}

}  // namespace adlib
