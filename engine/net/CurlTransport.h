#pragma once
// The HTTP transport on libcurl: one worker thread runs a few transfers at a time from a
// bounded queue, verifies TLS peers for https, fetches only http and https addresses and
// follows at most 5 redirects, never to another scheme and never from https to http. A
// platform with libcurl and threads names it at start:
// HttpClient::setTransportMaker([] { return std::make_unique<CurlTransport>(); }).
// It owns its worker, its libcurl handles and the jobs it holds; stop (or the destructor)
// wakes and joins the worker promptly even when a server never answers.
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/net/HttpTransport.h"

namespace engine {

class CurlTransport final : public HttpTransport {
public:
    struct Options {
        std::size_t queueCapacity = 64;  // jobs waiting for a transfer slot
        std::size_t maxTransfers = 4;    // transfers running at once
    };

    explicit CurlTransport(Options options);
    CurlTransport() : CurlTransport(Options{}) {}
    ~CurlTransport() override;

    bool open(Done done) override;
    bool send(HttpJob job) override;
    void stop() override;

private:
    void workerLoop();

    const std::size_t queueCapacity_;
    const std::size_t maxTransfers_;
    Done done_;
    void* multi_ = nullptr;  // the worker's libcurl multi handle
    std::mutex mutex_;       // guards jobs_ and stopping_
    std::deque<HttpJob> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
