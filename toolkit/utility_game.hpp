// Game-wide utilities: pausing game time, the internet check, the player record, formatting and
// short texts for dates and large numbers.
#pragma once

#include <array>
#include <concepts>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/time/clock.hpp"
#include "platform/text/text_format.hpp"
#include "toolkit/ledger/data_create_player.hpp"

namespace toolkit {

class UtilityGame {
public:
    static constexpr const char* DataCreatePlayerObscured = "dataCreatePlayerObscured";

    UtilityGame() = default;

    // True between PauseGame and UnPauseGame; false at the start of every run.
    static inline bool IsGamePause = false;

    // Game time stops (time scale 0), and with it every game-time wait; real time runs on.
    static void PauseGame();
    static void UnPauseGame();

    // True when the device reports no internet reachability of any kind.
    static bool IsNoneConnectInternet();

    // Writes the record's JSON under its key; the store is not saved here.
    static void SaveUserData(const DataCreatePlayer& userData);
    // The stored record, or a new default one when none is stored. Text that is not JSON
    // raises the parser's error.
    static DataCreatePlayer LoadDataCreatePlayer();

    // Composite formatting of `format` with `args` (platform::CompositeFormat: "{0}", "{1,-6}",
    // "{2:0.#}", "{{" and "}}"), in the platform's one number culture. Never fails: a malformed
    // format, a placeholder without an argument, or an absent format or argument list all give
    // "Error Content!".
    static std::string Format(std::optional<std::string_view> format,
                              std::optional<std::span<const platform::FormatArg>> args);
    // A null `format` is an absent one.
    template <class... Args>
    requires(std::convertible_to<const Args&, platform::FormatArg>&&...) static std::string
        Format(const char* format, const Args&... args) {
        if (format == nullptr) return Format(std::nullopt, std::nullopt);
        return Format(std::string_view(format), args...);
    }
    template <class... Args>
    requires(std::convertible_to<const Args&, platform::FormatArg>&&...) static std::string
        Format(std::string_view format, const Args&... args) {
        const std::array<platform::FormatArg, sizeof...(Args)> list{platform::FormatArg(args)...};
        return Format(std::optional<std::string_view>(format),
                      std::optional<std::span<const platform::FormatArg>>(list));
    }

    // "yyyyMMddHHmmss" and anything after it: characters 0-3 the year, then two each for month,
    // day, hour, minute and second, each a decimal integer (platform::ParseInt32, so a sign or
    // surrounding white space inside a field is taken as the platform's parser takes it).
    // ArgumentOutOfRangeError for fewer than 14 characters and for fields that form no valid
    // date-time; FormatError for a field that is not a number.
    static platform::DateTime ConvertStringTime(std::string_view time);

    // A short text of a count: below 10,000 the number's general text (7 significant digits);
    // from there on the number cut (not rounded) to one decimal of thousands, millions, billions
    // or trillions, written with the pattern "0.#" and followed by K, M, B or T (12,345 gives
    // "12.3K", 12,000 "12K", 1,250,000 "1.2M"). All arithmetic is in single precision. NaN and
    // the infinities are written as their general text, with no suffix.
    static std::string ConvertKMT(float num);
};

}  // namespace toolkit
