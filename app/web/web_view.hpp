// What the page's accessible mirror and focus ring need of the running game, cheap enough to read every frame.
#pragma once

#include <string>

#include "platform/core/engine.hpp"

namespace web {

// The page looks every frame for a change, and the full state report lists every effect still
// held (thousands after a long game, tens of milliseconds to write and parse): this is the
// report's board, panel and HUD fields under the report's names, read without the held log and
// events, plus where each box (its picture, and its `tap` area) and showing button stands and
// the texts that show, each with its letters' `size`. Positions are stage pixels of the
// 1080×1920 design, origin bottom-left: x, y the centre, w, h the size.
// Changes nothing. JSON text, written without building a tree.
std::string AccessView(platform::Engine& engine);

}  // namespace web
