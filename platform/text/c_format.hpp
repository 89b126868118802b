// Writing text as C's vsnprintf does, for whole numbers, characters and strings.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace platform {

// C's vsnprintf for the conversions d, i, u, o, x, X, c, s and %, with every flag (- + space # 0),
// width and precision (digits or *) and length (hh h l ll j z t) that C gives them. Writes at
// most `size` - 1 characters and a NUL at `out` (nothing when `size` is 0) and returns the
// length of the whole text. A conversion outside that list (the floating ones, p, n, the wide
// lc and ls) is refused: -1 with errno EINVAL, and `out` holds the text up to it. Past INT_MAX
// characters it returns -1 with errno EOVERFLOW.
//
// The web build's C library formats through this: its own printf, floating point and all, was
// 6 KB of engine for JSON's \u escapes and the standard library's error texts.
int FormatC(char* out, std::size_t size, const char* format, std::va_list args) noexcept;

}  // namespace platform
