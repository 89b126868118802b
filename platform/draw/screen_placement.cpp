// Where a draw command lands on the screen.
#include "platform/draw/screen_placement.hpp"

#include "platform/draw/camera.hpp"
#include "platform/core/engine.hpp"

namespace platform {

// The camera's orthographicSize is half the view's height in world units, so a screen 1000 pixels
// high at size 5 gives 100 pixels per unit. Without a camera perUnit_ is a mere filler, as Place
// turns world commands away before using it.
ScreenPlacement::ScreenPlacement(const Engine& engine)
    : camera_(engine.mainCamera()),
      width_(static_cast<float>(engine.screen().width)),
      height_(static_cast<float>(engine.screen().height)),
      perUnit_(camera_ != nullptr ? height_ / (2 * camera_->orthographicSize) : 1),
      canvasX_(width_ / Engine::kCanvasWidth),
      canvasY_(height_ / Engine::kCanvasHeight) {}

std::optional<ScreenRect> ScreenPlacement::Place(const DrawCommand& c) const {
    ScreenRect r;
    if (c.space == DrawSpace::World) {
        if (camera_ == nullptr) return std::nullopt;
        const Vector3 p = camera_->WorldToScreenPoint(c.position);
        r = {p.x, height_ - p.y, c.size.x * perUnit_, c.size.y * perUnit_};
    } else {
        // Canvas y counts upwards, hence the flip; the two axes scale apart, so a screen of
        // another shape stretches the picture.
        r = {c.position.x * canvasX_, height_ - c.position.y * canvasY_, c.size.x * canvasX_,
             c.size.y * canvasY_};
    }
    // Half a pixel of slack absorbs float rounding; only the size is compared, not the position.
    r.spansScreen = r.w >= width_ - 0.5f && r.h >= height_ - 0.5f;
    return r;
}

// The linear part a to d has no unit and passes unscaled.
ScreenLayer PlaceLayer(const DrawLayer& layer, const ScreenRect& command) {
    // The layer's unit is the command's height, so that a turn stays a turn.
    const float u = command.h;
    const Affine& t = layer.transform;
    return {t.a, t.b, t.c, t.d, command.x + t.e * u, command.y + t.f * u,
            layer.x * u, layer.y * u, layer.w * u, layer.h * u, layer.raster.x * u, layer.raster.y * u};
}

}  // namespace platform
