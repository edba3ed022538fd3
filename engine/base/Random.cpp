/*
 * Draws from the seeded generator while one exists and from the system device otherwise; each
 * float uses up one 32-bit draw.
 */
#include "engine/base/Random.h"

#include <optional>
#include <random>

namespace engine::random {

namespace {
std::optional<std::mt19937>& seeded() {
    static std::optional<std::mt19937> gen;
    return gen;
}
std::random_device& strong() {
    static std::random_device dev;
    return dev;
}
}  // namespace

// Folds the high half into the low one so that both affect the 32-bit seed: 0x100000002 seeds with
// 3.
void seed(std::uint64_t value) { seeded().emplace(static_cast<std::mt19937::result_type>(value ^ (value >> 32))); }
void unseed() { seeded().reset(); }
bool isSeeded() { return seeded().has_value(); }

std::uint32_t next32() {
    if (auto& g = seeded()) return static_cast<std::uint32_t>((*g)());
    return static_cast<std::uint32_t>(strong()());
}

// Keeps the top 24 bits, which a float holds exactly; the largest result is 16777215/16777216, so
// 1 is never reached.
float unit() { return static_cast<float>(next32() >> 8) * (1.0f / 16777216.0f); }
float minusOneToOne() { return unit() * 2.0f - 1.0f; }

}  // namespace engine::random
