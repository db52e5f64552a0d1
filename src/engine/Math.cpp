/*
 * Builds 4 x 4 transforms from translation, angles and scale, combines and inverts them, and takes
 * them apart again. They act on column vectors, so in a product the right-hand factor acts first.
 * The builders start from a default Mat4, the identity, and write just the cells that may differ.
 * Rotation, TRS and Decompose share the order Ry * Rx * Rz; changing it in one breaks the round
 * trip through the others.
 */
#include "engine/Math.h"

#include <algorithm>

namespace engine {

// The sums go into a separate matrix, so a = a * b works: no cell is overwritten while it is still
// needed.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    }
    return r;
}

// Treats p as having a fourth coordinate of 1, so the last column moves it. The bottom row is not
// read and nothing is divided by w, which suits affine transforms but not projections.
Vec3 Mat4::TransformPoint(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out the last column, since translation does not affect a direction. The result is not
// normalized: under a scale of 2 a unit direction comes back with length 2.
Vec3 Mat4::TransformDirection(Vec3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
            at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Mat4 Mat4::Inverse() const {
    // General 4 x 4 inverse by cofactors; transforms here are small and rarely inverted.
    const auto& a = m;
    std::array<float, 16> inv{};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Row 0 of the transposed cofactors times column 0 of the matrix gives the determinant. For
    // Scale({2, 4, 5}) that is 2 * 20 = 40, and cell 0 of the inverse becomes 20 / 40 = 0.5.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // The comparison is with exact zero, so a tiny but usable transform is still inverted: a
    // uniform scale of 0.001 has a determinant near 1e-9.
    if (det == 0) return r;  // a degenerate (zero-scale) transform: identity is the safe answer
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] / det;
    return r;
}

Mat4 Mat4::Translation(Vec3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Scale(Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Mat4 Mat4::Rotation(Vec3 e) {
    float cx = std::cos(e.x * kDegToRad), sx = std::sin(e.x * kDegToRad);
    float cy = std::cos(e.y * kDegToRad), sy = std::sin(e.y * kDegToRad);
    float cz = std::cos(e.z * kDegToRad), sz = std::sin(e.z * kDegToRad);
    Mat4 rx, ry, rz;
    rx.at(1, 1) = cx;
    rx.at(1, 2) = -sx;
    rx.at(2, 1) = sx;
    rx.at(2, 2) = cx;
    ry.at(0, 0) = cy;
    ry.at(0, 2) = sy;
    ry.at(2, 0) = -sy;
    ry.at(2, 2) = cy;
    rz.at(0, 0) = cz;
    rz.at(0, 1) = -sz;
    rz.at(1, 0) = sz;
    rz.at(1, 1) = cz;
    return ry * rx * rz;
}

Mat4 Mat4::TRS(Vec3 t, Vec3 e, Vec3 s) {
    // Translation(t) * Rotation(e) * Scale(s) written out: the same products in the same order,
    // so the same values, without the four whole multiplications. Most nodes are not turned.
    float cx = 1, sx = 0, cy = 1, sy = 0, cz = 1, sz = 0;
    if (e.x != 0 || e.y != 0 || e.z != 0) {
        cx = std::cos(e.x * kDegToRad), sx = std::sin(e.x * kDegToRad);
        cy = std::cos(e.y * kDegToRad), sy = std::sin(e.y * kDegToRad);
        cz = std::cos(e.z * kDegToRad), sz = std::sin(e.z * kDegToRad);
    }
    // Ry * Rx, then times Rz.
    const float a01 = sy * sx, a21 = cy * sx;
    Mat4 r;
    // Scale acts first, so each factor of s multiplies one whole column. Decompose relies on this
    // when it reads the scale from the column lengths.
    r.at(0, 0) = (cy * cz + a01 * sz) * s.x;
    r.at(0, 1) = (cy * -sz + a01 * cz) * s.y;
    r.at(0, 2) = (sy * cx) * s.z;
    r.at(1, 0) = (cx * sz) * s.x;
    r.at(1, 1) = (cx * cz) * s.y;
    r.at(1, 2) = -sx * s.z;
    r.at(2, 0) = (-sy * cz + a21 * sz) * s.x;
    r.at(2, 1) = (-sy * -sz + a21 * cz) * s.y;
    r.at(2, 2) = (cy * cx) * s.z;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

void Decompose(const Mat4& m, Vec3& t, Vec3& e, Vec3& s) {
    t = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    Vec3 c0{m.at(0, 0), m.at(1, 0), m.at(2, 0)};
    Vec3 c1{m.at(0, 1), m.at(1, 1), m.at(2, 1)};
    Vec3 c2{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
    s = {c0.Length(), c1.Length(), c2.Length()};
    Mat4 r;
    // Divides a column by its length to leave the rotation alone. A zero-length column stays zero
    // instead of dividing by zero.
    auto put = [&](int col, Vec3 v, float len) {
        float k = len > 0 ? 1.0f / len : 0.0f;
        r.at(0, col) = v.x * k;
        r.at(1, col) = v.y * k;
        r.at(2, col) = v.z * k;
    };
    put(0, c0, s.x);
    put(1, c1, s.y);
    put(2, c2, s.z);
    // R = Ry * Rx * Rz: r(1,2) = -sin(x).
    float sx = std::clamp(-r.at(1, 2), -1.0f, 1.0f);
    // Rounding can push the sine slightly past 1, where asin gives NaN; the clamp above prevents
    // that.
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        // Both arguments carry the factor cos(x), which is positive here and so cancels: they are
        // sin(y) cos(x) and cos(y) cos(x).
        y = std::atan2(r.at(0, 2), r.at(2, 2));
        z = std::atan2(r.at(1, 0), r.at(1, 1));
    } else {
        // Within about 0.8 degrees of straight up or down, y and z turn about nearly the same axis
        // and cannot be told apart. The whole turn goes to y: angles {90, 50, 20} come back as
        // {90, 30, 0}, the same rotation.
        y = std::atan2(-r.at(2, 0), r.at(0, 0));
        z = 0;
    }
    e = {x / kDegToRad, y / kDegToRad, z / kDegToRad};
}

}  // namespace engine
