// One tap (a lift and a drop), and one frame of a full board with every piece in flight.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/board/box.hpp"
#include "game/board/game_play_controller.hpp"
#include "game/flow/game_controller.hpp"
#include "game/levels/data_controller.hpp"
#include "game/levels/graphic_controller.hpp"
#include "game/presentation/mimlet.hpp"
#include "game/scene/game_run.hpp"
#include "platform/core/log.hpp"
#include "platform/store/storage_medium.hpp"
#include "platform/store/store.hpp"

namespace {

struct Game {
    platform::MemoryMedium medium;
    platform::Store store{medium};
    std::unique_ptr<platform::Engine> engine;

    Game() {
        store.SetInt("Level", 50);
        engine = game::StartRun(game::BuiltinLevelTables(), {.store = &store, .seed = 1});
        engine->Tick(1.0 / 60);
        game::GameController::Ins->gamePlayController->DataController->AddOneBox();
        engine->Tick(1.0 / 60);
        platform::Log::Clear();
    }
    game::GraphicController& graphic() {
        return *game::GameController::Ins->gamePlayController->GraphicController;
    }
};

// Lift the top of box 0 and drop it into the empty extra box, then back: two taps of each.
void TapLiftAndDrop(benchmark::State& state) {
    Game g;
    auto& boxes = g.graphic().Boxes;
    game::Box& from = *boxes[0];
    game::Box& spare = *boxes.back();
    long taps = 0;
    for (auto _ : state) {
        from.OnPointerDown();
        spare.OnPointerDown();
        spare.OnPointerDown();
        from.OnPointerDown();  // back on its own colour run or refused: either is one tap
        if (++taps % 256 == 0) {  // let the flights end, as frames would between taps
            state.PauseTiming();
            for (int f = 0; f < 40; ++f) g.engine->Tick(1.0 / 60);
            g.engine->trace().Take();
            platform::Log::Clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);  // two lift-and-drop taps
    platform::Log::Clear();
}
BENCHMARK(TapLiftAndDrop)->Unit(benchmark::kMicrosecond);

// 13 boxes and all 36 pieces flying at once.
void FrameEveryPieceInFlight(benchmark::State& state) {
    Game g;
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& box : g.graphic().Boxes)
            for (const auto& piece : box->Mimlets())
                piece->MoveToTarget(0.25f, box->TopBox()->position(), box->Targets()[0]->position(), 0.25f);
        g.engine->Tick(1.0 / 60);  // sequences start moving on the frame after they begin
        state.ResumeTiming();
        g.engine->Tick(1.0 / 60);
        benchmark::DoNotOptimize(g.engine->drawList().commands.data());
        state.PauseTiming();
        g.engine->trace().Take();
        platform::Log::Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(FrameEveryPieceInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
