// Adds to namespace std the floating-point to_chars and from_chars that Debian's Emscripten
// libc++ (13) lacks and the portable sources use.
#pragma once

// The web build force-includes this header. libc++ 13 has no floating-point from_chars and
// to_chars; they are added here with the standard's behaviour (through the C library's strtod
// and snprintf, which the web build takes from libc_from_browser.cpp, correctly rounded), each
// only for the libc++ versions without it (to_chars came in 14, from_chars in 20), so a newer
// toolchain uses its own. There is no long double reader: see libc_from_browser.cpp.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 20000

// Inside libc++'s own (versioned) namespace, as its own declarations are.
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
    return mimlet_compat::FromChars(first, last, value,
                                    [](const char* s, char** e) { return strtof(s, e); });
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return mimlet_compat::FromChars(first, last, value,
                                    [](const char* s, char** e) { return strtod(s, e); });
}

_LIBCPP_END_NAMESPACE_STD

#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

_LIBCPP_BEGIN_NAMESPACE_STD

namespace mimlet_compat {
// What the C library's formatter cannot write stops the program at the call, rather than
// leaving an empty or a wrong text: hexadecimal floating point (%a), which nothing here uses.
[[noreturn]] inline void Unsupported(const char* what) {
    fputs(what, stderr);
    abort();
}

inline to_chars_result Copy(char* first, char* last, const char* text, int n) {
    if (n < 0) Unsupported("to_chars: the C library refused the conversion\n");
    if (n > last - first) return {last, errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = text[i];
    return {first + n, errc{}};
}

inline to_chars_result Printed(char* first, char* last, const char* pattern, int precision,
                               double value) {
    char buffer[1100];
    const int n = snprintf(buffer, sizeof buffer, pattern, precision, value);
    if (n >= static_cast<int>(sizeof buffer)) {
        // More than a double's exact digits: a precision this long ends in zeros.
        string text(static_cast<size_t>(n) + 1, '\0');
        snprintf(text.data(), text.size(), pattern, precision, value);
        return Copy(first, last, text.data(), n);
    }
    return Copy(first, last, buffer, n);
}

inline const char* Pattern(chars_format fmt) {
    if (fmt == chars_format::hex)
        Unsupported("to_chars: chars_format::hex is not supported in this build\n");
    return fmt == chars_format::scientific ? "%.*e" : fmt == chars_format::fixed ? "%.*f" : "%.*g";
}

// The shortest text that reads back as the same value, in the standard's styles: scientific;
// fixed (a whole number as its exact digits); general, fixed for decimal exponents from -4 to 5
// and scientific beyond; and without a format the shorter of fixed and scientific, fixed when
// they tie.
template <class F>
to_chars_result Shortest(char* first, char* last, F value, const chars_format* fmt) {
    const bool scientific = fmt != nullptr && *fmt == chars_format::scientific;
    if (fmt != nullptr) Pattern(*fmt);
    char e[40];  // "-d.dddddddddddddddde-308"
    int n = snprintf(e, sizeof e, "%e", static_cast<double>(value));
    if (value != value || value - value != 0) return Copy(first, last, e, n);  // nan, inf
    const bool negative = signbit(value);
    if (value == 0) {
        const char* zero = scientific ? (negative ? "-0e+00" : "0e+00") : (negative ? "-0" : "0");
        return Copy(first, last, zero, static_cast<int>(strlen(zero)));
    }
    int digits = 1;
    for (; digits < 17; ++digits) {
        snprintf(e, sizeof e, "%.*e", digits - 1, static_cast<double>(value));
        const F back = is_same_v<F, float> ? static_cast<F>(strtof(e, nullptr))
                                           : static_cast<F>(strtod(e, nullptr));
        if (back == value) break;
    }
    n = snprintf(e, sizeof e, "%.*e", digits - 1, static_cast<double>(value));
    const char* mark = e;
    while (*mark != 'e') ++mark;
    const int exponent = atoi(mark + 1);
    if (scientific) return Copy(first, last, e, n);
    const bool fixed =
        fmt == nullptr || *fmt == chars_format::fixed || (exponent >= -4 && exponent < 6);
    if (!fixed) return Copy(first, last, e, n);
    // Fixed: a whole number is written exactly; otherwise the same digits, the point moved.
    char f[360];
    int m = 0;
    if (exponent >= digits - 1) {
        m = snprintf(f, sizeof f, "%.0f", static_cast<double>(value));
    } else {
        if (negative) f[m++] = '-';
        char decimal[20];  // the digits alone
        int count = 0;
        for (const char* c = e + negative; c < mark; ++c)
            if (*c != '.') decimal[count++] = *c;
        if (exponent < 0) {
            f[m++] = '0';
            f[m++] = '.';
            for (int i = 0; i < -exponent - 1; ++i) f[m++] = '0';
            for (int i = 0; i < count; ++i) f[m++] = decimal[i];
        } else {
            for (int i = 0; i < count; ++i) {
                if (i == exponent + 1) f[m++] = '.';
                f[m++] = decimal[i];
            }
        }
    }
    return fmt == nullptr && n < m ? Copy(first, last, e, n) : Copy(first, last, f, m);
}
}  // namespace mimlet_compat

inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt,
                                int precision) {
    return mimlet_compat::Printed(first, last, mimlet_compat::Pattern(fmt), precision, value);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt,
                                int precision) {
    return mimlet_compat::Printed(first, last, mimlet_compat::Pattern(fmt), precision, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
    return mimlet_compat::Shortest(first, last, value, &fmt);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt) {
    return mimlet_compat::Shortest(first, last, value, &fmt);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return mimlet_compat::Shortest(first, last, value, nullptr);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return mimlet_compat::Shortest(first, last, value, nullptr);
}

_LIBCPP_END_NAMESPACE_STD

#endif
