// Device services: vibration, opening a web address, internet reachability, the player's wish for less motion.
#pragma once

#include <string>

namespace platform {

// A front end fills this in; the default does nothing and reports no network.
class Device {
public:
    virtual ~Device() = default;
    virtual void Vibrate() {}
    virtual void OpenURL(const std::string& /*address*/) {}
    virtual bool InternetReachable() const { return false; }
    // The player asked the system for less motion: what only decorates is shown still.
    virtual bool PrefersReducedMotion() const { return false; }
};

}  // namespace platform
