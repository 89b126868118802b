// The resource ledger's kinds and the counted item kept in the saved player record.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/text/json.hpp"
#include "platform/store/obscured.hpp"

namespace toolkit {

enum class TypeResources : std::int32_t { None = 0, Resources = 1 };
enum class TypeResourcesValue : std::int32_t { None = -1, Gold = 0 };

// An item held by a resource holder; the amount's meaning depends on the kind of item.
class ItemInventory {
public:
    virtual ~ItemInventory() = default;

    TypeResources type = TypeResources::None;
    platform::ObscuredInt idItem;

    virtual std::int64_t Value() const = 0;
    virtual void Add(std::int64_t number) = 0;
    virtual void Sub(std::int64_t number) = 0;

protected:
    ItemInventory() = default;
    ItemInventory(const ItemInventory&) = default;
    ItemInventory& operator=(const ItemInventory&) = default;
};

// A counted amount, such as gold; it never goes below zero.
class ItemResources : public ItemInventory {
public:
    ItemResources() = default;
    ItemResources(TypeResources kind, std::int32_t id, std::int64_t amount) {
        type = kind;
        idItem = id;
        value = amount;
    }

    platform::ObscuredLong value;

    std::int64_t Value() const override { return value; }
    void Add(std::int64_t number) override {
        std::int64_t sum = 0;
        // The true sum may not fit in 64 bits: it saturates at the end of the range it passed,
        // so a huge grant leaves the largest amount instead of wrapping to a debt. Adds have no
        // floor, so only an add of a negative number can pass the bottom.
        if (__builtin_add_overflow(value.Value(), number, &sum))
            sum = number < 0 ? std::numeric_limits<std::int64_t>::min()
                             : std::numeric_limits<std::int64_t>::max();
        value = sum;
    }
    void Sub(std::int64_t number) override {
        std::int64_t rest = 0;
        // The true difference may not fit in 64 bits: above the range it saturates, below it
        // is under zero anyway.
        if (__builtin_sub_overflow(value.Value(), number, &rest))
            rest = number < 0 ? std::numeric_limits<std::int64_t>::max() : 0;
        value = rest < 0 ? 0 : rest;
    }
};

// Members in field order: "type" as its integer value, then "idItem" and "value" as plain
// numbers however they are held in memory.
inline void to_json(platform::Json& j, const ItemResources& item) {
    j = platform::JsonObject({{"type", static_cast<std::int32_t>(item.type)},
                              {"idItem", item.idItem.Value()},
                              {"value", item.value.Value()}});
}
inline void from_json(const platform::Json& j, ItemResources& item) {
    // Read as strictly as the numbers beside it: a plain read would cut 2.5 to 2.
    platform::ObscuredInt type = static_cast<std::int32_t>(item.type);
    platform::ReadMember(j, "type", type);
    item.type = static_cast<TypeResources>(type.Value());
    platform::ReadMember(j, "idItem", item.idItem);
    platform::ReadMember(j, "value", item.value);
}

}  // namespace toolkit
