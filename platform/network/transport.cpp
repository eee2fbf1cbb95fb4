/*
 * Holds the process-wide transport behind one mutex and supplies a scripted transport that answers
 * loads from per-URL scripts on the main run loop. The transport starts out scripted; setTransport
 * replaces it and records that it did. ScriptedTransport::start logs the load, chooses its script
 * and files the client under a fresh id. It then schedules the response, each body piece and the
 * ending as run-loop tasks that all carry one tag. Each task looks its client up again when it
 * runs, so end and cancel, which remove the id, silence any task still pending.
 */
#include "platform/network/transport.h"

#include "platform/foundation/error.h"
#include "platform/foundation/run_loop.h"

namespace platform {
namespace network {
namespace {

std::mutex transportMutex;

std::shared_ptr<Transport>& current() {
    // A function-local static is created on the first call.
    static std::shared_ptr<Transport> instance = std::make_shared<ScriptedTransport>();
    return instance;
}

}  // namespace

std::shared_ptr<Transport> transport() {
    std::lock_guard lock(transportMutex);
    // Returns a copy of the shared pointer, so the caller's transport stays alive even if
    // setTransport replaces it afterwards.
    return current();
}

namespace {
bool installed = false;
}  // namespace

void setTransport(std::shared_ptr<Transport> transport) {
    std::lock_guard lock(transportMutex);
    current() = std::move(transport);
    installed = true;
}

bool transportInstalled() {
    std::lock_guard lock(transportMutex);
    return installed;
}

}  // namespace network

ScriptedTransport::Script ScriptedTransport::Script::body(std::vector<std::string> chunks, long status) {
    Script script;
    script.status = status;
    script.chunks = std::move(chunks);
    script.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    return script;
}

ScriptedTransport::Script ScriptedTransport::Script::redirect(std::string location, long status) {
    Script script;
    script.status = status;
    script.headers = {{"Location", std::move(location)}};
    return script;
}

ScriptedTransport::Script ScriptedTransport::Script::failure(long long code) {
    Script script;
    script.failCode = code;
    return script;
}

void ScriptedTransport::answer(std::string url, Script script) {
    std::lock_guard lock(mutex_);
    scripts_[std::move(url)] = std::move(script);
}

std::vector<std::string> ScriptedTransport::log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<Ref<NSURLRequest>> ScriptedTransport::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t ScriptedTransport::activeLoads() const {
    std::lock_guard lock(mutex_);
    return loads_.size();
}

Transport::LoadId ScriptedTransport::start(NSURLRequest* request, std::shared_ptr<TransportClient> client) {
    std::string url = request->URL() ? request->URL()->absoluteString() : std::string();
    // An unscripted URL, or a request without a URL (looked up as the empty string), fails with
    // NSURLErrorCannotConnectToHost.
    Script script = Script::failure(NSURLErrorCannotConnectToHost);
    LoadId id;
    {
        std::lock_guard lock(mutex_);
        // Ids start at 1 and go up by one for each load.
        id = next_++;
        log_.push_back(request->HTTPMethod() + " " + url);
        requests_.push_back(Ref<NSURLRequest>(request));
        if (auto it = scripts_.find(url); it != scripts_.end()) script = it->second;
        loads_[id] = client;
    }
    // A load that never answers stays in loads_, and so is counted by activeLoads, until it is
    // cancelled.
    if (script.neverAnswers) return id;

    RunLoop& loop = RunLoop::main();
    std::string tag = "load:" + std::to_string(id) + ";";
    // Each step finds its client through the table, so a cancelled load hears nothing.
    auto step = [this, id](auto&& body) {
        return [this, id, body]() {
            std::shared_ptr<TransportClient> target;
            {
                std::lock_guard lock(mutex_);
                auto it = loads_.find(id);
                if (it == loads_.end()) return;
                target = it->second;
            }
            // The client is called outside the lock through its own shared_ptr copy, so it can
            // call cancel or start without blocking on mutex_.
            body(*target);
        };
    };
    double at = script.delay;
    // A failure before any response is reported by one task, with no response and no data.
    if (script.failCode && !script.failAfterFirstChunk) {
        loop.schedule(at, step([this, id, code = script.failCode](TransportClient& c) {
                          // The load is removed before the client hears of the failure, so the
                          // client's handler sees it as ended.
                          end(id);
                          c.transportFailed(code);
                      }),
                      this, tag);
        return id;
    }
    HeaderFields headers;
    for (const auto& [name, value] : script.headers) headers.add(name, value);
    Ref<NSURLResponse> response = NSHTTPURLResponse::make(request->URL(), script.status, headers);
    loop.schedule(at, step([response](TransportClient& c) { c.transportReceivedResponse(response.get()); }), this, tag);
    for (std::size_t i = 0; i < script.chunks.size(); ++i) {
        // Example: with delay 1, chunkDelay 0.5 and three pieces, the response and first piece are
        // scheduled at 1, the others at 1.5 and 2, and the ending at 2.
        if (i > 0) at += script.chunkDelay;
        Data piece(script.chunks[i].begin(), script.chunks[i].end());
        loop.schedule(at, step([piece](TransportClient& c) { c.transportReceivedData(piece); }), this, tag);
        // With failAfterFirstChunk only the first piece is sent, and the ending below reports
        // failCode. With no pieces at all, the failure follows the response directly.
        if (script.failAfterFirstChunk) break;
    }
    loop.schedule(at, step([this, id, code = script.failCode](TransportClient& c) {
                      end(id);
                      if (code) c.transportFailed(code);
                      else c.transportFinished();
                  }),
                  this, tag);
    return id;
}

void ScriptedTransport::end(LoadId load) {
    std::lock_guard lock(mutex_);
    loads_.erase(load);
}

void ScriptedTransport::cancel(LoadId load) {
    // Removing the id first makes any task that still runs return without calling the client;
    // cancelOwner then drops the queued tasks that carry this load's tag.
    end(load);
    RunLoop::main().cancelOwner(this, "load:" + std::to_string(load) + ";");
}

}  // namespace platform
