// The figure's keyframes as smooth functions of the animation time.
#include "app/desktop/figure_pose.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace desktop {
namespace {
constexpr float kLift = 0.28f;  // how high a lifted mimlet floats, in figure heights
constexpr float kPi = std::numbers::pi_v<float>;

float Smooth(float u) { return u <= 0 ? 0 : u >= 1 ? 1 : u * u * (3 - 2 * u); }
float Bump(float u) { return u <= 0 || u >= 1 ? 0 : std::sin(kPi * u); }
float BackOut(float u) {
    constexpr float c = 1.9f;
    u = std::clamp(u, 0.0f, 1.0f) - 1;
    return 1 + (c + 1) * u * u * u + c * u * u;
}
}  // namespace

FigurePose PoseAt(std::string_view animation, float t) {
    FigurePose p;
    if (animation == "Pick Acion_test") {
        // A crouch, a springy stretch up with a wiggle, then it hovers, lifted, until it moves.
        if (t < 0.07f) {
            const float u = t / 0.07f;
            p.sx = 1 + 0.14f * u;
            p.sy = 1 - 0.16f * u;
            return p;
        }
        const float u = (t - 0.07f) / 0.2f;
        p.dy = kLift * BackOut(u) + 0.02f * std::sin(t * 5.2f) * Smooth(u);
        const float stretch = Bump(std::min(u, 1.0f) * 0.999f) * 0.2f;
        p.sy = 1.06f + stretch;
        p.sx = 0.96f - stretch * 0.6f;
        p.rot = 0.22f * std::sin((t - 0.07f) * kPi * 2 / 0.16f) * std::max(0.0f, 1 - (t - 0.07f) / 0.55f);
        p.open = true;
        p.look = 1;
    } else if (animation == "Fall") {
        // Down from the lifted height, stretched by the speed, then a squash as it lands.
        if (t < 0.22f) {
            const float u = t / 0.22f;
            p.dy = kLift * (1 - u * u);
            p.sy = 1.1f;
            p.sx = 0.93f;
            p.open = true;
        } else if (t < 0.46f) {
            const float s = Bump((t - 0.22f) / 0.24f);
            p.sy = 1 - 0.26f * s;
            p.sx = 1 + 0.22f * s;
            p.blink = s > 0.5f;
        }
    } else if (animation == "Idle") {
        // A landing squash, a happy hop, a small one, and a blink.
        if (t < 0.14f) {
            const float s = Bump(t / 0.14f);
            p.sy = 1 - 0.18f * s;
            p.sx = 1 + 0.14f * s;
        } else if (t < 0.5f) {
            const float u = (t - 0.14f) / 0.36f;
            p.dy = 0.16f * Bump(u);
            p.sy = 1 + 0.08f * Bump(u);
            p.sx = 1 - 0.05f * Bump(u);
            p.rot = 0.06f * std::sin(u * kPi * 2);
            p.open = u > 0.2f && u < 0.8f;
        } else if (t < 0.62f) {
            const float s = Bump((t - 0.5f) / 0.12f);
            p.sy = 1 - 0.12f * s;
            p.sx = 1 + 0.1f * s;
        } else if (t < 0.86f) {
            p.dy = 0.06f * Bump((t - 0.62f) / 0.24f);
        }
        p.blink = p.blink || (t > 0.9f && t < 1.04f);
    }
    return p;
}

}  // namespace desktop
