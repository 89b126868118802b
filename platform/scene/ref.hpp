// Weak references to scene objects: false once the object is destroyed, an error when used then.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/errors.hpp"

namespace platform {

// Shared by an object and every reference to it; cleared the moment the object is destroyed.
struct Lifeline {
    bool alive = true;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: a null reference reads naturally as nullptr
    // Anything that can hand out its lifeline (a scene object or a component) can be referred to.
    Ref(T* target) : ptr_(target), life_(target ? target->Life() : nullptr) {}  // NOLINT
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.Get()), life_(other.Get() ? other.Lifeline() : nullptr) {}

    // A destroyed object counts as absent, as in the engine's own equality.
    bool IsAlive() const noexcept { return ptr_ != nullptr && life_ && life_->alive; }
    explicit operator bool() const noexcept { return IsAlive(); }

    T* Get() const noexcept { return IsAlive() ? ptr_ : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return !a.IsAlive(); }

    const std::shared_ptr<const platform::Lifeline>& Lifeline() const noexcept { return life_; }
    // The pointer even after destruction, for identity bookkeeping only; never dereference it.
    T* Raw() const noexcept { return ptr_; }

private:
    T& Checked() const {
        if (!IsAlive()) throw NullReferenceError();
        return *ptr_;
    }

    T* ptr_ = nullptr;
    std::shared_ptr<const platform::Lifeline> life_;
};

// For lookups that may give nothing (a single instance while quitting): using nothing is the
// engine's null-reference error, never undefined behaviour.
template <class T>
T& Deref(T* pointer) {
    if (pointer == nullptr) throw NullReferenceError();
    return *pointer;
}

}  // namespace platform
