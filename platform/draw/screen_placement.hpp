// Where a draw command lands on the screen, the one mapping every painter uses.
#pragma once

#include <optional>

#include "platform/draw/draw_list.hpp"

namespace platform {

class Engine;

// A command's rectangle in screen pixels, origin top-left and y down as painters draw: the
// centre (x, y) and the size (w, h).
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    // The picture covers the whole screen (a backdrop, a panel's dimming), so a painter may
    // carry it on to the edges of a window larger than the stage.
    bool spansScreen = false;
};

// A command's layer as a painter draws it, in screen pixels: the picture's rectangle (x, y, w,
// h) is carried by the linear part (a, b, c, d) and then moved to the origin (ox, oy); it is
// rasterised at rasterW × rasterH.
struct ScreenLayer {
    float a = 1, b = 0, c = 0, d = 1, ox = 0, oy = 0;
    float x = 0, y = 0, w = 0, h = 0;
    float rasterW = 0, rasterH = 0;
};

ScreenLayer PlaceLayer(const DrawLayer& layer, const ScreenRect& command);

// World commands go through the main camera, canvas commands are stretched from the design
// canvas to the screen. Made once per frame: it reads the camera and the screen size then.
class ScreenPlacement {
public:
    explicit ScreenPlacement(const Engine& engine);
    // nullopt for a world command when there is no camera to see it through.
    std::optional<ScreenRect> Place(const DrawCommand& c) const;

private:
    const class Camera* camera_;
    float width_, height_, perUnit_, canvasX_, canvasY_;
};

}  // namespace platform
