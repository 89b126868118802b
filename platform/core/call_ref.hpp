// A reference to something callable, for a call made before the callee returns.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

template <class Signature>
class CallRef;

// Unlike a std::function it neither copies nor owns what it calls, so passing a lambda builds
// no wrapper class for it: the web build's engine grew by one such class (four functions and a
// table) for each lambda handed to a guarded step. Only for a callee that calls it before it
// returns and keeps no copy.
template <class R, class... Args>
class CallRef<R(Args...)> {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, CallRef>>>
    CallRef(F&& f) noexcept  // NOLINT: taking any callable is the point
        : target_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* target, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(target))(std::forward<Args>(args)...);
          }) {}

    R operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }

private:
    void* target_;
    R (*call_)(void*, Args...);
};

}  // namespace platform
