// Deferred work driven by the frame loop.
#include "platform/time/scheduler.hpp"

#include <algorithm>

#include "platform/core/stable_sort.hpp"
#include "platform/scene/scene.hpp"

namespace platform {
namespace {
// Frame deltas such as 1/60 do not add up exactly; a wait of 2 s must fall due on frame 120.
constexpr double kTimeEpsilon = 1e-7;
}

void Scheduler::WaitGameTime(Component& host, double seconds, std::function<void()> action) {
    waits_.push_back({Ref<Component>(&host), time_.time + seconds, time_.frameCount, nextSeq_++,
                      std::move(action)});
}

void Scheduler::EveryFrameUntil(Component& host, std::function<bool()> step) {
    routines_.push_back({Ref<Component>(&host), time_.frameCount, nextSeq_++, std::move(step)});
}

void Scheduler::RunDue() {
    // Hosts that went away take their pending items with them.
    std::erase_if(waits_, [](const Wait& w) { return !HostLive(w.host); });
    std::erase_if(routines_, [](const Routine& r) { return !HostLive(r.host); });

    std::vector<Wait> due;
    for (auto it = waits_.begin(); it != waits_.end();) {
        if (it->frameScheduled < time_.frameCount && it->due <= time_.time + kTimeEpsilon) {
            due.push_back(std::move(*it));
            it = waits_.erase(it);
        } else {
            ++it;
        }
    }
    StableSort(due, [](const Wait& a, const Wait& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& w : due) {
        // An earlier item of this batch may have removed the host.
        if (!HostLive(w.host) || !w.action) continue;
        RunGuarded(w.action);
    }

    std::vector<Routine> current = std::exchange(routines_, {});
    std::vector<Routine> keep;
    for (auto& r : current) {
        if (r.frameScheduled >= time_.frameCount) {
            keep.push_back(std::move(r));
            continue;
        }
        if (!HostLive(r.host)) continue;
        bool finished = true;
        RunGuarded([&] { finished = r.step(); });
        if (!finished) keep.push_back(std::move(r));
    }
    // Routines started by the steps above were appended to routines_ meanwhile.
    keep.insert(keep.end(), std::make_move_iterator(routines_.begin()),
                std::make_move_iterator(routines_.end()));
    routines_ = std::move(keep);
}

}  // namespace platform
