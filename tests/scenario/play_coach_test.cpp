// The solver at the player's side: hints that win in par, stars, and the banner of a lost board.
#include <random>
#include <set>

#include "game/assist/board_analysis.hpp"
#include "game/assist/play_coach.hpp"
#include "support/game_fixture.hpp"
#include "support/reference_rules.hpp"

namespace {
using testing_support::GameFixture;
using testing_support::TablesWithFirstRows;

// Three colours in three boxes and an empty one. Its move from box 2 to the empty box 3 leaves
// moves to make but no way to win.
constexpr const char* kDeadEndRow = "1,3,4,2~2~1~0,0~0~1~2,1~2~0~1,,";
// Both boxes full and mixed: nothing can move at all.
constexpr const char* kNoMoveRow = "0,2,2,0~1~0~1,1~0~1~0,,";
constexpr const char* kTutorialRow = "0,2,2,0,0~0~0,,";

class PlayCoachTest : public GameFixture {
protected:
    game::PlayCoach& coach() { return *play().coach; }
    void Move(int from, int to) {
        box(from).OnPointerDown();
        box(to).OnPointerDown();
        Frame();
    }
    bool Stuck() { return gui().stuckBanner->activeSelf(); }

    // Follows the hint from the start of the level until it is won; the moves it took.
    int WinByHints() {
        const int level = manager().currentLevel;
        for (int step = 0; step < 200 && manager().currentLevel == level; ++step) {
            gui().Hint();
            const auto hint = coach().hint();
            if (!hint) {
                ADD_FAILURE() << "no hint at step " << step << " of level " << level;
                return -1;
            }
            Move(hint->from, hint->to);
        }
        return play().movesMade;
    }
};

TEST_F(PlayCoachTest, FollowingTheHintsWinsEveryFixedLevelInPar) {
    for (int level = 0; level < 30; ++level) {
        StartAtLevel(level);
        ASSERT_TRUE(data().par) << "level " << level;
        const int par = *data().par;
        EXPECT_EQ(WinByHints(), par) << "level " << level;
        EXPECT_EQ(manager().currentLevel, level + 1);
        EXPECT_EQ(play().lastStars, 3);
    }
}

TEST_F(PlayCoachTest, FollowingTheHintsWinsDealtAndRuleLevelsInPar) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kDeals = 12;
#else
    constexpr int kDeals = 300;
#endif
    for (int k = 0; k < kDeals; ++k) {
        const int level = k % 2 == 0 ? 30 + k % 20 : 50 + k;
        store.SetInt("Level", level);
        Start(testing_support::ShippedTables(), static_cast<std::uint64_t>(1000 + k));
        ASSERT_TRUE(data().par) << "deal " << k << " of level " << level;
        EXPECT_EQ(WinByHints(), *data().par) << "deal " << k << " of level " << level;
        if (HasFailure()) return;
    }
}

// On small random boards, each hint is checked against a plain breadth-first search: after it
// the least number of moves left is one lower. A hint asked for with a piece lifted moves that
// piece exactly when some optimal move does, onto the first box in board order that an optimal
// move drops it on.
TEST(BoardHints, EveryHintIsAnOptimalMoveByBreadthFirstSearch) {
    std::mt19937 rng(7);
    int checked = 0, fromLifted = 0;
    for (int round = 0; round < 300; ++round) {
        const int capacity = 2 + static_cast<int>(rng() % 2);
        const int colours = 2 + static_cast<int>(rng() % 2);
        std::vector<int> pieces;
        for (int c = 0; c < colours; ++c) pieces.insert(pieces.end(), capacity, c);
        std::shuffle(pieces.begin(), pieces.end(), rng);
        game::Puzzle board;
        board.capacity = capacity;
        board.boxesToComplete = colours;
        board.boxes.assign(static_cast<std::size_t>(colours + 1 + rng() % 2), {});
        // More room than pieces: a random box with room is always found.
        for (int id : pieces) {
            std::vector<int>* b = nullptr;
            do b = &board.boxes[rng() % board.boxes.size()];
            while (static_cast<int>(b->size()) >= capacity);
            b->push_back(id);
        }
        const int least = reference::ReferenceMinMoves(board);
        const game::BoardAnalysis a = game::Analyse(board);
        ASSERT_EQ(a.winnable.value_or(false), least >= 0) << "round " << round;
        if (least <= 0) continue;
        ASSERT_TRUE(a.best);
        ASSERT_TRUE(game::CanMove(board, a.best->from, a.best->to));
        EXPECT_EQ(reference::ReferenceMinMoves(game::AfterMove(board, *a.best)), least - 1);
        ++checked;
        for (int from = 0; from < static_cast<int>(board.boxes.size()); ++from) {
            int firstOptimal = -1;
            for (int to = 0; to < static_cast<int>(board.boxes.size()) && firstOptimal < 0; ++to)
                if (game::CanMove(board, from, to) &&
                    reference::ReferenceMinMoves(game::AfterMove(board, {from, to})) == least - 1)
                    firstOptimal = to;
            const auto move = game::OptimalMoveFrom(board, from, least);
            EXPECT_EQ(move.has_value(), firstOptimal >= 0)
                << "round " << round << ", from " << from;
            if (!move) continue;
            ++fromLifted;
            EXPECT_EQ(move->from, from);
            EXPECT_EQ(move->to, firstOptimal) << "round " << round << ", from " << from;
            EXPECT_EQ(reference::ReferenceMinMoves(game::AfterMove(board, *move)), least - 1);
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_GT(fromLifted, checked);
}

struct StarCase {
    int moves;
    std::optional<int> par;
    int stars;
};

class Stars : public ::testing::TestWithParam<StarCase> {};

TEST_P(Stars, ThreeAtParTwoUpToHalfAsManyAgainOneBeyond) {
    EXPECT_EQ(game::StarsFor(GetParam().moves, GetParam().par), GetParam().stars);
}

INSTANTIATE_TEST_SUITE_P(
    Wins, Stars,
    ::testing::Values(StarCase{10, 10, 3}, StarCase{9, 10, 3}, StarCase{15, 10, 2},
                      StarCase{16, 10, 1}, StarCase{11, 7, 2}, StarCase{12, 7, 1},
                      StarCase{1, 1, 3}, StarCase{2, 1, 2}, StarCase{3, 1, 1},
                      StarCase{40, std::nullopt, 3}));

TEST_F(PlayCoachTest, TheWinningPanelShowsTheMovesTheParAndTheStars) {
    StartAtLevel(1, TablesWithFirstRows({kTutorialRow, "1,2,3,0~1~1~1,1~0~0~0,,"}));
    ASSERT_EQ(data().par, 3);
    // The first move twice taken back: five moves in all, for an undo takes none back.
    for (int again = 0; again < 2; ++again) {
        Move(0, 2);
        play().RewindPlay();
        Frame();
    }
    EXPECT_EQ(play().movesMade, 2);
    Move(0, 2);
    Move(1, 0);
    Move(2, 1);
    ASSERT_EQ(manager().currentLevel, 2);
    EXPECT_EQ(play().lastStars, 2) << "five is half as many again as three, rounded up";
    EXPECT_EQ(gui().resultText->text, "5 moves \xC2\xB7 par 3");
    EXPECT_EQ(gui().resultStars[0]->sprite, gui().starOn);
    EXPECT_EQ(gui().resultStars[1]->sprite, gui().starOn);
    EXPECT_EQ(gui().resultStars[2]->sprite, gui().starOff);
    // A replay starts the count again.
    Wait(2.1);
    gui().NextLevel();
    Move(0, 2);
    ASSERT_EQ(play().movesMade, 1);
    gui().Replay();
    Frame(2);
    EXPECT_EQ(play().movesMade, 0);
}

TEST_F(PlayCoachTest, ADeadEndShowsTheBannerAndRewindOrReplayTakesItAway) {
    StartAtLevel(1, TablesWithFirstRows({kTutorialRow, kDeadEndRow}));
    EXPECT_EQ(coach().winnable(), true);
    EXPECT_FALSE(Stuck());
    Move(2, 3);
    EXPECT_EQ(coach().winnable(), false);
    EXPECT_TRUE(Stuck()) << "moves remain, but none wins";
    gui().Rewind();
    Frame();
    EXPECT_FALSE(Stuck());
    Move(2, 3);
    ASSERT_TRUE(Stuck());
    gui().Replay();
    Frame(2);
    EXPECT_FALSE(Stuck());
    EXPECT_EQ(coach().winnable(), true);
}

TEST_F(PlayCoachTest, ADeadEndIsLeftByAnExtraBoxWhenThatMakesItWinnable) {
    StartAtLevel(1, TablesWithFirstRows({kTutorialRow, kDeadEndRow}));
    Move(2, 3);
    ASSERT_TRUE(Stuck());
    gui().WatchVideo3();
    Frame();
    EXPECT_EQ(coach().winnable(), true) << "one more empty box opens a way";
    EXPECT_FALSE(Stuck());
}

TEST_F(PlayCoachTest, ABoardWithNoLegalMoveShowsTheBannerAtOnce) {
    StartAtLevel(1, TablesWithFirstRows({kTutorialRow, kNoMoveRow}));
    EXPECT_EQ(coach().winnable(), false);
    EXPECT_TRUE(Stuck());
    // The banner leaves the board free: its boxes still take taps.
    box(0).OnPointerDown();
    EXPECT_TRUE(play().IsPeeking());
}

TEST_F(PlayCoachTest, AHintStaysUntilTheNextPressOrThreeSeconds) {
    StartAtLevel(1, TablesWithFirstRows({kTutorialRow, "1,2,3,0~1~1~1,1~0~0~0,,"}));
    gui().Hint();
    ASSERT_EQ(coach().hint(), (game::BoardMove{0, 2}));
    Wait(2.9);
    EXPECT_TRUE(coach().hint()) << "still showing";
    Wait(0.2);
    EXPECT_FALSE(coach().hint()) << "gone after three seconds";
    gui().Hint();
    Frame();
    ASSERT_TRUE(coach().hint());
    // A press anywhere, here on empty sky, takes it away.
    engine->Press(1, static_cast<float>(engine->screen().height - 1));
    Frame();
    EXPECT_FALSE(coach().hint());
}

TEST_F(PlayCoachTest, WithAPieceLiftedTheHintShowsWhereToDropItWhenThatIsOptimal) {
    StartAtLevel(1, TablesWithFirstRows({kTutorialRow, "1,2,3,0~1~1~1,1~0~0~0,,"}));
    // Box 0's top goes to the empty box in an optimal win.
    box(0).OnPointerDown();
    gui().Hint();
    EXPECT_EQ(coach().hint(), (game::BoardMove{0, 2}));
}

TEST_F(PlayCoachTest, WithAPieceLiftedFromWhereNoOptimalMoveStartsTheHintShowsAnother) {
    StartAtLevel(1, TablesWithFirstRows({kTutorialRow, kDeadEndRow}));
    // Box 2's top can only go to the empty box, into the dead end.
    box(2).OnPointerDown();
    gui().Hint();
    ASSERT_TRUE(coach().hint());
    EXPECT_NE(coach().hint()->from, 2);
    EXPECT_TRUE(play().IsPeeking()) << "the lift stays: the next tap works as usual";
}

}  // namespace
