// The desktop's keyboard play: keys become the presses a player's finger would make.
#pragma once

#include <optional>
#include <vector>

#include "app/desktop/key_map.hpp"
#include "platform/core/engine.hpp"
#include "platform/draw/screen_placement.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/ui.hpp"

namespace desktop {

// The panel on top, if one is open: the one whose backing covers the screen with the highest
// order (backings catch every press, so it is the only panel a press can reach), with its
// showing buttons in reading order.
struct OpenPanel {
    platform::GameObject* root = nullptr;
    std::vector<platform::Button*> buttons;
};
std::optional<OpenPanel> TopPanel(platform::Engine& engine);

// Every key acts by a press at a box's or a button's centre, the press a click there makes, so
// the game's own rules and sounds answer it; nothing here changes the game's state. What it
// keeps is interface state: which box the focus ring is on and which panel button has the
// focus. The ring shows from the first key that needs it until the mouse or a finger is used.
//
// Escape closes the open panel by the button a player would take to leave it: the menu's
// close, the consent window's Cancle, the rating question's decline (which shows the sorry
// panel, as declining does), the sorry panel's continue, and the winning panel's next, its only
// way out. With no panel open it opens the menu.
class Keyboard {
public:
    explicit Keyboard(platform::Engine& engine) : engine_(engine) {}

    // Every command but Quit, which is the window's to carry out.
    void Run(const KeyCommand& command);
    // A press by the mouse or a finger: the player has left the keyboard, the rings go.
    void PointerUsed();
    // Where the focus ring is this frame, in screen pixels with the origin top-left as
    // painters place things: around the focused box's picture, or around the focused button of
    // the open panel. Nothing while the ring is hidden, or when a panel covers the board.
    std::optional<platform::ScreenRect> Ring() const;

private:
    std::vector<platform::Vector2> BoxPoints() const;
    void Press(platform::Vector2 screenPoint);
    void PressButton(const platform::Button& button);
    void RunOnPanel(const KeyCommand& command, const OpenPanel& panel);
    void RunOnBoard(const KeyCommand& command);
    platform::Button* Focused(const OpenPanel& panel) const;

    platform::Engine& engine_;
    int box_ = 0;  // the focused box, in board order; kept within the board when read
    bool boxRing_ = false;
    platform::Ref<platform::GameObject> panel_;  // the panel whose button has the focus
    platform::Ref<platform::Button> button_;
};

}  // namespace desktop
