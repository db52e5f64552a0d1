#pragma once

#include <array>
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr float Dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    float Length() const { return std::sqrt(Dot(*this)); }
    Vec3 Normalized() const {
        float l = Length();
        return l > 0 ? *this * (1.0f / l) : Vec3{};
    }
};

constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0, y = 0, width = 1, height = 1;
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

// Column-major 4 x 4 matrix acting on column vectors.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const;
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const;
    Mat4 Inverse() const;

    static Mat4 Translation(Vec3 t);
    static Mat4 Scale(Vec3 s);
    // Euler angles in degrees, applied z first, then x, then y, as the scene data expects
    // (y up, z into the screen, a positive x angle tilts the view down).
    static Mat4 Rotation(Vec3 eulerDegrees);
    static Mat4 TRS(Vec3 t, Vec3 eulerDegrees, Vec3 s);
};

// Splits a matrix built by TRS back into its parts (no shear assumed).
void Decompose(const Mat4& m, Vec3& translation, Vec3& eulerDegrees, Vec3& scale);

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

}  // namespace engine
