// The base of a persistent single instance: found in the scene or made from its template once.
#pragma once

#include <mutex>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/scene/run_statics.hpp"

namespace toolkit {

// T derives from this with itself as T and names itself with MIMLET_COMPONENT_NAME. The first
// lookup takes the first active T of the scene, or copies the template "Managers/" + T's class
// name and keeps the copy across scene changes. Once any T has been destroyed (at the latest
// when the application quits) the type hands out nothing for the rest of the run.
template <class T>
class SingletonMonoDontDestroy : public platform::Component {
public:
    // The instance, or nullptr while quitting or when the template is missing (the next lookup
    // then tries again).
    static T* Instance() {
        StaticState& s = State();
        std::lock_guard guard(s._lock);  // re-entrant: creation steps may look up again
        if (s.applicationIsQuitting) return nullptr;
        if (s._instance) return s._instance.Get();
        platform::Engine& engine = platform::Engine::Current();
        s._instance = platform::Ref<T>(engine.scene().template FindObjectOfType<T>());
        // Two or more in the scene: the first one found serves; nothing is destroyed.
        if (s._instance) return s._instance.Get();
        const platform::GameObject* source =
            engine.templates().Load(std::string("Managers/") + T::ClassName);
        if (source == nullptr) return nullptr;
        platform::GameObject& copy = engine.scene().Instantiate(*source, source->position());
        s._instance = platform::Ref<T>(copy.GetComponent<T>());
        copy.SetName(std::string("(singleton) ") + T::ClassName);
        engine.scene().DontDestroyOnLoad(copy);
        return s._instance.Get();
    }

    // The instance already handed out, without looking for or making one: for read-only
    // observers such as a debug view.
    static T* ExistingInstance() { return State()._instance.Get(); }

    std::string GetClassName() const { return className; }

    void OnDestroy() override { State().applicationIsQuitting = true; }

protected:
    std::string className;

private:
    struct StaticState {
        platform::Ref<T> _instance;
        std::recursive_mutex _lock;
        bool applicationIsQuitting = false;
    };
    static StaticState& State() {
        static StaticState* state = [] {
            auto* s = new StaticState();
            // A new run starts with no instance and not quitting.
            platform::RunStatics::Register([s] {
                s->_instance = nullptr;
                s->applicationIsQuitting = false;
            });
            return s;
        }();
        return *state;
    }
};

}  // namespace toolkit
