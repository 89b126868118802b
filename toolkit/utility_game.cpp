// Game-wide utilities.
#include "toolkit/utility_game.hpp"

#include <cmath>
#include <exception>

#include "platform/core/engine.hpp"
#include "platform/scene/run_statics.hpp"
#include "platform/store/store.hpp"

namespace toolkit {

void UtilityGame::PauseGame() {
    // The flag belongs to one run, like the engine's time scale it mirrors.
    static const bool registered = [] {
        // The static initializer runs once, at the first pause, so the reset is registered a
        // single time however often the game is paused. Until then the flag still has its initial
        // false.
        platform::RunStatics::Register([] { IsGamePause = false; });
        return true;
    }();
    (void)registered;
    platform::Engine::Current().time().timeScale = 0;
    IsGamePause = true;
}

// Pauses are not counted: one call ends any number of PauseGame calls. The scale becomes 1
// whatever it was before the pause.
void UtilityGame::UnPauseGame() {
    platform::Engine::Current().time().timeScale = 1;
    IsGamePause = false;
}

bool UtilityGame::IsNoneConnectInternet() {
    return !platform::Engine::Current().device().InternetReachable();
}

// Replaces the whole stored record; nothing is merged with the earlier text.
void UtilityGame::SaveUserData(const DataCreatePlayer& userData) {
    platform::Engine::Current().store().SetString(DataCreatePlayerObscured,
                                                  platform::ToJson(userData));
}

DataCreatePlayer UtilityGame::LoadDataCreatePlayer() {
    const std::string text =
        platform::Engine::Current().store().GetString(DataCreatePlayerObscured, "");
    // Empty text never reaches the parser; it counts as no record.
    if (!text.empty()) return platform::FromJson<DataCreatePlayer>(text);
    return DataCreatePlayer{};
}

// Both templates end here. Absence is checked before either optional is dereferenced.
std::string UtilityGame::Format(std::optional<std::string_view> format,
                                std::optional<std::span<const platform::FormatArg>> args) {
    static constexpr const char* kError = "Error Content!";
    if (!format || !args) return kError;
    try {
        return platform::CompositeFormat(*format, *args);
    } catch (const std::exception&) {
        return kError;
    } catch (...) {
        // A ToString or stream operator of the caller's own type may throw anything.
        return kError;
    }
}

platform::DateTime UtilityGame::ConvertStringTime(std::string_view time) {
    // Checked before slicing, because substr shortens a field that runs past the end: with 13
    // characters the seconds would be read from a single digit.
    if (time.size() < 14)
        throw platform::ArgumentOutOfRangeError(
            "A compact date-time needs 14 characters, this one has " + std::to_string(time.size()));
    const auto field = [&](std::size_t start, std::size_t length) {
        return platform::ParseInt32(time.substr(start, length));
    };
    // "20210305143000" gives 2021, 3, 5, 14, 30 and 0.
    return platform::DateTime(field(0, 4), field(4, 2), field(6, 2), field(8, 2), field(10, 2),
                              field(12, 2));
}

std::string UtilityGame::ConvertKMT(float num) {
    // Negative numbers leave here too, however large. NaN and infinity must go first: neither is
    // below any limit, so they would end up with the T suffix.
    if (!std::isfinite(num) || num < 10000.0f) return platform::GeneralText(num);
    struct Range {
        // `below` is an exclusive upper limit and `cut` is a tenth of `unit`, which leaves one
        // decimal.
        float below, cut, unit;
        const char* suffix;
    };
    // Must stay in ascending order, since the first matching row wins.
    static constexpr Range kRanges[] = {
        {1000000.0f, 100.0f, 1000.0f, "K"},
        {1000000000.0f, 100000.0f, 1000000.0f, "M"},
        {1000000000000.0f, 100000000.0f, 1000000000.0f, "B"},
    };
    // Used when no row matches, from 10^12 up with no upper end.
    float cut = 100000000000.0f, unit = 1000000000000.0f;
    const char* suffix = "T";
    for (const Range& range : kRanges) {
        if (num < range.below) {
            cut = range.cut;
            unit = range.unit;
            suffix = range.suffix;
            break;
        }
    }
    // 12,345 / 100 truncates to 123, times 100 is 12,300, and over 1,000 that is 12.3. Truncation
    // keeps 999,999 at "999.9K", where rounding would show 1000K.
    const float a = std::trunc(num / cut) * cut;
    const float b = a / unit;
    return platform::FormatNumber(b, "0.#") + suffix;
}

}  // namespace toolkit
