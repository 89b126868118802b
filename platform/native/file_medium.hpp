// The native storage medium: the store's values in one file, the install key in another beside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/storage_medium.hpp"

namespace platform {

// Every write goes to "<file>.tmp" in the same folder, is flushed to the device, renamed over the
// file and the folder flushed, so that a crash or power loss at any moment leaves either the old
// file or the new one. Missing folders are made. Both files are readable by their owner only.
// Set-aside copies are named "<values file>.damaged-<reason>-<n>", n counting up from 1; an
// existing copy is never replaced.
class FileMedium : public StorageMedium {
public:
    // The key lives in "<valuesPath>.key".
    explicit FileMedium(std::filesystem::path valuesPath);
    FileMedium(std::filesystem::path valuesPath, std::filesystem::path keyPath);

    const std::filesystem::path& ValuesPath() const noexcept { return valuesPath_; }
    const std::filesystem::path& KeyPath() const noexcept { return keyPath_; }

    std::optional<std::string> ReadValues() override;
    void WriteValues(const std::string& bytes) override;
    std::optional<std::string> ReadKey() override;
    void WriteKey(const std::string& key) override;
    void SetAside(const std::string& bytes, std::string_view reason) override;

private:
    std::filesystem::path valuesPath_;
    std::filesystem::path keyPath_;
};

}  // namespace platform
