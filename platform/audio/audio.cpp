// Audio sources.
#include "platform/audio/audio.hpp"

#include "platform/core/engine.hpp"

namespace platform {

// Records the sound in the trace before looking for an output, so it is logged even when none is
// set.
void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    Engine& e = engine();
    e.trace().Record(TraceKind::Sound, clip.name, e.time().time, &gameObject(), volume * volumeScale);
    if (AudioOut* out = e.audio()) out->PlayOneShot(clip, volume * volumeScale);
}

}  // namespace platform
