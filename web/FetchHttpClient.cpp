// The engine's HTTP client on a page: each request goes out through the browser's fetch at
// once (the page is never held up; the browser runs the transfers), and its response is
// delivered on the main thread between frames, as everywhere. The queue bound, the record
// and the shutdown contract are those of engine/net/HttpClient.h. Only http and https
// addresses are fetched; redirects are the browser's (it never follows https to http from
// a secure page); the body is kept up to HttpResponse::maxBodySize.
#include <emscripten/emscripten.h>

#include <cctype>
#include <unordered_map>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/net/HttpClient.h"

EM_JS(void, tb_js_fetch, (double id, const char* method, const char* url, const char* body, int bodySize,
                          const char* headers, double timeoutMs, double maxBody), {
    var init = { method: UTF8ToString(method), headers: {}, redirect: 'follow', cache: 'no-store', credentials: 'omit' };
    UTF8ToString(headers).split('\n').forEach(function (line) {
        var colon = line.indexOf(':');
        if (colon > 0) init.headers[line.slice(0, colon).trim()] = line.slice(colon + 1).trim();
    });
    if (init.method === 'POST') init.body = HEAPU8.slice(body, body + bodySize);
    var abort = typeof AbortController === 'function' ? new AbortController() : null;
    if (abort) { init.signal = abort.signal; setTimeout(function () { abort.abort(); }, timeoutMs); }
    function done(ok, code, bytes, truncated, error) {
        var p = bytes.length ? _malloc(bytes.length) : 0;
        if (p) HEAPU8.set(bytes, p);
        var e = allocateUTF8(error);
        Module['_tb_web_http_done'](id, ok, code, p, bytes.length, truncated, e);
        if (p) _free(p);
        _free(e);
    }
    fetch(UTF8ToString(url), init).then(function (response) {
        return response.arrayBuffer().then(function (buffer) {
            var bytes = new Uint8Array(buffer), truncated = bytes.length > maxBody;
            done(response.ok ? 1 : 0, response.status, truncated ? bytes.subarray(0, maxBody) : bytes, truncated ? 1 : 0,
                 response.ok ? "" : "HTTP " + response.status);
        });
    }).catch(function (error) {
        done(0, 0, new Uint8Array(0), 0, String(error && error.message || error));
    });
});

namespace engine {

namespace detail {

struct HttpResult {
    std::uint64_t id = 0;
    bool succeeded = false;
    long code = 0;
    std::string body;
    bool truncated = false;
    std::string error;
};

// The requests a client holds until their responses are delivered; it outlives the client
// because every posted delivery shares it.
struct HttpDeliveries {
    HttpClient* client = nullptr;  // null once the client has shut down
    std::unordered_map<std::uint64_t, HttpRequest*> held;
};

}  // namespace detail

namespace {

using detail::HttpDeliveries;
using detail::HttpResult;

std::weak_ptr<HttpDeliveries>& sharedDeliveries() {
    static std::weak_ptr<HttpDeliveries> d;
    return d;
}

void deliver(HttpDeliveries& d, HttpResult result) {
    if (!d.client) return;
    const auto it = d.held.find(result.id);
    if (it == d.held.end()) return;
    HttpRequest* request = it->second;
    d.held.erase(it);
    auto* response = new HttpResponse(request);
    response->setSucceeded(result.succeeded);
    response->setResponseCode(result.code);
    response->setBody(std::move(result.body), result.truncated);
    response->setErrorBuffer(std::move(result.error));
    const HttpRequest::Callback callback = request->callback();
    if (callback) callback(d.client, response);
    request->clearResponseCallback();
    response->release();
    request->release();
}

void post(const std::shared_ptr<HttpDeliveries>& d, HttpResult result) {
    mainthread::post([d, r = std::move(result)]() mutable { deliver(*d, std::move(r)); });
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient(Options options)
    : queueCapacity_(options.queueCapacity),
      maxTransfers_(std::max<std::size_t>(1, options.maxTransfers)),
      connectTimeoutMs_(options.connectTimeoutMs),
      totalTimeoutMs_(options.totalTimeoutMs),
      deliveries_(std::make_shared<HttpDeliveries>()) {
    mainthread::pendingCount();
    LogRecord::instance();
    deliveries_->client = this;
    sharedDeliveries() = deliveries_;
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::setTimeouts(long connectTimeoutMs, long totalTimeoutMs) {
    connectTimeoutMs_ = connectTimeoutMs;
    totalTimeoutMs_ = totalTimeoutMs;
}

void HttpClient::record(const HttpRequest* request, bool queued) {
    sent_.push_back({clock::now(), request->methodName(), request->url(), request->tag(), queued});
    if (sent_.size() > sentRecordCapacity) sent_.pop_front();
}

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
    // In flight counts against the queue's bound as well: the browser holds them meanwhile.
    const bool room = deliveries_->held.size() < queueCapacity_ + maxTransfers_;
    deliveries_->held[id] = request;
    const std::string& url = request->url();
    const bool webAddress = startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
    const bool queued = room && webAddress;
    record(request, queued);
    if (!queued) {
        const char* why = room ? "only http and https addresses are fetched" : "request queue full";
        log("HttpClient: %s; request \"%s\" not sent", why, request->tag().c_str());
        postFailure(id, why);
        return false;
    }
    std::string headers;
    for (const std::string& h : request->headers())
        if (h.find_first_of("\r\n") == std::string::npos) headers += h + "\n";
    const std::string& body = request->body();
    tb_js_fetch(static_cast<double>(id), request->methodName(), url.c_str(), body.data(), static_cast<int>(body.size()),
                headers.c_str(), static_cast<double>(totalTimeoutMs_), static_cast<double>(HttpResponse::maxBodySize));
    return true;
}

void HttpClient::shutdown() {
    if (stopped_) return;
    stopped_ = true;
    // Responses still on their way find no client and are dropped.
    deliveries_->client = nullptr;
    auto held = std::move(deliveries_->held);
    deliveries_->held.clear();
    for (auto& [id, request] : held) {
        request->clearResponseCallback();
        request->release();
    }
}

// No worker on a page: the browser runs the transfers (the members stay for the shared header).
void HttpClient::workerLoop() {
    (void)multi_;
    (void)stopping_;
}

}  // namespace engine

// A fetch ended (called by tb_js_fetch's promise): its result waits for the next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void tb_web_http_done(double id, int ok, int code, const char* data, int size,
                                                      int truncated, const char* error) {
    auto d = engine::sharedDeliveries().lock();
    if (!d || !d->client) return;
    engine::detail::HttpResult r;
    r.id = static_cast<std::uint64_t>(id);
    r.succeeded = ok != 0;
    r.code = code;
    if (data && size > 0) r.body.assign(data, static_cast<std::size_t>(size));
    r.truncated = truncated != 0;
    r.error = error ? error : "";
    engine::post(d, std::move(r));
}
