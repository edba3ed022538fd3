#include "desktop/GameLink.h"

#include "Classes/AppDelegate.h"
#include "Classes/Globals.h"
#include "Classes/GoogleAnalytics.h"
#include "android/NativeEntry.h"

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
        std::vector<runner::GlobalValue> out;
        int count = 0;
        const game::GlobalView* views = game::globals(&count);
        for (int i = 0; i < count; ++i) {
            const game::GlobalView& v = views[i];
            if (v.floatValue) out.push_back({v.name, true, static_cast<double>(*v.floatValue)});
            else if (v.intValue) out.push_back({v.name, false, static_cast<double>(*v.intValue)});
        }
        return out;
    };
    return g;
}

}  // namespace desktop
