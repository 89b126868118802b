// A running gameplay scene over an in-memory store, for tests that play the real game.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/board/box.hpp"
#include "game/board/game_play_controller.hpp"
#include "game/flow/game_controller.hpp"
#include "game/flow/game_manager.hpp"
#include "game/levels/data_controller.hpp"
#include "game/levels/graphic_controller.hpp"
#include "game/presentation/mimlet.hpp"
#include "game/scene/game_run.hpp"
#include "game/scene/gameplay_scene.hpp"
#include "game/ui/gui_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/store/storage_medium.hpp"
#include "platform/store/store.hpp"

namespace testing_support {

inline const game::LevelTables& ShippedTables() { return game::BuiltinLevelTables(); }

// First-level rows written out; rows not given are filled with a plain two-colour level, so
// that a test can shape just the level it looks at.
inline game::LevelTables TablesWithFirstRows(const std::vector<std::string>& rows) {
    std::string first = "empty_box,fill_box,total_box,box1\n";
    for (std::size_t i = 0; i < 30; ++i)
        first += (i < rows.size() ? rows[i] : std::string("1,2,3,0~1~0~1,1~0~1~0,,")) + "\n";
    std::string random(game::BuiltinRandomLevelsCsv());
    return game::ReadLevelTables(first, "first", random, "random", 4);
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override { platform::Log::Clear(); }

    // A new run of the game on the same store (a restart), with its first frame run.
    void Start(const game::LevelTables& tables = ShippedTables(), std::uint64_t seed = 1) {
        engine.reset();
        engine = game::StartRun(tables, {.store = &store, .seed = seed, .screen = screen});
        Frame();
    }
    void StartAtLevel(int level, const game::LevelTables& tables = ShippedTables()) {
        store.SetInt("Level", level);
        Start(tables);
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Tick(1.0 / 60);
    }
    void Wait(double seconds) { Frame(static_cast<int>(seconds * 60 + 0.5)); }

    game::GameController& controller() { return *game::GameController::Ins; }
    game::GamePlayController& play() { return *controller().gamePlayController; }
    game::DataController& data() { return *play().DataController; }
    game::GraphicController& graphic() { return *play().GraphicController; }
    game::GameManager& manager() { return platform::Deref(game::GameManager::Instance()); }
    game::GUIManager& gui() { return platform::Deref(game::GUIManager::Instance()); }
    game::Box& box(int i) { return *graphic().Boxes.at(static_cast<std::size_t>(i)); }
    int boxCount() { return static_cast<int>(graphic().Boxes.size()); }
    // Colour ids of box i from the bottom slot up.
    std::vector<int> pieces(int i) { return game::ColoursOf(box(i)); }

    // The screen the next Start runs on.
    platform::Screen screen;
    platform::MemoryMedium medium;
    platform::Store store{medium};
    std::unique_ptr<platform::Engine> engine;
};

}  // namespace testing_support
