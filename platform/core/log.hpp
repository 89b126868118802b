// The engine's log: information, warning, error and exception entries, kept in order.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogKind { Info, Warning, Error, Exception };

std::string_view ToString(LogKind kind);

struct LogEntry {
    LogKind kind;
    std::string text;
};

// One log for the process, like an engine console. Entries are kept until taken, so that a
// front end or a test can read what happened since it last looked; an optional echo sees every
// entry as it is written.
class Log {
public:
    static void Info(std::string_view text) { Write(LogKind::Info, text); }
    static void Warning(std::string_view text) { Write(LogKind::Warning, text); }
    static void Error(std::string_view text) { Write(LogKind::Error, text); }
    static void Exception(const std::exception& e);
    static void Write(LogKind kind, std::string_view text);

    // Entries written since the last call; the log is then empty.
    static std::vector<LogEntry> Take();
    // Every entry still held, without taking it.
    static const std::vector<LogEntry>& Entries();
    static void Clear();

    using Echo = std::function<void(const LogEntry&)>;
    static void SetEcho(Echo echo);

private:
    static constexpr std::size_t kMaxHeld = 10000;  // a run that nobody reads must not grow forever
};

}  // namespace platform
