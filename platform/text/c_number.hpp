// Reading numbers as C's strtod and strtof do in the "C" locale, without long double arithmetic.
#pragma once

#include <cstddef>

namespace platform {

// The double nearest a plain decimal literal (digits with an optional point, then an optional
// exponent: nothing else), of `length` bytes at `text`, not NUL-terminated. It may be a unit in
// the last place off for more than 20 significant digits, as ECMAScript allows Number() to be;
// the readers below settle those.
using DecimalToDouble = double (*)(const char* text, std::size_t length);

// The C library's readers, correctly rounded, for a NUL-terminated text: leading white space,
// an optional sign, then a decimal number, a hexadecimal one ("0x1.8p3"), "inf", "infinity",
// "nan" or "nan(chars)", any case. `end` (when given) is set past what was read, or to `text`
// when no number starts there (the result is then 0). errno becomes ERANGE on overflow (the
// result is then infinite) and on underflow: a result that is zero, or subnormal, and not the
// exact value written; errno is left alone otherwise.
//
// The web build's C library reads through these, with the browser's Number() as `estimate`:
// its own readers work in 128-bit long double, which WebAssembly only has in software, a heavy
// part of the engine for the few numbers the game reads.
double ReadCDouble(const char* text, char** end, DecimalToDouble estimate) noexcept;
float ReadCFloat(const char* text, char** end, DecimalToDouble estimate) noexcept;

}  // namespace platform
