// How a mimlet stands at a moment of one of its animations: lift, squash, tilt and face.
#pragma once

#include <string_view>

namespace desktop {

struct FigurePose {
    float dy = 0;   // lift, in figure heights
    float sx = 1;   // width and height scale about the feet
    float sy = 1;
    float rot = 0;  // radians, clockwise on the screen
    bool blink = false;
    bool open = false;  // mouth open
    float look = 0;     // 1 = eyes raised
};

// The same keyframes as the web front end's, so both show the same figure at the same moment.
FigurePose PoseAt(std::string_view animation, float t);

}  // namespace desktop
