// Keys as presses at boxes and buttons, and the focus that the arrows and Tab move.
#include "app/desktop/keyboard.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "game/scene/art.hpp"
#include "game/scene/box_focus.hpp"
#include "game/scene/state_report.hpp"

namespace desktop {
namespace {
using platform::Button;
using platform::Engine;
using platform::ReadingOrder;
using platform::RowTolerance;
using platform::StepByRows;
using platform::Vector2;

// The buttons that leave each panel, the first one the open panel has being the one Escape
// presses (the consent window's two answers are both bound to Close: its Cancle is named).
constexpr std::array<std::string_view, 5> kLeaving = {"HideMenu", "Cancle", "DontRate",
                                                      "MoveToWinningCanvas", "NextLevel"};
// The button Activate presses when a panel is open and none of its buttons has the focus.
constexpr std::string_view kNext = "NextLevel";
constexpr std::string_view kMenu = "ActivatingMenu";

// A name can match either the bound handler or the object's own name, which tells apart two
// buttons bound to the same handler.
bool Answers(const Button& b, std::string_view name) {
    return b.onClick.IsBoundTo(name) || b.gameObject().name() == name;
}

// A button at least as large as the canvas in both directions is taken for a panel's backing, and
// is left out of the buttons the focus can reach.
bool CoversCanvas(const Button& b) {
    return b.rect.size.x >= Engine::kCanvasWidth && b.rect.size.y >= Engine::kCanvasHeight;
}

// An object counts as within itself, since the walk up the parents starts at `o`.
bool Within(const platform::GameObject& o, const platform::GameObject& root) {
    for (const platform::GameObject* p = &o; p != nullptr; p = p->parent())
        if (p == &root) return true;
    return false;
}

// Panel buttons are in reading order, so when several answer to the name, the upper one, or the
// left one in a row, wins.
const Button* FirstAnswering(const OpenPanel& panel, std::string_view name) {
    for (const Button* b : panel.buttons)
        if (Answers(*b, name)) return b;
    return nullptr;
}
}  // namespace

// Works the open panel out from the showing buttons on each call: a panel is open when some button
// covers the canvas. The result holds plain pointers into the scene, so it is for immediate use;
// the focus itself is kept in Refs.
std::optional<OpenPanel> TopPanel(Engine& engine) {
    const std::vector<Button*> showing = engine.scene().FindObjectsOfType<Button>();
    const Button* back = nullptr;
    for (const Button* b : showing)
        if (CoversCanvas(*b) && (back == nullptr || b->order >= back->order)) back = b;
    if (back == nullptr) return std::nullopt;
    OpenPanel panel;
    platform::GameObject& backing = back->gameObject();
    // The panel's buttons may be siblings of the backing, so the search starts at its parent; a
    // backing without one is its own root.
    panel.root = backing.parent() != nullptr ? backing.parent() : &backing;
    std::vector<Vector2> centres;
    std::vector<Button*> found;
    for (Button* b : showing)
        if (!CoversCanvas(*b) && Within(b->gameObject(), *panel.root)) {
            found.push_back(b);
            centres.push_back(b->rect.center);
        }
    // `centres` and `found` were filled together, so an index into one is valid in the other.
    for (int i : ReadingOrder(centres, RowTolerance(Engine::kCanvasHeight)))
        panel.buttons.push_back(found[static_cast<std::size_t>(i)]);
    return panel;
}

// Counts up from 0 until there is no such box, so a point's position in the list is its box
// number.
std::vector<Vector2> Keyboard::BoxPoints() const {
    std::vector<Vector2> points;
    for (int i = 0;; ++i) {
        const auto p = game::BoxScreenPoint(engine_, i);
        if (!p) return points;
        points.push_back(*p);
    }
}

// Where the mouse's clicks end up too: a press at a screen point, delivered on the next frame.
void Keyboard::Press(Vector2 screenPoint) { engine_.Press(screenPoint.x, screenPoint.y); }

// Button rects are in canvas units while a press takes screen pixels, hence the conversion.
void Keyboard::PressButton(const Button& button) { Press(engine_.ScreenPoint(button.rect.center)); }

// The remembered focus counts only while its panel is the one given and the button is still among
// those listed. After a panel closes or a button goes away this gives nullptr, with no clearing
// needed.
Button* Keyboard::Focused(const OpenPanel& panel) const {
    if (panel_.Get() != panel.root) return nullptr;
    Button* focused = button_.Get();
    return std::find(panel.buttons.begin(), panel.buttons.end(), focused) != panel.buttons.end() ? focused : nullptr;
}

// Handler buttons and box taps carry their own target and need no focus, so they are handled
// first. The other commands go to the panel if one is open, otherwise to the board.
void Keyboard::Run(const KeyCommand& command) {
    using Kind = KeyCommand::Kind;
    if (command.kind == Kind::Button) {
        if (const auto p = game::ButtonScreenPoint(engine_, command.handler)) Press(*p);
        return;
    }
    if (command.kind == Kind::TapBox) {
        // A tap under an open panel lands on its backing, as a click there would.
        if (const auto p = game::BoxScreenPoint(engine_, command.box)) {
            Press(*p);
            // The focus follows a digit key only while the ring is showing; a digit alone does not
            // bring the ring up.
            if (boxRing_) box_ = command.box;
        }
        return;
    }
    if (const auto panel = TopPanel(engine_)) {
        RunOnPanel(command, *panel);
    } else {
        RunOnBoard(command);
    }
}

void Keyboard::RunOnPanel(const KeyCommand& command, const OpenPanel& panel) {
    using Kind = KeyCommand::Kind;
    const auto& buttons = panel.buttons;
    Button* focused = Focused(panel);
    // Both references are set together because Focused checks the panel as well as the button.
    auto focus = [&](Button* b) {
        panel_ = platform::Ref<platform::GameObject>(panel.root);
        button_ = platform::Ref<Button>(b);
    };
    switch (command.kind) {
        case Kind::Back:
            // The names form the outer loop, so the order of kLeaving decides which button is
            // pressed, not the place on the panel.
            for (std::string_view name : kLeaving)
                if (const Button* b = FirstAnswering(panel, name)) {
                    PressButton(*b);
                    return;
                }
            return;
        case Kind::Activate:
            // Without a focus or a next-level button, the first press just focuses the first
            // button; a second one presses it.
            if (focused != nullptr) {
                PressButton(*focused);
            } else if (const Button* next = FirstAnswering(panel, kNext)) {
                PressButton(*next);
            } else if (!buttons.empty()) {
                focus(buttons.front());
            }
            return;
        case Kind::NextButton:
        case Kind::PreviousButton: {
            if (buttons.empty()) return;
            const bool forward = command.kind == Kind::NextButton;
            const auto at = std::find(buttons.begin(), buttons.end(), focused);
            const std::size_t n = buttons.size();
            // With nothing focused, going forward starts at the first button and going back at the
            // last.
            std::size_t i = forward ? 0 : n - 1;
            if (at != buttons.end()) {
                const auto k = static_cast<std::size_t>(at - buttons.begin());
                // Wraps at both ends: of 3 buttons, forward from 2 gives 3 % 3 = 0, and back from
                // 0 gives (0 + 3 - 1) % 3 = 2. Adding n first keeps the unsigned value from going
                // below zero.
                i = forward ? (k + 1) % n : (k + n - 1) % n;
            }
            focus(buttons[i]);
            return;
        }
        case Kind::Move: {
            if (buttons.empty()) return;
            if (focused == nullptr) {
                focus(buttons.front());
                return;
            }
            std::vector<Vector2> centres;
            for (const Button* b : buttons) centres.push_back(b->rect.center);
            // `focused` is known to be in the list here, so the index is valid and the step gives
            // back a valid one.
            const auto at = static_cast<int>(std::find(buttons.begin(), buttons.end(), focused) - buttons.begin());
            const int to = StepByRows(centres, at, command.step, RowTolerance(Engine::kCanvasHeight));
            focus(buttons[static_cast<std::size_t>(to)]);
            return;
        }
        default: return;
    }
}

void Keyboard::RunOnBoard(const KeyCommand& command) {
    using Kind = KeyCommand::Kind;
    if (command.kind == Kind::Back) {
        if (const auto p = game::ButtonScreenPoint(engine_, kMenu)) Press(*p);
        return;
    }
    // Tab's commands and Quit do nothing on the board.
    if (command.kind != Kind::Move && command.kind != Kind::Activate) return;
    const std::vector<Vector2> points = BoxPoints();
    if (points.empty()) return;
    // The number of boxes may have changed since the last key: with box_ at 11 and 8 boxes left,
    // it becomes 7.
    box_ = std::clamp(box_, 0, static_cast<int>(points.size()) - 1);
    // The first key that needs the ring only shows it, where it was: the player sees which
    // box the next key acts on before anything is tapped.
    if (!boxRing_) {
        boxRing_ = true;
        return;
    }
    if (command.kind == Kind::Move)
        box_ = game::StepBoxFocus(engine_, box_, command.step);
    else
        Press(points[static_cast<std::size_t>(box_)]);
}

// `box_` is kept, so the ring comes back at the same box when the keyboard is used again.
void Keyboard::PointerUsed() {
    boxRing_ = false;
    button_ = nullptr;
    panel_ = nullptr;
}

std::optional<platform::ScreenRect> Keyboard::Ring() const {
    if (!boxRing_ && !button_) return std::nullopt;  // a mouse player's frames: nothing to find
    const platform::ScreenPlacement placement(engine_);
    if (const auto panel = TopPanel(engine_)) {
        const Button* focused = Focused(*panel);
        if (focused == nullptr) return std::nullopt;
        // The button is described as a canvas draw command so that ScreenPlacement turns its rect
        // into screen pixels, as it does for the box pictures below.
        platform::DrawCommand c;
        c.space = platform::DrawSpace::Canvas;
        c.position = {focused->rect.center.x, focused->rect.center.y, 0};
        c.size = focused->rect.size;
        return placement.Place(c);
    }
    if (!boxRing_) return std::nullopt;
    const std::vector<Vector2> points = BoxPoints();
    if (points.empty()) return std::nullopt;
    // Clamped again because the boxes may have changed with no key pressed in between.
    const Vector2 p = points[static_cast<std::size_t>(std::clamp(box_, 0, static_cast<int>(points.size()) - 1))];
    // The box's own picture as this frame draws it; its centre is the box's.
    const float x = p.x, y = static_cast<float>(engine_.screen().height) - p.y;
    std::optional<platform::ScreenRect> best;
    for (const platform::DrawCommand& c : engine_.drawList().commands) {
        if (c.space != platform::DrawSpace::World || c.sprite != game::art::Box) continue;
        const auto r = placement.Place(c);
        // Skips pictures that do not contain the box's point; `x` and `y` of a placed rectangle
        // are its centre, hence the half sizes.
        if (!r || std::fabs(r->x - x) > r->w / 2 || std::fabs(r->y - y) > r->h / 2) continue;
        // Where pictures overlap, the one centred nearest the point is kept. If none contains it,
        // `best` stays empty and there is no ring.
        if (!best || std::hypot(r->x - x, r->y - y) < std::hypot(best->x - x, best->y - y)) best = r;
    }
    return best;
}

}  // namespace desktop
