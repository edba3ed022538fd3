#pragma once
// One input of a run as the platform layer hands it to the runner's tools (the recorder,
// the script player): a touch in window pixels, the back key, the trip to the background
// and back, a resize, a screenshot key or the end of the run. A plain value.
#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

namespace runner {

struct InputEvent {
    enum class Type { Touch, Back, Background, Foreground, Resize, Screenshot, Quit };
    Type type = Type::Quit;
    engine::TouchPhase phase = engine::TouchPhase::Began;  // Touch
    int id = 0;                                            // Touch
    engine::Vec2 view;                                     // Touch: window pixels, origin top-left
    int width = 0, height = 0;                             // Resize
};

}  // namespace runner
