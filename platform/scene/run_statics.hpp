// Static state that belongs to one run of the game (single instances, the game controller).
#pragma once

#include <functional>

namespace platform {

// Each new engine starts a new run: every registered reset runs, so that two runs in one
// process (two tests, a restart in the CLI) never see each other's statics.
class RunStatics {
public:
    static void Register(std::function<void()> reset);
    static void ResetAll();
};

}  // namespace platform
