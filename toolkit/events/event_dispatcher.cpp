// The publish-and-subscribe hub of a scene.
#include "toolkit/events/event_dispatcher.hpp"

#include <algorithm>
#include <exception>

#include "platform/core/log.hpp"

namespace toolkit {

namespace {
// Keeps one shared list of listeners per event identifier and posts an event by walking the list
// found under its identifier. Registering makes the list on first use, and removal drops the
// identifier together with its last listener. A post holds shared ownership of its list, so
// listeners may change the map while it runs. Copying the map alone would copy only the pointers
// and leave two dispatchers editing the same lists, hence the new vector for each identifier here.
std::map<EventID, std::shared_ptr<std::vector<Listener>>> DeepCopy(
    const std::map<EventID, std::shared_ptr<std::vector<Listener>>>& lists) {
    std::map<EventID, std::shared_ptr<std::vector<Listener>>> copy;
    for (const auto& [id, list] : lists)
        copy.emplace(id, std::make_shared<std::vector<Listener>>(*list));
    return copy;
}
}  // namespace

EventDispatcher::EventDispatcher(const EventDispatcher& other)
    : CopyableComponent(other), _listenersDict(DeepCopy(other._listenersDict)) {}

EventDispatcher& EventDispatcher::operator=(const EventDispatcher& other) {
    if (this != &other) {
        CopyableComponent::operator=(other);
        // A post still running on this dispatcher holds its old list and finishes on that one.
        _listenersDict = DeepCopy(other._listenersDict);
    }
    return *this;
}

void EventDispatcher::RegisterListener(EventID eventID, Listener callback) {
    auto& list = _listenersDict[eventID];
    // The lookup above inserts a null pointer for a new identifier, so the list has to be made
    // before it is used.
    if (!list) list = std::make_shared<List>();
    list->push_back(std::move(callback));
}

void EventDispatcher::PostEvent(EventID eventID, platform::Component* sender,
                                const EventParam& param) {
    const auto found = _listenersDict.find(eventID);
    if (found == _listenersDict.end()) return;
    const std::shared_ptr<List> list = found->second;
    std::size_t amount = list->size();
    std::size_t i = 0;
    // Both bounds are needed: `amount` keeps out listeners appended during the post, and the
    // list's size stops the walk when listeners have been removed.
    while (i < amount && i < list->size()) {
        // A copy, so that the listener lives through its own call even if it removes itself.
        const Listener listener = (*list)[i];
        bool failed = false;
        try {
            listener(sender, param);
        } catch (const std::exception& e) {
            platform::Log::Exception(e);
            failed = true;
        } catch (...) {
            platform::Log::Write(platform::LogKind::Exception, "unknown exception");
            failed = true;
        }
        if (!failed) {
            ++i;
            continue;
        }
        // The next listener slides into position i, so i stays and `amount` shrinks. With A, B, C
        // and B throwing at i = 1, the list becomes A, C, `amount` goes from 3 to 2, and C is
        // called next.
        if (i < list->size()) list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
        if (list->empty()) {
            const auto now = _listenersDict.find(eventID);
            // The listener may have caused the identifier to be removed and registered again,
            // which puts a different list in the map; comparing the pointers keeps that new list
            // from being dropped.
            if (now != _listenersDict.end() && now->second == list) _listenersDict.erase(now);
        }
        --amount;
    }
}

void EventDispatcher::RemoveListener(EventID eventID, const Listener& callback) {
    const auto found = _listenersDict.find(eventID);
    if (found == _listenersDict.end()) return;
    List& list = *found->second;
    const auto entry = std::find(list.begin(), list.end(), callback);
    if (entry == list.end()) return;
    list.erase(entry);
    // Dropping the empty list keeps ListenerCount right, since it counts map entries.
    if (list.empty()) _listenersDict.erase(found);
}

void EventDispatcher::RemoveRedundancies() {
    for (auto it = _listenersDict.begin(); it != _listenersDict.end();) {
        List& list = *it->second;
        // Walks from the back, so an erase shifts only elements that have already been checked.
        for (std::size_t k = list.size(); k-- > 0;)
            if (list[k].IsDead()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
        it = list.empty() ? _listenersDict.erase(it) : std::next(it);
    }
}

void EventDispatcher::ClearAllListener() {
    // Emptied first, so that a post running meanwhile calls none of them any more.
    for (auto& [id, list] : _listenersDict) list->clear();
    _listenersDict.clear();
}

std::int32_t EventDispatcher::ListenerCount() const {
    return static_cast<std::int32_t>(_listenersDict.size());
}

}  // namespace toolkit
