// The browser's services behind the engine's interfaces: localStorage, Web Audio and the device.
#pragma once

#include <string>

#include "platform/audio/audio.hpp"
#include "platform/audio/device.hpp"
#include "platform/store/storage_medium.hpp"

namespace web {

// The store's bytes in the page's localStorage: the values under one entry, the previous save
// under another, the per-install key under a third and its backup under a fourth, so that the values can be copied or looked
// at without the key. Each write is one setItem call, which the browser applies whole or not at
// all. Bytes are kept one character per byte, so any byte string survives the round trip.
// Set-aside copies take turns in a ring of kSetAsideKept entries "mimlet.aside.<slot>", each with
// its reason beside it in "mimlet.aside.<slot>.reason"; "mimlet.aside.newest" names the slot
// written last. The page numbers every write ("<entry>.seq") and keeps a copy of each entry in
// IndexedDB, which a read takes when it is the newer (app/web/site/saves.js).
class LocalStorageMedium : public platform::StorageMedium {
public:
    static constexpr const char* kValuesEntry = "mimlet.values";
    static constexpr const char* kBackupEntry = "mimlet.backup";
    static constexpr const char* kKeyEntry = "mimlet.key";
    static constexpr const char* kKeyBackupEntry = "mimlet.backup.key";
    static constexpr const char* kAsidePrefix = "mimlet.aside.";

    std::optional<std::string> ReadValues() override;
    void WriteValues(const std::string& bytes) override;
    std::optional<std::string> ReadBackup() override;
    void WriteBackup(const std::string& bytes) override;
    std::optional<std::string> ReadKey() override;
    void WriteKey(const std::string& key) override;
    std::optional<std::string> ReadKeyBackup() override;
    void WriteKeyBackup(const std::string& key) override;
    void SetAside(const std::string& bytes, std::string_view reason) override;
};

// Clips by name through the page's Web Audio player.
class WebAudioOut : public platform::AudioOut {
public:
    void PlayOneShot(const platform::AudioClip& clip, float volume) override;
};

class WebDevice : public platform::Device {
public:
    void Vibrate() override;
    // Only http and https addresses are opened, in a new tab that cannot reach back to the game.
    void OpenURL(const std::string& address) override;
    bool InternetReachable() const override;
    // Asks the browser to keep the site's storage when it clears space (persistent storage).
    void KeepStorage() override;
    // The page's prefers-reduced-motion, read at each call: it follows the system's switch.
    bool PrefersReducedMotion() const override;
};

}  // namespace web
