// Switching scene objects on and off, and viewing a component as another type. The class keeps
// the name `Extension` its callers know; the file is named for what it does, beside the deferred
// calls of extensions.hpp.
#pragma once

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"

namespace toolkit {

class Extension {
public:
    static void Hide(platform::GameObject& obj) { obj.SetActive(false); }
    static void Hide(platform::Component& component) { component.gameObject().SetActive(false); }
    static void Show(platform::GameObject& obj) { obj.SetActive(true); }
    static void Show(platform::Component& o) { o.gameObject().SetActive(true); }

    // The same component as a T, or nullptr when it is not one (or is absent). Never an error.
    template <class T>
    static T* Cast(platform::Component* component) {
        return platform::ComponentCast<T>(component);
    }
};

}  // namespace toolkit
