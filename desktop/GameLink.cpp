/*
 * Builds the table of callables through which the runner drives and observes the game. linkedGame
 * fills one GameEntry with the native entry points, two setters wrapped in lambdas, a reader of
 * the globals and a set of probes. The lambdas capture nothing and look the state up at each call,
 * so the entry holds no scene or node that could go stale.
 */
#include "desktop/GameLink.h"

#include "Classes/AppDelegate.h"
#include "Classes/CAT_hair_salon.h"
#include "Classes/Globals.h"
#include "Classes/GoogleAnalytics.h"
#include "Classes/Voice.h"
#include "engine/director/Director.h"
#include "hosted/NativeEntry.h"
#include "runner/Dump.h"

namespace desktop {

GameEntry linkedGame() {
    GameEntry g;
    g.linked = true;
    g.setDeviceLanguage = [](const std::string& code) { AppDelegate::setDeviceLanguage(code); };
    g.setReportEndpoint = [](const std::string& url) { GoogleAnalytics::setEndpoint(url); };
    g.init = game::nativeInit;
    g.scaleMyView = game::nativeScaleMyView;
    g.adColonyAdAvailable = game::nativeIsAdColonyAdAvailable;
    g.adColonyVideoShown = game::nativeAdColonyVideoShown;
    g.enterBackground = game::nativeEnterBackground;
    g.enterForeground = game::nativeEnterForeground;
    g.globals = [] {
        int count = 0;
        const game::GlobalView* views = game::globals(&count);
        return runner::globalValuesOf(views, count);
    };
    g.probe.soundOn = [] { return music == 1; };
    g.probe.isVoice = [](const std::string& file) { return voice::isVoice(file); };
    // Answers with a default Tool when there is no director, no running scene or no salon directly
    // under the scene; deeper nodes are not searched.
    g.probe.tool = [] {
        runner::GameProbe::Tool tool;
        const engine::Scene* scene = engine::Director::exists() ? engine::Director::instance().runningScene() : nullptr;
        if (!scene) return tool;
        for (const engine::Node* child : scene->children())
            if (const auto* salon = dynamic_cast<const CAT_hair_salon*>(child)) return runner::GameProbe::Tool{salon->toolShownInUse(), salon->panel.hasLead(), salon->toolMoves};
        return tool;
    };
    return g;
}

}  // namespace desktop
