// The toolkit's log.
#include "toolkit/events/log.hpp"

#include "platform/core/log.hpp"

namespace toolkit {

// Each call turns its message into text, puts the level's prefix in front and passes one string to
// the platform log's function for that level.
void Log::Info(const platform::FormatArg& message) {
    platform::Log::Info("Info : " + message.ToText());
}

void Log::Warning(const platform::FormatArg& message) {
    platform::Log::Warning("Warning : " + message.ToText());
}

void Log::Error(const platform::FormatArg& message) {
    platform::Log::Error("Error : " + message.ToText());
}

}  // namespace toolkit
