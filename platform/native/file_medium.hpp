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
// The files that go with the values sit beside that target: the backup "<values file>.backup",
// the lock and the set-aside copies "<values file>.damaged-<reason>-<n>", where n is one more than
// any copy's there; only the StorageMedium::kSetAsideKept newest copies are kept. The key stays
// where it was asked to be (beside the link by default), since it belongs to the install and not
// to the values.
class FileMedium : public StorageMedium {
public:
    // The key lives in "<valuesPath>.key".
    explicit FileMedium(std::filesystem::path valuesPath);
    FileMedium(std::filesystem::path valuesPath, std::filesystem::path keyPath);

    const std::filesystem::path& ValuesPath() const noexcept { return valuesPath_; }
    const std::filesystem::path& KeyPath() const noexcept { return keyPath_; }
    // Where the backup is, once the values' links are followed. Throws StorageError when a link
    // cannot be read.
    std::filesystem::path BackupPath() const;

    std::optional<std::string> ReadValues() override;
    void WriteValues(const std::string& bytes) override;
    std::optional<std::string> ReadBackup() override;
    void WriteBackup(const std::string& bytes) override;
    std::optional<std::string> ReadKey() override;
    void WriteKey(const std::string& key) override;
    void SetAside(const std::string& bytes, std::string_view reason) override;

private:
    // Replaces the file that `path` leads to, under the store's lock.
    void Write(const std::filesystem::path& path, const std::string& bytes);

    std::filesystem::path valuesPath_;
    std::filesystem::path keyPath_;
};

}  // namespace platform
