// An HTTP/1.1 proxy on 127.0.0.1 (a free port) through which WebKit makes
// every load of its pages: each request it receives is answered through the
// platform's URL loading (URL protocol classes, then the transport), so pages
// keep their real URLs and origins while the app sees and serves every load.
//
// It is served from GLib's main context on the main thread, without ever
// blocking it: sockets are read and written asynchronously, and each load is
// started on the main run loop's next turn, so no URL protocol class or
// transport is entered from inside a WebKit signal or a wait for a script.
// A redirect is handed to WebKit, which follows it as a new navigation; a
// failed load is answered with a line that is no HTTP response, so the page
// sees a network error. Cookies are the platform's: WebKit's own are neither
// sent nor kept.
// "https" arrives as CONNECT: the proxy ends the tunnel itself with a
// self-signed certificate of the process (WebKit is set to ignore TLS
// errors) and loads the requests inside it as https URLs.
//
// Only the app's own WebKit may use it: a connection whose other end no
// descendant of this process holds is refused. A request body past the
// platform's cap is refused (413) before it is read, and a body is copied
// once on its way; nothing more is read from a connection while its request
// is answered; a connection idle (or stuck in a request) past the time-out
// ends, and at most 128 are kept. A redirect to anything but http(s) is
// answered 502, so a page cannot be sent into the device's files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class NSError;
class NSURLRequest;
}

namespace platform::webkit {

class LoopbackProxy {
public:
    LoopbackProxy();
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    // The port it listens on; 0 when it could not listen.
    std::uint16_t port() const;
    // Connections open now.
    std::size_t connectionCount() const;

    // Real seconds a connection may stay idle; a test may lower it.
    static constexpr double kIdleTimeout = 30;
    static void setIdleTimeout(double seconds);

    // WebKit is handed only the URL of a page the app loads, so the request
    // for that URL (fragment aside) that carries the ticket in the field
    // kLoadField, which the web view that made it adds, is loaded as
    // `request` itself: its method, body, fields, cache policy and time-out,
    // until forget(ticket), which the page's load calls once its document
    // has come or failed. The field itself goes no further. When such a load
    // fails, `failed` hears the URL loading's error (timed out, TLS, ...)
    // before WebKit hears that it failed, which is all WebKit learns.
    using Ticket = std::uint64_t;
    static constexpr const char* kLoadField = "X-Rousa-Load";
    Ticket expect(NSURLRequest* request, std::function<void(NSError*)> failed = {});
    void forget(Ticket ticket);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::webkit
