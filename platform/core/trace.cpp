// What the player saw start and heard.
#include "platform/core/trace.hpp"

namespace platform {

void Trace::Record(TraceKind kind, std::string name, double time, const GameObject* object,
                   float volume) {
    if (events_.size() >= kMaxHeld) events_.pop_front();
    TraceEvent e{kind, std::move(name), time, volume, {}};
    for (auto* o = const_cast<GameObject*>(object); o != nullptr; o = o->parent())
        e.lineage.emplace_back(o);
    events_.push_back(std::move(e));
}

std::vector<TraceEvent> Trace::Take() {
    std::vector<TraceEvent> out(events_.begin(), events_.end());
    events_.clear();
    return out;
}

}  // namespace platform
