// Static state that belongs to one run.
#include "platform/scene/run_statics.hpp"

#include <vector>

namespace platform {
namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

void RunStatics::Register(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void RunStatics::ResetAll() {
    for (auto& r : Resets()) r();
}

}  // namespace platform
