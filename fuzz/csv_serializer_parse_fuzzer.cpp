// Fuzzes the older CSV record reader: its parser against the newer one, and both of its modes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/log.hpp"
#include "platform/text/record_type.hpp"
#include "toolkit/csv/csv_reader.hpp"
#include "toolkit/csv/csv_serializer.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {
using fuzz::Check;
using fuzz::Expected;
// Parses one text with both CSV parsers and requires equal tables, then binds the table to Sample
// in list mode and in id-and-value mode. Sample mixes integer widths, floating types, a flag, a
// character, text, an enum and lists, so one record reaches many cell conversions. The
// registrations made by Register must exist before either binding, and they last for the whole
// process.
enum class Shade : std::int32_t { light = 1, dark = 2 };

struct Sample {
    std::int32_t id = 0;
    std::int16_t small = 0;
    std::int64_t big = 0;
    std::uint8_t byte = 0;
    float rate = 0;
    double precise = 0;
    bool flag = false;
    char letter = 0;
    std::string name;
    // Zero is no member of Shade, so the default is spelled out as light, which is 1.
    Shade shade = Shade::light;
    std::vector<std::int32_t> values;
    std::vector<std::string> words;
};

void Register() {
    static const bool done = [] {
        platform::Module& m = platform::GetModule("fuzz");
        platform::EnumType<Shade>("Fuzz.Shade", m)
            .Member("light", Shade::light)
            .Member("dark", Shade::dark);
        platform::RecordType<Sample>("Fuzz.Sample", m)
            .Field("id", &Sample::id)
            .Field("small", &Sample::small)
            .Field("big", &Sample::big)
            .Field("byte", &Sample::byte)
            .Field("rate", &Sample::rate)
            .Field("precise", &Sample::precise)
            .Field("flag", &Sample::flag)
            .Field("letter", &Sample::letter)
            .Field("name", &Sample::name)
            .Field("shade", &Sample::shade)
            .Field("values", &Sample::values)
            .Field("words", &Sample::words);
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Register();
    FuzzedDataProvider input(data, size);
    const char separators[] = {',', ';', '\t', '|'};
    const char separator = input.PickValueInArray(separators);
    // Both columns run from 0 to 3 inclusive and are drawn separately, so they may coincide or lie
    // past the end of a short row; Expected accepts the range error that may follow.
    const std::size_t idCol = input.ConsumeIntegralInRange<std::size_t>(0, 3);
    const std::size_t valueCol = input.ConsumeIntegralInRange<std::size_t>(0, 3);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const auto table = toolkit::CSVSerializer::ParseCSV(text, separator);
    Check(table == Brelt::CsvTools::CsvReader::ParseCsv(text, separator));
    for (const auto& row : table) Check(!row.empty());

    Expected([&] {
        // The first row is the header and yields no record: a table of 4 rows must give 3. An
        // empty table could never pass the check, so Deserialize has to throw on one before it is
        // reached.
        const auto records = toolkit::CSVSerializer::Deserialize<Sample>(table);
        Check(records.size() + 1 == table.size());
    });
    Expected([&] { toolkit::CSVSerializer::DeserializeIdValue<Sample>(table, idCol, valueCol); });
    platform::Log::Clear();
    return 0;
}
