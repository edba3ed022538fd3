#include "engine/net/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/net/HttpRequest.h"

namespace engine {

namespace {

constexpr long kMaxRedirects = 5;
constexpr long kPollMs = 1000;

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
    if (length > room) {
        t->body.append(data, room);
        t->truncated = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR, which finish() expects
    }
    t->body.append(data, length);
    return length;
}

}  // namespace

CurlTransport::CurlTransport(Options options)
    : queueCapacity_(options.queueCapacity), maxTransfers_(std::max<std::size_t>(1, options.maxTransfers)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

CurlTransport::~CurlTransport() {
    stop();
    curl_global_cleanup();
}

bool CurlTransport::open(Done done) {
    done_ = std::move(done);
    multi_ = curl_multi_init();
    if (!multi_) {
        log("HttpClient: cannot start libcurl; every request will fail");
        return false;
    }
    worker_ = std::thread([this] { workerLoop(); });
    return true;
}

bool CurlTransport::send(HttpJob job) {
    if (!multi_) return false;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || jobs_.size() >= queueCapacity_) return false;
        jobs_.push_back(std::move(job));
    }
    curl_multi_wakeup(multi_);
    return true;
}

void CurlTransport::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    if (!multi_) return;
    curl_multi_wakeup(multi_);
    if (worker_.joinable()) worker_.join();
    curl_multi_cleanup(multi_);
    multi_ = nullptr;
}

void CurlTransport::workerLoop() {
    CURLM* multi = multi_;
    std::map<CURL*, std::unique_ptr<Transfer>> running;

    auto start = [&](HttpJob job) {
        auto t = std::make_unique<Transfer>();
        t->id = job.id;
        t->easy = curl_easy_init();
        // Only http(s); a redirect keeps to http(s), and an https request stays on https.
        const bool https = startsWithNoCase(job.url, "https:");
        for (const std::string& h : job.headers)
            if (h.find_first_of("\r\n") == std::string::npos) t->headers = curl_slist_append(t->headers, h.c_str());
        CURL* e = t->easy;
        bool ok = e != nullptr;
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
            if (job.post) {
                set(curl_easy_setopt(e, CURLOPT_POST, 1L));
                set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size())));
                set(curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, job.body.c_str()));
            }
        }
        if (!ok || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
            HttpResult r;
            r.id = job.id;
            r.error = t->error[0] ? t->error : "cannot set up the transfer";
            done_(std::move(r));
            return;
        }
        running.emplace(e, std::move(t));
    };

    auto finish = [&](CURL* easy, CURLcode code) {
        const auto it = running.find(easy);
        if (it == running.end()) return;
        std::unique_ptr<Transfer> t = std::move(it->second);
        running.erase(it);
        curl_multi_remove_handle(multi, easy);
        HttpResult r;
        r.id = t->id;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.code);
        const bool completed = code == CURLE_OK || (code == CURLE_WRITE_ERROR && t->truncated);
        r.succeeded = completed && r.code >= 200 && r.code < 300;
        if (!completed) r.error = t->error[0] ? t->error : curl_easy_strerror(code);
        else if (!r.succeeded) r.error = formatString("HTTP status %ld", r.code);
        r.body = std::move(t->body);
        r.truncated = t->truncated;
        done_(std::move(r));
    };

    for (;;) {
        std::vector<HttpJob> starting;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            while (running.size() + starting.size() < maxTransfers_ && !jobs_.empty()) {
                starting.push_back(std::move(jobs_.front()));
                jobs_.pop_front();
            }
        }
        for (HttpJob& job : starting) start(std::move(job));
        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        bool finished = false;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            finish(msg->easy_handle, msg->data.result);
            finished = true;
        }
        if (finished) continue;  // a slot came free: start what waits before sleeping
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    // Shutting down: abandon what is running; the main thread releases the requests.
    for (auto& [easy, t] : running) curl_multi_remove_handle(multi, easy);
    running.clear();
}

}  // namespace engine
