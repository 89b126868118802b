// Deferred work driven by the frame loop: waits on game time and routines polled every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/time/time.hpp"

namespace platform {

// Everything here is "at game time t, do x" on the one clock: nothing sleeps, and tests move
// the clock. A pending item belongs to its host component and is dropped, never run, once the
// host is destroyed or switched off before it falls due.
class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}

    // Runs `action` once after `seconds` of game time, on a later frame than this one even for
    // a delay of 0. Items that fall due on the same frame run in the order of their due times,
    // and items with equal due times in the order they were scheduled.
    void WaitGameTime(Component& host, double seconds, std::function<void()> action);
    // Calls `step` once on every frame from the next one on until it returns true.
    void EveryFrameUntil(Component& host, std::function<bool()> step);

    // Frame step: runs what has fallen due.
    void RunDue();
    std::size_t Pending() const { return waits_.size() + routines_.size(); }

private:
    struct Wait {
        Ref<Component> host;
        double due;
        std::int64_t frameScheduled;
        std::uint64_t seq;
        std::function<void()> action;
    };
    struct Routine {
        Ref<Component> host;
        std::int64_t frameScheduled;
        std::uint64_t seq;
        std::function<bool()> step;
    };
    static bool HostLive(const Ref<Component>& host) {
        return host && host->isActiveAndEnabled();
    }

    const Time& time_;
    std::vector<Wait> waits_;
    std::vector<Routine> routines_;
    std::uint64_t nextSeq_ = 0;
};

}  // namespace platform
