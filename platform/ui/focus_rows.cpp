// Rows of screen points, and steps between them.
#include "platform/ui/focus_rows.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/stable_sort.hpp"

namespace platform {

// Groups screen points into rows and finds where an arrow key takes the focus. Rows does the
// grouping, ReadingOrder flattens its result, and StepByRows uses the flat order for left and
// right and the rows themselves for up and down. Results are indices into the caller's points, and
// the rows are worked out afresh on each call.
float RowTolerance(float screenHeight) { return screenHeight / 40; }

std::vector<std::vector<int>> Rows(const std::vector<Vector2>& points, float tolerance) {
    std::vector<int> byHeight(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) byHeight[i] = static_cast<int>(i);
    const auto at = [&](int i) { return points[static_cast<std::size_t>(i)]; };
    StableSort(byHeight, [&](int a, int b) { return at(a).y > at(b).y; });
    std::vector<std::vector<int>> rows;
    for (int i : byHeight) {
        // Heights are measured from the row's first and highest point, not from the previous one,
        // so rows cannot drift downwards: with tolerance 27, heights 100, 80 and 60 give the rows
        // {100, 80} and {60}.
        if (rows.empty() || at(rows.back().front()).y - at(i).y > tolerance) rows.emplace_back();
        rows.back().push_back(i);
    }
    // Sorting across has to wait until the grouping is done, since that relies on front() being
    // the highest point.
    for (auto& row : rows) StableSort(row, [&](int a, int b) { return at(a).x < at(b).x; });
    return rows;
}

int StepByRows(const std::vector<Vector2>& points, int from, Step step, float tolerance) {
    if (points.empty()) return -1;
    if (from < 0 || from >= static_cast<int>(points.size())) return 0;
    if (step == Step::Left || step == Step::Right) {
        const std::vector<int> order = ReadingOrder(points, tolerance);
        // The range check above ensures that `from` is found, as the order holds every index.
        const auto k = static_cast<std::size_t>(std::find(order.begin(), order.end(), from) - order.begin());
        if (step == Step::Left) return order[k > 0 ? k - 1 : k];
        return order[k + 1 < order.size() ? k + 1 : k];
    }
    const auto rows = Rows(points, tolerance);
    std::size_t r = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (std::find(rows[i].begin(), rows[i].end(), from) != rows[i].end()) r = i;
    if (step == Step::Up ? r == 0 : r + 1 == rows.size()) return from;
    const auto& across = rows[step == Step::Up ? r - 1 : r + 1];
    const float x = points[static_cast<std::size_t>(from)].x;
    int best = across.front();
    // The strict comparison keeps the earlier point on a tie: from x = 50, points at 40 and 60
    // give the one at 40.
    for (int i : across)
        if (std::fabs(points[static_cast<std::size_t>(i)].x - x) <
            std::fabs(points[static_cast<std::size_t>(best)].x - x))
            best = i;
    return best;
}

std::vector<int> ReadingOrder(const std::vector<Vector2>& points, float tolerance) {
    std::vector<int> order;
    for (const auto& row : Rows(points, tolerance)) order.insert(order.end(), row.begin(), row.end());
    return order;
}

}  // namespace platform
