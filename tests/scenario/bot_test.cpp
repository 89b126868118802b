// A random player taps through many levels of every generator; the board's books must balance.
#include <map>
#include <random>

#include "support/game_fixture.hpp"

namespace {
using testing_support::GameFixture;

class Bot : public GameFixture {
protected:
    std::map<int, int> ColourCounts() {
        std::map<int, int> counts;
        for (int i = 0; i < boxCount(); ++i)
            for (int id : pieces(i)) ++counts[id];
        return counts;
    }
    // Every piece in exactly one box, no box over capacity.
    void CheckBooks(const std::map<int, int>& expected, const std::string& where) {
        std::map<const game::Mimlet*, int> seen;
        for (int i = 0; i < boxCount(); ++i) {
            ASSERT_LE(box(i).Mimlets().Count(), play().maxValueCols) << where;
            for (const auto& m : box(i).Mimlets()) ++seen[m.Get()];
        }
        for (const auto& [m, n] : seen) ASSERT_EQ(n, 1) << where;
        ASSERT_EQ(ColourCounts(), expected) << where;
    }
    void PlayRandomly(int level, std::uint32_t seed, int taps) {
        // As the replay button does: a fresh board of that level, with an empty history.
        manager().currentLevel = level;
        play().Replay();
        Frame(2);
        const auto expected = ColourCounts();
        std::mt19937 rng(seed);
        for (int t = 0; t < taps && manager().currentLevel == level; ++t) {
            const int i = static_cast<int>(rng() % static_cast<std::uint32_t>(boxCount()));
            box(i).OnPointerDown();
            if (t % 8 == 0) Frame();
            CheckBooks(expected, "level " + std::to_string(level) + " tap " + std::to_string(t));
            if (rng() % 13 == 0 && play().movementSaveStack.Count() > 0) play().RewindPlay();
        }
    }
};

TEST_F(Bot, TwoHundredLevelsOfEachGeneratorKeepTheirBooks) {
    StartAtLevel(1);
    manager().numberRewinds(1000000);
    for (int k = 0; k < 200; ++k) {
        engine->random().SetSeed(static_cast<std::uint64_t>(k));
        PlayRandomly(1 + k % 29, static_cast<std::uint32_t>(k), 60);
        PlayRandomly(30 + k % 20, static_cast<std::uint32_t>(k + 1000), 60);
        PlayRandomly(50 + k, static_cast<std::uint32_t>(k + 2000), 60);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
