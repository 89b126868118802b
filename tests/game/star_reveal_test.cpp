// The winning panel's stars: one after another as it opens, or at once for less motion.
#include "support/game_fixture.hpp"

#include "game/ui/rating_review_manager.hpp"

namespace {
using testing_support::GameFixture;

class QuietDevice : public platform::Device {
public:
    bool PrefersReducedMotion() const override { return calm; }
    bool calm = false;
};

// Every level here is won in its par of three moves (0→2, 1→0, 2→1): three stars.
class StarReveal : public GameFixture {
protected:
    void Win() {
        for (const auto& [from, to] : {std::pair{0, 2}, {1, 0}, {2, 1}}) {
            box(from).OnPointerDown();
            Frame();
            box(to).OnPointerDown();
            Frame();
        }
        ASSERT_EQ(play().lastStars, 3);
    }
    void WinLevelOne(int startingAt = 1) {
        std::vector<std::string> rows(30, "1,2,3,0~1~1~1,1~0~0~0,,");
        rows[0] = "0,2,2,0,0~0~0,,";
        StartAtLevel(startingAt, testing_support::TablesWithFirstRows(rows));
        engine->SetDevice(&device);
        Win();
    }
    int lit() { return gui().starReveal->Lit(); }
    QuietDevice device;
};

TEST_F(StarReveal, TheStarsLightOneAfterAnotherAsThePanelOpens) {
    WinLevelOne();
    Wait(2);
    ASSERT_TRUE(gui().winningCanvasPanel->activeSelf());
    std::vector<int> seen{lit()};
    for (int frame = 0; frame < 120; ++frame) {
        Frame();
        if (lit() != seen.back()) seen.push_back(lit());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    // Each has swollen and settled back to its own size.
    EXPECT_EQ(gui().resultStars[1]->rect.size, (platform::Vector2{176, 176}));
}

TEST_F(StarReveal, ForLessMotionTheyAreLitAtOnceAndStill) {
    WinLevelOne();
    device.calm = true;
    Wait(2);
    ASSERT_TRUE(gui().winningCanvasPanel->activeSelf());
    EXPECT_EQ(lit(), 3);
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        ASSERT_EQ(lit(), 3);
        ASSERT_EQ(gui().resultStars[1]->rect.size, (platform::Vector2{176, 176}));
    }
}

TEST_F(StarReveal, AfterTheRatingPromptThePanelLightsThemAsItOpens) {
    // Winning level 4 opens the rating prompt first; its answer hands over to the panel.
    WinLevelOne(4);
    Wait(2.1);
    auto& rating = platform::Deref(game::RatingReviewManager::Instance());
    ASSERT_TRUE(rating.ratingReviewPanel->activeSelf());
    rating.DontRate();
    rating.MoveToWinningCanvas();
    Frame();
    ASSERT_TRUE(gui().winningCanvasPanel->activeSelf());
    EXPECT_LT(lit(), 3);
    Wait(2);
    EXPECT_EQ(lit(), 3);
}

TEST_F(StarReveal, ANextLevelPressedMidwayLeavesNothingForTheNextWin) {
    WinLevelOne();
    Wait(2.4);
    ASSERT_EQ(lit(), 1);
    gui().NextLevel();
    Frame(3);
    Win();
    Wait(2);
    ASSERT_TRUE(gui().winningCanvasPanel->activeSelf());
    EXPECT_EQ(lit(), 0) << "the new panel starts dark";
    Wait(2);
    EXPECT_EQ(lit(), 3);
}

}  // namespace
