// The object pool.
#include "platform/scene/object_pool.hpp"

#include <algorithm>

#include "platform/scene/scene.hpp"

namespace platform {

bool ObjectPool::ResetTree(const GameObject& from, GameObject& to) {
    if (from.components().size() != to.components().size()) return false;
    std::vector<const GameObject*> fromChildren;
    for (const GameObject* c : from.children())
        if (!c->IsDestroyed()) fromChildren.push_back(c);
    if (fromChildren.size() != to.children().size()) return false;
    to.SetName(from.name());
    to.SetActive(from.activeSelf());
    to.SetLocalPosition(from.localPosition());
    to.SetLocalScale(from.localScale());
    for (std::size_t i = 0; i < fromChildren.size(); ++i)
        if (!ResetTree(*fromChildren[i], *to.children()[i])) return false;
    return true;
}

GameObject& ObjectPool::Spawn(const GameObject& source, Vector3 position, GameObject* parent) {
    for (auto& e : entries_) {
        if (e.spawned || e.source != &source || !e.object) continue;
        GameObject& o = *e.object;
        o.SetParent(nullptr, false);
        // Inactive while it is put back in shape, so that nothing wakes half-reset.
        o.SetActive(false);
        const bool activeInTemplate = source.activeSelf();
        if (!ResetTree(source, o)) {
            // Someone changed the copy's shape; it cannot be trusted as a copy any more.
            scene_.Destroy(o);
            continue;
        }
        o.SetActive(false);
        if (parent != nullptr) o.SetParent(parent, false);
        o.SetPosition(position);
        e.spawned = true;
        o.SetActive(activeInTemplate);
        return o;
    }
    std::erase_if(entries_, [](const Entry& e) { return !e.object; });
    GameObject& copy = scene_.Instantiate(source, position, parent);
    entries_.push_back({Ref<GameObject>(&copy), &source, true});
    return copy;
}

void ObjectPool::DespawnAll() {
    // A pool holds a board's worth of objects: a plain list is quick enough to look through.
    std::vector<const GameObject*> pooled;
    for (const auto& e : entries_)
        if (e.spawned && e.object) pooled.push_back(e.object.Get());
    for (auto& e : entries_) {
        if (!e.spawned) continue;
        e.spawned = false;
        if (!e.object) continue;
        // Pooled objects hanging under this one (pieces under a box) get their own turn.
        std::vector<GameObject*> stack{e.object.Get()};
        while (!stack.empty()) {
            GameObject* x = stack.back();
            stack.pop_back();
            for (const auto& c : x->components()) {
                Component* comp = c.get();
                RunGuarded([comp] { comp->OnDespawn(); });
            }
            for (GameObject* child : x->children())
                if (std::find(pooled.begin(), pooled.end(), child) == pooled.end()) stack.push_back(child);
        }
    }
    // Detach after every despawn step has run, so that those steps still see the board whole.
    for (auto& e : entries_) {
        if (e.spawned || !e.object) continue;
        e.object->SetActive(false);
        e.object->SetParent(nullptr, false);
    }
}

std::size_t ObjectPool::SpawnedCount() const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](const Entry& e) { return e.spawned && e.object; }));
}

std::size_t ObjectPool::IdleCount() const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](const Entry& e) { return !e.spawned && e.object; }));
}

bool ObjectPool::IsSpawned(const GameObject& object) const {
    for (const auto& e : entries_)
        if (e.spawned && e.object.Get() == &object) return true;
    return false;
}

}  // namespace platform
