// The winning panel's stars: lit one after another as the panel opens, or all at once.
#pragma once

#include <vector>

#include "platform/ui/ui.hpp"

namespace game {

// Each star the player earned lights after the one before it, with a short swell, so that the
// count reads as it builds; a player who asks for less motion gets them lit at once and still.
class StarReveal : public platform::CopyableComponent<StarReveal> {
public:
    MIMLET_COMPONENT_NAME(StarReveal)

    std::vector<platform::Ref<platform::Image>> stars;  // in the order they light
    platform::Sprite on;
    platform::Sprite off;
    float firstAt = 0.35f;  // seconds from the panel's opening to the first star
    float apart = 0.35f;    // seconds between two stars
    float swell = 0.25f;    // seconds a star takes to swell and settle

    // Lights again the stars that show lit now, one after another from now on, or at once.
    void Begin(bool atOnce);
    // How many stars show lit now.
    int Lit() const;

    void Update() override;
    void RemapReferences(const platform::ReferenceMap& map) override;

private:
    void Show(double elapsed);

    int lit_ = 0;
    double elapsed_ = 0;
    bool running_ = false;
    std::vector<platform::Vector2> sizes_;  // each star's own size, which the swell returns to
};

}  // namespace game
