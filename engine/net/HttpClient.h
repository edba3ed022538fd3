#pragma once
// The engine's HTTP client: sends requests on one worker thread and delivers each
// response on the main thread between frames.
//
// `send` never blocks: the request waits in a bounded queue (64 by default) and a full
// queue answers at once with a failed response. The worker runs a few transfers at a
// time (libcurl), verifies TLS peers for https, fetches only http and https addresses
// and follows at most 5 redirects, never to another scheme and never from https to http.
// When a transfer ends, the worker posts its result to engine::mainthread; the call-back
// runs when the director (or a test) calls mainthread::runPending().
//
// Shutdown contract (`shutdown`, also run by the destructor; main thread):
//   - requests still waiting are not sent and transfers in flight are abandoned at once;
//     the worker is woken and joined, so shutdown returns promptly even when a server
//     never answers;
//   - no call-back runs after shutdown, not even for results already posted but not yet
//     delivered: those deliveries find nothing to do when they run (or are discarded);
//   - every request the client still held is released there, on the calling (main)
//     thread, and with it each request's target;
//   - a request sent after shutdown is refused: `send` returns false and no call-back runs.
// The runner shuts the shared client down while the engine is still whole; the static
// destructor is only the fallback.
//
// Threads: every method is main thread only; the worker touches no engine object (it
// works on copies of the request's fields), so reference counts stay on the main thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

namespace detail {
struct HttpDeliveries;
}

class HttpClient {
public:
    struct Options {
        long connectTimeoutMs = 10000;
        long totalTimeoutMs = 30000;
        std::size_t queueCapacity = 64;  // requests waiting for a transfer slot
        std::size_t maxTransfers = 4;    // transfers running at once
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

    /// The process-wide client (default options).
    static HttpClient& instance();

    explicit HttpClient(Options options);
    HttpClient() : HttpClient(Options{}) {}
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
    // What the worker needs of a request: copies, so it never touches the request itself.
    struct Job {
        std::uint64_t id;
        bool post;
        std::string url;
        std::string body;
        std::vector<std::string> headers;
        long connectTimeoutMs;
        long totalTimeoutMs;
    };

    void record(const HttpRequest* request, bool queued);
    void postFailure(std::uint64_t id, std::string error);
    void workerLoop();

    const std::size_t queueCapacity_;
    const std::size_t maxTransfers_;
    long connectTimeoutMs_;
    long totalTimeoutMs_;
    std::uint64_t nextId_ = 1;
    bool stopped_ = false;
    std::deque<Sent> sent_;
    std::shared_ptr<detail::HttpDeliveries> deliveries_;  // also held by every posted delivery

    void* multi_ = nullptr;  // the worker's libcurl multi handle
    std::mutex mutex_;       // guards jobs_ and stopping_
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
