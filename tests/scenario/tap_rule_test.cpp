// The move rule as a player meets it: every kind of tap, its sounds, effects and history.
#include "scenario/play_session.hpp"

namespace scenario {
namespace {

// Drives whole games through short tap scripts and checks the JSON report that comes back, never
// the game's objects. The constructor stores level 1 before it starts the game, so each test of
// this fixture begins on the same board with nothing lifted. A report holds the sounds and events
// since the report before it, while selection, pieces, history and the last refusal are the state
// at that moment. Tests therefore read a report first when they want the noise of earlier taps out
// of the way. The refused drops share one parameterised test, and the tutorial test builds its own
// session because it needs the other level tables.
class TapRule : public ::testing::Test {
protected:
    // Level 1 of the quick tables: box 0 bottom-up 1 1 1 0, box 1 0 0 0 1, box 2 empty.
    TapRule() { Json first = game.State("store-set Level int 1\nstart"); }
    // Members are initialised before the constructor body runs, so the session is ready for the
    // first script although it is declared below the constructor.
    PlaySession game{QuickLevels()};
};

TEST_F(TapRule, AnEmptyBoxWithNothingLiftedIsRefused) {
    const Json s = game.State("tap 2");
    EXPECT_EQ(SoundsOf(s), std::vector<int>{5});
    ASSERT_EQ(EventsOf(s, "wrong").size(), 1u);
    EXPECT_EQ(EventsOf(s, "wrong")[0]["box"], 2);
    EXPECT_TRUE(s["selected"].is_null());
    EXPECT_FALSE(s["isPeeking"]);
    // The report of a refusal is compared as a whole object, so an added or missing key fails here
    // as well.
    EXPECT_EQ(s["refused"], (Json{{"box", 2}, {"reason", "emptyBox"}, {"count", 1}}));
}

TEST_F(TapRule, ATapOnAFilledBoxLiftsItsTopPiece) {
    const Json s = game.State("tap 0");
    EXPECT_EQ(s["selected"], 0);
    EXPECT_TRUE(s["isPeeking"]);
    EXPECT_EQ(SoundsOf(s), std::vector<int>{1});
    const auto anims = EventsOf(s, "animation");
    ASSERT_EQ(anims.size(), 1u);
    EXPECT_EQ(anims[0]["name"], "Pick Acion_test");
    EXPECT_EQ(anims[0]["box"], 0);
    // Slots count from 0 at the bottom, so the top of a box of four is slot 3.
    EXPECT_EQ(anims[0]["slot"], 3);
    EXPECT_EQ(Pieces(s)[0], (std::vector<int>{1, 1, 1, 0})) << "lifting moves nothing";
}

struct Refusal {
    const char* name;
    const char* setup;  // taps before the lift
    const char* taps;   // the lift and the refused drop
    // This is the box of the drop, not of the lift: for "tap 2\ntap 1" it is 1.
    int refusedBox;
    const char* reason;  // as the state report names the rule's reason
};

class RefusedDrop : public TapRule, public ::testing::WithParamInterface<Refusal> {};

// Each case is one lift and one refused drop, which is why the sounds must be exactly 1 and then
// 5.
TEST_P(RefusedDrop, SendsThePieceBackWithTheWrongPickSound) {
    const Refusal& c = GetParam();
    game.Run(c.setup);
    // Reading the state here also takes the sounds of the setup's legal move out of the next
    // report; without it they would stand before the 1 and 5 expected below.
    const Json before = game.State();
    const Json s = game.State(c.taps);
    EXPECT_EQ(SoundsOf(s), (std::vector<int>{1, 5})) << "click of the lift, then the refusal";
    ASSERT_EQ(EventsOf(s, "wrong").size(), 1u);
    EXPECT_EQ(EventsOf(s, "wrong")[0]["box"], c.refusedBox);
    // The lift has an animation of its own, so the one of the refusal is looked for at the end of
    // the list.
    EXPECT_EQ(EventsOf(s, "animation").back()["name"], "Fall");
    EXPECT_EQ(s["history"], before["history"]) << "a refusal records nothing";
    EXPECT_EQ(Pieces(s), Pieces(before));
    EXPECT_TRUE(s["selected"].is_null());
    EXPECT_TRUE(before["refused"].is_null()) << "no refusal before";
    EXPECT_EQ(s["refused"], (Json{{"box", c.refusedBox}, {"reason", c.reason}, {"count", 1}}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedDrop,
    // The rule asks "full" before "its own box": box 0 is full.
    ::testing::Values(Refusal{"TheSameBox", "", "tap 0\ntap 0", 0, "full"},
                      Refusal{"TheSameBoxWithRoom", "tap 0\ntap 2\n", "tap 0\ntap 0", 0, "sameBox"},
                      Refusal{"AFullBoxEvenOfTheSameColour", "tap 0\ntap 2\n", "tap 2\ntap 1", 1, "full"},
                      Refusal{"ADifferentTopColour", "tap 0\ntap 2\n", "tap 1\ntap 2", 2, "otherColour"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each refusal is told from the last by its count; a new board has none yet.
TEST_F(TapRule, RefusalsAreCountedAndANewBoardStartsWithout) {
    EXPECT_EQ(game.State("tap 2\ntap 2")["refused"]["count"], 2);
    const Json lifted = game.State("tap 0");
    EXPECT_EQ(lifted["refused"]["count"], 2) << "a lift refuses nothing";
    // Box 0 is still lifted from the script before, so this tap is a third refusal, and Replay has
    // something to clear.
    EXPECT_TRUE(game.State("tap 0\nclick Replay\nwait 1")["refused"].is_null());
}

TEST_F(TapRule, ALegalDropMovesAtOnceAndIsRecorded) {
    const Json s = game.State("tap 0\ntap 2");
    // Box 0 held 1 1 1 0 from the bottom up and gives away its top 0.
    EXPECT_EQ(Pieces(s)[0], (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(Pieces(s)[2], (std::vector<int>{0})) << "the stacks change before the flight ends";
    EXPECT_EQ(s["history"], 1);
    EXPECT_EQ(SoundsOf(s), (std::vector<int>{1, 2}));
    EXPECT_TRUE(s["selected"].is_null());
}

// The first move takes the 0 from box 0 to box 2. The second takes the 1 from the top of box 1 to
// box 0, which becomes 1 1 1 1 and is done. Box 1 is left with 0 0 0 and box 2 with a single 0.
TEST_F(TapRule, ADropThatCompletesABoxSolvesItAndADoneBoxIgnoresTaps) {
    const Json s = game.State("tap 0\ntap 2\ntap 1\ntap 0");
    EXPECT_TRUE(s["boxes"][0]["done"]);
    EXPECT_EQ(SoundsOf(s), (std::vector<int>{1, 2, 1, 2, 3})) << "falling, then solve at once";
    ASSERT_EQ(EventsOf(s, "particles").size(), 1u);
    EXPECT_EQ(EventsOf(s, "particles")[0]["box"], 0);
    EXPECT_EQ(s["level"], 1) << "one done box of two does not win";
    // Lift, then tap the done box: nothing happens and the piece stays lifted.
    const Json lifted = game.State("tap 2\ntap 0");
    EXPECT_EQ(lifted["selected"], 2);
    EXPECT_EQ(SoundsOf(lifted), std::vector<int>{1});
    // The piece lifted from box 2 is still in the air, so one tap completes box 1 as 0 0 0 0 and
    // wins.
    const Json won = game.State("tap 1");
    EXPECT_EQ(won["level"], 2);
}

TEST_F(TapRule, WithTheMenuOpenNoTapHasAnyEffect) {
    game.Run("click ActivatingMenu");
    const Json s = game.State("tap 0\ntap 2");
    EXPECT_TRUE(s["panels"]["menu"]);
    EXPECT_TRUE(s["selected"].is_null());
    // The same two taps are a legal move when the menu is closed, so four pieces left in box 0
    // show that they were ignored.
    EXPECT_EQ(Pieces(s)[0].size(), 4u);
    EXPECT_TRUE(EventsOf(s, "animation").empty());
    EXPECT_TRUE(EventsOf(s, "wrong").empty());
    for (int sound : SoundsOf(s)) EXPECT_EQ(sound, 1) << "only clicks of menu buttons under the finger";
}

TEST(TapRuleTutorial, OnTheFirstLevelTheBoxOfThreeIgnoresALiftButTakesADrop) {
    PlaySession game;
    game.Run("start");
    const Json ignored = game.State("tap 1");
    EXPECT_TRUE(ignored["selected"].is_null());
    EXPECT_TRUE(ignored["events"].empty()) << "no sound, no effect";
    const Json handBefore = ignored["hand"];
    const Json lifted = game.State("tap 0\nwait 1.1");
    EXPECT_EQ(lifted["selected"], 0);
    // The box that ignored a lift above accepts the drop, so the tutorial's limit is on lifting
    // from it and not on tapping it.
    const Json won = game.State("tap 1");
    EXPECT_EQ(won["level"], 1);
    EXPECT_FALSE(won["hand"]["exists"]) << "the hand goes with the completed box";
    EXPECT_FALSE(won["isTutorialLevel"]);
    (void)handBefore;
}

}  // namespace
}  // namespace scenario
