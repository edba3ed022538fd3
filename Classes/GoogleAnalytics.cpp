/*
 * Reports a screen view by packing it into one GET query and logging whatever comes back.
 * reportView creates the node, hangs it under the caller's layer and starts the report. With an
 * empty endpoint the report stops there; otherwise the request goes to the engine's shared client,
 * and the reply arrives later in onHttpRequestCompleted. The endpoint is looked up on each call,
 * so an override has to be set before the report it should affect.
 */
#include "GoogleAnalytics.h"

#include <cstdio>
#include <optional>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"

// Build settings of the report (CMake cache variables).
#ifndef TB_REPORT_ENDPOINT
#define TB_REPORT_ENDPOINT ""
#endif
#ifndef TB_REPORT_APP_NAME
// Enters the query twice: as an, and as the first half of cid, with the property id directly
// behind it.
#define TB_REPORT_APP_NAME "Tobbelmere"
#endif
#ifndef TB_REPORT_PROPERTY_ID
#define TB_REPORT_PROPERTY_ID "UA-00000000-1"
#endif
#ifndef TB_REPORT_APP_ID
#define TB_REPORT_APP_ID "com.marrowfen.tobbelmere"
#endif
#ifndef TB_REPORT_FIXED_NUMBER
#define TB_REPORT_FIXED_NUMBER "1140816250"
#endif

namespace {

constexpr const char* kAppVersion = "5.1.2";
// The most of a reply body written to standard output.
constexpr std::size_t kShownBodyBytes = 300;

// The optional keeps "no override" apart from "overridden with an empty string". The first falls
// back to the build's endpoint, the second turns reports off.
std::optional<std::string>& endpointOverride() {
    static std::optional<std::string> value;
    return value;
}

}  // namespace

void GoogleAnalytics::setEndpoint(std::string endpoint) { endpointOverride() = std::move(endpoint); }

const std::string& GoogleAnalytics::endpoint() {
    static const std::string built = TB_REPORT_ENDPOINT;
    return endpointOverride() ? *endpointOverride() : built;
}

GoogleAnalytics* GoogleAnalytics::create() { return engine::createNode<GoogleAnalytics>(); }

engine::Scene* GoogleAnalytics::scene() { return engine::sceneWith<GoogleAnalytics>(); }

bool GoogleAnalytics::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);  // it handles no touches
    createActor();
    return true;
}

std::string GoogleAnalytics::reportUrl(const std::string& screenName) {
    const engine::Size win = engine::Director::instance().winSize();
    char resolution[32];
    // Fractions are dropped: a window of 800.5 by 600 gives "800x600". Two ints of at most 11
    // characters, the x and the terminator need 24 bytes, so 32 are enough.
    std::snprintf(resolution, sizeof resolution, "%dx%d", static_cast<int>(win.width), static_cast<int>(win.height));
    const std::string appName = TB_REPORT_APP_NAME;
    const std::string property = TB_REPORT_PROPERTY_ID;
    // The keys in their fixed order; values go in as they stand.
    return endpoint() + "?v=1&ul=en-us&t=appview&sr=" + resolution + "&an=" + appName + "&a=" + TB_REPORT_FIXED_NUMBER +
           "&tid=" + property + "&aid=" + TB_REPORT_APP_ID + "&cid=" + appName + property + "&_u=.sB&av=" + kAppVersion +
           "&_v=ma1b3&cd=" + screenName + "&qt=2500&z=185";
}

void GoogleAnalytics::call_google_analytics(const char* screenName) {
    if (endpoint().empty()) {
        // The static flag lives as long as the process, so the notice is logged once however many
        // nodes report.
        static bool told = false;
        if (!told) engine::log("GoogleAnalytics: no endpoint configured, usage reports are off");
        told = true;
        return;
    }
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setMethod(engine::HttpRequest::Method::Get);
    // A null name becomes an empty cd value, because building a std::string from a null pointer is
    // undefined.
    request->setUrl(reportUrl(screenName ? screenName : ""));
    request->setTag("POST test1");
    request->setResponseCallback(this, [this](engine::HttpClient* c, engine::HttpResponse* r) { onHttpRequestCompleted(c, r); });
    engine::HttpClient::instance().send(request);
    // Gives up the reference held here, so the request must not be touched after this line.
    request->release();
}

void GoogleAnalytics::onHttpRequestCompleted(engine::HttpClient* sender, engine::HttpResponse* response) {
    (void)sender;
    if (!response) return;
    const engine::HttpRequest* request = response->request();
    const std::string tag = request ? request->tag() : std::string();
    if (!tag.empty()) engine::log("%s completed", tag.c_str());
    const int status = static_cast<int>(response->responseCode());
    engine::log("response code: %d", status);
    char statusText[64];
    // For status 200 and the tag set above the text is 39 characters long; a tag that would
    // overrun the 64 bytes is cut.
    std::snprintf(statusText, sizeof statusText, "HTTP Status Code: %d, tag = %s", status, tag.c_str());
    engine::log("response code: %s", statusText);
    if (status == 200) engine::log("Success. Thank You");
    // Separate from the 200 test above: a reply with another status still has its body printed if
    // succeeded() holds.
    if (!response->succeeded()) {
        engine::log("response failed");
        engine::log("error buffer: %s", response->errorBuffer().c_str());
        return;
    }
    // The server's bytes reach a terminal: its control bytes are escaped (no escape
    // sequence or NUL from outside gets through) and a long body is cut.
    const std::string& body = response->body();
    const std::string shown = engine::printableText(std::string_view(body.data(), body.size()), kShownBodyBytes);
    std::fputs("Http Test, dump data: ", stdout);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void reportView(engine::Node* layer, const char* screenName) {
    GoogleAnalytics* node = GoogleAnalytics::create();
    // Without a layer the node would have no parent to keep it, so nothing is sent.
    if (!node || !layer) return;
    layer->addChild(node, 0);
    node->call_google_analytics(screenName);
}
