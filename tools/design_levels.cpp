// Designs the fixed level table along a least-moves curve and measures the dealt level rows.

// Build (from the repository root; the tool needs nothing but the solver and the board's rule):
//   g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -I. tools/design_levels.cpp
//       game/assist/solver*.cpp game/board/board.cpp -o /tmp/design_levels   (one command line)
//
// Run:
//   /tmp/design_levels first [--seed S] [--tries N] > assets/levels/first_levels.csv
//       Rows 1 to 29 from the plan below: for each row, seeded random layouts until one's least
//       number of moves equals the row's target (else the closest of N tries). The table goes to
//       stdout, one report line per row to stderr.
//   /tmp/design_levels curve [FILE]
//       Solves every row of a fixed level table (default assets/levels/first_levels.csv) and
//       prints boxes, colours, least moves, states and time per row.
//   /tmp/design_levels deals [--deals N] [--seed S] [FILE]
//       Deals every row of a dealt level table (default assets/levels/random_levels.csv) N
//       times (default 200) and prints the solvable fraction and the spread of least moves.
//       Exit code 1 when a row has fewer than 99% solvable deals or any deal is left unknown.
//   /tmp/design_levels survey FILL EMPTY [--count N] [--seed S]
//       The spread of least moves over N random layouts of FILL colours and EMPTY boxes, to
//       choose targets for the plan.
//
// The deal here is a copy of the game's random deal (fill the colour list box by box, shuffle it
// fill × colours times, then once more until no box's group is one colour), with its own
// seedable generator and a uniform index; it stands in for the game's deal code until that is
// available to tools. The tables are read as this tool writes them: plain cells, no quotes.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/assist/solver.hpp"

namespace {

constexpr int kCapacity = 4;

// splitmix64: small, seedable and the same on every standard library.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n), by rejection so that no index is favoured.
    int Below(int n) {
        const std::uint64_t span = static_cast<std::uint64_t>(n);
        const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                                    std::numeric_limits<std::uint64_t>::max() % span;
        std::uint64_t x = Next();
        while (x >= limit) x = Next();
        return static_cast<int>(x % span);
    }

private:
    std::uint64_t state_;
};

using Boxes = std::vector<std::vector<int>>;  // bottom slot first

struct Timed {
    game::SolveResult result;
    double seconds = 0;
};

Timed TimedSolve(const game::Puzzle& p) {
    const auto t0 = std::chrono::steady_clock::now();
    Timed t{game::Solve(p), 0};
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return t;
}

bool Uniform(const std::vector<int>& v, std::size_t from, std::size_t count) {
    for (std::size_t i = from + 1; i < from + count; ++i)
        if (v[i] != v[from]) return false;
    return true;
}

// A fixed-level layout: `fill` colours, four pieces each, shuffled into `fill` full boxes, none
// of them one colour; `empty` empty boxes after them.
game::Puzzle RandomLayout(int fill, int empty, Rng& rng) {
    std::vector<int> pieces;
    for (int c = 0; c < fill; ++c) pieces.insert(pieces.end(), kCapacity, c);
    for (;;) {
        for (int i = static_cast<int>(pieces.size()) - 1; i > 0; --i)
            std::swap(pieces[i], pieces[rng.Below(i + 1)]);
        bool ok = true;
        for (int b = 0; b < fill && ok; ++b) ok = !Uniform(pieces, b * kCapacity, kCapacity);
        if (ok) break;
    }
    game::Puzzle p;
    p.capacity = kCapacity;
    p.boxesToComplete = fill;
    p.boxes.assign(fill + empty, {});
    for (int b = 0; b < fill; ++b)
        p.boxes[b].assign(pieces.begin() + b * kCapacity, pieces.begin() + (b + 1) * kCapacity);
    return p;
}

// The game's random deal for F filled boxes, C colours and capacity m, down to the boxes it
// fills.
game::Puzzle Deal(int fill, int colours, int total, Rng& rng) {
    const int m = kCapacity;
    std::vector<int> list;
    for (int k = 0, c = 0; k < fill; ++k) {
        list.insert(list.end(), m, c);
        c = c < colours - 1 ? c + 1 : 0;
    }
    const auto shuffleStep = [&] {
        const int r = rng.Below(static_cast<int>(list.size()));
        list.push_back(list[r]);
        list.erase(list.begin() + r);
    };
    const auto valid = [&] {
        for (std::size_t s = 0; s < list.size(); s += m)
            if (Uniform(list, s, m)) return false;
        return true;
    };
    for (int i = 0; i < fill * colours; ++i) shuffleStep();
    while (!valid()) shuffleStep();

    // Box i takes group F - 1 - i of the list; the group's first element is its bottom slot.
    game::Puzzle p;
    p.capacity = m;
    p.boxesToComplete = fill;
    p.boxes.assign(total, {});
    for (int i = 0; i < fill; ++i) {
        const int g = fill - 1 - i;
        p.boxes[i].assign(list.begin() + g * m, list.begin() + (g + 1) * m);
    }
    return p;
}

// One row of the plan: the board's shape and the least number of moves it should take.
struct PlanRow {
    int fill;
    int empty;
    int target;
};

// Rows 1 to 29: about one move more a row, one colour more every three or four rows, and two
// empty boxes from row 3 on. Within a colour count the targets sit in the lower part of what
// random layouts give (see `survey`), so that the next colour does not bring a jump.
const std::vector<PlanRow> kPlan = {
    {2, 1, 3},  {2, 1, 5},  {3, 2, 6},  {3, 2, 7},  {3, 2, 8},   {4, 2, 9},  {4, 2, 10}, {4, 2, 11},
    {4, 2, 12}, {5, 2, 13}, {5, 2, 14}, {5, 2, 15}, {5, 2, 16},  {6, 2, 17}, {6, 2, 18}, {6, 2, 19},
    {6, 2, 20}, {7, 2, 21}, {7, 2, 22}, {7, 2, 23}, {7, 2, 24},  {8, 2, 25}, {8, 2, 26}, {8, 2, 27},
    {8, 2, 28}, {9, 2, 29}, {9, 2, 30}, {9, 2, 32}, {10, 2, 34},
};

std::string Cell(const std::vector<int>& bottomUp) {
    std::string s;
    for (auto it = bottomUp.rbegin(); it != bottomUp.rend(); ++it)
        s += (s.empty() ? "" : "~") + std::to_string(*it);
    return s;
}

// The table's row: counts, one cell per filled box from its top piece down, and the empty cell
// that ends the run of box cells.
std::string Row(const game::Puzzle& p, int fill) {
    const int total = static_cast<int>(p.boxes.size());
    std::string s =
        std::to_string(total - fill) + "," + std::to_string(fill) + "," + std::to_string(total);
    for (int b = 0; b < fill; ++b) s += "," + Cell(p.boxes[b]);
    return s + ",,";
}

// A board as boxes separated by "/", each its colour ids from the bottom slot up.
std::string Board(const game::Puzzle& p) {
    std::string s;
    for (std::size_t b = 0; b < p.boxes.size(); ++b) {
        if (b) s += "/";
        for (std::size_t i = 0; i < p.boxes[b].size(); ++i)
            s += (i ? "," : "") + std::to_string(p.boxes[b][i]);
    }
    return s;
}

void Report(std::FILE* out, int row, const game::Puzzle& p, int colours, const Timed& t) {
    std::fprintf(out, "row %2d: %2zu boxes, %2d colours, %3d moves, %8zu states, %.4f s\n", row,
                 p.boxes.size(), colours, t.result.minMoves, t.result.statesExplored, t.seconds);
}

std::uint64_t Arg(std::vector<std::string>& args, const std::string& name, std::uint64_t def) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) {
            const std::uint64_t v = std::stoull(args[i + 1]);
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return v;
        }
    return def;
}

int First(std::vector<std::string> args) {
    const std::uint64_t seed = Arg(args, "--seed", 1);
    const int tries = static_cast<int>(Arg(args, "--tries", 4000));
    std::cout << "empty_box,fill_box,total_box,box1\n";
    // Level 0, the tutorial: lift the lone piece and drop it on the three of its colour.
    const game::Puzzle tutorial{{{0}, {0, 0, 0}}, kCapacity, 1};
    Report(stderr, 0, tutorial, 1, TimedSolve(tutorial));
    std::cout << Row(tutorial, 2) << "\n";
    int status = 0;
    for (std::size_t i = 0; i < kPlan.size(); ++i) {
        const PlanRow& plan = kPlan[i];
        Rng rng(seed * 1000003u + i);
        game::Puzzle best;
        Timed bestT;
        int bestGap = std::numeric_limits<int>::max();
        for (int k = 0; k < tries && bestGap > 0; ++k) {
            game::Puzzle p = RandomLayout(plan.fill, plan.empty, rng);
            Timed t = TimedSolve(p);
            if (t.result.solvability != game::Solvability::Solvable) continue;
            const int gap = std::abs(t.result.minMoves - plan.target);
            if (gap < bestGap) {
                bestGap = gap;
                best = std::move(p);
                bestT = std::move(t);
            }
        }
        if (bestGap == std::numeric_limits<int>::max()) {
            std::fprintf(stderr, "row %zu: no solvable layout in %d tries\n", i + 1, tries);
            return 1;
        }
        if (bestGap > 0) {
            std::fprintf(stderr, "row %zu: target %d missed by %d\n", i + 1, plan.target, bestGap);
            status = 1;
        }
        Report(stderr, static_cast<int>(i) + 1, best, plan.fill, bestT);
        std::cout << Row(best, plan.fill) << "\n";
    }
    return status;
}

std::vector<std::vector<std::string>> ReadTable(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::stringstream s(line);
        std::string cell;
        while (std::getline(s, cell, ',')) cells.push_back(cell);
        rows.push_back(std::move(cells));
    }
    if (rows.empty()) throw std::runtime_error(path + " has no header");
    rows.erase(rows.begin());
    return rows;
}

int Curve(std::vector<std::string> args) {
    const std::string path = args.empty() ? "assets/levels/first_levels.csv" : args[0];
    const auto rows = ReadTable(path);
    int status = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& cells = rows[r];
        const int fill = std::stoi(cells.at(1));
        const int total = std::stoi(cells.at(2));
        game::Puzzle p;
        p.capacity = kCapacity;
        p.boxesToComplete = r == 0 ? 1 : fill;  // level 0 is won by one done box
        p.boxes.assign(total, {});
        std::set<int> colours;
        for (int b = 0; b < fill; ++b) {
            std::stringstream s(cells.at(3 + b));
            std::string id;
            while (std::getline(s, id, '~')) p.boxes[b].push_back(std::stoi(id));
            std::reverse(p.boxes[b].begin(), p.boxes[b].end());
            colours.insert(p.boxes[b].begin(), p.boxes[b].end());
        }
        const Timed t = TimedSolve(p);
        if (t.result.solvability != game::Solvability::Solvable) {
            std::fprintf(
                stderr, "row %zu: %s\n", r,
                t.result.solvability == game::Solvability::Unsolvable ? "unsolvable" : "unknown");
            status = 1;
            continue;
        }
        Report(stdout, static_cast<int>(r), p, static_cast<int>(colours.size()), t);
    }
    return status;
}

int Deals(std::vector<std::string> args) {
    const int deals = static_cast<int>(Arg(args, "--deals", 200));
    const std::uint64_t seed = Arg(args, "--seed", 1);
    const std::string path = args.empty() ? "assets/levels/random_levels.csv" : args[0];
    const auto rows = ReadTable(path);
    int status = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int fill = std::stoi(rows[r].at(1));
        const int total = std::stoi(rows[r].at(2));
        const int colours = std::stoi(rows[r].at(3));
        Rng rng(seed * 1000003u + r);
        int solvable = 0;
        int unknown = 0;
        std::vector<int> moves;
        double seconds = 0;
        double worst = 0;
        for (int d = 0; d < deals; ++d) {
            const game::Puzzle p = Deal(fill, colours, total, rng);
            const Timed t = TimedSolve(p);
            seconds += t.seconds;
            worst = std::max(worst, t.seconds);
            if (t.result.solvability == game::Solvability::Solvable) {
                ++solvable;
                moves.push_back(t.result.minMoves);
            } else {
                unknown += t.result.solvability == game::Solvability::Unknown;
                std::fprintf(
                    stderr, "level %zu, deal %d: %s after %zu states: %s\n", 30 + r, d,
                    t.result.solvability == game::Solvability::Unknown ? "unknown" : "unsolvable",
                    t.result.statesExplored, Board(p).c_str());
            }
        }
        std::sort(moves.begin(), moves.end());
        const double fraction = static_cast<double>(solvable) / deals;
        if (fraction < 0.99 || unknown > 0) status = 1;
        std::printf(
            "level %2zu: fill %2d, colours %2d, boxes %2d: solvable %3d/%d (%.1f%%), unknown %d; "
            "least moves min %d median %d max %d; %.3f s total, %.4f s worst\n",
            30 + r, fill, colours, total, solvable, deals, 100 * fraction, unknown,
            moves.empty() ? -1 : moves.front(), moves.empty() ? -1 : moves[moves.size() / 2],
            moves.empty() ? -1 : moves.back(), seconds, worst);
    }
    return status;
}

int Survey(std::vector<std::string> args) {
    const int count = static_cast<int>(Arg(args, "--count", 500));
    const std::uint64_t seed = Arg(args, "--seed", 1);
    if (args.size() < 2) throw std::runtime_error("survey needs FILL and EMPTY");
    const int fill = std::stoi(args[0]);
    const int empty = std::stoi(args[1]);
    Rng rng(seed);
    std::vector<int> histogram;
    int unsolvable = 0;
    std::size_t maxStates = 0;
    for (int k = 0; k < count; ++k) {
        const Timed t = TimedSolve(RandomLayout(fill, empty, rng));
        maxStates = std::max(maxStates, t.result.statesExplored);
        if (t.result.solvability != game::Solvability::Solvable) {
            ++unsolvable;
            continue;
        }
        if (t.result.minMoves >= static_cast<int>(histogram.size()))
            histogram.resize(t.result.minMoves + 1);
        ++histogram[t.result.minMoves];
    }
    std::printf("fill %d, empty %d: %d of %d not solvable; most states %zu\n", fill, empty,
                unsolvable, count, maxStates);
    for (std::size_t m = 0; m < histogram.size(); ++m)
        if (histogram[m]) std::printf("  %3zu moves: %d\n", m, histogram[m]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fprintf(stderr, "usage: design_levels first|curve|deals|survey ...\n");
        return 2;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    try {
        if (command == "first") return First(args);
        if (command == "curve") return Curve(args);
        if (command == "deals") return Deals(args);
        if (command == "survey") return Survey(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "design_levels: %s\n", e.what());
        return 2;
    }
    std::fprintf(stderr, "design_levels: unknown command %s\n", command.c_str());
    return 2;
}
