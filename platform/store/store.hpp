// The persistent key-value store the game keeps its progress and settings in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/store/obscured.hpp"
#include "platform/store/storage_medium.hpp"

namespace platform {

// Typed values under text keys. A set is seen by every later get at once; only Save writes to
// the medium, all values together in one atomic write.
//
// On the medium each value carries an HMAC-SHA256 over its key, its type and its value under a
// random key made for this install and kept apart from the values; a value whose check fails
// reads as its default. A medium that cannot be read makes a store that works in memory and
// never writes, so that what is there is not destroyed; damaged or unverifiable bytes are set
// aside through the medium before they can be replaced. Nothing here throws for a medium's
// failure: loading carries on with what can be trusted, and Save reports failure by its result.
//
// One thread only, like the rest of the engine.
class Store {
public:
    // Loads at once; see Load.
    explicit Store(StorageMedium& medium);
    explicit Store(std::unique_ptr<StorageMedium> medium);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store();

    // Replaces the values in memory by what the medium holds, dropping unsaved sets.
    void Load();

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    void SetInt(std::string_view key, std::int32_t value);
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    void SetBool(std::string_view key, bool value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetString(std::string_view key, std::string_view value);

    // True for a key that holds a value of any type.
    bool HasKey(std::string_view key) const;
    enum class ValueType { Int, Bool, String };
    // The type of the value under `key`, or nullopt for an absent key.
    std::optional<ValueType> TypeOf(std::string_view key) const;
    void DeleteKey(std::string_view key);

    // Writes every value to the medium. False when nothing could be written (the failure is in
    // the log as an error entry); the values in memory stay as they are, and the last complete
    // save stays on the medium.
    bool Save();

private:
    using Value = std::variant<ObscuredInt, bool, std::string>;
    struct PendingAside {
        std::string bytes;
        std::string reason;
    };

    void Reset();
    // Returns how many values could not be checked because the key is new.
    std::size_t LoadValues(const std::string& bytes, bool keyIsNew);
    // The entry's value when its check passes; `name` is set whenever the entry has one.
    std::optional<Value> CheckEntry(const nlohmann::json& entry,
                                    std::optional<std::string>& name) const;
    void SetAside(std::string bytes, std::string reason);
    // The medium's error when the pending bytes could not be set aside.
    std::optional<std::string> FlushAside();
    std::string Serialize() const;

    std::unique_ptr<StorageMedium> owned_;
    StorageMedium* medium_;
    std::map<std::string, Value, std::less<>> values_;
    std::string key_;  // raw key bytes; never logged
    bool keyUnsaved_ = false;
    // Set when the medium could not be read: saving would replace what could not be looked at.
    bool readOnly_ = false;
    std::optional<PendingAside> pendingAside_;
};

}  // namespace platform
