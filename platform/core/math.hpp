// Small vector types of the engine: world and screen points.
#pragma once

#include <cmath>

namespace platform {

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr bool operator==(const Vector3&) const = default;

    // Component-wise product and quotient, for scales. A zero divisor gives zero rather than an
    // infinity that would poison every later position.
    constexpr Vector3 Scaled(Vector3 s) const { return {x * s.x, y * s.y, z * s.z}; }
    constexpr Vector3 Unscaled(Vector3 s) const {
        return {s.x != 0 ? x / s.x : 0, s.y != 0 ? y / s.y : 0, s.z != 0 ? z / s.z : 0};
    }
    float Distance(Vector3 o) const {
        const Vector3 d = *this - o;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
};

struct Vector2 {
    float x = 0, y = 0;
    constexpr bool operator==(const Vector2&) const = default;
};

}  // namespace platform
