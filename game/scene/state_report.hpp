// The game's state as one JSON object: what the CLI prints and the browser's debug hook returns.
#pragma once

#include <string>

#include "platform/core/engine.hpp"
#include "platform/text/json.hpp"

namespace game {

// What a report does with the log entries and trace events it lists: Take lists those since the
// last taking report and removes them (the CLI's `state`); Peek lists every one still held and
// leaves them, so that a reader such as the browser's debug hook changes nothing at all.
enum class ReportReads { Take, Peek };

// Reads the running scene; changes nothing except, with Take, taking the entries it reports.
platform::Json StateReport(platform::Engine& engine, ReportReads reads = ReportReads::Take);

// The screen point (pixels, origin bottom-left) of box i's centre, or nullopt when there is none.
std::optional<platform::Vector2> BoxScreenPoint(platform::Engine& engine, int i);

}  // namespace game
