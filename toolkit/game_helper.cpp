// Screen helpers.
#include "toolkit/game_helper.hpp"

#include <optional>

#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "platform/run_statics.hpp"

namespace toolkit {
namespace {
struct Edges {
    platform::Vector3 bottomLeft, topRight;
};

const Edges& ScreenEdges() {
    static std::optional<Edges> edges;
    static const bool registered = [] {
        platform::RunStatics::Register([] { edges.reset(); });
        return true;
    }();
    (void)registered;
    if (!edges) {
        platform::Engine& engine = platform::Engine::Current();
        platform::Camera* camera = engine.mainCamera();
        if (camera == nullptr) throw platform::NullReferenceError("There is no main camera");
        const auto& s = engine.screen();
        edges = Edges{camera->ScreenToWorldPoint({0, 90, 0}),
                      camera->ScreenToWorldPoint(
                          {static_cast<float>(s.width), static_cast<float>(s.height), 0})};
    }
    return *edges;
}
}  // namespace

platform::Vector3 GameHelper::bottomLeft() { return ScreenEdges().bottomLeft; }
platform::Vector3 GameHelper::topRight() { return ScreenEdges().topRight; }

}  // namespace toolkit
