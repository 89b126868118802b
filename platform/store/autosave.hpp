// Saving a store's changes on its own, soon after they are made, so that a crash costs little.
#pragma once

#include <optional>

namespace platform {

class Store;

// A change waits a moment, so that the changes of one step go out in one write; a change the game
// wants saved at once (Store::SaveAtOnce) goes at the end of the step that made it. While saves
// fail, they are tried again now and then, and the first that works ends the failure.
class Autosave {
public:
    // Seconds of real time a change waits before it is saved.
    static constexpr double kDelay = 0.5;
    // Seconds between tries while saving fails.
    static constexpr double kRetry = 2;

    // Called once a step with the real seconds since the start.
    void Step(Store& store, double now);

private:
    std::optional<double> changedAt_;
    double nextTry_ = 0;
};

}  // namespace platform
