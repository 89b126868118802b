// The persistent key-value store the game keeps its progress and settings in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/store/obscured.hpp"
#include "platform/store/storage_medium.hpp"
#include "platform/text/json.hpp"

namespace platform {

// Typed values under text keys. A set is seen by every later get at once; only Save writes to
// the medium, all values together in one atomic write. Another game may save to the same medium
// meanwhile: a save takes what it saved for every key this store has not changed since, so that
// two games never undo each other's progress (see KeepHighest).
//
// On the medium each value carries an HMAC-SHA256 over its key, its type and its value under a
// random key made for this install and kept apart from the values; a value whose check fails
// reads as its default. Damage costs only the values it falls in: the others still load, and a
// lost value is taken from the previous complete save, which every save keeps as the medium's
// backup. When not one value can be trusted, or the values are missing, the store loads that
// backup, and starts empty only when it cannot be read either. The key has a backup of its own. A medium that
// cannot be read makes a store that works in memory and never writes, so that what is there is
// not destroyed. Damaged or unverifiable bytes are set aside through the medium before they are
// replaced; a medium that cannot set them aside never stops a save. Nothing here throws for a
// medium's failure: loading carries on with what can be trusted, and Save reports failure by its
// result.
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

    // Writes every value to the medium, after keeping the previous complete save as its backup.
    // False when the values could not be written (the first failure in a row is in the log as an
    // error entry); the values in memory stay as they are, and the last complete save stays on
    // the medium.
    bool Save();

    // Rules a game gives some of its keys; they hold until the store is destroyed.
    // An integer that only ever rises, such as the level reached: once another game has saved a
    // higher one, no save of this store writes a lower one.
    void KeepHighest(std::string_view key);
    // A change under this key is to be saved at once (SaveDue), not with the next batch.
    void SaveAtOnce(std::string_view key);

    // True while some value differs from what the medium was last known to hold.
    bool HasUnsavedChanges() const;
    // True from a change under a SaveAtOnce key to the next save.
    bool SaveDue() const noexcept { return saveDue_; }
    // True from a save that failed to the next one that works.
    bool SaveFailing() const noexcept { return saveFailing_; }

    // Keeps bytes the game could not use aside through the medium, the way the store keeps
    // damaged values. False, with an error in the log, when the medium could not keep them.
    bool KeepAside(const std::string& bytes, std::string_view reason);

private:
    using Value = std::variant<ObscuredInt, bool, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    struct PendingAside {
        std::string bytes;
        std::string reason;
    };
    // What one saved document yields under the install key.
    struct Reading {
        Values values;
        // The names, quoted for the log, of the entries that failed their check.
        std::vector<std::string> failed;
        std::size_t unreadable = 0;
        std::string damage;  // empty when the document parsed whole

        // Nothing in the document was lost: it is a complete save.
        bool Complete() const noexcept {
            return damage.empty() && failed.empty() && unreadable == 0;
        }
    };

    void Reset();
    void Put(std::string_view key, Value value);
    Reading Check(std::string_view bytes) const;
    // How many entries of the values and of their backup pass their check under `key`.
    std::size_t Verified(const std::string& key, const std::optional<std::string>& bytes);
    // Takes the key the values were saved under: the key's own file, or its backup when the file
    // is missing or damaged. False when neither holds a key.
    bool ChooseKey(const std::optional<std::string>& stored,
                   const std::optional<std::string>& backup,
                   const std::optional<std::string>& bytes);
    void LoadValues(const std::string& bytes);
    // Entries the values lost, taken from the backup where it holds them. `failed` names the
    // entries that failed their check, for the log.
    void FillFromBackup(const std::vector<std::string>& failed);
    // Takes what another game saved since this store last read or wrote the medium.
    void MergeWithMedium();
    // Raises every rising key to the highest value another game was seen to save under it.
    void RaiseToFloors();
    void SaveKeyBackup();
    bool SaveFailed(const std::string& why);
    // Values that can never be checked, because the key they were saved under is gone.
    void DropUncheckable(const std::string& bytes, const std::optional<std::string>& storedKey);
    // Loads the medium's backup in place of values that cannot be used; `problem` says why, for
    // the log. With `quietWhenAbsent`, a missing backup goes unreported.
    void LoadBackup(const std::string& problem, bool quietWhenAbsent);
    // The entry's value when its check passes; `name` is set whenever the entry has one.
    std::optional<Value> CheckEntry(const Json& entry,
                                    std::optional<std::string>& name) const;
    void SetAside(std::string bytes, std::string reason);
    // The medium's error when the pending bytes could not be set aside.
    std::optional<std::string> FlushAside();
    void SaveKey();
    void KeepBackup();
    std::string Serialize() const;

    std::unique_ptr<StorageMedium> owned_;
    StorageMedium* medium_;
    Values values_;
    std::string key_;  // raw key bytes; never logged
    bool keyUnsaved_ = false;
    // The key's file is to be written again, from its backup.
    bool keyRepair_ = false;
    // The raw key the key's backup is known to hold.
    std::optional<std::string> keyBackupHolds_;
    bool keyBackupWarned_ = false;
    // The values as the medium held them when this store last read or wrote it, and those bytes.
    Values synced_;
    std::optional<std::string> syncedBytes_;
    std::set<std::string, std::less<>> highest_;
    std::map<std::string, std::int32_t, std::less<>> floors_;
    std::set<std::string, std::less<>> atOnce_;
    bool saveDue_ = false;
    bool saveFailing_ = false;
    // Set when the medium could not be read: saving would replace what could not be looked at.
    bool readOnly_ = false;
    std::optional<PendingAside> pendingAside_;
    // The last complete save this store read or wrote: the backup that the next save keeps.
    std::optional<std::string> lastComplete_;
    // What the medium's backup is known to hold, so that an unchanged backup is not written again.
    std::optional<std::string> backupHolds_;
};

}  // namespace platform
