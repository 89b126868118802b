// A run of the game as every front end, test and benchmark starts it: an engine with the front
// end's services, and the gameplay scene built on it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "game/levels/level_table_loader.hpp"
#include "platform/core/engine.hpp"

namespace game {

// What the front end lends the run; the engine's own stand-ins serve an absent audio output or
// device. The store is required: the scene reads the saved level when it starts.
struct RunServices {
    platform::Store* store = nullptr;
    platform::AudioOut* audio = nullptr;
    platform::Device* device = nullptr;
    // Absent: the engine's fixed default, so that a run without a seed is still repeatable.
    std::optional<std::uint64_t> seed;
    // The screen in pixels; the front ends that fit the stage to a window keep the design's.
    platform::Screen screen{static_cast<int>(platform::Engine::kCanvasWidth),
                            static_cast<int>(platform::Engine::kCanvasHeight)};
};

// The engine with the scene built and no frame run yet, so that a renderer can be set before the
// first one draws.
std::unique_ptr<platform::Engine> StartRun(const LevelTables& tables, const RunServices& services);

// A seed from the system's entropy, for the runs a player plays.
std::uint64_t EntropySeed();

// The tables that ship with the game, read and checked once.
const LevelTables& BuiltinLevelTables();

}  // namespace game
