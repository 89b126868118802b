// Packing the authored level tables into numbers and back.
#include "game/levels/level_tables_pack.hpp"

#include <cstddef>
#include <string>

#include "platform/core/errors.hpp"

namespace game {
namespace {

// Counts share the run's 32-bit type, so a size must not exceed 2147483647 to come back unchanged.
void PutCount(std::vector<std::int32_t>& out, std::size_t count) {
    out.push_back(static_cast<std::int32_t>(count));
}

// A forward cursor over numbers it does not own, which must outlive it. at_ is the index of the
// next unread number and never passes the end.
class Reader {
public:
    explicit Reader(std::span<const std::int32_t> numbers) : numbers_(numbers) {}

    std::int32_t Next() {
        if (at_ == numbers_.size())
            Fail("ends at number " + std::to_string(at_) + ", inside a row");
        return numbers_[at_++];
    }

    // Next has already moved past the count, hence at_ - 1 in the messages. For the run 5, 1, 2
    // the count 5 sits at number 0 with 2 numbers left, so it is refused.
    std::size_t Count() {
        const std::int32_t n = Next();
        // Tested before the cast below, which would turn -1 into a huge unsigned value and report
        // it as too large a count.
        if (n < 0)
            Fail("has the negative count " + std::to_string(n) + " at number " +
                 std::to_string(at_ - 1));
        // A count can never exceed the numbers left, which bounds what a bad run can allocate.
        if (static_cast<std::size_t>(n) > numbers_.size() - at_)
            Fail("counts " + std::to_string(n) + " at number " + std::to_string(at_ - 1) +
                 " with only " + std::to_string(numbers_.size() - at_) + " numbers left");
        return static_cast<std::size_t>(n);
    }

    void End() const {
        if (at_ != numbers_.size())
            Fail("goes on past its last row, at number " + std::to_string(at_));
    }

private:
    [[noreturn]] static void Fail(const std::string& what) {
        throw platform::RuntimeError("packed level tables: the run " + what);
    }

    std::span<const std::int32_t> numbers_;
    std::size_t at_ = 0;
};

}  // namespace

// One fixed row with counts 0, 1, 2 and a single box of colours 3, 3, and no random rows, packs to
// 1, 0, 1, 2, 1, 2, 3, 3, 0. Empty tables give 0, 0.
std::vector<std::int32_t> PackLevelTables(const LevelTables& tables) {
    std::vector<std::int32_t> out;
    PutCount(out, tables.first.firstLevelsDatas.size());
    for (const auto& row : tables.first.firstLevelsDatas) {
        out.insert(out.end(), {row.emptyBox, row.fillBox, row.totalBox});
        PutCount(out, row.boxes.size());
        for (const auto& box : row.boxes) {
            PutCount(out, box.box1.size());
            out.insert(out.end(), box.box1.begin(), box.box1.end());
        }
    }
    PutCount(out, tables.random.randomlevelsDatas.size());
    for (const auto& row : tables.random.randomlevelsDatas)
        out.insert(out.end(), {row.emptyBox, row.fillBox, row.totalBox, row.numberColors});
    return out;
}

// The run carries no field markers, so the reads must keep the exact order of PackLevelTables; two
// swapped reads would fill the wrong fields without raising anything.
LevelTables UnpackLevelTables(std::span<const std::int32_t> numbers) {
    Reader in(numbers);
    LevelTables tables;
    tables.first.firstLevelsDatas.resize(in.Count());
    for (auto& row : tables.first.firstLevelsDatas) {
        row.emptyBox = in.Next();
        row.fillBox = in.Next();
        row.totalBox = in.Next();
        row.boxes.resize(in.Count());
        for (auto& box : row.boxes) {
            box.box1.resize(in.Count());
            for (auto& id : box.box1) id = in.Next();
        }
    }
    tables.random.randomlevelsDatas.resize(in.Count());
    for (auto& row : tables.random.randomlevelsDatas) {
        row.emptyBox = in.Next();
        row.fillBox = in.Next();
        row.totalBox = in.Next();
        row.numberColors = in.Next();
    }
    // Numbers left over mean the run does not match this layout, so it is refused rather than
    // returned in part.
    in.End();
    return tables;
}

}  // namespace game
