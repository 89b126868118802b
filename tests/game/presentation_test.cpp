// The board's idle passes, the reset on replay, and the pieces' skins.
#include "support/game_fixture.hpp"

namespace {
using testing_support::GameFixture;

TEST_F(GameFixture, AnIdlePassComesALittleOverEveryFiveSecondsAndLogsOke) {
    StartAtLevel(50);
    platform::Log::Clear();
    engine->trace().Take();
    Wait(60);
    int passes = 0;
    for (const auto& e : platform::Log::Take()) passes += e.text == "oke";
    EXPECT_EQ(passes, 11) << "60 s hold eleven passes of a little over 5 s";
    int idles = 0;
    for (const auto& e : engine->trace().Take())
        idles += e.kind == platform::TraceKind::Animation && e.name == "Idle";
    // 36 pieces × 11 passes at one in ten: about 40.
    EXPECT_GT(idles, 15);
    EXPECT_LT(idles, 75);
}

TEST_F(GameFixture, AReplayResetsEveryBoxsEffectsAndPlaysFallOnEveryPiece) {
    StartAtLevel(50);
    box(0).TurnOnEffectRight();
    box(1).TurnOnEffectWrong();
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
    m.SetFigure(platform::Ref<platform::SkeletonAnimation>(&figure));
    const std::pair<int, const char*> cases[] = {{0, "Yellow"}, {1, "Blue"}, {2, "Green"},
                                                 {3, "Orange"}, {4, "Pink"}, {5, "Purple"},
                                                 {6, "Red"}, {7, "White"}, {8, "Black"},
                                                 {9, "Brown"}};
    for (const auto& [id, skin] : cases) {
        m.SetUp(id, id % 2 == 0);
        EXPECT_EQ(figure.skin(), skin);
        EXPECT_EQ(m.id, id);
    }
    EXPECT_THROW(m.SetUp(10, false), std::out_of_range);
}

}  // namespace

namespace {

TEST_F(GameFixture, TheHandSlidesUpAndLeftForASecondThenJumpsToItsRestPoint) {
    Start();
    game::GameController& gc = controller();
    // Let the first gesture end, so that the hand starts the next one from its rest point.
    for (int i = 0; i < 80 && gc.ResetTime() > 0; ++i) engine->Tick(0.02);
    engine->Tick(0.02);  // the jump back
    const platform::Vector3 rest = gc.tutorialHand->position();
    EXPECT_EQ(rest, gc.posList[0]->position());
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
    box(0).OnPointerDown();  // sent back
    EXPECT_EQ(gc.CurrentPos(), gc.posList[0]->position());
}

TEST_F(GameFixture, AReplayOfTheFirstLevelKeepsTheTutorialAndItsFirstPoint) {
    Start();
    box(0).OnPointerDown();
    play().Replay();
    Frame(2);
    EXPECT_TRUE(controller().isTutorialLevel);
    EXPECT_TRUE(controller().tutorialHand);
    EXPECT_EQ(controller().CurrentPos(), controller().posList[0]->position());
}

}  // namespace
