// The in-memory storage medium.
#include "platform/store/storage_medium.hpp"

#include <algorithm>
#include <utility>

namespace platform {

// Holds the store's bytes in memory and can be told to fail. Each operation calls Attempt before
// it touches its member, so a failing one changes nothing. A positive failure count drops by one
// with each failure, a negative one stays until reset, and only calls that get through are
// counted.
void MemoryMedium::Attempt(Operation operation, std::string_view what) {
    int& failures = failures_[Index(operation)];
    if (failures != 0) {
        if (failures > 0) --failures;
        throw StorageError("memory medium: " + std::string(what) + " failed");
    }
    ++calls_[Index(operation)];
}

std::optional<std::string> MemoryMedium::ReadValues() {
    Attempt(Operation::ReadValues, "reading the values");
    return values_;
}

void MemoryMedium::WriteValues(const std::string& bytes) {
    Attempt(Operation::WriteValues, "writing the values");
    values_ = bytes;
}

std::optional<std::string> MemoryMedium::ReadBackup() {
    Attempt(Operation::ReadBackup, "reading the backup");
    return backup_;
}

void MemoryMedium::WriteBackup(const std::string& bytes) {
    Attempt(Operation::WriteBackup, "writing the backup");
    backup_ = bytes;
}

std::optional<std::string> MemoryMedium::ReadKey() {
    Attempt(Operation::ReadKey, "reading the key");
    return key_;
}

void MemoryMedium::WriteKey(const std::string& key) {
    Attempt(Operation::WriteKey, "writing the key");
    key_ = key;
}

std::optional<std::string> MemoryMedium::ReadKeyBackup() {
    Attempt(Operation::ReadKeyBackup, "reading the key's backup");
    return keyBackup_;
}

void MemoryMedium::WriteKeyBackup(const std::string& key) {
    Attempt(Operation::WriteKeyBackup, "writing the key's backup");
    keyBackup_ = key;
}

void MemoryMedium::SetAside(const std::string& bytes, std::string_view reason) {
    Attempt(Operation::SetAside, "setting bytes aside");
    // Bytes already kept leave the list untouched, so the copy keeps its place and its first
    // reason.
    if (std::any_of(setAside_.begin(), setAside_.end(),
                    [&](const SetAsideEntry& kept) { return kept.bytes == bytes; })) {
        return;
    }
    if (setAside_.size() >= kSetAsideKept) {
        // Leaves room for one more: with 3 entries kept, the oldest goes, 2 stay, and the new one
        // makes 3 again.
        setAside_.erase(setAside_.begin(), setAside_.end() - (kSetAsideKept - 1));
    }
    setAside_.push_back({bytes, std::string(reason)});
}

}  // namespace platform
