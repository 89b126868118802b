// The engine's one stable sort agrees with std::stable_sort, equal keys keeping their order.
#include "platform/core/stable_sort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace platform {
namespace {

using Item = std::pair<int, int>;  // key, then the place it came from
bool ByKey(const Item& a, const Item& b) { return a.first < b.first; }

TEST(StableSort, MatchesTheStandardStableSortOnRandomListsWithManyEqualKeys) {
    std::mt19937 random(7);
    for (int size : {0, 1, 2, 3, 17, 64, 500}) {
        std::vector<Item> items;
        for (int i = 0; i < size; ++i)
            items.emplace_back(static_cast<int>(random() % 5), i);
        std::vector<Item> expected = items;
        std::stable_sort(expected.begin(), expected.end(), ByKey);
        const auto capacity = items.capacity();
        StableSort(items, ByKey);
        EXPECT_EQ(items, expected) << size << " items";
        EXPECT_EQ(items.capacity(), capacity) << "sorted in the caller's own buffer";
    }
}

// Sizes on both sides of the merge's run widths, in the orders that stress a merge: already
// sorted, reversed, and keys that are all equal.
TEST(StableSort, MatchesTheStandardStableSortAcrossRunWidths) {
    const std::vector<std::pair<const char*, int (*)(int, int)>> orders = {
        {"sorted", [](int i, int) { return i; }},
        {"reversed", [](int i, int size) { return size - i; }},
        {"all equal", [](int, int) { return 0; }},
        {"sawtooth", [](int i, int) { return i % 7; }},
    };
    for (const auto& [name, key] : orders)
        for (int size : {4, 5, 7, 8, 9, 15, 16, 31, 33, 127, 129, 1025}) {
            std::vector<Item> items;
            for (int i = 0; i < size; ++i) items.emplace_back(key(i, size), i);
            std::vector<Item> expected = items;
            std::stable_sort(expected.begin(), expected.end(), ByKey);
            StableSort(items, ByKey);
            EXPECT_EQ(items, expected) << name << ", " << size << " items";
        }
}

TEST(StableSort, MovesItemsThatCannotBeCopied) {
    std::vector<std::unique_ptr<int>> items;
    for (int v : {3, 1, 2, 1}) items.push_back(std::make_unique<int>(v));
    const int* firstOne = items[1].get();
    StableSort(items, [](const auto& a, const auto& b) { return *a < *b; });
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].get(), firstOne);
    EXPECT_EQ((std::vector<int>{*items[0], *items[1], *items[2], *items[3]}),
              (std::vector<int>{1, 1, 2, 3}));
}

}  // namespace
}  // namespace platform
