// levelcheck: a level designer's check of the two level tables, and a solver for one board.
//
//   levelcheck [--deals N] [--seed S] [FIRST_LEVELS.csv RANDOM_LEVELS.csv]
//       Checks the built-in tables, or the two files given, by the rules the game checks them
//       by when it starts (game/levels/level_rules.hpp; one line per fault: file, row, column,
//       rule), and then that every fixed level can be won, with its least number of moves.
//       Dealt levels (30 to 49, and the rule levels from 50 on) are built N times each (default
//       100) by the game's own deal code, re-deals included, so the figures are those of the
//       boards the player gets: the share proven winnable, how often a deal was dealt again,
//       the spread of least moves (par) and the longest proof. Exit code 1 when any fault, any
//       unwinnable fixed level, or any dealt board left unproven after the last re-deal is
//       found.
//
//   levelcheck report OUT.html [--deals N] [--seed S] [FIRST_LEVELS.csv RANDOM_LEVELS.csv]
//       Writes one self-contained page for the level designer (see report.hpp).
//
//   levelcheck solve BOARD [--capacity N] [--complete N]
//       BOARD lists boxes separated by '/', each box its colour ids from the bottom slot up
//       separated by ',' (an empty box is empty text): 0,1,0,1/1,0,1,0//  Prints one JSON line.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/assist/solver.hpp"
#include "game/levels/deal.hpp"
#include "game/levels/level_rules.hpp"
#include "game/levels/level_table_loader.hpp"
#include "game/scene/gameplay_scene.hpp"
#include "platform/text/json.hpp"
#include "tools/levelcheck/level_inputs.hpp"
#include "tools/levelcheck/report.hpp"

namespace {
namespace Tut = Brelt::CsvTools::Tutorials;
using namespace levelcheck;

struct Timed {
    game::SolveResult result;
    double seconds;
};

Timed TimedSolve(const game::Puzzle& p, const game::SolveLimits& limits) {
    const auto start = std::chrono::steady_clock::now();
    game::SolveResult r = game::Solve(p, limits);
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return {std::move(r), d.count()};
}

// The boards one dealt row gives the player, built as the level builder builds them.
struct DealStats {
    int boards = 0;
    int proven = 0;         // proven winnable as dealt
    long long redeals = 0;  // over all boards
    int redealt = 0;        // boards that took at least one re-deal
    int mostRedeals = 0;
    std::map<int, int> par;  // least moves -> boards
    double worst = 0;        // seconds: the longest proof of one board, its re-deals included
};

DealStats Deals(int F, int C, int total, int deals, std::uint64_t seed) {
    DealStats s;
    platform::Random random(seed);
    for (int d = 0; d < deals; ++d) {
        const auto start = std::chrono::steady_clock::now();
        const game::ProvenDeal deal = game::DealWinnable(total, F, C, kCapacity, random);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        s.worst = std::max(s.worst, took.count());
        ++s.boards;
        s.redeals += deal.redeals;
        s.redealt += deal.redeals > 0;
        s.mostRedeals = std::max(s.mostRedeals, deal.redeals);
        if (deal.par) {
            ++s.proven;
            ++s.par[*deal.par];
        }
    }
    return s;
}

double Share(long long part, int whole) { return whole > 0 ? 100.0 * static_cast<double>(part) / whole : 0; }

// Rounded down to the hundredth: one board short of all never shows as 100%.
double ShareDown(long long part, int whole) { return std::floor(Share(part, whole) * 100) / 100; }

int Check(const std::vector<std::string>& args) {
    const TableInputs in = ReadTableInputs(args, 100);
    const int deals = in.deals;
    const std::uint64_t seed = in.seed;
    const std::string& firstName = in.firstName;
    const std::string& randomName = in.randomName;
    const std::string& firstText = in.firstText;
    const std::string& randomText = in.randomText;

    game::LevelTables tables;
    const auto faults = game::CheckLevelTables(firstText, firstName, randomText, randomName, kCapacity, &tables);
    const Tut::FirstLevels& first = tables.first;
    const Tut::RandomLevels& random = tables.random;
    std::size_t errors = 0;
    for (const auto& f : faults) {
        std::cout << (f.IsWarning() ? "WARNING " : "FAULT ") << f.ToString() << "\n";
        errors += !f.IsWarning();
    }
    if (errors > 0) {
        std::cout << errors << " fault(s); the levels were not solved\n";
        return 1;
    }

    bool bad = false;
    std::printf("%-6s %5s %7s %6s %9s %9s\n", "level", "boxes", "colours", "moves", "states", "ms");
    for (std::size_t level = 0; level < first.firstLevelsDatas.size() && level < 30; ++level) {
        const auto& row = first.firstLevelsDatas[level];
        const Timed t = TimedSolve(FixedPuzzle(row, static_cast<int>(level)), kFixedLimits);
        const char* verdict = t.result.solvability == game::Solvability::Solvable ? "" :
                              t.result.solvability == game::Solvability::Unsolvable ? "  UNWINNABLE" : "  UNKNOWN (a cap was hit)";
        std::printf("%-6zu %5d %7d %6d %9zu %9.2f%s\n", level, row.totalBox, row.fillBox, t.result.minMoves,
                    t.result.statesExplored, t.seconds * 1000, verdict);
        if (t.result.solvability != game::Solvability::Solvable) bad = true;
    }

    std::cout << "\ndealt levels, " << deals << " boards each (seed " << seed << "), as the player gets them: a deal not\n"
              << "proven winnable within " << game::kDealProofStates << " states is dealt again, at most "
              << game::kMaxRedeals << " times; worst ms is the\nlongest proof of one board, its re-deals included\n";
    std::printf("%-11s %4s %7s %5s  %8s  %14s %8s %4s  %-18s %8s\n", "row", "fill", "colours", "boxes", "winnable",
                "re-deals/board", "re-dealt", "most", "par (least moves)", "worst ms");
    auto report = [&](const std::string& what, int F, int C, int total, std::uint64_t rowSeed) {
        const DealStats s = Deals(F, C, total, deals, rowSeed);
        const int unproven = s.boards - s.proven;
        std::printf("%-11s %4d %7d %5d  %7.2f%%  %14.4f %7.2f%% %4d  %-18s %8.1f", what.c_str(), F, C, total,
                    ShareDown(s.proven, s.boards), s.boards > 0 ? static_cast<double>(s.redeals) / s.boards : 0,
                    Share(s.redealt, s.boards), s.mostRedeals, Spread(s.par).c_str(), s.worst * 1000);
        if (unproven > 0)
            std::printf("  NOT PROVEN: %d board(s) stand unproven after %d re-deals", unproven, game::kMaxRedeals);
        std::printf("\n");
        if (unproven > 0) bad = true;
    };
    for (std::size_t n = 0; n < random.randomlevelsDatas.size() && n < 20; ++n) {
        const auto& r = random.randomlevelsDatas[n];
        report("level " + std::to_string(30 + n), r.fillBox, r.numberColors, r.totalBox, seed * 1000 + n);
    }
    report("levels 50+", kRuleFill, kRuleColours, kRuleBoxes, seed * 1000 + 999);
    std::cout << (bad ? "levelcheck: problems found\n" : "levelcheck: all levels pass\n");
    return bad ? 1 : 0;
}

std::vector<std::vector<int>> ParseBoard(const std::string& text) {
    std::vector<std::vector<int>> boxes(1);
    std::string number;
    auto flush = [&] {
        if (number.empty()) return;
        std::size_t used = 0;
        const int v = std::stoi(number, &used);
        if (used != number.size()) throw std::runtime_error("not a colour id: " + number);
        boxes.back().push_back(v);
        number.clear();
    };
    for (char c : text) {
        if (c == '/') {
            flush();
            boxes.emplace_back();
        } else if (c == ',') {
            if (number.empty()) throw std::runtime_error("an empty colour id in " + text);
            flush();
        } else if ((c >= '0' && c <= '9') || c == '-') {
            number += c;
        } else {
            throw std::runtime_error(std::string("unexpected character '") + c + "' in the board");
        }
    }
    flush();
    return boxes;
}

int SolveOne(const std::vector<std::string>& args) {
    if (args.empty()) throw std::runtime_error("solve needs a board");
    game::Puzzle p;
    p.boxes = ParseBoard(args[0]);
    int complete = -1;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--capacity" && i + 1 < args.size()) p.capacity = std::stoi(args[++i]);
        else if (args[i] == "--complete" && i + 1 < args.size()) complete = std::stoi(args[++i]);
        else throw std::runtime_error("unknown option " + args[i]);
    }
    if (complete < 0) {
        std::size_t pieces = 0;
        for (const auto& b : p.boxes) pieces += b.size();
        complete = p.capacity > 0 ? static_cast<int>(pieces / static_cast<std::size_t>(p.capacity)) : 0;
    }
    p.boxesToComplete = complete;
    const Timed t = TimedSolve(p, kFixedLimits);
    platform::Json out;
    out["solvable"] = t.result.solvability == game::Solvability::Solvable    ? platform::Json(true)
                      : t.result.solvability == game::Solvability::Unsolvable ? platform::Json(false)
                                                                               : platform::Json(nullptr);
    out["minMoves"] = t.result.solvability == game::Solvability::Solvable ? platform::Json(t.result.minMoves) : platform::Json(nullptr);
    platform::Json moves = platform::Json::array();
    for (const auto& m : t.result.moves) moves.push_back(platform::Json::array({m.from, m.to}));
    out["moves"] = moves;
    out["states"] = t.result.statesExplored;
    out["seconds"] = std::round(t.seconds * 1e6) / 1e6;
    std::cout << out.dump() << "\n";
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (!args.empty() && args[0] == "solve") return SolveOne({args.begin() + 1, args.end()});
        if (!args.empty() && args[0] == "report") return WriteReport({args.begin() + 1, args.end()});
        return Check(args);
    } catch (const std::exception& e) {
        std::cerr << "levelcheck: " << e.what() << "\n";
        return 2;
    }
}
