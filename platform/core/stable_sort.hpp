// One stable sort for the engine's lists, whatever their element type.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

// Whether item `a` goes before item `b`, asked through a pointer to the caller's comparison.
using IndexBefore = bool (*)(const void* context, std::uint32_t a, std::uint32_t b);

// The indices 0..count-1 in the order a stable sort by `before` gives them.
std::vector<std::uint32_t> StableOrder(std::size_t count, IndexBefore before, const void* context);

// std::stable_sort's result for `items`. The engine sorts a few short lists a frame, where a
// call through a pointer per comparison costs nothing that shows; a std::stable_sort compiled
// for each element type grew the web build's engine by a copy of the sort apiece.
template <class T, class Before>
void StableSort(std::vector<T>& items, const Before& before) {
    struct Context {
        const std::vector<T>& items;
        const Before& before;
    } context{items, before};
    const auto order = StableOrder(
        items.size(),
        [](const void* c, std::uint32_t a, std::uint32_t b) {
            const auto& self = *static_cast<const Context*>(c);
            return self.before(self.items[a], self.items[b]);
        },
        &context);
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const std::uint32_t i : order) sorted.push_back(std::move(items[i]));
    // Back into the caller's own buffer: the draw list is refilled every frame, and keeping
    // its capacity spares it growing again.
    std::move(sorted.begin(), sorted.end(), items.begin());
}

}  // namespace platform
