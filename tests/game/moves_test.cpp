// Moves through the real input path: flights, quick second drops, guards and undo.
#include "support/game_fixture.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "game/board/board.hpp"
#include "platform/core/trace.hpp"
#include "platform/draw/camera.hpp"

namespace {
using testing_support::GameFixture;
using testing_support::TablesWithFirstRows;

// Positions come out of float interpolation, so they are compared by distance with a small
// tolerance instead of exactly.
void ExpectNear(platform::Vector3 a, platform::Vector3 b) {
    EXPECT_LT(a.Distance(b), 1e-4f) << a.x << "," << a.y << " vs " << b.x << "," << b.y;
}

// Taps go through the camera and the engine's press handling, so these tests cover the hit on a
// box as well as the move itself.
class Moves : public GameFixture {
protected:
    // Level 1: box 0 bottom-up 1 0 1 0 (0 on top), box 1 0 1 0 1, boxes 2 and 3 empty.
    void SetUp() override {
        GameFixture::SetUp();
        StartAtLevel(1, TablesWithFirstRows({"0,2,2,0,0~0~0,,", "2,2,4,0~1~0~1,1~0~1~0,,"}));
    }
    // Each tap also runs one frame, which counts in the timings below.
    void Tap(int i) {
        const platform::Vector3 s =
            engine->mainCamera()->WorldToScreenPoint(box(i).gameObject().position());
        engine->Press(s.x, s.y);
        Frame();
    }
    // Refers to the piece and not to the place in the stack, so a test can take it before a move
    // and go on watching the same piece in its new box. The box must not be empty.
    game::Mimlet& top(int i) { return *box(i).Mimlets().Peek(); }
};

TEST_F(Moves, AFlightRisesToTheOldTopThenFallsIntoTheNewSlot) {
    game::Mimlet& piece = top(0);
    // Box 2 is empty at this point; the position belongs to the box and is the turning point of
    // the flight.
    const platform::Vector3 newTop = box(2).TopBox()->position();
    Tap(0);
    Tap(2);  // the flight starts with this frame
    // Fifteen frames make 0.25 s, so 14 stop one frame short of the turn and the piece must not be
    // falling yet.
    Frame(14);
    EXPECT_NE(piece.figure().animation(), "Fall");
    Frame(1);  // 0.25 s: at the old top, then in the same step above the new box
    ExpectNear(piece.gameObject().position(), newTop);
    EXPECT_EQ(piece.figure().animation(), "Fall");
    Frame(15);  // 0.5 s: in its slot
    ExpectNear(piece.gameObject().position(), box(2).Targets()[0]->position());
    EXPECT_EQ(piece.figure().animation(), "Idle");
    // The piece now carries the top of box 2 as its target, no longer that of box 0.
    EXPECT_EQ(piece.Toptarget(), box(2).TopBox()->position());
}

// The stacks and the undo list change with the tap, while the figure still has to fly. The piece
// can therefore be lifted out of box 2 before it has arrived there.
TEST_F(Moves, AQuickSecondDropOfAPieceInFlightLandsInTheLastBox) {
    game::Mimlet& piece = top(0);
    Tap(0);
    Tap(2);
    Frame(5);  // still flying
    Tap(2);
    Tap(3);
    EXPECT_EQ(&top(3), &piece);
    EXPECT_TRUE(box(2).Mimlets().Empty());
    EXPECT_EQ(play().movementSaveStack.Count(), 2);
    // Sixty frames leave time for both flights to end, so a first flight still running beside the
    // second would show in the final position.
    Frame(60);
    ExpectNear(piece.gameObject().position(), box(3).Targets()[0]->position());
    EXPECT_EQ(piece.gameObject().parent(), box(3).Targets()[0].Get());
}

// Box 0 has colour 0 on top and box 1 colour 1, so the drop is refused. Moving the piece away
// first means it has to travel back; otherwise the position check would pass without any motion.
// Slot 3 is the top one of a box of four.
TEST_F(Moves, ARefusedDropPlaysFallAtOnceAndReturnsInAQuarterSecond) {
    game::Mimlet& piece = top(0);
    Tap(0);
    piece.gameObject().SetPosition({0, 3, 0});  // as if shaken off its slot
    Tap(1);                                      // top colours differ
    EXPECT_EQ(piece.figure().animation(), "Fall");
    Frame(15);
    ExpectNear(piece.gameObject().position(), box(0).Targets()[3]->position());
}

// Calls the box's handler directly, so it is the box's own check of the panels that is tested,
// whatever a panel does with presses on the screen. Each panel is shown alone, so one cannot cover
// for the other.
TEST_F(Moves, WithTheMenuOrTheWinningPanelShowingABoxIgnoresThePress) {
    for (auto* panel : {&gui().menuPanel, &gui().winningCanvasPanel}) {
        (*panel)->SetActive(true);
        box(0).OnPointerDown();
        EXPECT_FALSE(play().IsPeeking());
        (*panel)->SetActive(false);
    }
    // The control: with both panels hidden the same call lifts a piece, so the refusals above were
    // due to the panels.
    box(0).OnPointerDown();
    EXPECT_TRUE(play().IsPeeking());
}

TEST_F(Moves, UndoTakesBackTheNewestMoveFirst) {
    Tap(0);
    Tap(2);  // A: box 0 → box 2
    Tap(1);
    Tap(3);  // B: box 1 → box 3
    const auto before0 = pieces(0), before1 = pieces(1);
    play().RewindPlay();
    EXPECT_TRUE(pieces(3).empty());
    EXPECT_EQ(pieces(1).size(), 4u);
    EXPECT_EQ(pieces(2).size(), 1u) << "the older move stands";
    play().RewindPlay();
    EXPECT_EQ(pieces(0).size(), 4u);
    EXPECT_TRUE(pieces(2).empty());
    EXPECT_EQ(play().movementSaveStack.Count(), 0);
    // A store without a saved count starts at 5, and each of the two undos uses up one.
    EXPECT_EQ(manager().numberRewinds(), 3);
    EXPECT_EQ(gui().rewindText->text, "3");
    // Lets the returning pieces settle. Afterwards each piece in boxes 0 and 1 must aim at the top
    // of the box it stands in, including the two that came back.
    Frame(40);
    for (int i = 0; i < 2; ++i)
        for (const auto& m : box(i).Mimlets()) EXPECT_EQ(m->Toptarget(), box(i).TopBox()->position());
}

// The finished move from box 0 to box 2 gives the undo something to take back; the lift on box 1
// is a separate, half-made move. All traces of it must go: the effect, the peeking state and
// currentBox.
TEST_F(Moves, UndoWhileAPieceIsLiftedAbandonsTheLift) {
    Tap(0);
    Tap(2);
    Tap(1);  // lift box 1's top, which the undo does not touch
    game::Mimlet& lifted = top(1);
    ASSERT_TRUE(box(1).effect->activeSelf());
    play().RewindPlay();
    EXPECT_FALSE(box(1).effect->activeSelf());
    EXPECT_EQ(lifted.figure().animation(), "Fall");
    EXPECT_FALSE(play().IsPeeking());
    EXPECT_FALSE(play().currentBox);
    EXPECT_EQ(pieces(0).size(), 4u);
}

// The added box gets index 4, after the level's own four, and the undo has to find it like the
// others.
TEST_F(Moves, AMoveIntoTheExtraBoxCanBeUndone) {
    play().AddOneBox();
    ASSERT_EQ(boxCount(), 5);
    Tap(0);
    Tap(4);
    EXPECT_EQ(pieces(4).size(), 1u);
    play().RewindPlay();
    EXPECT_TRUE(pieces(4).empty());
    EXPECT_EQ(pieces(0).size(), 4u);
}

// Level 1 played into a board with every kind of box the move rule tells apart: box 0 done,
// box 1 bottom-up 2 1 1, box 2 full of mixed colours (2 2 2 1), box 3 a lone 1, box 4 empty.
class EveryTap : public Moves {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartAtLevel(1, TablesWithFirstRows(
                            {"0,2,2,0,0~0~0,,", "2,3,5,1~0~0~0,0~1~1~2,1~2~2~2,,"}));
        // Cells list a box from the top down, so box 0 starts as a 1 above three 0s. The first two
        // taps move that 1 to box 3. The next two move the 0 on box 1 to box 0, which then holds
        // four 0s and is done.
        Tap(0);
        Tap(3);
        Tap(1);
        Tap(0);
    }
    // Copies the live scene into the plain board that the rule functions take, so both sides can
    // be compared box by box.
    game::Board Now() {
        game::Board board{{}, play().maxValueCols, play().maxCols};
        for (int i = 0; i < boxCount(); ++i) board.boxes.push_back(pieces(i));
        return board;
    }
    // What a press on box i did, as a player tells it.
    game::TapAction Pressed(int i) {
        // The outcome is told from the difference a tap makes, so the state has to be noted before
        // it.
        const bool wasLifted = play().IsPeeking();
        const int moves = play().movementSaveStack.Count();
        // Empties the trace, so that a clip found after the tap was started by this tap.
        engine->trace().Take();
        Tap(i);
        const auto seen = engine->trace().Take();
        const bool shaken = std::any_of(seen.begin(), seen.end(), [](const auto& e) {
            return e.kind == platform::TraceKind::Clip;
        });
        // The order matters: a clip counts as a refusal only when no move was added and no new
        // piece was lifted.
        if (play().movementSaveStack.Count() > moves) return game::TapAction::Drop;
        if (play().IsPeeking() && !wasLifted) return game::TapAction::Lift;
        if (shaken) return game::TapAction::Refuse;
        EXPECT_EQ(play().IsPeeking(), wasLifted) << "an ignored tap keeps the lift as it was";
        return game::TapAction::Ignore;
    }
};

// Goes through all 25 pairs of boxes and compares the game with the rule function at both taps.
// Each pair has to end on the starting board with nothing lifted, because the next one relies on
// it.
TEST_F(EveryTap, DoesWhatTheBoardsRuleSays) {
    const game::Board board = Now();
    ASSERT_TRUE(game::IsDone(board.boxes[0], board.capacity));
    int drops = 0;
    for (int from = 0; from < boxCount(); ++from)
        for (int to = 0; to < boxCount(); ++to) {
            SCOPED_TRACE(std::to_string(from) + " then " + std::to_string(to));
            const game::TapOutcome lift = game::TapOn(board, std::nullopt, from);
            ASSERT_EQ(Pressed(from), lift.action);
            // A done or empty box gives nothing to lift, so there is no second tap to compare.
            if (lift.action != game::TapAction::Lift) continue;
            const game::TapOutcome drop = game::TapOn(board, from, to);
            ASSERT_EQ(Pressed(to), drop.action);
            if (drop.action == game::TapAction::Drop) {
                ++drops;
                EXPECT_EQ(Now().boxes, game::AfterMove(board, {from, to}).boxes);
                play().RewindPlay();
            } else if (drop.action == game::TapAction::Ignore) {
                // An ignored second tap leaves the piece lifted. Tapping its own box puts it down
                // again, which Pressed sees as a refusal.
                ASSERT_EQ(Pressed(from), game::TapAction::Refuse) << "the piece goes back";
            }
            ASSERT_EQ(Now().boxes, board.boxes);
            ASSERT_FALSE(play().IsPeeking());
        }
    // Boxes 1, 2 and 3 all show a 1 on top. Box 1 can go to 3 and 4, box 2 to 1, 3 and 4, and box
    // 3 to 1 and 4: 2 + 3 + 2 = 7. Box 2 is full and box 0 done, so neither takes a piece.
    EXPECT_EQ(drops, 7);
}

}  // namespace
