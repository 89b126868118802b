// A listener of the event dispatcher: a function, optionally bound to an object, with identity.
#pragma once

#include <any>
#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/scene/component.hpp"
#include "platform/core/errors.hpp"
#include "platform/scene/game_object.hpp"

namespace toolkit {

// What a listener receives: the component that posted (possibly nullptr) and the payload (an
// empty std::any when there is none).
using EventParam = std::any;

// Two listeners are equal when they call the same function on the same object:
// - a free function (or a lambda without captures): the same function;
// - a member function bound to an object: the same member function on the same object;
// - any other callable (a lambda with captures, a std::function): the same registration, that is
//   the Listener made from it and its copies; bind such a callable to an object (the second form
//   below) to have it treated as belonging to that object.
//
// A listener bound to a scene object (a component or a GameObject) is dead once that object has
// been destroyed: calling it then is a NullReferenceError instead of a call into a destroyed
// object. A listener bound to an object that is not a scene object is never dead; such an object
// must outlive its registrations. Free functions are never dead. A default Listener is absent:
// calling it is a NullReferenceError, and it is always dead.
class Listener {
public:
    using Function = void (*)(platform::Component* sender, const EventParam& param);

    Listener() = default;
    Listener(std::nullptr_t) {}  // NOLINT: an absent listener reads naturally as nullptr
    Listener(Function function)  // NOLINT
        : target_(function == nullptr ? nullptr : std::make_shared<FreeTarget>(function)) {}
    template <class F>
    requires(std::is_convertible_v<F, Function> && !std::is_same_v<std::decay_t<F>, Function>)
        Listener(F function)  // NOLINT: a lambda without captures is a free function
        : Listener(static_cast<Function>(function)) {}

    // A member function of `object`.
    template <class T>
    Listener(T* object, void (T::*method)(platform::Component*, const EventParam&))
        : target_(std::make_shared<MemberTarget<T, decltype(method)>>(object, method)) {}
    template <class T>
    Listener(const T* object, void (T::*method)(platform::Component*, const EventParam&) const)
        : target_(std::make_shared<MemberTarget<const T, decltype(method)>>(object, method)) {}

    // Any other callable, on its own or belonging to `object` (which may be nullptr).
    template <class F>
    requires(std::is_invocable_v<F&, platform::Component*, const EventParam&> &&
             !std::is_convertible_v<F, Function> && !std::is_same_v<std::decay_t<F>, Listener>)
        Listener(F callable)  // NOLINT
        : target_(std::make_shared<CallableTarget<F>>(Bound{}, std::move(callable))) {}
    template <class T, class F>
    requires std::is_invocable_v<F&, platform::Component*, const EventParam&> Listener(T* object,
                                                                                       F callable)
        : target_(std::make_shared<CallableTarget<F>>(Bound::Of(object), std::move(callable))) {}

    explicit operator bool() const noexcept { return target_ != nullptr; }

    // Calls the function; NullReferenceError for an absent listener or a destroyed object.
    void operator()(platform::Component* sender, const EventParam& param) const {
        if (!target_) throw platform::NullReferenceError("The listener is absent");
        if (target_->bound.Dead())
            throw platform::NullReferenceError("The listener's object has been destroyed");
        target_->Invoke(sender, param);
    }

    // Absent, or bound to a scene object that has been destroyed.
    bool IsDead() const noexcept { return !target_ || target_->bound.Dead(); }

    friend bool operator==(const Listener& a, const Listener& b) noexcept {
        if (a.target_ == b.target_) return true;
        if (!a.target_ || !b.target_) return false;
        return a.target_->Equals(*b.target_);
    }

private:
    // The object a listener belongs to, with its lifeline when it is a scene object.
    struct Bound {
        const void* object = nullptr;
        std::shared_ptr<const platform::Lifeline> life;

        template <class T>
        static Bound Of(T* object) {
            Bound b;
            b.object = static_cast<const void*>(object);
            if constexpr (std::is_base_of_v<platform::Component, std::remove_cv_t<T>>) {
                if (object != nullptr && object->IsAttached()) b.life = object->Life();
            } else if constexpr (std::is_base_of_v<platform::GameObject, std::remove_cv_t<T>>) {
                if (object != nullptr) b.life = object->Life();
            }
            return b;
        }
        bool Dead() const noexcept { return life && !life->alive; }
    };

    struct Target {
        explicit Target(Bound b) : bound(std::move(b)) {}
        virtual ~Target() = default;
        virtual void Invoke(platform::Component* sender, const EventParam& param) = 0;
        // Which target class this is, so that Equals compares only like with like.
        virtual const void* Kind() const noexcept = 0;
        virtual bool Equals(const Target& other) const noexcept = 0;
        Bound bound;
    };

    struct FreeTarget final : Target {
        explicit FreeTarget(Function f) : Target({}), function(f) {}
        void Invoke(platform::Component* sender, const EventParam& param) override {
            function(sender, param);
        }
        const void* Kind() const noexcept override { return platform::CastKey<FreeTarget>(); }
        bool Equals(const Target& other) const noexcept override {
            if (other.Kind() != Kind()) return false;
            return static_cast<const FreeTarget&>(other).function == function;
        }
        Function function;
    };

    template <class T, class M>
    struct MemberTarget final : Target {
        MemberTarget(T* o, M m) : Target(Bound::Of(o)), object(o), method(m) {}
        void Invoke(platform::Component* sender, const EventParam& param) override {
            if (object == nullptr)
                throw platform::NullReferenceError("The listener's object is null");
            (object->*method)(sender, param);
        }
        const void* Kind() const noexcept override { return platform::CastKey<MemberTarget>(); }
        bool Equals(const Target& other) const noexcept override {
            if (other.Kind() != Kind()) return false;
            const auto& o = static_cast<const MemberTarget&>(other);
            return o.object == object && o.method == method;
        }
        T* object;
        M method;
    };

    template <class F>
    struct CallableTarget final : Target {
        CallableTarget(Bound b, F f) : Target(std::move(b)), callable(std::move(f)) {}
        void Invoke(platform::Component* sender, const EventParam& param) override {
            callable(sender, param);
        }
        const void* Kind() const noexcept override { return platform::CastKey<CallableTarget>(); }
        // Only the same registration: two callables cannot be told apart by what they do.
        bool Equals(const Target& other) const noexcept override { return &other == this; }
        F callable;
    };

    std::shared_ptr<Target> target_;
};

}  // namespace toolkit
