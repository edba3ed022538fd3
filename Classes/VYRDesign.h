#pragma once
// The design-space factors by which every scene places and scales what it creates.
// The game is laid out on a 768 x 1024 design area; a design point (X, Y) is placed at
// (fx() * X, fy() * Y), a sprite scaled to the design space gets scales fx() and fy(),
// and buttons and menus get the uniform button factor fb(). The factors come from the
// director's window size each time they are asked for (nothing is cached); with the
// exact-fit design resolution they are 1.
#include "engine/director/Director.h"

/// Width of the design area in design units.
inline constexpr float kDesignWidth = 768.0f;
/// Height of the design area in design units.
inline constexpr float kDesignHeight = 1024.0f;

/// Horizontal factor: window width / 768.
inline float fx() { return engine::Director::instance().winSize().width / kDesignWidth; }
/// Vertical factor: window height / 1024.
inline float fy() { return engine::Director::instance().winSize().height / kDesignHeight; }
/// Button factor: the mean of fx() and fy().
inline float fb() { return (fx() + fy()) / 2; }
