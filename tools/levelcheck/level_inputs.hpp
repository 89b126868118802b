// What both of levelcheck's table commands read: the two tables, the deal options, the boards.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/levels/level_tables.hpp"
#include "game/assist/solver.hpp"
#include "game/scene/gameplay_scene.hpp"

namespace levelcheck {

inline constexpr int kCapacity = game::SceneDesign::maxValueCols;
// The rule levels' constants (the level builder's GenarateRandomMap).
inline constexpr int kRuleFill = 9, kRuleColours = 9, kRuleBoxes = 11, kFirstRuleLevel = 50;

// A fixed level is a designed puzzle: give the solver room enough to prove it.
inline const game::SolveLimits kFixedLimits{50'000'000, std::size_t{4} << 30};

// The tables and options of one run: `[--deals N] [--seed S] [FIRST.csv RANDOM.csv]`, the
// built-in tables when no file is given.
struct TableInputs {
    std::string firstName = "first_levels.csv", randomName = "random_levels.csv";
    std::string firstText, randomText;
    int deals = 100;
    std::uint64_t seed = 1;
};
TableInputs ReadTableInputs(const std::vector<std::string>& args, int defaultDeals);

std::string ReadFile(const std::string& path);

// The board a fixed row makes, as the level builder fills it.
game::Puzzle FixedPuzzle(const Brelt::CsvTools::Tutorials::FirstLevels::FirstLevelsData& row,
                         int level);

// "29..37, median 34" for a count of boards per least number of moves; "-" for none.
std::string Spread(const std::map<int, int>& moves);
int Median(const std::map<int, int>& counts);

}  // namespace levelcheck
