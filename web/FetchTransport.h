#pragma once
// The HTTP transport of the web: each job goes out through the browser's fetch at once (the
// browser runs the transfers; the page never waits), and its end comes back on the page's
// one thread when the fetch settles. Only http and https addresses are fetched; redirects
// are the browser's (it never follows https to http from a secure page); the body is kept up
// to HttpResponse::maxBodySize; a job runs at most its total timeout. Owned by the client.
#include <cstddef>
#include <set>

#include "engine/net/HttpTransport.h"

namespace web {

class FetchTransport final : public engine::HttpTransport {
public:
    /// Jobs in flight at once; more are refused (the client answers them with a failure).
    static constexpr std::size_t kMostInFlight = 64;

    ~FetchTransport() override;
    bool open(Done done) override;
    bool send(engine::HttpJob job) override;
    void stop() override;

    /// A fetch settled (the page's call-back): hands its result to the client, once.
    void finished(engine::HttpResult result);

private:
    Done done_;
    std::set<std::uint64_t> inFlight_;
    bool stopped_ = false;
};

}  // namespace web
