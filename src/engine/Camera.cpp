/*
 * Converts between world positions and screen pixels for an orthographic camera. Both directions
 * rest on pixelRect and viewMatrix, so a change to one mapping needs the matching change in the
 * other. The camera is registered with the engine from OnEnable until OnDisable.
 */
#include "engine/Camera.h"

#include "engine/Engine.h"
#include "engine/Node.h"

namespace engine {

Rect Camera::pixelRect() const {
    const Screen& s = engine().screen();
    return {viewport.x * s.width, viewport.y * s.height, viewport.width * s.width,
            viewport.height * s.height};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    const Node& n = node();
    Vec3 t, e, s;
    Decompose(n.worldMatrix(), t, e, s);
    // The node's scale is left out, so a scaled parent does not zoom the view.
    return (Mat4::Translation(t) * Mat4::Rotation(e)).Inverse();
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = viewMatrix().TransformPoint(world);
    Rect r = pixelRect();
    float halfH = orthographicSize;
    float halfW = orthographicSize * aspect();
    // View x from -halfW to halfW spans the rect: with halfW 10 and a rect 800 wide starting at 0,
    // x = 5 lands on pixel 600.
    return {r.x + (v.x / halfW + 1) * 0.5f * r.width, r.y + (v.y / halfH + 1) * 0.5f * r.height,
            v.z};
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
    Rect r = pixelRect();
    float halfH = orthographicSize;
    float halfW = orthographicSize * aspect();
    // An empty rect would divide by zero; the ray then starts from the centre of the view.
    float vx = r.width > 0 ? ((pixel.x - r.x) / r.width * 2 - 1) * halfW : 0;
    float vy = r.height > 0 ? ((pixel.y - r.y) / r.height * 2 - 1) * halfH : 0;
    Mat4 toWorld = viewMatrix().Inverse();
    // Start well behind the camera so that nodes beside or behind its plane can be picked too.
    constexpr float kBehind = 1000.0f;
    Vec3 origin = toWorld.TransformPoint({vx, vy, -kBehind});
    Vec3 dir = toWorld.TransformDirection({0, 0, 1}).Normalized();
    return {origin, dir};
}

void Camera::OnEnable() {
    engine().RegisterCamera(this);
}
void Camera::OnDisable() {
    engine().UnregisterCamera(this);
}

}  // namespace engine
