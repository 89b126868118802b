// The desktop's services behind the engine's interfaces: SDL_mixer sound, the device, the store's place.
#pragma once

#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/audio/audio.hpp"
#include "platform/audio/device.hpp"

namespace desktop {

// Clips are "<sound folder>/<name>.flac", loaded the first time they play. Without an audio
// device (or with a clip that does not load) a one-shot is silently dropped: sound never stops
// the game.
class MixerAudioOut : public platform::AudioOut {
public:
    explicit MixerAudioOut(std::filesystem::path soundFolder);
    MixerAudioOut(const MixerAudioOut&) = delete;
    MixerAudioOut& operator=(const MixerAudioOut&) = delete;
    ~MixerAudioOut() override;

    void PlayOneShot(const platform::AudioClip& clip, float volume) override;
    bool open() const { return open_; }

private:
    std::filesystem::path folder_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // nullptr: tried and failed
};

// A desktop has no vibration motor; it is written to the log so that it can be seen.
class DesktopDevice : public platform::Device {
public:
    void Vibrate() override;
    // Only http and https addresses go to the system's browser.
    void OpenURL(const std::string& address) override;
    // No reliable offline signal exists on a desktop; as a browser does, it assumes a network.
    bool InternetReachable() const override { return true; }
};

// "$XDG_DATA_HOME/mimlet-sort/store", or "~/.local/share/mimlet-sort/store"; relative XDG
// paths are ignored as the XDG rules say.
std::filesystem::path DefaultStorePath();

}  // namespace desktop
