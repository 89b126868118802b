// levelcheck's report: one self-contained page that shows a level designer the tables.
//
//   levelcheck report OUT.html [--deals N] [--seed S] [FIRST_LEVELS.csv RANDOM_LEVELS.csv]
//
// From the tables given (the built-in ones by default) it writes, in one HTML file with the
// game's own pictures inlined and no outside script, font or network use:
// - every error and warning of the tables, with file, row and column, at the top;
// - the difficulty curve over levels 0 to 60, in SVG: the par (least moves) and the solver's
//   states, the search it takes to prove that par;
// - every fixed level drawn as its board, with its par and its optimal solution, which can be
//   stepped through move by move;
// - every dealt row (levels 30 to 49) and the rule levels: N deals each (default 20) as the
//   player gets them, re-deals included, with the spread of their par, the re-deal rate and the
//   first few boards drawn.
// The levels are solved and dealt only when the tables have no error. The exit code is 1 when
// they have one, as for the check.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "game/levels/level_sheet.hpp"
#include "game/assist/solver.hpp"

namespace levelcheck {

// Each box's colour ids from the bottom slot up, as the solver reads a board.
using Board = std::vector<std::vector<int>>;

struct FixedLevelReport {
    int level = 0;
    Board board;
    int toComplete = 0;
    game::SolveResult solution;
    bool endsWon = false;  // the solution's last board is won, by the solver's own test
};

struct DealtRowReport {
    std::string label;  // "level 31", "levels 50+"
    int fill = 0, colours = 0, boxes = 0;
    int boards = 0, proven = 0, redealt = 0, mostRedeals = 0;
    long long redeals = 0;
    std::map<int, int> par;     // least moves -> boards
    std::map<int, int> states;  // solver states to prove the par -> boards
    std::vector<Board> samples;
    std::vector<int> samplePar;  // -1 when unproven
};

// One level of the curve: a fixed level's figures, or the median and spread of a dealt one's.
struct CurvePoint {
    int level = 0;
    bool dealt = false;
    int par = 0, parLow = 0, parHigh = 0;  // -1: no par known
    std::size_t states = 0;
};

struct ReportData {
    std::string firstName, randomName;
    int deals = 0;
    unsigned long long seed = 0;
    std::vector<game::LevelTableFault> faults;
    bool hasErrors = false;
    std::vector<FixedLevelReport> fixed;
    std::vector<DealtRowReport> dealt;
    std::vector<CurvePoint> curve;
};

// The pictures the page draws with, as SVG text: the game's box, a piece's eyes and mouth, and
// its body for each colour id.
struct Art {
    std::string box, eyes, mouth;
    std::vector<std::string> bodies;
};

// The page for `data`, drawn with `art`.
std::string ReportPage(const ReportData& data, const Art& art);

// The command: gathers the figures, reads the art from the game's assets and writes the page.
int WriteReport(const std::vector<std::string>& args);

}  // namespace levelcheck
