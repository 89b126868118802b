// A class's identity for the engine's own casts, where other engines use run-time type
// information.
#pragma once

namespace platform {

// The address of a variable of the class's own. The engine has no run-time type information
// (the web build is made without it, to leave out every class's name and table), so
// a cast asks the object itself, by key, through a virtual function of its hierarchy's
// (Component::As, UserResource::As, and the like) instead of dynamic_cast.
template <class T>
inline constexpr char kCastKey = 0;
template <class T>
constexpr const void* CastKey() noexcept {
    return &kCastKey<T>;
}

}  // namespace platform
