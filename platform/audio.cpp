// Audio sources.
#include "platform/audio.hpp"

#include "platform/engine.hpp"

namespace platform {

// Multiplies the source's volume by the call's scale; without an output nothing happens.
void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (AudioOut* out = engine().audio()) out->PlayOneShot(clip, volume * volumeScale);
}

}  // namespace platform
