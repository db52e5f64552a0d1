#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

// An orthographic camera on its node: it looks along the node's +z, with +y up on the screen.
// `orthographicSize` is half the visible height in world units; `viewport` is the part of the
// screen it draws to, in fractions of the screen from the bottom left.
class Camera final : public Component {
public:
    float orthographicSize = 5.0f;
    Rect viewport{0, 0, 1, 1};
    float depth = 0;                  // cameras draw in increasing depth
    std::uint32_t cullingMask = ~0u;  // bit n draws nodes of layer n
    bool clearBackground = false;
    Color background{0, 0, 0, 1};

    // Width over height of the viewport in pixels.
    float aspect() const;
    // The viewport in pixels, origin at the bottom left.
    Rect pixelRect() const;
    // World to camera space (camera at the origin looking along +z); scale is ignored.
    Mat4 viewMatrix() const;
    // Pixels (origin bottom left); z is the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Ray ScreenPointToRay(Vec2 pixel) const;
    bool SeesLayer(int layer) const {
        return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u;
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
