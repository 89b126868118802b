// The figure's keyframes and the sparks' flight as the painters receive them: poses at moments of each animation, and layers placed on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/draw/effects.hpp"
#include "platform/draw/look.hpp"
#include "platform/draw/screen_placement.hpp"
#include "platform/draw/skeleton.hpp"

namespace platform {
namespace {

// What both painters showed before the poses were data, at moments on either side of every
// keyframe: a crouch, the stretch up with its wiggle, the hover; the fall and its squash; the
// idle squash, hop, squash, small hop and blink; and an animation with no keyframes.
struct PoseCase {
    const char* animation;
    float t;
    FigurePose pose;
};
const PoseCase kPoses[] = {
    {"Pick Acion_test", 0, {0, 1, 1, 0, 0, false, false}},
    {"Pick Acion_test", 0.035f, {0, 1.07f, 0.92f, 0, 0, false, false}},
    {"Pick Acion_test", 0.1f, {0.16630f, 0.90557f, 1.15071f, 0.19217f, 1, false, true}},
    {"Pick Acion_test", 0.17f, {0.31923f, 0.84f, 1.26f, -0.12728f, 1, false, true}},
    {"Pick Acion_test", 0.3f, {0.30000f, 0.95962f, 1.06063f, 0.04898f, 1, false, true}},
    {"Pick Acion_test", 0.5f, {0.29031f, 0.95962f, 1.06063f, -0.04435f, 1, false, true}},
    {"Pick Acion_test", 2, {0.26344f, 0.95962f, 1.06063f, 0, 1, false, true}},
    {"Fall", 0, {0.28f, 0.93f, 1.1f, 0, 0, false, true}},
    {"Fall", 0.1f, {0.22215f, 0.93f, 1.1f, 0, 0, false, true}},
    {"Fall", 0.25f, {0, 1.08419f, 0.90050f, 0, 0, false, false}},
    {"Fall", 0.3f, {0, 1.19053f, 0.77483f, 0, 0, true, false}},
    {"Fall", 0.45f, {0, 1.02872f, 0.96606f, 0, 0, false, false}},
    {"Fall", 0.6f, {0, 1, 1, 0, 0, false, false}},
    {"Idle", 0.07f, {0, 1.14f, 0.82f, 0, 0, false, false}},
    {"Idle", 0.2f, {0.08f, 0.975f, 1.04f, 0.05196f, 0, false, false}},
    {"Idle", 0.3f, {0.15757f, 0.95076f, 1.07878f, 0.02052f, 0, false, true}},
    {"Idle", 0.45f, {0.06762f, 0.97887f, 1.03381f, -0.04596f, 0, false, false}},
    {"Idle", 0.55f, {0, 1.09659f, 0.88409f, 0, 0, false, false}},
    {"Idle", 0.7f, {0.05196f, 1, 1, 0, 0, false, false}},
    {"Idle", 0.95f, {0, 1, 1, 0, 0, true, false}},
    {"Idle", 1.1f, {0, 1, 1, 0, 0, false, false}},
    {"Win", 0.3f, {0, 1, 1, 0, 0, false, false}},
};

TEST(PoseTest, KeyframesGiveThePosesThePaintersShowed) {
    for (const PoseCase& c : kPoses) {
        SCOPED_TRACE(std::string(c.animation) + " at " + std::to_string(c.t));
        const FigurePose p = PoseAt(c.animation, c.t);
        EXPECT_NEAR(p.dy, c.pose.dy, 1e-5);
        EXPECT_NEAR(p.sx, c.pose.sx, 1e-5);
        EXPECT_NEAR(p.sy, c.pose.sy, 1e-5);
        EXPECT_NEAR(p.rot, c.pose.rot, 1e-5);
        EXPECT_EQ(p.look, c.pose.look);
        EXPECT_EQ(p.blink, c.pose.blink);
        EXPECT_EQ(p.open, c.pose.open);
    }
}

TEST(PoseTest, LessMotionLeavesOnlyTheIdleHopsOut) {
    for (const float t : {0.07f, 0.3f, 0.95f}) EXPECT_TRUE(PoseAt("Idle", t, true).AtRest()) << t;
    EXPECT_NEAR(PoseAt("Pick Acion_test", 0.3f, true).dy, 0.3f, 1e-5);
    EXPECT_NEAR(PoseAt("Fall", 0.3f, true).sy, 0.77483f, 1e-5);
}

// A figure 100 × 200 screen pixels whose command is centred at (300, 400).
struct Placed {
    std::vector<ScreenLayer> layers;
    std::vector<std::string> names;
    Motion motion;
};
Placed Figure(const char* animation, float t) {
    DrawCommand c;
    c.size = {0.5f, 1};
    PoseFigure(c, "mimlet", "Blue", animation, t, false);
    Placed out{{}, {}, c.motion};
    for (const DrawLayer& l : c.layers) {
        out.layers.push_back(PlaceLayer(l, {300, 400, 100, 200}));
        out.names.push_back(l.sprite);
    }
    return out;
}

// Where a point of a layer's rectangle lands: (u, v) from its top-left corner, in its share of
// the width and height.
Vector2 Corner(const ScreenLayer& l, float u, float v) {
    const float x = l.x + u * l.w, y = l.y + v * l.h;
    return {l.a * x + l.c * y + l.ox, l.b * x + l.d * y + l.oy};
}

TEST(FigureLayerTest, TheBodyIsScaledAndTurnedAboutTheMiddleOfItsLiftedFeet) {
    for (const PoseCase& c : kPoses) {
        SCOPED_TRACE(std::string(c.animation) + " at " + std::to_string(c.t));
        const Placed f = Figure(c.animation, c.t);
        ASSERT_EQ(f.layers.size(), 3u);
        const FigurePose& p = c.pose;
        // The painters' own transform: the feet's middle lifted by dy heights, the picture
        // scaled about it and turned clockwise, and the eyes raised by 2.5 % of the height
        // (within a hundredth of a pixel: the table keeps five decimals).
        const float feetX = 300, feetY = 400 + 100 - p.dy * 200;
        const float cs = std::cos(p.rot), sn = std::sin(p.rot);
        auto old = [&](float x, float y) { return Vector2{feetX + p.sx * cs * x - p.sy * sn * y, feetY + p.sx * sn * x + p.sy * cs * y}; };
        const struct { int layer; float lift; } faces[] = {{0, 0}, {1, -0.025f * 200 * p.look}, {2, 0}};
        for (const auto& [layer, lift] : faces)
            for (const auto& [u, v] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}}) {
                const Vector2 now = Corner(f.layers[layer], u, v), then = old(-50 + u * 100, -200 + lift + v * 200);
                EXPECT_NEAR(now.x, then.x, 1e-2) << layer << " " << u << "," << v;
                EXPECT_NEAR(now.y, then.y, 1e-2) << layer << " " << u << "," << v;
            }
        EXPECT_EQ(f.names, (std::vector<std::string>{"mimlet/body_blue", p.blink ? "mimlet/eyes_closed" : "mimlet/eyes",
                                                     p.open ? "mimlet/mouth_open" : "mimlet/mouth"}));
        // Rasterised a quarter larger than drawn, so that a stretch up stays sharp.
        EXPECT_NEAR(f.layers[0].rasterW, 125, 1e-3);
        EXPECT_NEAR(f.layers[0].rasterH, 250, 1e-3);
    }
}

TEST(FigureLayerTest, TheMotionSaysWhatTheFigureShows) {
    EXPECT_EQ(Figure("Pick Acion_test", 2).motion, Motion::Lift);
    EXPECT_EQ(Figure("Fall", 0.6f).motion, Motion::Fall);
    EXPECT_EQ(Figure("Idle", 0.3f).motion, Motion::Hop);
    EXPECT_EQ(Figure("Idle", 2).motion, Motion::None);
    EXPECT_EQ(Figure("", 0).motion, Motion::None);
}

// Sparks of a burst 200 × 200 screen pixels centred at (500, 800), as the painters flew them:
// the centre, the side and the turn (radians, clockwise) of sparks 0, 5 and 11.
TEST(SparkLayerTest, SparksFlyOutAndDriftDownAsTheyShrinkAndTurn) {
    const struct { float t; int spark; float x, y, side, turn; } cases[] = {
        {0, 0, 500, 800, 60.337f, 0},
        {0, 5, 500, 800, 94.900f, 0},
        {0, 11, 500, 800, 68.415f, 0},
        {0.4f, 0, 617.911f, 821.948f, 46.761f, -1.96258f},
        {0.4f, 5, 337.319f, 687.310f, 73.548f, 1.87782f},
        {0.4f, 11, 461.930f, 957.007f, 53.022f, -1.06499f},
        {0.8f, 0, 657.214f, 889.265f, 33.185f, -3.92516f},
        {0.8f, 5, 283.092f, 709.746f, 52.195f, 3.75564f},
        {0.8f, 11, 449.239f, 1069.343f, 37.628f, -2.12998f},
    };
    const char* pictures[] = {"particles", "particles_pink", "particles_blue"};
    for (const auto& c : cases) {
        SCOPED_TRACE("spark " + std::to_string(c.spark) + " at " + std::to_string(c.t));
        DrawCommand burst;
        burst.size = {2, 2};
        SparkBurst(burst, c.t);
        EXPECT_EQ(burst.motion, Motion::Sparks);
        ASSERT_EQ(burst.layers.size(), 16u);
        const DrawLayer& layer = burst.layers[static_cast<std::size_t>(c.spark)];
        EXPECT_EQ(layer.sprite, pictures[c.spark % 3]);
        const ScreenLayer l = PlaceLayer(layer, {500, 800, 200, 200});
        const Vector2 centre = Corner(l, 0.5f, 0.5f);
        EXPECT_NEAR(centre.x, c.x, 2e-3);
        EXPECT_NEAR(centre.y, c.y, 2e-3);
        EXPECT_NEAR(l.w, c.side, 2e-3);
        EXPECT_NEAR(l.h, c.side, 2e-3);
        EXPECT_NEAR(std::atan2(l.b, l.a), std::remainder(c.turn, 2 * 3.14159265f), 1e-4);
        EXPECT_NEAR(std::hypot(l.a, l.b), 1, 1e-6);
        EXPECT_NEAR(l.rasterW, 96, 1e-3);
    }
}

// The engine asks the device once a frame whether the player wants less motion; a figure and a
// burst in that frame are posed accordingly.
struct CalmDevice : Device {
    bool calm = false;
    bool PrefersReducedMotion() const override { return calm; }
};

TEST(LookInTheDrawListTest, LessMotionLeavesTheSparksAndTheIdleHopsOutOfTheFrame) {
    Engine engine;
    CalmDevice device;
    engine.SetDevice(&device);
    auto& figure = engine.scene().CreateObject("Figure").AddComponent<SkeletonAnimation>();
    figure.SetSkin("Red");
    auto& burst = engine.scene().CreateObject("Burst").AddComponent<ParticleEffect>();
    burst.sprite = "particles";
    const auto frame = [&](bool calm) {
        device.calm = calm;
        figure.SetAnimation(0, "Idle", false);
        burst.Play();
        engine.Tick(0.3);  // the middle of the idle hop, the sparks well out
        const DrawCommand* f = nullptr;
        const DrawCommand* b = nullptr;
        for (const DrawCommand& c : engine.drawList().commands) (c.sprite == "particles" ? b : f) = &c;
        return std::pair{f, b};
    };
    const auto [moving, sparks] = frame(false);
    ASSERT_NE(moving, nullptr);
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(moving->motion, Motion::Hop);
    EXPECT_EQ(sparks->layers.size(), 16u);
    const auto [still, none] = frame(true);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(still->motion, Motion::None);
    ASSERT_EQ(still->layers.size(), 3u);
    EXPECT_FLOAT_EQ(still->layers[0].transform.a, 1);
    EXPECT_FLOAT_EQ(still->layers[0].transform.f, 0.5f) << "standing on its feet";
}

}  // namespace
}  // namespace platform
