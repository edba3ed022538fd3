#pragma once
// The usage report: one screen view per main-screen creation, sent as an HTTP GET in
// the analytics Measurement Protocol through the engine's HTTP client. Fire and forget:
// only the response is logged. The reporting node is a child of the reporting scene's
// layer; an outstanding request keeps it alive until its response has been delivered.
#include <string>

#include "engine/nodes/Layer.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

class GoogleAnalytics : public engine::Layer {
public:
    static GoogleAnalytics* create();
    /// A new scene holding a reporting node.
    static engine::Scene* scene();
    bool init() override;
    /// Does nothing (kept for the class's interface).
    void createActor() {}

    /// Builds and sends one report for `screenName`.
    void call_google_analytics(const char* screenName);
    /// The response call-back, on the main thread.
    void onHttpRequestCompleted(engine::HttpClient* sender, engine::HttpResponse* response);

    /// The report's address for a screen name (endpoint plus the query in its fixed order).
    static std::string reportUrl(const std::string& screenName);
    /// Overrides the build's collection endpoint; empty turns reporting off.
    static void setEndpoint(std::string endpoint);
    static const std::string& endpoint();
};

/// Adds a reporting node to `layer` (z-order 0) and reports `screenName`.
void reportView(engine::Node* layer, const char* screenName);
