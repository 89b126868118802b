// The resource ledger: one holder per resource kind, with checks, adds and spends, saved with
// the player record.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "toolkit/ledger/item.hpp"
#include "toolkit/ledger/user_resource.hpp"
#include "toolkit/singleton_mono_dont_destroy.hpp"

namespace game {

// The counted resources (kind Resources) live in the player record's inventory once
// InitResources has bound them there, so that saving the record saves the amounts; a change of
// gold (id 0) is then announced as ChangeGold through the scene's event dispatcher, with the
// dispatcher as the sender and no payload.
//
// Adds and spends never raise: whatever fails inside them (no holder for the kind, an operation
// the holder or item does not have, a list whose owner is gone, a failing save) is dropped
// silently, and the step stops where it failed. Checks and reads need the holder: without one
// they are a NullReferenceError ("call InitResources first"). Saving is
// GameManager::SaveDataCreatePlayer. The `source`, `isBuy` and `sourceId` arguments describe a
// change for the caller's own bookkeeping and are not used.
//
// Absent items cannot be passed by reference; the pointer forms take possibly absent items and
// lists and raise NullReferenceError for nullptr (items before an absent one have been added).
class ResourcesUtil
    : public platform::CopyableComponent<ResourcesUtil,
                                         toolkit::SingletonMonoDontDestroy<ResourcesUtil>> {
public:
    MIMLET_COMPONENT_NAME(ResourcesUtil)

    using TypeResources = toolkit::TypeResources;
    using TypeResourcesValue = toolkit::TypeResourcesValue;
    using Item = toolkit::Item;
    using UserResource = toolkit::UserResource;

    std::map<TypeResources, std::unique_ptr<UserResource>> resourceDict;

    ResourcesUtil() = default;
    // Holders are state of the run, not designer values: a copy starts with none.
    ResourcesUtil(const ResourcesUtil& other) : CopyableComponent(other) {}
    ResourcesUtil& operator=(const ResourcesUtil& other) {
        CopyableComponent::operator=(other);
        resourceDict.clear();
        return *this;
    }

    // True for the kind None; otherwise whether the kind's holder has at least `value` of `id`.
    bool CheckResource(TypeResources type, std::int32_t id, std::int64_t value);
    bool CheckResource(const Item& item);
    bool CheckResource(const Item* item);

    // Adds each item in order, as the one-item form does (so saving once per item).
    void AddResource(const std::vector<Item>& items, std::string_view source = "",
                     bool isBuy = false, bool isSave = true);
    void AddResource(const std::vector<Item>* items, std::string_view source = "",
                     bool isBuy = false, bool isSave = true);
    void AddResource(const Item& item, std::string_view source = "", bool isBuy = false,
                     bool isSave = true);
    void AddResource(const Item* item, std::string_view source = "", bool isBuy = false,
                     bool isSave = true);
    void AddResource(TypeResources resourcesType, std::int32_t id, std::int64_t value,
                     std::string_view source = "", bool isBuy = false, bool isSave = true);

    void SubResource(const Item& item, std::string_view source = "", std::string_view sourceId = "",
                     bool save = true);
    void SubResource(const Item* item, std::string_view source = "", std::string_view sourceId = "",
                     bool save = true);
    void SubResource(TypeResources type, std::int32_t idItemOrIdInventory, std::int64_t value,
                     std::string_view source = "", std::string_view sourceId = "",
                     bool save = true);

    bool ContainStat(TypeResources statType) const;

    // The amount of a counted item (gold is TypeResourcesValue::Gold, id 0).
    std::int64_t GetResource(TypeResourcesValue type);
    std::int64_t GetResourceGold();

    // Gets or makes the counted holder, binds it to the list `resources` of GameManager's player
    // record (shared, not copied) and sets its change callback, replacing any earlier one. May
    // be called again. NullReferenceError when there is no GameManager.
    void InitResources();

private:
    // The guarded add and spend that the public ones come to. `save` is exactly bool, so that a
    // public call with a source text never lands here.
    template <std::same_as<bool> Flag>
    void AddResource(TypeResources type, std::int32_t id, std::int64_t value, Flag save);
    template <std::same_as<bool> Flag>
    void SubResource(TypeResources type, std::int32_t id, std::int64_t value, Flag save);
    // Adds through a holder of type T, when the kind's holder is one.
    template <class T>
    void AddResource(TypeResources type, std::int32_t id, std::int64_t amount);

    // The kind's holder with its `type` set to the kind, or nullptr.
    UserResource* GetResource(TypeResources resourceType);
    // The kind's holder seen as a T, or nullptr when there is none or it is not a T.
    template <class T>
    T* GetResource(TypeResources resourceType);
    // A new T entered under the kind.
    template <class T>
    T* CreateResource(TypeResources resourceType);
    // The kind's T, else a new one. DuplicateKeyError when a holder of another type stands
    // under the kind: the map keeps one holder per kind, and replacing it would drop its items.
    template <class T>
    T* CreateOrGetResource(TypeResources resourceType);

    // The holder that reads and checks need.
    UserResource& RequireResource(TypeResources resourceType);
    static void Save();
};

}  // namespace game
