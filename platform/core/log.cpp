// The engine's log.
#include "platform/core/log.hpp"

#include <utility>

namespace platform {
namespace {
struct LogState {
    std::vector<LogEntry> entries;
    Log::Echo echo;
};
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

std::string_view ToString(LogKind kind) {
    switch (kind) {
        case LogKind::Info: return "info";
        case LogKind::Warning: return "warning";
        case LogKind::Error: return "error";
        case LogKind::Exception: return "exception";
    }
    return "info";
}

void Log::Exception(const std::exception& e) { Write(LogKind::Exception, e.what()); }

void Log::Write(LogKind kind, std::string_view text) {
    auto& s = State();
    // Past the cap the older half goes at once, so that a long run pays for it rarely.
    if (s.entries.size() >= kMaxHeld)
        s.entries.erase(s.entries.begin(), s.entries.begin() + static_cast<std::ptrdiff_t>(kMaxHeld / 2));
    s.entries.push_back({kind, std::string(text)});
    if (s.echo) s.echo(s.entries.back());
}

std::vector<LogEntry> Log::Take() { return std::exchange(State().entries, {}); }
const std::vector<LogEntry>& Log::Entries() { return State().entries; }
void Log::Clear() { State().entries.clear(); }
void Log::SetEcho(Echo echo) { State().echo = std::move(echo); }

}  // namespace platform
