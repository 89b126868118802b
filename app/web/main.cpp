// The browser entry point: one run of the game, driven by the page's frame loop and events.
// Built twice: with MIMLET_PROBES, for the tests and the measuring scripts, it also exports what
// the page's test hooks read (the state report, where boxes and buttons are, the solver's work
// per frame and timed in this WebAssembly); the release engine has none of it.
#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>

#include "app/web/baked_levels.hpp"
#include "app/web/web_renderer.hpp"
#include "app/web/web_services.hpp"
#include "app/web/web_view.hpp"
#include "game/levels/level_tables_pack.hpp"
#include "game/scene/box_focus.hpp"
#include "game/scene/game_run.hpp"
#include "platform/core/log.hpp"
#include "platform/store/store.hpp"
#include "platform/text/json_writer.hpp"

#if MIMLET_PROBES
#include <chrono>
#include <utility>
#include <vector>

#include "game/assist/board_analysis.hpp"
#include "game/assist/solver_tally.hpp"
#include "game/levels/deal.hpp"
#include "game/scene/state_report.hpp"
#include "platform/core/random.hpp"
#endif

EM_JS(void, mimlet_console, (int kind, const char* text), {
    Module["host"].log(kind, UTF8ToString(text));
});

namespace {

// The longest step one frame may take, in seconds: a tab that comes back after minutes carries
// on where it was instead of running every timer and tween at once.
constexpr double kLongestFrame = 0.25;

struct WebGame {
    web::LocalStorageMedium medium;
    std::unique_ptr<platform::Store> store;
    web::WebAudioOut audio;
    web::WebDevice device;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<web::CanvasRenderer> renderer;
    std::string lastView;
#if MIMLET_PROBES
    std::string lastReport;  // the state report the test hooks read
#endif
};

WebGame* g_game = nullptr;

#if MIMLET_PROBES
// The solver's work in the last frame, per purpose (game::SolvePurpose): solves, states stored,
// milliseconds. The test hooks' frame log reads it after every frame.
double g_frameWork[3 * game::kSolvePurposes] = {};
#endif

bool Running() { return g_game != nullptr && g_game->engine && !g_game->engine->HasQuit(); }

// {"error": what} for a reader that failed.
std::string ErrorText(const std::exception& e) {
    platform::JsonWriter w;
    w.BeginObject();
    w.Key("error").String(e.what());
    w.EndObject();
    return w.Text();
}

}  // namespace

extern "C" {

// Builds the scene; 0 when the game can run, 1 when it could not start (the reason is on the
// console). The page runs its first tick (mimlet_first_tick) and its first drawing
// (mimlet_redraw) in tasks of their own: the three together were the longest task of a load on
// a slow phone. `holdSaves`: as mimlet_hold_saves, from the first step.
EMSCRIPTEN_KEEPALIVE int mimlet_start(int holdSaves) {
    if (g_game != nullptr) return 0;
    platform::Log::SetEcho([](const platform::LogEntry& e) {
        mimlet_console(static_cast<int>(e.kind), e.text.c_str());
    });
    try {
        auto game = std::make_unique<WebGame>();
        game->store = std::make_unique<platform::Store>(game->medium);
        const game::LevelTables tables = game::UnpackLevelTables(web::BakedLevelTables());
        for (const char* warning : web::BakedLevelWarnings()) platform::Log::Warning(warning);
        // The stage is always the portrait design, so every screen sees the same layout.
        game->engine = game::StartRun(tables, {.store = game->store.get(),
                                               .audio = &game->audio,
                                               .device = &game->device,
                                               .seed = game::EntropySeed()});
        platform::Engine& engine = *game->engine;
        game->renderer = std::make_unique<web::CanvasRenderer>(engine);
        engine.SetTextMeasure(game->renderer.get());
        engine.HoldSaves(holdSaves != 0);
        g_game = game.release();
        return 0;
    } catch (const std::exception& e) {
        platform::Log::Exception(e);
        return 1;
    }
}

// The scene's start steps and its first draw list, not drawn yet; from here on every tick
// draws. 0, or 1 when it could not start.
EMSCRIPTEN_KEEPALIVE int mimlet_first_tick() {
    if (!Running()) return 1;
    try {
        g_game->engine->Tick(0);
        g_game->engine->SetRenderer(g_game->renderer.get());
        return 0;
    } catch (const std::exception& e) {
        platform::Log::Exception(e);
        return 1;
    }
}

// The last draw list drawn (again), with no time passing and no step taken: the first tick's,
// and the page's frames until the first one that has every picture in it. Its texts are laid
// out again for a layout that changed since.
EMSCRIPTEN_KEEPALIVE void mimlet_redraw() {
    if (!Running() || !g_game->renderer) return;
    try {
        g_game->engine->LayOutTexts();
        g_game->renderer->Draw(g_game->engine->drawList());
    } catch (const std::exception& e) {
        platform::Log::Exception(e);
    }
}

EMSCRIPTEN_KEEPALIVE void mimlet_frame(double seconds) {
    if (!Running()) return;
    if (!(seconds >= 0)) seconds = 0;
#if MIMLET_PROBES
    const auto before = game::SolveTallies();
#endif
    g_game->engine->Tick(seconds < kLongestFrame ? seconds : kLongestFrame);
#if MIMLET_PROBES
    const auto& after = game::SolveTallies();
    for (std::size_t p = 0; p < game::kSolvePurposes; ++p) {
        g_frameWork[3 * p] = static_cast<double>(after[p].solves - before[p].solves);
        g_frameWork[3 * p + 1] =
            static_cast<double>(after[p].statesStored - before[p].statesStored);
        g_frameWork[3 * p + 2] = (after[p].seconds - before[p].seconds) * 1000;
    }
#endif
}

// Every picture the scene could show next, handed to the page's painter to make ready in its
// idle time (web::CanvasRenderer::Prepare).
EMSCRIPTEN_KEEPALIVE void mimlet_prepare() {
    if (!Running() || !g_game->renderer) return;
    try {
        g_game->renderer->Prepare();
    } catch (const std::exception& e) {
        platform::Log::Exception(e);
    }
}

// A press at a stage point: pixels of the 1080×1920 design, origin bottom-left.
EMSCRIPTEN_KEEPALIVE void mimlet_press(float x, float y) {
    if (Running()) g_game->engine->Press(x, y);
}

// The store's saving code lives in the engine's second part: until the page has linked it, the
// steps leave their changes unsaved (nothing a press made can be among them: presses wait too).
EMSCRIPTEN_KEEPALIVE void mimlet_hold_saves(int held) {
    if (Running()) g_game->engine->HoldSaves(held != 0);
}

EMSCRIPTEN_KEEPALIVE void mimlet_pause(int paused) {
    if (Running()) g_game->engine->Pause(paused != 0);
}

EMSCRIPTEN_KEEPALIVE void mimlet_quit() {
    if (Running()) g_game->engine->Quit();
}

// The box the keyboard's focus reaches from box `from` with one step (0 left, 1 right, 2 up,
// 3 down): the desktop's rule, so that the arrows go the same way on both; -1 with no boxes.
EMSCRIPTEN_KEEPALIVE int mimlet_focus_step(int from, int step) {
    if (!Running() || step < 0 || step > 3) return -1;
    return game::StepBoxFocus(*g_game->engine, from, static_cast<platform::Step>(step));
}

// What the page's accessible mirror reads every frame (app/web/web_view.hpp); valid until the
// next call.
EMSCRIPTEN_KEEPALIVE const char* mimlet_view() {
    if (!Running()) return "null";
    try {
        g_game->lastView = web::AccessView(*g_game->engine);
    } catch (const std::exception& e) {
        g_game->lastView = ErrorText(e);
    }
    return g_game->lastView.c_str();
}


#if MIMLET_PROBES

EMSCRIPTEN_KEEPALIVE const double* mimlet_frame_work() { return g_frameWork; }

// The headless game's state JSON, read without taking anything; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* mimlet_state() {
    if (g_game == nullptr || !g_game->engine) return "null";
    try {
        g_game->lastReport = game::StateReportText(*g_game->engine, game::ReportReads::Peek);
    } catch (const std::exception& e) {
        g_game->lastReport = ErrorText(e);
    }
    return g_game->lastReport.c_str();
}

// Box i's centre in stage pixels (origin bottom-left) into out[0], out[1]; 0 when there is none.
EMSCRIPTEN_KEEPALIVE int mimlet_box_point(int i, float* out) {
    if (!Running()) return 0;
    const auto p = game::BoxScreenPoint(*g_game->engine, i);
    if (!p) return 0;
    out[0] = p->x;
    out[1] = p->y;
    return 1;
}

// The centre of the topmost showing button bound to the handler `name` (or named so), in stage
// pixels (origin bottom-left), into out[0], out[1]; 0 when no such button shows. Tests and the
// keyboard press where a player would.
EMSCRIPTEN_KEEPALIVE int mimlet_button_point(const char* name, float* out) {
    if (!Running()) return 0;
    const auto p = game::ButtonScreenPoint(*g_game->engine, name);
    if (!p) return 0;
    out[0] = p->x;
    out[1] = p->y;
    return 1;
}

// The solver's work at the player's side timed in this very WebAssembly, on `deals` seeded
// rule-level deals: the proof and par of each build, and from every position along an optimal
// win the after-move check and the hint with a piece lifted off the first other box that holds
// any (an optimal move may or may not start there: the hint then shows that drop, or the move).
// Milliseconds as JSON {"build":[...],"check":[...],"hint":[...]}; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* mimlet_assist_timings(int deals) {
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point since) {
        return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
    };
    static std::string out;
    std::vector<double> build, check, hint;
    platform::Random random(2026);
    for (int d = 0; d < deals; ++d) {
        auto t = Clock::now();
        const game::ProvenDeal deal = game::DealWinnable(11, 9, 9, 4, random);
        build.push_back(ms(t));
        game::Puzzle board = game::PuzzleOfLayout(game::DealToLayout(deal.list, 11, 9, 4), 4, 9);
        for (;;) {
            t = Clock::now();
            const game::BoardAnalysis a = game::Analyse(board);
            check.push_back(ms(t));
            if (!a.best) break;
            int lifted = -1;
            for (int from = 0; from < static_cast<int>(board.boxes.size()) && lifted < 0; ++from)
                if (from != a.best->from && !board.boxes[static_cast<std::size_t>(from)].empty())
                    lifted = from;
            t = Clock::now();
            const game::BoardAnalysis again = game::Analyse(board);
            if (lifted >= 0 && again.movesLeft) game::OptimalMoveFrom(board, lifted, *again.movesLeft);
            hint.push_back(ms(t));
            board = game::AfterMove(board, *a.best);
        }
    }
    platform::JsonWriter w;
    w.BeginObject();
    for (const auto& [name, times] : {std::pair{"build", &build}, {"check", &check}, {"hint", &hint}}) {
        w.Key(name).BeginArray();
        for (const double t : *times) w.Double(t);
        w.EndArray();
    }
    w.EndObject();
    out = w.Text();
    return out.c_str();
}

#endif  // MIMLET_PROBES

}  // extern "C"

int main() { return 0; }
