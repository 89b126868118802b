// The solver at the player's side: whether the board can still be won, the hint, the banner
// that says when it cannot.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/assist/board_analysis.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/draw/sprite.hpp"

namespace game {

class Box;
class GamePlayController;

// What still helps a board that cannot be won as it stands.
enum class WayOut {
    ExtraBox,        // the unused extra box: with it the board can be won
    RewindOrReplay,  // nothing else
};

// Watches the board once per frame and looks at it again whenever its stacks change: after a
// move, an undo, an extra box or a new build. It only reads the board; its hint and banner are
// drawings and a panel of their own.
class PlayCoach : public platform::CopyableComponent<PlayCoach> {
public:
    MIMLET_COMPONENT_NAME(PlayCoach)

    platform::Ref<GamePlayController> play;
    // The pulse around the box to lift from, and the marker above the box to drop on.
    platform::Ref<platform::GameObject> hintRing;
    platform::Ref<platform::GameObject> hintMarker;
    // How long a hint shows when no press comes first.
    float hintSeconds = 3;
    // How far above a box's centre the marker sits, in the box's own units.
    float markerRise = 3.2f;

    void Update() override;
    void RemapReferences(const platform::ReferenceMap& map) override {
        map.All(play, hintRing, hintMarker);
    }

    // Shows one optimal next move from the board as it stands, or nothing when there is none.
    void ShowHint();
    void HideHint();

    // Whether the board as it stands can still be won; empty while unknown or with no board.
    std::optional<bool> winnable() const { return analysis_.winnable; }
    std::optional<int> movesLeft() const { return analysis_.movesLeft; }
    // The move the hint shows, while it shows.
    std::optional<BoardMove> hint() const { return hint_; }
    // While the board as it stands is proven lost, what the banner offers; empty otherwise.
    std::optional<WayOut> wayOut() const { return wayOut_; }

private:
    std::vector<const Box*> BoardBoxes() const;
    // Solves the board again when its stacks, or whether the extra box can still be added,
    // differ from the last look; true when they did.
    bool Look(const Puzzle& board);
    void PlaceHint(const std::vector<const Box*>& boxes);

    std::vector<std::vector<int>> lookedAt_;
    bool lookedWithExtraBox_ = false;
    bool looked_ = false;
    BoardAnalysis analysis_;
    std::optional<WayOut> wayOut_;
    std::optional<BoardMove> hint_;
    double hintShownAt_ = 0;
    std::uint64_t pressesAtHint_ = 0;
};

}  // namespace game
