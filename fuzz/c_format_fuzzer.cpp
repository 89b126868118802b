// Fuzzes the web build's C formatter against the host C library's vsnprintf: one conversion a
// run (a whole number, a character, a string or a double), its flags, width, precision, length
// and argument taken from the input, written into buffers of every size up to past its length.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "platform/text/c_format.hpp"

namespace {
using fuzz::Check;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint64_t Wide() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = v << 8 | Byte();
        return v;
    }
    std::string Rest() {
        std::string s(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
        at_ = size_;
        return s.substr(0, s.find('\0'));
    }

private:
    const std::uint8_t* data_;
    std::size_t size_, at_ = 0;
};

using Formatter = int (*)(char*, std::size_t, const char*, std::va_list);

int Call(Formatter formatter, char* out, std::size_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int n = formatter(out, size, format, args);
    va_end(args);
    return n;
}

template <class... A>
void Compare(const std::string& format, A... args) {
    std::vector<char> whole(4096);
    const int length = Call(std::vsnprintf, whole.data(), whole.size(), format.c_str(), args...);
    if (length < 0 || length >= static_cast<int>(whole.size())) return;
    for (std::size_t size = 0; size <= static_cast<std::size_t>(length) + 1; ++size) {
        std::vector<char> a(size + 2, '#'), b(size + 2, '#');
        Check(Call(platform::FormatC, a.data(), size, format.c_str(), args...) ==
              Call(std::vsnprintf, b.data(), size, format.c_str(), args...));
        Check(a == b);
    }
}

template <class T>
void WithStars(const std::string& format, bool starWidth, bool starPrecision, int width,
               int precision, T value) {
    if (starWidth && starPrecision)
        Compare(format, width, precision, value);
    else if (starWidth)
        Compare(format, width, value);
    else if (starPrecision)
        Compare(format, precision, value);
    else
        Compare(format, value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t shape = in.Byte(), flags = in.Byte(), numbers = in.Byte();
    std::string directive = "%";
    for (int i = 0; i < 5; ++i)
        if (flags & (1 << i)) directive += "-+ #0"[i];
    const bool starWidth = (shape & 0x80) != 0, starPrecision = (shape & 0x40) != 0;
    const int width = static_cast<int>(in.Byte() % 40) - 8,
              precision = static_cast<int>(in.Byte() % 40) - 8;
    if (starWidth)
        directive += '*';
    else if (numbers & 1)
        directive += std::to_string(in.Byte() % 40);
    if (starPrecision)
        directive += ".*";
    else if (numbers & 2)
        directive += "." + std::to_string(in.Byte() % 40);
    else if (numbers & 4)
        directive += ".";
    const char* lengths[] = {"", "hh", "h", "l", "ll", "j", "z", "t"};
    const int lengthIndex = (shape >> 3) & 7;
    // The floating conversions, with a double of any bits, when the numbers byte asks.
    const bool floating = (numbers & 8) != 0;
    const char conversion = floating ? "fFeEgG"[in.Byte() % 6] : "diuoxXcs"[shape & 7];
    const std::uint64_t wide = in.Wide();
    const std::string text = in.Rest();
    const std::string format =
        "<" + directive +
        (conversion == 'c' || conversion == 's' || (floating && lengthIndex != 3)
             ? ""
             : lengths[lengthIndex]) +
        conversion + ">";
    const bool isSigned = conversion == 'd' || conversion == 'i';
    const auto run = [&](auto value) {
        WithStars(format, starWidth, starPrecision, width, precision, value);
    };
    // A whole number of the length's type, signed or not as the conversion reads it.
    const auto whole = [&](auto signedKind, auto unsignedKind) {
        if (isSigned)
            run(static_cast<decltype(signedKind)>(wide));
        else
            run(static_cast<decltype(unsignedKind)>(wide));
    };
    if (floating) {
        double value = 0;
        std::memcpy(&value, &wide, sizeof value);
        run(value);
    } else if (conversion == 's') {
        run(text.c_str());
    } else if (conversion == 'c') {
        run(static_cast<int>(wide & 0xff));
    } else {
        switch (lengthIndex) {
            case 0:  // none, hh and h: passed as int, as arguments are promoted
            case 1:
            case 2:
                whole(0, 0u);
                break;
            case 3:
                whole(0L, 0UL);
                break;
            case 4:
                whole(0LL, 0ULL);
                break;
            case 5:
                whole(std::intmax_t{}, std::uintmax_t{});
                break;
            default:  // z and t: size_t and ptrdiff_t, the same width on the hosts this runs on
                whole(std::ptrdiff_t{}, std::size_t{});
                break;
        }
    }
    return 0;
}
