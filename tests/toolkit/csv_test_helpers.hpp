// Test helpers for the CSV reader: catching an error of one kind with its message and cell.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "toolkit/csv/csv_reader.hpp"

namespace csv_test {

struct Caught {
    bool thrown = false;
    std::string what;
    std::optional<std::pair<std::size_t, std::size_t>> cell;  // row, column
};

// Runs `fn` and catches an error of kind Error; any other exception escapes and fails the test.
template <class Error, class Fn>
Caught CatchAs(Fn&& fn) {
    Caught caught;
    try {
        std::forward<Fn>(fn)();
    } catch (const Error& e) {
        caught.thrown = true;
        caught.what = e.what();
        if (const auto* cell = Brelt::CsvTools::CsvCellError::Of(e))
            caught.cell = std::make_pair(cell->row(), cell->column());
    }
    return caught;
}

inline std::pair<std::size_t, std::size_t> At(std::size_t row, std::size_t column) {
    return {row, column};
}

}  // namespace csv_test
