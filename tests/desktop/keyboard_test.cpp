// Keyboard play on the real scene: keys press boxes and buttons, the focus moves, Escape leaves.
#include "app/desktop/keyboard.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "game/scene/state_report.hpp"
#include "game/ui/rating_review_manager.hpp"
#include "tests/support/game_fixture.hpp"

namespace desktop {
namespace {
using platform::Json;

class KeyboardTest : public testing_support::GameFixture {
protected:
    void StartKeys(int level = 0) {
        StartAtLevel(level);
        keys = std::make_unique<Keyboard>(*engine);
    }
    // A key going down, then the frame that delivers what it pressed.
    void Key(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
        const auto command = KeyCommandFor(key, modifiers, false);
        ASSERT_TRUE(command) << SDL_GetKeyName(key);
        keys->Run(*command);
        Frame();
    }
    Json State() { return game::StateReport(*engine, game::ReportReads::Peek); }
    // The open panel's object, by the name the scene gives it; empty with none open.
    std::string TopName() {
        const auto panel = TopPanel(*engine);
        return panel ? panel->root->name() : "";
    }
    void Click(const char* handler) {
        const auto p = game::ButtonScreenPoint(*engine, handler);
        ASSERT_TRUE(p) << handler;
        engine->Press(p->x, p->y);
        Frame();
    }
    void WinTutorialAndWaitForThePanel() {
        Key(SDLK_1);
        Key(SDLK_2);
        Wait(2.5);
        ASSERT_TRUE(State()["panels"]["winning"]);
    }
    // Whether the ring goes around box i's centre and no other box's.
    bool RingOnBox(int i) {
        const auto ring = keys->Ring();
        if (!ring) return false;
        const float h = static_cast<float>(engine->screen().height);
        for (int k = 0;; ++k) {
            const auto p = game::BoxScreenPoint(*engine, k);
            if (!p) return true;
            const bool inside = std::abs(p->x - ring->x) < ring->w / 2 && std::abs(h - p->y - ring->y) < ring->h / 2;
            if (inside != (k == i)) return false;
        }
    }
    bool RingOnButton(const char* name) {
        const auto ring = keys->Ring();
        const auto p = game::ButtonScreenPoint(*engine, name);
        const float h = static_cast<float>(engine->screen().height);
        return ring && p && std::abs(ring->x - p->x) < 0.5f && std::abs(ring->y - (h - p->y)) < 0.5f;
    }

    std::unique_ptr<Keyboard> keys;
};

TEST_F(KeyboardTest, DigitsTapTheBoxesInBoardOrder) {
    StartKeys();
    Key(SDLK_1);
    EXPECT_EQ(State()["selected"], 0);
    Key(SDLK_2);
    EXPECT_EQ(manager().currentLevel, 1);
    // A digit past the board's boxes presses nothing.
    StartKeys(1);
    Key(SDLK_4);
    EXPECT_TRUE(State()["selected"].is_null());
    EXPECT_EQ(State()["events"].size(), 0u);
}

TEST_F(KeyboardTest, TheFirstArrowShowsTheRingThenArrowsMoveItAndEnterOrSpaceTaps) {
    StartKeys();
    EXPECT_FALSE(keys->Ring());
    Key(SDLK_RIGHT);
    EXPECT_TRUE(RingOnBox(0));
    EXPECT_TRUE(State()["selected"].is_null());
    Key(SDLK_RETURN);
    EXPECT_EQ(State()["selected"], 0);
    Key(SDLK_RIGHT);
    EXPECT_TRUE(RingOnBox(1));
    Key(SDLK_SPACE);
    EXPECT_EQ(manager().currentLevel, 1);
    // The mouse or a finger puts the keyboard away, and the ring with it.
    keys->PointerUsed();
    EXPECT_FALSE(keys->Ring());
}

TEST_F(KeyboardTest, AnOpenPanelHidesTheBoxRingAndTakesTheArrows) {
    StartKeys(1);
    Key(SDLK_DOWN);
    Key(SDLK_RIGHT);
    ASSERT_TRUE(RingOnBox(1));
    Key(SDLK_m);
    ASSERT_TRUE(State()["panels"]["menu"]);
    EXPECT_FALSE(keys->Ring());
    Key(SDLK_RIGHT);  // on the panel: the focus comes to its first button
    EXPECT_TRUE(RingOnButton("TurnOnOffSound"));
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(RingOnBox(1));
}

TEST_F(KeyboardTest, HudKeysPressTheirButtons) {
    StartKeys(1);
    Key(SDLK_1);
    Key(SDLK_3);
    ASSERT_EQ(State()["history"], 1);
    Key(SDLK_z);
    EXPECT_EQ(State()["history"], 0);
    EXPECT_EQ(State()["rewinds"], 4);
    Key(SDLK_1);
    Key(SDLK_3);
    Key(SDLK_r);
    Frame();  // the board is dealt again on the next frame
    EXPECT_EQ(State()["moves"], 0);
    EXPECT_EQ(State()["boxes"][2]["pieces"].size(), 0u);
    Key(SDLK_x);
    EXPECT_TRUE(State()["isAddBox"]);
    EXPECT_EQ(State()["boxes"].size(), 4u);
    Key(SDLK_h);
    EXPECT_FALSE(State()["hint"].is_null());
    Key(SDLK_m);
    EXPECT_TRUE(State()["panels"]["menu"]);
}

// Escape leaves each panel by the button a player would take out of it; with none open it
// opens the menu.
TEST_F(KeyboardTest, EscapeLeavesEachPanelByItsWayOut) {
    struct Case {
        const char* what;
        std::function<void()> open;
        const char* openPanel;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"no panel: the menu opens", [] {}, "",
         [this] { EXPECT_EQ(TopName(), "MenuPanel"); }},
        {"the menu closes", [this] { Click("ActivatingMenu"); }, "MenuPanel",
         [this] { EXPECT_EQ(TopName(), ""); }},
        {"the consent window closes, the menu under it stays",
         [this] {
             Click("ActivatingMenu");
             Click("Open");
         },
         "Window", [this] { EXPECT_EQ(TopName(), "MenuPanel"); }},
        {"the rating question is declined: the sorry panel thanks",
         [] { platform::Deref(game::RatingReviewManager::Instance()).EnableRatingReviewPanel(); },
         "RatingReviewPanel",
         [this] {
             EXPECT_EQ(TopName(), "SorryReviewPanel");
             EXPECT_EQ(State()["events"].size(), 0u) << "no store page opened";
         }},
        {"the sorry panel goes on to the winning panel",
         [] {
             auto& rating = platform::Deref(game::RatingReviewManager::Instance());
             rating.EnableRatingReviewPanel();
             rating.DontRate();
         },
         "SorryReviewPanel",
         [this] {
             Frame();  // the winning panel opens a frame later
             EXPECT_EQ(TopName(), "WinningCanvasPanel");
         }},
        {"the winning panel goes on to the next level", [this] { WinTutorialAndWaitForThePanel(); },
         "WinningCanvasPanel",
         [this] {
             EXPECT_EQ(TopName(), "");
             EXPECT_EQ(State()["caption"], "Level 2");
             EXPECT_EQ(State()["boxes"].size(), 3u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartKeys();
        c.open();
        Frame();
        ASSERT_EQ(TopName(), c.openPanel);
        engine->trace().Take();
        Key(SDLK_ESCAPE);
        c.check();
    }
}

TEST_F(KeyboardTest, TabGoesRoundThePanelsButtonsInReadingOrderAndEnterPressesTheFocusedOne) {
    StartKeys();
    Click("ActivatingMenu");
    const auto menu = TopPanel(*engine);
    ASSERT_TRUE(menu);
    std::vector<std::string> names;
    for (const platform::Button* b : menu->buttons) names.push_back(b->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"SoundSwitch", "VibrateSwitch", "ShopButton", "RemoveAdsButton",
                                               "GiftButton", "CloseButton", "PrivacyButton"}));
    EXPECT_FALSE(keys->Ring());
    Key(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_TRUE(RingOnButton("PrivacyButton"));
    Key(SDLK_TAB);
    EXPECT_TRUE(RingOnButton("SoundSwitch"));
    Key(SDLK_RETURN);
    EXPECT_FALSE(gui().isSoundTurnOn);
    EXPECT_TRUE(State()["panels"]["menu"]);
    Key(SDLK_DOWN);  // from the sound switch to the nearest below: the shop
    Key(SDLK_RIGHT);
    Key(SDLK_DOWN);
    EXPECT_TRUE(RingOnButton("HideMenu"));
    Key(SDLK_RETURN);
    EXPECT_FALSE(State()["panels"]["menu"]);
}

TEST_F(KeyboardTest, EnterAloneGoesOnFromTheWinningPanelOnly) {
    StartKeys();
    WinTutorialAndWaitForThePanel();
    Key(SDLK_RETURN);
    EXPECT_FALSE(State()["panels"]["winning"]);
    EXPECT_EQ(State()["caption"], "Level 2");

    // On the rating question Enter first shows which answer it would press.
    platform::Deref(game::RatingReviewManager::Instance()).EnableRatingReviewPanel();
    Frame();
    Key(SDLK_RETURN);
    EXPECT_TRUE(State()["panels"]["rating"]);
    EXPECT_TRUE(RingOnButton("GoToRate"));
    Key(SDLK_RIGHT);
    Key(SDLK_RETURN);
    EXPECT_FALSE(State()["panels"]["rating"]);
    EXPECT_TRUE(State()["panels"]["sorry"]);
}

}  // namespace
}  // namespace desktop
