/*
 * Turns flat argument lists into calls on the engine's GridEffects factory, one creator per
 * effect. Each creator that takes both cols and rows packs them into a grid size, and x and y
 * become a centre where the effect has one; the factory's action is returned unchanged. No state
 * is kept between calls and no value is adjusted on the way, so counts, ranges and durations reach
 * the factory exactly as passed.
 */
#include "VYRGridEffects.h"

using engine::GridEffects;
using engine::TileFade;

engine::VertexEffect* VYRShaky3D::applyShaky3D(float d, int cols, int rows, int range, bool shakeZ) {
    // Columns come first in the grid size: cols 16 and rows 12 give {16, 12}. Both are ints, so
    // swapping them would still compile.
    return GridEffects::shaky3D(d, {cols, rows}, range, shakeZ);
}
engine::VertexEffect* VYRWaves3D::applyWaves3D(float d, int cols, int rows, int waves, float amplitude) {
    return GridEffects::waves3D(d, {cols, rows}, waves, amplitude);
}
// The two flips take no cell counts, so a caller cannot choose their grid.
engine::VertexEffect* VYRFlipX3D::applyFlipX3D(float d) { return GridEffects::flipX3D(d); }
engine::VertexEffect* VYRFlipY3D::applyFlipY3D(float d) { return GridEffects::flipY3D(d); }
engine::VertexEffect* VYRRipple3D::applyRipple3D(float d, int cols, int rows, float x, float y, float radius, int waves,
                                                 float amplitude) {
    // Two braced pairs go in: the first counts cells, the second is the centre point of the rings.
    return GridEffects::ripple3D(d, {cols, rows}, {x, y}, radius, waves, amplitude);
}
engine::VertexEffect* VYRLiquid::applyLiquid(float d, int cols, int rows, int waves, float amplitude) {
    return GridEffects::liquid(d, {cols, rows}, waves, amplitude);
}
engine::VertexEffect* VYRWaves::applyWaves(float d, int cols, int rows, int waves, float amplitude, bool horizontal,
                                           bool vertical) {
    // The two direction flags are passed on separately, so a caller may set either, both or
    // neither.
    return GridEffects::waves(d, {cols, rows}, waves, amplitude, horizontal, vertical);
}
engine::VertexEffect* VYRTwirl::applyTwirl(float d, int cols, int rows, float x, float y, int twirls, float amplitude) {
    return GridEffects::twirl(d, {cols, rows}, {x, y}, twirls, amplitude);
}
engine::TileEffect* VYRShakyTiles3D::applyShakyTiles3D(float d, int cols, int rows, int range, bool shakeZ) {
    return GridEffects::shakyTiles3D(d, {cols, rows}, range, shakeZ);
}
engine::TileEffect* VYRShatteredTiles3D::applyShatteredTiles3D(float d, int cols, int rows, int range, bool shatterZ) {
    return GridEffects::shatteredTiles3D(d, {cols, rows}, range, shatterZ);
}
engine::TileEffect* VYRShuffleTiles::applyShuffleTiles(float d, int cols, int rows, unsigned seed) {
    // The seed comes from the caller and none is drawn here, so repeating an order means passing
    // the same seed again.
    return GridEffects::shuffleTiles(d, {cols, rows}, seed);
}
engine::TileEffect* VYRFadeOutTRTiles::applyFadeOutTRTiles(float d, int cols, int rows) {
    // The four fade-outs share one factory call and differ only in the TileFade direction.
    return GridEffects::fadeOutTiles(d, {cols, rows}, TileFade::TowardsTopRight);
}
engine::TileEffect* VYRFadeOutBLTiles::applyFadeOutBLTiles(float d, int cols, int rows) {
    return GridEffects::fadeOutTiles(d, {cols, rows}, TileFade::TowardsBottomLeft);
}
engine::TileEffect* VYRFadeOutUpTiles::applyFadeOutUpTiles(float d, int cols, int rows) {
    return GridEffects::fadeOutTiles(d, {cols, rows}, TileFade::Upwards);
}
engine::TileEffect* VYRFadeOutDownTiles::applyFadeOutDownTiles(float d, int cols, int rows) {
    return GridEffects::fadeOutTiles(d, {cols, rows}, TileFade::Downwards);
}
engine::TileEffect* VYRTurnOffTiles::applyTurnOffTiles(float d, int cols, int rows) {
    // No seed is taken, so unlike applyShuffleTiles the caller cannot select the order.
    return GridEffects::turnOffTiles(d, {cols, rows});
}
engine::TileEffect* VYRWavesTiles3D::applyWavesTiles3D(float d, int cols, int rows, int waves, float amplitude) {
    return GridEffects::wavesTiles3D(d, {cols, rows}, waves, amplitude);
}
engine::TileEffect* VYRJumpTiles3D::applyJumpTiles3D(float d, int cols, int rows, int jumps, float amplitude) {
    return GridEffects::jumpTiles3D(d, {cols, rows}, jumps, amplitude);
}
// The splits pass a bare count along one direction instead of a grid size.
engine::TileEffect* VYRSplitRows::applySplitRows(float d, int rows) { return GridEffects::splitRows(d, rows); }
engine::TileEffect* VYRSplitCols::applySplitCols(float d, int cols) { return GridEffects::splitCols(d, cols); }
engine::VertexEffect* VYRLens3D::applyLens3D(float d, int cols, int rows, float x, float y, float radius) {
    return GridEffects::lens3D(d, {cols, rows}, {x, y}, radius);
}
