// The winning panel's stars, lit one after another.
#include "game/ui/star_reveal.hpp"

#include <cmath>
#include <numbers>

#include "platform/core/engine.hpp"

namespace game {

void StarReveal::Begin(bool atOnce) {
    if (sizes_.size() != stars.size()) {
        sizes_.clear();
        for (const auto& star : stars) sizes_.push_back(star ? star->rect.size : platform::Vector2{});
    }
    lit_ = Lit();
    running_ = !atOnce;
    Show(atOnce ? 1e9 : 0);
}

int StarReveal::Lit() const {
    int n = 0;
    for (const auto& star : stars)
        if (star && star->sprite.name == on.name) ++n;
    return n;
}

void StarReveal::Update() {
    if (!running_) return;
    elapsed_ += engine().time().deltaTime;
    Show(elapsed_);
    if (elapsed_ >= firstAt + apart * static_cast<float>(lit_ > 0 ? lit_ - 1 : 0) + swell)
        running_ = false;
}

void StarReveal::Show(double elapsed) {
    elapsed_ = elapsed;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        platform::Image& star = *stars[i];
        const double since = elapsed - firstAt - apart * static_cast<double>(i);
        const bool lights = static_cast<int>(i) < lit_ && since >= 0;
        star.sprite = lights ? on : off;
        // Up by a quarter and back, over the swell: within what the painters draw from one
        // bitmap made a little larger, so that no frame waits for a new one.
        const double u = lights && since < swell ? since / swell : 0;
        const float k = 1 + static_cast<float>(std::sin(std::numbers::pi * u) / 4);
        if (i < sizes_.size()) star.rect.size = {sizes_[i].x * k, sizes_[i].y * k};
    }
}

void StarReveal::RemapReferences(const platform::ReferenceMap& map) { map.All(stars); }

}  // namespace game
