// A last-in first-out collection that can also be walked, from the top down.
#pragma once

#include <cstddef>
#include <ranges>
#include <vector>

#include "platform/core/errors.hpp"

namespace platform {

// Unlike std::stack it can be walked (top first, as the game walks a box's pieces) and read
// bottom-up; popping or peeking an empty stack is an error, never undefined behaviour.
template <class T>
class Stack {
public:
    Stack() = default;

    void Push(T value) { items_.push_back(std::move(value)); }
    T Pop() {
        if (items_.empty()) throw RuntimeError("Stack empty.");
        T top = std::move(items_.back());
        items_.pop_back();
        return top;
    }
    const T& Peek() const {
        if (items_.empty()) throw RuntimeError("Stack empty.");
        return items_.back();
    }
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    void Clear() { items_.clear(); }

    // Top first.
    auto begin() const { return items_.rbegin(); }
    auto end() const { return items_.rend(); }
    // Bottom first: element 0 was pushed first.
    const std::vector<T>& BottomUp() const { return items_; }

    bool operator==(const Stack&) const = default;

private:
    std::vector<T> items_;
};

}  // namespace platform
