// levelcheck's report: the figures of the page, gathered by the game's own rules, deal and solver.
#include "tools/levelcheck/report.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "game/levels/deal.hpp"
#include "game/levels/level_rules.hpp"
#include "game/presentation/mimlet.hpp"
#include "game/scene/art.hpp"
#include "tools/levelcheck/level_inputs.hpp"

namespace levelcheck {
namespace {
namespace Tut = Brelt::CsvTools::Tutorials;

// The boards of a row drawn in the page; the rest are only counted.
constexpr std::size_t kSamplesDrawn = 3;
// The curve runs this far into the rule levels.
constexpr int kLastCurveLevel = 60;

// The board and the number to complete are filled in before the solve, so a level without a
// solution still reaches the page with its board, its verdict and endsWon false.
FixedLevelReport SolveFixed(const Tut::FirstLevels::FirstLevelsData& row, int level) {
    FixedLevelReport r;
    r.level = level;
    const game::Puzzle puzzle = FixedPuzzle(row, level);
    r.board = puzzle.boxes;
    r.toComplete = puzzle.boxesToComplete;
    r.solution = game::Solve(puzzle, kFixedLimits);
    if (r.solution.solvability != game::Solvability::Solvable) return r;
    // The page steps through these moves; the board they end on must be won.
    game::Puzzle end = puzzle;
    // The top piece is the back of each vector: the move 0 to 1 on the boxes 0,1 and 1 leaves 0
    // and 1,1. The push comes before the pop, which destroys the piece being copied.
    for (const game::SolveMove& m : r.solution.moves) {
        auto& from = end.boxes.at(static_cast<std::size_t>(m.from));
        end.boxes.at(static_cast<std::size_t>(m.to)).push_back(from.back());
        from.pop_back();
    }
    // A board already won is solvable in zero moves; one that is merely winnable reports more. The
    // stepper shows "won" only on this evidence.
    const game::SolveResult won = game::Solve(end, kFixedLimits);
    r.endsWon = won.solvability == game::Solvability::Solvable && won.minMoves == 0;
    return r;
}

// One generator, seeded once, feeds the row's deals in turn. A further draw from it inside the
// loop would change the boards that follow and part them from those the check counts.
DealtRowReport DealRow(std::string label, int F, int C, int total, int deals,
                       std::uint64_t seed) {
    DealtRowReport r;
    r.label = std::move(label);
    r.fill = F;
    r.colours = C;
    r.boxes = total;
    platform::Random random(seed);
    for (int d = 0; d < deals; ++d) {
        const game::ProvenDeal deal = game::DealWinnable(total, F, C, kCapacity, random);
        ++r.boards;
        // A board dealt again three times adds 3 to redeals but only 1 to redealt.
        r.redeals += deal.redeals;
        r.redealt += deal.redeals > 0;
        r.mostRedeals = std::max(r.mostRedeals, deal.redeals);
        const auto layout = game::DealToLayout(deal.list, total, F, kCapacity);
        const game::Puzzle puzzle = game::PuzzleOfLayout(layout, kCapacity, F);
        // Only proven boards enter par and states, one entry each, so both maps add up to proven
        // and their medians leave unproven boards out.
        if (deal.par) {
            ++r.proven;
            ++r.par[*deal.par];
            const game::SolveLimits limits{game::kDealProofStates};
            // The deal gives the par; the state count comes from a solve of the same board,
            // recalled if there is one, else run afresh under the same limits.
            auto proof = game::RecallSolve(puzzle, limits);
            if (!proof) proof = game::Solve(puzzle, limits);
            ++r.states[static_cast<int>(proof->statesExplored)];
        }
        // The first boards are kept in deal order, proven or not. samples and samplePar must grow
        // together, as the page pairs them by index.
        if (r.samples.size() < kSamplesDrawn) {
            r.samples.push_back(puzzle.boxes);
            r.samplePar.push_back(deal.par.value_or(-1));
        }
    }
    return r;
}

CurvePoint PointOf(const DealtRowReport& row, int level) {
    CurvePoint p;
    p.level = level;
    p.dealt = true;
    // With no board proven there is no first or last key to read; -1 makes the curve leave the
    // level out.
    if (row.par.empty()) {
        p.par = p.parLow = p.parHigh = -1;
        return p;
    }
    p.par = Median(row.par);
    // The map is sorted by par, so its end keys are the spread: 3 boards at 29, 5 at 34 and 2 at
    // 37 give low 29, high 37 and median 34.
    p.parLow = row.par.begin()->first;
    p.parHigh = row.par.rbegin()->first;
    p.states = static_cast<std::size_t>(Median(row.states));
    return p;
}

ReportData Gather(const TableInputs& in) {
    ReportData data;
    data.firstName = in.firstName;
    data.randomName = in.randomName;
    data.deals = in.deals;
    data.seed = in.seed;
    game::LevelTables tables;
    data.faults = game::CheckLevelTables(in.firstText, in.firstName, in.randomText,
                                         in.randomName, kCapacity, &tables);
    data.hasErrors = std::any_of(data.faults.begin(), data.faults.end(),
                                 [](const auto& f) { return !f.IsWarning(); });
    // With an error the data holds the faults but no levels, and the tables are not read.
    if (data.hasErrors) return data;

    const auto& first = tables.first.firstLevelsDatas;
    for (int level = 0; level < game::kFirstLevelRows; ++level) {
        data.fixed.push_back(SolveFixed(first.at(static_cast<std::size_t>(level)), level));
        const FixedLevelReport& f = data.fixed.back();
        const int par = f.solution.solvability == game::Solvability::Solvable ? f.solution.minMoves : -1;
        // A fixed level has a single board, so low, high and par are the same number.
        data.curve.push_back({level, false, par, par, par, f.solution.statesExplored});
    }
    // The seeds are levelcheck's, so the report's rows are the boards the check counts.
    const auto& random = tables.random.randomlevelsDatas;
    for (int n = 0; n < game::kRandomLevelRows; ++n) {
        const auto& r = random.at(static_cast<std::size_t>(n));
        const int level = game::kFirstLevelRows + n;
        data.dealt.push_back(DealRow("level " + std::to_string(level), r.fillBox, r.numberColors,
                                     r.totalBox, in.deals, in.seed * 1000 + static_cast<std::uint64_t>(n)));
        data.curve.push_back(PointOf(data.dealt.back(), level));
    }
    data.dealt.push_back(DealRow("levels 50+", kRuleFill, kRuleColours, kRuleBoxes, in.deals,
                                 in.seed * 1000 + 999));
    // Every rule level is dealt from the same constants: each point of the curve past 49 is its
    // own set of deals, so the spread shows how much one rule level differs from the next.
    for (int level = kFirstRuleLevel; level <= kLastCurveLevel; ++level) {
        // With seed 1, level 50 is dealt from seed 3050 and level 51 from 3051. Only the curve
        // point is kept, so the row needs no label.
        const DealtRowReport row = DealRow("", kRuleFill, kRuleColours, kRuleBoxes, in.deals,
                                           in.seed * 1000 + 2000 + static_cast<std::uint64_t>(level));
        data.curve.push_back(PointOf(row, level));
    }
    return data;
}

Art ReadArt(const std::filesystem::path& dir) {
    auto read = [&](const std::filesystem::path& file) { return ReadFile((dir / file).string()); };
    Art art;
    art.box = read(std::string(game::art::Box) + ".svg");
    art.eyes = read("mimlet/eyes.svg");
    art.mouth = read("mimlet/mouth.svg");
    // The painters' own naming: the skin's name in lower case.
    for (std::string_view skin : game::Mimlet::skinList) {
        std::string name = "mimlet/body_";
        for (char c : skin) name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        art.bodies.push_back(read(name + ".svg"));
    }
    return art;
}

}  // namespace

int WriteReport(const std::vector<std::string>& args) {
    // A leading dash is refused, so that an option given before the path is not taken for the
    // file's name.
    if (args.empty() || args[0].empty() || args[0][0] == '-')
        throw std::runtime_error("report needs the page to write: levelcheck report OUT.html");
    const std::string out = args[0];
    const TableInputs in = ReadTableInputs({args.begin() + 1, args.end()}, 20);
    const auto start = std::chrono::steady_clock::now();
    const ReportData data = Gather(in);
    // The whole page is built in memory before a file is opened, so an exception up to here leaves
    // an earlier page untouched.
    const std::string page = ReportPage(data, ReadArt(std::filesystem::path(MIMLET_ASSETS_DIR) / "art"));
    // Written beside the target and moved over it, so that a failed write leaves no half page.
    const std::string part = out + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + part);
    const bool written = std::fwrite(page.data(), 1, page.size(), file) == page.size();
    // fclose is tested first so that it runs even after a short write; buffered bytes may fail to
    // reach the disk only at that point.
    if (std::fclose(file) != 0 || !written) {
        std::remove(part.c_str());
        throw std::runtime_error("writing " + out + " failed");
    }
    std::filesystem::rename(part, out);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    for (const auto& f : data.faults)
        std::cout << (f.IsWarning() ? "WARNING " : "FAULT ") << f.ToString() << "\n";
    std::printf("wrote %s: %zu bytes in %.2f s\n", out.c_str(), page.size(), took.count());
    // A page is written even when the tables have errors, since it lists them; warnings alone
    // still return 0.
    return data.hasErrors ? 1 : 0;
}

}  // namespace levelcheck
