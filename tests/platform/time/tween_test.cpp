// Tween sequences: where a move starts, its easing, the order of steps and callbacks, and what
// stops a sequence.
#include "platform/time/tween.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.hpp"

namespace platform {
namespace {

// A runner of its own, stepped frame by frame, on objects of a real scene.
class TweenTest : public ::testing::Test {
protected:
    GameObject& Object(Vector3 at) {
        GameObject& o = engine.scene().CreateObject("moved");
        o.SetPosition(at);
        return o;
    }
    void Frame(float dt) {
        ++frame;
        tweens.Advance(dt);
    }

    Engine engine;
    std::int64_t frame = 0;
    Tweens tweens{frame};
};

TEST_F(TweenTest, AMoveStartsWhereItsObjectIsWhenItBeginsAndEasesOut) {
    GameObject& o = Object({0, 0});
    auto s = tweens.NewSequence();
    s->AppendMove(o, {10, 0}, 1.0f).AppendMove(o, {10, 20}, 1.0f);
    s->Restart();
    o.SetPosition({4, 0});  // moved after the sequence was made, before its first frame
    Frame(0.5f);
    EXPECT_FLOAT_EQ(o.position().x, 4 + 6 * EaseOutQuad(0.5f));
    Frame(0.5f);
    EXPECT_FLOAT_EQ(o.position().x, 10);
    Frame(0.5f);  // the second move began in the frame that ended the first, from (10, 0)
    EXPECT_FLOAT_EQ(o.position().y, 20 * EaseOutQuad(0.5f));
    Frame(0.5f);
    EXPECT_FLOAT_EQ(o.position().y, 20);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(TweenTest, ALongFrameCarriesIntoTheNextStepAndRunsTheCallbacksBetweenInOrder) {
    GameObject& o = Object({0, 0});
    std::vector<std::string> ran;
    auto s = tweens.NewSequence();
    s->AppendCallback([&] { ran.push_back("start"); })
        .AppendMove(o, {1, 0}, 0.25f)
        .AppendCallback([&] { ran.push_back("between"); })
        .AppendMove(o, {1, 1}, 0.5f)
        .AppendCallback([&] { ran.push_back("end"); });
    s->Restart();
    Frame(0.5f);  // the whole first move and half of the second's time
    EXPECT_EQ(ran, (std::vector<std::string>{"start", "between"}));
    EXPECT_FLOAT_EQ(o.position().x, 1);
    EXPECT_FLOAT_EQ(o.position().y, EaseOutQuad(0.5f));
    Frame(1.0f);
    EXPECT_EQ(ran, (std::vector<std::string>{"start", "between", "end"}));
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(TweenTest, ASequenceStartedDuringAFrameBeginsOnTheNext) {
    GameObject& o = Object({0, 0});
    auto later = tweens.NewSequence();
    later->AppendMove(o, {8, 0}, 1.0f);
    auto first = tweens.NewSequence();
    first->AppendCallback([&] { later->Restart(); });
    first->Restart();
    Frame(0.5f);  // the callback starts `later` inside this frame's walk
    EXPECT_TRUE(later->IsPlaying());
    EXPECT_FLOAT_EQ(o.position().x, 0);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(o.position().x, 8 * 0.75f);
}

TEST_F(TweenTest, KillingTheTweensOfAnObjectLeavesTheOthersPlaying) {
    GameObject& a = Object({0, 0});
    GameObject& b = Object({0, 0});
    auto onA = tweens.NewSequence();
    onA->AppendMove(a, {1, 0}, 1.0f);
    auto onA2 = tweens.NewSequence();
    onA2->AppendMove(a, {0, 1}, 1.0f);
    auto onB = tweens.NewSequence();
    onB->AppendMove(b, {1, 0}, 1.0f);
    for (auto* s : {&onA, &onA2, &onB}) (*s)->Restart();
    Frame(0.25f);
    tweens.KillTweensOf(a);
    EXPECT_FALSE(onA->IsPlaying());
    EXPECT_FALSE(onA2->IsPlaying());
    EXPECT_TRUE(onB->IsPlaying());
    const Vector3 stoppedAt = a.position();
    Frame(1.0f);
    EXPECT_FLOAT_EQ(a.position().x, stoppedAt.x);
    EXPECT_FLOAT_EQ(a.position().y, stoppedAt.y);
    EXPECT_FLOAT_EQ(b.position().x, 1);
}

TEST_F(TweenTest, ASequenceWhoseObjectIsDestroyedStopsAndRunsNoLaterStep) {
    GameObject& o = Object({0, 0});
    bool after = false;
    auto s = tweens.NewSequence();
    s->AppendMove(o, {1, 0}, 1.0f).AppendCallback([&] { after = true; });
    s->Restart();
    Frame(0.25f);
    engine.scene().Destroy(o);
    engine.scene().FlushDestroyed();
    Frame(1.0f);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_FALSE(after);
}

TEST_F(TweenTest, ARestartPlaysFromTheBeginningWithoutASecondEntry) {
    GameObject& o = Object({0, 0});
    int calls = 0;
    auto s = tweens.NewSequence();
    s->AppendCallback([&] { ++calls; }).AppendMove(o, {2, 0}, 1.0f);
    s->Restart();
    Frame(0.5f);
    s->Restart();  // while it plays: once more from the start, not twice a frame
    Frame(0.5f);
    EXPECT_EQ(calls, 2);
    Frame(1.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(o.position().x, 2);
}

}  // namespace
}  // namespace platform
