// C library functions that the web build takes from the browser, or from the engine's own
// smaller versions, instead of compiling the C library's.
//
// The number readers: the C library's compute in 128-bit long double, which WebAssembly has
// only in software, a heavy part of the engine for the few numbers the game reads (JSON's).
// These round the same, correctly, in 64-bit arithmetic, with the browser's own decimal reader
// for the estimate.
#include <emscripten.h>
#include <locale.h>

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>

#include "platform/text/c_format.hpp"
#include "platform/text/c_number.hpp"

EM_JS(double, mimlet_decimal, (const char* text, int length),
      { return Number(UTF8ToString(text, length)); });

namespace {

double BrowserDecimal(const char* text, std::size_t length) {
    return mimlet_decimal(text, static_cast<int>(length));
}

}  // namespace

extern "C" double strtod(const char* text, char** end) {
    return platform::ReadCDouble(text, end, BrowserDecimal);
}
extern "C" float strtof(const char* text, char** end) {
    return platform::ReadCFloat(text, end, BrowserDecimal);
}

// The C library defines its three readers together, with their locale forms: it is all of them
// or none, since one of its own would bring the others in as duplicates. Nothing in the game reads
// a long double (libc++'s std::stold names this, and the link drops it unused); should anything
// come to, it gets a double's precision and range.
extern "C" long double strtold(const char* text, char** end) {
    return platform::ReadCDouble(text, end, BrowserDecimal);
}
// And their locale forms (libc++'s streams read through them), defined beside them in the same
// file of the C library: numbers read the same in every locale it has.
extern "C" float strtof_l(const char* text, char** end, locale_t) {
    return strtof(text, end);
}
extern "C" double strtod_l(const char* text, char** end, locale_t) {
    return strtod(text, end);
}
extern "C" long double strtold_l(const char* text, char** end, locale_t) {
    return strtold(text, end);
}

// The sine and the cosine, for the effects' swings (the refusal shake, the hint's pulse) and the
// figures' and sparks' turns, where the browser's are as good and the C library's bring their
// argument reduction and tables into the engine.
EM_JS(double, mimlet_sin, (double x), { return Math.sin(x); });
EM_JS(double, mimlet_cos, (double x), { return Math.cos(x); });
extern "C" double sin(double x) {
    return mimlet_sin(x);
}
extern "C" float sinf(float x) {
    return static_cast<float>(mimlet_sin(x));
}
extern "C" double cos(double x) {
    return mimlet_cos(x);
}
extern "C" float cosf(float x) {
    return static_cast<float>(mimlet_cos(x));
}

// The formatter, for the callers the engine has: JSON's writer (its \u escapes) and reader
// (the text of a bad character), the standard library's error texts and its number texts
// (to_chars, to_string). The C library's printf works in 128-bit long double, in software.
// What platform::FormatC refuses (%a, %p, %n, a long double's %L, the wide %lc and %ls) stops
// the program here, with the format in the console: C callers take -1 as "try a larger
// buffer" (libc++'s to_string does, until memory runs out), and nothing should be written
// wrong.
EM_JS(void, mimlet_format_refused, (const char* format), {
    console.error('snprintf: this build does not write a conversion of "' + UTF8ToString(format) +
                  '"');
});

namespace {

int Format(char* out, std::size_t size, const char* format, std::va_list args) {
    const int n = platform::FormatC(out, size, format, args);
    // A refusal sets EINVAL; a text past INT_MAX characters, EOVERFLOW, which C callers handle.
    if (n < 0 && errno == EINVAL) {
        mimlet_format_refused(format);
        std::abort();
    }
    return n;
}

}  // namespace

extern "C" int vsnprintf(char* out, std::size_t size, const char* format, std::va_list args) {
    return Format(out, size, format, args);
}
extern "C" int snprintf(char* out, std::size_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int n = Format(out, size, format, args);
    va_end(args);
    return n;
}
