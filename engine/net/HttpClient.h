#pragma once
// The engine's HTTP client: hands requests to the platform's transport (HttpTransport) and
// delivers each response on the main thread between frames.
//
// `send` never blocks: the transport takes the request (the desktop's waits in a bounded
// queue, 64 by default) or refuses it, and a refusal answers at once with a failed
// response; a client without a transport fails every request the same way. When a
// transfer ends, the transport's report is posted to engine::mainthread, from whichever
// thread it comes; the call-back runs when the director (or a test) calls
// mainthread::runPending(). Nothing here needs a thread of its own.
//
// Shutdown contract (`shutdown`, also run by the destructor; main thread):
//   - requests still waiting are not sent and transfers in flight are abandoned at once
//     (the transport's stop), so shutdown returns promptly even when a server never answers;
//   - no call-back runs after shutdown, not even for results already posted but not yet
//     delivered: those deliveries find nothing to do when they run (or are discarded);
//   - every request the client still held is released there, on the calling (main)
//     thread, and with it each request's target;
//   - a request sent after shutdown is refused: `send` returns false and no call-back runs.
// The runner shuts the shared client down while the engine is still whole; the static
// destructor is only the fallback.
//
// Threads: every method is main thread only; the transport touches no engine object (it
// works on copies of the request's fields), so reference counts stay on the main thread.
// The client owns its transport.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpTransport.h"

namespace engine {

namespace detail {
struct HttpDeliveries;
}

class HttpClient {
public:
    struct Options {
        long connectTimeoutMs = 10000;
        long totalTimeoutMs = 30000;
    };

    /// One entry of the record of requests sent.
    struct Sent {
        double t;            // engine::clock::now() when sent
        std::string method;  // "GET" or "POST"
        std::string url;
        std::string tag;
        bool queued;         // false when the request was refused (full queue, shut down)
    };
    static constexpr std::size_t sentRecordCapacity = 10000;

    /// The process-wide client (default options), made on first use with the transport
    /// the platform named (setTransportMaker); with none named, every request fails.
    static HttpClient& instance();
    /// Names how the process-wide client's transport is made: the platform, at start,
    /// before the client's first use.
    static void setTransportMaker(std::function<std::unique_ptr<HttpTransport>()> make);

    /// A client on `transport` (null: none, every request fails at once).
    HttpClient(std::unique_ptr<HttpTransport> transport, Options options);
    explicit HttpClient(std::unique_ptr<HttpTransport> transport) : HttpClient(std::move(transport), Options{}) {}
    /// Shuts down (see the contract above).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Sends `request` (retained until its response is delivered). The request must not be
    /// changed afterwards. Returns false when it is refused: a full queue then delivers a
    /// failed response on the main thread; after shutdown nothing is delivered.
    bool send(HttpRequest* request);
    /// Stops the worker and drops everything undelivered (see the contract above).
    void shutdown();
    /// Whether shutdown has run.
    bool isShutDown() const { return stopped_; }
    /// Timeouts for requests sent from now on.
    void setTimeouts(long connectTimeoutMs, long totalTimeoutMs);

    /// Every request sent, oldest first (at most sentRecordCapacity, the oldest dropped).
    const std::deque<Sent>& sentRecord() const { return sent_; }
    void clearSentRecord() { sent_.clear(); }

private:
    void record(const HttpRequest* request, bool queued);
    void postFailure(std::uint64_t id, std::string error);

    long connectTimeoutMs_;
    long totalTimeoutMs_;
    std::uint64_t nextId_ = 1;
    bool stopped_ = false;
    std::deque<Sent> sent_;
    std::shared_ptr<detail::HttpDeliveries> deliveries_;  // also held by every posted delivery
    std::unique_ptr<HttpTransport> transport_;  // null when there is none or it cannot work
};

}  // namespace engine
