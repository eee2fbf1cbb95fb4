#include "platform/webkit/loopback_proxy.h"

#include <gio/gio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/network/request.h"
#include "platform/webkit/resource_loader.h"
#include "platform/webkit/web_processes.h"

namespace platform::webkit {
namespace {

constexpr std::size_t kMaxHead = 64 * 1024;
// A request body past the platform's cap is refused before it is read.
constexpr std::size_t kMaxBody = kURLLoadingMaximumBodyLength;
// Connections kept at once: past it, the longest idle one goes.
constexpr std::size_t kMaxConnections = 128;
double idleTimeout = LoopbackProxy::kIdleTimeout;

// The socket inode of the TCP connection from 127.0.0.1:`from` to
// 127.0.0.1:`to`, as /proc/net/tcp lists it; 0 if none.
unsigned long socketInode(std::uint16_t from, std::uint16_t to) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the column names
    while (std::getline(table, line)) {
        unsigned localAddress = 0, localPort = 0, remoteAddress = 0, remotePort = 0;
        unsigned long inode = 0;
        if (std::sscanf(line.c_str(), " %*d: %8X:%4X %8X:%4X %*X %*X:%*X %*X:%*X %*X %*u %*u %lu", &localAddress, &localPort,
                        &remoteAddress, &remotePort, &inode) != 5)
            continue;
        if (localPort == from && remotePort == to) return inode;
    }
    return 0;
}

bool holdsSocket(pid_t pid, const std::string& link) {
    std::error_code error;
    std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path(), ignored).string() == link) return true;
    }
    return false;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

// Fields that belong to one hop (WebKit to us, or us to WebKit), or that the
// platform's URL loading owns (cookies, the length and coding of a body it
// has already decoded).
bool isHopField(std::string_view name) {
    for (std::string_view hop : {"Connection", "Proxy-Connection", "Keep-Alive", "Proxy-Authorization", "TE", "Trailer",
                                 "Transfer-Encoding", "Upgrade", "Host", "Content-Length", "Accept-Encoding", "Cookie",
                                 "Set-Cookie", "Content-Encoding"})
        if (equalsIgnoringCase(name, hop)) return true;
    return false;
}

// A self-signed certificate with its key, made for this process: WebKit's TLS
// errors policy is to ignore, so it only has to be well formed.
GTlsCertificate* makeCertificate() {
    std::string pem;
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (key && cert) {
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -86400);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400L * 365);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        if (X509_sign(cert, key, EVP_sha256()) > 0) {
            BIO* out = BIO_new(BIO_s_mem());
            PEM_write_bio_X509(out, cert);
            PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
            char* data = nullptr;
            long size = BIO_get_mem_data(out, &data);
            pem.assign(data, static_cast<std::size_t>(size));
            BIO_free(out);
        }
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    if (pem.empty()) return nullptr;
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_pem(pem.c_str(), -1, &error);
    if (!certificate) {
        NSLog("WebKit: no certificate for https pages: %@", std::string(error->message));
        g_error_free(error);
    }
    return certificate;
}

std::string withoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

struct ParsedRequest {
    std::string method, target;
    std::vector<std::pair<std::string, std::string>> headers;
    Data body;
    std::size_t bodyLeft = 0;  // still to read
    bool close = false;
    LoopbackProxy::Ticket ticket = 0;  // the app's own load, which the web view marked
};

using SteadyClock = std::chrono::steady_clock;

}  // namespace

struct LoopbackProxy::Impl {
    struct Connection;

    GSocketService* service = nullptr;
    GTlsCertificate* certificate = nullptr;
    std::uint16_t port = 0;
    std::map<Connection*, std::shared_ptr<Connection>> connections;
    struct Expected {
        Ticket ticket;
        std::string url;  // without its fragment
        Ref<NSURLRequest> request;
        std::function<void(NSError*)> failed;
    };
    // One at most for each web view's load, kept until its document commits
    // or fails: WebKit asks again when a kept-alive connection drops a request.
    std::vector<Expected> expected;
    Ticket lastTicket = 0;

    // The app's request for `url`, made by the web view whose load carries `ticket`.
    const Expected* takeExpected(Ticket ticket, const std::string& url) const {
        auto it = std::find_if(expected.begin(), expected.end(),
                               [&](const Expected& e) { return e.ticket == ticket && e.url == withoutFragment(url); });
        return it == expected.end() ? nullptr : &*it;
    }

    // The page's own load failed: its engine hears why.
    void tellFailed(Ticket ticket, NSError* error) {
        auto it = std::find_if(expected.begin(), expected.end(), [&](const Expected& e) { return e.ticket == ticket; });
        if (it == expected.end() || !it->failed) return;
        std::function<void(NSError*)> failed = it->failed;  // the call may forget the ticket
        failed(error);
    }

    // Processes of ours that connected before: the network process, as a rule.
    std::vector<pid_t> knownClients;

    // Only the app's own WebKit may load through the proxy: the connection's
    // other end must be held by one of this process's descendants.
    bool fromOurWebKit(GSocketConnection* socket) {
        GSocketAddress* remote = g_socket_connection_get_remote_address(socket, nullptr);
        if (!remote) return false;
        auto peerPort = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(remote));
        g_object_unref(remote);
        unsigned long inode = socketInode(peerPort, port);
        if (!inode) return false;
        std::string link = "socket:[" + std::to_string(inode) + "]";
        // A known pid is asked again whether it is still ours: pids are reused.
        for (pid_t pid : knownClients)
            if (holdsSocket(pid, link)) return isDescendant(pid);
        for (pid_t pid : descendantProcesses()) {
            if (std::find(knownClients.begin(), knownClients.end(), pid) != knownClients.end() || !holdsSocket(pid, link)) continue;
            knownClients.push_back(pid);
            return true;
        }
        return false;
    }

    // Ends the connections idle past the time-out (a half-sent request too).
    guint sweeper = 0;
    static gboolean onSweep(gpointer data) {
        auto* impl = static_cast<Impl*>(data);
        auto now = SteadyClock::now();
        std::vector<std::shared_ptr<Connection>> idle;
        for (auto& [raw, connection] : impl->connections)
            if (connection->idleSince(now) > idleTimeout) idle.push_back(connection);
        for (auto& connection : idle) connection->close();
        return G_SOURCE_CONTINUE;
    }

    // Makes room for one more connection: the one idle longest goes.
    bool makeRoom() {
        if (connections.size() < kMaxConnections) return true;
        auto now = SteadyClock::now();
        std::shared_ptr<Connection> longest;
        for (auto& [raw, connection] : connections)
            if (connection->idleSince(now) > 0 && (!longest || connection->idleSince(now) > longest->idleSince(now))) longest = connection;
        if (!longest) return false;
        longest->close();
        return true;
    }

    struct Connection : std::enable_shared_from_this<Connection> {
        Impl* proxy = nullptr;
        GIOStream* stream = nullptr;  // the socket, or the TLS connection over it
        std::string origin;           // "https://host[:port]" inside a CONNECT tunnel
        bool upgrading = false;       // between a CONNECT and the end of its TLS handshake
        GCancellable* cancellable = g_cancellable_new();
        char buffer[16384];
        std::string input;                    // read, not yet taken
        std::optional<ParsedRequest> pending;  // whose body is being read
        std::string output;
        bool busy = false;  // a request is being answered: nothing more is read meanwhile
        bool reading = false;
        bool closeAfter = false;
        bool closed = false;
        SteadyClock::time_point lastActive = SteadyClock::now();
        Ref<ResourceLoader> loader;

        // Seconds without a byte either way while nothing is being answered; 0 while busy.
        double idleSince(SteadyClock::time_point now) const {
            return busy || upgrading ? 0 : std::chrono::duration<double>(now - lastActive).count();
        }

        ~Connection() {
            g_object_unref(cancellable);
            if (stream) g_object_unref(stream);
        }

        // A heap reference for an asynchronous call's user data.
        gpointer hold() { return new std::shared_ptr<Connection>(shared_from_this()); }
        static std::shared_ptr<Connection> release(gpointer data) {
            auto* held = static_cast<std::shared_ptr<Connection>*>(data);
            std::shared_ptr<Connection> self = std::move(*held);
            delete held;
            return self;
        }

        // Reads on unless a request is being answered or the tunnel is being set up.
        void read() {
            if (closed || busy || upgrading || reading) return;
            reading = true;
            GInputStream* in = g_io_stream_get_input_stream(stream);
            g_input_stream_read_async(in, buffer, sizeof buffer, G_PRIORITY_DEFAULT, cancellable, &Connection::onRead, hold());
        }

        static void onRead(GObject* source, GAsyncResult* result, gpointer data) {
            std::shared_ptr<Connection> self = release(data);
            gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
            self->reading = false;
            if (self->closed) return;
            if (n <= 0) {
                self->close();
                return;
            }
            self->lastActive = SteadyClock::now();
            // A body's bytes go straight to the request's body: one copy.
            if (self->pending && self->input.empty()) {
                std::size_t take = std::min(self->pending->bodyLeft, static_cast<std::size_t>(n));
                self->pending->body.insert(self->pending->body.end(), self->buffer, self->buffer + take);
                self->pending->bodyLeft -= take;
                self->input.append(self->buffer + take, static_cast<std::size_t>(n) - take);
            } else {
                self->input.append(self->buffer, static_cast<std::size_t>(n));
            }
            self->next();
            self->read();
        }

        // Takes the next whole request from the input, when nothing is being answered.
        void next() {
            while (!busy && !closed) {
                if (!pending && !takeHead()) return;
                if (closed || busy) return;
                std::size_t take = std::min(pending->bodyLeft, input.size());
                pending->body.insert(pending->body.end(), input.begin(), input.begin() + static_cast<std::ptrdiff_t>(take));
                input.erase(0, take);
                pending->bodyLeft -= take;
                if (pending->bodyLeft > 0) return;
                ParsedRequest request = std::move(*pending);
                pending.reset();
                if (request.method == "CONNECT") {
                    tunnel(request.target);
                    return;
                }
                busy = true;
                closeAfter = request.close;
                std::weak_ptr<Connection> weak = weak_from_this();
                // Started on the run loop's turn, never inside a GLib dispatch.
                RunLoop::main().post([weak, request = std::move(request)]() mutable {
                    if (auto self = weak.lock(); self && !self->closed) self->load(std::move(request));
                });
            }
        }

        // Parses a whole head from the input into `pending`; false while the
        // head is incomplete, or when the connection was refused or closed.
        bool takeHead() {
            std::size_t headEnd = input.find("\r\n\r\n");
            if (headEnd == std::string::npos) {
                if (input.size() > kMaxHead) close();
                return false;
            }
            ParsedRequest request;
            std::string_view head(input.data(), headEnd);
            std::size_t lineEnd = head.find("\r\n");
            std::string_view line = head.substr(0, lineEnd);
            std::size_t a = line.find(' '), b = line.rfind(' ');
            if (a == std::string_view::npos || b <= a) {
                close();
                return false;
            }
            request.method = std::string(line.substr(0, a));
            request.target = std::string(line.substr(a + 1, b - a - 1));
            unsigned long long length = 0;
            for (std::size_t pos = lineEnd; pos != std::string_view::npos && pos < head.size();) {
                std::size_t start = pos + 2;
                std::size_t end = head.find("\r\n", start);
                std::string_view field = head.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
                pos = end;
                std::size_t colon = field.find(':');
                if (colon == std::string_view::npos) continue;
                std::string name = trim(field.substr(0, colon)), value = trim(field.substr(colon + 1));
                if (equalsIgnoringCase(name, "Content-Length")) {
                    errno = 0;
                    char* end = nullptr;
                    length = std::strtoull(value.c_str(), &end, 10);
                    if (errno || value.empty() || *end || value[0] == '-') length = ~0ULL;
                }
                if ((equalsIgnoringCase(name, "Connection") || equalsIgnoringCase(name, "Proxy-Connection")) &&
                    equalsIgnoringCase(value, "close"))
                    request.close = true;
                if (equalsIgnoringCase(name, kLoadField)) {
                    request.ticket = std::strtoull(value.c_str(), nullptr, 10);
                    continue;
                }
                request.headers.emplace_back(std::move(name), std::move(value));
            }
            input.erase(0, headEnd + 4);
            if (length > kMaxBody) {
                refuse("413 Content Too Large");
                return false;
            }
            request.bodyLeft = static_cast<std::size_t>(length);
            request.body.reserve(request.bodyLeft);
            pending = std::move(request);
            return true;
        }

        // Answers `status` with no body and ends the connection.
        void refuse(const std::string& status) {
            busy = true;
            closeAfter = true;
            output = "HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            write();
        }

        void load(ParsedRequest parsed) {
            Ref<NSURL> url;
            if (!origin.empty() && parsed.target.rfind("/", 0) == 0) url = NSURL::URLWithString(origin + parsed.target);
            else if (origin.empty() && parsed.target.rfind("http://", 0) == 0) url = NSURL::URLWithString(parsed.target);
            if (!url) {
                close();
                return;
            }
            Ref<NSURLRequest> request;
            Ticket ticket = 0;
            if (const Expected* own = proxy->takeExpected(parsed.ticket, url->absoluteString())) {
                // The app's request (its URL as sent, without the fragment),
                // with what WebKit adds that it does not say.
                ticket = own->ticket;
                request = own->request->mutableCopy();
                auto* r = as<NSMutableURLRequest>(request.get());
                r->setURL(url.get());
                for (const auto& [name, value] : parsed.headers)
                    if (!isHopField(name) && !r->valueForHTTPHeaderField(name)) r->setValueForHTTPHeaderField(value, name);
            } else {
                request = NSMutableURLRequest::requestWithURL(url.get());
                auto* r = as<NSMutableURLRequest>(request.get());
                r->setHTTPMethod(parsed.method);
                for (const auto& [name, value] : parsed.headers)
                    if (!isHopField(name)) r->setValueForHTTPHeaderField(value, name);
                if (!parsed.body.empty()) r->setHTTPBody(std::move(parsed.body));
            }
            std::weak_ptr<Connection> weak = weak_from_this();
            loader = ResourceLoader::start(
                request.get(),
                [weak, ticket](const LoadResult& result) {
                    auto self = weak.lock();
                    if (!self) return;
                    if (ticket && (result.error || !result.response)) self->proxy->tellFailed(ticket, result.error.get());
                    self->answer(result);
                },
                [](NSURLRequest*) { return false; }, ResourceLoader::Refusal::Answer);
        }

        void answer(const LoadResult& result) {
            loader = nullptr;
            if (closed) return;
            if (result.error || !result.response) {
                // Not a bare close: WebKit sends a request again when a kept-alive
                // connection closes before answering, so a time-out would start over.
                // A line that is no response fails the load at once.
                output = "FAILED\r\n\r\n";
                closeAfter = true;
                write();
                return;
            }
            std::string head;
            if (auto* http = as<NSHTTPURLResponse>(result.response.get()); http && redirectsOffTheWeb(http)) {
                // WebKit would follow it into the device's files.
                refuse("502 Bad Gateway");
                return;
            }
            if (auto* http = as<NSHTTPURLResponse>(result.response.get())) {
                head = "HTTP/1.1 " + std::to_string(http->statusCode()) + " " +
                       NSHTTPURLResponse::localizedStringForStatusCode(http->statusCode()) + "\r\n";
                for (const auto& [name, value] : http->allHeaderFields().dictionary())
                    if (!isHopField(name) && value.isString()) head += name + ": " + value.string() + "\r\n";
            } else {
                head = "HTTP/1.1 200 OK\r\n";
                std::string type = result.response->MIMEType().empty() ? "application/octet-stream" : result.response->MIMEType();
                if (!result.response->textEncodingName().empty()) type += "; charset=" + result.response->textEncodingName();
                head += "Content-Type: " + type + "\r\n";
            }
            head += "Content-Length: " + std::to_string(result.body.size()) + "\r\n";
            if (closeAfter) head += "Connection: close\r\n";
            output = head + "\r\n";
            output.append(result.body.begin(), result.body.end());
            write();
        }

        // A redirect to anything but http(s): file:, data:, a custom scheme.
        static bool redirectsOffTheWeb(NSHTTPURLResponse* response) {
            long long status = response->statusCode();
            if (status < 300 || status > 399) return false;
            Value location = response->allHeaderFields()["Location"];
            if (!location.isString()) {
                for (const auto& [name, value] : response->allHeaderFields().dictionary())
                    if (equalsIgnoringCase(name, "Location")) location = value;
            }
            if (!location.isString()) return false;
            std::string target = location.string();
            std::size_t colon = target.find(':');
            std::size_t slash = target.find('/');
            if (colon == std::string::npos || (slash != std::string::npos && slash < colon)) return false;  // relative
            std::string scheme = target.substr(0, colon);
            return !equalsIgnoringCase(scheme, "http") && !equalsIgnoringCase(scheme, "https");
        }

        void write() {
            lastActive = SteadyClock::now();
            GOutputStream* out = g_io_stream_get_output_stream(stream);
            g_output_stream_write_all_async(out, output.data(), output.size(), G_PRIORITY_DEFAULT, cancellable, &Connection::onWritten, hold());
        }

        // CONNECT host:port: the tunnel is ours to end, as the host's server
        // with the process's certificate, and its requests load as https.
        void tunnel(const std::string& authority) {
            if (!proxy->certificate || !origin.empty()) {
                close();
                return;
            }
            origin = "https://" + (authority.ends_with(":443") ? authority.substr(0, authority.size() - 4) : authority);
            busy = true;
            upgrading = true;
            output = "HTTP/1.1 200 Connection Established\r\n\r\n";
            write();
        }

        void startTls() {
            GError* error = nullptr;
            GIOStream* tls = g_tls_server_connection_new(stream, proxy->certificate, &error);
            if (!tls) {
                g_error_free(error);
                close();
                return;
            }
            g_object_unref(stream);
            stream = tls;
            input.clear();
            g_tls_connection_handshake_async(G_TLS_CONNECTION(tls), G_PRIORITY_DEFAULT, cancellable, &Connection::onHandshake, hold());
        }

        static void onHandshake(GObject* source, GAsyncResult* result, gpointer data) {
            std::shared_ptr<Connection> self = release(data);
            gboolean ok = g_tls_connection_handshake_finish(G_TLS_CONNECTION(source), result, nullptr);
            if (self->closed) return;
            if (!ok) {
                self->close();
                return;
            }
            self->upgrading = false;
            self->busy = false;
            self->lastActive = SteadyClock::now();
            self->read();
        }

        static void onWritten(GObject* source, GAsyncResult* result, gpointer data) {
            std::shared_ptr<Connection> self = release(data);
            gboolean ok = g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, nullptr);
            if (self->closed) return;
            self->output.clear();
            if (ok && self->upgrading) {
                self->startTls();
                return;
            }
            self->busy = false;
            self->lastActive = SteadyClock::now();
            if (!ok || self->closeAfter) {
                self->close();
                return;
            }
            self->next();
            self->read();
        }

        void close() {
            if (closed) return;
            closed = true;
            if (Ref<ResourceLoader> pending = std::move(loader)) pending->cancel();
            g_cancellable_cancel(cancellable);
            g_io_stream_close(stream, nullptr, nullptr);
            std::shared_ptr<Connection> keep = shared_from_this();
            proxy->connections.erase(this);
        }
    };

    static gboolean onIncoming(GSocketService*, GSocketConnection* socket, GObject*, gpointer data) {
        auto* impl = static_cast<Impl*>(data);
        if (!impl->fromOurWebKit(socket)) {
            NSLog("WebKit: the loopback proxy refused a connection from outside the app's WebKit");
            g_io_stream_close(G_IO_STREAM(socket), nullptr, nullptr);
            return TRUE;
        }
        if (!impl->makeRoom()) {
            g_io_stream_close(G_IO_STREAM(socket), nullptr, nullptr);
            return TRUE;
        }
        auto connection = std::make_shared<Connection>();
        connection->proxy = impl;
        connection->stream = G_IO_STREAM(g_object_ref(socket));
        impl->connections[connection.get()] = connection;
        connection->read();
        return TRUE;
    }
};

LoopbackProxy::LoopbackProxy() : impl_(std::make_unique<Impl>()) {
    impl_->certificate = makeCertificate();
    impl_->service = g_socket_service_new();
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
    GSocketAddress* effective = nullptr;
    GError* error = nullptr;
    if (g_socket_listener_add_address(G_SOCKET_LISTENER(impl_->service), address, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP,
                                      nullptr, &effective, &error)) {
        impl_->port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(effective));
        g_object_unref(effective);
        g_signal_connect(impl_->service, "incoming", G_CALLBACK(&Impl::onIncoming), impl_.get());
        g_socket_service_start(impl_->service);
        impl_->sweeper = g_timeout_add_seconds(1, &Impl::onSweep, impl_.get());
    } else {
        NSLog("WebKit: the loopback proxy cannot listen: %@", std::string(error->message));
        g_error_free(error);
    }
    g_object_unref(address);
    g_object_unref(loopback);
}

LoopbackProxy::~LoopbackProxy() {
    if (impl_->sweeper) g_source_remove(impl_->sweeper);
    g_socket_service_stop(impl_->service);
    g_socket_listener_close(G_SOCKET_LISTENER(impl_->service));
    g_signal_handlers_disconnect_by_data(impl_->service, impl_.get());
    g_object_unref(impl_->service);
    auto connections = impl_->connections;
    for (auto& [raw, connection] : connections) connection->close();
    if (impl_->certificate) g_object_unref(impl_->certificate);
}

std::uint16_t LoopbackProxy::port() const { return impl_->port; }

void LoopbackProxy::setIdleTimeout(double seconds) { idleTimeout = seconds; }

std::size_t LoopbackProxy::connectionCount() const { return impl_->connections.size(); }

LoopbackProxy::Ticket LoopbackProxy::expect(NSURLRequest* request, std::function<void(NSError*)> failed) {
    if (!request || !request->URL()) return 0;
    Ticket ticket = ++impl_->lastTicket;
    impl_->expected.push_back({ticket, withoutFragment(request->URL()->absoluteString()), Ref<NSURLRequest>(request), std::move(failed)});
    return ticket;
}

void LoopbackProxy::forget(Ticket ticket) {
    std::erase_if(impl_->expected, [&](const Impl::Expected& e) { return e.ticket == ticket; });
}

}  // namespace platform::webkit
