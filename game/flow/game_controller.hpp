// The scene's entry: the startup sequence, and the tutorial hand of the first level.
#pragma once

#include <vector>

#include "platform/scene/game_object.hpp"

namespace game {

class GamePlayController;

class GameController : public platform::CopyableComponent<GameController> {
public:
    MIMLET_COMPONENT_NAME(GameController)

    // The scene's game controller, set by its creation step; a new run starts without one.
    static platform::Ref<GameController> Ins;

    platform::Ref<GamePlayController> gamePlayController;
    platform::Ref<platform::GameObject> tutorialHand;
    std::vector<platform::Ref<platform::GameObject>> posList;
    bool isTutorialLevel = false;

    void Awake() override;
    // The startup sequence: saved level and settings in, first level built, HUD refreshed.
    void Start() override;
    void Update() override;

    void SetupTutorial();
    void SetHandToSelectedBox();
    void SetHandToCurrentBox();
    // The hand's overlay (its parent) goes for good.
    void RemoveTutorialHand();

    platform::Vector3 CurrentPos() const { return currentPos; }
    float ResetTime() const { return resetTime; }

    void RemapReferences(const platform::ReferenceMap& map) override {
        map.All(gamePlayController, tutorialHand, posList);
    }

private:
    void MoveHand();

    float resetTime = 1;
    platform::Vector3 currentPos;
};

}  // namespace game
