#include "platform/core/stable_sort.hpp"

#include <algorithm>
#include <numeric>

namespace platform {

std::vector<std::uint32_t> StableOrder(std::size_t count, IndexBefore before, const void* context) {
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return before(context, a, b); });
    return order;
}

}  // namespace platform
