/*
 * Finds the nearest collider that a moving sphere meets, by growing each box and testing a plain
 * ray against it. SphereCast walks every root, Visit goes down the tree carrying the best hit so
 * far, and RayBox does the test in the node's local space, where the box is axis-aligned.
 */
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Node.h"

namespace engine {

namespace {

// Slab test of a ray against an axis-aligned box; answers the entry distance.
std::optional<float> RayBox(Vec3 o, Vec3 d, Vec3 lo, Vec3 hi) {
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float ls[3] = {lo.x, lo.y, lo.z}, hs[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them: it misses if it starts outside,
        // and otherwise the axis sets no limit. Dividing could give infinity or NaN.
        if (std::fabs(ds[i]) < 1e-9f) {
            if (os[i] < ls[i] || os[i] > hs[i]) return std::nullopt;
            continue;
        }
        float t1 = (ls[i] - os[i]) / ds[i], t2 = (hs[i] - os[i]) / ds[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    if (tmax < 0) return std::nullopt;
    // An origin inside the box has a negative entry, reported as distance 0.
    return std::max(tmin, 0.0f);
}

void Visit(Node& node, const Ray& ray, float radius, float maxDistance, std::uint32_t mask,
           std::optional<RaycastHit>& best) {
    // Drops the whole subtree, while a node that merely lacks a collider or fails the mask still
    // has its children visited.
    if (!node.activeSelf() || node.destroyRequested()) return;
    // The layer range is checked first because shifting a 32-bit value by a negative count or by
    // 32 or more is undefined.
    if (node.collider && node.layer >= 0 && node.layer < 32 && ((mask >> node.layer) & 1u)) {
        Mat4 world = node.worldMatrix();
        Mat4 inv = world.Inverse();
        Vec3 o = inv.TransformPoint(ray.origin);
        // Not normalized on purpose, and the caller must pass a unit direction. At scale 2 its
        // local length is 0.5, so a face 4 world units away is 2 local units away and t = 2 / 0.5
        // = 4.
        Vec3 d = inv.TransformDirection(ray.direction);
        // Grow the box by the radius measured in local units along each axis.
        Vec3 ax{world.at(0, 0), world.at(1, 0), world.at(2, 0)};
        Vec3 ay{world.at(0, 1), world.at(1, 1), world.at(2, 1)};
        Vec3 az{world.at(0, 2), world.at(1, 2), world.at(2, 2)};
        auto grow = [&](Vec3 axis) {
            float l = axis.Length();
            return l > 0 ? radius / l : 0.0f;
        };
        Vec3 g{grow(ax), grow(ay), grow(az)};
        Vec3 half = node.collider->size * 0.5f;
        Vec3 lo = node.collider->center - half - g;
        Vec3 hi = node.collider->center + half + g;
        float dl = d.Length();
        if (dl > 0) {
            if (auto t = RayBox(o, d, lo, hi)) {
                // Local ray parameter equals world distance because d is the mapped unit direction.
                float distance = *t;
                // The strict comparison keeps the first node visited on a tie, so a parent wins
                // over its children.
                if (distance <= maxDistance && (!best || distance < best->distance)) {
                    best = RaycastHit{&node, distance};
                }
            }
        }
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        Visit(*node.child(i), ray, radius, maxDistance, mask, best);
    }
}

}  // namespace

std::optional<RaycastHit> SphereCast(Engine& engine, const Ray& ray, float radius,
                                     float maxDistance, std::uint32_t layerMask) {
    std::optional<RaycastHit> best;
    for (std::size_t i = 0; i < engine.rootCount(); ++i)
        Visit(*engine.root(i), ray, radius, maxDistance, layerMask, best);
    return best;
}

}  // namespace engine
