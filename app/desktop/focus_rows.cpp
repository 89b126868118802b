// Rows of screen points, and steps between them.
#include "app/desktop/focus_rows.hpp"

#include <algorithm>
#include <cmath>

namespace desktop {

// Groups points into rows by height and answers focus questions from those rows. Rows does the
// grouping; StepByRows and ReadingOrder both call it afresh, so nothing is kept between calls. All
// results are indices into the caller's `points`, which is never reordered.
std::vector<std::vector<int>> Rows(const std::vector<platform::Vector2>& points, float tolerance) {
    std::vector<int> byHeight(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) byHeight[i] = static_cast<int>(i);
    const auto at = [&](int i) { return points[static_cast<std::size_t>(i)]; };
    // With y pointing up, descending order puts the top point first; points of equal height keep
    // their input order.
    std::stable_sort(byHeight.begin(), byHeight.end(), [&](int a, int b) { return at(a).y > at(b).y; });
    std::vector<std::vector<int>> rows;
    for (int i : byHeight) {
        // Measured from the row's highest point, not the previous one, so a slope cannot chain
        // into one row. With heights 100, 95, 88 and tolerance 10, 95 joins 100 but 88 starts a
        // new row.
        if (rows.empty() || at(rows.back().front()).y - at(i).y > tolerance) rows.emplace_back();
        rows.back().push_back(i);
    }
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(), [&](int a, int b) { return at(a).x < at(b).x; });
    return rows;
}

int StepByRows(const std::vector<platform::Vector2>& points, int from, Step step, float tolerance) {
    if (points.empty()) return -1;
    if (from < 0 || from >= static_cast<int>(points.size())) return 0;
    const auto rows = Rows(points, tolerance);
    // The search always finds `from`: it was checked to be in range, and the rows hold each index
    // once.
    std::size_t r = 0, c = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t k = 0; k < rows[i].size(); ++k)
            if (rows[i][k] == from) {
                r = i;
                c = k;
            }
    switch (step) {
        case Step::Left: return rows[r][c > 0 ? c - 1 : c];
        case Step::Right: return rows[r][c + 1 < rows[r].size() ? c + 1 : c];
        case Step::Up:
        case Step::Down: {
            if (step == Step::Up ? r == 0 : r + 1 == rows.size()) return from;
            const auto& across = rows[step == Step::Up ? r - 1 : r + 1];
            const float x = points[static_cast<std::size_t>(from)].x;
            int best = across.front();
            for (int i : across)
                if (std::fabs(points[static_cast<std::size_t>(i)].x - x) <
                    std::fabs(points[static_cast<std::size_t>(best)].x - x))
                    best = i;
            return best;
        }
    }
    return from;
}

std::vector<int> ReadingOrder(const std::vector<platform::Vector2>& points, float tolerance) {
    std::vector<int> order;
    for (const auto& row : Rows(points, tolerance)) order.insert(order.end(), row.begin(), row.end());
    return order;
}

}  // namespace desktop
