// The device's local date and time.
#include "platform/clock.hpp"

#include <chrono>
#include <ctime>

namespace platform {
namespace {
// Gives local time in ticks, or the pinned value while one is set. The function-local static is
// built on first use.
std::optional<std::int64_t>& Fixed() {
    static std::optional<std::int64_t> fixed;
    return fixed;
}
}  // namespace

std::int64_t Clock::LocalNowTicks() {
    if (Fixed()) return *Fixed();
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &secs);
    const long offset = 0;
#else
    localtime_r(&secs, &local);
    const long offset = local.tm_gmtoff;
#endif
    const auto sinceEpoch = duration_cast<nanoseconds>(now.time_since_epoch()).count();
    // Offset and epoch are seconds, while nanoseconds divided by 100 are already ticks. At the
    // 1970 epoch with an offset of 3600 this gives 621356004000000000.
    return (static_cast<std::int64_t>(offset) + kEpochSeconds) * kTicksPerSecond + sinceEpoch / 100;
}

void Clock::SetFixedLocalTicks(std::optional<std::int64_t> ticks) { Fixed() = ticks; }

}  // namespace platform
