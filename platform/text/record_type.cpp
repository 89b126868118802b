// Type descriptions for record types: the registry of modules and the checks of registration.
#include "platform/text/record_type.hpp"

#include <algorithm>
#include <mutex>

namespace platform {
namespace {

// One lock for the registry and every module: lookups are rare and short.
std::mutex& RegistryMutex() {
    // Built on first call, so registrations that run during static initialisation in other source
    // files still find a working mutex. It is not recursive: code that already holds it must not
    // call Find, Types, GetModule, Modules or FindType.
    static std::mutex mutex;
    return mutex;
}

constexpr std::string_view kArraySuffix = "[]";

bool EndsWithArraySuffix(std::string_view name) {
    // The size test comes first because the subtraction below would wrap for a name shorter than
    // the suffix. A bare "[]" passes as well.
    return name.size() >= kArraySuffix.size() &&
           name.substr(name.size() - kArraySuffix.size()) == kArraySuffix;
}

std::string Describe(const Type& type) {
    return type.FullName().value_or("an unnamed type");
}

}  // namespace

void FieldInfo::SetValue(void* instance, void* value) const {
    // The field's type supplies the typed assignment, since only void pointers are known here;
    // `*value` is left moved-from.
    type_->MoveAssign(Address(instance), value);
}

std::optional<std::string> Type::FullName() const {
    // An array's own name_ stays empty; its name is put together on each call, so an element
    // registered later shows up at once. A vector of vectors of std::int32_t gives
    // "System.Int32[][]", one suffix per level of recursion.
    if (kind_ != TypeKind::Array) return name_;
    auto element = element_->FullName();
    if (!element) return std::nullopt;
    return *element + std::string(kArraySuffix);
}

bool Type::IsPrimitive() const noexcept {
    switch (kind_) {
        case TypeKind::String:
        case TypeKind::Enumeration:
        case TypeKind::Array:
        case TypeKind::Record:
            return false;
        // A kind added to TypeKind counts as primitive unless it is listed above.
        default:
            return true;
    }
}

bool Type::ParseEnum(std::string_view name, void* target) const {
    // Only enumerations get a storeEnum operation, so this null test doubles as the check of kind.
    if (ops_.storeEnum == nullptr) throw RuntimeError("ParseEnum on a type that is not an enum");
    for (const auto& [member, value] : members_) {
        if (member == name) {
            ops_.storeEnum(target, value);
            return true;
        }
    }
    // `*target` has not been touched on this path.
    return false;
}

std::size_t Type::ArrayLength(const void* array) const {
    if (ops_.arrayLength == nullptr)
        throw RuntimeError("ArrayLength on a type that is not an array");
    return ops_.arrayLength(array);
}

void Type::FillArray(void* array, std::size_t length, const ArrayFiller& fill) const {
    if (ops_.fillArray == nullptr) throw RuntimeError("FillArray on a type that is not an array");
    ops_.fillArray(array, length, fill);
}

const Type* Module::Find(std::string_view fullName) const {
    std::lock_guard lock(RegistryMutex());
    // The map's transparent comparison takes the view without building a string. Array names are
    // not keys here; FindType resolves those.
    auto it = byName_.find(fullName);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<const Type*> Module::Types() const {
    std::lock_guard lock(RegistryMutex());
    // Returned as a copy, so the caller can walk it after the lock is released while the module
    // grows.
    return types_;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

TypeRegistry::TypeRegistry() {
    // Runs while Instance() is still initialising its static, so it uses the unlocked form
    // directly; the free GetModule would re-enter Instance(). Being first, this call also puts the
    // core module at the head of the load order.
    Module& core = GetModuleLocked(kCoreModule);
    const Type* scalars[] = {
        &TypeOf<std::string>(),   &TypeOf<bool>(),          &TypeOf<char>(),
        &TypeOf<std::int8_t>(),   &TypeOf<std::uint8_t>(),  &TypeOf<std::int16_t>(),
        &TypeOf<std::uint16_t>(), &TypeOf<std::int32_t>(),  &TypeOf<std::uint32_t>(),
        &TypeOf<std::int64_t>(),  &TypeOf<std::uint64_t>(), &TypeOf<float>(),
        &TypeOf<double>(),        &TypeOf<NativeInt>(),     &TypeOf<NativeUInt>(),
    };
    for (const Type* scalar : scalars) {
        // TypeOf hands out const references, but the descriptions themselves are non-const
        // statics, so writing through the cast is well defined.
        auto& type = const_cast<Type&>(*scalar);
        type.module_ = &core;
        core.types_.push_back(&type);
        // The name is already set: Make fills it from ScalarName for each scalar kind.
        core.byName_.emplace(*type.name_, &type);
    }
}

Module& TypeRegistry::GetModule(std::string_view name) {
    std::lock_guard lock(RegistryMutex());
    return GetModuleLocked(name);
}

// Callers hold the registry lock, except the constructor.
Module& TypeRegistry::GetModuleLocked(std::string_view name) {
    for (auto& module : modules_)
        if (module->name_ == name) return *module;
    // Modules are held by pointer so that their addresses survive growth of the vector; types and
    // callers keep those addresses.
    modules_.push_back(std::unique_ptr<Module>(new Module(std::string(name))));
    return *modules_.back();
}

std::vector<const Module*> TypeRegistry::Modules() const {
    std::lock_guard lock(RegistryMutex());
    std::vector<const Module*> result;
    for (const auto& module : modules_) result.push_back(module.get());
    return result;
}

const Type* TypeRegistry::FindType(std::string_view fullName, const Module* caller) const {
    // Resolved before the lock is taken, because each recursive call locks the mutex itself.
    // "System.Int32[][]" strips down to "System.Int32", then climbs back through ArrayType twice.
    // The result is null if a level's vector type was never described, even when its element is
    // found.
    if (EndsWithArraySuffix(fullName)) {
        const Type* element =
            FindType(fullName.substr(0, fullName.size() - kArraySuffix.size()), caller);
        return element == nullptr ? nullptr : element->ArrayType();
    }
    std::lock_guard lock(RegistryMutex());
    auto findIn = [&](const Module& module) -> const Type* {
        auto it = module.byName_.find(fullName);
        return it == module.byName_.end() ? nullptr : it->second;
    };
    if (caller != nullptr)
        if (const Type* found = findIn(*caller)) return found;
    for (const auto& module : modules_)
        if (const Type* found = findIn(*module)) return found;
    return nullptr;
}

// Every check precedes the first change, so a refused registration leaves both type and module as
// they were. Names need be unique only within one module; FindType's search order decides between
// modules.
void TypeRegistry::Register(Type& type, std::string fullName, Module& module) {
    if (type.kind_ != TypeKind::Record && type.kind_ != TypeKind::Enumeration)
        throw RuntimeError("Only records and enumerations are registered: " + fullName);
    // A name ending in "[]" could never be found, since FindType would strip the suffix and look
    // for an element.
    if (fullName.empty() || EndsWithArraySuffix(fullName))
        throw RuntimeError("Not a full name for a registered type: \"" + fullName + "\"");
    std::lock_guard lock(RegistryMutex());
    if (type.name_)
        throw RuntimeError("Type is registered twice: " + *type.name_ + " and " + fullName);
    if (module.byName_.count(fullName) != 0)
        throw RuntimeError("Full name is registered twice in module " + module.name_ + ": " +
                           fullName);
    // Copied here, because the last step moves the string into the map's key.
    type.name_ = fullName;
    type.module_ = &module;
    module.types_.push_back(&type);
    module.byName_.emplace(std::move(fullName), &type);
}

Module& GetModule(std::string_view name) {
    return TypeRegistry::Instance().GetModule(name);
}

std::optional<std::string> detail_access::ScalarName(TypeKind kind) {
    switch (kind) {
        case TypeKind::String:
            return "System.String";
        case TypeKind::Boolean:
            return "System.Boolean";
        case TypeKind::Char:
            return "System.Char";
        case TypeKind::SByte:
            return "System.SByte";
        case TypeKind::Byte:
            return "System.Byte";
        case TypeKind::Int16:
            return "System.Int16";
        case TypeKind::UInt16:
            return "System.UInt16";
        case TypeKind::Int32:
            return "System.Int32";
        case TypeKind::UInt32:
            return "System.UInt32";
        case TypeKind::Int64:
            return "System.Int64";
        case TypeKind::UInt64:
            return "System.UInt64";
        case TypeKind::Single:
            return "System.Single";
        case TypeKind::Double:
            return "System.Double";
        case TypeKind::IntPtr:
            return "System.IntPtr";
        case TypeKind::UIntPtr:
            return "System.UIntPtr";
        case TypeKind::Enumeration:
        case TypeKind::Array:
        case TypeKind::Record:
            // No name from here leaves name_ empty, which is how Register recognises a type not
            // yet registered.
            return std::nullopt;
    }
    return std::nullopt;
}

void detail_access::AddField(Type& record, std::string name, const Type& fieldType,
                             std::function<void*(void*)> address) {
    if (name.empty()) throw RuntimeError("A field of " + Describe(record) + " has no name");
    auto& fields = record.fields_;
    if (std::any_of(fields.begin(), fields.end(),
                    [&](const FieldInfo& f) { return f.Name() == name; }))
        throw RuntimeError("Field is registered twice: " + Describe(record) + "." + name);
    // Growing the vector may move its elements, so a FieldInfo reference taken before a later
    // field is added can dangle.
    fields.push_back(FieldInfo(std::move(name), fieldType, std::move(address)));
}

void detail_access::AddMember(Type& enumeration, std::string name, std::int64_t value) {
    if (name.empty()) throw RuntimeError("A member of " + Describe(enumeration) + " has no name");
    auto& members = enumeration.members_;
    // Names must differ, but values may repeat, so two names can parse to one value. Values are
    // kept as 64-bit signed: the largest std::uint64_t enumerator is held as -1, and StoreEnum's
    // cast turns it back.
    if (std::any_of(members.begin(), members.end(), [&](const auto& m) { return m.first == name; }))
        throw RuntimeError("Member is registered twice: " + Describe(enumeration) + "." + name);
    members.emplace_back(std::move(name), value);
}

void detail_access::BadFieldOrder(const Type& record, const std::string& name) {
    // RecordType::Field calls this before AddField, so the offending field is not added, while the
    // type's name and its earlier fields stay registered.
    throw RuntimeError("Field is not registered in declaration order: " + Describe(record) + "." +
                       name);
}

}  // namespace platform
