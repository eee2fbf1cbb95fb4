/*
 * Implements the Transport on libcurl. start builds a Transfer from the request on the calling
 * thread, registers the client under a new load id and queues the transfer for one loading thread
 * that drives a curl multi handle. That thread configures the transfers and runs them; its header
 * and write callbacks post response, data, finish or failure steps to the main run loop, where
 * post looks up the client by id in the shared load table. cancel removes the id from that table,
 * queues the transfer's removal and drops steps already posted, so a cancelled load's client hears
 * nothing more. The mutex guards the table and the hand-over queues; the destructor sets stopping,
 * wakes the poll and joins the thread.
 */
#include "platform/network/curl_transport.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"

namespace platform {
namespace network {
namespace {
std::atomic<bool> onlyLoopback{false};
}  // namespace

void setLoopbackOnly(bool only) { onlyLoopback = only; }
bool loopbackOnly() { return onlyLoopback; }

}  // namespace network

namespace {

// Maps a finished transfer's curl result to an NSURLError code. Breaks during the transfer, such
// as a partial file, send or receive errors and HTTP/2 errors, all count as a lost connection;
// unlisted results map to NSURLErrorUnknown.
long long codeForCurlError(CURLcode code) {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL: return NSURLErrorUnsupportedURL;
        case CURLE_URL_MALFORMAT: return NSURLErrorBadURL;
        case CURLE_COULDNT_RESOLVE_HOST: return NSURLErrorCannotFindHost;
        case CURLE_COULDNT_CONNECT: return NSURLErrorCannotConnectToHost;
        case CURLE_OPERATION_TIMEDOUT: return NSURLErrorTimedOut;
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return NSURLErrorNetworkConnectionLost;
        case CURLE_WEIRD_SERVER_REPLY: return NSURLErrorBadServerResponse;
        case CURLE_BAD_CONTENT_ENCODING: return NSURLErrorCannotDecodeContentData;
        case CURLE_SSL_CONNECT_ERROR: return NSURLErrorSecureConnectionFailed;
        case CURLE_PEER_FAILED_VERIFICATION: return NSURLErrorServerCertificateUntrusted;
        default: return NSURLErrorUnknown;
    }
}

// Strips leading and trailing whitespace, including the CRLF that ends each header line, so "
// text/html\r\n" becomes "text/html".
std::string trimmed(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(begin, end - begin));
}

// curl_global_init runs once per process, however many transports are built.
std::once_flag curlInit;

}  // namespace

// What the main thread and the loading thread share. The loading thread owns
// the transfers; the main thread owns the loads' clients. Steps posted to the
// main run loop find their client through the table, so a cancelled load
// hears nothing more.
struct CurlTransport::Shared {
    // One transfer, touched only by the loading thread once handed over.
    struct Transfer {
        // A back pointer for the static curl callbacks, which receive only the Transfer.
        Shared* shared = nullptr;
        LoadId id = 0;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string url;
        std::string method;
        std::string body;
        // The status and fields of the header block being read; both are reset at each status
        // line.
        long status = 0;
        HeaderFields fields;
        // Set once the response is posted, so the client receives it only once per transfer.
        bool responded = false;
        // The body is held to the request's maximum here, on the loading
        // thread, so a huge answer is never read into the main loop's queue.
        std::size_t maximumBody = kURLLoadingMaximumBodyLength;
        std::size_t bodyLength = 0;
        bool tooLarge = false;
        ~Transfer() {
            if (easy) curl_easy_cleanup(easy);
            if (headers) curl_slist_free_all(headers);
        }
    };
    // The main thread's record of a load: its client, and the URL from which responses are built.
    struct Load {
        std::shared_ptr<TransportClient> client;
        Ref<NSURL> url;
    };

    Shared() : multi(curl_multi_init()) {}
    ~Shared() { curl_multi_cleanup(multi); }

    CURLM* multi;
    // Set by the constructor after make_shared. post locks it, so a pending main-loop step keeps
    // Shared alive even after the transport is destroyed.
    std::weak_ptr<Shared> self;

    mutable std::mutex mutex;
    // Main thread's side.
    std::map<LoadId, Load> loads;
    // Ids start at 1 and only grow, so 0 never names a load.
    LoadId next = 1;
    // Handed to the loading thread.
    std::vector<std::unique_ptr<Transfer>> added;
    std::vector<LoadId> removed;
    bool stopping = false;
    std::size_t transferCount = 0;  // held by the loading thread, mirrored for tests

    // Runs `step` on the main run loop with the load's client, if it still has one.
    void post(LoadId id, std::function<void(TransportClient&, NSURL*)> step, bool last) {
        // The step captures a strong reference to Shared, so the table it reads still exists when
        // the step runs.
        auto keep = self.lock();
        RunLoop::main().schedule(0, [keep, id, step = std::move(step), last] {
            // The client is looked up under the mutex, but the step runs after the lock is
            // released, so a client that cancels or starts a load from its callback can take the
            // mutex again. A last step erases the entry, so any later step for the id finds
            // nothing and returns.
            Load load;
            {
                std::lock_guard lock(keep->mutex);
                auto it = keep->loads.find(id);
                if (it == keep->loads.end()) return;
                load = it->second;
                if (last) keep->loads.erase(it);
            }
            step(*load.client, load.url.get());
        }, this, "load:" + std::to_string(id) + ";");
    }
    void fail(LoadId id, long long code) {
        // A failure is a last step: it removes the load from the table.
        post(id, [code](TransportClient& c, NSURL*) { c.transportFailed(code); }, true);
    }
    void respond(Transfer& t) {
        t.responded = true;
        // Status and fields are captured by value because the loading thread keeps reusing the
        // Transfer; the response object is built on the main thread from the load's URL.
        post(t.id, [status = t.status, fields = t.fields](TransportClient& c, NSURL* url) {
            Ref<NSHTTPURLResponse> response = NSHTTPURLResponse::make(url, status, fields);
            c.transportReceivedResponse(response.get());
        }, false);
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
            // A new block: an interim 1xx answer comes before the final one.
            std::size_t space = line.find(' ');
            // For the status line HTTP/1.1 200 OK, the three characters after the first space give
            // 200; a status line without a space gives 0.
            t.status = space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
            t.fields = HeaderFields();
        } else if (trimmed(line).empty()) {
            // Only the first block with a final status, 200 or higher, is posted as the response.
            if (t.status >= 200 && !t.responded) {
                // An announced body past the maximum fails at once (returning short aborts the transfer).
                const std::string* length = t.fields.find("Content-Length");
                // A value strtoull cannot parse gives 0, which passes this check.
                if (length && std::strtoull(length->c_str(), nullptr, 10) > t.maximumBody) {
                    t.tooLarge = true;
                    return 0;
                }
                t.shared->respond(t);
            }
        } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos) {
            // Names and values are trimmed, and a line without a colon is ignored.
            t.fields.add(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
        }
        return size * count;
    }

    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        // The body is counted on the loading thread. The chunk that pushes the count past the
        // maximum aborts the transfer by returning 0, and finish then reports the size failure.
        // With a maximum of 1000 and two chunks of 600, the second chunk brings the count to 1200
        // and aborts.
        t.bodyLength += size * count;
        if (t.bodyLength > t.maximumBody) {
            t.tooLarge = true;
            return 0;
        }
        // Posts the response first if none has been posted yet, so the client always hears a
        // response before any data.
        if (!t.responded) t.shared->respond(t);
        // Each chunk is copied, because curl's buffer is valid only during the callback.
        Data piece(data, data + size * count);
        t.shared->post(t.id, [piece = std::move(piece)](TransportClient& c, NSURL*) { c.transportReceivedData(piece); },
                       false);
        return size * count;
    }

    // Runs on the loading thread before the handle joins the multi handle; it returns false only
    // when curl_easy_init fails.
    bool configure(Transfer& t) {
        t.easy = curl_easy_init();
        if (!t.easy) return false;
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        // Allows only http and https, leaves redirects to the caller, turns off signals for
        // threaded use and uses no proxy for any host.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Shared::onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Shared::onData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        // CURLINFO_PRIVATE later gives run the Transfer behind a finished easy handle.
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        // GET and HEAD send no body. POST always sends the body, even an empty one with size 0;
        // any other method is sent under its own name and carries a body only when it has one.
        if (t.method == "GET") {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else if (t.method == "HEAD") {
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else {
            if (t.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method.c_str());
            if (t.method == "POST" || !t.body.empty()) {
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
                curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, t.body.c_str());
            }
        }
        // No "Expect: 100-continue" round trip before a body.
        t.headers = curl_slist_append(t.headers, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        return true;
    }

    void finish(Transfer& t, CURLcode result) {
        // tooLarge is checked first because the aborting callback makes curl report a write error,
        // which would otherwise map to a different code.
        if (t.tooLarge) {
            fail(t.id, NSURLErrorDataLengthExceedsMaximum);
        } else if (result == CURLE_OK) {
            // A transfer that ends without a posted response still gets one before the finish.
            if (!t.responded) t.shared->respond(t);
            post(t.id, [](TransportClient& c, NSURL*) { c.transportFinished(); }, true);
        } else {
            fail(t.id, codeForCurlError(result));
        }
    }

    // The loading thread's loop: take the queued adds and removes, drive the transfers, report the
    // finished ones, then wait up to 1000 ms or until curl_multi_wakeup.
    void run() {
        // Owns the live transfers; erasing an entry cleans up its easy handle and header list.
        std::map<LoadId, std::unique_ptr<Transfer>> transfers;
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> toAdd;
            std::vector<LoadId> toRemove;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                toAdd.swap(added);
                toRemove.swap(removed);
            }
            for (auto& t : toAdd) {
                LoadId id = t->id;
                // A transfer that cannot be configured or added fails with NSURLErrorUnknown and
                // is dropped.
                if (!configure(*t) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                    fail(id, NSURLErrorUnknown);
                    continue;
                }
                transfers[id] = std::move(t);
            }
            for (LoadId id : toRemove) {
                auto it = transfers.find(id);
                // An id whose transfer has already finished is no longer in the map and is
                // skipped.
                if (it == transfers.end()) continue;
                // The handle leaves the multi handle before the Transfer and its easy handle are
                // destroyed.
                curl_multi_remove_handle(multi, it->second->easy);
                transfers.erase(it);
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
                CURLcode result = message->data.result;
                // finish posts the outcome; the transfer is then removed and destroyed, so t is
                // not used after the erase.
                finish(*t, result);
                curl_multi_remove_handle(multi, t->easy);
                transfers.erase(t->id);
            }
            {
                std::lock_guard lock(mutex);
                // Mirrored under the mutex for activeTransfers.
                transferCount = transfers.size();
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // On stop, the handles leave the multi handle before the map destroys them; their loads
        // get no final step.
        for (auto& [id, t] : transfers) curl_multi_remove_handle(multi, t->easy);
    }
};

// Shared is held by shared_ptr so the loading thread and pending main-loop steps can outlive the
// transport; self lets post hand out those references.
CurlTransport::CurlTransport() : shared_(std::make_shared<Shared>()) {
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    shared_->self = shared_;
}

// run sees stopping at the top of its next pass; the wakeup cuts the poll short, so join does not
// wait out the full second.
CurlTransport::~CurlTransport() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    curl_multi_wakeup(shared_->multi);
    if (thread_.joinable()) thread_.join();
}

// Called on the main thread. The load is registered with its client before anything goes to the
// loading thread, so every outcome, a refusal included, arrives as a step posted to the main run
// loop after start returns.
Transport::LoadId CurlTransport::start(NSURLRequest* request, std::shared_ptr<TransportClient> client) {
    NSURL* url = request->URL();
    auto transfer = std::make_unique<Shared::Transfer>();
    transfer->shared = shared_.get();
    transfer->url = url ? url->absoluteString() : std::string();
    transfer->method = request->HTTPMethod();
    transfer->maximumBody = request->maximumBodyLength();
    const Data& body = request->HTTPBody();
    transfer->body.assign(body.begin(), body.end());

    std::string scheme = url ? url->scheme() : std::string();
    // The scheme is lower-cased, so HTTP and Https pass the check.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    long long refusal = 0;
    if (scheme != "http" && scheme != "https") {
        refusal = NSURLErrorUnsupportedURL;
    } else if (network::loopbackOnly() && url->host() != "127.0.0.1") {
        log::write("CurlTransport: refused " + transfer->url + ": this process reaches only 127.0.0.1");
        refusal = NSURLErrorCannotConnectToHost;
    }

    LoadId id;
    {
        std::lock_guard lock(shared_->mutex);
        id = shared_->next++;
        transfer->id = id;
        shared_->loads[id] = Shared::Load{std::move(client), url};
    }
    // A refused load never reaches the loading thread and never starts it.
    if (refusal) {
        shared_->fail(id, refusal);
        return id;
    }

    // Request headers are added only after the refusal check; configure appends "Expect:" to the
    // same list.
    Value::Dictionary fields = request->allHTTPHeaderFields().dictionary();
    for (const auto& [name, value] : fields)
        transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value.string()).c_str());
    {
        std::lock_guard lock(shared_->mutex);
        shared_->added.push_back(std::move(transfer));
    }
    // The loading thread starts with the first accepted load and holds its own reference to
    // Shared.
    if (!thread_.joinable()) thread_ = std::thread([shared = shared_] { shared->run(); });
    curl_multi_wakeup(shared_->multi);
    return id;
}

void CurlTransport::cancel(LoadId load) {
    {
        std::lock_guard lock(shared_->mutex);
        // Erasing the load makes any step still queued for it find nothing. The removal is queued
        // for the loading thread, and steps already scheduled for this id on the main run loop are
        // dropped by their tag.
        shared_->loads.erase(load);
        shared_->removed.push_back(load);
    }
    RunLoop::main().cancelOwner(shared_.get(), "load:" + std::to_string(load) + ";");
    curl_multi_wakeup(shared_->multi);
}

std::size_t CurlTransport::activeLoads() const {
    // Counts loads that still have a registered client, whether loading, queued or with a final
    // step pending.
    std::lock_guard lock(shared_->mutex);
    return shared_->loads.size();
}

std::size_t CurlTransport::activeTransfers() const {
    // Counts the transfers the loading thread held at its last pass plus those queued for it.
    std::lock_guard lock(shared_->mutex);
    return shared_->transferCount + shared_->added.size();
}

}  // namespace platform
