#pragma once
// Easing curves as pure functions of progress t in [0, 1]; each maps 0 to 0 and 1 to 1.
#include <cmath>
#include <numbers>

namespace engine::ease {

inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr float kElasticPeriod = 0.3f;

/// t to the power `rate`: slow start.
inline float in(float t, float rate) { return std::pow(t, rate); }
/// Slow end.
inline float out(float t, float rate) { return std::pow(t, 1.0f / rate); }
/// Slow start and end.
inline float inOut(float t, float rate) {
    t *= 2;
    return t < 1 ? 0.5f * std::pow(t, rate) : 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

/// Pulls back a little before moving forward.
constexpr float backIn(float t) { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }
/// Overshoots past 1 and settles.
constexpr float backOut(float t) {
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}
/// Pulls back, then overshoots.
constexpr float backInOut(float t) {
    constexpr float s = kBackOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
    t -= 2;
    return (t * t * ((s + 1) * t + s)) / 2 + 1;
}

/// Bounces to rest at 1, like a dropped ball.
constexpr float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
/// Bounces away from 0.
constexpr float bounceIn(float t) { return 1 - bounceOut(1 - t); }
constexpr float bounceInOut(float t) {
    return t < 0.5f ? bounceIn(t * 2) * 0.5f : bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}

/// Winds up with growing oscillations.
inline float elasticIn(float t, float period = kElasticPeriod) {
    if (t <= 0 || t >= 1) return t;
    const float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * std::numbers::pi_v<float> / period);
}
/// Springs past 1 and oscillates to rest.
inline float elasticOut(float t, float period = kElasticPeriod) {
    if (t <= 0 || t >= 1) return t;
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * std::numbers::pi_v<float> / period) + 1;
}
inline float elasticInOut(float t, float period = kElasticPeriod) {
    if (t <= 0 || t >= 1) return t;
    t *= 2;
    const float s = period / 4;
    constexpr float twoPi = 2 * std::numbers::pi_v<float>;
    t -= 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * twoPi / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * twoPi / period) * 0.5f + 1;
}

}  // namespace engine::ease
