// The board as the scene lays it out: the list of boxes, the background picture and the row
// anchors. It draws nothing itself (the draw list does); the name is the one the scene and the
// level builder know it by.
#pragma once

#include <vector>

#include "platform/scene/game_object.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/core/stack.hpp"

namespace game {

class Box;

class GraphicController : public platform::CopyableComponent<GraphicController> {
public:
    MIMLET_COMPONENT_NAME(GraphicController)

    std::vector<platform::Ref<Box>> Boxes;
    platform::Ref<platform::SpriteRenderer> background;
    std::vector<platform::Sprite> backgroundList;
    platform::Ref<platform::GameObject> posRow1;
    platform::Ref<platform::GameObject> posRow1_2;
    platform::Ref<platform::GameObject> posRow2_2;
    float timeResetAnimation = 5;

    void AddBox(Box& box) { Boxes.emplace_back(&box); }
    // Gives stack i of the layout to box i.
    void SetUp(const std::vector<platform::Stack<int>>& list);
    void Set1RowBackground();
    void Set2RowBackground();

    // The idle timer: a random idle pass a little over every 5 seconds.
    void Update() override;
    void RandomAnimation();
    // Every box's effects off and every piece back to its resting animation (a replay).
    void SetDefaultAnimation();
};

}  // namespace game
