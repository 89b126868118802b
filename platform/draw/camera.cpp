// The orthographic camera.
#include "platform/draw/camera.hpp"

#include "platform/core/engine.hpp"

namespace platform {

// Converts between screen pixels and world units through coordinates running from -1 to 1 across
// the screen, with the camera object's position at the centre. Both directions use the same half
// extents, taken from the current screen size.
float Camera::aspect() const {
    const Screen& s = engine().screen();
    // A screen without height counts as square, avoiding a division by zero.
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Screen& s = engine().screen();
    const Vector3 eye = gameObject().position();
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    // On an 800-pixel width, x = 600 gives 0.5, halfway from centre to right edge.
    const float nx = s.width > 0 ? screen.x / static_cast<float>(s.width) * 2 - 1 : 0;
    const float ny = s.height > 0 ? screen.y / static_cast<float>(s.height) * 2 - 1 : 0;
    return {eye.x + nx * halfW, eye.y + ny * halfH, eye.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Screen& s = engine().screen();
    const Vector3 eye = gameObject().position();
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    const float nx = halfW != 0 ? (world.x - eye.x) / halfW : 0;
    const float ny = halfH != 0 ? (world.y - eye.y) / halfH : 0;
    return {(nx + 1) / 2 * static_cast<float>(s.width), (ny + 1) / 2 * static_cast<float>(s.height),
            world.z - eye.z};
}

}  // namespace platform
