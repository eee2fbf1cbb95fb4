/*
 * Drives one URL load per connection on its run loop. start schedules begin, which lets the
 * delegate rewrite the first request; launch then hands the current request to a URL protocol
 * loader or the network transport through a fresh Client. The Client forwards transport events to
 * received, receivedData, finished and failed, which rearm the time-out, follow HTTP redirects by
 * relaunching, hold the body to the request's maximum and report to the delegate or a Sink. Every
 * terminal path goes through end(), which sets ended_, stops the transport, cancels the
 * connection's run-loop tasks and drops the delegate, the sink and the self reference, so each
 * handler first checks ended_. The static sends wrap a delegate-less connection whose Sink
 * collects the response and body.
 */
#include "platform/network/connection.h"

#include "platform/foundation/dispatch.h"
#include "platform/network/url_protocol.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// Sends the selector only when there is a delegate that implements it, so optional delegate
// methods can be left out; with a null delegate, as the static sends use, every call does nothing.
template <class S, class... A>
void tell(const Ref<Object>& delegate, const S& selector, A&&... args) {
    if (delegate && respondsToSelector(delegate.get(), selector.name)) selector(delegate.get(), std::forward<A>(args)...);
}

// Description text for the NSURLError codes the connection and the transports raise; any other
// code, NSURLErrorCannotDecodeContentData among them, gets the generic text.
const char* descriptionForCode(long long code) {
    switch (code) {
        case NSURLErrorCancelled: return "cancelled";
        case NSURLErrorBadURL: return "bad URL";
        case NSURLErrorTimedOut: return "The request timed out.";
        case NSURLErrorUnsupportedURL: return "unsupported URL";
        case NSURLErrorCannotFindHost: return "A server with the specified hostname could not be found.";
        case NSURLErrorCannotConnectToHost: return "Could not connect to the server.";
        case NSURLErrorNetworkConnectionLost: return "The network connection was lost.";
        case NSURLErrorHTTPTooManyRedirects: return "too many HTTP redirects";
        case NSURLErrorNotConnectedToInternet: return "The Internet connection appears to be offline.";
        case NSURLErrorBadServerResponse: return "The operation couldn\u2019t be completed. (NSURLErrorDomain error -1011.)";
        case NSURLErrorDataLengthExceedsMaximum: return "resource exceeds maximum size";
        case NSURLErrorSecureConnectionFailed: return "An SSL error has occurred and a secure connection to the server cannot be made.";
        case NSURLErrorServerCertificateUntrusted: return "The certificate for this server is invalid.";
        default: return "unknown error";
    }
}

// The platform gives up after this many hops.
constexpr int kMaxRedirects = 16;

}  // namespace

// Receives the transport's callbacks for one hop and forwards them to the connection. Both the
// connection and the loader hold it by shared_ptr; detach nulls the raw owner pointer, so
// callbacks from a stopped hop, or after the connection is destroyed, are dropped.
class NSURLConnection::Client : public TransportClient {
public:
    explicit Client(NSURLConnection* owner) : owner_(owner) {}
    void detach() { owner_ = nullptr; }
    void transportReceivedResponse(NSURLResponse* response) override {
        if (owner_) owner_->received(response);
    }
    void transportReceivedData(const Data& data) override {
        if (owner_) owner_->receivedData(data);
    }
    void transportFinished() override {
        if (owner_) owner_->finished();
    }
    void transportFailed(long long code) override {
        if (owner_) owner_->failed(code);
    }
    void transportFailedWithError(NSError* error) override {
        if (owner_) owner_->failedWith(error);
    }

private:
    NSURLConnection* owner_;
};

// Returns null when the allocation does not yield an NSURLConnection or the request is null.
// original_ and current_ both start as the request, and current_ then follows delegate rewrites
// and redirects. Without startImmediately, the caller can set a run loop or a sink before calling
// start.
Ref<NSURLConnection> NSURLConnection::connectionWithRequest(NSURLRequest* request, id delegate, bool startImmediately) {
    Ref<NSURLConnection> connection = as<NSURLConnection>(alloc("NSURLConnection").get());
    if (!connection || !request) return nullptr;
    connection->original_ = request;
    connection->current_ = request;
    connection->delegate_ = delegate;
    if (startImmediately) connection->start();
    return connection;
}

// The transport may still hold the Client; detaching it keeps a late callback from reaching the
// destroyed connection.
NSURLConnection::~NSURLConnection() {
    if (client_) client_->detach();
}

void NSURLConnection::scheduleInRunLoop(RunLoop& loop, std::string_view mode) {
    loop_ = &loop;
    mode_ = std::string(mode);
}

// started_ is checked and set under the mutex, so concurrent starts from several threads schedule
// begin only once. self_ keeps the connection alive while it loads, even after the caller drops
// its reference; end() releases it.
void NSURLConnection::start() {
    {
        std::lock_guard lock(startMutex_);
        if (started_) return;
        started_ = true;
        self_ = this;
    }
    // The task is owned by the connection, so end()'s cancelOwner also drops it when the
    // connection is cancelled before begin runs.
    loop_->schedule(0, [this] { begin(); }, this, "deliver");
}

void NSURLConnection::begin() {
    // cancel may come between start and this task.
    if (ended_) return;
    Ref<NSURLConnection> keep(this);
    transport_ = network::transport();
    // The first request goes to connection:willSendRequest:redirectResponse: with a null redirect
    // response. A returned request replaces current_; a null one ends the load with no failure or
    // finish call.
    if (respondsToSelector(delegate_.get(), sel::connection_willSendRequest_redirectResponse_.name)) {
        Ref<NSURLRequest> asked = as<NSURLRequest>(
            sel::connection_willSendRequest_redirectResponse_(delegate_.get(), this, current_.get(), nullptr).get());
        // The delegate may have cancelled the connection during the call.
        if (ended_) return;
        if (!asked) {
            end();
            return;
        }
        current_ = asked;
    }
    launch();
}

// Starts one hop for current_; it runs for the first request and again after each redirect that is
// followed.
void NSURLConnection::launch() {
    if (!current_->URL()) {
        failed(NSURLErrorBadURL);
        return;
    }
    // Each hop gets a fresh Client, and detaching the previous one silences any callback still in
    // flight from the earlier loader.
    if (client_) client_->detach();
    client_ = std::make_shared<Client>(this);
    armTimeout();
    // URL protocol classes answer before the network does.
    loader_ = network::protocolLoaderFor(current_.get());
    if (!loader_) loader_ = transport_;
    // load_ is the loader's id for this hop, which stopTransport passes back to cancel.
    load_ = loader_->start(current_.get(), client_);
}

// The time-out counts from the last sign of life, as the platform's does.
void NSURLConnection::armTimeout() {
    // The pending time-out is cancelled before a new one is scheduled, so each call restarts the
    // full interval. With timeoutInterval 60 and data arriving every 30 seconds, the load never
    // times out. A zero or negative interval leaves no time-out at all.
    if (timeout_) loop_->cancel(timeout_);
    timeout_ = 0;
    double seconds = current_->timeoutInterval();
    if (seconds <= 0) return;
    // When it fires, the transport is stopped first so no more data arrives, and then the load
    // fails with NSURLErrorTimedOut; timeout_ is cleared because the task has already run.
    timeout_ = loop_->schedule(seconds, [this] {
        timeout_ = 0;
        stopTransport();
        failed(NSURLErrorTimedOut);
    }, this, "timeout");
}

// The Client is detached and dropped before the load is cancelled, so nothing the loader sends
// during or after cancel reaches the connection. A second call, with nothing loaded, does nothing.
void NSURLConnection::stopTransport() {
    if (client_) client_->detach();
    client_.reset();
    if (load_ && loader_) loader_->cancel(load_);
    load_ = 0;
    loader_.reset();
}

void NSURLConnection::received(NSURLResponse* response) {
    if (ended_) return;
    // keep holds the connection across delegate calls that may cancel it, since end() drops self_.
    Ref<NSURLConnection> keep(this);
    armTimeout();
    auto* http = as<NSHTTPURLResponse>(response);
    // A redirect that was followed or refused never reaches the delegate here as an ordinary
    // response.
    if (http && followRedirect(http)) return;
    if (ended_) return;
    // The count restarts with each response, so only the final response's body is held to the
    // maximum.
    bodyLength_ = 0;
    const long long announced = response->expectedContentLength();
    // Only a positive announced length is checked up front: 5000000 against a maximum of 1000000
    // fails before any data arrives. Other lengths are left to receivedData.
    if (announced > 0 && static_cast<unsigned long long>(announced) > current_->maximumBodyLength()) {
        tooLarge();
        return;
    }
    if (sink_) sink_->response(response);
    tell(delegate_, sel::connection_didReceiveResponse_, this, response);
}

// Whether the response was a redirect that the connection handled.
bool NSURLConnection::followRedirect(NSHTTPURLResponse* response) {
    long status = response->statusCode();
    // Only 301, 302, 303, 307 and 308 are redirects, and only with a Location header; any other
    // response, a 3xx without Location included, is delivered as it is.
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return false;
    const std::string* location = response->valueForHTTPHeaderField("Location");
    if (!location) return false;
    // Location is resolved against the current URL, so a relative value such as /next keeps the
    // current scheme and host.
    Ref<NSURL> target = NSURL::URLWithString(*location, current_->URL());
    // The old hop is stopped before the connection either fails or relaunches, so its body is
    // never delivered.
    stopTransport();
    if (!target) {
        failed(NSURLErrorBadServerResponse);
        return true;
    }
    // The counter spans the whole load and is incremented before the test, so hops 1 to 16 are
    // followed and the 17th fails.
    if (++redirects_ > kMaxRedirects) {
        failed(NSURLErrorHTTPTooManyRedirects);
        return true;
    }
    // The next request copies current_ with the new URL, keeping the method, headers and body
    // except where the rule below changes them.
    Ref<NSURLRequest> next = current_->mutableCopy();
    auto* mutableNext = as<NSMutableURLRequest>(next.get());
    mutableNext->setURL(target.get());
    // A 303, and a 301 or 302 of a POST, continue as a GET without the body.
    if (status == 303 || ((status == 301 || status == 302) && current_->HTTPMethod() == "POST")) {
        mutableNext->setHTTPMethod("GET");
        mutableNext->setHTTPBody({});
        // Content-Length and Content-Type describe the dropped body, so they are removed as well.
        mutableNext->setValueForHTTPHeaderField(nullptr, "Content-Length");
        mutableNext->setValueForHTTPHeaderField(nullptr, "Content-Type");
    }
    // The delegate sees the proposed request together with the redirect response. It may return
    // that request, another one, or null to stop following.
    if (respondsToSelector(delegate_.get(), sel::connection_willSendRequest_redirectResponse_.name)) {
        next = as<NSURLRequest>(
            sel::connection_willSendRequest_redirectResponse_(delegate_.get(), this, next.get(), response).get());
        if (ended_) return true;
    }
    if (!next) {
        // Refusing the hop makes the redirect response the load's own.
        if (sink_) sink_->response(response);
        tell(delegate_, sel::connection_didReceiveResponse_, this, response);
        if (!ended_) finished();
        return true;
    }
    // Each hop becomes current_, so the next Location is resolved against it and later errors
    // carry its URL.
    current_ = next;
    launch();
    return true;
}

void NSURLConnection::receivedData(const Data& data) {
    if (ended_) return;
    Ref<NSURLConnection> keep(this);
    // bodyLength_ counts the bytes of the current response. Once the count passes the request's
    // maximum, the load fails without delivering the chunk that crossed it.
    bodyLength_ += data.size();
    if (bodyLength_ > current_->maximumBodyLength()) {
        tooLarge();
        return;
    }
    // The time-out is rearmed only for accepted data, so a steady flow of data keeps it from
    // firing.
    armTimeout();
    if (sink_) sink_->data(data);
    tell(delegate_, sel::connection_didReceiveData_, this, Value(data));
}

void NSURLConnection::finished() {
    if (ended_) return;
    Ref<NSURLConnection> keep(this);
    // The delegate and the sink are taken before end(), which clears both and may release the self
    // reference; keep holds the connection until the delegate call returns.
    Ref<Object> delegate = delegate_;
    auto sink = std::move(sink_);
    end();
    if (sink) sink->end(nullptr);
    tell(delegate, sel::connectionDidFinishLoading_, this);
}

void NSURLConnection::tooLarge() {
    stopTransport();
    failed(NSURLErrorDataLengthExceedsMaximum);
}

void NSURLConnection::failed(long long code) {
    if (ended_) return;
    // Builds the NSURLDomain error for current_'s URL and reports it through failedWith.
    failedWith(errorForCode(code, current_->URL()).get());
}

void NSURLConnection::failedWith(NSError* failure) {
    if (ended_) return;
    Ref<NSURLConnection> keep(this);
    // The order matches finished: capture, end, then report, so a delegate that starts another
    // load or releases this connection finds it already ended.
    Ref<Object> delegate = delegate_;
    auto sink = std::move(sink_);
    Ref<NSError> error(failure);
    end();
    if (sink) sink->end(error.get());
    tell(delegate, sel::connection_didFailWithError_, this, error.get());
}

void NSURLConnection::end() {
    // ended_ is set first, so re-entrant calls made from the steps below return at once.
    ended_ = true;
    stopTransport();
    // Drops every task this connection owns on the run loop, such as a pending begin or the
    // time-out.
    loop_->cancelOwner(this);
    timeout_ = 0;
    delegate_ = nullptr;
    sink_.reset();
    self_ = nullptr;  // last: may destroy this; callers hold their own reference
}

void NSURLConnection::cancel() {
    if (ended_) return;
    // Ends without any delegate call; keep holds the connection while end() releases the self
    // reference.
    Ref<NSURLConnection> keep(this);
    end();
}

Ref<NSError> NSURLConnection::errorForCode(long long code, NSURL* url) {
    // The user info always holds the description. With a URL, it also holds the URL under the URL,
    // failing URL and failing URL string keys.
    Value::Dictionary info{{std::string(NSLocalizedDescriptionKey), Value(descriptionForCode(code))}};
    if (url) {
        info.emplace(std::string(NSURLErrorKey), Value(url));
        info.emplace(std::string(NSURLErrorFailingURLErrorKey), Value(url));
        info.emplace(std::string(NSURLErrorFailingURLStringErrorKey), Value(url->absoluteString()));
    }
    return NSError::errorWithDomain(NSURLErrorDomain, code, Value(std::move(info)));
}

void NSURLConnection::sendAsynchronousRequest(NSURLRequest* request, NSOperationQueue* queue, CompletionHandler handler) {
    // The caller keeps no reference to the connection; after start, its self reference holds it
    // until the load ends. A null request returns without ever calling the handler.
    Ref<NSURLConnection> connection = connectionWithRequest(request, nullptr, false);
    if (!connection) return;
    struct State {
        Ref<NSURLResponse> response;
        Data body;
    };
    auto state = std::make_shared<State>();
    connection->sink_ = std::make_unique<Sink>(Sink{
        [state](NSURLResponse* r) {
            // Each response replaces the saved one and empties the body, so the handler gets the
            // last response with only that response's body.
            state->response = r;
            state->body.clear();
        },
        [state](const Data& d) { state->body.insert(state->body.end(), d.begin(), d.end()); },
        [state, queue, handler = std::move(handler)](NSError* e) {
            Ref<NSError> error(e);
            std::optional<Data> body;
            if (!error) body = std::move(state->body);
            Ref<NSURLResponse> response = state->response;
            NSOperationQueue* target = queue ? queue : NSOperationQueue::mainQueue();
            target->addOperationWithBlock([handler, response, body, error] { handler(response, body, error); });
        }});
    connection->start();
}

std::optional<Data> NSURLConnection::sendSynchronousRequest(NSURLRequest* request, Ref<NSURLResponse>* response,
                                                            Ref<NSError>* error) {
#ifndef NDEBUG
    if (NSThread::isMainThread()) {
        // The main run loop delivers the load, so waiting on it there never ends.
        std::fprintf(stderr, "sendSynchronousRequest:returningResponse:error: called on the main thread\n");
        std::abort();
    }
#endif
    // The state is shared with the sink's callbacks, which run on the main run loop while this
    // thread waits; the mutex guards its fields, and ended is the wait's condition.
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        bool ended = false;
        Ref<NSURLResponse> response;
        Data body;
        Ref<NSError> error;
    };
    auto state = std::make_shared<State>();
    Ref<NSURLConnection> connection = connectionWithRequest(request, nullptr, false);
    // A null request returns no body and leaves response and error untouched.
    if (!connection) return std::nullopt;
    connection->sink_ = std::make_unique<Sink>(Sink{
        [state](NSURLResponse* r) {
            std::lock_guard lock(state->mutex);
            state->response = r;
            state->body.clear();
        },
        [state](const Data& d) {
            std::lock_guard lock(state->mutex);
            state->body.insert(state->body.end(), d.begin(), d.end());
        },
        [state](NSError* e) {
            std::lock_guard lock(state->mutex);
            state->error = e;
            state->ended = true;
            state->done.notify_all();
        }});
    connection->start();
    std::unique_lock lock(state->mutex);
    dispatch::WaitingForOtherThreads waiting;
    // The predicate covers both a spurious wake-up and an end that arrives before the wait begins.
    state->done.wait(lock, [&] { return state->ended; });
    if (response) *response = state->response;
    if (error) *error = state->error;
    // A failure returns no body, even when some data had arrived.
    if (state->error) return std::nullopt;
    return std::move(state->body);
}

namespace network {

void registerConnection() {
    // Registers NSURLConnection as a subclass of NSObject.
    ClassBuilder<NSURLConnection>("NSURLConnection", "NSObject");
}

}  // namespace network
}  // namespace platform
