// Fuzzes composite formatting, number patterns, integer parsing and the toolkit's text helpers.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/text/text_format.hpp"
#include "toolkit/game_helper.hpp"
#include "toolkit/utility_game.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {
using fuzz::Check;
}  // namespace

// Draws numbers, a short pattern and a format from one input and passes them through the
// formatters, the integer parsers and the toolkit helpers in turn. The pattern serves three times:
// as a number pattern, as integer text and as a time. Calls outside a try block must not throw at
// all, since an escaping exception ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Alignments of up to 999,999 are allowed, so a long format can ask for a great deal of
    // text by design; short formats reach every path of the parser.
    if (size > 512) return 0;
    FuzzedDataProvider input(data, size);
    const double number = input.ConsumeFloatingPoint<double>();
    const float single = input.ConsumeFloatingPoint<float>();
    const std::int64_t integer = input.ConsumeIntegral<std::int64_t>();
    const std::string pattern = input.ConsumeRandomLengthString(64);
    const std::string format = input.ConsumeRemainingBytesAsString();

    const std::string text = "text";
    // Nine arguments follow the format, so indexes 0 to 8 name one and {9} does not.
    const std::string formatted = toolkit::UtilityGame::Format(
        format, number, single, integer, text, std::numeric_limits<std::uint64_t>::max(), 'c', true,
        nullptr, std::int8_t{-1});
    // Text without braces must come through as something: "abc" may not give an empty result,
    // while a format with a brace may.
    Check(!formatted.empty() || format.empty() || format.find('{') != std::string::npos ||
          format.find('}') != std::string::npos);

    // The unary plus turns each captureless lambda into a function pointer, giving both the single
    // type that the braced list needs.
    for (const auto& run : {+[](double v, const std::string& p) { return platform::FormatNumber(v, p); },
                            +[](double v, const std::string& p) {
                                return platform::FormatNumber(static_cast<float>(v), p);
                            }}) {
        try {
            run(number, pattern);
        } catch (const platform::FormatError&) {
        }
    }
    try {
        platform::FormatNumber(integer, pattern);
        platform::FormatNumber(static_cast<std::uint64_t>(integer), pattern);
    } catch (const platform::FormatError&) {
    }

    // Only acceptance is compared: once the Try form yields a value, the throwing form must return
    // the same one.
    if (const auto parsed = platform::TryParseInt32(pattern))
        Check(platform::ParseInt32(pattern) == *parsed);
    toolkit::UtilityGame::ConvertKMT(single);
    // The remainder keeps the sign of integer, so the second argument runs from -63 to 63; -130
    // gives -2.
    toolkit::GameHelper::Round(single, static_cast<int>(integer % 64));
    try {
        toolkit::UtilityGame::ConvertStringTime(pattern);
    } catch (const platform::FormatError&) {
    } catch (const platform::ArgumentOutOfRangeError&) {
    }
    return 0;
}
