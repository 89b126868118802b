// The figure's keyframes and the sparks' flight, turned into layers with transforms.
#include "platform/draw/look.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace platform {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kEver = std::numeric_limits<float>::infinity();

// The curves a keyframe's value follows over its phase u.
enum class Shape : std::uint8_t {
    One,
    Ramp,      // u
    Bump,      // up and down again over 0..1, nothing outside
    BumpHeld,  // the bump, held just past its end from u = 1 on
    Smooth,    // 0 to 1 with a smooth start and end, held outside
    BackOut,   // 0 to 1, overshooting and settling back, held outside
    FallAway,  // 1 - u², from rest to the ground
    Wave,      // one full sine wave per unit of u
    Decay,     // 1 down to 0 at u = 1, held at 0
};

float Value(Shape shape, float u) {
    switch (shape) {
        case Shape::One: return 1;
        case Shape::Ramp: return u;
        case Shape::Bump: return u <= 0 || u >= 1 ? 0 : std::sin(kPi * u);
        case Shape::BumpHeld: return Value(Shape::Bump, std::min(u, 1.0f) * 0.999f);
        case Shape::Smooth: return u <= 0 ? 0 : u >= 1 ? 1 : u * u * (3 - 2 * u);
        case Shape::BackOut: {
            constexpr float c = 1.9f;
            u = std::clamp(u, 0.0f, 1.0f) - 1;
            return 1 + (c + 1) * u * u * u + c * u * u;
        }
        case Shape::FallAway: return 1 - u * u;
        case Shape::Wave: return std::sin(2 * kPi * u);
        case Shape::Decay: return std::max(0.0f, 1 - u);
    }
    return 0;
}

// shape((t - from) / length) at the animation's time t.
struct Phase {
    Shape shape = Shape::One;
    float from = 0, length = 1;
    float At(float t) const { return Value(shape, (t - from) / length); }
};

enum class Channel : std::uint8_t { Lift, Width, Height, Turn };

// A channel of the pose gains amount × f × g.
struct Term {
    Channel channel;
    float amount;
    Phase f, g;
};

// From `start` until `end`, the pose is the base (dy, sx, sy, look, open) plus the terms
// [first, first + count).
struct Span {
    std::uint8_t animation;  // in kAnimations
    float start, end;
    float dy, sx, sy, look;
    bool open;
    std::uint8_t first, count;
};

// While `start` < t < `end` the figure blinks, or has its mouth open.
struct Window {
    std::uint8_t animation;
    bool blink;
    float start, end;
};

// The animations with keyframes.
constexpr std::string_view kAnimations[] = {"Pick Acion_test", "Fall", "Idle"};
enum : std::uint8_t { kPick, kFall, kIdle, kNone };
constexpr float kLift = 0.28f;  // how high a lifted mimlet floats, in figure heights

constexpr Term kTerms[] = {
    // The pick: a crouch,
    {Channel::Width, 0.14f, {Shape::Ramp, 0, 0.07f}, {}},
    {Channel::Height, -0.16f, {Shape::Ramp, 0, 0.07f}, {}},
    // then a springy stretch up with a wiggle; it hovers, lifted, until it moves.
    {Channel::Lift, kLift, {Shape::BackOut, 0.07f, 0.2f}, {}},
    {Channel::Lift, 0.02f, {Shape::Wave, 0, 2 * kPi / 5.2f}, {Shape::Smooth, 0.07f, 0.2f}},
    {Channel::Height, 0.2f, {Shape::BumpHeld, 0.07f, 0.2f}, {}},
    {Channel::Width, -0.12f, {Shape::BumpHeld, 0.07f, 0.2f}, {}},
    {Channel::Turn, 0.22f, {Shape::Wave, 0.07f, 0.16f}, {Shape::Decay, 0.07f, 0.55f}},
    // The fall: down from the lifted height, stretched by the speed,
    {Channel::Lift, kLift, {Shape::FallAway, 0, 0.22f}, {}},
    // then a squash as it lands.
    {Channel::Height, -0.26f, {Shape::Bump, 0.22f, 0.24f}, {}},
    {Channel::Width, 0.22f, {Shape::Bump, 0.22f, 0.24f}, {}},
    // Idle: a landing squash,
    {Channel::Height, -0.18f, {Shape::Bump, 0, 0.14f}, {}},
    {Channel::Width, 0.14f, {Shape::Bump, 0, 0.14f}, {}},
    // a happy hop,
    {Channel::Lift, 0.16f, {Shape::Bump, 0.14f, 0.36f}, {}},
    {Channel::Height, 0.08f, {Shape::Bump, 0.14f, 0.36f}, {}},
    {Channel::Width, -0.05f, {Shape::Bump, 0.14f, 0.36f}, {}},
    {Channel::Turn, 0.06f, {Shape::Wave, 0.14f, 0.36f}, {}},
    // a squash again, and a small hop.
    {Channel::Height, -0.12f, {Shape::Bump, 0.5f, 0.12f}, {}},
    {Channel::Width, 0.1f, {Shape::Bump, 0.5f, 0.12f}, {}},
    {Channel::Lift, 0.06f, {Shape::Bump, 0.62f, 0.24f}, {}},
};

constexpr Span kSpans[] = {
    {kPick, -kEver, 0.07f, 0, 1, 1, 0, false, 0, 2},
    {kPick, 0.07f, kEver, 0, 0.96f, 1.06f, 1, true, 2, 5},
    {kFall, -kEver, 0.22f, 0, 0.93f, 1.1f, 0, true, 7, 1},
    {kFall, 0.22f, 0.46f, 0, 1, 1, 0, false, 8, 2},
    {kIdle, -kEver, 0.14f, 0, 1, 1, 0, false, 10, 2},
    {kIdle, 0.14f, 0.5f, 0, 1, 1, 0, false, 12, 4},
    {kIdle, 0.5f, 0.62f, 0, 1, 1, 0, false, 16, 2},
    {kIdle, 0.62f, 0.86f, 0, 1, 1, 0, false, 18, 1},
};

constexpr Window kWindows[] = {
    {kFall, true, 0.26f, 0.42f},  // the squash past half its depth
    {kIdle, false, 0.212f, 0.428f},  // the middle of the hop
    {kIdle, true, 0.9f, 1.04f},
};

// The sparks' pictures, taken in turn.
constexpr const char* kSparks[] = {"particles", "particles_pink", "particles_blue"};
constexpr int kSparkCount = 16;
constexpr float kSparkFlight = 0.8f;  // seconds until the sparks are out and down

int AnimationOf(std::string_view name) {
    int a = kPick;
    while (a < kNone && kAnimations[a] != name) ++a;
    return a;
}

FigurePose Pose(int animation, float t, bool calm) {
    FigurePose p;
    if (calm && animation == kIdle) return p;
    for (const Span& s : kSpans) {
        if (animation != s.animation || t < s.start || t >= s.end) continue;
        p.dy = s.dy;
        p.sx = s.sx;
        p.sy = s.sy;
        p.look = s.look;
        p.open = s.open;
        for (int i = s.first; i < s.first + s.count; ++i) {
            const Term& term = kTerms[i];
            const float v = term.amount * term.f.At(t) * term.g.At(t);
            float* channel[] = {&p.dy, &p.sx, &p.sy, &p.rot};
            *channel[static_cast<int>(term.channel)] += v;
        }
    }
    for (const Window& w : kWindows)
        if (animation == w.animation && t > w.start && t < w.end) (w.blink ? p.blink : p.open) = true;
    return p;
}
}  // namespace

FigurePose PoseAt(std::string_view animation, float t, bool calm) { return Pose(AnimationOf(animation), t, calm); }

void PoseFigure(DrawCommand& cmd, std::string_view figure, std::string_view skin, std::string_view animation,
                float t, bool calm) {
    const int a = AnimationOf(animation);
    const FigurePose pose = Pose(a, t, calm);
    cmd.motion = a == kPick ? Motion::Lift : a == kFall ? Motion::Fall : pose.AtRest() ? Motion::None : Motion::Hop;
    const float r = cmd.size.y != 0 ? cmd.size.x / cmd.size.y : 0;
    const float c = std::cos(pose.rot), s = std::sin(pose.rot);
    // Scaled, then turned, about the middle of the feet, which is lifted from the bottom edge.
    const Affine posed{pose.sx * c, pose.sx * s, -pose.sy * s, pose.sy * c, 0, 0.5f - pose.dy};
    // Rasterised a little larger than drawn, so that a stretch up stays sharp.
    const Vector2 raster{1.25f * r, 1.25f};
    // Sized once and filled in place: the engine's wasm carries no growing of the list.
    cmd.layers = std::vector<DrawLayer>(3);
    for (DrawLayer& l : cmd.layers) {
        l.sprite = figure;
        l.transform = posed;
        l.x = -r / 2;
        l.y = -1;
        l.w = r;
        l.h = 1;
        l.raster = raster;
    }
    std::string& body = cmd.layers[0].sprite;
    body += "/body_";
    for (const char ch : skin) body += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    cmd.layers[1].sprite += pose.blink ? "/eyes_closed" : "/eyes";
    cmd.layers[1].y -= 0.025f * pose.look;
    cmd.layers[2].sprite += pose.open ? "/mouth_open" : "/mouth";
}

void SparkBurst(DrawCommand& cmd, float t) {
    cmd.motion = Motion::Sparks;
    const float r = cmd.size.y != 0 ? cmd.size.x / cmd.size.y : 0;
    const float u = std::min(t / kSparkFlight, 1.0f);
    const float away = 1 - (1 - u) * (1 - u);
    cmd.layers = std::vector<DrawLayer>(kSparkCount);
    for (int i = 0; i < kSparkCount; ++i) {
        // Each spark's angle, speed, spin and size come from a fixed hash of its number.
        const double hash = std::sin(i * 12.9898 + 4.1414) * 43758.5453;
        const float f = static_cast<float>(hash - std::floor(hash));
        const float angle = (static_cast<float>(i) / kSparkCount) * 2 * kPi + f * 0.5f;
        const float speed = 0.6f + 0.5f * f, spin = (f - 0.5f) * 10, scale = 0.3f + 0.18f * f;
        const float d = speed * r * 1.3f * away;
        const float z = r * scale * (1 - 0.45f * u);
        const float c = std::cos(spin * t), s = std::sin(spin * t);
        DrawLayer& l = cmd.layers[static_cast<std::size_t>(i)];
        l.sprite = kSparks[i % 3];
        l.transform = {c, s, -s, c, std::cos(angle) * d, -std::sin(angle) * d + 0.45f * u * u};
        l.x = l.y = -z / 2;
        l.w = l.h = z;
        l.raster = {0.48f * r, 0.48f * r};
    }
}

}  // namespace platform
