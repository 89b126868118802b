// What the player saw start and heard.
#include "platform/core/trace.hpp"

#include <utility>

namespace platform {

void Trace::Record(TraceKind kind, std::string name, double time, const GameObject* object,
                   float volume) {
    // Past the cap the older half goes at once, as the log's does, so that a long run pays for
    // it rarely.
    if (events_.size() >= kMaxHeld)
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(kMaxHeld / 2));
    TraceEvent e{kind, std::move(name), time, volume, {}};
    for (auto* o = const_cast<GameObject*>(object); o != nullptr; o = o->parent())
        e.lineage.emplace_back(o);
    events_.push_back(std::move(e));
}

std::vector<TraceEvent> Trace::Take() { return std::exchange(events_, {}); }

}  // namespace platform
