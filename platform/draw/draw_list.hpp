// The flat list of things to draw this frame, built by the engine and executed by a front end.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

enum class DrawSpace { World, Canvas };

struct DrawCommand {
    DrawSpace space = DrawSpace::World;
    std::string sprite;      // asset name of the picture; empty for a text
    std::string text;        // for texts
    Vector3 position;        // centre, in world units or canvas pixels
    Vector2 size;            // width and height in the same units
    int order = 0;           // higher draws later (on top)
    float alpha = 1;
    // Seconds into what the picture shows: a figure's animation (named in `text`), a particle
    // burst or a clip. A front end poses and animates from it; 0 for still pictures.
    float time = 0;
};

struct DrawList {
    std::vector<DrawCommand> commands;
};

// The one table a front end fills in to put a frame on its screen.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Draw(const DrawList& list) = 0;
};

// A component that contributes to the draw list.
class Drawable {
public:
    using CastSelf = Drawable;  // components list it among their interfaces
    virtual ~Drawable() = default;
    virtual void AppendDrawCommands(std::vector<DrawCommand>& out) const = 0;
};

}  // namespace platform
