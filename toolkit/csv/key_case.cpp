// The letter case of header keys: simple lower- and upper-case forms of UTF-8 text.
#include "toolkit/csv/key_case.hpp"

#include <cstdint>

namespace Brelt::CsvTools {
namespace {

// A run of capitals whose small letters lie `offset` code points further on. A step of 2 takes
// every other code point of the run, from `first`: the runs where capitals and small letters
// alternate.
struct CaseRun {
    char32_t first;
    char32_t last;
    int step;
    int offset;
};

// Searched in order, so that a small letter with two capitals (i: I and İ) finds the plain one.
constexpr CaseRun kRuns[] = {
    {U'A', U'Z', 1, 32},
    {0x00C0, 0x00D6, 1, 32},  // À..Ö
    {0x00D8, 0x00DE, 1, 32},  // Ø..Þ
    {0x0100, 0x012E, 2, 1},   // Ā..Į
    {0x0130, 0x0130, 1, 'i' - 0x0130},  // İ
    {0x0132, 0x0136, 2, 1},   // Ĳ..Ķ
    {0x0139, 0x0147, 2, 1},   // Ĺ..Ň
    {0x014A, 0x0176, 2, 1},   // Ŋ..Ŷ
    {0x0178, 0x0178, 1, 0x00FF - 0x0178},  // Ÿ
    {0x0179, 0x017D, 2, 1},   // Ź..Ž
    {0x1E00, 0x1E94, 2, 1},   // Ḁ..Ẕ
    {0x1EA0, 0x1EFE, 2, 1},   // Ạ..Ỿ
    {0x0370, 0x0372, 2, 1},   // Ͱ, Ͳ
    {0x0376, 0x0376, 1, 1},   // Ͷ
    {0x037F, 0x037F, 1, 0x03F3 - 0x037F},  // Ϳ
    {0x0386, 0x0386, 1, 0x03AC - 0x0386},  // Ά
    {0x0388, 0x038A, 1, 37},  // Έ..Ί
    {0x038C, 0x038C, 1, 64},  // Ό
    {0x038E, 0x038F, 1, 63},  // Ύ, Ώ
    {0x0391, 0x03A1, 1, 32},  // Α..Ρ
    {0x03A3, 0x03AB, 1, 32},  // Σ..Ϋ
    {0x03CF, 0x03CF, 1, 8},   // Ϗ
    {0x03D8, 0x03EE, 2, 1},   // Ϙ..Ϯ
    {0x03F4, 0x03F4, 1, 0x03B8 - 0x03F4},  // ϴ
    {0x03F7, 0x03F7, 1, 1},   // Ϸ
    {0x03F9, 0x03F9, 1, 0x03F2 - 0x03F9},  // Ϲ
    {0x03FA, 0x03FA, 1, 1},   // Ϻ
    {0x03FD, 0x03FF, 1, 0x037B - 0x03FD},  // Ͻ..Ͽ
    {0x0400, 0x040F, 1, 80},  // Ѐ..Џ
    {0x0410, 0x042F, 1, 32},  // А..Я
    {0x0460, 0x0480, 2, 1},   // Ѡ..Ҁ
    {0x048A, 0x04BE, 2, 1},   // Ҋ..Ҿ
    {0x04C0, 0x04C0, 1, 15},  // Ӏ
    {0x04C1, 0x04CD, 2, 1},   // Ӂ..Ӎ
    {0x04D0, 0x052E, 2, 1},   // Ӑ..Ԯ
};

bool InRun(const CaseRun& r, char32_t c) {
    return c >= r.first && c <= r.last && (c - r.first) % static_cast<char32_t>(r.step) == 0;
}

char32_t Lower(char32_t c) {
    for (const CaseRun& r : kRuns)
        if (InRun(r, c)) return static_cast<char32_t>(static_cast<std::int32_t>(c) + r.offset);
    return c;
}

char32_t Upper(char32_t c) {
    for (const CaseRun& r : kRuns) {
        const auto capital = static_cast<char32_t>(static_cast<std::int32_t>(c) - r.offset);
        if (InRun(r, capital)) return capital;
    }
    return c;
}

// Decodes the character at `text[i]`, moving `i` past it; none for a malformed sequence, an
// overlong form, a surrogate or a code point past U+10FFFF.
std::optional<char32_t> Decode(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::optional<std::string> LowerCaseOf(std::string_view text) {
    std::string lower;
    lower.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = Decode(text, i);
        if (!c) return std::nullopt;
        Encode(Lower(*c), lower);
    }
    return lower;
}

std::string WithUpperFirst(std::string_view text) {
    if (text.empty()) return {};
    std::size_t i = 0;
    const auto c = Decode(text, i);
    if (!c) return std::string(text);
    std::string out;
    Encode(Upper(*c), out);
    out.append(text.substr(i));
    return out;
}

}  // namespace Brelt::CsvTools
