// Colours as four float components, and the parser of HTML colour notation.
#pragma once

#include <string_view>

namespace platform {

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color&) const = default;
};

// HTML colour notation: "#" followed by 3, 4, 6 or 8 hexadecimal digits (#RGB, #RGBA, #RRGGBB,
// #RRGGBBAA; a single digit d stands for dd, a missing alpha is opaque; digits in either case),
// or one of the named colours below, in any case. Components are the bytes divided by 255.
//
// Named colours: the sixteen basic web colours black, silver, gray, white, maroon, red, purple,
// fuchsia, green, lime, olive, yellow, navy, blue, teal and aqua, with orange, and the spellings
// grey (gray), magenta (fuchsia) and cyan (aqua).
//
// Nothing else is accepted: no white space, no "0x", no colour functions. On failure `color` is
// set to four zero components and the result is false.
bool TryParseHtmlString(std::string_view text, Color& color);

}  // namespace platform
