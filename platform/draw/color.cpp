// The parser of HTML colour notation.
#include "platform/draw/color.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace platform {
namespace {

// Turns text into a colour, either from hexadecimal digits after a # or by searching a table of
// names. A leading # settles the choice, so a bad digit fails without trying the names. The output
// is cleared first and filled only once the whole text is accepted.
struct Named {
    std::string_view name;
    std::uint32_t rgb;
};

// Names must be lower case here, because the comparison folds only the caller's text.
constexpr std::array<Named, 20> kNamed{{
    {"black", 0x000000},   {"silver", 0xC0C0C0},  {"gray", 0x808080},  {"grey", 0x808080},
    {"white", 0xFFFFFF},   {"maroon", 0x800000},  {"red", 0xFF0000},   {"purple", 0x800080},
    {"fuchsia", 0xFF00FF}, {"magenta", 0xFF00FF}, {"green", 0x008000}, {"lime", 0x00FF00},
    {"olive", 0x808000},   {"yellow", 0xFFFF00},  {"navy", 0x000080},  {"blue", 0x0000FF},
    {"teal", 0x008080},    {"aqua", 0x00FFFF},    {"cyan", 0x00FFFF},  {"orange", 0xFFA500},
}};

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Folds ASCII letters of a only; b must already be lower case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

float Component(int byte) {
    return static_cast<float>(byte) / 255.0f;
}

}  // namespace

bool TryParseHtmlString(std::string_view text, Color& color) {
    color = Color{};
    // The empty check comes first, since front() on an empty view is undefined.
    if (!text.empty() && text.front() == '#') {
        const std::string_view digits = text.substr(1);
        const std::size_t n = digits.size();
        if (n != 3 && n != 4 && n != 6 && n != 8) return false;
        const std::size_t width = n <= 4 ? 1 : 2;
        // Alpha starts at 255, so three-channel notation stays opaque.
        std::array<int, 4> bytes{0, 0, 0, 255};
        for (std::size_t k = 0; k < n / width; ++k) {
            int value = 0;
            for (std::size_t d = 0; d < width; ++d) {
                const auto digit = HexDigit(digits[k * width + d]);
                if (!digit) return false;
                value = value * 16 + *digit;
            }
            // Multiplying by 17 doubles the digit: 8 becomes 136, which is 0x88.
            bytes[k] = width == 1 ? value * 17 : value;
        }
        color = {Component(bytes[0]), Component(bytes[1]), Component(bytes[2]),
                 Component(bytes[3])};
        return true;
    }
    for (const Named& named : kNamed) {
        if (!EqualsIgnoringCase(text, named.name)) continue;
        // Shifts bind tighter than the mask: for orange, 0xFFA500 >> 8 & 0xFF gives 0xA5.
        color = {Component(static_cast<int>(named.rgb >> 16 & 0xFF)),
                 Component(static_cast<int>(named.rgb >> 8 & 0xFF)),
                 Component(static_cast<int>(named.rgb & 0xFF)), 1.0f};
        return true;
    }
    return false;
}

}  // namespace platform
