// The loaded scene: owns its objects, runs their lifecycle steps and destroys them at frame end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/call_ref.hpp"
#include "platform/scene/game_object.hpp"

namespace platform {

class Engine;

class Scene {
public:
    explicit Scene(Engine& engine) : engine_(engine) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    Engine& engine() const { return engine_; }

    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // A deep copy of a template (or of any object) placed at a world position, with no parent
    // unless one is given. The copy's creation steps run at once, as for any new live object.
    GameObject& Instantiate(const GameObject& source, Vector3 position, GameObject* parent = nullptr);
    // The object and everything under it count as absent at once; their destruction steps run
    // and their memory goes at the end of the frame, so no loop loses an element under it.
    void Destroy(GameObject& object);
    void DontDestroyOnLoad(GameObject& object);

    // While a scene is being set up, creation steps wait until every designer value is in place,
    // as when a saved scene is loaded; EndLoad then runs them in creation order.
    void BeginLoad() { loading_ = true; }
    void EndLoad();
    bool IsLoading() const { return loading_; }

    template <class T>
    T* FindObjectOfType() const {
        for (const auto& o : objects_)
            if (!o->IsDestroyed() && o->activeInHierarchy())
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> found;
        for (const auto& o : objects_)
            if (!o->IsDestroyed() && o->activeInHierarchy())
                for (const auto& c : o->components())
                    if (auto* t = ComponentCast<T>(c.get())) found.push_back(t);
        return found;
    }
    // Every live object, in creation order.
    std::vector<GameObject*> Objects() const;
    // Every live root object, in creation order (depth-first walks start here).
    std::vector<GameObject*> RootObjects() const;

    // Frame steps, called by the engine.
    void RunStartSteps();
    void RunUpdateSteps();
    void FlushDestroyed();
    void NotifyPause(bool pauseStatus);
    void NotifyQuit();
    // Destroys every object (the quit path); their destruction steps run at once.
    void DestroyAll();
    // A change of scene: every object not kept across scene changes goes, at the end of the
    // frame as any destruction does.
    void UnloadAllButKept();

    // Runs the creation steps of components on `object` and its active children that have not
    // had them yet, unless the scene is still loading.
    void Wake(GameObject& object);

    // Calls `step` on every live, active component in creation order; a snapshot is taken first,
    // so components added meanwhile wait for the next walk, and an exception from one component
    // is logged and the walk goes on.
    void ForEachActiveComponent(CallRef<void(Component&)> step);

private:
    friend class GameObject;
    GameObject& Adopt(std::unique_ptr<GameObject> object);
    void CopyTree(const GameObject& from, GameObject& to, ReferenceMap& map);

    Engine& engine_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> pendingDestroy_;
    bool loading_ = false;
};

// Runs a lifecycle step so that a failing component is logged as an exception entry and the
// caller carries on with the next one.
void RunGuarded(CallRef<void()> step);

}  // namespace platform
