// Scene objects: name, active flag, place in the hierarchy, transform and components.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/core/math.hpp"
#include "platform/scene/ref.hpp"

namespace platform {

class Scene;

// A scene object carries its own transform (there is no rotation in this engine: nothing in the
// game turns). World position = parent's world position + parent's world scale × local position.
class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Moves the object under `parent` (nullptr: to the root). With worldPositionStays the object
    // keeps where it is on the screen; otherwise it keeps its local position.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // The direct child of that name, or nullptr.
    GameObject* FindChild(std::string_view childName) const;

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 local) { localPosition_ = local; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) { localScale_ = scale; }
    Vector3 lossyScale() const;

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {  // this object first, then depth first, active or not
        if (auto* t = GetComponent<T>()) return t;
        for (const auto* child : children_)
            if (auto* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    int ComponentIndex(const Component* c) const;

    Scene* scene() const { return scene_; }
    bool IsTemplate() const { return scene_ == nullptr; }
    bool IsDestroyed() const { return !life_->alive; }
    const std::shared_ptr<const Lifeline>& Life() const { return lifeView_; }

    // Kept across scene changes (the persistent managers).
    bool keptAcrossScenes() const { return kept_; }

private:
    friend class Scene;
    friend class TemplateStore;
    friend class ObjectPool;
    GameObject(Scene* scene, std::string name);
    void Attach(std::unique_ptr<Component> component);
    void MarkDestroyed();

    Scene* scene_;
    std::string name_;
    bool active_ = true;
    bool kept_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vector3 localPosition_;
    Vector3 localScale_ = Vector3::one();
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<Lifeline> life_;
    std::shared_ptr<const Lifeline> lifeView_;
};

// Maps the objects of a copied hierarchy to their copies, so that a component's references into
// its own template point at the copy afterwards; references elsewhere are left alone.
class ReferenceMap {
public:
    void Add(const GameObject* from, GameObject* to) { map_[from] = to; }
    GameObject* Find(const GameObject* from) const {
        auto it = map_.find(from);
        return it == map_.end() ? nullptr : it->second;
    }

    void operator()(Ref<GameObject>& ref) const {
        if (auto* to = Find(ref.Raw())) ref = Ref<GameObject>(to);
    }
    // The component at the same place on the copy of its object, or null when its object was
    // not copied (or it is on none).
    Component* CopyOf(const Component* component) const;
    template <class T>
    void operator()(Ref<T>& ref) const {
        if (Component* copy = CopyOf(ref.Raw())) ref = Ref<T>(ComponentCast<T>(copy));
    }
    template <class T>
    void operator()(std::vector<Ref<T>>& refs) const {
        for (auto& r : refs) (*this)(r);
    }
    template <class... R>
    void All(R&... refs) const {
        ((*this)(refs), ...);
    }

private:
    // Ordered, not hashed: the browser's engine then carries no hash tables at all.
    std::map<const GameObject*, GameObject*> map_;
};

}  // namespace platform
