#include "platform/core/stable_sort.hpp"

#include <algorithm>
#include <numeric>

namespace platform {

// A bottom-up merge sort: runs of 1, 2, 4... merged pairwise from one buffer into the other. The
// standard library's stable sort, instantiated here, was the largest single sort in the web
// build's engine, for lists of at most a few hundred items.
std::vector<std::uint32_t> StableOrder(std::size_t count, IndexBefore before, const void* context) {
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::vector<std::uint32_t> merged(count);
    for (std::size_t width = 1; width < count; width *= 2) {
        for (std::size_t low = 0; low < count; low += 2 * width) {
            const std::size_t middle = std::min(low + width, count);
            const std::size_t high = std::min(middle + width, count);
            std::size_t left = low, right = middle;
            for (std::size_t out = low; out < high; ++out) {
                // The right run's item goes first only when strictly before: equal keys keep
                // their order.
                const bool takeRight =
                    left == middle || (right < high && before(context, order[right], order[left]));
                merged[out] = takeRight ? order[right++] : order[left++];
            }
        }
        order.swap(merged);
    }
    return order;
}

}  // namespace platform
