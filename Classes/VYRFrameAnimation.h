#pragma once
// Frame animations from lists of image file names.
namespace engine {
class Animate;
class RefArray;
}  // namespace engine

class VYRFrameAnimation {
public:
    /// An animate action (not run) showing one frame per image file of `names` (strings,
    /// in order; other objects and files that cannot be loaded are left out), each for
    /// `delayPerFrame` seconds; it lasts delayPerFrame x number of frames.
    static engine::Animate* applyFrame(float delayPerFrame, const engine::RefArray* names);
};
