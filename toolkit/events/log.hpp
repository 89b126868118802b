// The toolkit's log: prefixed information, warning and error entries in the engine's log.
#pragma once

#include "platform/text/text_format.hpp"

namespace toolkit {

// A message is any value, written by its text form (platform::FormatArg); an absent message
// (nullptr, or nothing at all) leaves the prefix alone.
class Log {
public:
    static void Info(const platform::FormatArg& message = {});
    static void Warning(const platform::FormatArg& message = {});
    static void Error(const platform::FormatArg& message = {});
};

}  // namespace toolkit
