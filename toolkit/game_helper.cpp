// Screen helpers.
#include "toolkit/game_helper.hpp"

#include <cmath>
#include <optional>

#include "platform/draw/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/scene/run_statics.hpp"

namespace toolkit {
namespace {
// Derives screen edges, ratios and sprite sizes from the main camera and the screen, and lists,
// hides or destroys child objects. The world-space edges are the only state kept between calls;
// both corner getters read them through ScreenEdges. Code that needs the camera goes through
// MainCamera and code that destroys children through SceneOf, and each throws when what it looks
// for is absent.
struct Edges {
    platform::Vector3 bottomLeft, topRight;
};

platform::Camera& MainCamera(platform::Engine& engine) {
    platform::Camera* camera = engine.mainCamera();
    if (camera == nullptr) throw platform::NullReferenceError("There is no main camera");
    return *camera;
}

// Fills the cache on first use and returns a reference into it, which holds only until the reset
// hook empties the cache. If there is no main camera the exception leaves the cache empty, so a
// later call tries again.
const Edges& ScreenEdges() {
    static std::optional<Edges> edges;
    // A static initialiser runs once per process, so the reset hook is registered a single time
    // however often the edges are read.
    static const bool registered = [] {
        platform::RunStatics::Register([] { edges.reset(); });
        return true;
    }();
    (void)registered;
    if (!edges) {
        platform::Engine& engine = platform::Engine::Current();
        platform::Camera& camera = MainCamera(engine);
        const auto& s = engine.screen();
        edges = Edges{camera.ScreenToWorldPoint({0, 90, 0}),
                      camera.ScreenToWorldPoint(
                          {static_cast<float>(s.width), static_cast<float>(s.height), 0})};
    }
    return *edges;
}

platform::Scene& SceneOf(platform::GameObject& t) {
    if (t.scene() == nullptr)
        throw platform::RuntimeError("The children of a template cannot be destroyed: " + t.name());
    return *t.scene();
}

// Independent of the floating-point environment's rounding mode.
float RoundHalfToEven(float x) {
    const float floor = std::floor(x);
    const float rest = x - floor;
    // On an exact half the floor is kept if even and raised if odd: 2.5 gives 2, 3.5 gives 4, and
    // -2.5 has floor -3 and gives -2.
    if (rest > 0.5f || (rest == 0.5f && std::fmod(floor, 2.0f) != 0)) return floor + 1;
    return floor;
}
}  // namespace

platform::Vector3 GameHelper::bottomLeft() {
    return ScreenEdges().bottomLeft;
}
platform::Vector3 GameHelper::topRight() {
    return ScreenEdges().topRight;
}

float GameHelper::GetRatio() {
    return MainCamera(platform::Engine::Current()).aspect() / 0.5625f;
}

void GameHelper::DeleteAllChilds(platform::GameObject& t) {
    // Destroyed children stay in the list until the end of the frame, so indexing is stable.
    const std::vector<platform::GameObject*> children = t.children();
    // Fetched before the loop, so an object without a scene throws even when it has no children.
    platform::Scene& scene = SceneOf(t);
    for (std::size_t i = 0; i < children.size(); ++i) scene.Destroy(*children[i]);
}

void GameHelper::HideAllChilds(platform::GameObject& t) {
    // Walks a copy, so a change to the child list while a child is switched off cannot invalidate
    // the loop.
    const std::vector<platform::GameObject*> children = t.children();
    for (platform::GameObject* child : children) child->SetActive(false);
}

void GameHelper::DeleteDestroyImmediateAllChilds(platform::GameObject& t) {
    platform::Scene& scene = SceneOf(t);
    // The count is taken once and bounds the loop, so children added meanwhile do not prolong it.
    const std::size_t n = t.children().size();
    for (std::size_t k = 0; k < n; ++k) {
        // The current first child: destroyed ones no longer count.
        platform::GameObject* first = nullptr;
        for (platform::GameObject* child : t.children()) {
            if (!child->IsDestroyed()) {
                first = child;
                break;
            }
        }
        if (first == nullptr) return;
        scene.Destroy(*first);
    }
}

float GameHelper::Round(float value, int digits) {
    // For 0.125 and 2 digits, p is 100 and v is 12.5, which rounds to the even 12 and gives 0.12;
    // 0.375 becomes 37.5, then 38, and gives 0.38.
    const float p = static_cast<float>(std::pow(10.0, digits));
    const float v = p * value;
    return RoundHalfToEven(v) / p;
}

std::vector<platform::GameObject*> GameHelper::GetAllObjectsInScene() {
    std::vector<platform::GameObject*> list;
    // The kept-across-scenes flag is tested on roots only; a skipped root takes its whole subtree
    // with it.
    for (platform::GameObject* root : platform::Engine::Current().scene().RootObjects())
        if (!root->keptAcrossScenes()) FindAllChild(*root, list);
    return list;
}

void GameHelper::FindAllChild(platform::GameObject& t, std::vector<platform::GameObject*>& list) {
    // Added before its children, which puts each parent ahead of its descendants. The caller
    // vouches for `t` itself, as only children are tested for destruction.
    list.push_back(&t);
    for (platform::GameObject* child : t.children())
        if (!child->IsDestroyed()) FindAllChild(*child, list);
}

void GameHelper::SetSizeFollowWidth(platform::Image& img, int maxWidth) {
    if (img.sprite.name.empty()) return;
    const platform::Vector2 size = img.sprite.size;
    const float width = static_cast<float>(maxWidth);
    // A 200 by 100 sprite with `maxWidth` 50 gives 100 / 200 * 50 = 25, so the image becomes 50 by
    // 25.
    img.rect.size = {width, size.y / size.x * width};
}

void GameHelper::SetSizeFollowHeight(platform::Image& img, int maxHeight) {
    if (img.sprite.name.empty()) return;
    const platform::Vector2 size = img.sprite.size;
    const float height = static_cast<float>(maxHeight);
    // The same sprite with `maxHeight` 50 gives 50 / 0.5 = 100, so the image becomes 100 by 50.
    img.rect.size = {height / (size.y / size.x), height};
}

platform::Vector3 GameHelper::GetSizeScaleOfSprite(const platform::SpriteRenderer& sprite) {
    platform::Engine& engine = platform::Engine::Current();
    const float o = MainCamera(engine).orthographicSize;
    const double H = engine.screen().height, W = engine.screen().width;
    // The absolute value keeps the result positive for an object mirrored by a negative x scale.
    const float w = std::fabs(sprite.sprite.size.x * sprite.gameObject().lossyScale().x);
    // On a 1080 by 1920 screen with o = 5 this is 10 / 1920 * 1080 / 5 = 1.125, so a sprite 2.25
    // units wide gets a scale of 0.5.
    const float k = static_cast<float>((static_cast<double>(o + o) / H * W) / o);
    const float s = k / w;
    return {s, s, s};
}

platform::Color GameHelper::GetColorFromString(std::string_view hex) {
    platform::Color color{0, 0, 0, 0};
    platform::TryParseHtmlString(hex, color);
    return color;
}

}  // namespace toolkit
