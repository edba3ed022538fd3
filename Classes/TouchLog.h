#pragma once
// The diagnostic the scenes' touch handlers write when a touch ends: its design-space
// location between two rules.
#include "engine/base/Geometry.h"

/// Logs "location x=%f" and "location y=%f" between two lines of "=".
void logTouchEnded(engine::Vec2 location);
