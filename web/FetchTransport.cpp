/*
 * Carries HTTP jobs to the browser's fetch and brings each result back by job id. send() notes the
 * id as in flight and starts the fetch; when its promise settles, the JavaScript side calls
 * tb_web_fetch_done, which finds the transport through current() and passes the result to
 * finished(). After stop() there is no current transport, so results that come late are dropped.
 */
#include "web/FetchTransport.h"

#include <emscripten/emscripten.h>

#include <cctype>

#include "engine/base/Log.h"
#include "engine/net/HttpRequest.h"

EM_JS(void, tb_js_fetch, (double id, int post, const char* url, const char* body, int bodySize, const char* headers,
                          double timeoutMs, double maxBody), {
    var init = { method: post ? "POST" : "GET", headers: {}, redirect: "follow", cache: "no-store", credentials: "omit" };
    UTF8ToString(headers).split("\n").forEach(function (line) {
        var colon = line.indexOf(":");
        // Splits at the first colon, so "A: b:c" gives the value "b:c"; the empty piece after the
        // last newline has no colon and is skipped.
        if (colon > 0) init.headers[line.slice(0, colon).trim()] = line.slice(colon + 1).trim();
    });
    if (post) init.body = HEAPU8.slice(body, body + bodySize);
    var abort = typeof AbortController === "function" ? new AbortController() : null;
    if (abort) { init.signal = abort.signal; setTimeout(function () { abort.abort(); }, timeoutMs); }
    function done(ok, code, bytes, truncated, error) {
        var p = bytes.length ? _malloc(bytes.length) : 0;
        if (p) HEAPU8.set(bytes, p);
        var e = allocateUTF8(error);
        Module["_tb_web_fetch_done"](id, ok, code, p, bytes.length, truncated, e);
        if (p) _free(p);
        _free(e);
    }
    fetch(UTF8ToString(url), init).then(function (response) {
        return response.arrayBuffer().then(function (buffer) {
            // The whole body has arrived by now; the limit bounds what is copied into the
            // program's memory.
            var bytes = new Uint8Array(buffer), truncated = bytes.length > maxBody;
            // An HTTP error such as 404 is a failure that still carries its code and body; a fetch
            // that got no response ends below with code 0.
            done(response.ok ? 1 : 0, response.status, truncated ? bytes.subarray(0, maxBody) : bytes, truncated ? 1 : 0,
                 response.ok ? "" : "HTTP status " + response.status);
        });
    }).catch(function (error) {
        done(0, 0, new Uint8Array(0), 0, String(error && error.message || error));
    });
});

namespace web {

namespace {

// The transport whose fetches are out (one client, one transport); null once it stopped.
FetchTransport*& current() {
    static FetchTransport* transport = nullptr;
    return transport;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

FetchTransport::~FetchTransport() { stop(); }

bool FetchTransport::open(Done done) {
    done_ = std::move(done);
    current() = this;
    return true;
}

bool FetchTransport::send(engine::HttpJob job) {
    if (stopped_ || inFlight_.size() >= kMostInFlight) return false;
    if (!startsWithNoCase(job.url, "http://") && !startsWithNoCase(job.url, "https://")) {
        // Taken, and answered as a failure when its turn comes, as a refused transfer is.
        engine::HttpResult r;
        r.id = job.id;
        r.error = "only http and https addresses are fetched";
        // The answer is given before send() returns, and the id never enters inFlight_.
        if (done_) done_(std::move(r));
        return true;
    }
    std::string headers;
    // Headers travel as one text split at newlines, so a header with a line break in it is left
    // out.
    for (const std::string& h : job.headers)
        if (h.find_first_of("\r\n") == std::string::npos) headers += h + "\n";
    // finished() accepts only ids found here, so the id goes in before the fetch starts.
    inFlight_.insert(job.id);
    tb_js_fetch(static_cast<double>(job.id), job.post ? 1 : 0, job.url.c_str(), job.body.data(), static_cast<int>(job.body.size()),
                headers.c_str(), static_cast<double>(job.totalTimeoutMs), static_cast<double>(engine::HttpResponse::maxBodySize));
    return true;
}

void FetchTransport::stop() {
    stopped_ = true;
    inFlight_.clear();
    done_ = nullptr;
    if (current() == this) current() = nullptr;
}

void FetchTransport::finished(engine::HttpResult result) {
    // Erasing the id makes a second result for the same job find nothing and go no further.
    if (stopped_ || !inFlight_.erase(result.id) || !done_) return;
    done_(std::move(result));
}

}  // namespace web

// A fetch settled (tb_js_fetch's promise).
extern "C" EMSCRIPTEN_KEEPALIVE void tb_web_fetch_done(double id, int ok, int code, const char* data, int size, int truncated,
                                                       const char* error) {
    web::FetchTransport* transport = web::current();
    if (!transport) return;
    engine::HttpResult r;
    r.id = static_cast<std::uint64_t>(id);
    r.succeeded = ok != 0;
    r.code = code;
    // Copied now, because the JavaScript side frees the buffer as soon as this call returns.
    if (data && size > 0) r.body.assign(data, static_cast<std::size_t>(size));
    r.truncated = truncated != 0;
    r.error = error ? error : "";
    transport->finished(std::move(r));
}
