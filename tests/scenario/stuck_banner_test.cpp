// The banner of a lost board: where it lies on every board and screen, what it says and offers.
#include <cstdio>
#include <string>
#include <vector>

#include "game/assist/play_coach.hpp"
#include "platform/draw/camera.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/ui.hpp"
#include "scenario/play_session.hpp"
#include "support/game_fixture.hpp"

namespace {
using testing_support::GameFixture;
using testing_support::TablesWithFirstRows;

constexpr const char* kTutorialRow = "0,2,2,0,0~0~0,,";
// Three colours in three boxes and an empty one: the move from box 2 to box 3 leads into a dead
// end that one more empty box opens again.
constexpr const char* kDeadEndRow = "1,3,4,2~2~1~0,0~0~1~2,1~2~0~1,,";
// Three full boxes that no move can sort, with or without one more empty box.
constexpr const char* kLostEvenWithABoxRow = "0,3,3,0~2~1~0,1~1~2~1,0~2~2~0,,";

// A rectangle in screen pixels, origin bottom-left.
struct ScreenRect {
    float left, bottom, right, top;
};

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

std::string Describe(const ScreenRect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.1f, %.1f]x[%.1f, %.1f]", r.left, r.right, r.bottom, r.top);
    return text;
}

class StuckBannerTest : public GameFixture {
protected:
    game::PlayCoach& coach() { return *play().coach; }
    void Move(int from, int to) {
        box(from).OnPointerDown();
        box(to).OnPointerDown();
        Frame();
    }
    bool Showing(const platform::Ref<platform::GameObject>& o) { return o->activeInHierarchy(); }
    void Press(platform::Vector2 screenPoint) {
        engine->Press(screenPoint.x, screenPoint.y);
        Frame();
    }
    platform::Vector2 CentreOf(const platform::Ref<platform::GameObject>& o) {
        return engine->ScreenPoint(o->GetComponent<platform::Button>()->rect.center);
    }

    ScreenRect OnScreen(const platform::CanvasRect& r) {
        const platform::Vector2 c = engine->ScreenPoint(r.center);
        const platform::Vector2 k = engine->ScreenPoint({1, 1});
        const float hw = r.size.x * k.x / 2, hh = r.size.y * k.y / 2;
        return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
    }
    ScreenRect TapRect(const game::Box& b) {
        const auto* area = b.gameObject().GetComponent<platform::TapArea>();
        const platform::Vector3 p = b.gameObject().position();
        const platform::Vector3 s = b.gameObject().lossyScale();
        const float hw = area->size.x * s.x / 2, hh = area->size.y * s.y / 2;
        const platform::Camera& camera = *engine->mainCamera();
        const platform::Vector3 low = camera.WorldToScreenPoint({p.x - hw, p.y - hh, p.z});
        const platform::Vector3 high = camera.WorldToScreenPoint({p.x + hw, p.y + hh, p.z});
        return {low.x, low.y, high.x, high.y};
    }

    // Every picture, text and button of the banner that shows, by object name.
    std::vector<std::pair<std::string, ScreenRect>> BannerParts() {
        std::vector<std::pair<std::string, ScreenRect>> parts;
        auto collect = [&](const auto& found) {
            for (const auto* c : found)
                if (InBanner(c->gameObject())) parts.emplace_back(c->gameObject().name(), OnScreen(c->rect));
        };
        collect(engine->scene().FindObjectsOfType<platform::Image>());
        collect(engine->scene().FindObjectsOfType<platform::Text>());
        collect(engine->scene().FindObjectsOfType<platform::Button>());
        return parts;
    }

    bool InBanner(const platform::GameObject& o) {
        for (const platform::GameObject* p = &o; p != nullptr; p = p->parent())
            if (p == gui().stuckBanner.Get()) return true;
        return false;
    }
    // The buttons that show under the banner and are not its own.
    std::vector<std::string> ButtonsUnderTheBanner() {
        const ScreenRect back = OnScreen(gui().stuckBanner->FindChild("Back")->GetComponent<platform::Image>()->rect);
        std::vector<std::string> under;
        for (const auto* b : engine->scene().FindObjectsOfType<platform::Button>())
            if (!InBanner(b->gameObject()) && Overlap(OnScreen(b->rect), back))
                under.push_back(b->gameObject().name());
        return under;
    }

    // Both of the banner's faces over the board as it stands.
    void ExpectClearOfTheBoard(const std::string& where) {
        for (const bool offerExtraBox : {false, true}) {
            gui().ShowStuckBanner(true, offerExtraBox);
            EXPECT_EQ(ButtonsUnderTheBanner(), std::vector<std::string>{}) << where;
            const auto parts = BannerParts();
            ASSERT_GE(parts.size(), offerExtraBox ? 6u : 5u) << where;
            for (int i = 0; i < boxCount(); ++i) {
                const ScreenRect tap = TapRect(box(i));
                for (const auto& [name, rect] : parts)
                    EXPECT_FALSE(Overlap(rect, tap))
                        << where << (offerExtraBox ? ", extra-box face: " : ": ") << name << " "
                        << Describe(rect) << " lies over box " << i << "'s tap area " << Describe(tap);
            }
        }
        gui().ShowStuckBanner(false, false);
    }
};

// Portrait screens from a tall phone (9:20) to a tablet (3:4).
class BannerPlace : public StuckBannerTest, public ::testing::WithParamInterface<platform::Screen> {};

TEST_P(BannerPlace, NoPartOfItLiesOverABoxOrItsTapAreaOnAnyBoard) {
    screen = GetParam();
    for (int boxes = 4; boxes <= 12; ++boxes) {
        // Two filled boxes and the rest empty: where boxes go depends only on how many there are.
        const std::string row = std::to_string(boxes - 2) + "," + "2," + std::to_string(boxes) +
                                ",0~1~1~1,1~0~0~0,,";
        StartAtLevel(1, TablesWithFirstRows({kTutorialRow, row}));
        ASSERT_EQ(boxCount(), boxes);
        const std::string where = std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                                  ", " + std::to_string(boxes) + " boxes";
        ExpectClearOfTheBoard(where);
        // With the extra box: 5 to 13 boxes, and the six of one row spread over two.
        gui().WatchVideo3();
        Frame();
        ASSERT_EQ(boxCount(), boxes + 1);
        ExpectClearOfTheBoard(where + " and the extra box");
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Portrait, BannerPlace,
    ::testing::Values(platform::Screen{1080, 2400}, platform::Screen{1170, 2532},
                      platform::Screen{1080, 2340}, platform::Screen{1080, 1920},
                      platform::Screen{720, 1280}, platform::Screen{640, 1136},
                      platform::Screen{1080, 1620}, platform::Screen{1536, 2048}),
    [](const auto& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

TEST_F(StuckBannerTest, WhenTheExtraBoxWouldSaveTheBoardItSaysSoAndItsButtonAddsTheBox) {
    StartAtLevel(1, TablesWithFirstRows({kTutorialRow, kDeadEndRow}));
    Move(2, 3);
    ASSERT_EQ(coach().winnable(), false);
    EXPECT_EQ(coach().wayOut(), game::WayOut::ExtraBox);
    ASSERT_TRUE(Showing(gui().stuckBanner));
    EXPECT_TRUE(Showing(gui().stuckExtraBoxWay));
    EXPECT_FALSE(Showing(gui().stuckNoWayOut));
    ASSERT_TRUE(Showing(gui().stuckAddBox));
    // A press on the banner's own button, as a finger's.
    Press(CentreOf(gui().stuckAddBox));
    EXPECT_EQ(boxCount(), 5);
    EXPECT_TRUE(manager().isAddBox);
    EXPECT_EQ(coach().winnable(), true);
    EXPECT_FALSE(coach().wayOut());
    EXPECT_FALSE(Showing(gui().stuckBanner));
}

TEST_F(StuckBannerTest, NoWayOutWhenTheExtraBoxWouldNotHelpOrIsSpent) {
    StartAtLevel(1, TablesWithFirstRows({kTutorialRow, kLostEvenWithABoxRow}));
    EXPECT_EQ(coach().wayOut(), game::WayOut::RewindOrReplay) << "one more box is proven no help";
    ASSERT_TRUE(Showing(gui().stuckBanner));
    EXPECT_TRUE(Showing(gui().stuckNoWayOut));
    EXPECT_FALSE(Showing(gui().stuckExtraBoxWay));
    EXPECT_FALSE(Showing(gui().stuckAddBox)) << "no button offers what does not help";
    // The same after adding it, through the HUD's own button: it is spent now.
    play().AddOneBox();
    Frame();
    ASSERT_EQ(boxCount(), 4);
    EXPECT_EQ(coach().wayOut(), game::WayOut::RewindOrReplay);
    EXPECT_FALSE(Showing(gui().stuckAddBox));

    // A dead end that the extra box would open, once it is spent on this level.
    StartAtLevel(1, TablesWithFirstRows({kTutorialRow, kDeadEndRow}));
    manager().isAddBox = true;
    Move(2, 3);
    ASSERT_EQ(coach().winnable(), false);
    EXPECT_EQ(coach().wayOut(), game::WayOut::RewindOrReplay);
    EXPECT_TRUE(Showing(gui().stuckNoWayOut));
    EXPECT_FALSE(Showing(gui().stuckAddBox));
}

TEST_F(StuckBannerTest, ItsRewindButtonShowsTheCountLeftAsTheHudsDoes) {
    StartAtLevel(1, TablesWithFirstRows({kTutorialRow, kDeadEndRow}));
    manager().numberRewinds(3);
    gui().SetDefaultGUI();
    Move(2, 3);
    ASSERT_TRUE(Showing(gui().stuckBanner));
    EXPECT_EQ(gui().stuckRewindText->text, "3");
    EXPECT_TRUE(gui().stuckRewindText->gameObject().activeInHierarchy());
    // Its rewind spends one, and the board can be won again.
    Press(engine->ScreenPoint(gui().stuckRewindText->rect.center));
    EXPECT_EQ(manager().numberRewinds(), 2);
    EXPECT_FALSE(Showing(gui().stuckBanner));
    Move(2, 3);
    ASSERT_TRUE(Showing(gui().stuckBanner));
    EXPECT_EQ(gui().stuckRewindText->text, "2");
    EXPECT_EQ(gui().stuckRewindText->text, gui().rewindText->text);
}

// The bottom row of buttons makes way for the banner and comes back with it gone, the video
// button as the rewinds left say.
TEST_F(StuckBannerTest, TheBottomRowMakesWayForItAndComesBack) {
    StartAtLevel(1, TablesWithFirstRows({kTutorialRow, kDeadEndRow}));
    manager().numberRewinds(0);
    gui().SetDefaultGUI();
    ASSERT_TRUE(gui().videoGO->activeSelf());
    const auto showingHud = [&] {
        std::vector<std::string> names;
        for (const auto* b : engine->scene().FindObjectsOfType<platform::Button>())
            if (b->order == 10 && b->rect.center.y < 400) names.push_back(b->gameObject().name());
        return names;
    };
    const std::vector<std::string> row = {"RewindButton", "ReplayButton", "AddBoxButton", "VideoButton"};
    ASSERT_EQ(showingHud(), row);
    Move(2, 3);
    ASSERT_TRUE(Showing(gui().stuckBanner));
    EXPECT_EQ(showingHud(), std::vector<std::string>{});
    EXPECT_FALSE(gui().rewindText->gameObject().activeInHierarchy());
    EXPECT_TRUE(gui().videoGO->activeSelf()) << "the video button is only out of sight";
    EXPECT_EQ(ButtonsUnderTheBanner(), std::vector<std::string>{});
    // The banner's replay: a new board, and the row is back.
    Press(engine->ScreenPoint({972, 104}));
    Frame(2);
    ASSERT_FALSE(Showing(gui().stuckBanner));
    EXPECT_EQ(showingHud(), row);
    EXPECT_TRUE(gui().rewindText->gameObject().activeInHierarchy());
}

// Presses on the banner's back reach neither the board nor the buttons under it.
TEST_F(StuckBannerTest, ItsBackTakesThePressesMeantForIt) {
    StartAtLevel(1, TablesWithFirstRows({kTutorialRow, kDeadEndRow}));
    Move(2, 3);
    ASSERT_TRUE(Showing(gui().stuckBanner));
    const int rewinds = manager().numberRewinds();
    // The message lies over the HUD's rewind and replay buttons.
    Press(engine->ScreenPoint({170, 150}));
    Press(engine->ScreenPoint({410, 150}));
    Frame();
    EXPECT_EQ(manager().numberRewinds(), rewinds);
    EXPECT_EQ(play().movementSaveStack.Count(), 1) << "neither a rewind nor a replay";
    EXPECT_EQ(play().movesMade, 1);
    EXPECT_TRUE(Showing(gui().stuckBanner));
}

}  // namespace

namespace scenario {
namespace {

// Level 15 as a player reaches it: two moves into a dead end that the extra box opens again.
TEST(StuckBannerSession, TheBoardUnderTheBannerStillTakesItsTapsAndTheBannerOffersTheExtraBox) {
    PlaySession game;
    const Json stuck = game.State("store-set Level int 14\nstart\ntap 4\ntap 6\ntap 4\ntap 7");
    ASSERT_TRUE(stuck["panels"]["stuck"]);
    EXPECT_EQ(stuck["winnable"], false);
    EXPECT_EQ(stuck["wayOut"], "extraBox");
    // Where the banner once lay, over the top row: these lift box 3 and put it back.
    const Json lifted = game.State("press 900 1520");
    EXPECT_EQ(lifted["selected"], 3);
    const Json dropped = game.State("press 900 1520\npress 820 1520");
    EXPECT_EQ(dropped["rewinds"], 5) << "no rewind spent";
    EXPECT_EQ(dropped["history"], 2);
    EXPECT_EQ(dropped["boxes"].size(), 8u);
    const Json saved = game.State("click WatchVideo3");
    EXPECT_EQ(saved["boxes"].size(), 9u);
    EXPECT_EQ(saved["winnable"], true);
    EXPECT_FALSE(saved["panels"]["stuck"]);
    EXPECT_TRUE(saved["wayOut"].is_null());
}

}  // namespace
}  // namespace scenario
