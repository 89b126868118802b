// The native storage medium: the store's values in one file, the install key in another beside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/storage_medium.hpp"

namespace platform {

// Every write goes to a temporary file of its own in the same folder, is flushed to the device,
// renamed over the file and the folder flushed, so that a crash or power loss at any moment leaves
// either the old file or the new one, and a reader in any process only ever finds a complete
// file. Writers hold an advisory lock on "<values file>.lock" while they write, so that two games
// saving one store take turns, and clear what writers that crashed left behind. Missing folders
// are made. Every file is readable by its owner only.
//
// A values file reached through symbolic links is written at the links' end, and the links stay.
// The files that go with the values sit beside that target: the key "<values file>.key" (unless
// it was asked to be elsewhere; one that an earlier build kept beside the link is still read), the
// backup "<values file>.backup" with the key's backup "<values file>.backup.key", the lock and the
// set-aside copies "<values file>.damaged-<reason>-<n>", where n is one more than any copy's
// there; only the StorageMedium::kSetAsideKept newest copies are kept.
class FileMedium : public StorageMedium {
public:
    // The key lives in "<valuesPath>.key", beside the values' target.
    explicit FileMedium(std::filesystem::path valuesPath);
    FileMedium(std::filesystem::path valuesPath, std::filesystem::path keyPath);

    const std::filesystem::path& ValuesPath() const noexcept { return valuesPath_; }
    // Where the key is written. Throws StorageError when a link cannot be read.
    std::filesystem::path KeyPath() const;
    // Where the backup is, once the values' links are followed. Throws StorageError when a link
    // cannot be read.
    std::filesystem::path BackupPath() const;

    std::optional<std::string> ReadValues() override;
    void WriteValues(const std::string& bytes) override;
    std::optional<std::string> ReadBackup() override;
    void WriteBackup(const std::string& bytes) override;
    std::optional<std::string> ReadKey() override;
    void WriteKey(const std::string& key) override;
    std::optional<std::string> ReadKeyBackup() override;
    void WriteKeyBackup(const std::string& key) override;
    void SetAside(const std::string& bytes, std::string_view reason) override;
    // The store's lock, for the whole of a save; the writes inside it take it no more.
    std::unique_ptr<SaveHold> HoldForSave() override;

private:
    class Hold;
    // Replaces the file that `path` leads to, under the store's lock.
    void Write(const std::filesystem::path& path, const std::string& bytes);

    std::filesystem::path valuesPath_;
    std::optional<std::filesystem::path> keyPath_;  // unset: beside the values' target
    // Whether a HoldForSave holds the lock now, and whether the lock could be taken at all.
    bool held_ = false;
    bool heldLocks_ = false;
};

}  // namespace platform
