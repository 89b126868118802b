// Shortcuts from any component to the scene's event dispatcher.
#pragma once

#include "toolkit/events/event_dispatcher.hpp"

namespace toolkit {

// Each reaches the dispatcher through SingletonMono's Instance, which makes one when the scene
// has none.
class EventDispatcherExtension {
public:
    // `sender` is not used.
    static void RegisterListener(platform::Component* /*sender*/, EventID eventID,
                                 Listener callback) {
        EventDispatcher::Instance()->RegisterListener(eventID, std::move(callback));
    }
    static void PostEvent(platform::Component* sender, EventID eventID, const EventParam& param) {
        EventDispatcher::Instance()->PostEvent(eventID, sender, param);
    }
    static void PostEvent(platform::Component* sender, EventID eventID) {
        EventDispatcher::Instance()->PostEvent(eventID, sender, EventParam{});
    }
};

}  // namespace toolkit
