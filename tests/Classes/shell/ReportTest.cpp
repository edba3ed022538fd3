// The usage report against a real HTTP server on 127.0.0.1: the query's keys in their
// fixed order, one report per main-screen creation, the response's log lines, and a
// reporting node that outlives its scene until its response has been delivered.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GoogleAnalytics.h"
#include "HelloWorld.h"
#include "LavelScreen.h"
#include "SplashActivity.h"
#include "engine/nodes/Layer.h"
#include "tests/Classes/shell/ShellSupport.h"
#include "tests/support/Harness.h"

namespace {

using engine::testing::Harness;
using Query = std::vector<std::pair<std::string, std::string>>;

// Answers /collect with 200, /gone/collect with 404, and /slow/collect with 200 once released.
class CollectServer {
public:
    // The port is bound here, on the constructing thread, and only the accept loop runs on
    // thread_, so port_ is set before a test can ask for endpoint().
    CollectServer() {
        server_.Get("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            res.set_content("ok", "text/plain");
        });
        // A hostile server: terminal escapes, a title change, NUL bytes and a long body.
        server_.Get("/hostile/collect", [this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            // The length 29 is given because the text holds a NUL: without it the string would end
            // at 15 bytes. The literal is split after \x07 because the a that follows is a hex
            // digit and would join the escape.
            res.set_content(std::string("\x1b[2J\x1b]0;pwned\x07" "a\0b\\ \xc2\x9b\xff caf\xc3\xa9 ", 29) + std::string(100000, 'x'),
                            "text/plain");
        });
        server_.Get("/gone/collect", [this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            res.status = 404;
            res.set_content("gone", "text/plain");
        });
        server_.Get("/slow/collect", [this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            std::unique_lock lock(mutex_);
            // The wait gives up mutex_, so note() and release() can run meanwhile. The flag is
            // tested first, so a release that came before the request is not lost. After 20 s the
            // route answers anyway.
            changed_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
            res.set_content("late", "text/plain");
        });
        server_.set_keep_alive_max_count(1);  // one request a connection: stop() need not wait for idle ones
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~CollectServer() {
        // The slow handler must be let go first, or the join could wait out its 20 s. The join has
        // to come before the members are destroyed, since the handlers use mutex_, changed_ and
        // targets_.
        release();
        server_.stop();
        thread_.join();
    }
    CollectServer(const CollectServer&) = delete;
    CollectServer& operator=(const CollectServer&) = delete;

    std::string endpoint(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    /// Lets the slow route answer.
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    /// The request targets (path and query, as sent) received so far.
    std::vector<std::string> targets() {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    /// Waits until `n` requests have arrived; false when they did not come.
    bool waitForRequests(std::size_t n) {
        std::unique_lock lock(mutex_);
        // Counts requests since the server was built, not new ones, so a loop has to ask for i +
        // 1. Extra requests pass too.
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return targets_.size() >= n; });
    }

private:
    // The routes call this before they build an answer, so waitForRequests() can return while the
    // response is still outstanding. The lock ends with this function because the slow route locks
    // the same non-recursive mutex next.
    void note(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        targets_.push_back(req.target);
        changed_.notify_all();
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> targets_;
    bool released_ = false;
};

// The target's path and its query's key-value pairs in the order sent.
std::pair<std::string, Query> split(const std::string& target) {
    const auto q = target.find('?');
    Query query;
    if (q == std::string::npos) return {target, query};
    std::string rest = target.substr(q + 1);
    // The <= lets an empty last piece through: "v=1&" gives (v, 1) and then an empty pair, so a
    // stray separator shows up in a comparison. Values stay as sent, with no percent-decoding.
    for (std::size_t start = 0; start <= rest.size();) {
        std::size_t end = rest.find('&', start);
        if (end == std::string::npos) end = rest.size();
        const std::string pair = rest.substr(start, end - start);
        const auto eq = pair.find('=');
        query.emplace_back(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
        start = end + 1;
    }
    return {target.substr(0, q), query};
}

std::string valueOf(const Query& query, const std::string& key) {
    for (const auto& [k, v] : query)
        if (k == key) return v;
    return "<missing>";
}

// Steps frames until `done` holds (the deadline only keeps a broken build from hanging).
template <class F>
bool framesUntil(Harness& h, F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before a frame is stepped, so one that already holds costs no frame.
    // The short sleep gives the server's threads time between frames.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        h.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The 404 case below expects this line too, so the count tells that a response was handled, not
// that it succeeded.
int completedReports() { return engine::LogRecord::instance().count("POST test1 completed"); }

// A reporting node and a layer that count their deaths.
struct CountedAnalytics : GoogleAnalytics {
    // The counters are static and outlive the nodes they count, so a test must zero them before it
    // creates one.
    ~CountedAnalytics() override { ++deaths; }
    static inline int deaths = 0;
};
struct CountedLayer : engine::Layer {
    ~CountedLayer() override { ++deaths; }
    static inline int deaths = 0;
};

class ShellReport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // An HTTP client that honours these variables would send the request to the proxy, and it
        // would not reach the local server.
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(v);
    }
    void SetUp() override { shelltest::resetGame(); }
    void TearDown() override {
        // The endpoint is a static setting that outlives the test, while server_ and its port go
        // with the fixture right after this.
        GoogleAnalytics::setEndpoint("");
        shelltest::resetGame();
    }

    shelltest::TempSettings settings_;
    CollectServer server_;
};

TEST_F(ShellReport, QueryKeysInTheirOrder) {
    Harness h({1080, 1920}, TB_RESOURCE_DIR);  // any frame: the report gives the design size
    GoogleAnalytics::setEndpoint(server_.endpoint("/collect"));
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    h.run(scene);

    reportView(layer, "CAThairsalon");
    ASSERT_EQ(engine::testing::findByClass<GoogleAnalytics>(layer).size(), 1u);
    ASSERT_TRUE(server_.waitForRequests(1));
    ASSERT_TRUE(framesUntil(h, [] { return completedReports() == 1; }));

    const auto [path, query] = split(server_.targets().front());
    EXPECT_EQ(path, "/collect");
    const std::string appName = TB_REPORT_APP_NAME;
    const std::string property = TB_REPORT_PROPERTY_ID;
    const Query expected = {
        {"v", "1"},
        {"ul", "en-us"},
        {"t", "appview"},
        {"sr", "768x1024"},
        {"an", appName},
        {"a", TB_REPORT_FIXED_NUMBER},
        {"tid", property},
        {"aid", TB_REPORT_APP_ID},
        {"cid", appName + property},
        {"_u", ".sB"},
        {"av", "5.1.2"},
        {"_v", "ma1b3"},
        {"cd", "CAThairsalon"},
        {"qt", "2500"},
        {"z", "185"},
    };
    // Comparing the vectors checks order, number and values at once: a swapped, repeated or extra
    // key fails. cid is the app name with the property joined on.
    EXPECT_EQ(query, expected);
}

TEST_F(ShellReport, OneReportPerMainScreenCreation) {
    Harness h({768, 1024}, TB_RESOURCE_DIR);
    GoogleAnalytics::setEndpoint(server_.endpoint("/collect"));
    h.run(SplashActivity::scene());
    const char* screens[] = {"HelloWorld", "LavelScreen", "HelloWorld"};
    for (std::size_t i = 0; i < std::size(screens); ++i) {
        SCOPED_TRACE(screens[i]);
        engine::Director::instance().replaceScene(i == 1 ? LavelScreen::scene() : HelloWorld::scene());
        h.frames(1);
        // Waiting for request i + 1 before the next scene fixes the arrival order. Sent together,
        // the three could reach the server in another order, and targets[i] would no longer match
        // screens[i].
        ASSERT_TRUE(server_.waitForRequests(i + 1));
    }
    ASSERT_TRUE(framesUntil(h, [] { return completedReports() == 3; }));

    const auto targets = server_.targets();
    // waitForRequests() accepts extra requests, so this is the check that catches a report from
    // the splash. It also keeps the loop below within screens.
    ASSERT_EQ(targets.size(), std::size(screens)) << "the splash reports nothing; each screen reports once";
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto [path, query] = split(targets[i]);
        EXPECT_EQ(valueOf(query, "cd"), screens[i]);
        EXPECT_EQ(valueOf(query, "sr"), "768x1024");
    }
}

TEST_F(ShellReport, ResponseLogLines) {
    struct Case {
        const char* name;
        const char* path;
        std::vector<std::string> logged;
        std::vector<std::string> notLogged;
        const char* dumped;  // on standard output, or null
    };
    // In the hostile row control bytes come out as text: 0x1b as \x1b, NUL as \x00, and the
    // backslash is doubled. The pair c2 9b, a control character in UTF-8, and the stray ff are
    // escaped too, while the valid c3 a9 passes unchanged.
    const Case cases[] = {
        {"200",
         "/collect",
         {"POST test1 completed", "response code: 200", "response code: HTTP Status Code: 200, tag = POST test1",
          "Success. Thank You"},
         {"response failed"},
         "Http Test, dump data: ok\n"},
        {"hostile",
         "/hostile/collect",
         {"response code: 200"},
         {"response failed"},
         "Http Test, dump data: \\x1b[2J\\x1b]0;pwned\\x07a\\x00b\\\\ \\xc2\\x9b\\xff caf\xc3\xa9 xxx"},
        {"404",
         "/gone/collect",
         {"POST test1 completed", "response code: 404", "response code: HTTP Status Code: 404, tag = POST test1",
          "response failed", "error buffer: HTTP status 404"},
         {"Success. Thank You"},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h({768, 1024}, TB_RESOURCE_DIR);
        GoogleAnalytics::setEndpoint(server_.endpoint(c.path));
        engine::Scene* scene = engine::Scene::create();
        h.run(scene);
        ::testing::internal::CaptureStdout();
        reportView(scene, "Spa");
        // The result is kept and asserted after the capture has ended: an ASSERT that returned
        // from here would leave standard output captured.
        const bool delivered = framesUntil(h, [] { return completedReports() == 1; });
        const std::string out = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(delivered);
        for (const std::string& line : c.logged) EXPECT_EQ(engine::LogRecord::instance().count(line), 1) << line;
        for (const std::string& line : c.notLogged) EXPECT_FALSE(engine::LogRecord::instance().contains(line)) << line;
        if (c.dumped) {
            EXPECT_NE(out.find(c.dumped), std::string::npos) << out;
            // What reaches the terminal: printable text, one short line.
            EXPECT_LT(out.size(), 400u);
            // The cast matters where char is signed: the bytes c3 a9 would be negative there and
            // count as below 0x20.
            EXPECT_EQ(std::count_if(out.begin(), out.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20 && ch != '\n'; }), 0);
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
        } else {
            EXPECT_EQ(out.find("Http Test, dump data:"), std::string::npos) << out;
        }
    }
}

TEST_F(ShellReport, NodeOutlivesItsSceneUntilTheResponse) {
    Harness h({768, 1024}, TB_RESOURCE_DIR);
    GoogleAnalytics::setEndpoint(server_.endpoint("/slow/collect"));
    CountedAnalytics::deaths = 0;
    CountedLayer::deaths = 0;
    engine::Scene* scene = engine::Scene::create();
    auto* layer = engine::createNode<CountedLayer>();
    scene->addChild(layer);
    h.run(scene);
    auto* node = engine::createNode<CountedAnalytics>();
    layer->addChild(node, 0);
    node->call_google_analytics("Spa");
    // The request must have arrived before the scene is replaced; otherwise the test would not
    // show a response that is outstanding.
    ASSERT_TRUE(server_.waitForRequests(1));

    // The scene goes while the response is outstanding.
    engine::Director::instance().replaceScene(engine::Scene::create());
    h.frames(3);
    // The layer's death shows that the old scene was really destroyed, so the node, its child,
    // lives on through another reference.
    EXPECT_EQ(CountedLayer::deaths, 1);
    EXPECT_EQ(CountedAnalytics::deaths, 0) << "the request holds the node until its response";

    server_.release();
    ASSERT_TRUE(framesUntil(h, [] { return completedReports() == 1; }));
    // The log line may come before the node's last reference is dropped, so two more frames pass
    // before its death is counted.
    h.frames(2);
    EXPECT_TRUE(engine::LogRecord::instance().contains("Success. Thank You"));
    EXPECT_EQ(CountedAnalytics::deaths, 1) << "the node goes once its response has been delivered";
}

}  // namespace
