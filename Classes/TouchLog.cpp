/*
 * Prints a point as four log lines, widening each float coordinate to the double that %f expects.
 */
#include "TouchLog.h"

#include "engine/base/Log.h"

void logTouchEnded(engine::Vec2 location) {
    static constexpr const char* kRule = "============================================";
    engine::logText(kRule);
    engine::log("location x=%f", static_cast<double>(location.x));
    engine::log("location y=%f", static_cast<double>(location.y));
    engine::logText(kRule);
}
