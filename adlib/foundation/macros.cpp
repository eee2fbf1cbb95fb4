/*
 * The library-wide helpers. One runs a block on the main thread, calling it inline when already
 * there. Others write the publisher's log line and turn an NSError plus an HTTP status into a
 * short readable cause. Two convert between dictionaries and JSON text and turn any error into ""
 * or nil. registerMacrosClass exposes four of them as YBXMacros class methods, each a thin forward
 * to the free function.
 */
#include "adlib/foundation/macros.h"

#include "adlib/foundation/string_utilities.h"
#include "platform/foundation/format.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/network/transport.h"

namespace adlib {

void RunSynchronouslyOnMainThread(const dispatch_block_t& block) {
    // Calling inline matters: dispatch_sync onto the main queue from the main thread would wait on
    // itself forever.
    if (NSThread::isMainThread())
        block();
    else
        dispatch_sync(dispatch_get_main_queue(), block);
}

void pubLog(std::string_view message) { NSLog("<Orvane> %@", message); }

namespace {
// What an error of URL loading means, in a few words; empty for the rest.
std::string loadFailureKind(NSError* error) {
    // Only URL-loading errors get a short kind. Errors of any other domain fall through to the raw
    // domain, code and text in loadFailureCause.
    if (error->domain() != NSURLErrorDomain) return {};
    switch (error->code()) {
        case NSURLErrorCannotConnectToHost:
            // The platform's default transport fails every load this way.
            return network::transportInstalled() ? "connection refused" : "no network transport is installed";
        case NSURLErrorTimedOut: return "timed out";
        case NSURLErrorCannotFindHost: return "host not found";
        case NSURLErrorNotConnectedToInternet: return "the device is offline";
        case NSURLErrorNetworkConnectionLost: return "connection lost";
        // Both TLS codes share one kind.
        case NSURLErrorSecureConnectionFailed:
        case NSURLErrorServerCertificateUntrusted: return "TLS failed";
        case NSURLErrorBadServerResponse: return "bad server response";
        case NSURLErrorDataLengthExceedsMaximum: return "answer too large";
        case NSURLErrorHTTPTooManyRedirects: return "too many redirects";
        default: return {};
    }
}
}  // namespace

std::string loadFailureCause(NSError* error, long long httpStatus) {
    std::string cause;
    if (error) {
        // Kept in full beside the kind. For example, a timed-out load in NSURLErrorDomain with
        // code -1001 and text T gives "timed out (NSURLErrorDomain -1001: T)".
        const std::string details = format("%@ %lld: %@", error->domain(), error->code(), error->localizedDescription());
        const std::string kind = loadFailureKind(error);
        cause = kind.empty() ? details : kind + " (" + details + ")";
    }
    // A status is added after a comma when there is also an error. With no error and status 404
    // the result is just "HTTP status 404"; a status of 0 or below is ignored.
    if (httpStatus > 0) cause += (cause.empty() ? "" : ", ") + format("HTTP status %lld", httpStatus);
    // With neither an error nor a positive status, the result is "no answer".
    return cause.empty() ? "no answer" : cause;
}

std::string dictionaryToJSONString(const Value& dictionary) {
    Ref<NSError> error;
    // Pretty printing is turned off. Any serialisation error gives an empty string, whatever text
    // came back.
    Value text = ybx_JSONStringPretty(dictionary, false, &error);
    return error ? std::string() : text.string();
}

Value readJsonIntoDictionary(std::string_view text) {
    Ref<NSError> error;
    Value object = ybx_decodedJSONObjectError(text, &error);
    // A parse error and JSON whose top level is not an object both give a nil Value.
    return !error && object.isDictionary() ? object : Value();
}

void registerMacrosClass() {
    // Registered as a class named YBXMacros deriving from NSObject. It adds class methods only, so
    // no instance state is involved.
    ClassBuilder<NSObject>("YBXMacros", "NSObject")
        .classMethod(sel::runSynchronouslyOnMainThreadWithBlock_, [](id, dispatch_block_t block) { RunSynchronouslyOnMainThread(block); })
        .classMethod(sel::pubLog_, [](id, std::string message) { pubLog(message); })
        .classMethod(sel::dictionaryToJSONString_, [](id, Value dictionary) { return dictionaryToJSONString(dictionary); })
        .classMethod(sel::readJsonIntoDictionary_, [](id, std::string text) { return readJsonIntoDictionary(text); });
}

}  // namespace adlib
