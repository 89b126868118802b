// Fuzzes the web build's C number readers against the host C library's, and against themselves
// with estimates that are off the ways a browser's may be.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "platform/text/c_number.hpp"

namespace {
using fuzz::Check;

double Exact(const char* text, std::size_t length) {
    return std::strtod(std::string(text, length).c_str(), nullptr);
}

// Past 20 significant digits (from the first nonzero one to the last), a browser may read the
// rest as zeros, or be a unit off.
int Significant(const char* text, std::size_t length) {
    int count = 0, upToLastNonzero = 0;
    bool started = false;
    for (std::size_t i = 0; i < length && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] < '0' || text[i] > '9') continue;
        started = started || text[i] != '0';
        if (!started) continue;
        ++count;
        if (text[i] != '0') upToLastNonzero = count;
    }
    return upToLastNonzero;
}
double Zeros(const char* text, std::size_t length) {
    std::string copy(text, length);
    int count = 0;
    bool started = false;
    for (char& c : copy) {
        if (c == 'e' || c == 'E') break;
        if (c < '0' || c > '9') continue;
        started = started || c != '0';
        if (started && ++count > 20) c = '0';
    }
    return std::strtod(copy.c_str(), nullptr);
}
double Off(const char* text, std::size_t length) {
    const double value = Exact(text, length);
    if (Significant(text, length) <= 20) return value;
    return std::nextafter(value, length % 2 != 0 ? 0.0 : HUGE_VAL);
}

template <class F>
bool Same(F a, F b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Read {
    double value;
    float single;
    long used;
    bool range;
    bool rangeSingle;
};

Read Run(const std::string& text, platform::DecimalToDouble estimate) {
    Read r{};
    char* end = nullptr;
    errno = 0;
    r.value = estimate != nullptr ? platform::ReadCDouble(text.c_str(), &end, estimate)
                                  : std::strtod(text.c_str(), &end);
    r.range = errno == ERANGE;
    r.used = end - text.c_str();
    errno = 0;
    r.single = estimate != nullptr ? platform::ReadCFloat(text.c_str(), nullptr, estimate)
                                   : std::strtof(text.c_str(), nullptr);
    r.rangeSingle = errno == ERANGE;
    return r;
}

bool IsHex(const std::string& text, long used) {
    const auto x = text.find_first_of("xX");
    return x != std::string::npos && static_cast<long>(x) < used;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 2048) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);  // up to the first NUL
    const Read host = Run(text, nullptr);
    const Read ours = Run(text, Exact);
    Check(ours.used == host.used);
    // The host's strtod and strtof misround hexadecimal subnormals, so only the decimal and the
    // normal hexadecimal ones are its to judge; and its ERANGE after a NaN says that the NaN's
    // payload overflowed, which ours does not look at.
    const bool hex = IsHex(text, host.used);
    const bool hostSubnormal = std::fpclassify(host.value) == FP_SUBNORMAL || host.value == 0;
    if (!hex || !hostSubnormal)
        Check(Same(ours.value, host.value) && (std::isnan(host.value) || ours.range == host.range));
    const bool hostSingleSubnormal =
        std::fpclassify(host.single) == FP_SUBNORMAL || host.single == 0;
    if (!hex || !hostSingleSubnormal)
        Check(Same(ours.single, host.single) &&
              (std::isnan(host.single) || ours.rangeSingle == host.rangeSingle));
    for (const auto estimate : {&Zeros, &Off}) {
        const Read other = Run(text, estimate);
        Check(Same(other.value, ours.value) && Same(other.single, ours.single) &&
              other.used == ours.used && other.range == ours.range &&
              other.rangeSingle == ours.rangeSingle);
    }
    return 0;
}
