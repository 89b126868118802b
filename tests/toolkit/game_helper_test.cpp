// Screen ratio and sprite sizes, child objects, rounding, the scene walk and colours.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/draw/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/ui.hpp"
#include "toolkit/game_helper.hpp"

namespace {
using platform::GameObject;
using toolkit::GameHelper;

// Reports its object's name when the destruction step runs. The pointer has no usable default, so
// a Probe added without Make must be given a list before its object is destroyed.
struct Probe : platform::CopyableComponent<Probe> {
    MIMLET_COMPONENT_NAME(Probe)
    std::vector<std::string>* destroyed = nullptr;
    void OnDestroy() override { destroyed->push_back(gameObject().name()); }
};

class SceneTest : public ::testing::Test {
protected:
    platform::Engine engine;
    platform::Scene& scene = engine.scene();
    std::vector<std::string> destroyed;

    // Without a parent the object is a root of the scene. Each object made here carries a Probe,
    // so its destruction shows up in destroyed.
    GameObject& Make(const std::string& name, GameObject* parent = nullptr) {
        GameObject& o = scene.CreateObject(name, parent);
        o.AddComponent<Probe>().destroyed = &destroyed;
        return o;
    }
    static std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
        std::vector<std::string> names;
        for (const GameObject* o : objects) names.push_back(o->name());
        return names;
    }
    platform::Camera& Camera() {
        return scene.CreateObject("Main Camera").AddComponent<platform::Camera>();
    }
};

// The ratio is the screen's width over height, divided by 9/16 = 0.5625. For 1440 by 1920 that is
// 0.75 / 0.5625, about 1.33. The first check must come before Camera(), as it relies on a scene
// without one.
TEST_F(SceneTest, TheRatioIsOneOnANineBySixteenScreenAndNeedsACamera) {
    EXPECT_THROW(GameHelper::GetRatio(), platform::NullReferenceError);
    Camera();
    engine.screen() = {1080, 1920};
    EXPECT_FLOAT_EQ(GameHelper::GetRatio(), 1.0f);
    engine.screen() = {1440, 1920};
    EXPECT_FLOAT_EQ(GameHelper::GetRatio(), (1440.0f / 1920.0f) / 0.5625f);
}

TEST_F(SceneTest, DeletingChildrenTakesThemAllAtOnceAndTheirStepsRunAtFrameEnd) {
    // Both functions must behave alike, so one body runs for each. The list is cleared at the
    // start because the parent's own destruction at the end of the first pass is recorded too.
    for (auto deleteAll :
         {&GameHelper::DeleteAllChilds, &GameHelper::DeleteDestroyImmediateAllChilds}) {
        destroyed.clear();
        GameObject& parent = Make("parent");
        Make("a", &parent);
        GameObject& b = Make("b", &parent);
        Make("b1", &b);
        Make("c", &parent);
        const platform::Ref<GameObject> refB(&b);
        deleteAll(parent);
        EXPECT_FALSE(refB) << "absent at once";
        EXPECT_EQ(parent.FindChild("a"), nullptr);
        EXPECT_EQ(Names(GameHelper::GetAllObjectsInScene()), std::vector<std::string>{"parent"});
        // Deleted children vanish from lookups and from the scene walk at once, but OnDestroy
        // waits for the end of the frame. This Tick delivers it for a, b, b1 and c.
        engine.Tick(0.01);
        EXPECT_TRUE(parent.children().empty());
        EXPECT_EQ(destroyed.size(), 4u) << "every child and grandchild heard its destruction";
        // Removes the first parent so that the second pass finds nothing but its own objects in
        // the scene walk.
        scene.Destroy(parent);
        engine.Tick(0.01);
    }
}

TEST_F(SceneTest, HidingChildrenSwitchesOffOnlyTheDirectChildren) {
    GameObject& parent = Make("parent");
    GameObject& a = Make("a", &parent);
    GameObject& a1 = Make("a1", &a);
    GameHelper::HideAllChilds(parent);
    EXPECT_TRUE(parent.activeSelf());
    EXPECT_FALSE(a.activeSelf());
    // activeSelf is the object's own switch, so a grandchild keeps it on although its parent is
    // now off. Showing the parent again needs no second walk.
    EXPECT_TRUE(a1.activeSelf());
}

TEST_F(SceneTest, AllObjectsAreRootsInOrderEachFollowedDepthFirstButNotKeptOnes) {
    GameObject& r1 = Make("r1");
    GameObject& a = Make("a", &r1);
    Make("a1", &a);
    Make("b", &r1);
    GameObject& kept = Make("kept");
    Make("kept child", &kept);
    // Marking the root is enough to leave out its child as well. By contrast, switching r2 off
    // hides neither it nor its child from the walk, and a destroyed object is left out before any
    // Tick.
    scene.DontDestroyOnLoad(kept);
    GameObject& r2 = Make("r2");
    r2.SetActive(false);
    Make("r2 child", &r2);
    GameObject& gone = Make("gone", &r1);
    scene.Destroy(gone);
    EXPECT_EQ(Names(GameHelper::GetAllObjectsInScene()),
              (std::vector<std::string>{"r1", "a", "a1", "b", "r2", "r2 child"}));
}

struct RoundCase {
    float value;
    int digits;
    float expected;
};

class RoundTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundTest, RoundsHalvesToEven) {
    const RoundCase& c = GetParam();
    EXPECT_FLOAT_EQ(GameHelper::Round(c.value, c.digits), c.expected)
        << c.value << ", " << c.digits;
}

// Negative digits round to the left of the point: 1250 with -2 is 12.5 hundreds, which goes to the
// even 12 and gives 1200, while 1350 goes to 14 and gives 1400. 1.005f is no true half, as the
// nearest float lies just below it, so it rounds down to 1.0.
INSTANTIATE_TEST_SUITE_P(Values, RoundTest,
                         ::testing::Values(RoundCase{1.25f, 1, 1.2f}, RoundCase{1.35f, 1, 1.4f},
                                           RoundCase{2.5f, 0, 2}, RoundCase{3.5f, 0, 4},
                                           RoundCase{-2.5f, 0, -2}, RoundCase{-3.5f, 0, -4},
                                           RoundCase{2.4999f, 0, 2}, RoundCase{1.005f, 2, 1.0f},
                                           RoundCase{1250, -2, 1200}, RoundCase{1350, -2, 1400},
                                           RoundCase{0.123456f, 4, 0.1235f}));

// The sprite is 2 by 3. Fixing the width at 100 gives a height of 100 * 3 / 2 = 150; fixing the
// height at 300 gives a width of 300 * 2 / 3 = 200. Both sides are overwritten, whatever size the
// image had before.
TEST_F(SceneTest, ImageSizesFollowTheSpritesProportionsWhenThereIsASprite) {
    auto& img = Make("img").AddComponent<platform::Image>();
    img.rect.size = {7, 7};
    GameHelper::SetSizeFollowWidth(img, 100);
    EXPECT_EQ(img.rect.size, (platform::Vector2{7, 7})) << "no sprite, no change";
    img.sprite = {"icon", {2, 3}};
    GameHelper::SetSizeFollowWidth(img, 100);
    EXPECT_EQ(img.rect.size, (platform::Vector2{100, 150}));
    GameHelper::SetSizeFollowHeight(img, 300);
    EXPECT_EQ(img.rect.size, (platform::Vector2{200, 300}));
}

TEST_F(SceneTest, TheSpriteScaleIsTwiceTheScreenAspectOverTheBoundsWidth) {
    Camera().orthographicSize = 7;
    engine.screen() = {1080, 1920};
    auto& renderer = Make("sprite").AddComponent<platform::SpriteRenderer>();
    renderer.sprite = {"box", {0.5f, 1}};
    // The scale of 2 makes the bounds 0.5 * 2 = 1 wide, so the expected value is just twice the
    // aspect: 2 * 0.5625 = 1.125. A float holds that number exactly, which allows the plain
    // equality check.
    renderer.gameObject().SetLocalScale({2, 2, 1});
    const float k = static_cast<float>(2.0 * 1080 / 1920);
    EXPECT_EQ(GameHelper::GetSizeScaleOfSprite(renderer), (platform::Vector3{k, k, k}))
        << "the orthographic size cancels out; the bounds are 0.5 × 2 wide";
}

struct ColourCase {
    const char* text;
    platform::Color expected;
};

class ColourTest : public ::testing::TestWithParam<ColourCase> {};

// Text that cannot be parsed gives a colour with all four parts zero, alpha included, and no
// error. A caller sees a fully transparent black, which differs from a parsed black with its alpha
// of 1.
TEST_P(ColourTest, ParsesHtmlNotationAndGivesZeroesOtherwise) {
    EXPECT_EQ(GameHelper::GetColorFromString(GetParam().text), GetParam().expected)
        << GetParam().text;
}

// Channels are a byte divided by 255. In the short notation each digit stands for itself doubled:
// 3 is 0x33 = 51, C is 0xCC = 204, and the fourth digit 8 is an alpha of 0x88 = 136.
constexpr float k51 = 51.0f / 255, k204 = 204.0f / 255, k128 = 128.0f / 255;
// Names match in any case but must be whole and known: a leading space or an unlisted name gives
// zeroes. Hex digits need the leading # and a count of 3, 4, 6 or 8, so 5 or 10 digits are
// refused, not cut short.
INSTANTIATE_TEST_SUITE_P(
    Texts, ColourTest,
    ::testing::Values(ColourCase{"#FF0000", {1, 0, 0, 1}}, ColourCase{"#ff000080", {1, 0, 0, k128}},
                      ColourCase{"#3C0", {k51, k204, 0, 1}},
                      ColourCase{"#3C08", {k51, k204, 0, 136.0f / 255}},
                      ColourCase{"red", {1, 0, 0, 1}}, ColourCase{"Grey", {k128, k128, k128, 1}},
                      ColourCase{"CYAN", {0, 1, 1, 1}},
                      ColourCase{"orange", {1, 165.0f / 255, 0, 1}}, ColourCase{"", {}},
                      ColourCase{"#", {}}, ColourCase{"#12345", {}}, ColourCase{"#GG0000", {}},
                      ColourCase{"FF0000", {}}, ColourCase{" red", {}}, ColourCase{"darkred", {}},
                      ColourCase{"#FF0000FF00", {}}));

}  // namespace
