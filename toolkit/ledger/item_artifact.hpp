// Artefact-like inventory items: the abstract artefact, the stackable one and the distinct one.
#pragma once

#include <cstdint>

#include "platform/core/errors.hpp"
#include "platform/store/obscured.hpp"
#include "toolkit/ledger/items.hpp"

namespace toolkit {

// An artefact; its amount is its count of pieces, `fragment`.
class ItemArtifact : public ItemInventory {
public:
    std::int32_t idOnInventory = 0;
    std::int32_t fragment = 0;
    platform::ObscuredInt level = 1;

    std::int64_t Value() const override { return fragment; }
    // Whether items of this kind stack; the base answers its own flag, which nothing sets.
    virtual bool IsCanStack() const { return isCanStack_; }

protected:
    ItemArtifact() = default;
    ItemArtifact(const ItemArtifact&) = default;
    ItemArtifact& operator=(const ItemArtifact&) = default;

private:
    void IsCanStack(bool value) { isCanStack_ = value; }
    bool isCanStack_ = false;
};

// A stackable artefact: adds and spends the low 32 bits of a number in 32-bit arithmetic that
// wraps around, with no floor.
class ItemStack : public ItemArtifact {
public:
    ItemStack() = default;

    bool IsCanStack() const override { return true; }
    void Add(std::int64_t number) override {
        fragment = static_cast<std::int32_t>(static_cast<std::uint32_t>(fragment) +
                                             static_cast<std::uint32_t>(number));
    }
    void Sub(std::int64_t number) override {
        fragment = static_cast<std::int32_t>(static_cast<std::uint32_t>(fragment) -
                                             static_cast<std::uint32_t>(number));
    }
};

// A distinct artefact: one item per piece, never added to or spent from.
class ItemDistinc : public ItemArtifact {
public:
    ItemDistinc() = default;

    bool IsCanStack() const override { return false; }
    void Add(std::int64_t /*number*/) override {
        throw platform::NotImplementedError("A distinct item cannot be added to");
    }
    void Sub(std::int64_t /*number*/) override {
        throw platform::NotImplementedError("A distinct item cannot be spent from");
    }
};

}  // namespace toolkit
