#pragma once
// The HTTP transport: what moves a request's bytes for engine::HttpClient, the platform's
// part of HTTP. The desktop's runs libcurl on a worker thread (CurlTransport); a platform
// without threads runs its transfers asynchronously on the one thread and reports each end
// through the same call. The client owns its transport; the transport owns its transfers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// One request as the transport sees it: copies of the request's fields, so a transport
/// never touches an engine object.
struct HttpJob {
    std::uint64_t id = 0;
    bool post = false;
    std::string url;
    std::string body;                  // POST only
    std::vector<std::string> headers;  // "Name: value" lines, none holding a line break
    long connectTimeoutMs = 0;
    long totalTimeoutMs = 0;
};

/// How one job ended.
struct HttpResult {
    std::uint64_t id = 0;
    bool succeeded = false;  // completed with a 2xx status
    long code = 0;           // the HTTP status; 0 when no answer arrived
    std::string body;        // at most HttpResponse::maxBodySize bytes
    bool truncated = false;  // the body was longer and was cut
    std::string error;       // the transfer's error text, or "HTTP status N"; empty on success
};

class HttpTransport {
public:
    /// Hears each job's end, at most once per job; safe from any thread.
    using Done = std::function<void(HttpResult result)>;

    virtual ~HttpTransport() = default;
    /// Gets ready to run jobs, reporting their ends to `done`; false (logged) when the
    /// transport cannot work at all. Called once, before the first send.
    virtual bool open(Done done) = 0;
    /// Takes `job` to run (only http and https addresses are fetched, TLS peers are
    /// verified); false when it cannot take it now (its queue is full).
    virtual bool send(HttpJob job) = 0;
    /// Abandons every waiting and running job at once; once it returns, done is never
    /// called again. Called at most once.
    virtual void stop() = 0;

protected:
    HttpTransport() = default;
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;
};

}  // namespace engine
