// The engine: clocks, scene, templates, pool, input, deferred work and the frame loop.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/device.hpp"
#include "platform/draw/draw_list.hpp"
#include "platform/draw/text_layout.hpp"
#include "platform/core/math.hpp"
#include "platform/scene/object_pool.hpp"
#include "platform/core/random.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/autosave.hpp"
#include "platform/time/scheduler.hpp"
#include "platform/time/time.hpp"
#include "platform/core/trace.hpp"
#include "platform/time/tween.hpp"

namespace platform {

class AudioOut;
class Camera;
class Store;

struct Screen {
    int width = 1080;
    int height = 1920;
};

// One engine is one run of the game. A front end creates it, builds the scene, and then calls
// Tick once per display frame with the real seconds elapsed; presses and the application's
// pause and quit come in between.
class Engine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // The engine of the running game, for the few static lookups that have no object to ask
    // (single instances, screen edges). An error when no engine exists.
    static Engine& Current();
    static Engine* TryCurrent();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scene& scene() { return *scene_; }
    TemplateStore& templates() { return templates_; }
    ObjectPool& pool() { return *pool_; }
    Scheduler& scheduler() { return scheduler_; }
    Random& random() { return random_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    // The persistent store; the front end owns it and sets it before the scene starts. The engine
    // saves its changes on its own at the end of a step (Autosave).
    Store& store();
    void SetStore(Store* store) { store_ = store; }
    // While held, the steps leave the store's changes unsaved; they go out once released. A
    // front end whose saving code is not loaded yet holds them (the browser's engine comes in two
    // parts, and no press reaches the game before the second).
    void HoldSaves(bool held) { savesHeld_ = held; }

    // Where sound goes; nullptr plays nothing.
    AudioOut* audio() const { return audio_; }
    void SetAudio(AudioOut* audio) { audio_ = audio; }

    // Device services; a front end sets its own, the default does nothing.
    Device& device() { return device_ != nullptr ? *device_ : nullDevice_; }
    void SetDevice(Device* device) { device_ = device; }
    // One vibration now, and an address opened in the device's browser or store app; both are
    // also written to the trace.
    void Vibrate();
    void OpenURL(const std::string& address);

    Tweens& tweens() { return tweens_; }
    Trace& trace() { return trace_; }

    // The first active camera of the scene, or nullptr.
    Camera* mainCamera() const;

    // A press at a screen point (pixels, origin bottom-left), delivered on the next frame.
    void Press(float x, float y) { presses_.push_back({x, y}); }
    // Presses delivered so far, each counted before it reaches what it lands on: a component
    // that compares the count across frames learns that a press came, wherever it landed.
    std::uint64_t pressesDelivered() const { return pressesDelivered_; }

    void Tick(double realSeconds);
    void Pause(bool pauseStatus);
    // Quit: every component hears it, then every object is destroyed. Later ticks do nothing.
    void Quit();
    bool HasQuit() const { return quit_; }

    // The interface is laid out on a canvas of the design screen's size, stretched to the
    // screen: these convert between the two.
    static constexpr float kCanvasWidth = 1080;
    static constexpr float kCanvasHeight = 1920;
    Vector2 CanvasPoint(Vector2 screenPoint) const;
    Vector2 ScreenPoint(Vector2 canvasPoint) const;

    const DrawList& drawList() const { return drawList_; }
    // Whether the player asked for less motion, as the device said while this frame's draw list
    // was built: the decorations (idle hops, sparks) are then left out of it.
    bool reducedMotion() const { return reducedMotion_; }
    void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
    // The front end's measures of its texts, for the draw list's texts to come laid out; each
    // draw list asks it how large the screen is drawn, as it asks the device for less motion.
    void SetTextMeasure(TextMeasure* measure) { texts_.SetMeasure(measure); }
    // Lays the draw list's texts out again, for a list drawn again after the layout changed.
    void LayOutTexts();

private:
    void DeliverPresses();
    void BuildDrawList();

    Time time_;
    TemplateStore templates_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<ObjectPool> pool_;
    Scheduler scheduler_;
    Random random_;
    Screen screen_;
    Store* store_ = nullptr;
    Autosave autosave_;
    bool savesHeld_ = false;
    AudioOut* audio_ = nullptr;
    Device nullDevice_;
    Device* device_ = nullptr;
    Tweens tweens_{time_.frameCount};
    Trace trace_;
    std::vector<Vector2> presses_;
    std::uint64_t pressesDelivered_ = 0;
    DrawList drawList_;
    TextLayouts texts_;
    bool reducedMotion_ = false;
    Renderer* renderer_ = nullptr;
    bool quit_ = false;
};

}  // namespace platform
