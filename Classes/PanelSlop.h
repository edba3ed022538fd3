#pragma once
// How far a finger must carry a scene's tool panel before it counts as holding it. The salon
// and the spa follow one finger at a time, and a finger that holds nothing gives way to the
// next one that lands; a finger that drags the panel holds it. A child's palm resting on the
// panel band jitters by a few units, and the panel follows it from the first unit, as it
// follows every finger; only once the finger has carried the panel further than the slop
// does it block other fingers from picking up a tool.
//
// The slop is 10 design units (window units times the design factor, so the same distance
// on the screen whatever its size). That is about the platforms' own touch slop on a
// 768-wide tablet and about twice the 2 to 5 units a resting palm wanders; it is far below
// the drags that turn a page (150 units in the spa, 250 in the salon), so no swipe that
// could turn a page ever gives way. Only the horizontal travel counts: the panel follows
// the finger's x alone.
#include <cmath>

#include "VYRDesign.h"

namespace panelslop {

/// The slop in design units.
inline constexpr float kDesignUnits = 10;

/// Whether a finger that began at layer x `from` and is now at `to` has carried the panel
/// past the slop (both in the layer's own space, which is the design space times fx()).
inline bool pastSlop(float from, float to) { return std::fabs(to - from) > kDesignUnits * fx(); }

}  // namespace panelslop
