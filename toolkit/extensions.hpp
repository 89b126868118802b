// Deferred calls on game time and on real time, and replacing elements of lists and sequences.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/core/errors.hpp"

namespace toolkit {

class Extensions {
public:
    using Action = std::function<void()>;

    // Runs `callback` once after `time` seconds of game time on the main thread: never inside
    // this call, even for 0, and not while the time scale is 0. Calls with equal delays run in
    // the order they were scheduled. The call dies with `host`: if the host's object is
    // destroyed or switched off first, the callback never runs. An absent callback just waits.
    static void StartDelayMethod(platform::Component* host, float time, Action callback);
    // The same on real time, which runs on while the game is paused. A delay of 0 or less runs
    // the callback at once, inside this call; a positive one is checked once per frame.
    static void StartDelayMethodRealTime(platform::Component* host, float time, Action callback);

    // List form: the index of the first element equal to `oldValue`, which is now `newValue`;
    // -1 (and the list unchanged) when there is none.
    template <class T>
    static int Replace(std::vector<T>* source, const T& oldValue, const T& newValue) {
        if (source == nullptr) throw platform::ArgumentNullError("source");
        auto it = std::find(source->begin(), source->end(), oldValue);
        if (it == source->end()) return -1;
        *it = newValue;
        return static_cast<int>(it - source->begin());
    }

    template <class T>
    static void ReplaceAll(std::vector<T>* source, const T& oldValue, const T& newValue) {
        if (source == nullptr) throw platform::ArgumentNullError("source");
        std::replace(source->begin(), source->end(), oldValue, newValue);
    }

    // Sequence form, for any range seen read-only: a lazy view yielding `newValue` in place of
    // every element equal to `oldValue`; `source` is not changed and must outlive the view. The
    // null check is made here, not when the view is first walked.
    template <std::ranges::input_range R, class T>
    static auto Replace(const R* source, T oldValue, T newValue) {
        if (source == nullptr) throw platform::ArgumentNullError("source");
        return ReplacedView<R, T>(*source, std::move(oldValue), std::move(newValue));
    }

private:
    // A view of its own rather than std::views::transform: clang before 15 cannot compile
    // libstdc++ 12's views at all.
    template <class R, class T>
    class ReplacedView {
    public:
        using Base = decltype(std::ranges::begin(std::declval<const R&>()));
        using BaseEnd = decltype(std::ranges::end(std::declval<const R&>()));

        class Iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = std::remove_cvref_t<decltype(*std::declval<Base>())>;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = value_type;

            Iterator() = default;
            Iterator(Base at, const ReplacedView* view) : at_(std::move(at)), view_(view) {}
            value_type operator*() const {
                return *at_ == view_->oldValue_ ? view_->newValue_ : *at_;
            }
            Iterator& operator++() {
                ++at_;
                return *this;
            }
            Iterator operator++(int) {
                Iterator before = *this;
                ++at_;
                return before;
            }
            friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }
            friend bool operator==(const Iterator& a, const BaseEnd& end) { return a.at_ == end; }

        private:
            Base at_{};
            const ReplacedView* view_ = nullptr;
        };

        ReplacedView(const R& source, T oldValue, T newValue)
            : source_(&source), oldValue_(std::move(oldValue)), newValue_(std::move(newValue)) {}
        Iterator begin() const { return Iterator(std::ranges::begin(*source_), this); }
        auto end() const {
            if constexpr (std::is_same_v<Base, BaseEnd>)
                return Iterator(std::ranges::end(*source_), this);
            else
                return std::ranges::end(*source_);
        }

    private:
        const R* source_;
        T oldValue_;
        T newValue_;
    };
};

}  // namespace toolkit
