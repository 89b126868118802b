// The orthographic camera: what part of the world the screen shows.
#pragma once

#include "platform/scene/component.hpp"
#include "platform/core/math.hpp"

namespace platform {

// Screen points are pixels with the origin at the bottom-left corner and y up; the camera
// shows `orthographicSize` world units from the screen's centre to its top edge.
class Camera : public CopyableComponent<Camera> {
public:
    MIMLET_COMPONENT_NAME(Camera)

    float orthographicSize = 5;

    float aspect() const;
    // z of the screen point is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
};

}  // namespace platform
