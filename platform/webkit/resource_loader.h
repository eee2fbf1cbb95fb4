// One load through URL loading on behalf of a web view or its page engine.
#pragma once

#include <functional>

#include "platform/network/connection.h"
#include "platform/webkit/page_engine.h"

namespace platform::webkit {

// One load through URL loading on behalf of a web view: it gathers the
// response and the body and answers once, unless cancelled first.
class ResourceLoader : public NSObject {
public:
    using Done = std::function<void(const LoadResult&)>;
    // Whether a redirect to the request may go on; null: every one may.
    using Redirect = std::function<bool(NSURLRequest*)>;
    // What a refused redirect does: fail the load, or end it with the
    // redirect response as its own (for a client that follows it itself).
    enum class Refusal { Fail, Answer };

    static Ref<ResourceLoader> start(NSURLRequest* request, Done done, Redirect redirect = {}, Refusal refusal = Refusal::Fail) {
        Ref<ResourceLoader> loader(as<ResourceLoader>(alloc("WebResourceLoader").get()));
        loader->done_ = std::move(done);
        loader->redirect_ = std::move(redirect);
        loader->refusal_ = refusal;
        loader->connection_ = NSURLConnection::connectionWithRequest(request, loader.get());
        return loader;
    }
    Ref<Object> willSend(NSURLRequest* request, NSURLResponse* redirectResponse) {
        if (!redirectResponse || !redirect_ || redirect_(request)) return Ref<Object>(request);
        if (refusal_ == Refusal::Answer) return nullptr;
        // A refused hop interrupts the load, which fails as the platform's does.
        Ref<ResourceLoader> keep(this);
        Done done = std::move(done_);
        cancel();
        result_.error = NSError::errorWithDomain(
            "WebKitErrorDomain", 102, Value(Value::Dictionary{{std::string(NSLocalizedDescriptionKey), Value("Frame load interrupted")}}));
        if (done) done(result_);
        return nullptr;
    }
    // Nothing is answered after it.
    void cancel() {
        done_ = nullptr;
        if (Ref<NSURLConnection> connection = std::move(connection_)) connection->cancel();
    }

    void received(NSURLResponse* response) { result_.response = response; }
    void receivedData(const Data& data) { result_.body.insert(result_.body.end(), data.begin(), data.end()); }
    void ended(NSError* error) {
        Ref<ResourceLoader> keep(this);
        result_.error = error;
        connection_ = nullptr;
        if (Done done = std::move(done_)) done(result_);
    }

private:
    Ref<NSURLConnection> connection_;
    LoadResult result_;
    Done done_;
    Redirect redirect_;
    Refusal refusal_ = Refusal::Fail;
};

}  // namespace platform::webkit
