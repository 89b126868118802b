// Audio: clips by name, sources that play them once at their volume, and the output device.
#pragma once

#include <string>

#include "platform/scene/component.hpp"

namespace platform {

struct AudioClip {
    std::string name;
    bool operator==(const AudioClip&) const = default;
};

// Where sound goes: a front end plays it; tests record it.
class AudioOut {
public:
    virtual ~AudioOut() = default;
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
};

class AudioSource : public CopyableComponent<AudioSource> {
public:
    MIMLET_COMPONENT_NAME(AudioSource)
    float volume = 1;

    // Plays the clip once at this source's volume times `volumeScale`; several may overlap.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);
};

}  // namespace platform
