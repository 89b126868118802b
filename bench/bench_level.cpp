// Building levels of each range, and one frame of a full board.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/board/game_play_controller.hpp"
#include "game/flow/game_controller.hpp"
#include "game/flow/game_manager.hpp"
#include "game/levels/data_controller.hpp"
#include "game/scene/game_run.hpp"
#include "platform/core/log.hpp"
#include "platform/store/storage_medium.hpp"
#include "platform/store/store.hpp"

namespace {

struct Game {
    platform::MemoryMedium medium;
    platform::Store store{medium};
    std::unique_ptr<platform::Engine> engine;

    explicit Game(int level) {
        store.SetInt("Level", level);
        engine = game::StartRun(game::BuiltinLevelTables(), {.store = &store, .seed = 1});
        engine->Tick(1.0 / 60);
        platform::Log::Clear();
    }
};

// The whole rebuild a replay makes: every pooled object back, then the level built again.
void BuildLevel(benchmark::State& state) {
    Game g(static_cast<int>(state.range(0)));
    auto& data = *game::GameController::Ins->gamePlayController->DataController;
    for (auto _ : state) {
        g.engine->pool().DespawnAll();
        data.LoadMap();
        benchmark::DoNotOptimize(data.listCols.data());
    }
}
BENCHMARK(BuildLevel)->Arg(0)->Arg(30)->Arg(50)->Unit(benchmark::kMicrosecond);

// One frame of the rule level with the extra box added: 12 + 1 boxes.
void FrameOfThirteenBoxes(benchmark::State& state) {
    Game g(50);
    game::GameController::Ins->gamePlayController->DataController->AddOneBox();
    for (auto _ : state) {
        g.engine->Tick(1.0 / 60);
        benchmark::DoNotOptimize(g.engine->drawList().commands.data());
    }
    platform::Log::Clear();
}
BENCHMARK(FrameOfThirteenBoxes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
