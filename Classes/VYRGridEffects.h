#pragma once
// The kit's grid-effect creators: three-dimensional and tile effects that draw a node
// through a grid of cols x rows cells spanning the window. Each returns a new autoreleased
// engine action to run on a node (applyAction) or to nest in another action; the node
// draws directly again when the effect ends. Durations in seconds, centres and radii in
// design units.
#include "engine/grid/GridEffects.h"

struct VYRShaky3D {
    /// Vertices shaken by up to `range` units (in depth too with `shakeZ`).
    static engine::VertexEffect* applyShaky3D(float d, int cols, int rows, int range, bool shakeZ);
};
struct VYRWaves3D {
    /// Waves in depth.
    static engine::VertexEffect* applyWaves3D(float d, int cols, int rows, int waves, float amplitude);
};
struct VYRFlipX3D {
    /// A half turn about the vertical axis.
    static engine::VertexEffect* applyFlipX3D(float d);
};
struct VYRFlipY3D {
    /// A half turn about the horizontal axis.
    static engine::VertexEffect* applyFlipY3D(float d);
};
struct VYRRipple3D {
    /// Rings centred on (x, y) out to `radius`.
    static engine::VertexEffect* applyRipple3D(float d, int cols, int rows, float x, float y, float radius, int waves,
                                               float amplitude);
};
struct VYRLiquid {
    /// Inner vertices swaying like liquid.
    static engine::VertexEffect* applyLiquid(float d, int cols, int rows, int waves, float amplitude);
};
struct VYRWaves {
    /// Flat waves: sideways with `horizontal`, up and down with `vertical`.
    static engine::VertexEffect* applyWaves(float d, int cols, int rows, int waves, float amplitude, bool horizontal,
                                            bool vertical);
};
struct VYRTwirl {
    /// A swirl centred on (x, y).
    static engine::VertexEffect* applyTwirl(float d, int cols, int rows, float x, float y, int twirls, float amplitude);
};
struct VYRShakyTiles3D {
    /// Tiles shaken by up to `range` units.
    static engine::TileEffect* applyShakyTiles3D(float d, int cols, int rows, int range, bool shakeZ);
};
struct VYRShatteredTiles3D {
    /// Tiles shattered once by up to `range` units.
    static engine::TileEffect* applyShatteredTiles3D(float d, int cols, int rows, int range, bool shatterZ);
};
struct VYRShuffleTiles {
    /// Tiles gliding to shuffled places; the same seed gives the same order.
    static engine::TileEffect* applyShuffleTiles(float d, int cols, int rows, unsigned seed);
};
struct VYRFadeOutTRTiles {
    /// Tiles vanishing in a sweep towards the top-right.
    static engine::TileEffect* applyFadeOutTRTiles(float d, int cols, int rows);
};
struct VYRFadeOutBLTiles {
    /// Tiles vanishing in a sweep towards the bottom-left.
    static engine::TileEffect* applyFadeOutBLTiles(float d, int cols, int rows);
};
struct VYRFadeOutUpTiles {
    /// Tiles vanishing in a sweep upwards.
    static engine::TileEffect* applyFadeOutUpTiles(float d, int cols, int rows);
};
struct VYRFadeOutDownTiles {
    /// Tiles vanishing in a sweep downwards.
    static engine::TileEffect* applyFadeOutDownTiles(float d, int cols, int rows);
};
struct VYRTurnOffTiles {
    /// Tiles switched off in a random order.
    static engine::TileEffect* applyTurnOffTiles(float d, int cols, int rows);
};
struct VYRWavesTiles3D {
    /// Tiles riding waves in depth.
    static engine::TileEffect* applyWavesTiles3D(float d, int cols, int rows, int waves, float amplitude);
};
struct VYRJumpTiles3D {
    /// Tiles hopping in depth.
    static engine::TileEffect* applyJumpTiles3D(float d, int cols, int rows, int jumps, float amplitude);
};
struct VYRSplitRows {
    /// Rows sliding out sideways.
    static engine::TileEffect* applySplitRows(float d, int rows);
};
struct VYRSplitCols {
    /// Columns sliding out up and down.
    static engine::TileEffect* applySplitCols(float d, int cols);
};
struct VYRLens3D {
    /// A magnifying lens centred on (x, y).
    static engine::VertexEffect* applyLens3D(float d, int cols, int rows, float x, float y, float radius);
};
