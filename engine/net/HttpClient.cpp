/*
 * Runs HTTP requests through a libcurl multi handle on one worker thread and brings each outcome
 * back to the main thread. A request is retained and entered in the held map under a new id, and a
 * copy of its fields goes into the job queue. The worker turns jobs into transfers, and each
 * result travels back with only that id, which the main thread uses to find the request, run its
 * call-back and release it. The mutex covers just the job queue and the stop flag; the held map
 * needs no lock because only the main thread touches it.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <unordered_map>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

namespace engine {

namespace detail {

// The outcome of one request, made on the worker and handed to the main thread.
struct HttpResult {
    std::uint64_t id = 0;
    bool succeeded = false;
    // Stays 0 when no HTTP response arrived, for instance when the connection failed or the job
    // was never queued.
    long code = 0;
    std::string body;
    bool truncated = false;
    std::string error;
};

// The requests a client holds until their responses are delivered. Main thread only; it
// outlives the client because every posted delivery shares it.
struct HttpDeliveries {
    HttpClient* client = nullptr;  // null once the client has shut down
    std::unordered_map<std::uint64_t, HttpRequest*> held;
};

}  // namespace detail

namespace {

using detail::HttpDeliveries;
using detail::HttpResult;

constexpr long kMaxRedirects = 5;
// Upper limit on one sleep of the worker; curl_multi_wakeup and socket activity end it sooner.
constexpr long kPollMs = 1000;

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

// `prefix` must be in lower case, as only the characters of `s` are folded. A string shorter than
// the prefix does not match.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// One running transfer, owned by the worker.
struct Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool truncated = false;
    char error[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because libcurl does not copy the header list and the handle
    // refers to it until its cleanup.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

// Keeps the first maxBodySize bytes; past them, stops the transfer.
std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    const std::size_t room = HttpResponse::maxBodySize - t->body.size();
    // A body of exactly maxBodySize bytes still fits and is not marked truncated. Here length is
    // at least 1, so returning 0 is a short count, which libcurl takes as a write error.
    if (length > room) {
        t->body.append(data, room);
        t->truncated = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR, which finish() expects
    }
    t->body.append(data, length);
    return length;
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
    // The main-thread queue and the log must outlive the shared client, whose worker posts
    // to the queue until the destructor has joined it.
    mainthread::pendingCount();
    LogRecord::instance();
    deliveries_->client = this;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    if (!multi_) {
        log("HttpClient: cannot start libcurl; every request will fail");
        return;
    }
    worker_ = std::thread([this] { workerLoop(); });
}

HttpClient::~HttpClient() {
    shutdown();
    curl_global_cleanup();
}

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
    // The request is held before its job is queued, so whatever the worker posts for this id finds
    // its entry. A refused request needs the entry too, for its failed response.
    request->retain();
    deliveries_->held[id] = request;

    bool queued = false;
    if (multi_) {
        Job job{id,
                request->method() == HttpRequest::Method::Post,
                request->url(),
                request->body(),
                request->headers(),
                connectTimeoutMs_,
                totalTimeoutMs_};
        std::lock_guard lock(mutex_);
        if (jobs_.size() < queueCapacity_) {
            jobs_.push_back(std::move(job));
            queued = true;
        }
    }
    record(request, queued);
    if (queued) {
        // The worker may be asleep in curl_multi_poll and would otherwise notice the job only when
        // the poll ends.
        curl_multi_wakeup(multi_);
        return true;
    }
    const char* why = multi_ ? "request queue full" : "HTTP client unavailable";
    log("HttpClient: %s; request \"%s\" not sent", why, request->tag().c_str());
    postFailure(id, why);
    return false;
}

void HttpClient::shutdown() {
    if (stopped_) return;
    stopped_ = true;
    {
        std::lock_guard lock(mutex_);
        // Set under the lock and before the wake-up, so the woken worker sees it on its next pass
        // and leaves its loop.
        stopping_ = true;
        jobs_.clear();
    }
    if (multi_) {
        curl_multi_wakeup(multi_);
        if (worker_.joinable()) worker_.join();
        // Only after the join, since the worker uses this handle until its loop has ended.
        curl_multi_cleanup(multi_);
        multi_ = nullptr;
    }
    // Deliveries still queued on the main thread find no client and drop their results.
    deliveries_->client = nullptr;
    // Moved to a local map so that the loop walks a container nothing else can reach while
    // release() runs.
    auto held = std::move(deliveries_->held);
    deliveries_->held.clear();
    for (auto& [id, request] : held) {
        request->clearResponseCallback();
        request->release();
    }
}

void HttpClient::workerLoop() {
    CURLM* multi = multi_;
    // Transfers live behind unique_ptr because libcurl keeps raw pointers to the object and its
    // error buffer, which must not move with the map entry.
    std::map<CURL*, std::unique_ptr<Transfer>> running;

    auto start = [&](Job job) {
        auto t = std::make_unique<Transfer>();
        t->id = job.id;
        t->easy = curl_easy_init();
        // Only http(s); a redirect keeps to http(s), and an https request stays on https.
        const bool https = startsWithNoCase(job.url, "https:");
        // A header containing CR or LF is left out, as a line break would split it into further
        // header lines.
        for (const std::string& h : job.headers)
            if (h.find_first_of("\r\n") == std::string::npos) t->headers = curl_slist_append(t->headers, h.c_str());
        CURL* e = t->easy;
        bool ok = e != nullptr;
        // After the first failed option `ok` stays false, and the transfer is reported as failed
        // instead of running half configured.
        auto set = [&ok](CURLcode c) { ok = ok && c == CURLE_OK; };
        if (ok) {
            set(curl_easy_setopt(e, CURLOPT_URL, job.url.c_str()));
            set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
            set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https"));
            set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
            set(curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects));
            set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
            set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
            set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
            set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs));
            set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, job.totalTimeoutMs));
            set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error));
            set(curl_easy_setopt(e, CURLOPT_USERAGENT, "Tobbelmere"));
            set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onData));
            set(curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get()));
            if (t->headers) set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers));
            // The size is set before the copy, because libcurl then copies that many bytes;
            // otherwise it would stop at the first NUL in the body.
            if (job.post) {
                set(curl_easy_setopt(e, CURLOPT_POST, 1L));
                set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size())));
                set(curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, job.body.c_str()));
            }
        }
        // On this path `t` frees the handle and headers on return, and the request still gets its
        // one result.
        if (!ok || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
            HttpResult r;
            r.id = job.id;
            r.error = t->error[0] ? t->error : "cannot set up the transfer";
            post(deliveries_, std::move(r));
            return;
        }
        running.emplace(e, std::move(t));
    };

    auto finish = [&](CURL* easy, CURLcode code) {
        const auto it = running.find(easy);
        if (it == running.end()) return;
        // Keeps the transfer alive to the end of this function: the handle is still queried below,
        // and the error text and body are read from it.
        std::unique_ptr<Transfer> t = std::move(it->second);
        running.erase(it);
        curl_multi_remove_handle(multi, easy);
        HttpResult r;
        r.id = t->id;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.code);
        // A body cut off at the limit counts as completed, so a 200 with an oversized body
        // succeeds with truncated set. A 404 completes but does not succeed and reports "HTTP
        // status 404"; a timeout does not complete and reports libcurl's text.
        const bool completed = code == CURLE_OK || (code == CURLE_WRITE_ERROR && t->truncated);
        r.succeeded = completed && r.code >= 200 && r.code < 300;
        if (!completed) r.error = t->error[0] ? t->error : curl_easy_strerror(code);
        else if (!r.succeeded) r.error = formatString("HTTP status %ld", r.code);
        r.body = std::move(t->body);
        r.truncated = t->truncated;
        post(deliveries_, std::move(r));
    };

    for (;;) {
        std::vector<Job> starting;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            // Counts the jobs picked in this pass as well as those running: with a limit of 4 and
            // 3 running, one job is taken and the rest wait. They are started after the lock is
            // dropped, so send() never waits for libcurl setup.
            while (running.size() + starting.size() < maxTransfers_ && !jobs_.empty()) {
                starting.push_back(std::move(jobs_.front()));
                jobs_.pop_front();
            }
        }
        for (Job& job : starting) start(std::move(job));
        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        bool finished = false;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Both arguments are copied out of the message here, which matters because finish()
            // removes the handle and the message is invalid after that.
            finish(msg->easy_handle, msg->data.result);
            finished = true;
        }
        if (finished) continue;  // a slot came free: start what waits before sleeping
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    // Shutting down: abandon what is running; the main thread releases the requests.
    for (auto& [easy, t] : running) curl_multi_remove_handle(multi, easy);
    // Destroys the easy handles only once all have left the multi handle, the order libcurl
    // requires.
    running.clear();
}

}  // namespace engine
