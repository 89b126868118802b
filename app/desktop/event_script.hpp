// A test's script of player actions, played into the window through SDL's own event queue.
#pragma once

#include <SDL.h>

#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace desktop {

// One line of a script. The words are the headless game's (`tap`, `wait`, `state`, `quit`)
// where the two mean the same, so that a scenario reads alike in both.
struct ScriptStep {
    enum class Kind { Tap, Key, Wait, State, Screenshot, Quit };
    Kind kind = Kind::State;
    int box = 0;          // Tap
    SDL_Keycode key = SDLK_UNKNOWN;  // Key, with the modifiers held
    Uint16 modifiers = KMOD_NONE;
    long frames = 0;      // Wait: frames of 1/60 s
    std::string file;     // Screenshot
    int line = 0;         // where it was written, for messages
};

// One command a line; `#` starts a comment and blank lines are skipped:
//   tap I            a left click (button down, then up) at the centre of box I
//   key NAME         a key pressed and let go; NAME is SDL's name of the key (1, -, Z, Return,
//                    Space, Left, Tab, Escape, Backspace...), after shift+ or ctrl+ for a
//                    modifier held with it (ctrl+Q)
//   wait SECONDS     let that much game time pass, in frames of 1/60 s
//   state            print the game's state as one JSON line on standard output
//   screenshot FILE  save the frame as a PNG
//   quit             close the window, as a player would
// Throws std::runtime_error naming the line of the first bad one.
std::vector<ScriptStep> ParseScript(std::istream& in);

// Plays a script into a window: a click or a key is pushed as the SDL mouse or key events a real
// one makes, so that it takes the game's own path from the event loop; a quit is pushed as
// SDL_QUIT.
class ScriptPlayer {
public:
    struct Hooks {
        // Box i's centre in window coordinates (the mouse's), or nothing when there is none.
        std::function<std::optional<platform::Vector2>(int box)> boxPoint;
        std::function<void()> printState;
        std::function<bool(const std::string& file)> screenshot;
    };
    ScriptPlayer(std::vector<ScriptStep> steps, Uint32 windowId, Hooks hooks);

    // Called once a frame, after it is drawn and before it is presented: runs the steps due.
    // A click, a key or a quit ends the frame's steps, so that the next step sees it handled. False
    // when a step failed (the reason is on stderr); the script then stops.
    bool AfterFrame();
    bool Done() const { return next_ >= steps_.size(); }

private:
    bool Run(const ScriptStep& step);

    std::vector<ScriptStep> steps_;
    Uint32 windowId_;
    Hooks hooks_;
    std::size_t next_ = 0;
    long waitFrames_ = 0;
};

}  // namespace desktop
