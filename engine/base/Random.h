#pragma once
// The engine's random source. By default every draw comes from the platform's strong
// source; after `seed` every draw comes from one seeded generator, so a scripted run
// repeats exactly.
#include <cstdint>

namespace engine::random {

/// Seeds every random source of the process for repeatable runs.
void seed(std::uint64_t value);
/// Back to the platform's strong source.
void unseed();
/// Whether a seed is in force.
bool isSeeded();
/// A uniform 32-bit number.
std::uint32_t next32();
/// A uniform float in [0, 1).
float unit();
/// A uniform float in [-1, 1).
float minusOneToOne();

}  // namespace engine::random
