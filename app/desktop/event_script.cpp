// Reading a script, and playing its steps frame by frame.
#include "app/desktop/event_script.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace desktop {
namespace {
// Turns a text script into typed steps, then plays them between drawn frames. Parsing finishes
// before anything is played, so a bad last line stops the script before its first step. The player
// keeps a position in the step list and a countdown of frames; each call to AfterFrame either
// counts down or runs steps until one must wait for the game to react. Taps, keys and quits go
// into SDL's queue, while state and screenshot steps call the hooks directly.
constexpr double kFramesPerSecond = 60;
// Bounds the frame count as well: 86400 × 60 is 5,184,000, which fits a 32-bit long.
constexpr double kLongestWait = 86400;

[[noreturn]] void Bad(int line, const std::string& why) {
    throw std::runtime_error("script line " + std::to_string(line) + ": " + why);
}

// The whole word must be the number: for "12x" from_chars stops at the x, `ptr` differs from
// `end`, and the word is refused. An empty word or a leading plus sign fails too.
template <class T>
bool Number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "ctrl+shift+Tab" as the key and the modifiers; SDLK_UNKNOWN for a name SDL does not know.
std::pair<SDL_Keycode, Uint16> KeyOfName(std::string name) {
    Uint16 modifiers = KMOD_NONE;
    // Passes repeat until one strips nothing, so the prefixes may come in either order. For
    // "ctrl+shift+Tab" the first pass removes ctrl+, the second shift+, and the third finds
    // nothing and leaves "Tab".
    for (bool more = true; more;) {
        more = false;
        for (const auto& [prefix, modifier] : {std::pair{"shift+", KMOD_LSHIFT}, std::pair{"ctrl+", KMOD_LCTRL}}) {
            const std::size_t n = std::char_traits<char>::length(prefix);
            if (name.size() > n && SDL_strncasecmp(name.c_str(), prefix, n) == 0) {
                modifiers = static_cast<Uint16>(modifiers | modifier);
                name.erase(0, n);
                more = true;
            }
        }
    }
    return {SDL_GetKeyFromName(name.c_str()), modifiers};
}

bool Push(SDL_Event& e) {
    // SDL returns 0 when an event filter drops the event, and that counts as sent here; a negative
    // result is the failure.
    if (SDL_PushEvent(&e) >= 0) return true;
    std::fprintf(stderr, "event not sent: %s\n", SDL_GetError());
    return false;
}
}  // namespace

std::vector<ScriptStep> ParseScript(std::istream& in) {
    std::vector<ScriptStep> steps;
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        // The cut comes before the split into words, so a `#` inside a file name also starts a
        // comment.
        if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream line(text);
        std::vector<std::string> w;
        for (std::string word; line >> word;) w.push_back(word);
        if (w.empty()) continue;
        // `w` holds the command word as well, hence n + 1.
        auto args = [&](std::size_t n) {
            if (w.size() != n + 1) Bad(number, w[0] + " takes " + std::to_string(n) + " value(s)");
        };
        ScriptStep step;
        step.line = number;
        if (w[0] == "tap") {
            args(1);
            step.kind = ScriptStep::Kind::Tap;
            if (!Number(w[1], step.box) || step.box < 0) Bad(number, "not a box number: " + w[1]);
        } else if (w[0] == "key") {
            args(1);
            step.kind = ScriptStep::Kind::Key;
            std::tie(step.key, step.modifiers) = KeyOfName(w[1]);
            if (step.key == SDLK_UNKNOWN) Bad(number, "not a key name: " + w[1]);
        } else if (w[0] == "wait") {
            args(1);
            step.kind = ScriptStep::Kind::Wait;
            double seconds = 0;
            // The negated range test also refuses "nan", which from_chars accepts as a double.
            if (!Number(w[1], seconds) || !(seconds >= 0 && seconds <= kLongestWait))
                Bad(number, "a wait is between 0 and 86400 seconds: " + w[1]);
            // Rounded to the nearest frame: 0.5 s gives 30 and 0.01 s gives 1, but 0.005 s gives
            // 0, which does not wait.
            step.frames = std::lround(seconds * kFramesPerSecond);
        } else if (w[0] == "state") {
            args(0);
            step.kind = ScriptStep::Kind::State;
        } else if (w[0] == "screenshot") {
            args(1);
            step.kind = ScriptStep::Kind::Screenshot;
            step.file = w[1];
        } else if (w[0] == "quit") {
            args(0);
            step.kind = ScriptStep::Kind::Quit;
        } else {
            Bad(number, "unknown command " + w[0]);
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptStep> steps, Uint32 windowId, Hooks hooks)
    : steps_(std::move(steps)), windowId_(windowId), hooks_(std::move(hooks)) {}

// A wait of 3 sets the counter after one frame; the next two calls lower it to 2 and 1 and return,
// and the third reaches 0 and runs the following step in that same call.
bool ScriptPlayer::AfterFrame() {
    if (waitFrames_ > 0 && --waitFrames_ > 0) return true;
    while (!Done()) {
        const ScriptStep& step = steps_[next_++];
        if (!Run(step)) {
            // Moving to the end makes Done() true, so later calls run nothing and return true: a
            // failure is reported by one call.
            next_ = steps_.size();
            return false;
        }
        if (step.kind == ScriptStep::Kind::Wait && step.frames > 0) {
            waitFrames_ = step.frames;
            break;
        }
        // The pushed event stays in the queue until the event loop takes it, so a state or
        // screenshot step run now would show the game before the action.
        if (step.kind == ScriptStep::Kind::Tap || step.kind == ScriptStep::Kind::Key ||
            step.kind == ScriptStep::Kind::Quit)
            break;
    }
    return true;
}

bool ScriptPlayer::Run(const ScriptStep& step) {
    switch (step.kind) {
        case ScriptStep::Kind::Tap: {
            // Asked when the step runs, not when the script is read, so the click goes where the
            // box is at that moment.
            const auto at = hooks_.boxPoint(step.box);
            if (!at) {
                std::fprintf(stderr, "script line %d: there is no box %d\n", step.line, step.box);
                return false;
            }
            // One event serves for both halves of the click: SDL copies it into the queue, so it
            // can be changed and pushed again.
            SDL_Event e{};
            e.button.windowID = windowId_;
            e.button.which = 0;  // the mouse, not a touch's copy of it
            e.button.button = SDL_BUTTON_LEFT;
            e.button.clicks = 1;
            e.button.x = static_cast<Sint32>(std::lround(at->x));
            e.button.y = static_cast<Sint32>(std::lround(at->y));
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.state = SDL_PRESSED;
            if (!Push(e)) return false;
            e.type = SDL_MOUSEBUTTONUP;
            e.button.state = SDL_RELEASED;
            return Push(e);
        }
        case ScriptStep::Kind::Key: {
            SDL_Event e{};
            e.key.windowID = windowId_;
            e.key.keysym.sym = step.key;
            // The scancode is looked up in the current keyboard layout, so it can differ between
            // machines for the same key name.
            e.key.keysym.scancode = SDL_GetScancodeFromKey(step.key);
            e.key.keysym.mod = step.modifiers;
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            if (!Push(e)) return false;
            e.type = SDL_KEYUP;
            e.key.state = SDL_RELEASED;
            return Push(e);
        }
        case ScriptStep::Kind::Wait: return true;
        case ScriptStep::Kind::State: hooks_.printState(); return true;
        case ScriptStep::Kind::Screenshot: return hooks_.screenshot(step.file);
        case ScriptStep::Kind::Quit: {
            SDL_Event e{};
            e.type = SDL_QUIT;
            return Push(e);
        }
    }
    return true;
}

}  // namespace desktop
