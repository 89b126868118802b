// What the solver has done in this run, by purpose: for telling slow frames apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace game {

struct SolveResult;

// Whoever is not inside a scope counts as Other: in the game that is the level build's proofs
// and par.
enum class SolvePurpose { Other, Check, Hint };
inline constexpr std::size_t kSolvePurposes = 3;

struct SolveTally {
    std::uint64_t solves = 0;
    std::uint64_t statesStored = 0;
    double seconds = 0;
};

// This thread's running totals (the game runs on one), indexed by SolvePurpose.
const std::array<SolveTally, kSolvePurposes>& SolveTallies();

// Solves made on this thread while one lives count under its purpose; the innermost scope
// wins.
class SolvePurposeScope {
public:
    explicit SolvePurposeScope(SolvePurpose purpose);
    ~SolvePurposeScope();
    SolvePurposeScope(const SolvePurposeScope&) = delete;
    SolvePurposeScope& operator=(const SolvePurposeScope&) = delete;

private:
    SolvePurpose outer_;
};

// Solve's own entry for each board it was given.
void CountSolve(const SolveResult& result, double seconds);

}  // namespace game
