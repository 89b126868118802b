// Where the store's bytes live: the interface a front end implements, and an in-memory medium.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/errors.hpp"

namespace platform {

// The medium could not read or write what it holds. Only media throw it; the store catches it.
class StorageError : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
};

// The saved values and the per-install key are kept apart, so that copying or editing the values
// alone never carries the key with them.
class StorageMedium {
public:
    // How many set-aside copies a medium keeps at most: the newest ones.
    static constexpr std::size_t kSetAsideKept = 3;

    virtual ~StorageMedium() = default;

    // nullopt when nothing has been saved yet; throws StorageError when something is there but
    // cannot be read.
    virtual std::optional<std::string> ReadValues() = 0;
    // Replaces the saved values as one atomic step: afterwards a reader finds either the old bytes
    // or the new ones, whatever happens meanwhile. Throws StorageError on failure.
    virtual void WriteValues(const std::string& bytes) = 0;

    // The same contract for the previous complete save, kept beside the values as a backup
    // generation for when they cannot be read.
    virtual std::optional<std::string> ReadBackup() = 0;
    virtual void WriteBackup(const std::string& bytes) = 0;

    // The same contract for the per-install key.
    virtual std::optional<std::string> ReadKey() = 0;
    virtual void WriteKey(const std::string& key) = 0;

    // The same contract for a copy of the key kept beside the backup: values are worth nothing
    // without the key they were checked under, so a damaged key must not cost them all.
    virtual std::optional<std::string> ReadKeyBackup() = 0;
    virtual void WriteKeyBackup(const std::string& key) = 0;

    // Held by a save from before it reads what other games saved to after it has written its own,
    // so that two games on one medium take turns and neither writes over what it has not seen.
    class SaveHold {
    public:
        virtual ~SaveHold() = default;
    };
    // nullptr where one game at a time is all the medium ever sees. Throws StorageError when
    // another game keeps the medium too long.
    virtual std::unique_ptr<SaveHold> HoldForSave() { return nullptr; }

    // Keeps a copy of bytes that could not be trusted, for inspection. Only the kSetAsideKept
    // newest copies are kept, and bytes equal to a kept copy are not kept twice, so that a store
    // that stays damaged across many starts does not fill the device. The saved values are left
    // as they are. Throws StorageError on failure.
    virtual void SetAside(const std::string& bytes, std::string_view reason) = 0;
};

// A medium in memory. Tests use it to look at and edit what was written and to make any operation
// fail; a front end without a file system can run on it (nothing then survives the run).
class MemoryMedium : public StorageMedium {
public:
    enum class Operation {
        ReadValues,
        WriteValues,
        ReadBackup,
        WriteBackup,
        ReadKey,
        WriteKey,
        SetAside,
        ReadKeyBackup,
        WriteKeyBackup
    };

    struct SetAsideEntry {
        std::string bytes;
        std::string reason;
    };

    std::optional<std::string> ReadValues() override;
    void WriteValues(const std::string& bytes) override;
    std::optional<std::string> ReadBackup() override;
    void WriteBackup(const std::string& bytes) override;
    std::optional<std::string> ReadKey() override;
    void WriteKey(const std::string& key) override;
    std::optional<std::string> ReadKeyBackup() override;
    void WriteKeyBackup(const std::string& key) override;
    void SetAside(const std::string& bytes, std::string_view reason) override;

    // What the medium holds, as a reader would find it; the setters edit it behind the store's
    // back.
    const std::optional<std::string>& Values() const noexcept { return values_; }
    void SetValues(std::optional<std::string> bytes) { values_ = std::move(bytes); }
    const std::optional<std::string>& Backup() const noexcept { return backup_; }
    void SetBackup(std::optional<std::string> bytes) { backup_ = std::move(bytes); }
    const std::optional<std::string>& Key() const noexcept { return key_; }
    void SetKey(std::optional<std::string> key) { key_ = std::move(key); }
    const std::optional<std::string>& KeyBackup() const noexcept { return keyBackup_; }
    void SetKeyBackup(std::optional<std::string> key) { keyBackup_ = std::move(key); }
    // Oldest first.
    const std::vector<SetAsideEntry>& SetAsideEntries() const noexcept { return setAside_; }

    // Makes the next `count` calls of the operation throw StorageError and change nothing;
    // a negative count makes every call fail until cleared with 0.
    void Fail(Operation operation, int count = -1) noexcept { failures_[Index(operation)] = count; }
    // How many calls of the operation succeeded.
    int Calls(Operation operation) const noexcept { return calls_[Index(operation)]; }

private:
    static constexpr std::size_t kOperations = 9;
    static std::size_t Index(Operation operation) noexcept {
        return static_cast<std::size_t>(operation);
    }
    void Attempt(Operation operation, std::string_view what);

    std::optional<std::string> values_;
    std::optional<std::string> backup_;
    std::optional<std::string> key_;
    std::optional<std::string> keyBackup_;
    std::vector<SetAsideEntry> setAside_;
    std::array<int, kOperations> failures_{};
    std::array<int, kOperations> calls_{};
};

}  // namespace platform
