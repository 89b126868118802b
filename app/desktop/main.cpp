// The desktop entry point: one run of the game in an SDL window, until the window closes.
#include <SDL.h>
#include <SDL_ttf.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/desktop_renderer.hpp"
#include "app/desktop/desktop_services.hpp"
#include "app/desktop/event_script.hpp"
#include "app/desktop/key_map.hpp"
#include "app/desktop/keyboard.hpp"
#include "app/desktop/screenshot.hpp"
#include "game/levels/level_table_loader.hpp"
#include "game/scene/game_run.hpp"
#include "game/scene/state_report.hpp"
#include "platform/text/content.hpp"
#include "platform/core/log.hpp"
#include "platform/native/file_medium.hpp"
#include "platform/store/store.hpp"

namespace {

// The longest step one frame may take, in seconds: a window that was stalled (dragged, or the
// machine asleep) carries on where it was instead of running every timer and tween at once.
constexpr double kLongestFrame = 0.25;
constexpr double kFixedFrame = 1.0 / 60;

// What Parse read from the command line, for Run to act on. An empty optional means the option was
// not given: no last frame, no picture, no script, the default store path, a seed from
// EntropySeed.
struct Options {
    std::optional<long> frames;  // stop after this many frames, each a fixed 1/60 s
    std::optional<std::string> screenshot;
    std::optional<std::vector<desktop::ScriptStep>> script;
    std::optional<std::filesystem::path> store;
    std::filesystem::path assets = MIMLET_ASSETS_DIR;
    int width = 540, height = 960;
    std::optional<std::uint64_t> seed;
};

void Usage() {
    std::fputs(
        "usage: mimlet-desktop [--size WxH] [--store FILE] [--assets DIR] [--seed N]\n"
        "                      [--frames N] [--screenshot FILE.png] [--script FILE]\n"
        "  --frames N       run N frames of 1/60 s each as fast as possible, then quit\n"
        "  --screenshot F   save the window as a PNG after the last frame (with --frames), or each\n"
        "                   time F12 is pressed\n"
        "  --script FILE    for tests: play FILE's clicks, keys and waits into the window, in\n"
        "                   frames of 1/60 s as fast as possible; one command a line:\n"
        "                     tap I | key NAME | wait SECONDS | state | screenshot FILE.png | quit\n"
        "keys: 1-9, 0, -, = tap boxes 1 to 12; arrows move the focus ring, Enter or Space taps\n"
        "  its box; Z or Backspace rewind, R replay, X adds a box, H hint, M menu; Escape closes\n"
        "  the open panel or opens the menu; on a panel Tab (Shift+Tab) moves between its\n"
        "  buttons and Enter presses one, on the winning panel Enter alone goes on; Ctrl+Q, or\n"
        "  closing the window, quits\n",
        stderr);
}

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12x" stores 12 but fails because ptr is short of the end. Leading spaces, a plus sign, an empty
// text and a value too large for T fail as well.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Empty tells main to print the usage and exit with 2, for --help as for a mistake. Every option
// but help takes one value, so the check for a missing value can stand before the names are
// compared. A repeated option replaces the earlier value.
std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") return std::nullopt;
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value (or is unknown)\n", a.c_str());
            return std::nullopt;
        }
        const std::string v = argv[++i];
        bool ok = true;
        if (a == "--frames") {
            long n = 0;
            ok = ParseNumber(v, n) && n > 0;
            o.frames = n;
        } else if (a == "--screenshot") {
            o.screenshot = v;
        } else if (a == "--script") {
            std::ifstream in(v);
            if (!in) {
                std::fprintf(stderr, "no script %s\n", v.c_str());
                return std::nullopt;
            }
            try {
                o.script = desktop::ParseScript(in);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: %s\n", v.c_str(), e.what());
                return std::nullopt;
            }
        } else if (a == "--store") {
            o.store = v;
        } else if (a == "--assets") {
            o.assets = v;
        } else if (a == "--seed") {
            std::uint64_t s = 0;
            ok = ParseNumber(v, s);
            o.seed = s;
        } else if (a == "--size") {
            // "540x960" splits at index 3 into "540" and "960". A second x, as in "540x960x2",
            // fails because the right half is then not wholly a number. A width stored before the
            // height fails is dropped along with o.
            const auto x = v.find('x');
            ok = x != std::string::npos && ParseNumber(v.substr(0, x), o.width) &&
                 ParseNumber(v.substr(x + 1), o.height) && o.width > 0 && o.height > 0 && o.width <= 16384 &&
                 o.height <= 16384;
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return std::nullopt;
        }
        if (!ok) {
            std::fprintf(stderr, "bad value for %s: %s\n", a.c_str(), v.c_str());
            return std::nullopt;
        }
    }
    return o;
}

// Window points (mouse and touch) are not always the renderer's pixels: high-density screens
// have more pixels than points. The renderer's pixels per window point, across and down.
platform::Vector2 PixelsPerPoint(SDL_Window* window, SDL_Renderer* renderer) {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    // A 540-point window with 1080 pixels across gives 2. The floor of 1 keeps a zero size from
    // dividing by zero or from collapsing every press to one point.
    return {static_cast<float>(std::max(ow, 1)) / static_cast<float>(std::max(ww, 1)),
            static_cast<float>(std::max(oh, 1)) / static_cast<float>(std::max(wh, 1))};
}

// Shuts down what Run started, on every way out of it. Each flag is set after its library has
// started, so an early return undoes just that much. TTF goes first since it was started on top of
// SDL, and SDL_Quit also ends the audio subsystem.
struct SdlLibraries {
    bool video = false, ttf = false;
    ~SdlLibraries() {
        if (ttf) TTF_Quit();
        if (video) SDL_Quit();
    }
};

int Run(const Options& options) {
    platform::Log::SetEcho([](const platform::LogEntry& e) {
        std::fprintf(stderr, "[mimlet] %s: %s\n", std::string(platform::ToString(e.kind)).c_str(), e.text.c_str());
    });
    SdlLibraries libs;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }
    libs.video = true;
    // Sound is welcome but optional: without a device the game plays in silence.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        platform::Log::Warning(std::string("no audio: ") + SDL_GetError());
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "no text: %s\n", TTF_GetError());
        return 1;
    }
    libs.ttf = true;

    // Linear filtering for scaled textures. SDL looks at this hint when a texture is created, so
    // it has to be set before the first one is made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // A tap on a touch screen arrives as a finger event; its copy as a mouse click is not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_Window* window = SDL_CreateWindow("Mimlet Sort", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    // Frames are paced by the display, except in a timed or scripted run, which goes as fast as
    // it can.
    const bool timed = options.frames || options.script;
    const Uint32 flags = timed ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, flags);
    if (sdl == nullptr) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (sdl == nullptr) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        return 1;
    }
    // Ask what was actually granted: the accelerated renderer may lack vsync, and the software
    // fallback did not request it. When the flag is absent, the loop below paces itself with
    // SDL_Delay.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

    int status = 0;
    // Everything built inside this block is destroyed before the SDL renderer and window below,
    // which the game's renderer was given. An exception ends here too, so those two are still
    // released and the status is 1.
    try {
        platform::Content::SetRoot(options.assets);
        const std::filesystem::path storePath = options.store.value_or(desktop::DefaultStorePath());
        // The run receives pointers to the store, the audio and the device, so they are declared
        // ahead of it: locals are destroyed in reverse order, and the engine goes before what it
        // points to.
        platform::FileMedium medium(storePath);
        platform::Store store(medium);
        desktop::MixerAudioOut audio(options.assets / "sound");
        desktop::DesktopDevice device;
        // The stage is always the portrait design, so every window sees the same layout.
        const std::unique_ptr<platform::Engine> run = game::StartRun(
            game::BuiltinLevelTables(),
            {.store = &store, .audio = &audio, .device = &device,
             .seed = options.seed.value_or(game::EntropySeed())});
        platform::Engine& engine = *run;
        desktop::Keyboard keyboard(engine);
        desktop::DesktopRenderer renderer(sdl, engine, options.assets / "art", MIMLET_FONT_FILE);
        renderer.SetFocusRing([&keyboard] { return keyboard.Ring(); });
        engine.SetRenderer(&renderer);
        engine.SetTextMeasure(&renderer);

        const long lastFrame = options.frames.value_or(-1);
        bool shotWanted = false;
        bool paused = false;
        // One change of the window can send several events, such as focus lost and minimised, so
        // the engine is told just when the state really changes, and not after it has quit.
        auto pause = [&](bool p) {
            if (p == paused || engine.HasQuit()) return;
            paused = p;
            engine.Pause(p);
        };
        // Takes window points, turns them into renderer pixels and then into a stage point. With 2
        // pixels a point, (100, 200) becomes (200, 400) before StagePoint. Where StagePoint gives
        // nothing, no press is made, but the keyboard still learns that the pointer was used.
        auto press = [&](float x, float y) {
            keyboard.PointerUsed();
            const platform::Vector2 k = PixelsPerPoint(window, sdl);
            if (auto stage = renderer.StagePoint(x * k.x, y * k.y)) engine.Press(stage->x, stage->y);
        };
        std::optional<desktop::ScriptPlayer> script;
        if (options.script) {
            desktop::ScriptPlayer::Hooks hooks;
            // The box's centre as the engine places it, where a player would click.
            hooks.boxPoint = [&](int box) -> std::optional<platform::Vector2> {
                // The way of `press` in reverse: stage to renderer pixels, then divided back to
                // window points, so that a click there passes through the same conversion and
                // lands on the box. Pixel (200, 400) at 2 pixels a point is (100, 200).
                const auto stage = game::BoxScreenPoint(engine, box);
                if (!stage) return std::nullopt;
                const platform::Vector2 out = renderer.OutputPoint(*stage), k = PixelsPerPoint(window, sdl);
                return platform::Vector2{out.x / k.x, out.y / k.y};
            };
            hooks.printState = [&] { std::cout << game::StateReport(engine).dump() << std::endl; };
            hooks.screenshot = [&](const std::string& file) { return desktop::SaveScreenshot(sdl, file); };
            script.emplace(*options.script, SDL_GetWindowID(window), std::move(hooks));
        }

        Uint64 last = SDL_GetPerformanceCounter();
        const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
        double dt = 0;
        for (long frame = 0; !engine.HasQuit(); ++frame) {
            for (SDL_Event e; SDL_PollEvent(&e);) {
                switch (e.type) {
                    case SDL_QUIT: engine.Quit(); break;
                    case SDL_MOUSEBUTTONDOWN:
                        // SDL marks a click it made from a touch with this id; refusing it keeps
                        // one tap from pressing twice.
                        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                            press(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                        break;
                    case SDL_FINGERDOWN: {
                        // Finger positions run from 0 to 1 across the window, while `press` wants
                        // points: 0.5 in a 540-point window is 270.
                        int ww = 0, wh = 0;
                        SDL_GetWindowSize(window, &ww, &wh);
                        press(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
                        break;
                    }
                    case SDL_WINDOWEVENT:
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                            pause(true);
                        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                            pause(false);
                        break;
                    case SDL_APP_WILLENTERBACKGROUND: pause(true); break;
                    case SDL_APP_DIDENTERFOREGROUND: pause(false); break;
                    case SDL_KEYDOWN: {
                        // Without --screenshot there is no file to write to, and F12 goes on to
                        // the key map like other keys.
                        if (e.key.keysym.sym == SDLK_F12 && options.screenshot) {
                            shotWanted = true;
                            break;
                        }
                        // Escape belongs to the game (it closes panels): Ctrl+Q, or closing
                        // the window, quits.
                        const auto command = desktop::KeyCommandFor(e.key.keysym.sym, e.key.keysym.mod, e.key.repeat != 0);
                        if (!command) break;
                        if (command->kind == desktop::KeyCommand::Kind::Quit)
                            engine.Quit();
                        else
                            keyboard.Run(*command);
                        break;
                    }
                    default: break;
                }
            }
            if (engine.HasQuit()) break;
            // The first frame has no earlier one to measure from, so it advances by 0. With
            // --frames 60 the frames are numbered 0 to 60, and the 60 after the first add up to
            // one second.
            engine.Tick(frame == 0 ? 0 : dt);
            // Read before the present: afterwards the frame's pixels are no longer defined.
            if (options.screenshot && (shotWanted || frame == lastFrame)) {
                desktop::SaveScreenshot(sdl, *options.screenshot);
                shotWanted = false;
            }
            // Read before AfterFrame, which may play the last step: the frame that finishes the
            // script then still counts as scripted and takes the fixed step below.
            const bool scripted = script && !script->Done();
            if (scripted && !script->AfterFrame()) {
                status = 1;
                engine.Quit();
                break;
            }
            SDL_RenderPresent(sdl);
            if (frame == lastFrame) {
                engine.Quit();
                break;
            }

            // `last` is kept current although the step is fixed, so that when a script ends and
            // the player takes over, the first measured frame does not include the script's whole
            // running time.
            if (options.frames || scripted) {
                dt = kFixedFrame;
                last = SDL_GetPerformanceCounter();
                continue;
            }
            Uint64 now = SDL_GetPerformanceCounter();
            double elapsed = static_cast<double>(now - last) / ticksPerSecond;
            // Without display pacing, a frame is held to about 60 a second.
            if (!vsync && elapsed < kFixedFrame) {
                // After 6 ms of work about 10.67 ms remain, cut to 10 whole milliseconds. The time
                // is measured again because SDL_Delay can sleep longer than asked.
                SDL_Delay(static_cast<Uint32>((kFixedFrame - elapsed) * 1000));
                now = SDL_GetPerformanceCounter();
                elapsed = static_cast<double>(now - last) / ticksPerSecond;
            }
            last = now;
            // A 3-second stall counts as 0.25 s, and the rest is dropped, because `last` has
            // already moved to now.
            dt = elapsed < kLongestFrame ? elapsed : kLongestFrame;
        }
        // The renderer was declared after the engine and is destroyed first, so the engine must
        // let go of both pointers while they are still valid.
        engine.SetRenderer(nullptr);
        engine.SetTextMeasure(nullptr);
    } catch (const std::exception& e) {
        platform::Log::Exception(e);
        std::fprintf(stderr, "Mimlet Sort stopped: %s\n", e.what());
        status = 1;
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        Usage();
        return 2;
    }
    return Run(*options);
}
