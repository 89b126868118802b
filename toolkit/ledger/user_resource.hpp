// Resource holders: one per resource kind, over a list of inventory items that it may share.
#pragma once

#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/cast_key.hpp"
#include "platform/core/errors.hpp"
#include "platform/scene/ref.hpp"
#include "toolkit/ledger/item_artifact.hpp"
#include "toolkit/ledger/items.hpp"

namespace toolkit {

// The list a holder works on: a list of its own, or a list that belongs to something else (the
// player record) and is shared, not copied. A shared list may be guarded by its owner's
// lifeline: once the owner is destroyed the list is absent instead of a dangling reference.
// Without a guard, the owner must outlive the holder's use of the list.
template <class T>
class ItemList {
public:
    // A new, empty list of its own.
    ItemList() : own_(std::make_shared<std::vector<T>>()), list_(own_.get()) {}
    // Another's list; nullptr is an absent list.
    static ItemList Shared(std::vector<T>* list) { return ItemList(list, nullptr); }
    static ItemList Shared(std::vector<T>& list, std::shared_ptr<const platform::Lifeline> owner) {
        return ItemList(&list, std::move(owner));
    }

    // The list, or nullptr when it is absent or its owner has been destroyed.
    std::vector<T>* Get() const noexcept {
        if (guard_ && !guard_->alive) return nullptr;
        return list_;
    }
    // The list; NullReferenceError when it is absent.
    std::vector<T>& operator*() const {
        std::vector<T>* list = Get();
        if (list == nullptr) throw platform::NullReferenceError("The holder has no item list");
        return *list;
    }
    std::vector<T>* operator->() const { return &**this; }

private:
    ItemList(std::vector<T>* list, std::shared_ptr<const platform::Lifeline> guard)
        : list_(list), guard_(std::move(guard)) {}

    std::shared_ptr<std::vector<T>> own_;
    std::vector<T>* list_ = nullptr;
    std::shared_ptr<const platform::Lifeline> guard_;
};

// The holder of one resource kind. Holders are not copied: a copy would share or lose the list.
class UserResource {
public:
    using EventChange = std::function<void(std::int32_t id, std::int64_t value)>;

    UserResource() = default;
    UserResource(const UserResource&) = delete;
    UserResource& operator=(const UserResource&) = delete;
    virtual ~UserResource() = default;

    TypeResources type = TypeResources::None;
    EventChange eventChangeValue;

    // `valueSet` is the holder's new item list as a plain object: for items of type T, an
    // ItemList<T> or a std::vector<T>* (shared, not copied). InvalidCastError for anything else.
    virtual void SetValue(const std::any& valueSet) = 0;
    virtual void AddValue(std::int32_t id, std::int64_t amount) = 0;
    virtual void SubValue(std::int32_t id, std::int64_t amount) = 0;
    virtual std::int64_t GetValue(std::int32_t id) = 0;

    // Calls eventChangeValue with (id, value) when one is set.
    void InvokeEventChange(std::int32_t id, std::int64_t value) {
        if (eventChangeValue) eventChangeValue(id, value);
    }

    // This holder as the holder class of that key, or null; see HolderCast.
    virtual void* As(const void* key) noexcept {
        return key == platform::CastKey<UserResource>() ? this : nullptr;
    }
    using CastSelf = UserResource;
};

// The holder as a T, or null when it is not one (or is null). T is one of the holder classes
// here, each of which answers for itself in As; a class derived from one without doing the same
// cannot be asked for, at compile time.
template <class T>
T* HolderCast(UserResource* holder) noexcept {
    static_assert(std::is_same_v<typename T::CastSelf, T>,
                  "HolderCast: the class does not answer As for itself");
    return holder == nullptr ? nullptr : static_cast<T*>(holder->As(platform::CastKey<T>()));
}

// A holder backed by a list of T; on its own it offers none of the holder's operations.
template <class T>
class UserResourceInventory : public UserResource {
public:
    using CastSelf = UserResourceInventory;
    void* As(const void* key) noexcept override {
        return key == platform::CastKey<UserResourceInventory>() ? this : UserResource::As(key);
    }

    void SetValue(const std::any& /*valueSet*/) override { NotHere(); }
    void AddValue(std::int32_t /*id*/, std::int64_t /*amount*/) override { NotHere(); }
    void SubValue(std::int32_t /*id*/, std::int64_t /*amount*/) override { NotHere(); }
    std::int64_t GetValue(std::int32_t /*id*/) override { NotHere(); }
    // The item list; NullReferenceError when it is absent.
    virtual std::vector<T>& CollectionsValue() { return *itemCollections; }

protected:
    // The list that SetValue hands over. Kept out of line: inlined next to a std::any made from
    // a pointer, GCC 12 follows the cast that cannot succeed and warns about it (array-bounds).
    [[gnu::noinline]] static ItemList<T> ListFrom(const std::any& valueSet) {
        if (const auto* list = std::any_cast<ItemList<T>>(&valueSet)) return *list;
        if (const auto* list = std::any_cast<std::vector<T>*>(&valueSet))
            return ItemList<T>::Shared(*list);
        throw platform::InvalidCastError(
            "The item list handed to a holder is not a list of its items");
    }
    // The first item with that id, or nullptr.
    T* GetItemById(std::int32_t id) {
        for (T& item : *itemCollections)
            if (item.idItem == id) return &item;
        return nullptr;
    }

    ItemList<T> itemCollections;

private:
    [[noreturn]] static void NotHere() {
        throw platform::NotImplementedError("A plain inventory holder has no such operation");
    }
};

// The holder of counted amounts (T is ItemResources). Every change is announced through
// eventChangeValue with the id and the amount asked for.
template <class T>
class UserResourceItem : public UserResourceInventory<T> {
public:
    using CastSelf = UserResourceItem;
    void* As(const void* key) noexcept override {
        if (key == platform::CastKey<UserResourceItem>()) return this;
        return UserResourceInventory<T>::As(key);
    }

    using UserResourceInventory<T>::GetItemById;

    // The list becomes the given one itself.
    void SetValue(const std::any& valueSet) override {
        this->itemCollections = this->ListFrom(valueSet);
    }

    std::int64_t GetValue(std::int32_t id) override {
        const T* item = GetItemById(id);
        return item == nullptr ? 0 : item->value.Value();
    }

    // Adds to the first item with the id, or appends a new item (its type left None) holding
    // the amount; then announces (id, amount).
    void AddValue(std::int32_t idItem, std::int64_t valueAdd) override {
        if (T* item = GetItemById(idItem)) {
            item->Add(valueAdd);
        } else {
            T added;
            added.idItem = idItem;
            added.value = valueAdd;
            this->itemCollections->push_back(std::move(added));
        }
        this->InvokeEventChange(idItem, valueAdd);
    }

    // Spends from the first item with the id (never below 0) and announces (id, -amount), the
    // amount asked for even when the floor cut it short. No item: nothing, and no announcement.
    void SubValue(std::int32_t id, std::int64_t value) override {
        T* item = GetItemById(id);
        if (item == nullptr) return;
        item->Sub(value);
        this->InvokeEventChange(
            id, static_cast<std::int64_t>(std::uint64_t{0} - static_cast<std::uint64_t>(value)));
    }

    // The first item with the id takes exactly `value` and (id, value) is announced; without
    // one, AddValue(id, value).
    void AddOrOverrideValue(std::int32_t id, std::int64_t value) {
        T* item = GetItemById(id);
        if (item == nullptr) return AddValue(id, value);
        item->value = value;
        this->InvokeEventChange(id, value);
    }
};

// The holder of artefacts (T is ItemStack or ItemDistinc). It announces nothing.
template <class T>
class UserResourceCollectionItem : public UserResourceInventory<T> {
public:
    using CastSelf = UserResourceCollectionItem;
    void* As(const void* key) noexcept override {
        if (key == platform::CastKey<UserResourceCollectionItem>()) return this;
        return UserResourceInventory<T>::As(key);
    }

    using UserResourceInventory<T>::GetItemById;

    std::int32_t limitStackCount = std::numeric_limits<std::int32_t>::max();

    // The list becomes the given one itself; its items take the holder's kind, and whether
    // items stack is taken from a new T.
    void SetValue(const std::any& valueSet) override {
        this->itemCollections = this->ListFrom(valueSet);
        for (T& item : *this->itemCollections) item.type = this->type;
        isCanStack = T().IsCanStack();
    }

    // The sum of the amounts of the items with the id; for stacking items, the first one's only.
    std::int64_t GetValue(std::int32_t id) override {
        std::int64_t sum = 0;
        for (const T& item : *this->itemCollections) {
            if (item.idItem != id) continue;
            sum = static_cast<std::int64_t>(static_cast<std::uint64_t>(sum) +
                                            static_cast<std::uint64_t>(item.Value()));
            if (isCanStack) break;
        }
        return sum;
    }

    // Only for stacking items: adds to the first item with the id, capped at limitStackCount, or
    // appends a new item holding the amount (uncapped, its low 32 bits).
    void AddValue(std::int32_t idItem, std::int64_t valueAdd) override {
        if (!isCanStack) return;
        if (T* item = GetItemById(idItem)) {
            item->Add(valueAdd);
            item->fragment = std::min(item->fragment, limitStackCount);
            return;
        }
        T added;
        added.idItem = idItem;
        added.fragment = static_cast<std::int32_t>(static_cast<std::uint32_t>(valueAdd));
        this->itemCollections->push_back(std::move(added));
    }

    // Spends from the first item with the id when that item stacks; otherwise nothing.
    void SubValue(std::int32_t idItem, std::int64_t number) override {
        T* item = GetItemById(idItem);
        if (item != nullptr && item->IsCanStack()) item->Sub(number);
    }

private:
    bool isCanStack = false;
};

}  // namespace toolkit
