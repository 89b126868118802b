// Conditional warnings and assertions, with texts made by the toolkit's composite formatting.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

#include "platform/core/errors.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/core/log.hpp"
#include "toolkit/utility_game.hpp"

namespace toolkit {

// A `context` is the scene object an entry concerns (it may be nullptr). The engine's log keeps
// texts only, so the entry is the message alone; the context is accepted for the callers' sake.
// Formatted texts come from UtilityGame::Format, so a format that cannot be applied gives
// "Error Content!". When a condition holds, Warning and Assert do nothing at all: the text is
// not even formatted.
class Common {
public:
    // Both do nothing: plain logging is switched off here.
    static void Log(const platform::FormatArg& /*message*/) {}
    template <class... Args>
    requires(std::convertible_to<const Args&, platform::FormatArg>&&...) static void Log(
        std::string_view /*format*/, const Args&... /*args*/) {}

    static void LogWarning(const platform::FormatArg& message,
                           const platform::GameObject* /*context*/) {
        platform::Log::Warning(message.ToText());
    }
    template <class... Args>
    requires(std::convertible_to<const Args&, platform::FormatArg>&&...) static void LogWarning(
        const platform::GameObject* /*context*/, std::string_view format, const Args&... args) {
        platform::Log::Warning(UtilityGame::Format(format, args...));
    }

    static void Warning(bool condition, const platform::FormatArg& message) {
        if (!condition) platform::Log::Warning(message.ToText());
    }
    static void Warning(bool condition, const platform::FormatArg& message,
                        const platform::GameObject* /*context*/) {
        if (!condition) platform::Log::Warning(message.ToText());
    }
    template <class... Args>
    requires(std::convertible_to<const Args&, platform::FormatArg>&&...) static void Warning(
        bool condition, const platform::GameObject* /*context*/, std::string_view format,
        const Args&... args) {
        if (!condition) platform::Log::Warning(UtilityGame::Format(format, args...));
    }

    // platform::RuntimeError: with its default message, with `message`, or with the formatted
    // text.
    static void Assert(bool condition) {
        if (!condition) throw platform::RuntimeError();
    }
    static void Assert(bool condition, const std::string& message) {
        if (!condition) throw platform::RuntimeError(message);
    }
    template <class... Args>
    requires(sizeof...(Args) > 0 && (std::convertible_to<const Args&, platform::FormatArg> &&
                                     ...)) static void Assert(bool condition,
                                                              std::string_view format,
                                                              const Args&... args) {
        if (!condition) throw platform::RuntimeError(UtilityGame::Format(format, args...));
    }
};

}  // namespace toolkit
