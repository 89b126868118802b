// The solver on the shipped fixed levels, on seeded deals of the rule levels, of the rows of
// levels 36 to 42 and of 12-colour boards, on the proof a level is built with, and at the
// player's side in mid-game: the look after a move and the hint.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "game/assist/board_analysis.hpp"
#include "game/assist/solver.hpp"
#include "game/levels/deal.hpp"
#include "game/levels/level_table_loader.hpp"

namespace {

// A dealt board shape: `boxes` boxes, the first `filled` of them dealt from `colours` colours,
// 4 pieces a box, won when every filled box is done.
struct Shape {
    int boxes, filled, colours;
};
constexpr int kCapacity = 4;
// The rule levels from the first dealt row: 11 boxes, 9 of them filled, 9 colours.
constexpr Shape kRuleShape{11, 9, 9};
// The rows of levels 36 to 42: 12 boxes, 10 of them filled, 9 colours (colour 0 fills two).
constexpr Shape kTenFilledShape{12, 10, 9};
// The big boards the solver is measured on: 14 boxes, 12 of them filled, 12 colours.
constexpr Shape kTwelveColourShape{14, 12, 12};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The spread of one timing per case: a frame is held up by the slow cases, not the mean.
void TimeCounters(benchmark::State& state, std::vector<double> seconds) {
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    const std::size_t p99 =
        static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(seconds.size()))) - 1;
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000;
    state.counters["p99_ms"] = seconds[p99] * 1000;
    state.counters["max_ms"] = seconds.back() * 1000;
}

double Percent(std::size_t part, std::size_t whole) {
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0;
}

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
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(states),
                                                    benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakKiB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(FixedLevel)->DenseRange(0, 29, 1)->Unit(benchmark::kMillisecond);

// Seeded deals of one shape, each solved once with the default limits: DealRandomList from one
// random stream (seed 2026), deal after deal, as a level deals its board before any proof, so
// an unwinnable deal is solved (proven unwinnable) too.
void Deals(benchmark::State& state, Shape shape, int count) {
    std::vector<game::Puzzle> deals;
    platform::Random random(2026);
    for (int d = 0; d < count; ++d) {
        const auto list = game::DealRandomList(shape.filled, shape.colours, kCapacity, random);
        deals.push_back(
            game::PuzzleOfLayout(game::DealToLayout(list, shape.boxes, shape.filled, kCapacity),
                                 kCapacity, shape.filled));
    }
    std::vector<double> seconds;
    std::size_t states = 0, peak = 0, solvable = 0, unknown = 0, moves = 0;
    for (auto _ : state) {
        seconds.clear();
        states = moves = 0;
        for (const auto& p : deals) {
            const auto start = std::chrono::steady_clock::now();
            const auto r = game::Solve(p);
            seconds.push_back(Seconds(start));
            states += r.statesExplored;
            peak = std::max(peak, r.peakBytes);
            solvable += r.solvability == game::Solvability::Solvable;
            unknown += r.solvability == game::Solvability::Unknown;
            moves += static_cast<std::size_t>(std::max(r.minMoves, 0));
        }
    }
    double total = 0;
    for (double s : seconds) total += s;
    TimeCounters(state, seconds);
    // Neither the states nor the summed least moves depend on the machine's load: the first
    // compares two searches exactly, the second shows that they found the same optima.
    state.counters["states"] = static_cast<double>(states);
    state.counters["moves"] = static_cast<double>(moves);
    state.counters["states/s"] = static_cast<double>(states) / total;
    state.counters["peakMiB"] = static_cast<double>(peak) / (1024 * 1024);
    state.counters["solvable%"] = Percent(solvable, deals.size() * state.iterations());
    state.counters["unknown%"] = Percent(unknown, deals.size() * state.iterations());
}
void RuleDeals(benchmark::State& state) {
    Deals(state, kRuleShape, 1000);
}
BENCHMARK(RuleDeals)->Iterations(1)->Unit(benchmark::kSecond);
void TenFilledDeals(benchmark::State& state) {
    Deals(state, kTenFilledShape, 1000);
}
BENCHMARK(TenFilledDeals)->Iterations(1)->Unit(benchmark::kSecond);
void TwelveColourDeals(benchmark::State& state) {
    Deals(state, kTwelveColourShape, 300);
}
BENCHMARK(TwelveColourDeals)->Iterations(1)->Unit(benchmark::kSecond);

// What building a level costs for its proof: 1,000 boards as the player gets them, each dealt
// and proven winnable, dealt again when it is not.
void ProveDeal(benchmark::State& state, Shape shape) {
    std::vector<double> seconds;
    std::size_t boards = 0, proven = 0, redeals = 0;
    for (auto _ : state) {
        platform::Random random(2026);
        seconds.clear();
        for (int d = 0; d < 1000; ++d) {
            const auto start = std::chrono::steady_clock::now();
            const game::ProvenDeal deal =
                game::DealWinnable(shape.boxes, shape.filled, shape.colours, kCapacity, random);
            seconds.push_back(Seconds(start));
            ++boards;
            proven += deal.par.has_value();
            redeals += static_cast<std::size_t>(deal.redeals);
        }
    }
    TimeCounters(state, seconds);
    state.counters["proven%"] = Percent(proven, boards);
    state.counters["redeals/board"] =
        boards > 0 ? static_cast<double>(redeals) / static_cast<double>(boards) : 0;
}
void ProveRuleDeal(benchmark::State& state) {
    ProveDeal(state, kRuleShape);
}
BENCHMARK(ProveRuleDeal)->Iterations(1)->Unit(benchmark::kSecond);
void ProveTenFilledDeal(benchmark::State& state) {
    ProveDeal(state, kTenFilledShape);
}
BENCHMARK(ProveTenFilledDeal)->Iterations(1)->Unit(benchmark::kSecond);

// A few random legal moves that are not optimal: each leaves the board further from a win (or
// unwinnable), as a player's slips do.
game::Puzzle Slips(game::Puzzle board, platform::Random& random) {
    const int slips = random.Range(1, 4);
    for (int s = 0; s < slips; ++s) {
        const game::BoardAnalysis now = game::Analyse(board);
        std::vector<game::BoardMove> legal;
        for (int from = 0; from < static_cast<int>(board.boxes.size()); ++from)
            for (int to = 0; to < static_cast<int>(board.boxes.size()); ++to)
                if (game::CanMove(board, from, to)) legal.push_back({from, to});
        bool moved = false;
        while (!legal.empty() && !moved) {
            const std::size_t pick =
                static_cast<std::size_t>(random.Range(0, static_cast<int>(legal.size())));
            const game::Puzzle next = game::AfterMove(board, legal[pick]);
            const game::BoardAnalysis after = game::Analyse(next);
            if (!now.movesLeft || !after.movesLeft || *after.movesLeft >= *now.movesLeft) {
                board = next;
                moved = true;
            }
            legal.erase(legal.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        if (!moved) break;
    }
    return board;
}

// Mid-game boards of the rule levels: 300 boards as the player gets them, every third position
// along a least-moves solution, and beside each the board after a few slips from there.
const std::vector<game::Puzzle>& MidGameBoards() {
    static const std::vector<game::Puzzle> boards = [] {
        std::vector<game::Puzzle> out;
        platform::Random random(2027);
        for (int d = 0; d < 300; ++d) {
            const game::ProvenDeal deal = game::DealWinnable(kRuleShape.boxes, kRuleShape.filled,
                                                             kRuleShape.colours, kCapacity, random);
            game::Puzzle board = game::PuzzleOfLayout(
                game::DealToLayout(deal.list, kRuleShape.boxes, kRuleShape.filled, kCapacity),
                kCapacity, kRuleShape.filled);
            const game::SolveResult solution = game::Solve(board);
            for (std::size_t k = 0; k < solution.moves.size(); ++k) {
                if (k % 3 == 0) {
                    out.push_back(board);
                    out.push_back(Slips(board, random));
                }
                board = game::AfterMove(board, {solution.moves[k].from, solution.moves[k].to});
            }
        }
        return out;
    }();
    return boards;
}

// The look the game takes after every move: can the board still be won, and in how many moves.
void AnalyseMidGame(benchmark::State& state) {
    const auto& boards = MidGameBoards();
    std::vector<double> seconds;
    std::size_t winnable = 0, unknown = 0;
    for (auto _ : state) {
        seconds.clear();
        winnable = unknown = 0;
        for (const auto& board : boards) {
            const auto start = std::chrono::steady_clock::now();
            const game::BoardAnalysis a = game::Analyse(board);
            seconds.push_back(Seconds(start));
            winnable += a.winnable == true;
            unknown += !a.winnable.has_value();
        }
    }
    TimeCounters(state, seconds);
    state.counters["boards"] = static_cast<double>(boards.size());
    state.counters["winnable%"] = Percent(winnable, boards.size());
    state.counters["unknown%"] = Percent(unknown, boards.size());
}
BENCHMARK(AnalyseMidGame)->Iterations(1)->Unit(benchmark::kSecond);

// The banner's second look, after a move that leaves the board lost: would the unused extra
// box (one more empty box) make it winnable? Every lost board among the mid-game ones.
void AnalyseLostWithTheExtraBox(benchmark::State& state) {
    std::vector<game::Puzzle> lost;
    for (const auto& board : MidGameBoards())
        if (game::Analyse(board).winnable == false) {
            lost.push_back(board);
            lost.back().boxes.emplace_back();
        }
    std::vector<double> seconds;
    std::size_t saved = 0, unknown = 0;
    for (auto _ : state) {
        seconds.clear();
        saved = unknown = 0;
        for (const auto& board : lost) {
            const auto start = std::chrono::steady_clock::now();
            const game::BoardAnalysis a = game::Analyse(board);
            seconds.push_back(Seconds(start));
            saved += a.winnable == true;
            unknown += !a.winnable.has_value();
        }
    }
    TimeCounters(state, seconds);
    state.counters["boards"] = static_cast<double>(lost.size());
    state.counters["saved%"] = Percent(saved, lost.size());
    state.counters["unknown%"] = Percent(unknown, lost.size());
}
BENCHMARK(AnalyseLostWithTheExtraBox)->Iterations(1)->Unit(benchmark::kSecond);

// The hint while a piece is lifted from a box other than the one the best move lifts from: an
// optimal move from that box, when there is one. Every box the player could lift from is tried.
// The hint's own look at the board (AnalyseMidGame) comes before this and is not counted here.
void HintFromLiftedBox(benchmark::State& state) {
    struct Case {
        const game::Puzzle* board;
        int lifted;
        int movesLeft;
    };
    std::vector<Case> cases;
    for (const auto& board : MidGameBoards()) {
        const game::BoardAnalysis a = game::Analyse(board);
        if (!a.best) continue;
        for (int from = 0; from < static_cast<int>(board.boxes.size()); ++from) {
            // Any box but a done one lifts, even one with nowhere to drop: the hint then has
            // nothing to try.
            const auto& box = board.boxes[static_cast<std::size_t>(from)];
            if (from != a.best->from && !box.empty() && !game::IsDone(box, board.capacity))
                cases.push_back({&board, from, *a.movesLeft});
        }
    }
    std::vector<double> seconds;
    std::size_t found = 0;
    for (auto _ : state) {
        seconds.clear();
        found = 0;
        for (const Case& c : cases) {
            const auto start = std::chrono::steady_clock::now();
            const auto move = game::OptimalMoveFrom(*c.board, c.lifted, c.movesLeft);
            seconds.push_back(Seconds(start));
            found += move.has_value();
        }
    }
    TimeCounters(state, seconds);
    state.counters["lifts"] = static_cast<double>(cases.size());
    state.counters["found%"] = Percent(found, cases.size());
}
BENCHMARK(HintFromLiftedBox)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
