// C's vsnprintf for whole numbers, characters and strings.
#include "platform/text/c_format.hpp"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// The text so far: written while there is room, counted all the way, up to one past INT_MAX,
// where the count stops (the text is then refused as too long).
class Sink {
public:
    static constexpr std::size_t kLimit = std::size_t{INT_MAX} + 1;

    Sink(char* out, std::size_t size) : out_(out), room_(size > 0 ? size - 1 : 0) {}

    void Put(char c) { Repeat(c, 1); }
    void Put(const char* text, std::size_t n) {
        n = Counted(n);
        const std::size_t fits = Fits(n);
        if (fits > 0) std::memcpy(out_ + length_, text, fits);
        length_ += n;
    }
    // Cheap however large `n` is: only what fits is written.
    void Repeat(char c, std::size_t n) {
        n = Counted(n);
        const std::size_t fits = Fits(n);
        if (fits > 0) std::memset(out_ + length_, c, fits);
        length_ += n;
    }
    // Ends the text with its NUL, where the room allows.
    void Close(std::size_t size) {
        if (size > 0) out_[length_ < room_ ? length_ : room_] = '\0';
    }
    std::size_t length() const { return length_; }

private:
    std::size_t Counted(std::size_t n) const { return n < kLimit - length_ ? n : kLimit - length_; }
    std::size_t Fits(std::size_t n) const {
        return length_ < room_ ? (n < room_ - length_ ? n : room_ - length_) : 0;
    }

    char* out_;
    std::size_t room_;
    std::size_t length_ = 0;
};

struct Directive {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    std::size_t width = 0;
    bool precise = false;  // a precision is given
    std::size_t precision = 0;
};

enum class Length { None, Char, Short, Long, LongLong, Max, Size, Difference };

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A run of digits as a count; saturates rather than wraps, so "%99999999999d" asks for a width
// too large to write, which the length check then refuses.
std::size_t Digits(const char*& at) {
    std::size_t n = 0;
    for (; IsDigit(*at); ++at)
        n = n > SIZE_MAX / 10 - 9 ? SIZE_MAX : n * 10 + static_cast<std::size_t>(*at - '0');
    return n;
}

std::uintmax_t UnsignedArg(Length length, std::va_list& args) {
    switch (length) {
        case Length::Char:
            return static_cast<unsigned char>(va_arg(args, unsigned int));
        case Length::Short:
            return static_cast<unsigned short>(va_arg(args, unsigned int));
        case Length::Long:
            return va_arg(args, unsigned long);
        case Length::LongLong:
            return va_arg(args, unsigned long long);
        case Length::Max:
            return va_arg(args, std::uintmax_t);
        case Length::Size:
            return va_arg(args, std::size_t);
        case Length::Difference:
            return static_cast<std::uintmax_t>(va_arg(args, std::ptrdiff_t));
        case Length::None:
            break;
    }
    return va_arg(args, unsigned int);
}

std::intmax_t SignedArg(Length length, std::va_list& args) {
    switch (length) {
        case Length::Char:
            return static_cast<signed char>(va_arg(args, int));
        case Length::Short:
            return static_cast<short>(va_arg(args, int));
        case Length::Long:
            return va_arg(args, long);
        case Length::LongLong:
            return va_arg(args, long long);
        case Length::Max:
            return va_arg(args, std::intmax_t);
        case Length::Size:
            return static_cast<std::intmax_t>(va_arg(args, std::size_t));
        case Length::Difference:
            return va_arg(args, std::ptrdiff_t);
        case Length::None:
            break;
    }
    return va_arg(args, int);
}

// The field: padding before it unless left-justified (zeros after the sign or prefix with the
// 0 flag), the sign or prefix, the precision's zeros, the body, then padding when left-justified.
void Field(Sink& sink, const Directive& directive, const char* prefix, std::size_t prefixLength,
           std::size_t zeros, const char* body, std::size_t bodyLength) {
    const std::size_t content = prefixLength + zeros + bodyLength;
    const std::size_t pad = directive.width > content ? directive.width - content : 0;
    if (!directive.left && !directive.zero) sink.Repeat(' ', pad);
    sink.Put(prefix, prefixLength);
    if (!directive.left && directive.zero) sink.Repeat('0', pad);
    sink.Repeat('0', zeros);
    sink.Put(body, bodyLength);
    if (directive.left) sink.Repeat(' ', pad);
}

void Integer(Sink& sink, Directive directive, char conversion, Length length, std::va_list& args) {
    const bool isSigned = conversion == 'd' || conversion == 'i';
    std::uintmax_t magnitude = 0;
    char prefix[2];
    std::size_t prefixLength = 0;
    if (isSigned) {
        const std::intmax_t v = SignedArg(length, args);
        magnitude = v < 0 ? 0 - static_cast<std::uintmax_t>(v) : static_cast<std::uintmax_t>(v);
        if (v < 0)
            prefix[prefixLength++] = '-';
        else if (directive.plus)
            prefix[prefixLength++] = '+';
        else if (directive.space)
            prefix[prefixLength++] = ' ';
    } else {
        magnitude = UnsignedArg(length, args);
    }
    const unsigned base = conversion == 'o' ? 8 : conversion == 'x' || conversion == 'X' ? 16 : 10;
    const char* digits = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char body[3 * sizeof(std::uintmax_t)];
    std::size_t at = sizeof body;
    for (std::uintmax_t v = magnitude; v != 0; v /= base) body[--at] = digits[v % base];
    const std::size_t bodyLength = sizeof body - at;
    // A precision asks for that many digits at least, and turns the 0 flag off; zero itself
    // with precision 0 is written as no digits at all.
    std::size_t least = 1;
    if (directive.precise) {
        least = directive.precision;
        directive.zero = false;
    }
    std::size_t zeros = least > bodyLength ? least - bodyLength : 0;
    if (directive.alternate && base == 8 && zeros == 0 && (bodyLength == 0 || body[at] != '0'))
        zeros = 1;
    if (directive.alternate && base == 16 && magnitude != 0) {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = conversion;
    }
    Field(sink, directive, prefix, prefixLength, zeros, body + at, bodyLength);
}

}  // namespace

int FormatC(char* out, std::size_t size, const char* format, std::va_list given) noexcept {
    // A copy of its own: where va_list is an array, the parameter is a pointer, and the helpers
    // that take arguments need the list itself.
    std::va_list args;
    va_copy(args, given);
    Sink sink(out, size);
    const char* at = format;
    bool refused = false;
    while (*at != '\0' && !refused) {
        if (*at != '%') {
            sink.Put(*at++);
            continue;
        }
        ++at;
        Directive directive;
        for (;; ++at) {
            if (*at == '-')
                directive.left = true;
            else if (*at == '+')
                directive.plus = true;
            else if (*at == ' ')
                directive.space = true;
            else if (*at == '#')
                directive.alternate = true;
            else if (*at == '0')
                directive.zero = true;
            else
                break;
        }
        if (*at == '*') {
            ++at;
            const int w = va_arg(args, int);
            if (w < 0) directive.left = true;
            directive.width = static_cast<std::size_t>(w < 0 ? -static_cast<long long>(w) : w);
        } else {
            directive.width = Digits(at);
        }
        if (*at == '.') {
            ++at;
            if (*at == '*') {
                ++at;
                const int p = va_arg(args, int);
                directive.precise = p >= 0;  // a negative one is as if none were given
                directive.precision = p >= 0 ? static_cast<std::size_t>(p) : 0;
            } else {
                directive.precise = true;
                directive.precision = Digits(at);
            }
        }
        Length length = Length::None;
        if (at[0] == 'h' && at[1] == 'h')
            length = Length::Char, at += 2;
        else if (at[0] == 'h')
            length = Length::Short, ++at;
        else if (at[0] == 'l' && at[1] == 'l')
            length = Length::LongLong, at += 2;
        else if (at[0] == 'l')
            length = Length::Long, ++at;
        else if (at[0] == 'j')
            length = Length::Max, ++at;
        else if (at[0] == 'z')
            length = Length::Size, ++at;
        else if (at[0] == 't')
            length = Length::Difference, ++at;
        const char conversion = *at;
        if (conversion != '\0') ++at;
        if (directive.left) directive.zero = false;
        switch (conversion) {
            case 'd':
            case 'i':
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                Integer(sink, directive, conversion, length, args);
                break;
            case 'c':
                if (length != Length::None) {
                    refused = true;
                    break;
                }
                {
                    const char c = static_cast<char>(static_cast<unsigned char>(va_arg(args, int)));
                    directive.zero = false;
                    Field(sink, directive, nullptr, 0, 0, &c, 1);
                }
                break;
            case 's':
                if (length != Length::None) {
                    refused = true;
                    break;
                }
                {
                    const char* text = va_arg(args, const char*);
                    if (text == nullptr) text = "(null)";
                    // A precision bounds what is read, not only what is written: the text need not
                    // end within it.
                    std::size_t n = 0;
                    while ((!directive.precise || n < directive.precision) && text[n] != '\0') ++n;
                    directive.zero = false;
                    Field(sink, directive, nullptr, 0, 0, text, n);
                }
                break;
            case '%':
                sink.Put('%');
                break;
            default:
                refused = true;
                break;
        }
    }
    va_end(args);
    sink.Close(size);
    if (refused) {
        errno = EINVAL;
        return -1;
    }
    if (sink.length() >= Sink::kLimit) {
        errno = EOVERFLOW;
        return -1;
    }
    return static_cast<int>(sink.length());
}

}  // namespace platform
