#pragma once
// One HTTP request and its response, as exchanged with engine::HttpClient.
//
// Both are reference counted and belong to the main thread. A request retains its
// response target from `setResponseCallback` until the call-back has run (or the request
// dies); the client retains a request from `send` until it has been delivered or dropped.
// A response retains its request.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Method { Get, Post };
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    /// A new GET request with no address; the caller owns its one reference.
    static HttpRequest* create() { return new HttpRequest(); }

    void setMethod(Method method) { method_ = method; }
    Method method() const { return method_; }
    /// "GET" or "POST".
    const char* methodName() const { return method_ == Method::Get ? "GET" : "POST"; }
    /// The address; only http:// and https:// are fetched.
    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& url() const { return url_; }
    /// A free label handed back with the response.
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& tag() const { return tag_; }
    /// The bytes sent as the body of a POST (a GET sends none).
    void setBody(std::string body) { body_ = std::move(body); }
    const std::string& body() const { return body_; }
    /// Extra header lines, each "Name: value". Lines holding a line break are not sent.
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    const std::vector<std::string>& headers() const { return headers_; }

    /// Sets who hears of the response: `fn` is called on the main thread with the client
    /// and the response. `target` (may be null) is retained until the call-back has run,
    /// so the object the call-back works on is still alive then.
    void setResponseCallback(Ref* target, Callback fn);
    Ref* target() const { return target_; }
    const Callback& callback() const { return callback_; }
    /// Forgets the call-back and releases the target.
    void clearResponseCallback();

protected:
    HttpRequest() = default;
    ~HttpRequest() override;

private:
    Method method_ = Method::Get;
    std::string url_;
    std::string tag_;
    std::string body_;
    std::vector<std::string> headers_;
    Ref* target_ = nullptr;
    Callback callback_;
};

class HttpResponse : public Ref {
public:
    /// Bodies longer than this are cut to their first `maxBodySize` bytes.
    static constexpr std::size_t maxBodySize = 1024 * 1024;

    /// A response to `request`, which it retains.
    explicit HttpResponse(HttpRequest* request);

    HttpRequest* request() const { return request_.get(); }
    /// True when the transfer completed and the server answered with a 2xx status.
    bool succeeded() const { return succeeded_; }
    /// The HTTP status code; 0 when no answer arrived.
    long responseCode() const { return responseCode_; }
    /// The body received (at most maxBodySize bytes).
    const std::string& body() const { return body_; }
    /// Whether the body was longer than maxBodySize and was cut.
    bool bodyTruncated() const { return bodyTruncated_; }
    /// Why the request failed: the transfer's error text, or "HTTP status N" for a
    /// status outside 2xx; empty on success.
    const std::string& errorBuffer() const { return errorBuffer_; }
    /// The request's tag.
    const std::string& tag() const;

    void setSucceeded(bool v) { succeeded_ = v; }
    void setResponseCode(long v) { responseCode_ = v; }
    void setBody(std::string v, bool truncated) { body_ = std::move(v); bodyTruncated_ = truncated; }
    void setErrorBuffer(std::string v) { errorBuffer_ = std::move(v); }

protected:
    ~HttpResponse() override;

private:
    RefPtr<HttpRequest> request_;
    bool succeeded_ = false;
    long responseCode_ = 0;
    std::string body_;
    bool bodyTruncated_ = false;
    std::string errorBuffer_;
};

}  // namespace engine
