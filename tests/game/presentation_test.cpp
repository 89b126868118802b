// The board's idle passes, the reset on replay, and the pieces' skins.
#include "support/game_fixture.hpp"

namespace {
using testing_support::GameFixture;

TEST_F(GameFixture, AnIdlePassComesALittleOverEveryFiveSecondsAndLogsOke) {
    StartAtLevel(50);
    // Starting the level may already have logged and traced, so both records are emptied here and
    // only the 60 s that follow are counted.
    platform::Log::Clear();
    engine->trace().Take();
    Wait(60);
    int passes = 0;
    // The comparison adds 1 for a line that is exactly "oke" and 0 otherwise. Twelve passes would
    // need exactly 5 s each, 12 × 5 = 60; a little more per pass pushes the twelfth past the end.
    for (const auto& e : platform::Log::Take()) passes += e.text == "oke";
    EXPECT_EQ(passes, 11) << "60 s hold eleven passes of a little over 5 s";
    int idles = 0;
    for (const auto& e : engine->trace().Take())
        idles += e.kind == platform::TraceKind::Animation && e.name == "Idle";
    // 36 pieces × 11 passes at one in ten: about 40.
    EXPECT_GT(idles, 15);
    // The count is left to chance, so the limits are wide: for 396 draws at one in ten the
    // standard deviation is about 6, and both limits lie over four of them from 40.
    EXPECT_LT(idles, 75);
}

TEST_F(GameFixture, AReplayResetsEveryBoxsEffectsAndPlaysFallOnEveryPiece) {
    StartAtLevel(50);
    box(0).TurnOnEffectRight();
    box(1).TurnOnEffectWrong();
    // The reset is called directly, not through Replay, so this covers the reset alone. One box
    // has each effect on beforehand, or the two checks below would prove nothing.
    graphic().SetDefaultAnimation();
    EXPECT_FALSE(box(0).effect->activeSelf());
    EXPECT_FALSE(box(1).wrongEffect->isPlaying());
    for (int i = 0; i < 9; ++i)
        for (const auto& m : box(i).Mimlets()) EXPECT_EQ(m->figure().animation(), "Fall");
}

TEST(MimletSkins, EachColourHasItsSkin) {
    platform::Engine engine;
    platform::GameObject& o = engine.scene().CreateObject("piece");
    auto& figure = engine.scene().CreateObject("figure", &o).AddComponent<platform::SkeletonAnimation>();
    auto& m = o.AddComponent<game::Mimlet>();
    // SetUp puts the skin on the figure held by this reference, so the figure has to be set before
    // the first SetUp.
    m.SetFigure(platform::Ref<platform::SkeletonAnimation>(&figure));
    const std::pair<int, const char*> cases[] = {{0, "Yellow"}, {1, "Blue"}, {2, "Green"},
                                                 {3, "Orange"}, {4, "Pink"}, {5, "Purple"},
                                                 {6, "Red"}, {7, "White"}, {8, "Black"},
                                                 {9, "Brown"}};
    for (const auto& [id, skin] : cases) {
        // The flag alternates with the id, true for even ones, so the skin is seen to follow the
        // id under both values, though each id is tried with just one.
        m.SetUp(id, id % 2 == 0);
        EXPECT_EQ(figure.skin(), skin);
        EXPECT_EQ(m.id, id);
    }
    // Ids run from 0 to 9, so 10 is the first without a skin; it throws instead of falling back to
    // another colour.
    EXPECT_THROW(m.SetUp(10, false), std::out_of_range);
}

}  // namespace

namespace {

TEST_F(GameFixture, TheHandSlidesUpAndLeftForASecondThenJumpsToItsRestPoint) {
    Start();
    game::GameController& gc = controller();
    // Let the first gesture end, so that the hand starts the next one from its rest point.
    for (int i = 0; i < 80 && gc.ResetTime() > 0; ++i) engine->Tick(0.02);
    // The loop above stops once ResetTime has run out, or after 80 ticks (1.6 s) so that it cannot
    // hang. The hand is back at its rest point only after one more tick.
    engine->Tick(0.02);  // the jump back
    const platform::Vector3 rest = gc.tutorialHand->position();
    EXPECT_EQ(rest, gc.posList[0]->position());
    // Ten ticks of 0.02 s make 0.2 s. The hand covers 0.1 on each axis in that time, half a unit a
    // second, and ResetTime falls from 1 to 0.8.
    for (int i = 0; i < 10; ++i) engine->Tick(0.02);
    const platform::Vector3 moved = gc.tutorialHand->position();
    EXPECT_NEAR(moved.x - rest.x, -0.1f, 1e-4);
    EXPECT_NEAR(moved.y - rest.y, 0.1f, 1e-4);
    EXPECT_NEAR(gc.ResetTime(), 0.8f, 1e-4);
}

TEST_F(GameFixture, OnTheFirstLevelALiftAimsTheHandAtTheDropBoxAndTheNextTapBack) {
    Start();
    game::GameController& gc = controller();
    box(1).OnPointerDown();  // the box of three: ignored, the hand keeps its point
    EXPECT_EQ(gc.CurrentPos(), gc.posList[0]->position());
    box(0).OnPointerDown();
    EXPECT_EQ(gc.CurrentPos(), gc.posList[1]->position());
    // A second tap on the box the piece was lifted from cancels the lift, so the hand has to point
    // at the first step again.
    box(0).OnPointerDown();  // sent back
    EXPECT_EQ(gc.CurrentPos(), gc.posList[0]->position());
}

TEST_F(GameFixture, AReplayOfTheFirstLevelKeepsTheTutorialAndItsFirstPoint) {
    Start();
    // The lift moves the hand's aim to posList[1]. Without it the last check would hold even if
    // the replay left the aim alone.
    box(0).OnPointerDown();
    play().Replay();
    Frame(2);
    EXPECT_TRUE(controller().isTutorialLevel);
    EXPECT_TRUE(controller().tutorialHand);
    EXPECT_EQ(controller().CurrentPos(), controller().posList[0]->position());
}

}  // namespace

// Level 1 here: box 0 holds 0 on top of 1 1 1, box 1 holds 1 on top of 0 0 0, box 2 is empty;
// 0→2 and 1→0 complete box 0, and 2→1 then wins.
class DoneLid : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The second row is the level played. Its pieces are written from the top down: 0~1~1~1 is
        // the 0 lying on three 1s.
        StartAtLevel(1, testing_support::TablesWithFirstRows({"0,2,2,0,0~0~0,,", "1,2,3,0~1~1~1,1~0~0~0,,"}));
    }
    // The first tap lifts and the second drops. Each gets its own frame, so the draw list is up to
    // date when this returns.
    void Move(int from, int to) {
        box(from).OnPointerDown();
        Frame();
        box(to).OnPointerDown();
        Frame();
    }
    // Where the frame draws a lid, as x positions of the world.
    std::vector<float> lids() {
        // The draw list shows the last frame drawn, so a frame has to run between an action and a
        // call to this.
        std::vector<float> at;
        for (const auto& c : engine->drawList().commands)
            if (c.sprite == "box_lid") at.push_back(c.position.x);
        return at;
    }
};

TEST_F(DoneLid, ClosesADoneBoxUntilARewindOpensItOrTheBoardIsCleared) {
    EXPECT_TRUE(lids().empty());
    Move(0, 2);
    EXPECT_TRUE(lids().empty());
    Move(1, 0);
    ASSERT_TRUE(box(0).isDoneBox());
    EXPECT_EQ(lids(), std::vector<float>{box(0).gameObject().position().x});
    Wait(5);
    EXPECT_EQ(lids().size(), 1u) << "it stays after the sparks";
    // The rewind takes the fourth 1 off box 0 and puts it back on box 1, so box 0 is no longer
    // done.
    play().RewindPlay();
    Frame();
    EXPECT_TRUE(lids().empty()) << "a rewind took a piece out again";
    Move(1, 0);
    // Box 1 is down to 0 0 0 after the move before, so the 0 parked in box 2 completes it and
    // wins.
    Move(2, 1);
    // The level number has already moved on here while the finished board still stands; the two
    // are not changed together.
    ASSERT_EQ(manager().currentLevel, 2) << "won";
    EXPECT_EQ(lids().size(), 2u) << "both done boxes stay closed through the win's pause";
    Wait(2.1);
    EXPECT_TRUE(lids().empty()) << "the board is cleared";
    gui().NextLevel();
    Frame(2);
    EXPECT_TRUE(lids().empty()) << "boxes the pool gives back come open";
}
