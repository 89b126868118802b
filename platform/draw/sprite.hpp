// Sprites and the sprite renderer: a named picture drawn at its object's place.
#pragma once

#include <string>

#include "platform/scene/component.hpp"
#include "platform/draw/draw_list.hpp"
#include "platform/draw/effects.hpp"
#include "platform/scene/game_object.hpp"

namespace platform {

// A picture by asset name and its size in world units at scale 1.
struct Sprite {
    std::string name;
    Vector2 size{1, 1};
    bool operator==(const Sprite&) const = default;
};

class SpriteRenderer : public CopyableComponent<SpriteRenderer, Component, Drawable> {
public:
    MIMLET_COMPONENT_NAME(SpriteRenderer)

    Sprite sprite;
    int sortingOrder = 0;

    void AppendDrawCommands(std::vector<DrawCommand>& out) const override {
        if (sprite.name.empty()) return;
        const Vector3 scale = gameObject().lossyScale();
        DrawCommand c;
        c.sprite = sprite.name;
        c.position = gameObject().position();
        c.position.x += ClipShakeOffset(gameObject());
        c.size = {sprite.size.x * scale.x, sprite.size.y * scale.y};
        c.order = sortingOrder;
        out.push_back(std::move(c));
    }
};

// The area of an object that a press can land on: a rectangle of `size` world units at scale 1
// around the object's position. Presses go to the area with the highest order, and among equal
// orders to the one made last.
class TapArea : public CopyableComponent<TapArea> {
public:
    MIMLET_COMPONENT_NAME(TapArea)

    Vector2 size{1, 1};
    int order = 0;

    bool Contains(Vector3 world) const {
        const Vector3 p = gameObject().position();
        const Vector3 s = gameObject().lossyScale();
        const float hw = size.x * s.x / 2, hh = size.y * s.y / 2;
        return world.x >= p.x - hw && world.x <= p.x + hw && world.y >= p.y - hh &&
               world.y <= p.y + hh;
    }
};

}  // namespace platform
