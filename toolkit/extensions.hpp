// Deferred calls on game time and on real time, and replacing elements of lists and sequences.
#pragma once

#include <algorithm>
#include <functional>
#include <ranges>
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
        return std::views::all(*source) |
               std::views::transform([oldValue = std::move(oldValue),
                                      newValue = std::move(newValue)](const auto& e) {
                   return e == oldValue ? newValue : e;
               });
    }
};

}  // namespace toolkit
