// The engine's frame loop.
#include "platform/core/engine.hpp"

#include <algorithm>

#include "platform/core/stable_sort.hpp"
#include "platform/draw/animated.hpp"
#include "platform/draw/camera.hpp"
#include "platform/draw/screen_placement.hpp"
#include "platform/scene/run_statics.hpp"
#include "platform/store/store.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/ui.hpp"

namespace platform {
namespace {
// Runs the game one frame at a time and keeps a pointer to the engine that static lookups use. A
// tick moves the clocks, delivers queued presses, runs component steps, deferred calls and
// effects, removes destroyed objects, then builds and draws the list and lets the autosave look at
// the store. The order matters: each stage sees what the earlier ones changed in the same frame.
// Quitting ends all this, since later ticks return at once.
Engine* g_current = nullptr;
}

Engine::Engine() : scheduler_(time_) {
    RunStatics::ResetAll();
    scene_ = std::make_unique<Scene>(*this);
    pool_ = std::make_unique<ObjectPool>(*scene_);
    g_current = this;
}

Engine::~Engine() {
    // The pool was built on a reference to the scene, so it goes first.
    pool_.reset();
    scene_.reset();
    // A newer engine may have taken the pointer since; clearing it then would cut that one off.
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
    if (g_current == nullptr) throw NullReferenceError("No engine is running");
    return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

Store& Engine::store() {
    if (store_ == nullptr) throw NullReferenceError("No persistent store is set");
    return *store_;
}

Camera* Engine::mainCamera() const { return scene_->FindObjectOfType<Camera>(); }

void Engine::Tick(double realSeconds) {
    if (quit_) return;
    if (realSeconds < 0) realSeconds = 0;
    // 1. clocks
    time_.frameCount += 1;
    time_.unscaledDeltaTime = static_cast<float>(realSeconds);
    // Only scaled time follows timeScale: 0.02 real seconds at a scale of 0.5 add 0.01 here, while
    // realtimeSinceStartup still gains 0.02.
    time_.deltaTime = static_cast<float>(realSeconds * time_.timeScale);
    time_.time += realSeconds * time_.timeScale;
    time_.realtimeSinceStartup += realSeconds;
    // 2. input; anything made since the last frame starts first, so that no object receives a
    // press before its start step has run
    scene_->RunStartSteps();
    DeliverPresses();
    // 3. start steps, then per-frame steps
    scene_->RunStartSteps();
    scene_->RunUpdateSteps();
    // 4. deferred work
    scheduler_.RunDue();
    // 5. running effects: tweens first, then skeletons, particles and clips
    RunGuarded([&] { tweens_.Advance(time_.deltaTime); });
    const float dt = time_.deltaTime;
    scene_->ForEachActiveComponent([dt](Component& c) {
        if (auto* a = ComponentCast<Animated>(&c)) a->Advance(dt);
    });
    // 6. destruction
    scene_->FlushDestroyed();
    // 7. drawing
    BuildDrawList();
    if (renderer_ != nullptr) RunGuarded([&] { renderer_->Draw(drawList_); });
    // 8. what the step changed in the store
    if (store_ != nullptr && !savesHeld_) RunGuarded([&] { autosave_.Step(*store_, time_.realtimeSinceStartup); });
}

void Engine::DeliverPresses() {
    // In arrival order; a press that arrives during delivery goes out in this frame too.
    for (std::size_t next = 0; next < presses_.size(); ++next) {
        // Taken by value, because a handler that calls Press can make the vector reallocate and
        // leave a reference dangling.
        const Vector2 p = presses_[next];
        ++pressesDelivered_;
        // A button takes the press for itself; tap areas are tried only when none is hit.
        if (Button* button = ButtonAt(scene_->FindObjectsOfType<Button>(), CanvasPoint(p))) {
            button->Click();
            continue;
        }
        Camera* camera = mainCamera();
        if (camera == nullptr) continue;
        const Vector3 world = camera->ScreenToWorldPoint({p.x, p.y, 0});
        TapArea* best = nullptr;
        // The highest order wins, and on a tie the area found later, because of the >=.
        for (TapArea* area : scene_->FindObjectsOfType<TapArea>())
            if (area->Contains(world) && (best == nullptr || area->order >= best->order))
                best = area;
        if (best == nullptr) continue;
        GameObject& target = best->gameObject();
        std::vector<Component*> receivers;
        // The pointers are copied first so that a handler adding components cannot upset the loop.
        // The check before each call stops delivery once a handler has destroyed the target.
        for (const auto& c : target.components()) receivers.push_back(c.get());
        for (Component* c : receivers)
            if (!target.IsDestroyed()) RunGuarded([c] { c->OnPointerDown(); });
    }
    presses_.clear();
}

Vector2 Engine::CanvasPoint(Vector2 screenPoint) const {
    // On a screen 540 wide the factor is 2, so x = 100 becomes 200. A zero size gives a factor of
    // 1 and avoids dividing by zero.
    const float sx = screen_.width > 0 ? kCanvasWidth / static_cast<float>(screen_.width) : 1;
    const float sy = screen_.height > 0 ? kCanvasHeight / static_cast<float>(screen_.height) : 1;
    return {screenPoint.x * sx, screenPoint.y * sy};
}

Vector2 Engine::ScreenPoint(Vector2 canvasPoint) const {
    return {canvasPoint.x * static_cast<float>(screen_.width) / kCanvasWidth,
            canvasPoint.y * static_cast<float>(screen_.height) / kCanvasHeight};
}

void Engine::BuildDrawList() {
    drawList_.commands.clear();
    reducedMotion_ = device().PrefersReducedMotion();
    for (GameObject* o : scene_->Objects()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (const auto* d = ComponentCast<const Drawable>(c.get()))
                RunGuarded([&] { d->AppendDrawCommands(drawList_.commands); });
    }
    // Sorts by space, then by order. Being stable, it leaves equal commands in the sequence they
    // were appended, so scene and component order decide who is drawn later.
    StableSort(drawList_.commands, [](const DrawCommand& a, const DrawCommand& b) {
        if (a.space != b.space) return a.space < b.space;
        return a.order < b.order;
    });
    LayOutTexts();
}

void Engine::Vibrate() {
    trace_.Record(TraceKind::Vibration, "vibrate", time_.time);
    RunGuarded([&] { device().Vibrate(); });
}

void Engine::OpenURL(const std::string& address) {
    // Traced before the device is asked, so the request is on record whatever the device does.
    trace_.Record(TraceKind::OpenAddress, address, time_.time);
    RunGuarded([&] { device().OpenURL(address); });
}

void Engine::Pause(bool pauseStatus) {
    if (quit_) return;
    scene_->NotifyPause(pauseStatus);
}

void Engine::Quit() {
    if (quit_) return;
    scene_->NotifyQuit();
    // Set after the notice, so HasQuit still reads false while components hear it, and before the
    // objects are destroyed.
    quit_ = true;
    scene_->DestroyAll();
}

void Engine::LayOutTexts() { texts_.LayOut(drawList_.commands, ScreenPlacement(*this)); }

}  // namespace platform
