// The gameplay scene, set up in code the way a designer would set it up in an editor.
#pragma once

#include "game/levels/level_table_loader.hpp"
#include "game/ui/rating_review_manager.hpp"
#include "platform/core/engine.hpp"

namespace game {

// The designer's values of the scene.
struct SceneDesign {
    static constexpr int maxValueCols = 4;
    static constexpr int maxBoxPerRow = 6;
    static constexpr float cubeSize = 0.35f;
    static constexpr float cameraSize = 5;  // world units from the screen's centre to its top
    static constexpr bool isTutorialLevel = false;  // stands when a run starts past level 0
};

// Resource paths of the templates besides the managers' "Managers/" + class name.
namespace paths {
inline constexpr const char* Box = "Prefabs/Box";
inline constexpr const char* Mimlet = "Prefabs/Mimlet";
}  // namespace paths

// Registers the templates and creates the scene's objects with their designer values; the
// creation steps run at the end, and the start steps on the first frame.
// `storePage` is where the rating prompt sends the player.
void BuildGameplayScene(platform::Engine& engine, const LevelTables& tables,
                        const StorePage& storePage = {});

}  // namespace game
