// A resource reference and a resource amount to grant, spend or check, also made from text.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/ledger/items.hpp"

namespace toolkit {

// A resource reference: the kind and the item id within it.
class ItemBase {
public:
    TypeResources type = TypeResources::None;
    std::int32_t id = 0;
};

// A resource amount.
class Item : public ItemBase {
public:
    std::int32_t value = 0;

    // Kind None, id -1, amount 0.
    Item();
    Item(const Item& other) = default;
    Item& operator=(const Item& other) = default;
    Item(TypeResources type, std::int32_t id, std::int32_t value);
    // "kind:id:amount", cut at every ":" (empty pieces count): the kind is a TypeResources name,
    // matched exactly; the id a decimal integer, or for the kind Resources also a
    // TypeResourcesValue name ("Resources:Gold:100" is Resources, 0, 100); the amount a decimal
    // integer, 0 when it is missing or not a 32-bit integer. Pieces after the third are ignored.
    // Integers follow platform::ParseInt32. FormatError for an unknown kind, a missing id, or an
    // id that is neither (ArgumentOutOfRangeError for a decimal id outside 32 bits, when the kind
    // is not Resources).
    explicit Item(std::string_view itemData);
};

}  // namespace toolkit
