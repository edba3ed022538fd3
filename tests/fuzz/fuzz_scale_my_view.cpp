// The host's view-scaling text: any text, with the banner at the top or the bottom, must
// leave the running scene with a finite scale and anchor after the scaling has played.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/demoClass.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/storage/UserSettings.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    static const bool ready = [] {
        engine::UserSettings::instance().open(fuzz::scratchFolder());
        engine::Director& d = engine::Director::instance();
        d.setFrameSize({768, 1024});
        d.setDesignResolutionSize({768, 1024});
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    engine::Director& director = engine::Director::instance();
    engine::UserSettings::instance().setBool("Ad_Gravity_Bottom", (data[0] & 1) != 0);
    if (!director.runningScene()) {
        director.runWithScene(engine::Scene::create());
        director.mainLoop(1.0f / 60);
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    demoClass::ScaleMyView_Global(text);
    for (int i = 0; i < 32; ++i) director.mainLoop(1.0f / 60);
    const engine::Scene* scene = director.runningScene();
    fuzz::require(std::isfinite(scene->scaleX()) && std::isfinite(scene->scaleY()), "the scene's scale is finite");
    fuzz::require(std::isfinite(scene->anchorPoint().x) && std::isfinite(scene->anchorPoint().y), "the anchor is finite");
    const engine::AffineTransform& m = scene->nodeToWorldTransform();
    fuzz::require(std::isfinite(m.a) && std::isfinite(m.d) && std::isfinite(m.tx) && std::isfinite(m.ty),
                  "the scene's transform is finite");
    return 0;
}
