// Writing text as C's vsnprintf does, for numbers, characters and strings.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace platform {

// C's vsnprintf for the conversions d, i, u, o, x, X, f, F, e, E, g, G, c, s and %, with every
// flag (- + space # 0), width and precision (digits or *) and length (hh h l ll j z t; l alone
// for the floating ones) that C gives them. Floating values are written from their exact
// decimal value, rounded half to even, as the C library does in its default rounding mode.
// Writes at most `size` - 1 characters and a NUL at `out` (nothing when `size` is 0) and
// returns the length of the whole text. A conversion outside that list (a, A, p, n, a long
// double's L, the wide lc and ls) is refused: -1 with errno EINVAL, and `out` holds the text up
// to it. Past INT_MAX characters it returns -1 with errno EOVERFLOW.
//
// The web build's C library formats through this: its own printf works in 128-bit long double,
// which WebAssembly only has in software, for no more than JSON's \u escapes and the standard
// library's error texts.
int FormatC(char* out, std::size_t size, const char* format, std::va_list args) noexcept;

}  // namespace platform
