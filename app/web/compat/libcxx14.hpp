// Fills the gaps of Debian's Emscripten libc++ (LLVM 14) that the portable sources rely on.
#pragma once

// The web build force-includes this header. libc++ 14 has neither floating-point from_chars and
// to_chars nor the views::transform adaptor; they are added here with the standard's behaviour
// (through the C library's strtod and snprintf, which round correctly), and only for that
// library version, so a newer toolchain uses its own. There is no long double reader: see
// libc_from_browser.cpp.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ranges>
#include <string>
#include <utility>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000

// Inside libc++'s own (versioned) namespace, so that std::views stays one namespace.
_LIBCPP_BEGIN_NAMESPACE_STD

namespace mimlet_compat {
// from_chars' pattern for chars_format::general: an optional minus, then what strtod reads,
// except that leading spaces, a plus sign and a hexadecimal prefix are not taken.
template <class F, class Parse>
from_chars_result FromChars(const char* first, const char* last, F& value, Parse parse) {
    if (first == last) return {first, errc::invalid_argument};
    const char* digits = *first == '-' ? first + 1 : first;
    if (digits == last || *digits == '+' || *digits == ' ' || (*digits >= '\t' && *digits <= '\r'))
        return {first, errc::invalid_argument};
    if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        value = *first == '-' ? -F(0) : F(0);
        return {digits + 1, errc{}};
    }
    const string text(first, last);
    char* end = nullptr;
    errno = 0;
    const F parsed = parse(text.c_str(), &end);
    const ptrdiff_t used = end - text.c_str();
    if (used == 0) return {first, errc::invalid_argument};
    if (errno == ERANGE) return {first + used, errc::result_out_of_range};
    value = parsed;
    return {first + used, errc{}};
}
}  // namespace mimlet_compat

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return mimlet_compat::FromChars(first, last, value, [](const char* s, char** e) { return strtof(s, e); });
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return mimlet_compat::FromChars(first, last, value, [](const char* s, char** e) { return strtod(s, e); });
}

namespace mimlet_compat {
template <class F>
to_chars_result ToChars(char* first, char* last, F value, const char* pattern, int precision) {
    char buffer[1100];
    const int n = snprintf(buffer, sizeof buffer, pattern, precision, static_cast<double>(value));
    if (n < 0 || n >= static_cast<int>(sizeof buffer) || n > last - first) return {last, errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = buffer[i];
    return {first + n, errc{}};
}
inline const char* Pattern(chars_format fmt) {
    return fmt == chars_format::scientific ? "%.*e" : fmt == chars_format::fixed ? "%.*f" : fmt == chars_format::hex ? "%.*a" : "%.*g";
}
// The shortest text that reads back as the same value.
template <class F>
to_chars_result Shortest(char* first, char* last, F value, const char* pattern) {
    for (int p = 1; p <= 17; ++p) {
        char buffer[64];
        const int n = snprintf(buffer, sizeof buffer, pattern, p, static_cast<double>(value));
        if (n > 0 && n < 64 && static_cast<F>(strtod(buffer, nullptr)) == value) return ToChars(first, last, value, pattern, p);
    }
    return ToChars(first, last, value, pattern, 17);
}
}  // namespace mimlet_compat

inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
    return mimlet_compat::ToChars(first, last, value, mimlet_compat::Pattern(fmt), precision);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt, int precision) {
    return mimlet_compat::ToChars(first, last, value, mimlet_compat::Pattern(fmt), precision);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
    return mimlet_compat::Shortest(first, last, value, mimlet_compat::Pattern(fmt));
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt) {
    return mimlet_compat::Shortest(first, last, value, mimlet_compat::Pattern(fmt));
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return mimlet_compat::Shortest(first, last, value, "%.*g");
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return mimlet_compat::Shortest(first, last, value, "%.*g");
}

namespace views {
namespace mimlet_compat {
template <class F>
struct TransformClosure {
    F f;
    template <ranges::viewable_range R>
    friend auto operator|(R&& r, TransformClosure c) {
        return ranges::transform_view(views::all(std::forward<R>(r)), std::move(c.f));
    }
};
struct Transform {
    template <ranges::viewable_range R, class F>
    auto operator()(R&& r, F f) const {
        return ranges::transform_view(views::all(std::forward<R>(r)), std::move(f));
    }
    template <class F>
    auto operator()(F f) const {
        return TransformClosure<F>{std::move(f)};
    }
};
}  // namespace mimlet_compat
inline constexpr mimlet_compat::Transform transform{};
}  // namespace views

_LIBCPP_END_NAMESPACE_STD

#endif
