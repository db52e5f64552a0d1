#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "engine/Camera.h"

namespace engine {

class Engine;
class Node;

struct RaycastHit {
    Node* node = nullptr;
    float distance = 0;  // along the ray from its origin
};

// The nearest active node with a collider that a sphere of `radius` moving along `ray` touches
// (the collider box grown by the radius), among the layers of `layerMask`.
std::optional<RaycastHit> SphereCast(Engine& engine, const Ray& ray, float radius,
                                     float maxDistance = std::numeric_limits<float>::infinity(),
                                     std::uint32_t layerMask = ~0u);

}  // namespace engine
