// The solver's running totals by purpose.
#include "game/assist/solver_tally.hpp"

#include "game/assist/solver.hpp"

namespace game {
namespace {
// Adds each solve to the totals of the purpose current on this thread. Scopes swap that purpose in
// and put the outer one back, so they must end in reverse order; per-thread storage makes locking
// unnecessary.
thread_local std::array<SolveTally, kSolvePurposes> g_tallies{};
thread_local SolvePurpose g_purpose = SolvePurpose::Other;
}  // namespace

const std::array<SolveTally, kSolvePurposes>& SolveTallies() {
    return g_tallies;
}

SolvePurposeScope::SolvePurposeScope(SolvePurpose purpose) : outer_(g_purpose) {
    g_purpose = purpose;
}

SolvePurposeScope::~SolvePurposeScope() {
    g_purpose = outer_;
}

void CountSolve(const SolveResult& result, double seconds) {
    SolveTally& t = g_tallies[static_cast<std::size_t>(g_purpose)];
    ++t.solves;
    t.statesStored += result.statesStored;
    t.seconds += seconds;
}

}  // namespace game
