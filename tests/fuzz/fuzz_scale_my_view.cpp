// The host's view-scaling text: any text, with the banner at the top or the bottom, as
// bytes or as the UTF-16 a Java string brings through JNI, must leave the running scene
// with a finite scale and anchor after the scaling has played; the UTF-16 to UTF-8 step
// must give text that survives the way back and forth unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/demoClass.h"
#include "engine/director/Director.h"
#include "engine/jni/JniStrings.h"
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
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 2) {  // the bytes as the UTF-16 units of a Java string
        std::u16string units;
        for (std::size_t i = 1; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
        text = engine::jni::utf16ToUtf8(units);
        fuzz::require(engine::jni::utf16ToUtf8(engine::jni::utf8ToUtf16(text)) == text, "converted text round-trips");
    } else {
        const std::string clean = engine::jni::utf16ToUtf8(engine::jni::utf8ToUtf16(text));
        fuzz::require(engine::jni::utf16ToUtf8(engine::jni::utf8ToUtf16(clean)) == clean, "mended text round-trips");
    }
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
