// The resource ledger.
#include "game/persistence/resources_util.hpp"

#include <string>

#include "game/flow/game_manager.hpp"
#include "platform/core/errors.hpp"
#include "toolkit/events/event_dispatcher.hpp"

namespace game {
namespace {
using toolkit::ItemResources;
using Counted = toolkit::UserResourceItem<ItemResources>;

// Gives the kind as its number, for the error messages raised further down.
std::string KindText(toolkit::TypeResources kind) {
    return std::to_string(static_cast<std::int32_t>(kind));
}
}  // namespace

bool ResourcesUtil::CheckResource(TypeResources type, std::int32_t id, std::int64_t value) {
    // None returns before the lookup, so an item of no kind passes for any id and value, even
    // before InitResources has run.
    if (type == TypeResources::None) return true;
    // Holding exactly the price is enough: 5 held passes a check for 5 and fails one for 6.
    return RequireResource(type).GetValue(id) >= value;
}

bool ResourcesUtil::CheckResource(const Item& item) {
    return CheckResource(item.type, item.id, item.value);
}

bool ResourcesUtil::CheckResource(const Item* item) {
    return CheckResource(platform::Deref(item));
}

void ResourcesUtil::AddResource(const std::vector<Item>& items, std::string_view source, bool isBuy,
                                bool isSave) {
    // Each item goes through the guarded add on its own, so a failure in one does not keep the
    // later ones from being added.
    for (const Item& item : items) AddResource(item, source, isBuy, isSave);
}

void ResourcesUtil::AddResource(const std::vector<Item>* items, std::string_view source, bool isBuy,
                                bool isSave) {
    // Deref stands outside the guarded add, so a null list raises to the caller instead of being
    // dropped.
    AddResource(platform::Deref(items), source, isBuy, isSave);
}

void ResourcesUtil::AddResource(const Item& item, std::string_view /*source*/, bool /*isBuy*/,
                                bool isSave) {
    // The bool in fourth place selects the guarded template, since a bool cannot become a
    // string_view.
    AddResource(item.type, item.id, std::int64_t{item.value}, isSave);
}

void ResourcesUtil::AddResource(const Item* item, std::string_view source, bool isBuy,
                                bool isSave) {
    AddResource(platform::Deref(item), source, isBuy, isSave);
}

void ResourcesUtil::AddResource(TypeResources resourcesType, std::int32_t id, std::int64_t value,
                                std::string_view /*source*/, bool /*isBuy*/, bool isSave) {
    // The source must be left out here: passing all six arguments on would select this same
    // overload again and recurse without end.
    AddResource(resourcesType, id, value, isSave);
}

void ResourcesUtil::SubResource(const Item& item, std::string_view /*source*/,
                                std::string_view /*sourceId*/, bool save) {
    SubResource(item.type, item.id, std::int64_t{item.value}, save);
}

void ResourcesUtil::SubResource(const Item* item, std::string_view source,
                                std::string_view sourceId, bool save) {
    SubResource(platform::Deref(item), source, sourceId, save);
}

void ResourcesUtil::SubResource(TypeResources type, std::int32_t idItemOrIdInventory,
                                std::int64_t value, std::string_view /*source*/,
                                std::string_view /*sourceId*/, bool save) {
    SubResource(type, idItemOrIdInventory, value, save);
}

bool ResourcesUtil::ContainStat(TypeResources statType) const {
    return resourceDict.find(statType) != resourceDict.end();
}

std::int64_t ResourcesUtil::GetResource(TypeResourcesValue type) {
    // The enum's number is the item id inside the single holder of kind Resources.
    return RequireResource(TypeResources::Resources).GetValue(static_cast<std::int32_t>(type));
}

std::int64_t ResourcesUtil::GetResourceGold() {
    return RequireResource(TypeResources::Resources).GetValue(0);
}

void ResourcesUtil::InitResources() {
    Counted* counted = CreateOrGetResource<Counted>(TypeResources::Resources);
    GameManager& manager = platform::Deref(GameManager::Instance());
    // The list belongs to the manager's record, so the manager's Life() goes with it to tie its
    // use to that owner.
    counted->SetValue(toolkit::ItemList<ItemResources>::Shared(
        manager.dataCreatePlayer.Inventory().resources, manager.Life()));
    // Captures nothing and looks the dispatcher up at each change, so it keeps no pointer to a
    // dispatcher that may since have been replaced.
    counted->eventChangeValue = [](std::int32_t id, std::int64_t /*value*/) {
        if (id != static_cast<std::int32_t>(TypeResourcesValue::Gold)) return;
        toolkit::EventDispatcher& dispatcher =
            platform::Deref(toolkit::EventDispatcher::Instance());
        dispatcher.PostEvent(toolkit::EventID::ChangeGold, &dispatcher);
    };
}

// Without the exact bool constraint, a call with a literal such as "shop" in fourth place would
// land here, because pointer to bool is a standard conversion and beats the one to string_view.
template <std::same_as<bool> Flag>
void ResourcesUtil::AddResource(TypeResources type, std::int32_t id, std::int64_t value,
                                Flag save) {
    try {
        // A missing holder is merely skipped and the save still runs, whereas a spend without a
        // holder raises and skips its save.
        if (UserResource* holder = GetResource(type)) holder->AddValue(id, value);
        if (save) ResourcesUtil::Save();
    } catch (...) {
        // Adds never fail their caller.
    }
}

template <std::same_as<bool> Flag>
void ResourcesUtil::SubResource(TypeResources type, std::int32_t id, std::int64_t value,
                                Flag save) {
    try {
        UserResource* holder = GetResource(type);
        if (holder == nullptr)
            throw platform::NullReferenceError("No holder for resource kind " + KindText(type));
        // No balance is compared here and no result is returned, so a caller that must know the
        // amount is covered asks CheckResource first.
        holder->SubValue(id, value);
        if (save) ResourcesUtil::Save();
    } catch (...) {
        // Spends never fail their caller.
    }
}

template <class T>
void ResourcesUtil::AddResource(TypeResources type, std::int32_t id, std::int64_t amount) {
    if (T* holder = GetResource<T>(type)) holder->AddValue(id, amount);
}

ResourcesUtil::UserResource* ResourcesUtil::GetResource(TypeResources resourceType) {
    const auto found = resourceDict.find(resourceType);
    if (found == resourceDict.end()) return nullptr;
    // The map key decides the type: CreateResource leaves it unset, and every lookup writes it
    // again.
    found->second->type = resourceType;
    // The map keeps ownership. The pointer survives the adding of other kinds but not the clearing
    // done by copy assignment.
    return found->second.get();
}

template <class T>
T* ResourcesUtil::GetResource(TypeResources resourceType) {
    return toolkit::HolderCast<T>(GetResource(resourceType));
}

template <class T>
T* ResourcesUtil::CreateResource(TypeResources resourceType) {
    auto holder = std::make_unique<T>();
    // Taken before the move, which leaves `holder` empty.
    T* made = holder.get();
    // emplace never replaces an existing entry; on a duplicate the new holder is freed as the
    // exception leaves.
    if (!resourceDict.emplace(resourceType, std::move(holder)).second)
        throw platform::DuplicateKeyError("A holder already stands under resource kind " +
                                          KindText(resourceType));
    return made;
}

template <class T>
T* ResourcesUtil::CreateOrGetResource(TypeResources resourceType) {
    // A holder of another type also comes back as null, so it reaches CreateResource and raises
    // there.
    if (T* existing = GetResource<T>(resourceType)) return existing;
    return CreateResource<T>(resourceType);
}

ResourcesUtil::UserResource& ResourcesUtil::RequireResource(TypeResources resourceType) {
    UserResource* holder = GetResource(resourceType);
    if (holder == nullptr)
        throw platform::NullReferenceError("No holder for resource kind " + KindText(resourceType) +
                                           "; call InitResources first");
    return *holder;
}

void ResourcesUtil::Save() {
    // Writes the whole record, not one amount. Both callers sit inside a try, so a failure here
    // leaves the amount changed in memory.
    platform::Deref(GameManager::Instance()).SaveDataCreatePlayer();
}

}  // namespace game
