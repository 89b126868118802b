/*
 * Moves the focus by gathering the boxes' screen points and letting StepByRows choose among them,
 * with a row tolerance taken from the screen height.
 */
#include "game/scene/box_focus.hpp"

#include <vector>

#include "game/scene/state_report.hpp"

namespace game {

int StepBoxFocus(platform::Engine& engine, int from, platform::Step step) {
    std::vector<platform::Vector2> points;
    for (int i = 0;; ++i) {
        const auto p = BoxScreenPoint(engine, i);
        // The first index without a point ends the list, so positions in it equal box numbers.
        if (!p) break;
        points.push_back(*p);
    }
    return platform::StepByRows(points, from, step,
                                platform::RowTolerance(static_cast<float>(engine.screen().height)));
}

}  // namespace game
