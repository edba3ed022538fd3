/*
 * Keeps a request's call-back and the target it retains in step, and gives a response its tag
 * through the request it holds.
 */
#include "engine/net/HttpRequest.h"

namespace engine {

HttpRequest::~HttpRequest() { clearResponseCallback(); }

void HttpRequest::setResponseCallback(Ref* target, Callback fn) {
    // Retained before the old target is released, so setting the same target again cannot destroy
    // it.
    if (target) target->retain();
    clearResponseCallback();
    target_ = target;
    callback_ = std::move(fn);
}

void HttpRequest::clearResponseCallback() {
    callback_ = nullptr;
    if (Ref* old = std::exchange(target_, nullptr)) old->release();
}

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) {}

HttpResponse::~HttpResponse() = default;

const std::string& HttpResponse::tag() const {
    static const std::string none;
    return request_ ? request_->tag() : none;
}

}  // namespace engine
