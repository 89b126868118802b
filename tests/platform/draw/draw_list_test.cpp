// What the draw list tells a front end beyond places and sizes: animation times, and the rejection clip's shake and flash.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/draw/effects.hpp"
#include "platform/core/engine.hpp"
#include "platform/draw/skeleton.hpp"
#include "platform/draw/sprite.hpp"

namespace platform {
namespace {

// A box as the scene builds one: its own sprite and clip, a slot under it with a figure, and a
// burst; the box is scaled as the level builder scales boxes.
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& box = engine.scene().CreateObject("Box");
        box.SetLocalScale({0.5f, 0.5f, 1});
        box.SetPosition({1, 2, 0});
        auto& sprite = box.AddComponent<SpriteRenderer>();
        sprite.sprite = {"box", {2, 6}};
        sprite.sortingOrder = 3;
        clip = &box.AddComponent<ClipAnimation>();
        clip->clip = "wrong_shake";
        GameObject& slot = engine.scene().CreateObject("Slot", &box);
        GameObject& figureObject = engine.scene().CreateObject("Figure", &slot);
        figure = &figureObject.AddComponent<SkeletonAnimation>();
        figure->SetSkin("Blue");
        burst = &engine.scene().CreateObject("Burst", &box).AddComponent<ParticleEffect>();
        burst->sprite = "particles";
        engine.Tick(0);
    }

    const DrawCommand* Find(const std::string& sprite) const {
        const auto& cmds = engine.drawList().commands;
        auto it = std::find_if(cmds.begin(), cmds.end(), [&](const DrawCommand& c) { return c.sprite == sprite; });
        return it == cmds.end() ? nullptr : &*it;
    }

    Engine engine;
    ClipAnimation* clip = nullptr;
    SkeletonAnimation* figure = nullptr;
    ParticleEffect* burst = nullptr;
};

TEST_F(DrawListTest, FiguresAndBurstsCarryHowLongTheyHaveRun) {
    figure->SetAnimation(0, "Fall", false);
    burst->Play();
    engine.Tick(0.1);
    engine.Tick(0.15);
    const DrawCommand* f = Find("mimlet/Blue");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->text, "Fall");
    EXPECT_FLOAT_EQ(f->time, 0.25f);
    const DrawCommand* b = Find("particles");
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->time, 0.25f);
    // A new animation starts its time again.
    figure->SetAnimation(0, "Idle", false);
    engine.Tick(0.05);
    EXPECT_FLOAT_EQ(Find("mimlet/Blue")->time, 0.05f);
}

TEST_F(DrawListTest, APlayingClipShakesTheDrawingOfItsObjectAndEverythingUnderItButNotTheirPlaces) {
    EXPECT_EQ(Find("wrong_shake"), nullptr);
    clip->Play();
    engine.Tick(0.05);  // a sixth of a swing in: well off centre
    const DrawCommand* box = Find("box");
    const DrawCommand* fig = Find("mimlet/Blue");
    const DrawCommand* flash = Find("wrong_shake");
    ASSERT_NE(flash, nullptr);
    const float shake = box->position.x - 1;
    EXPECT_GT(std::abs(shake), 0.02f);
    EXPECT_FLOAT_EQ(fig->position.x - 1, shake);
    EXPECT_FLOAT_EQ(flash->position.x - 1, shake);
    EXPECT_FLOAT_EQ(box->position.y, 2);
    EXPECT_FLOAT_EQ(figure->gameObject().position().x, 1);
    // The flash lies just over the box's own picture, at its size, and fades as the clip runs.
    EXPECT_EQ(flash->order, 4);
    EXPECT_EQ(flash->size, (Vector2{1, 3}));
    EXPECT_NEAR(flash->alpha, 1 - 0.05f / clip->length, 1e-5);
    EXPECT_FLOAT_EQ(flash->time, 0.05f);

    // Once the clip is over, or stopped, everything is drawn where it is.
    engine.Tick(clip->length);
    EXPECT_EQ(Find("wrong_shake"), nullptr);
    EXPECT_FLOAT_EQ(Find("box")->position.x, 1);
    clip->Play();
    engine.Tick(0.05);
    clip->Stop();
    engine.Tick(0);
    EXPECT_FLOAT_EQ(Find("mimlet/Blue")->position.x, 1);
}

TEST(ClipShakeTest, SwingsBothWaysAndDiesAwayWithinTheClip) {
    ClipAnimation clip;
    clip.length = 0.4f;
    float left = 0, right = 0;
    for (int i = 0; i <= 40; ++i) {
        const float s = clip.ShakeAt(clip.length * static_cast<float>(i) / 40);
        left = std::min(left, s);
        right = std::max(right, s);
    }
    EXPECT_LT(left, -0.1f);
    EXPECT_GT(right, 0.1f);
    EXPECT_FLOAT_EQ(clip.ShakeAt(0), 0);
    EXPECT_FLOAT_EQ(clip.ShakeAt(clip.length), 0);
    EXPECT_LT(std::abs(clip.ShakeAt(clip.length * 0.99f)), 0.01f);
}

}  // namespace
}  // namespace platform
