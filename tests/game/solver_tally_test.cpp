// Tests of the solver's running totals by purpose.
#include "game/assist/solver_tally.hpp"

#include <gtest/gtest.h>

#include "game/assist/solver.hpp"

namespace game {
namespace {

// Each solve lands under the innermost scope alive when it ran, and the outer purpose comes
// back when a scope ends.
TEST(SolveTally, CountsEachSolveUnderTheInnermostPurpose) {
    const Puzzle p{{{0, 1, 2, 0}, {1, 2, 0, 1}, {2, 0, 1, 2}, {}, {}}, 4, 3};
    const auto before = SolveTallies();
    const auto grew = [&](SolvePurpose purpose) {
        const auto i = static_cast<std::size_t>(purpose);
        return SolveTallies()[i].solves - before[i].solves;
    };
    const SolveResult first = Solve(p);
    {
        const SolvePurposeScope hint(SolvePurpose::Hint);
        Solve(p);
        {
            const SolvePurposeScope check(SolvePurpose::Check);
            Solve(p);
        }
        Solve(p);
    }
    Solve(p);
    EXPECT_EQ(grew(SolvePurpose::Other), 2u);
    EXPECT_EQ(grew(SolvePurpose::Hint), 2u);
    EXPECT_EQ(grew(SolvePurpose::Check), 1u);
    const auto check = static_cast<std::size_t>(SolvePurpose::Check);
    EXPECT_EQ(SolveTallies()[check].statesStored - before[check].statesStored, first.statesStored);
    EXPECT_GE(SolveTallies()[check].seconds, before[check].seconds);
}

}  // namespace
}  // namespace game
