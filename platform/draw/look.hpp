// How a figure and a burst look at a moment: the figure's pose keyframes as data, and both as
// layers of pictures with their transforms, so that every painter only draws what it is given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/draw_list.hpp"

namespace platform {

// How a figure stands at a moment of one of its animations.
struct FigurePose {
    float dy = 0;   // lift, in figure heights
    float sx = 1;   // width and height scale about the feet
    float sy = 1;
    float rot = 0;  // radians, clockwise on the screen
    float look = 0;     // 1 = eyes raised
    bool blink = false;
    bool open = false;  // mouth open

    bool AtRest() const { return dy == 0 && sx == 1 && sy == 1 && rot == 0 && !blink; }
};

// The pose of `animation` at `t` seconds into it; an animation without keyframes stands at rest.
// `calm` (the player asked for less motion) leaves the idle hops out.
FigurePose PoseAt(std::string_view animation, float t, bool calm = false);

// A figure command's layers (the body of its skin, eyes, mouth) posed `t` seconds into
// `animation`, drawn from the pictures in folder `figure`, and the motion they show.
void PoseFigure(DrawCommand& c, std::string_view figure, std::string_view skin, std::string_view animation,
                float t, bool calm);

// A burst command's sparks `t` seconds in: they fly out from its centre and drift down as they turn.
void SparkBurst(DrawCommand& c, float t);

}  // namespace platform
