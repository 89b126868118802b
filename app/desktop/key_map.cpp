// The desktop's keys: digits for boxes, arrows for the focus, letters for the HUD's buttons.
#include "app/desktop/key_map.hpp"

namespace desktop {
namespace {
using Kind = KeyCommand::Kind;

KeyCommand Of(Kind kind) { return KeyCommand{kind}; }
KeyCommand Tap(int box) { return KeyCommand{Kind::TapBox, box}; }
KeyCommand Move(Step step) { return KeyCommand{Kind::Move, 0, step}; }
KeyCommand Press(std::string_view handler) { return KeyCommand{Kind::Button, 0, Step::Right, handler}; }

// Digits 1 to 9 are boxes 1 to 9, then 0, - and = the tenth to twelfth: the keys' order on the
// top row, on the keypad as well.
std::optional<int> BoxOf(SDL_Keycode key) {
    if (key >= SDLK_1 && key <= SDLK_9) return key - SDLK_1;
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return key - SDLK_KP_1;
    switch (key) {
        case SDLK_0: case SDLK_KP_0: return 9;
        case SDLK_MINUS: case SDLK_KP_MINUS: return 10;
        case SDLK_EQUALS: case SDLK_KP_EQUALS: return 11;
        default: return std::nullopt;
    }
}
}  // namespace

std::optional<KeyCommand> KeyCommandFor(SDL_Keycode key, Uint16 modifiers, bool repeat) {
    if ((modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) {
        const bool quitChord = (modifiers & (KMOD_CTRL | KMOD_GUI)) != 0 && (modifiers & KMOD_ALT) == 0;
        if (key == SDLK_q && quitChord && !repeat) return Of(Kind::Quit);
        return std::nullopt;
    }
    switch (key) {
        case SDLK_LEFT: return Move(Step::Left);
        case SDLK_RIGHT: return Move(Step::Right);
        case SDLK_UP: return Move(Step::Up);
        case SDLK_DOWN: return Move(Step::Down);
        case SDLK_TAB: return Of((modifiers & KMOD_SHIFT) != 0 ? Kind::PreviousButton : Kind::NextButton);
        default: break;
    }
    if (repeat) return std::nullopt;
    if (const auto box = BoxOf(key)) return Tap(*box);
    switch (key) {
        case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_SPACE: return Of(Kind::Activate);
        case SDLK_ESCAPE: return Of(Kind::Back);
        case SDLK_z: case SDLK_BACKSPACE: return Press("Rewind");
        case SDLK_r: return Press("Replay");
        case SDLK_x: return Press("WatchVideo3");
        case SDLK_h: return Press("Hint");
        case SDLK_m: return Press("ActivatingMenu");
        default: return std::nullopt;
    }
}

}  // namespace desktop
