// The solver at the player's side.
#include "game/assist/play_coach.hpp"

#include <cmath>

#include "game/assist/solver_tally.hpp"
#include "game/board/box.hpp"
#include "game/board/game_play_controller.hpp"
#include "game/levels/graphic_controller.hpp"
#include "game/ui/gui_manager.hpp"
#include "platform/core/engine.hpp"

namespace game {
namespace {
// The pulse: a slow breath of the ring's size, enough to catch the eye without hiding a piece.
constexpr double kPulsePerSecond = 1.5;
constexpr float kPulseDepth = 0.08f;
constexpr double kTwoPi = 6.283185307179586;

// The banner speaks only of what the solver has proven: a board it cannot tell about within
// its bound shows none, and "no way out" is said only when the extra box is spent, not allowed,
// or proven not to help.
std::optional<WayOut> WayOutOf(const Puzzle& board, const BoardAnalysis& now, bool extraBoxLeft) {
    if (now.winnable != false) return std::nullopt;
    if (!extraBoxLeft) return WayOut::RewindOrReplay;
    // The extra box comes in empty, last on the board.
    Puzzle withExtraBox = board;
    withExtraBox.boxes.emplace_back();
    const std::optional<bool> saved = Analyse(withExtraBox).winnable;
    if (!saved) return std::nullopt;
    return *saved ? WayOut::ExtraBox : WayOut::RewindOrReplay;
}
}  // namespace

std::vector<const Box*> PlayCoach::BoardBoxes() const {
    std::vector<const Box*> boxes;
    if (!play || !play->GraphicController) return boxes;
    for (const auto& ref : play->GraphicController->Boxes)
        if (ref && ref->gameObject().activeInHierarchy()) boxes.push_back(ref.Get());
    return boxes;
}

bool PlayCoach::Look(const Puzzle& board) {
    const bool extraBoxLeft = play->CanAddOneBox();
    if (looked_ && board.boxes == lookedAt_ && extraBoxLeft == lookedWithExtraBox_) return false;
    lookedAt_ = board.boxes;
    lookedWithExtraBox_ = extraBoxLeft;
    looked_ = true;
    const SolvePurposeScope purpose(SolvePurpose::Check);
    analysis_ = Analyse(board);
    wayOut_ = WayOutOf(board, analysis_, extraBoxLeft);
    return true;
}

void PlayCoach::Update() {
    GUIManager& gui = platform::Deref(GUIManager::Instance());
    const auto boxes = BoardBoxes();
    if (boxes.empty()) {
        // Between a clearing and the next build there is no board to speak of.
        looked_ = false;
        analysis_ = {};
        wayOut_.reset();
        HideHint();
        gui.ShowStuckBanner(false, false);
        return;
    }
    // Stacks change with a move, an undo, an extra box or a build; only then is the board
    // solved again.
    if (Look(PuzzleOfBoard(boxes, play->maxValueCols, play->maxCols))) HideHint();
    gui.ShowStuckBanner(wayOut_.has_value(), wayOut_ == WayOut::ExtraBox);
    if (gui.movesText) gui.movesText->text = "Moves: " + std::to_string(play->movesMade);
    if (!hint_) return;
    const bool pressed = engine().pressesDelivered() != pressesAtHint_;
    const bool expired = engine().time().time - hintShownAt_ >= hintSeconds;
    if (pressed || expired)
        HideHint();
    else
        PlaceHint(boxes);
}

void PlayCoach::ShowHint() {
    const SolvePurposeScope purpose(SolvePurpose::Hint);
    HideHint();
    const auto boxes = BoardBoxes();
    if (boxes.empty()) return;
    const Puzzle board = PuzzleOfBoard(boxes, play->maxValueCols, play->maxCols);
    // The frame's own look at this board answers already, unless the press changed it.
    Look(board);
    const BoardAnalysis& now = analysis_;
    if (!now.best) return;
    BoardMove move = *now.best;
    if (play->IsPeeking() && play->currentBox) {
        int lifted = -1;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i] == play->currentBox.Get()) lifted = static_cast<int>(i);
        if (lifted >= 0 && move.from != lifted)
            if (auto fromLifted = OptimalMoveFrom(board, lifted, *now.movesLeft)) move = *fromLifted;
    }
    hint_ = move;
    hintShownAt_ = engine().time().time;
    pressesAtHint_ = engine().pressesDelivered();
    PlaceHint(boxes);
}

void PlayCoach::HideHint() {
    hint_.reset();
    if (hintRing) hintRing->SetActive(false);
    if (hintMarker) hintMarker->SetActive(false);
}

void PlayCoach::PlaceHint(const std::vector<const Box*>& boxes) {
    const auto from = static_cast<std::size_t>(hint_->from), to = static_cast<std::size_t>(hint_->to);
    if (from >= boxes.size() || to >= boxes.size()) return HideHint();
    const platform::GameObject& lift = boxes[from]->gameObject();
    const platform::GameObject& drop = boxes[to]->gameObject();
    if (hintRing) {
        const double t = engine().time().time - hintShownAt_;
        const float breath =
            1 + kPulseDepth * static_cast<float>(std::sin(kTwoPi * kPulsePerSecond * t));
        const platform::Vector3 s = lift.lossyScale();
        hintRing->SetActive(true);
        hintRing->SetPosition(lift.position());
        hintRing->SetLocalScale({s.x * breath, s.y * breath, 1});
    }
    if (hintMarker) {
        const platform::Vector3 s = drop.lossyScale();
        hintMarker->SetActive(true);
        hintMarker->SetPosition(drop.position() + platform::Vector3{0, markerRise * s.y, 0});
        hintMarker->SetLocalScale({s.x, s.y, 1});
    }
}

}  // namespace game
