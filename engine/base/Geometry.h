#pragma once
// Plain value types of the 2D engine: points, sizes, rectangles, colours and the
// affine transform that takes a node's space to its parent's.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::hypot(x, y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width / 2; }
    constexpr float midY() const { return origin.y + size.height / 2; }
    /// True for a rectangle without area (a node at scale 0 has one): it contains no point.
    constexpr bool isEmpty() const { return !(size.width > 0 && size.height > 0); }
    /// Inclusive on every edge, as hit tests of the game expect; an empty rectangle contains nothing.
    constexpr bool containsPoint(Vec2 p) const {
        return !isEmpty() && p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    /// True when the two rectangles overlap or touch.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

/// A colour and its opacity in one word (red in the low byte, then green, blue, opacity), as
/// the drawing walk hands them from node to node: a word goes to a call in a register, where
/// WebAssembly's calling convention passes a struct of several fields through a copy in
/// memory, made a byte at a time and read back whole (a stalled load every call).
struct PackedColor {
    std::uint32_t rgba = 0xffffffffu;

    static constexpr PackedColor of(std::uint8_t opacity, Color3B c) {
        return {std::uint32_t{c.r} | std::uint32_t{c.g} << 8 | std::uint32_t{c.b} << 16 | std::uint32_t{opacity} << 24};
    }
    constexpr std::uint8_t red() const { return static_cast<std::uint8_t>(rgba); }
    constexpr std::uint8_t green() const { return static_cast<std::uint8_t>(rgba >> 8); }
    constexpr std::uint8_t blue() const { return static_cast<std::uint8_t>(rgba >> 16); }
    constexpr std::uint8_t opacity() const { return static_cast<std::uint8_t>(rgba >> 24); }
    /// As Color4B. Where the bytes already lie in Color4B's order (little-endian), the word is
    /// taken whole, so the colour is written with one store rather than four (the builtin is
    /// std::bit_cast, which the web build's C++ library lacks).
    constexpr Color4B unpacked() const {
        if constexpr (std::endian::native == std::endian::little) return __builtin_bit_cast(Color4B, rgba);
        else return {red(), green(), blue(), opacity()};
    }
};

/// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// this after `parent`: first this transform, then the parent's.
    constexpr AffineTransform concat(const AffineTransform& parent) const {
        return {a * parent.a + b * parent.c, a * parent.b + b * parent.d,
                c * parent.a + d * parent.c, c * parent.b + d * parent.d,
                tx * parent.a + ty * parent.c + parent.tx, tx * parent.b + ty * parent.d + parent.ty};
    }
    /// False when the transform flattens the plane (a scale of 0): no point maps back.
    bool isInvertible() const {
        const float det = a * d - b * c;
        return det != 0 && std::isfinite(det);
    }
    /// The inverse; a singular transform (a scale of 0) inverts to all zeros rather than NaN.
    /// Hit tests must not use that result: check isInvertible() first.
    AffineTransform inverse() const {
        if (!isInvertible()) return {0, 0, 0, 0, 0, 0};
        // In double, each entry divided by the determinant: through a float reciprocal a
        // scale of 0.91 on y alone took x = 600 back to 599.99994.
        const double A = a, B = b, C = c, D = d, X = tx, Y = ty;
        const double det = A * D - B * C;
        const auto f = [det](double v) { return static_cast<float>(v / det); };
        return {f(D), f(-B), f(-C), f(A), f(C * Y - D * X), f(B * X - A * Y)};
    }
    /// The axis-aligned box around `r` after this transform.
    Rect applyRect(const Rect& r) const {
        const Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                           apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Vec2& q : p) {
            x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace engine
