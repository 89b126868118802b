// What the player saw start and heard, in order: the record a headless run and tests read.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/game_object.hpp"

namespace platform {

enum class TraceKind { Sound, Vibration, OpenAddress, Animation, Particles, Clip };

struct TraceEvent {
    TraceKind kind;
    std::string name;    // clip, animation or address
    double time = 0;     // game seconds
    float volume = 1;    // for sounds
    // The object the effect played on, then its parent and so on up to the root, as they were
    // at that moment (a figure, its piece, its slot, its box), so that a reader can say where
    // it happened.
    std::vector<Ref<GameObject>> lineage;
};

class Trace {
public:
    void Record(TraceKind kind, std::string name, double time, const GameObject* object = nullptr,
                float volume = 1);
    // Everything since the last call.
    std::vector<TraceEvent> Take();
    // What Take would return, left in place: for readers that must change nothing.
    const std::vector<TraceEvent>& Held() const { return events_; }

private:
    static constexpr std::size_t kMaxHeld = 4096;  // a run that nobody reads stays small
    std::vector<TraceEvent> events_;
};

}  // namespace platform
