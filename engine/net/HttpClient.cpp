#include "engine/net/HttpClient.h"

#include <unordered_map>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

namespace engine {

namespace detail {

// The requests a client holds until their responses are delivered. Main thread only; it
// outlives the client because every posted delivery shares it.
struct HttpDeliveries {
    HttpClient* client = nullptr;  // null once the client has shut down
    std::unordered_map<std::uint64_t, HttpRequest*> held;
};

}  // namespace detail

namespace {

using detail::HttpDeliveries;

std::function<std::unique_ptr<HttpTransport>()>& transportMaker() {
    static std::function<std::unique_ptr<HttpTransport>()> make;
    return make;
}

// Runs on the main thread: hands a result to its request's call-back, unless the client
// has shut down meanwhile (it then released the request itself).
void deliver(HttpDeliveries& d, HttpResult result) {
    if (!d.client) return;
    const auto it = d.held.find(result.id);
    if (it == d.held.end()) return;
    HttpRequest* request = it->second;
    // Taken out of the map before the call-back runs: if the call-back shuts the client down,
    // shutdown() releases what is still in the map, and this request would otherwise be released
    // twice.
    d.held.erase(it);

    auto* response = new HttpResponse(request);
    response->setSucceeded(result.succeeded);
    response->setResponseCode(result.code);
    response->setBody(std::move(result.body), result.truncated);
    response->setErrorBuffer(std::move(result.error));
    // A copy: the call-back may replace or clear the request's call-back while it runs.
    const HttpRequest::Callback callback = request->callback();
    if (callback) callback(d.client, response);
    request->clearResponseCallback();
    response->release();
    // Gives back the reference that send() took.
    request->release();
}

// Called from the worker and from the main thread alike. The closure owns a share of the
// deliveries, so it can run after the client is gone and find a null client there.
void post(const std::shared_ptr<HttpDeliveries>& d, HttpResult result) {
    mainthread::post([d, r = std::move(result)]() mutable { deliver(*d, std::move(r)); });
}

}  // namespace

HttpClient& HttpClient::instance() {
    static HttpClient client(transportMaker() ? transportMaker()() : nullptr);
    return client;
}

void HttpClient::setTransportMaker(std::function<std::unique_ptr<HttpTransport>()> make) {
    transportMaker() = std::move(make);
}

HttpClient::HttpClient(std::unique_ptr<HttpTransport> transport, Options options)
    : connectTimeoutMs_(options.connectTimeoutMs),
      totalTimeoutMs_(options.totalTimeoutMs),
      deliveries_(std::make_shared<HttpDeliveries>()) {
    // The main-thread queue and the log must outlive the shared client, whose transport
    // posts to the queue until it has stopped.
    mainthread::pendingCount();
    LogRecord::instance();
    deliveries_->client = this;
    if (transport && transport->open([d = deliveries_](HttpResult result) { post(d, std::move(result)); }))
        transport_ = std::move(transport);
}

HttpClient::~HttpClient() { shutdown(); }

// Each job copies both values when it is sent, so requests already waiting or running keep their
// old ones.
void HttpClient::setTimeouts(long connectTimeoutMs, long totalTimeoutMs) {
    connectTimeoutMs_ = connectTimeoutMs;
    totalTimeoutMs_ = totalTimeoutMs;
}

void HttpClient::record(const HttpRequest* request, bool queued) {
    sent_.push_back({clock::now(), request->methodName(), request->url(), request->tag(), queued});
    if (sent_.size() > sentRecordCapacity) sent_.pop_front();
}

// Takes the same posted path as a real result, so the call-back runs later from the main-thread
// queue and not inside send().
void HttpClient::postFailure(std::uint64_t id, std::string error) {
    HttpResult r;
    r.id = id;
    r.error = std::move(error);
    post(deliveries_, std::move(r));
}

bool HttpClient::send(HttpRequest* request) {
    if (!request) return false;
    if (stopped_) {
        record(request, false);
        log("HttpClient: shut down; request \"%s\" not sent", request->tag().c_str());
        return false;
    }
    const std::uint64_t id = nextId_++;
    request->retain();
    deliveries_->held[id] = request;

    bool queued = false;
    if (transport_) {
        queued = transport_->send({id,
                                   request->method() == HttpRequest::Method::Post,
                                   request->url(),
                                   request->body(),
                                   request->headers(),
                                   connectTimeoutMs_,
                                   totalTimeoutMs_});
    }
    record(request, queued);
    if (queued) return true;
    const char* why = transport_ ? "request queue full" : "HTTP client unavailable";
    log("HttpClient: %s; request \"%s\" not sent", why, request->tag().c_str());
    postFailure(id, why);
    return false;
}

void HttpClient::shutdown() {
    if (stopped_) return;
    stopped_ = true;
    if (transport_) transport_->stop();
    // Deliveries still queued on the main thread find no client and drop their results.
    deliveries_->client = nullptr;
    auto held = std::move(deliveries_->held);
    deliveries_->held.clear();
    for (auto& [id, request] : held) {
        request->clearResponseCallback();
        request->release();
    }
}

}  // namespace engine
