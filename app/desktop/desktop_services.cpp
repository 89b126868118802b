// SDL_mixer one-shots, the system browser, and the user's data folder.
#include "app/desktop/desktop_services.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/log.hpp"

namespace desktop {

// Plays short sounds through SDL_mixer, hands web addresses to the system, and works out where the
// store lives. The constructor must open the audio device before playing can do anything; `open_`
// records that and gates both playback and the closing calls. Each clip name is looked up in
// `chunks_`, which fills on demand and owns the loaded samples until destruction. The device and
// path functions share no state with the mixer.
MixerAudioOut::MixerAudioOut(std::filesystem::path soundFolder) : folder_(std::move(soundFolder)) {
    if ((Mix_Init(MIX_INIT_FLAC) & MIX_INIT_FLAC) == 0)
        platform::Log::Warning(std::string("no FLAC decoder: ") + Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        platform::Log::Warning(std::string("no sound: ") + Mix_GetError());
        return;
    }
    open_ = true;
    // Enough voices that quick taps overlap instead of cutting each other off.
    Mix_AllocateChannels(16);
}

// Voices are halted first because a playing channel still reads its chunk; the chunks are then
// freed while the mixer is still open.
MixerAudioOut::~MixerAudioOut() {
    if (open_) Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_)
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    if (open_) Mix_CloseAudio();
    Mix_Quit();
}

void MixerAudioOut::PlayOneShot(const platform::AudioClip& clip, float volume) {
    // Written as a negated comparison so that a NaN volume is dropped along with zero and negative
    // ones.
    if (!open_ || !(volume > 0)) return;
    auto it = chunks_.find(clip.name);
    if (it == chunks_.end()) {
        const std::string path = (folder_ / (clip.name + ".flac")).string();
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (chunk == nullptr) platform::Log::Warning("sound not loaded: " + path + ": " + Mix_GetError());
        // A failed load is stored as nullptr too, so a missing file is tried and logged once, not
        // at each tap.
        it = chunks_.emplace(clip.name, chunk).first;
    }
    if (it->second == nullptr) return;
    const int channel = Mix_PlayChannel(-1, it->second, 0);
    // The volume belongs to the channel, which is known once playing has begun; with all 16 busy
    // the result is -1 and the sound is dropped. A volume of 0.5 becomes 64 of 128, and values
    // above 1 are capped.
    if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::min(1.0f, volume) * MIX_MAX_VOLUME));
}

void DesktopDevice::Vibrate() { platform::Log::Info("vibrate"); }

void DesktopDevice::OpenURL(const std::string& address) {
    if (!address.starts_with("https://") && !address.starts_with("http://")) return;
    if (SDL_OpenURL(address.c_str()) != 0)
        platform::Log::Warning("could not open " + address + ": " + SDL_GetError());
}

// With XDG_DATA_HOME unset or relative and HOME unset or empty, the store falls under the working
// directory.
std::filesystem::path DefaultStorePath() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = ".";
    }
    return base / "mimlet-sort" / "store";
}

}  // namespace desktop
