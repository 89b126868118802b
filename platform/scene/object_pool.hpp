// The object pool: spawns copies of templates and takes every one of them back at once.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/scene/game_object.hpp"

namespace platform {

class Scene;

// Copies are reused: a copy taken back is switched off and detached, and when it is spawned
// again its hierarchy gets the template's names, active flags, local positions and scales
// again. Component state is not reset: a reused component keeps what it acquired when it first
// started (a box keeps its play controller), and each component undoes its own effects in its
// despawn step.
class ObjectPool {
public:
    explicit ObjectPool(Scene& scene) : scene_(scene) {}

    GameObject& Spawn(const GameObject& source, Vector3 position, GameObject* parent = nullptr);
    void DespawnAll();

    std::size_t SpawnedCount() const;
    std::size_t IdleCount() const;
    bool IsSpawned(const GameObject& object) const;

private:
    struct Entry {
        Ref<GameObject> object;
        const GameObject* source;
        bool spawned;
    };
    static bool ResetTree(const GameObject& from, GameObject& to);

    Scene& scene_;
    std::vector<Entry> entries_;
};

}  // namespace platform
