/*
 * Assembles an engine from the lent services, builds the scene on it and hands it over, and
 * supplies the seed and level tables a run can start from.
 */
#include "game/scene/game_run.hpp"

#include <random>

#include "game/scene/gameplay_scene.hpp"

namespace game {

std::unique_ptr<platform::Engine> StartRun(const LevelTables& tables, const RunServices& services) {
    auto engine = std::make_unique<platform::Engine>();
    engine->screen() = services.screen;
    if (services.seed) engine->random().SetSeed(*services.seed);
    engine->SetStore(services.store);
    engine->SetAudio(services.audio);
    engine->SetDevice(services.device);
    // Comes last because the build reads the screen's size to work out the view's width.
    BuildGameplayScene(*engine, tables);
    return engine;
}

std::uint64_t EntropySeed() {
    std::random_device entropy;
    // Two draws fill the high and low halves; the cast precedes the shift because a 32-bit value
    // cannot be shifted by 32.
    return (static_cast<std::uint64_t>(entropy()) << 32) | entropy();
}

const LevelTables& BuiltinLevelTables() {
    // Filled on the first call; the returned reference stays valid until the program exits.
    static const LevelTables tables =
        ReadLevelTables(BuiltinFirstLevelsCsv(), "first_levels.csv", BuiltinRandomLevelsCsv(),
                        "random_levels.csv", SceneDesign::maxValueCols);
    return tables;
}

}  // namespace game
