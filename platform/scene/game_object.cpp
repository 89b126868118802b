// Scene objects: hierarchy, transform and components.
#include "platform/scene/game_object.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/scene/scene.hpp"

namespace platform {

// Keeps the tree of scene objects, works out world transforms through the parents, and tells the
// scene when an object may need waking. Only local position and scale are stored, so world values
// are recomputed up the parent chain at each call. Switching on, reparenting and attaching a
// component each end in the scene's Wake if the object is live and active in the hierarchy; a
// template has no scene and skips it. The Lifeline made here is what Refs check.
GameObject::GameObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), life_(std::make_shared<Lifeline>()), lifeView_(life_) {}

GameObject::~GameObject() { life_->alive = false; }

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (active_ == value) return;
    active_ = value;
    // Under an inactive ancestor nothing wakes yet; switching that ancestor on later passes the
    // ancestor itself to Wake.
    if (value && scene_ != nullptr && !IsDestroyed() && activeInHierarchy()) scene_->Wake(*this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so the object and its descendants are both
    // refused; a cycle would make every upward walk endless.
    for (const GameObject* p = parent; p != nullptr; p = p->parent_)
        if (p == this) throw RuntimeError("Cannot make an object a child of itself: " + name_);
    // Both must be read before parent_ changes, because they are computed through it.
    const Vector3 world = position();
    const Vector3 worldScale = lossyScale();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(world);
        localScale_ = worldScale.Unscaled(parent_ ? parent_->lossyScale() : Vector3::one());
    }
    if (scene_ != nullptr && !IsDestroyed() && activeInHierarchy()) scene_->Wake(*this);
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (GameObject* child : children_)
        if (child->name_ == childName && !child->IsDestroyed()) return child;
    return nullptr;
}

Vector3 GameObject::position() const {
    if (parent_ == nullptr) return localPosition_;
    return parent_->position() + localPosition_.Scaled(parent_->lossyScale());
}

void GameObject::SetPosition(Vector3 world) {
    if (parent_ == nullptr) {
        localPosition_ = world;
        return;
    }
    // Inverse of position(): world x 10 under a parent at 4 with scale 2 gives local x (10 - 4) /
    // 2 = 3.
    localPosition_ = (world - parent_->position()).Unscaled(parent_->lossyScale());
}

Vector3 GameObject::lossyScale() const {
    if (parent_ == nullptr) return localScale_;
    return localScale_.Scaled(parent_->lossyScale());
}

Component* ReferenceMap::CopyOf(const Component* component) const {
    if (component == nullptr || !component->IsAttached()) return nullptr;
    const GameObject& from = component->gameObject();
    GameObject* to = Find(&from);
    if (to == nullptr) return nullptr;
    // Components are matched by slot, not by type, so the copy must hold its components in the
    // same order as the original.
    const int index = from.ComponentIndex(component);
    return to->components()[static_cast<std::size_t>(index)].get();
}

int GameObject::ComponentIndex(const Component* c) const {
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i].get() == c) return static_cast<int>(i);
    return -1;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // The owner is set before Wake because gameObject() throws without one.
    component->owner_ = this;
    components_.push_back(std::move(component));
    if (scene_ != nullptr && !IsDestroyed() && activeInHierarchy()) scene_->Wake(*this);
}

void GameObject::MarkDestroyed() {
    // Flags the object and its whole subtree, so Refs to them read as null at once; nothing is
    // freed or unlinked here.
    life_->alive = false;
    for (GameObject* child : children_) child->MarkDestroyed();
}

// Component members that need the object's definition.
GameObject& Component::gameObject() const {
    if (owner_ == nullptr) throw NullReferenceError("Component is not attached to a scene object");
    return *owner_;
}

Engine& Component::engine() const {
    Scene* scene = gameObject().scene();
    if (scene == nullptr) throw RuntimeError("A template component has no engine: " + TypeName());
    return scene->engine();
}

const std::shared_ptr<const Lifeline>& Component::Life() const { return gameObject().Life(); }

bool Component::isActiveAndEnabled() const {
    return owner_ != nullptr && !owner_->IsDestroyed() && owner_->activeInHierarchy();
}

}  // namespace platform
