// The solver on the shipped fixed levels and on 1,000 seeded rule-level deals.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "game/levels/deal.hpp"
#include "game/levels/level_table_loader.hpp"
#include "game/levels/solver.hpp"

namespace {

game::Puzzle Fixed(int level) {
    static const game::LevelTables tables = game::ReadLevelTables(
        game::BuiltinFirstLevelsCsv(), "first", game::BuiltinRandomLevelsCsv(), "random", 4);
    const auto& row = tables.first.firstLevelsDatas.at(static_cast<std::size_t>(level));
    game::Puzzle p;
    p.capacity = 4;
    p.boxesToComplete = level == 0 ? 1 : row.fillBox;
    for (int i = 0; i < row.totalBox; ++i) {
        platform::Stack<int> stack;
        if (i < row.fillBox)
            for (int c : row.boxes[static_cast<std::size_t>(i)].box1) stack.Push(c);
        p.boxes.push_back(game::SlotsOf(stack));
    }
    return p;
}

void FixedLevel(benchmark::State& state) {
    const game::Puzzle p = Fixed(static_cast<int>(state.range(0)));
    std::size_t states = 0, peak = 0;
    for (auto _ : state) {
        const auto r = game::Solve(p);
        states = r.statesExplored;
        peak = r.peakBytes;
        benchmark::DoNotOptimize(r.minMoves);
    }
    state.counters["states"] = static_cast<double>(states);
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakKiB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(FixedLevel)->DenseRange(0, 29, 1)->Unit(benchmark::kMillisecond);

// 1,000 deals of the rule levels (11 boxes, 9 colours, capacity 4), each solved once.
void RuleDeals(benchmark::State& state) {
    std::vector<game::Puzzle> deals;
    platform::Random random(2026);
    for (int d = 0; d < 1000; ++d) {
        const auto list = game::DealRandomList(9, 9, 4, random);
        game::Puzzle p;
        p.capacity = 4;
        p.boxesToComplete = 9;
        for (const auto& s : game::DealToLayout(list, 11, 9, 4)) p.boxes.push_back(game::SlotsOf(s));
        deals.push_back(std::move(p));
    }
    std::vector<double> seconds;
    std::size_t states = 0, peak = 0, solvable = 0;
    for (auto _ : state) {
        seconds.clear();
        states = 0;
        for (const auto& p : deals) {
            const auto start = std::chrono::steady_clock::now();
            const auto r = game::Solve(p);
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            states += r.statesExplored;
            peak = std::max(peak, r.peakBytes);
            solvable += r.solvability == game::Solvability::Solvable;
        }
    }
    std::sort(seconds.begin(), seconds.end());
    double total = 0;
    for (double s : seconds) total += s;
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000;
    state.counters["worst_ms"] = seconds.back() * 1000;
    state.counters["states/s"] = static_cast<double>(states) / total;
    state.counters["peakMiB"] = static_cast<double>(peak) / (1024 * 1024);
    state.counters["solvable%"] = 100.0 * static_cast<double>(solvable) / static_cast<double>(deals.size() * state.iterations());
}
BENCHMARK(RuleDeals)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
