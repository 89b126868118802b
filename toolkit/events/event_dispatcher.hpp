// The publish-and-subscribe hub of a scene: listeners per event identifier, posts and removal.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "toolkit/events/event_id.hpp"
#include "toolkit/events/listener.hpp"
#include "toolkit/singleton_mono.hpp"

namespace toolkit {

// One per scene, reached through SingletonMono's Instance: the one in the scene, or one made on
// a new object named "EventDispatcher". Main thread only; nothing is locked.
class EventDispatcher
    : public platform::CopyableComponent<EventDispatcher, SingletonMono<EventDispatcher>> {
public:
    MIMLET_COMPONENT_NAME(EventDispatcher)

    EventDispatcher() = default;
    // A copy has listener lists of its own, with the same listeners.
    EventDispatcher(const EventDispatcher& other);
    EventDispatcher& operator=(const EventDispatcher& other);

    // Appends `callback` to the identifier's list, duplicates and absent listeners included.
    void RegisterListener(EventID eventID, Listener callback);

    // Calls the identifier's listeners in registration order with (sender, param). A listener
    // that raises an error (an absent or dead one included) is written to the engine's log as an
    // exception entry and unregistered, and the post goes on with the next one; no error reaches
    // the poster. The number of listeners is taken when the post starts, so one registered
    // during the post is first called by the next post. A listener may remove listeners while a
    // post runs: the post then goes on by position and stops at the end of the list as it is.
    void PostEvent(EventID eventID, platform::Component* sender, const EventParam& param = {});

    // Removes the first listener equal to `callback`, and the identifier when its list is empty.
    void RemoveListener(EventID eventID, const Listener& callback);

    // Removes every dead listener (Listener::IsDead) under every identifier, and every
    // identifier left without listeners. Free functions are never dead.
    void RemoveRedundancies();

    void ClearAllListener();

    // The number of identifiers that have listeners (not the number of listeners).
    std::int32_t ListenerCount() const;

private:
    using List = std::vector<Listener>;
    // Lists are shared so that a post keeps walking its own list even when a listener removes
    // the identifier meanwhile. Every identifier in the map has at least one listener.
    std::map<EventID, std::shared_ptr<List>> _listenersDict;
};

}  // namespace toolkit
