// Templates kept outside the scene.
#include "platform/scene/resources.hpp"

namespace platform {

// Owns the sceneless template objects, finds them by path, and marks them all dead before any is
// freed.
TemplateStore::~TemplateStore() {
    for (auto& o : objects_) o->life_->alive = false;
}

GameObject& TemplateStore::Create(std::string name, GameObject* parent) {
    if (parent != nullptr && !parent->IsTemplate())
        throw RuntimeError("A template's parent must be a template: " + name);
    // The constructor is private, so make_unique cannot call it; the pointers keep addresses
    // stable as the vector grows.
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(nullptr, std::move(name))));
    GameObject& o = *objects_.back();
    if (parent != nullptr) o.SetParent(parent, false);
    return o;
}

void TemplateStore::Register(const std::string& path, GameObject& object) {
    if (!object.IsTemplate()) throw RuntimeError("Only a template can be registered: " + path);
    // Registering a path again replaces its earlier entry.
    byPath_[path] = &object;
}

GameObject* TemplateStore::Load(const std::string& path) const {
    auto it = byPath_.find(path);
    return it == byPath_.end() ? nullptr : it->second;
}

}  // namespace platform
