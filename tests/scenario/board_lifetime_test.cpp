// A board's pieces and books end with the board: replays and wins at any moment never let a
// move or a lift of one board act on the next.
#include <map>

#include "game/assist/solver.hpp"
#include "scenario/play_session.hpp"
#include "support/game_fixture.hpp"

namespace scenario {
namespace {

// Pieces of each colour on the board, and the fullest box.
struct Tally {
    std::map<int, int> colours;
    std::size_t fullest = 0;
};

Tally TallyOf(const Json& state) {
    Tally t;
    for (const auto& box : Pieces(state)) {
        t.fullest = std::max(t.fullest, box.size());
        for (int id : box) ++t.colours[id];
    }
    return t;
}

// A quick level as dealt: four of each of two colours.
const std::map<int, int> kQuickColours = {{0, 4}, {1, 4}};

TEST(BoardLifetime, MovesAndALiftMadeOnAReplayDuringTheWinDelayGoWithItsClearing) {
    PlaySession game(QuickLevels());
    game.Run("store-set Level int 2\nstart\n" + std::string(kWinQuickLevel));
    // Inside the win's two seconds the HUD's replay only clicks, but the play controller's own
    // replay still deals the new level at once; a move and a lift on it.
    const Json replayed = game.State("wait 0.5\ncall Replay\nwait 0.1\ntap 0\ntap 2\ntap 1");
    ASSERT_EQ(replayed["history"], 1);
    ASSERT_TRUE(replayed["isPeeking"]);

    const Json cleared = game.State("wait 1.5");
    ASSERT_TRUE(cleared["panels"]["winning"]);
    EXPECT_EQ(cleared["boxes"].size(), 0u) << "the win cleared the replayed board";
    EXPECT_EQ(cleared["history"], 0) << "its move went with it";
    EXPECT_FALSE(cleared["isPeeking"]) << "and so did its lift";

    // The next board is made of the same pooled pieces: an old move or lift would move them.
    const Json next = game.State("click NextLevel\nclick Rewind\ntap 2\ntap 0");
    EXPECT_EQ(next["history"], 0) << "nothing to take back, and the empty box lifts nothing";
    EXPECT_EQ(TallyOf(next).colours, kQuickColours);
    EXPECT_LE(TallyOf(next).fullest, 4u);
}

TEST(BoardLifetime, ALiftMadeBetweenAReplayAndItsNewDealIsDroppedWithTheOldBoard) {
    PlaySession game(QuickLevels());
    game.Run("store-set Level int 3\nstart");
    // The replay deals on a later frame; this tap lands on the old board first.
    const Json dealt = game.State("click Replay\ntap 0");
    EXPECT_FALSE(dealt["isPeeking"]);
    EXPECT_TRUE(dealt["selected"].is_null());
    // Box 2 is empty: this tap would have dropped the old lifted piece there as a ninth.
    const Json after = game.State("tap 2\ntap 1\ntap 2");
    EXPECT_EQ(TallyOf(after).colours, kQuickColours);
    EXPECT_LE(TallyOf(after).fullest, 4u);
}

// The rating panel's way to the winning panel leaves one frame with neither showing and no
// board: the HUD's buttons can be pressed in it.
class BetweenThePanels : public testing_support::GameFixture {
protected:
    // Wins the level shown as 5 (its rating prompt follows), declines, and presses Continue:
    // the frame after that has no panel and no board.
    void ReachTheGap() {
        const std::string quick = "1,2,3,0~1~1~1,1~0~0~0,,";
        StartAtLevel(4, testing_support::TablesWithFirstRows(
            {"0,2,2,0,0~0~0,,", quick, quick, quick, quick}));
        const std::vector<std::pair<int, int>> moves = {{0, 2}, {1, 0}, {2, 1}};
        for (auto [from, to] : moves) {
            box(from).OnPointerDown();
            box(to).OnPointerDown();
        }
        ASSERT_EQ(manager().currentLevel, 5) << "the level was won";
        Wait(2.1);
        auto& rating = platform::Deref(game::RatingReviewManager::Instance());
        rating.DontRate();
        rating.MoveToWinningCanvas();
        ASSERT_FALSE(gui().winningCanvasPanel->activeSelf());
        ASSERT_FALSE(play().BoardShowing());
    }
    int ShowingBoxes() {
        return static_cast<int>(engine->scene().FindObjectsOfType<game::Box>().size());
    }
};

TEST_F(BetweenThePanels, AnExtraBoxThereIsNotAdded) {
    ReachTheGap();
    gui().WatchVideo3();
    EXPECT_EQ(ShowingBoxes(), 0);
    EXPECT_FALSE(manager().isAddBox) << "the next level can still have its extra box";
    Frame();
    ASSERT_TRUE(gui().winningCanvasPanel->activeSelf());
    gui().NextLevel();
    EXPECT_EQ(ShowingBoxes(), boxCount());
}

TEST_F(BetweenThePanels, AReplayThereIsReplacedByTheNextLevelsBoard) {
    ReachTheGap();
    gui().Replay();
    Frame();
    EXPECT_EQ(ShowingBoxes(), 0) << "the replay dealt nothing";
    ASSERT_TRUE(gui().winningCanvasPanel->activeSelf());
    gui().NextLevel();
    EXPECT_EQ(ShowingBoxes(), boxCount()) << "no box of the replayed board is left showing";
    std::map<int, int> colours;
    for (int i = 0; i < boxCount(); ++i)
        for (int id : pieces(i)) ++colours[id];
    EXPECT_EQ(colours, (std::map<int, int>{{0, 4}, {1, 4}}));
}

}  // namespace
}  // namespace scenario

namespace scenario {
namespace {

struct SavedLevelCase {
    const char* saved;
    int level;
    const char* caption;
    bool warned;
};

class OutOfRangeSavedLevel : public ::testing::TestWithParam<SavedLevelCase> {};

TEST_P(OutOfRangeSavedLevel, StartsOnAPlayableLevelWithACaptionInRange) {
    const SavedLevelCase c = GetParam();
    PlaySession game;
    const Json s = game.State(std::string("store-set Level int ") + c.saved + "\nstart");
    EXPECT_EQ(s["level"], c.level);
    EXPECT_EQ(s["caption"], c.caption);
    EXPECT_FALSE(s["boxes"].empty()) << "a board to play";
    bool warned = false;
    for (const auto& entry : s["log"]) {
        EXPECT_NE(entry["kind"], "exception") << entry["text"];
        warned = warned || entry["kind"] == "warning";
    }
    EXPECT_EQ(warned, c.warned);
}

INSTANTIATE_TEST_SUITE_P(
    Saved, OutOfRangeSavedLevel,
    ::testing::Values(SavedLevelCase{"-1", 0, "Level 1", true},
                      SavedLevelCase{"-2147483648", 0, "Level 1", true},
                      SavedLevelCase{"2147483646", 2147483646, "Level 2147483647", false},
                      SavedLevelCase{"2147483647", 2147483646, "Level 2147483647", true}));

TEST(LastLevel, AWinThereKeepsThePlayerThere) {
    PlaySession game;
    game.Run("store-set Level int 2147483646\nstart");
    game::Puzzle puzzle;
    const Json start = game.State();
    puzzle.capacity = start["maxValueCols"];
    puzzle.boxesToComplete = start["maxCols"];
    for (const auto& box : start["boxes"]) puzzle.boxes.push_back(box["pieces"].get<std::vector<int>>());
    std::string taps;
    for (const game::SolveMove& m : game::Solve(puzzle).moves)
        taps += "tap " + std::to_string(m.from) + "\ntap " + std::to_string(m.to) + "\n";
    const Json won = game.State(taps + "wait 2.1\nclick NextLevel");
    EXPECT_EQ(won["level"], 2147483646);
    EXPECT_EQ(won["caption"], "Level 2147483647");
    EXPECT_EQ(game.Run("store-get Level")[0]["value"], 2147483646);
}

}  // namespace
}  // namespace scenario
