// Which game command a key stands for on the desktop.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>

#include "platform/ui/focus_rows.hpp"

namespace desktop {

using platform::Step;

struct KeyCommand {
    enum class Kind {
        TapBox,          // `box`: a tap on that box, counted from 0 in board order
        Move,            // `step`: the focus moves
        Activate,        // the focused box or panel button is pressed
        Button,          // `handler`: a press on the showing button bound to it
        Back,            // the open panel is closed, or the menu opened
        NextButton,      // the focus goes to the open panel's next button
        PreviousButton,  // ... or to its previous one
        Quit,            // the window closes
    };
    Kind kind = Kind::Activate;
    int box = 0;
    Step step = Step::Right;
    std::string_view handler = {};

    friend bool operator==(const KeyCommand&, const KeyCommand&) = default;
};

// The command of a key going down, or nothing. A key held down repeats only the focus moves:
// a repeated tap would lift and drop again. With Ctrl, Alt or the system key held, only
// Ctrl+Q (or the system key with Q) means something, so the desktop's own shortcuts stay free.
std::optional<KeyCommand> KeyCommandFor(SDL_Keycode key, Uint16 modifiers, bool repeat);

}  // namespace desktop
