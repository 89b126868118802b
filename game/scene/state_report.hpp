// The game's state as one JSON object: what the CLI prints and the browser's debug hook returns.
#pragma once

#include <string>

#include "platform/engine.hpp"
#include "platform/json.hpp"

namespace game {

// Reads the running scene; changes nothing except taking the log entries it reports.
platform::Json StateReport(platform::Engine& engine);

// The screen point (pixels, origin bottom-left) of box i's centre, or nullopt when there is none.
std::optional<platform::Vector2> BoxScreenPoint(platform::Engine& engine, int i);

}  // namespace game
