// Templates: object trees kept outside the scene, found by resource path and copied into it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/game_object.hpp"

namespace platform {

// Owns every template object. A template's components never run; they only hold the values a
// designer gave them, which every copy starts with.
class TemplateStore {
public:
    TemplateStore() = default;
    TemplateStore(const TemplateStore&) = delete;
    TemplateStore& operator=(const TemplateStore&) = delete;
    ~TemplateStore();

    GameObject& Create(std::string name, GameObject* parent = nullptr);
    // Makes `object` (a root template) findable under `path`, such as "Managers/GameManager".
    void Register(const std::string& path, GameObject& object);
    // The template under `path`, or nullptr when there is none.
    GameObject* Load(const std::string& path) const;

private:
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::map<std::string, GameObject*> byPath_;
};

}  // namespace platform
