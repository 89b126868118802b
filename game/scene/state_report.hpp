// The game's state as one JSON object: what the CLI prints and the browser's debug hook returns.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/call_ref.hpp"
#include "platform/core/engine.hpp"
#include "platform/text/json.hpp"

namespace platform {
class JsonWriter;
}

namespace game {

class Box;

// What a report does with the log entries and trace events it lists: Take lists those since the
// last taking report and removes them (the CLI's `state`); Peek lists every one still held and
// leaves them, so that a reader such as the browser's debug hook changes nothing at all; Skip
// lists none and leaves them, for a reader that looks every frame and needs only the game (the
// held events run to thousands after a long game).
enum class ReportReads { Take, Peek, Skip };

// Reads the running scene; changes nothing except, with Take, taking the entries it reports.
// Written as text as it is read: building a JSON tree member by member was the larger code in
// the browser's download, and the browser only hands the text on.
std::string StateReportText(platform::Engine& engine, ReportReads reads = ReportReads::Take);

// The same report read back into a tree, for callers that look inside it.
platform::Json StateReport(platform::Engine& engine, ReportReads reads = ReportReads::Take);

// Adds a box's place on the screen to its object in the mirror's boxes.
using BoxPlace = platform::CallRef<void(platform::JsonWriter&, const Box&)>;

// The report's members that the page's accessible mirror reads every frame (app/web/web_view),
// written by the report's own code into `w`'s open object, as a report that skips the held log
// and events has them: level, maxCols, maxValueCols, boxes (pieces and done, then what
// `boxPlace` adds), moves, par, stars, hint, caption, vibrate, rewinds, panels, selected and
// refused; and sound, which is here whether it is on.
void MirrorFields(platform::JsonWriter& w, platform::Engine& engine, const BoxPlace& boxPlace);

// The screen point (pixels, origin bottom-left) of box i's centre, or nullopt when there is none.
std::optional<platform::Vector2> BoxScreenPoint(platform::Engine& engine, int i);

// The screen point (pixels, origin bottom-left) of the centre of the showing button bound to
// `handlerName`, or named so (the consent panel's buttons, which code gives no handler); the
// topmost (highest order) when several show, the first made among equals; nullopt when none
// shows. A press there is the press a player would make on it.
std::optional<platform::Vector2> ButtonScreenPoint(platform::Engine& engine, std::string_view handlerName);

}  // namespace game
