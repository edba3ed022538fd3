/*
 * Drives the HTTP client against real servers on the loopback interface and against a transport
 * faked on the test's own thread. A test hands a request to the client and gives up its own
 * reference; the end of the transfer is posted to the main-thread queue, and runPending() then
 * calls the response call-back, which copies what it saw into an Outcome. Tests either pump that
 * queue until the call-back has run, or wait without pumping to look at the state in between. The
 * queue and the engine clock are shared by the whole process, so the fixture clears both before
 * each test.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/base/MainThread.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/HttpClient.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

// Must equal HttpResponse::maxBodySize (1048576 bytes): the cap test compares a received body with
// both.
constexpr std::size_t kMiB = 1024 * 1024;

// The desktop's transport.
std::unique_ptr<engine::HttpTransport> curl(engine::CurlTransport::Options options = {}) {
    return std::make_unique<engine::CurlTransport>(options);
}

// Byte i is 'a' + i % 23, so index 22 gives 'w' and index 23 starts again at 'a'. As 23 divides no
// power of two, a block of such a size that is lost or repeated shifts the letters and breaks the
// comparison. A shorter pattern is a prefix of a longer one, which is how a capped body can be
// checked.
std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 23);
    return s;
}

// Returns a descriptor the caller has to close and stores the port in *port; on failure it returns
// -1 and leaves *port as it was.
int listeningSocket(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // sin_port is still 0 here, so bind lets the kernel choose a free port. getsockname has to
    // come after it to learn which one was chosen.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return -1;
    *port = ntohs(addr.sin_port);
    return fd;
}

// A port that nothing listens on: bound once, then closed.
int freePort() {
    int port = 0;
    ::close(listeningSocket(&port));
    return port;
}

// Accepts connections (when asked) and never answers them.
class SilentServer {
public:
    // The kernel completes connections into the listen backlog without an accept. A client
    // therefore connects and then waits for an answer even when takeConnection() is not called,
    // which gives a timeout instead of a refusal.
    SilentServer() : fd_(listeningSocket(&port_)) {}
    ~SilentServer() {
        for (int c : accepted_) ::close(c);
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    /// Waits for the next connection and holds it open; false when none came.
    bool takeConnection() {
        pollfd p{fd_, POLLIN, 0};
        // A result of 0 means ten seconds passed and -1 means an error; both count as no
        // connection.
        if (::poll(&p, 1, 10000) != 1) return false;
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return false;
        // Kept open until the destructor runs. Closing it here would end the transfer that the
        // test wants to keep in flight.
        accepted_.push_back(c);
        return true;
    }

private:
    // Has to stay declared before fd_. Members are initialised in declaration order, so the 0 is
    // stored first and listeningSocket() then writes the real port over it; the other way round
    // the 0 would win.
    int port_ = 0;
    int fd_;
    std::vector<int> accepted_;
};

void addRoutes(httplib::Server& s, int deadPort) {
    s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("nope", "text/plain");
    });
    // Five times the body cap. Together with /exact, which is the cap itself, it tests both sides
    // of the truncation flag.
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(pattern(5 * kMiB), "application/octet-stream");
    });
    s.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(pattern(kMiB), "application/octet-stream");
    });
    // Joins the method, the X-Test header and the body with bars, so a single string comparison
    // checks all three.
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.method + "|" + req.get_header_value("X-Test") + "|" + req.body, "text/plain");
    });
    s.Get("/to-ok", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    // Leads away from HTTP to a port without a listener, so a client that did follow it would find
    // no server there.
    s.Get("/to-ftp", [deadPort](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("ftp://127.0.0.1:" + std::to_string(deadPort) + "/");
    });
}

// An HTTP server on 127.0.0.1 running on its own thread for one test.
class TestServer {
public:
    // Takes any httplib server, so an SSLServer passed in serves the same routes over TLS. Routes
    // and port are set up before the thread starts, which makes url() usable as soon as the
    // constructor returns.
    explicit TestServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : server_(std::move(server)) {
        addRoutes(*server_, freePort());
        port_ = server_->bind_to_any_port("127.0.0.1");
        // The thread captures this, so the object must stay where it was built. The declared
        // destructor and the unique_ptr member already rule out moving and copying.
        thread_ = std::thread([this] { server_->listen_after_bind(); });
    }
    ~TestServer() {
        // Makes listen_after_bind() return; without it the join below would not end. The join
        // itself is needed because destroying a std::thread that is still joinable terminates the
        // process.
        server_->stop();
        thread_.join();
    }
    std::string url(const std::string& scheme, const std::string& path) const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::string url(const std::string& path) const { return url("http", path); }

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::thread thread_;
};

// Counts its deaths, so tests see when the client lets go.
struct Probe : engine::Ref {
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    int* deaths_;
};

// Gives the same count for the request itself. It is made with new instead of create(), so the
// test holds the first reference and has to release it after sending.
struct CountedRequest : HttpRequest {
    explicit CountedRequest(int* deaths) : deaths_(deaths) {}
    ~CountedRequest() override { ++*deaths_; }
    int* deaths_;
};

// What a call-back saw.
struct Outcome {
    // Stays 0 until the call-back runs; a value above 1 would show a response delivered twice.
    int calls = 0;
    HttpClient* client = nullptr;
    bool succeeded = false;
    // Starts at -1 to tell a call-back that has not run from a failed transfer, which reports 0.
    long code = -1;
    std::string body;
    bool truncated = false;
    std::string error;
    std::string tag;
    std::thread::id thread;
};

// Copies every field out during the call, so the results can be read after the response is gone.
// Only the address of the Outcome is captured, so it must still exist whenever the call-back can
// run.
HttpRequest::Callback recordInto(Outcome* out) {
    return [out](HttpClient* client, HttpResponse* r) {
        ++out->calls;
        out->client = client;
        out->succeeded = r->succeeded();
        out->code = r->responseCode();
        out->body = r->body();
        out->truncated = r->bodyTruncated();
        out->error = r->errorBuffer();
        out->tag = r->tag();
        out->thread = std::this_thread::get_id();
    };
}

// Sends a GET and hands the request back to the client alone, as the game does.
void sendGet(HttpClient& client, const std::string& url, Outcome* out, engine::Ref* target = nullptr,
             const std::string& tag = "test") {
    HttpRequest* r = HttpRequest::create();
    r->setUrl(url);
    r->setTag(tag);
    r->setResponseCallback(target, recordInto(out));
    // The result is ignored on purpose of the helper's callers: a refusal reaches them through the
    // call-back, like any other response.
    client.send(r);
    r->release();
}

// Runs the main-thread queue until `done` holds; the deadline only keeps a broken build from hanging.
template <class F>
bool pumpUntil(F done) {
    // Real time, not the engine clock, which tests move by hand and which would not advance during
    // this loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Call-backs run here, on the calling thread, so they can write to an Outcome on the
        // test's stack without a lock. The condition is tested before each round, so one that
        // already holds leaves the queue untouched.
        engine::mainthread::runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The same wait without pumping the queue. A finished transfer stays undelivered, so the test can
// look at the moment between its end and its call-back.
template <class F>
bool waitUntil(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Keeps the state shared by the process from leaking between tests: proxy settings, the
// main-thread queue and the engine clock.
class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // curl reads these variables, and a proxy set on the build machine would receive the
        // loopback requests instead of the test servers.
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(v);
    }
    void SetUp() override {
        // Work left over from another test may point at that test's stack, so it is dropped and
        // not run.
        engine::mainthread::discardPending();
        engine::clock::reset();
    }
    // Runs after the locals of the test body, the client among them, have been destroyed. A
    // delivery still in the queue must cope with that.
    void TearDown() override { engine::mainthread::runPending(); }
};

// One client goes through all the cases in turn, so each case also shows that the failures before
// it did not spoil the client. A 404 counts as not succeeded, yet its code and body are still
// delivered.
TEST_F(HttpClientTest, ResponsesAndFailures) {
    TestServer server;
    SilentServer silent;
    HttpClient client(curl());
    const std::string refused = "http://127.0.0.1:" + std::to_string(freePort()) + "/";
    struct Case {
        const char* name;
        std::string url;
        long totalTimeoutMs;
        bool succeeded;
        long code;  // -1: any
        const char* body;
        const char* errorPart;
    };
    // "onnect" matches an error text with either "Connect" or "connect". The ftp redirect leaves
    // the code open with -1, because only the refusal matters there.
    const Case cases[] = {
        {"200", server.url("/ok"), 10000, true, 200, "hello", ""},
        {"404", server.url("/missing"), 10000, false, 404, "nope", "HTTP status 404"},
        {"refused", refused, 10000, false, 0, "", "onnect"},
        {"never answers", silent.url(), 1000, false, 0, "", "timed out"},
        {"redirect followed", server.url("/to-ok"), 10000, true, 200, "hello", ""},
        {"redirect to ftp:", server.url("/to-ftp"), 10000, false, -1, "", "ftp"},
        {"file: scheme", "file:///etc/hostname", 10000, false, 0, "", "file"},
        {"ftp: scheme", "ftp://127.0.0.1:" + std::to_string(freePort()) + "/", 10000, false, 0, "", "ftp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case because the client is shared. The silent server's 1000 ms end
        // well inside the 20 s that pumpUntil allows.
        client.setTimeouts(10000, c.totalTimeoutMs);
        Outcome out;
        sendGet(client, c.url, &out, nullptr, c.name);
        ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
        EXPECT_EQ(out.calls, 1);
        EXPECT_EQ(out.client, &client);
        EXPECT_EQ(out.tag, c.name);
        EXPECT_EQ(out.succeeded, c.succeeded);
        if (c.code >= 0) {
            EXPECT_EQ(out.code, c.code);
        }
        // The body is compared only where an HTTP status is expected. The 404 case passes this
        // test through its code, while "refused" with code 0 and the ftp redirect with -1 skip it.
        if (c.succeeded || c.code > 0) {
            EXPECT_EQ(out.body, c.body);
        }
        EXPECT_NE(out.error.find(c.errorPart), std::string::npos) << out.error;
        if (!c.succeeded) {
            EXPECT_FALSE(out.error.empty());
        }
    }
}

TEST_F(HttpClientTest, BodiesAreCappedAtOneMebibyte) {
    TestServer server;
    HttpClient client(curl());
    struct Case {
        const char* path;
        bool truncated;
    };
    // /big offers 5242880 bytes, of which the first 1048576 are kept and the flag is set. /exact
    // offers just 1048576, which shows that reaching the cap is not yet truncation.
    for (const Case& c : {Case{"/big", true}, Case{"/exact", false}}) {
        SCOPED_TRACE(c.path);
        Outcome out;
        sendGet(client, server.url(c.path), &out);
        ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
        EXPECT_TRUE(out.succeeded);
        EXPECT_EQ(out.code, 200);
        EXPECT_EQ(out.truncated, c.truncated);
        EXPECT_EQ(out.body.size(), HttpResponse::maxBodySize);
        // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of a mebibyte
        // each.
        EXPECT_TRUE(out.body == pattern(kMiB));
    }
}

TEST_F(HttpClientTest, PostSendsBodyAndHeadersButNoInjectedLines) {
    TestServer server;
    HttpClient client(curl());
    Outcome out;
    HttpRequest* r = HttpRequest::create();
    r->setMethod(HttpRequest::Method::Post);
    r->setUrl(server.url("/echo"));
    // The length 17 is nine characters up to '>', the newline and the seven of the quoted word.
    // The body has to arrive byte for byte, with no form encoding applied.
    r->setBody(std::string("a=1&b=<2>\n\"three\"", 17));
    // The second entry carries a line break. Passed on unchanged, it would reach the server as a
    // further X-Test header; the expected echo contains only "yes".
    r->setHeaders({"X-Test: yes", "X-Other: 1\r\nX-Test: injected"});
    r->setResponseCallback(nullptr, recordInto(&out));
    client.send(r);
    r->release();
    ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
    EXPECT_EQ(out.body, "POST|yes|a=1&b=<2>\n\"three\"");
}

// A self-signed certificate for 127.0.0.1, made for the test (nothing trusts it).
struct SelfSignedCertificate {
    // Both stay empty when the temporary directory cannot be made; the test and the destructor
    // check for that.
    std::string certPath, keyPath;
    SelfSignedCertificate() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char dir[] = "/tmp/tb-tls-XXXXXX";
        if (!::mkdtemp(dir)) return;
        certPath = std::string(dir) + "/cert.pem";
        keyPath = std::string(dir) + "/key.pem";
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        // X.509 counts versions from zero, so 2 stands for version 3.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        // Offsets are in seconds from now: the certificate is valid from this moment for one hour.
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        // The first -1 lets OpenSSL measure the string, the second appends the entry at the end,
        // and 0 makes it a name component of its own.
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject being the same is what makes the certificate self-signed. It has to
        // be set before X509_sign, whose signature covers it.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
        FILE* c = std::fopen(certPath.c_str(), "w");
        FILE* k = std::fopen(keyPath.c_str(), "w");
        if (c && k) {
            PEM_write_X509(c, cert);
            PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
        }
        if (c) std::fclose(c);
        if (k) std::fclose(k);
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    ~SelfSignedCertificate() {
        // The parent of cert.pem is the temporary directory, so the key goes with it.
        if (!certPath.empty()) std::filesystem::remove_all(std::filesystem::path(certPath).parent_path());
    }
};

TEST_F(HttpClientTest, AnUntrustedCertificateFailsTheRequest) {
    SelfSignedCertificate tls;
    ASSERT_FALSE(tls.certPath.empty());
    auto https = std::make_unique<httplib::SSLServer>(tls.certPath.c_str(), tls.keyPath.c_str());
    // Also catches a certificate or key file that could not be written, since the server loads
    // both when it is constructed.
    ASSERT_TRUE(https->is_valid());
    TestServer server(std::move(https));
    HttpClient client(curl());
    Outcome out;
    sendGet(client, server.url("https", "/ok"), &out);
    ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
    EXPECT_FALSE(out.succeeded);
    // The handshake fails before any HTTP is exchanged, so there is no status, although /ok itself
    // would answer 200.
    EXPECT_EQ(out.code, 0);
    EXPECT_NE(out.error.find("certificate"), std::string::npos) << out.error;
}

// Follows one request through each stage and counts who is still alive at each. The counters are
// declared before the objects that write to them are made.
TEST_F(HttpClientTest, CallBackRunsOnlyInRunPendingOnTheMainThreadAndTheTargetLivesUntilThen) {
    TestServer server;
    HttpClient client(curl());
    int targetDeaths = 0, requestDeaths = 0;
    auto* target = new Probe(&targetDeaths);
    Outcome out;
    int deathsSeenInCallBack = -1;
    auto* request = new CountedRequest(&requestDeaths);
    request->setUrl(server.url("/ok"));
    request->setResponseCallback(target, [&](HttpClient* c, HttpResponse* r) {
        recordInto(&out)(c, r);
        deathsSeenInCallBack = targetDeaths;
    });
    target->release();  // the request holds the target alone now
    EXPECT_TRUE(client.send(request));
    request->release();  // and the client holds the request alone
    EXPECT_EQ(targetDeaths, 0);

    // Waits without pumping, so it stops with the response posted but its call-back not yet run.
    ASSERT_TRUE(waitUntil([] { return engine::mainthread::pendingCount() > 0; }));
    EXPECT_EQ(out.calls, 0);  // finished on the worker, not yet delivered
    EXPECT_EQ(targetDeaths, 0);
    EXPECT_EQ(requestDeaths, 0);

    engine::mainthread::runPending();
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.thread, std::this_thread::get_id());
    EXPECT_EQ(deathsSeenInCallBack, 0);
    EXPECT_EQ(targetDeaths, 1);  // released once the call-back has run
    EXPECT_EQ(requestDeaths, 1);
}

// With room for one transfer and one waiting request, the first occupies the transfer, the second
// the queue, and the third finds no place.
TEST_F(HttpClientTest, AFullQueueRefusesAtOnceAndTheSentRecordKeepsEveryRequest) {
    SilentServer silent;
    engine::CurlTransport::Options options;
    options.queueCapacity = 1;
    options.maxTransfers = 1;
    HttpClient client(curl(options));
    // The fixture has reset the clock, so the record must show 2.5, a value binary floating point
    // holds exactly.
    engine::clock::advance(2.5);

    Outcome first, second, third;
    sendGet(client, silent.url() + "a", &first, nullptr, "first");
    // A connection proves that the first request has left the queue. Without this wait the second
    // could find the only place still taken and be refused in its stead.
    ASSERT_TRUE(silent.takeConnection());  // in flight
    sendGet(client, silent.url() + "b", &second, nullptr, "second");  // waits in the queue
    HttpRequest* r = HttpRequest::create();
    r->setUrl(silent.url() + "c");
    r->setTag("third");
    r->setResponseCallback(nullptr, recordInto(&third));
    EXPECT_FALSE(client.send(r));
    r->release();
    EXPECT_EQ(third.calls, 0);  // refusals are delivered like any response
    engine::mainthread::runPending();
    EXPECT_EQ(third.calls, 1);
    EXPECT_FALSE(third.succeeded);
    EXPECT_EQ(third.error, "request queue full");
    EXPECT_EQ(first.calls + second.calls, 0);

    const auto& sent = client.sentRecord();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].t, 2.5);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].url, silent.url() + "a");
    EXPECT_EQ(sent[0].tag, "first");
    EXPECT_TRUE(sent[1].queued);
    EXPECT_FALSE(sent[2].queued);
    EXPECT_EQ(sent[2].tag, "third");
}

// Brings three requests to three different stages, finished but undelivered, in flight and queued,
// and then shuts down.
TEST_F(HttpClientTest, ShutdownDropsEveryStateAtOnceAndReleasesOnTheMainThread) {
    TestServer server;
    SilentServer silent;
    engine::CurlTransport::Options transfers;
    // With a single transfer, the silent server blocks the way and the third request has to stay
    // queued.
    transfers.maxTransfers = 1;
    HttpClient::Options options;
    // Far longer than the 5 s allowed below, so a quick shutdown cannot be the timeout at work.
    options.totalTimeoutMs = 60000;
    auto client = std::make_unique<HttpClient>(curl(transfers), options);

    int targetDeaths = 0;
    Outcome delivered, inFlight, queued;
    // Each target is held by its request alone once sent.
    auto sendWithTarget = [&](const std::string& url, Outcome* out) {
        auto* target = new Probe(&targetDeaths);
        sendGet(*client, url, out, target);
        target->release();
    };
    sendWithTarget(server.url("/ok"), &delivered);
    ASSERT_TRUE(waitUntil([] { return engine::mainthread::pendingCount() > 0; }));  // done, not delivered
    sendWithTarget(silent.url(), &inFlight);
    ASSERT_TRUE(silent.takeConnection());
    sendWithTarget(server.url("/ok"), &queued);
    EXPECT_EQ(targetDeaths, 0);

    const auto start = std::chrono::steady_clock::now();
    client->shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // not the 60 s timeout
    // Checked before the queue is pumped again, so the releases happened within shutdown() and did
    // not wait for runPending().
    EXPECT_EQ(targetDeaths, 3);

    // Destroyed before pumping, to show that a delivery already posted does not need the client to
    // exist.
    client.reset();
    engine::mainthread::runPending();  // deliveries posted before shutdown find nothing to do
    EXPECT_EQ(delivered.calls + inFlight.calls + queued.calls, 0);
}

TEST_F(HttpClientTest, ARequestSentAfterShutdownIsRefusedAndNotKept) {
    HttpClient client(curl());
    client.shutdown();
    int targetDeaths = 0;
    auto* target = new Probe(&targetDeaths);
    Outcome out;
    HttpRequest* r = HttpRequest::create();
    r->setUrl("http://127.0.0.1:1/");
    r->setResponseCallback(target, recordInto(&out));
    target->release();
    EXPECT_FALSE(client.send(r));
    // The one reference left is the test's own, so the client holds on to nothing it refused.
    // Releasing it next destroys the request, and the target with it.
    EXPECT_EQ(r->refCount(), 1u);
    r->release();
    EXPECT_EQ(targetDeaths, 1);
    engine::mainthread::runPending();
    // Unlike a refusal by a full queue, one after shutdown is not reported through the call-back.
    EXPECT_EQ(out.calls, 0);
}

// A transport as a platform without threads has one: it keeps the jobs, and the test ends
// them on this thread when it likes, as a browser's fetch calls back.
class OneThreadTransport : public engine::HttpTransport {
public:
    // Belongs to the test and not to the transport, which the client owns, so the test can read
    // the jobs and call done itself.
    struct Seen {
        std::vector<engine::HttpJob> jobs;
        Done done;
        int stops = 0;
    };
    OneThreadTransport(Seen& seen, bool opens, std::size_t capacity) : seen_(seen), opens_(opens), capacity_(capacity) {}
    bool open(Done done) override {
        seen_.done = std::move(done);
        return opens_;
    }
    bool send(engine::HttpJob job) override {
        if (seen_.jobs.size() >= capacity_) return false;
        seen_.jobs.push_back(std::move(job));
        return true;
    }
    // Only counts. The jobs and done stay in place so that a test can still report a result after
    // shutdown.
    void stop() override { ++seen_.stops; }

private:
    Seen& seen_;
    bool opens_;
    std::size_t capacity_;
};

// The client on a transport that calls back on the one thread: the job carries the request's
// fields, its end reaches the call-back only between frames, and one the transport refuses or
// the client cannot send fails at once, delivered the same way. After shutdown a late report
// finds nothing to do.
TEST_F(HttpClientTest, OnOneThreadATransportsCallBacksAreDeliveredBetweenFrames) {
    // Declared before the client so that it outlives the transport, which keeps a reference to it.
    OneThreadTransport::Seen seen;
    HttpClient::Options timeouts;
    timeouts.connectTimeoutMs = 1500;
    // Room for a single job, so the second request below is refused while the first is still held.
    HttpClient client(std::make_unique<OneThreadTransport>(seen, true, 1), timeouts);
    HttpRequest* post = HttpRequest::create();
    post->setMethod(HttpRequest::Method::Post);
    post->setUrl("https://example.invalid/collect");
    post->setBody("v=1");
    post->setHeaders({"X-Test: 1"});
    Outcome answered, refused;
    post->setResponseCallback(nullptr, recordInto(&answered));
    EXPECT_TRUE(client.send(post));
    post->release();
    sendGet(client, "https://example.invalid/second", &refused, nullptr, "second");
    ASSERT_EQ(seen.jobs.size(), 1u);
    const engine::HttpJob& job = seen.jobs.front();
    EXPECT_TRUE(job.post);
    EXPECT_EQ(job.url, "https://example.invalid/collect");
    EXPECT_EQ(job.body, "v=1");
    EXPECT_EQ(job.headers, std::vector<std::string>{"X-Test: 1"});
    EXPECT_EQ(job.connectTimeoutMs, 1500);

    engine::HttpResult ok;
    // The id is what ties a result to its request.
    ok.id = job.id;
    ok.succeeded = true;
    ok.code = 204;
    seen.done(ok);
    EXPECT_EQ(answered.calls, 0) << "delivered between frames, not from inside the transport";
    engine::mainthread::runPending();
    EXPECT_EQ(answered.calls, 1);
    EXPECT_TRUE(answered.succeeded);
    EXPECT_EQ(answered.code, 204);
    EXPECT_EQ(refused.calls, 1);
    EXPECT_EQ(refused.error, "request queue full");

    Outcome late;
    // Makes room for the next job. The job reference above points into this vector and must not be
    // used from here on.
    seen.jobs.clear();
    sendGet(client, "https://example.invalid/late", &late);
    ASSERT_EQ(seen.jobs.size(), 1u);
    client.shutdown();
    EXPECT_EQ(seen.stops, 1);
    ok.id = seen.jobs.front().id;
    seen.done(ok);
    engine::mainthread::runPending();
    EXPECT_EQ(late.calls, 0);
}

TEST_F(HttpClientTest, WithoutATransportThatWorksEveryRequestFailsAtOnce) {
    struct Case { const char* name; bool transport; };
    for (auto c : {Case{"no transport", false}, Case{"a transport that cannot open", true}}) {
        SCOPED_TRACE(c.name);
        OneThreadTransport::Seen seen;
        // The client has to cope with both a null transport and one whose open() returns false.
        HttpClient client(c.transport ? std::make_unique<OneThreadTransport>(seen, false, 8) : nullptr);
        Outcome out;
        sendGet(client, "https://example.invalid/", &out);
        // The second transport has room for 8 jobs, so an empty list shows that the client does
        // not use one that failed to open.
        EXPECT_TRUE(seen.jobs.empty());
        engine::mainthread::runPending();
        EXPECT_EQ(out.calls, 1);
        EXPECT_FALSE(out.succeeded);
        EXPECT_EQ(out.error, "HTTP client unavailable");
        ASSERT_EQ(client.sentRecord().size(), 1u);
        EXPECT_FALSE(client.sentRecord().front().queued);
    }
}

}  // namespace
