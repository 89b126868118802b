// Which command each desktop key stands for.
#include "app/desktop/key_map.hpp"

#include <gtest/gtest.h>

namespace desktop {
namespace {
using Kind = KeyCommand::Kind;

// Each row gives a key, its modifiers and the command expected of a first press. Shift on a digit
// changes nothing, while on Tab it turns NextButton into PreviousButton.
TEST(KeyMap, EveryKeyOfTheGame) {
    struct Case {
        SDL_Keycode key;
        Uint16 modifiers;
        KeyCommand command;
    };
    // Box numbers count from 0 and follow the key row: 1 gives 0, 9 gives 8, then 0, minus and
    // equals give 9, 10 and 11. The Button rows spell out 0 and Step::Right only because the name
    // is the fourth value in the braces.
    const Case cases[] = {
        {SDLK_1, KMOD_NONE, {Kind::TapBox, 0}}, {SDLK_9, KMOD_NONE, {Kind::TapBox, 8}},
        {SDLK_0, KMOD_NONE, {Kind::TapBox, 9}}, {SDLK_MINUS, KMOD_NONE, {Kind::TapBox, 10}},
        {SDLK_EQUALS, KMOD_NONE, {Kind::TapBox, 11}}, {SDLK_KP_3, KMOD_NONE, {Kind::TapBox, 2}},
        {SDLK_KP_0, KMOD_NONE, {Kind::TapBox, 9}}, {SDLK_1, KMOD_LSHIFT, {Kind::TapBox, 0}},
        {SDLK_LEFT, KMOD_NONE, {Kind::Move, 0, Step::Left}}, {SDLK_UP, KMOD_NONE, {Kind::Move, 0, Step::Up}},
        {SDLK_DOWN, KMOD_NONE, {Kind::Move, 0, Step::Down}}, {SDLK_RIGHT, KMOD_NONE, {Kind::Move, 0, Step::Right}},
        {SDLK_RETURN, KMOD_NONE, {Kind::Activate}}, {SDLK_KP_ENTER, KMOD_NONE, {Kind::Activate}},
        {SDLK_SPACE, KMOD_NONE, {Kind::Activate}}, {SDLK_ESCAPE, KMOD_NONE, {Kind::Back}},
        {SDLK_TAB, KMOD_NONE, {Kind::NextButton}}, {SDLK_TAB, KMOD_RSHIFT, {Kind::PreviousButton}},
        {SDLK_z, KMOD_NONE, {Kind::Button, 0, Step::Right, "Rewind"}},
        {SDLK_BACKSPACE, KMOD_NONE, {Kind::Button, 0, Step::Right, "Rewind"}},
        {SDLK_r, KMOD_NONE, {Kind::Button, 0, Step::Right, "Replay"}},
        {SDLK_x, KMOD_NONE, {Kind::Button, 0, Step::Right, "WatchVideo3"}},
        {SDLK_h, KMOD_NONE, {Kind::Button, 0, Step::Right, "Hint"}},
        {SDLK_m, KMOD_NONE, {Kind::Button, 0, Step::Right, "ActivatingMenu"}},
        {SDLK_q, KMOD_LCTRL, {Kind::Quit}}, {SDLK_q, KMOD_RGUI, {Kind::Quit}},
    };
    for (const Case& c : cases) {
        const auto got = KeyCommandFor(c.key, c.modifiers, false);
        // This has to be an ASSERT, since the next line dereferences the result; an unmapped key
        // ends the test here.
        ASSERT_TRUE(got) << SDL_GetKeyName(c.key);
        EXPECT_EQ(*got, c.command) << SDL_GetKeyName(c.key);
    }
}

TEST(KeyMap, KeysThatMeanNothingHere) {
    struct Case {
        SDL_Keycode key;
        Uint16 modifiers;
        bool repeat;
    };
    // The repeat rows use keys and modifiers that the test above maps to a command, so only the
    // repeat flag can be what silences them. Likewise Ctrl+Q quits, and adding Alt is what takes
    // that away.
    const Case cases[] = {
        {SDLK_q, KMOD_NONE, false},       // Q alone is no quit: one slip would end the game
        {SDLK_a, KMOD_NONE, false},
        {SDLK_r, KMOD_LCTRL, false},      // the desktop's shortcuts are not the game's keys
        {SDLK_1, KMOD_LALT, false},
        {SDLK_q, KMOD_LCTRL | KMOD_LALT, false},
        {SDLK_1, KMOD_NONE, true},        // a held digit would lift and drop again
        {SDLK_RETURN, KMOD_NONE, true},
        {SDLK_z, KMOD_NONE, true},
        {SDLK_ESCAPE, KMOD_NONE, true},
        {SDLK_q, KMOD_LCTRL, true},
    };
    // The modifiers are printed too because Q, 1 and others stand in several rows, and the key
    // name alone would not tell which one failed.
    for (const Case& c : cases)
        EXPECT_FALSE(KeyCommandFor(c.key, c.modifiers, c.repeat)) << SDL_GetKeyName(c.key) << " " << c.modifiers;
}

TEST(KeyMap, AHeldKeyRepeatsOnlyTheFocusMoves) {
    // An empty result compares unequal to any command, so this also proves that the key is mapped.
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(KeyCommandFor(SDLK_RIGHT, KMOD_NONE, true), (KeyCommand{Kind::Move, 0, Step::Right}));
    EXPECT_EQ(KeyCommandFor(SDLK_TAB, KMOD_NONE, true), KeyCommand{Kind::NextButton});
}

}  // namespace
}  // namespace desktop
