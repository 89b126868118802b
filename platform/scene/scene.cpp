// The loaded scene: creation, copying, lifecycle steps and end-of-frame destruction.
#include "platform/scene/scene.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace platform {

// Objects live in objects_ in creation order, while parents and children point at each other with
// plain pointers. Creating and copying append to that list, Wake gives components their Awake, and
// the walks built on ForEachActiveComponent bring the later steps. Destroy only marks and queues
// an object; FlushDestroyed runs the OnDestroy steps, unlinks the object and frees it. Those steps
// all go through RunGuarded, so one that throws does not stop the rest.
void RunGuarded(CallRef<void()> step) {
    try {
        step();
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Write(LogKind::Exception, "unknown exception");
    }
}

Scene::~Scene() {
    // Every lifeline is ended before the first object is freed, so a holder that asks during
    // teardown already finds its object gone.
    for (auto& o : objects_) o->life_->alive = false;
    // Components may hold references among themselves; none is used from a destructor.
    objects_.clear();
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> object) {
    objects_.push_back(std::move(object));
    return *objects_.back();
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    GameObject& o = Adopt(std::unique_ptr<GameObject>(new GameObject(this, std::move(name))));
    if (parent != nullptr) o.SetParent(parent, false);
    return o;
}

void Scene::CopyTree(const GameObject& from, GameObject& to, ReferenceMap& map) {
    to.name_ = from.name_;
    to.active_ = from.active_;
    to.localPosition_ = from.localPosition_;
    to.localScale_ = from.localScale_;
    // Pairs original and copy, so that Instantiate can later turn references to the one into
    // references to the other.
    map.Add(&from, &to);
    for (const auto& c : from.components_) {
        auto copy = c->Clone();
        copy->owner_ = &to;
        to.components_.push_back(std::move(copy));
    }
    for (const GameObject* child : from.children_) {
        if (child->IsDestroyed()) continue;
        GameObject& childCopy = Adopt(std::unique_ptr<GameObject>(new GameObject(this, child->name_)));
        childCopy.parent_ = &to;
        to.children_.push_back(&childCopy);
        CopyTree(*child, childCopy, map);
    }
}

GameObject& Scene::Instantiate(const GameObject& source, Vector3 position, GameObject* parent) {
    GameObject& root = Adopt(std::unique_ptr<GameObject>(new GameObject(this, source.name_)));
    ReferenceMap map;
    CopyTree(source, root, map);
    // References are remapped only when the whole tree is copied: a component on the root may
    // point at a child whose copy did not exist when the component was cloned.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_) c->RemapReferences(map);
        stack.insert(stack.end(), o->children_.begin(), o->children_.end());
    }
    if (parent != nullptr) root.SetParent(parent, false);
    // Comes after the parent is set and before Wake, so that Awake already sees the final parent
    // and position.
    root.SetPosition(position);
    if (root.activeInHierarchy()) Wake(root);
    return root;
}

void Scene::Destroy(GameObject& object) {
    if (object.scene_ != this) throw RuntimeError("Destroy of an object of another scene: " + object.name_);
    // A second call for the same object returns here, before it could be queued again.
    if (object.IsDestroyed()) return;
    object.MarkDestroyed();
    pendingDestroy_.push_back(&object);
}

void Scene::DontDestroyOnLoad(GameObject& object) {
    // The mark goes on the root because UnloadAllButKept looks at roots only.
    GameObject* root = &object;
    while (root->parent_ != nullptr) root = root->parent_;
    root->kept_ = true;
}

void Scene::EndLoad() {
    // Cleared first, since Wake returns at once while loading_ is set.
    loading_ = false;
    // A child woken through its parent turns up again later in this list, where awoken_ keeps it
    // from a second Awake.
    for (GameObject* o : Objects())
        if (!o->IsDestroyed() && o->activeInHierarchy()) Wake(*o);
}

void Scene::Wake(GameObject& object) {
    if (loading_ || object.IsDestroyed() || !object.activeInHierarchy()) return;
    // Goes by index and reads the size each turn, because an Awake may add components and so move
    // the vector's storage.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (c->awoken_) continue;
        // Set before the call, so that an Awake that throws or leads back into Wake is not run
        // again.
        c->awoken_ = true;
        RunGuarded([c] { c->Awake(); });
        // Awake may have destroyed or switched off its own object; components not reached keep
        // awoken_ false for a later Wake.
        if (object.IsDestroyed() || !object.activeInHierarchy()) return;
    }
    // Walks a copy, as an Awake may add or move children.
    const std::vector<GameObject*> children = object.children_;
    for (GameObject* child : children) Wake(*child);
}

std::vector<GameObject*> Scene::Objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_)
        if (!o->IsDestroyed()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->IsDestroyed() && o->parent_ == nullptr) out.push_back(o.get());
    return out;
}

void Scene::ForEachActiveComponent(CallRef<void(Component&)> step) {
    // The shared lifeline outlives its object, so it can be asked even after the object is freed;
    // the component pointer is followed only if it says alive.
    std::vector<std::pair<Component*, std::shared_ptr<const Lifeline>>> snapshot;
    snapshot.reserve(objects_.size() * 2);
    for (const auto& o : objects_) {
        if (o->IsDestroyed() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components_) snapshot.emplace_back(c.get(), o->lifeView_);
    }
    for (auto& [c, life] : snapshot) {
        // A component destroyed or switched off by an earlier one in this walk is skipped.
        if (!life->alive || !c->owner_->activeInHierarchy()) continue;
        Component& component = *c;
        RunGuarded([&] { step(component); });
    }
}

void Scene::RunStartSteps() {
    ForEachActiveComponent([](Component& c) {
        if (c.started_ || !c.awoken_) return;
        // Set before Start, so a Start that throws is not repeated, and the component still gets
        // its updates.
        c.started_ = true;
        c.Start();
    });
}

void Scene::RunUpdateSteps() {
    ForEachActiveComponent([](Component& c) {
        if (c.started_) c.Update();
    });
}

void Scene::NotifyPause(bool pauseStatus) {
    ForEachActiveComponent([pauseStatus](Component& c) { c.OnApplicationPause(pauseStatus); });
}

void Scene::NotifyQuit() {
    ForEachActiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

void Scene::FlushDestroyed() {
    // Destruction steps may destroy further objects; keep going until none is left.
    while (!pendingDestroy_.empty()) {
        // Takes the queue away first, so that an OnDestroy can queue more objects without
        // disturbing this loop; they form the next batch.
        std::vector<GameObject*> batch = std::exchange(pendingDestroy_, {});
        for (GameObject* root : batch) {
            std::vector<GameObject*> stack{root};
            while (!stack.empty()) {
                GameObject* o = stack.back();
                stack.pop_back();
                for (auto& c : o->components_)
                    if (c->awoken_) RunGuarded([&c] { c->OnDestroy(); });
                stack.insert(stack.end(), o->children_.begin(), o->children_.end());
            }
            // Only a parent that lives on needs its child list mended.
            if (root->parent_ != nullptr && !root->parent_->IsDestroyed()) {
                auto& siblings = root->parent_->children_;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), root), siblings.end());
                root->parent_ = nullptr;
            }
        }
    }
    // Memory goes only after the last batch, as the queue and the child lists hold plain pointers
    // to these objects.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->IsDestroyed(); });
}

void Scene::UnloadAllButKept() {
    for (GameObject* root : RootObjects())
        if (!root->kept_) Destroy(*root);
}

void Scene::DestroyAll() {
    // Kept objects go too: kept_ is not asked here.
    for (GameObject* root : RootObjects()) Destroy(*root);
    FlushDestroyed();
}

}  // namespace platform
