// What both of levelcheck's table commands read: the two tables, the deal options, the boards.
#include "tools/levelcheck/level_inputs.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "game/levels/deal.hpp"
#include "game/levels/level_table_loader.hpp"

namespace levelcheck {

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes as they are, with no line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Options and file names may be mixed in any order, and a repeated option takes its last value. Of
// the two files, the fixed table comes first and the random one second.
TableInputs ReadTableInputs(const std::vector<std::string>& args, int defaultDeals) {
    TableInputs in;
    in.deals = defaultDeals;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option given last, without its value, fails this test and is reported below as
        // unknown.
        if (args[i] == "--deals" && i + 1 < args.size()) {
            in.deals = std::stoi(args[++i]);
        } else if (args[i] == "--seed" && i + 1 < args.size()) {
            in.seed = std::stoull(args[++i]);
        } else if (!args[i].empty() && args[i][0] == '-') {
            throw std::runtime_error("unknown option " + args[i]);
        } else {
            files.push_back(args[i]);
        }
    }
    if (!files.empty() && files.size() != 2) throw std::runtime_error("give both tables, or neither");
    if (files.empty()) {
        // The built-in tables leave firstName and randomName at their defaults.
        in.firstText = std::string(game::BuiltinFirstLevelsCsv());
        in.randomText = std::string(game::BuiltinRandomLevelsCsv());
    } else {
        in.firstName = files[0];
        in.randomName = files[1];
        in.firstText = ReadFile(files[0]);
        in.randomText = ReadFile(files[1]);
    }
    return in;
}

game::Puzzle FixedPuzzle(const Brelt::CsvTools::Tutorials::FirstLevels::FirstLevelsData& row,
                         int level) {
    // One stack per box; those from fillBox on stay empty.
    std::vector<platform::Stack<int>> layout(static_cast<std::size_t>(row.totalBox));
    // The double bound keeps `layout` in range, while `at` raises if the row lists fewer boxes
    // than fillBox.
    for (int i = 0; i < row.fillBox && i < row.totalBox; ++i)
        for (int c : row.boxes.at(static_cast<std::size_t>(i)).box1)
            layout[static_cast<std::size_t>(i)].Push(c);
    // Level 0 is complete with one box, other levels with all their filled ones.
    return game::PuzzleOfLayout(layout, kCapacity, level == 0 ? 1 : row.fillBox);
}

// The lower median of a value-to-count map, relying on its ascending keys. For {3: 2, 5: 2} the
// total is 4, and at 3 the running count 2 × 2 reaches it, so the result is 3.
int Median(const std::map<int, int>& counts) {
    int total = 0;
    for (const auto& [m, n] : counts) total += n;
    int seen = 0;
    for (const auto& [m, n] : counts) {
        seen += n;
        if (seen * 2 >= total) return m;
    }
    // Reached with an empty map, which gives 0; Spread returns "-" before it gets that far.
    return counts.empty() ? 0 : counts.begin()->first;
}

// The keys are sorted, so the first and last are the extremes: {3: 2, 5: 2} gives "3..5, median
// 3".
std::string Spread(const std::map<int, int>& moves) {
    if (moves.empty()) return "-";
    std::ostringstream o;
    o << moves.begin()->first << ".." << moves.rbegin()->first << ", median " << Median(moves);
    return o.str();
}

}  // namespace levelcheck
