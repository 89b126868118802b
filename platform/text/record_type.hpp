// Type descriptions for record types: full names, kinds, fields and construction, found by name.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/errors.hpp"

// C++ has no reflection, so every type that is read by name (records, enumerations) is described
// once, at run time, by a registration:
//
//     platform::RecordType<Reward>("Shop.Reward", platform::GetModule("shop"))
//         .Field("moneyType", &Reward::moneyType)
//         .Field("moneyValue", &Reward::moneyValue);
//     platform::EnumType<Country>("Shop.Country").Member("gb", Country::gb);
//
// Field types are mapped to their kinds from the C++ type (see TypeKind), so a registration only
// names things. Fields must be registered in declaration order; a registration that skips back
// throws, which catches most copy-and-paste slips. Registration is meant to run once, before any
// lookup, typically from a function holding a function-local static; it is not meant to race
// with lookups on other threads.
//
// A type that is never registered still has a description (its kind, and for arrays its
// element), but no full name, no fields and no enumeration members.

namespace platform {

// Kind of a described type. Each scalar kind is stored as exactly one C++ type:
// String std::string, Boolean bool, Char char, SByte std::int8_t, Byte std::uint8_t,
// Int16/UInt16 std::int16_t/std::uint16_t, Int32/UInt32, Int64/UInt64 likewise,
// Single float, Double double, IntPtr NativeInt, UIntPtr NativeUInt.
// Enumeration is any C++ enum, Array is std::vector<E>, Record any other class type.
// Other fundamental types (long long where it is not std::int64_t, wchar_t, pointers...) are
// refused at compile time, so that code reading a field through its kind never guesses its size.
enum class TypeKind {
    String,
    Enumeration,
    Boolean,
    Char,
    SByte,
    Byte,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Single,
    Double,
    IntPtr,
    UIntPtr,
    Array,
    Record,
};

// Pointer-sized integers. They are distinct types because std::intptr_t is merely another name
// of a 64-bit (or 32-bit) integer, and their kind must not be confused with those.
struct NativeInt {
    std::intptr_t value = 0;
    friend bool operator==(const NativeInt&, const NativeInt&) = default;
};
struct NativeUInt {
    std::uintptr_t value = 0;
    friend bool operator==(const NativeUInt&, const NativeUInt&) = default;
};

class Type;
class Module;
class TypeRegistry;

// An owned instance of a described type, of unknown static type.
using Instance = std::unique_ptr<void, void (*)(void*)>;

// One instance field of a record type.
class FieldInfo {
public:
    const std::string& Name() const noexcept { return name_; }
    const Type& FieldType() const noexcept { return *type_; }
    // The address of this field inside `instance`, which must be an instance of the record type
    // the field belongs to; the field is exactly of FieldType().
    void* Address(void* instance) const { return address_(instance); }
    const void* Address(const void* instance) const {
        return address_(const_cast<void*>(instance));
    }
    // Moves `*value`, an object of FieldType(), into the field.
    void SetValue(void* instance, void* value) const;

private:
    friend struct detail_access;
    FieldInfo(std::string name, const Type& type, std::function<void*(void*)> address)
        : name_(std::move(name)), type_(&type), address_(std::move(address)) {}

    std::string name_;
    const Type* type_;
    std::function<void*(void*)> address_;
};

// Fills element `index` of an array under construction; the element is freshly constructed.
using ArrayFiller = std::function<void(std::size_t index, void* element)>;

// The description of one C++ type. There is exactly one per type: TypeOf<T>() returns it, so two
// descriptions are the same type exactly when their addresses are equal.
class Type {
public:
    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;

    TypeKind Kind() const noexcept { return kind_; }
    // Full name: dotted, "Ns.Outer+Inner" for nested types, the element's full name and "[]" for
    // arrays, "System.Int32" and the like for the scalar kinds; none for an unregistered type or an
    // array of one.
    std::optional<std::string> FullName() const;
    // The module the type was registered in; none for an unregistered type or an array.
    const Module* GetModule() const noexcept { return module_; }

    bool IsArray() const noexcept { return kind_ == TypeKind::Array; }
    bool IsEnum() const noexcept { return kind_ == TypeKind::Enumeration; }
    bool IsRecord() const noexcept { return kind_ == TypeKind::Record; }
    // Boolean, char, the integers of every width, the pointer-sized integers and the two floating
    // types; text and enumerations are not primitive.
    bool IsPrimitive() const noexcept;

    // Arrays: the element type. Other types: none.
    const Type* ElementType() const noexcept { return element_; }
    // The array type whose element is this type, once that array type has been described.
    const Type* ArrayType() const noexcept { return array_.load(std::memory_order_acquire); }

    // A new instance with every field at its default (value-initialised).
    Instance CreateInstance() const { return Instance(ops_.create(), ops_.destroy); }
    // Move-assigns `*source` to `*target`; both are objects of this type.
    void MoveAssign(void* target, void* source) const { ops_.moveAssign(target, source); }

    // Records: the registered instance fields, in declaration order.
    const std::vector<FieldInfo>& GetFields() const noexcept { return fields_; }

    // Enumerations: the registered members in registration order, and a case-sensitive parse of a
    // member by name into `*target` (an object of this type). False when no member has that name.
    const std::vector<std::pair<std::string, std::int64_t>>& EnumMembers() const noexcept {
        return members_;
    }
    bool ParseEnum(std::string_view name, void* target) const;

    // Arrays: the length of `*array`, and replacing `*array` with `length` fresh elements, each
    // handed to `fill` in index order. `*array` is left untouched when `fill` throws.
    std::size_t ArrayLength(const void* array) const;
    void FillArray(void* array, std::size_t length, const ArrayFiller& fill) const;

private:
    friend struct detail_access;
    friend class TypeRegistry;

    struct Ops {
        void* (*create)();
        void (*destroy)(void*);
        void (*moveAssign)(void*, void*);
        std::size_t (*arrayLength)(const void*);
        void (*fillArray)(void*, std::size_t, const ArrayFiller&);
        void (*storeEnum)(void*, std::int64_t);
    };

    Type(TypeKind kind, Ops ops, const Type* element, std::optional<std::string> name)
        : kind_(kind), ops_(ops), element_(element), name_(std::move(name)) {}

    TypeKind kind_;
    Ops ops_;
    const Type* element_;
    std::optional<std::string> name_;
    const Module* module_ = nullptr;
    std::atomic<const Type*> array_{nullptr};
    std::vector<FieldInfo> fields_;
    std::vector<std::pair<std::string, std::int64_t>> members_;
};

// A named group of registered types, like a loaded library; modules are searched in the order
// in which they were first asked for.
class Module {
public:
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    const std::string& Name() const noexcept { return name_; }
    // A type registered in this module under that full name, or none.
    const Type* Find(std::string_view fullName) const;
    // The types registered in this module, in registration order.
    std::vector<const Type*> Types() const;

private:
    friend class TypeRegistry;
    explicit Module(std::string name) : name_(std::move(name)) {}

    std::string name_;
    std::vector<const Type*> types_;
    std::map<std::string, const Type*, std::less<>> byName_;
};

// Every module of the process. The first module, "core", holds the scalar types.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    // The module of that name, made (and placed last in load order) at its first use.
    Module& GetModule(std::string_view name);
    // All modules in load order.
    std::vector<const Module*> Modules() const;

    // Finds a type by full name: first among the types of `caller` (the module whose types the
    // caller sees directly), then in every module in load order, taking the first match. An array
    // name ("X[]") is resolved through its element. None when nothing matches.
    const Type* FindType(std::string_view fullName, const Module* caller = nullptr) const;

private:
    friend struct detail_access;
    TypeRegistry();
    Module& GetModuleLocked(std::string_view name);
    void Register(Type& type, std::string fullName, Module& module);

    std::vector<std::unique_ptr<Module>> modules_;
};

inline constexpr std::string_view kCoreModule = "core";
inline constexpr std::string_view kDefaultModule = "main";

// Shorthand for TypeRegistry::Instance().GetModule(name).
Module& GetModule(std::string_view name);

template <class T>
const Type& TypeOf();

// Internal: builds the one description of each C++ type. Not for use outside this header.
struct detail_access {
    template <class>
    static constexpr bool kUnsupported = false;

    template <class T>
    struct IsVector : std::false_type {};
    template <class E>
    struct IsVector<std::vector<E>> : std::true_type {
        using Element = E;
    };

    template <class T>
    static constexpr TypeKind KindOf() {
        using std::is_same_v;
        if constexpr (is_same_v<T, std::string>)
            return TypeKind::String;
        else if constexpr (is_same_v<T, bool>)
            return TypeKind::Boolean;
        else if constexpr (is_same_v<T, char>)
            return TypeKind::Char;
        else if constexpr (is_same_v<T, std::int8_t>)
            return TypeKind::SByte;
        else if constexpr (is_same_v<T, std::uint8_t>)
            return TypeKind::Byte;
        else if constexpr (is_same_v<T, std::int16_t>)
            return TypeKind::Int16;
        else if constexpr (is_same_v<T, std::uint16_t>)
            return TypeKind::UInt16;
        else if constexpr (is_same_v<T, std::int32_t>)
            return TypeKind::Int32;
        else if constexpr (is_same_v<T, std::uint32_t>)
            return TypeKind::UInt32;
        else if constexpr (is_same_v<T, std::int64_t>)
            return TypeKind::Int64;
        else if constexpr (is_same_v<T, std::uint64_t>)
            return TypeKind::UInt64;
        else if constexpr (is_same_v<T, float>)
            return TypeKind::Single;
        else if constexpr (is_same_v<T, double>)
            return TypeKind::Double;
        else if constexpr (is_same_v<T, NativeInt>)
            return TypeKind::IntPtr;
        else if constexpr (is_same_v<T, NativeUInt>)
            return TypeKind::UIntPtr;
        else if constexpr (std::is_enum_v<T>)
            return TypeKind::Enumeration;
        else if constexpr (IsVector<T>::value)
            return TypeKind::Array;
        else if constexpr (std::is_class_v<T> && !std::is_const_v<T> && !std::is_volatile_v<T>)
            return TypeKind::Record;
        else
            static_assert(kUnsupported<T>,
                          "no type kind for this C++ type: use std::string, bool, char, the "
                          "<cstdint> fixed-width integers, float, double, NativeInt/NativeUInt, "
                          "an enum, std::vector<E> or a class");
    }

    static std::optional<std::string> ScalarName(TypeKind kind);

    template <class T>
    static void* Create() {
        return new T();
    }
    template <class T>
    static void Destroy(void* p) {
        delete static_cast<T*>(p);
    }
    template <class T>
    static void MoveAssign(void* target, void* source) {
        *static_cast<T*>(target) = std::move(*static_cast<T*>(source));
    }
    template <class T>
    static std::size_t ArrayLength(const void* array) {
        return static_cast<const T*>(array)->size();
    }
    template <class T>
    static void FillArray(void* array, std::size_t length, const ArrayFiller& fill) {
        using E = typename T::value_type;
        T result;
        result.reserve(length);
        for (std::size_t i = 0; i < length; ++i) {
            // A local element (rather than one inside the vector) also serves std::vector<bool>.
            E element{};
            fill(i, &element);
            result.push_back(std::move(element));
        }
        *static_cast<T*>(array) = std::move(result);
    }
    template <class T>
    static void StoreEnum(void* target, std::int64_t value) {
        *static_cast<T*>(target) = static_cast<T>(static_cast<std::underlying_type_t<T>>(value));
    }

    template <class T>
    static Type Make() {
        static_assert(std::is_default_constructible_v<T> && std::is_move_assignable_v<T>,
                      "a described type needs a parameterless construction and move assignment");
        constexpr TypeKind kind = KindOf<T>();
        Type::Ops ops{&Create<T>, &Destroy<T>, &MoveAssign<T>, nullptr, nullptr, nullptr};
        const Type* element = nullptr;
        if constexpr (kind == TypeKind::Array) {
            ops.arrayLength = &ArrayLength<T>;
            ops.fillArray = &FillArray<T>;
            element = &TypeOf<typename IsVector<T>::Element>();
        }
        if constexpr (kind == TypeKind::Enumeration) ops.storeEnum = &StoreEnum<T>;
        return Type(kind, ops, element, ScalarName(kind));
    }

    template <class T>
    static Type& Slot() {
        static Type type = Make<T>();
        static const bool linked = Link(type);
        (void)linked;
        return type;
    }

    static bool Link(Type& type) {
        if (type.element_ != nullptr)
            const_cast<Type*>(type.element_)->array_.store(&type, std::memory_order_release);
        return true;
    }

    static void Register(Type& type, std::string fullName, Module& module) {
        TypeRegistry::Instance().Register(type, std::move(fullName), module);
    }
    static void AddField(Type& record, std::string name, const Type& fieldType,
                         std::function<void*(void*)> address);
    static void AddMember(Type& enumeration, std::string name, std::int64_t value);
    static void BadFieldOrder(const Type& record, const std::string& name);
};

// The one description of T.
template <class T>
const Type& TypeOf() {
    return detail_access::Slot<T>();
}

// Registers record type T under a full name, then its fields one by one, in declaration order.
template <class T>
class RecordType {
    static_assert(detail_access::KindOf<T>() == TypeKind::Record, "RecordType needs a class type");

public:
    explicit RecordType(std::string fullName, Module& module = GetModule(kDefaultModule))
        : type_(detail_access::Slot<T>()), sample_(std::make_unique<T>()) {
        detail_access::Register(type_, std::move(fullName), module);
    }

    // `member` must be a data member declared in T itself (for one of a base class, cast the
    // member pointer to `M T::*`).
    template <class M>
    RecordType& Field(std::string name, M T::*member) {
        static_assert(!std::is_function_v<M>, "a member function is not a field");
        const void* address = &((*sample_).*member);
        // Members are laid out in declaration order, so a field at a lower address than the one
        // registered before it was registered out of order.
        if (last_ != nullptr && !std::less<const void*>{}(last_, address))
            detail_access::BadFieldOrder(type_, name);
        detail_access::AddField(type_, std::move(name), TypeOf<M>(), [member](void* instance) {
            return static_cast<void*>(&(static_cast<T*>(instance)->*member));
        });
        last_ = address;
        return *this;
    }

    const Type& Get() const noexcept { return type_; }

private:
    Type& type_;
    std::unique_ptr<T> sample_;
    const void* last_ = nullptr;
};

// Registers enumeration E under a full name, then its members.
template <class E>
class EnumType {
    static_assert(std::is_enum_v<E>, "EnumType needs an enum");

public:
    explicit EnumType(std::string fullName, Module& module = GetModule(kDefaultModule))
        : type_(detail_access::Slot<E>()) {
        detail_access::Register(type_, std::move(fullName), module);
    }

    EnumType& Member(std::string name, E value) {
        detail_access::AddMember(
            type_, std::move(name),
            static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value)));
        return *this;
    }

    const Type& Get() const noexcept { return type_; }

private:
    Type& type_;
};

}  // namespace platform
