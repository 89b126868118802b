// The base of every behaviour attached to a scene object, with its lifecycle steps.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/cast_key.hpp"
#include "platform/scene/ref.hpp"

namespace platform {

class Engine;
class GameObject;
class ReferenceMap;

// A component lives on exactly one scene object. The engine calls its steps: the creation step
// when the object first is live and active, the start step before its first per-frame step, the
// per-frame step while it is active, the destruction step when the object goes away, and the
// application's pause and quit notifications.
class Component {
public:
    virtual ~Component() = default;

    GameObject& gameObject() const;  // never null once attached
    Engine& engine() const;          // the engine of the object's scene; an error on a template
    const std::shared_ptr<const Lifeline>& Life() const;
    bool IsAttached() const noexcept { return owner_ != nullptr; }
    // Live and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*pauseStatus*/) {}
    virtual void OnApplicationQuit() {}
    // A press landed on this object's tap area.
    virtual void OnPointerDown() {}
    // The object pool took the object back; running effects should stop here.
    virtual void OnDespawn() {}

    // Copying, for templates and the object pool. A copy starts unattached and unstarted; its
    // references into the copied hierarchy are then pointed at the copy (RemapReferences).
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void RemapReferences(const ReferenceMap&) {}
    virtual std::string TypeName() const = 0;

    // This component as the class or interface of that key (its own class, a base class, an
    // interface it implements), or null; see ComponentCast.
    virtual void* As(const void* key) noexcept {
        return key == CastKey<Component>() ? this : nullptr;
    }
    using CastSelf = Component;

protected:
    Component() = default;
    // Identity and lifecycle state never travel with a copy.
    Component(const Component&) {}
    Component& operator=(const Component&) { return *this; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
};

// Gives a component its copy from its own copy constructor, and its
// place for the casts: it is a Derived, a Base and each of the Interfaces (which it inherits).
// Derived components keep plain value members (and Refs), so the defaults are exactly right.
template <class Derived, class Base = Component, class... Interfaces>
class CopyableComponent : public Base, public Interfaces... {
public:
    using CastSelf = Derived;

    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    void* As(const void* key) noexcept override {
        auto* self = static_cast<Derived*>(this);
        if (key == CastKey<Derived>()) return self;
        void* found = nullptr;
        ((found == nullptr && key == CastKey<Interfaces>() ? found = static_cast<Interfaces*>(self)
                                                           : found),
         ...);
        return found != nullptr ? found : Base::As(key);
    }
};

// The component as a T, or null when it is not one (or is null): dynamic_cast for components.
// T is Component, a class made with CopyableComponent, or an interface listed there (which says
// `using CastSelf = Itself;`); a class that is none of these cannot be asked for, at compile time.
template <class T>
T* ComponentCast(Component* component) noexcept {
    using Target = std::remove_const_t<T>;
    static_assert(std::is_same_v<typename Target::CastSelf, Target>,
                  "ComponentCast: the class is not a component made with CopyableComponent, "
                  "nor an interface listed in one");
    return component == nullptr ? nullptr : static_cast<T*>(component->As(CastKey<Target>()));
}
template <class T>
const T* ComponentCast(const Component* component) noexcept {
    return ComponentCast<const T>(const_cast<Component*>(component));
}

}  // namespace platform

// Names a component class for diagnostics and for the engine's lookups by class name.
#define MIMLET_COMPONENT_NAME(Name)                 \
    static constexpr const char* ClassName = #Name; \
    std::string TypeName() const override { return ClassName; }
