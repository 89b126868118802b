// Device services: vibration, opening a web address, internet reachability.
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
};

}  // namespace platform
