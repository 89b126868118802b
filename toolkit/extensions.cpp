// Deferred calls on game time and on real time.
#include "toolkit/extensions.hpp"

#include "platform/core/engine.hpp"

namespace toolkit {
namespace {
// Runs callbacks later through the scheduler of the host's engine, either by game time or by
// checking the real-time clock every frame. Both paths pass the host through here first, so a null
// host throws before anything is scheduled or called.
platform::Component& Host(platform::Component* host) {
    if (host == nullptr) throw platform::NullReferenceError("The host of a deferred call is null");
    return *host;
}
}  // namespace

void Extensions::StartDelayMethod(platform::Component* host, float time, Action callback) {
    platform::Component& h = Host(host);
    h.engine().scheduler().WaitGameTime(h, static_cast<double>(time), std::move(callback));
}

void Extensions::StartDelayMethodRealTime(platform::Component* host, float time, Action callback) {
    platform::Component& h = Host(host);
    platform::Engine& engine = h.engine();
    // The deadline is fixed once: at 12.5 seconds since startup a delay of 2 gives 14.5, and the
    // callback runs at the first check that reads 14.5 or more.
    const float end = static_cast<float>(engine.time().realtimeSinceStartup) + time;
    // `end` is captured by value because the lambda is copied into the scheduled check, which
    // outlives this call.
    auto due = [&engine, end] {
        return static_cast<float>(engine.time().realtimeSinceStartup) >= end;
    };
    if (due()) {
        if (callback) callback();
        return;
    }
    engine.scheduler().EveryFrameUntil(h, [due, callback = std::move(callback)] {
        if (!due()) return false;
        if (callback) callback();
        return true;
    });
}

}  // namespace toolkit
