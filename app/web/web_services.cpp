// The browser's services: each call crosses into the page's host object (app/web/site/app.js).
#include "app/web/web_services.hpp"

#include <emscripten.h>

#include <cstddef>
#include <cstdlib>
#include <string>

// The page's host object is `Module.host`; a missing or failing host answers as a medium that
// cannot be read or written, which the store handles.

// Returns a malloc'd copy of the entry's bytes (length in *size), or 0 when the entry is absent,
// or -1 cast to a pointer when localStorage cannot be reached.
EM_JS(char*, mimlet_storage_read, (const char* entry, int* size), {
    try {
        const text = Module["host"].storageRead(UTF8ToString(entry));
        if (text === null) return 0;
        const ptr = _malloc(text.length + 1);
        for (let i = 0; i < text.length; ++i) HEAPU8[ptr + i] = text.charCodeAt(i) & 255;
        HEAP32[size >> 2] = text.length;
        return ptr;
    } catch (e) {
        return -1;
    }
});

// 1 when written, 0 when the browser refused (quota, private mode, no storage).
EM_JS(int, mimlet_storage_write, (const char* entry, const char* bytes, int size), {
    try {
        let text = "";
        for (let i = 0; i < size; i += 8192)
            text += String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + Math.min(size, i + 8192)));
        Module["host"].storageWrite(UTF8ToString(entry), text);
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, mimlet_play_clip, (const char* name, float volume), {
    Module["host"].playClip(UTF8ToString(name), volume);
});

EM_JS(void, mimlet_vibrate, (), { Module["host"].vibrate(); });
EM_JS(void, mimlet_open_address, (const char* address), {
    Module["host"].openAddress(UTF8ToString(address));
});
EM_JS(int, mimlet_online, (), { return Module["host"].online() ? 1 : 0; });
EM_JS(void, mimlet_keep_storage, (), { Module["host"].keepStorage(); });
EM_JS(int, mimlet_reduced_motion, (), { return Module["host"].reducedMotion() ? 1 : 0; });

namespace web {
namespace {
std::optional<std::string> Read(const char* entry, const char* what) {
    int size = 0;
    char* bytes = mimlet_storage_read(entry, &size);
    if (bytes == reinterpret_cast<char*>(-1))
        throw platform::StorageError(std::string("localStorage: cannot read ") + what);
    if (bytes == nullptr) return std::nullopt;
    std::string out(bytes, static_cast<std::size_t>(size));
    std::free(bytes);
    return out;
}

void Write(const std::string& entry, const std::string& bytes, const char* what) {
    if (mimlet_storage_write(entry.c_str(), bytes.data(), static_cast<int>(bytes.size())) == 0)
        throw platform::StorageError(std::string("localStorage: cannot write ") + what);
}
}  // namespace

std::optional<std::string> LocalStorageMedium::ReadValues() { return Read(kValuesEntry, "the values"); }
void LocalStorageMedium::WriteValues(const std::string& bytes) { Write(kValuesEntry, bytes, "the values"); }
std::optional<std::string> LocalStorageMedium::ReadBackup() { return Read(kBackupEntry, "the backup"); }
void LocalStorageMedium::WriteBackup(const std::string& bytes) { Write(kBackupEntry, bytes, "the backup"); }
std::optional<std::string> LocalStorageMedium::ReadKey() { return Read(kKeyEntry, "the key"); }
void LocalStorageMedium::WriteKey(const std::string& key) { Write(kKeyEntry, key, "the key"); }
std::optional<std::string> LocalStorageMedium::ReadKeyBackup() { return Read(kKeyBackupEntry, "the key's backup"); }
void LocalStorageMedium::WriteKeyBackup(const std::string& key) { Write(kKeyBackupEntry, key, "the key's backup"); }

void LocalStorageMedium::SetAside(const std::string& bytes, std::string_view reason) {
    // localStorage has a small quota that the values share: the copies take turns in a ring.
    const auto slotEntry = [](std::size_t slot) { return std::string(kAsidePrefix) + std::to_string(slot); };
    for (std::size_t slot = 1; slot <= kSetAsideKept; ++slot) {
        if (Read(slotEntry(slot).c_str(), "a set-aside copy") == bytes) return;
    }
    const std::string newestEntry = std::string(kAsidePrefix) + "newest";
    const std::string newest = Read(newestEntry.c_str(), "the newest set-aside copy").value_or("");
    std::size_t slot = 1;  // the one after the newest
    for (std::size_t n = 1; n <= kSetAsideKept; ++n) {
        if (newest == std::to_string(n)) slot = n % kSetAsideKept + 1;
    }
    Write(slotEntry(slot), bytes, "a set-aside copy");
    Write(slotEntry(slot) + ".reason", std::string(reason), "a set-aside copy");
    Write(newestEntry, std::to_string(slot), "the newest set-aside copy");
}

void WebAudioOut::PlayOneShot(const platform::AudioClip& clip, float volume) {
    mimlet_play_clip(clip.name.c_str(), volume);
}

void WebDevice::Vibrate() { mimlet_vibrate(); }

void WebDevice::OpenURL(const std::string& address) {
    if (address.starts_with("https://") || address.starts_with("http://"))
        mimlet_open_address(address.c_str());
}

bool WebDevice::InternetReachable() const { return mimlet_online() != 0; }

void WebDevice::KeepStorage() { mimlet_keep_storage(); }
bool WebDevice::PrefersReducedMotion() const { return mimlet_reduced_motion() != 0; }

}  // namespace web
