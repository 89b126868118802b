// Device services: vibration, opening a web address, internet reachability, keeping the
// saves, the player's wish for less motion.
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
    // Asks the device to keep what the game saved even when it clears space for others; the
    // answer is the device's affair. Where saves are files, there is nothing to ask.
    virtual void KeepStorage() {}
    // The player asked the system for less motion: what only decorates is shown still.
    virtual bool PrefersReducedMotion() const { return false; }
};

}  // namespace platform
