// The flat list of things to draw this frame, built by the engine and executed by a front end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

enum class DrawSpace { World, Canvas };

// A plane transform: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// One picture of a command drawn with a transform (a figure's body, a spark). Its frame's unit
// is the command's height on the screen, with the origin at the command's centre and y down, so
// that a turn stays a turn at any size: `rect` (x, y, width, height) is where the picture lies
// before `transform` carries it into that frame.
struct DrawLayer {
    std::string sprite;
    Affine transform;
    float x = 0, y = 0, w = 0, h = 0;
    Vector2 raster;  // the size to rasterise it at, in the same unit: larger where it stretches
};

// A line of a laid-out text and where it stands, in device pixels from the centre of its
// command as placed on the screen: the line's centre across and its baseline down.
struct TextLine {
    std::string text;
    float x = 0, y = 0;
};

// A text as the front end sets it, decided once for every painter: its lines, the font's size
// and the outline's width in device pixels, and the colours (0xRRGGBB) of the letters and of
// the outline, a stroke centred on their edges.
struct LaidText {
    std::vector<TextLine> lines;
    int px = 0;
    float outline = 0;
    std::uint32_t fill = 0, stroke = 0;
    // The font's extent could not be measured: each line's y is its middle, for the painter's
    // own middle baseline.
    bool middles = false;
};

// The motion a layered command shows, for the curious and for tests: a figure lifting, falling
// or hopping where it stands, or a burst's sparks.
enum class Motion : std::uint8_t { None, Lift, Fall, Hop, Sparks };

struct DrawCommand {
    DrawSpace space = DrawSpace::World;
    std::string sprite;      // asset name of the picture; empty for a text
    std::string text;        // for texts, as written
    Vector3 position;        // centre, in world units or canvas pixels
    Vector2 size;            // width and height in the same units
    int order = 0;           // higher draws later (on top)
    float alpha = 1;
    // Seconds into what the picture shows: a figure's animation (named in `text`), a particle
    // burst or a clip; 0 for still pictures. Figures and bursts are posed from it in `layers`.
    float time = 0;
    // When not empty, the command is drawn as these pictures, in order, and not as `sprite`.
    std::vector<DrawLayer> layers;
    Motion motion = Motion::None;
    // A text's lines, laid out at the device's pixels (the engine's, until it lays out the next
    // list); none where no front end measures texts.
    const LaidText* laid = nullptr;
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
