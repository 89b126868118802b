// The base of a single instance that lives in one scene and is made empty when missing.
#pragma once

#include <mutex>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/scene/run_statics.hpp"

namespace toolkit {

// T derives from this with itself as T and names itself with MIMLET_COMPONENT_NAME. A second T
// created while the first lives destroys its own object. Subclasses that have a creation step
// of their own call this one first.
template <class T>
class SingletonMono : public platform::Component {
public:
    static T* Instance() {
        Statics& s = State();
        std::lock_guard guard(s.syncRoot);
        if (!s.instance)
            s.instance = platform::Ref<T>(platform::Engine::Current().scene().template FindObjectOfType<T>());
        if (!s.instance) {
            platform::GameObject& o = platform::Engine::Current().scene().CreateObject(T::ClassName);
            s.instance = platform::Ref<T>(&o.template AddComponent<T>());
        }
        return s.instance.Get();
    }

    // True when no instance is recorded, or the recorded one has been destroyed.
    static bool IsNull() { return !State().instance; }

    void Awake() override {
        Statics& s = State();
        if (s.instance && s.instance.Get() != static_cast<T*>(this)) {
            engine().scene().Destroy(gameObject());
            return;
        }
        s.instance = platform::Ref<T>(static_cast<T*>(this));
    }

protected:
    struct Statics {
        std::recursive_mutex syncRoot;
        platform::Ref<T> instance;
    };
    static Statics& State() {
        static Statics* state = [] {
            auto* s = new Statics();
            platform::RunStatics::Register([s] { s->instance = nullptr; });
            return s;
        }();
        return *state;
    }
};

}  // namespace toolkit
