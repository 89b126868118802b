// Fuzzes the CSV object deserializer: its parser, and both modes on a small registered record.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/log.hpp"
#include "platform/text/record_type.hpp"
#include "toolkit/csv/csv_reader.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {
using fuzz::Check;
using fuzz::Expected;
// Splits the input into a separator and CSV text, parses the text once, and binds that one table
// in two ways: to a list of Entry records and to a single id-and-value Settings. Register has to
// run before either binding, as it supplies the field names and member pointers. Between parsing
// and binding, the table's shape is checked against the size of the text.
struct Piece {
    std::int32_t colour = 0;
    std::vector<std::int32_t> marks;
};

struct Entry {
    std::int32_t id = 0;
    std::string name;
    float rate = 0;
    std::vector<Piece> pieces;
    std::vector<std::int32_t> values;
};

struct Settings {
    std::int32_t maxhp = 0;
    std::string type;
    std::vector<float> floatarray;
};

void Register() {
    // The initialiser of a function-local static runs once per process, so later inputs reuse the
    // registrations instead of adding them again.
    static const bool done = [] {
        platform::Module& m = platform::GetModule("fuzz");
        platform::RecordType<Piece>("Fuzz.Entry+Piece", m)
            .Field("colour", &Piece::colour)
            .Field("marks", &Piece::marks);
        platform::RecordType<Entry>("Fuzz.Entry", m)
            .Field("id", &Entry::id)
            .Field("name", &Entry::name)
            .Field("rate", &Entry::rate)
            .Field("pieces", &Entry::pieces)
            .Field("values", &Entry::values);
        platform::RecordType<Settings>("Fuzz.Settings", m)
            .Field("maxhp", &Settings::maxhp)
            .Field("type", &Settings::type)
            .Field("floatarray", &Settings::floatarray);
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Register();
    FuzzedDataProvider input(data, size);
    const char separator =
        input.ConsumeBool() ? ',' : static_cast<char>(input.ConsumeIntegral<std::uint8_t>());
    const std::string text = input.ConsumeRemainingBytesAsString();

    const auto table = Brelt::CsvTools::CsvReader::ParseCsv(text, separator);
    for (const auto& row : table) Check(!row.empty());
    std::size_t cells = 0;
    for (const auto& row : table) cells += row.size();
    // A row has one cell more than its separators, and each separator uses up a character. With a
    // comma, ",," is one row of three empty cells, which just meets the bound: 3 <= 2 + 1.
    Check(cells <= text.size() + table.size());

    Expected([&] { Brelt::CsvTools::CsvReader::Deserialize<Entry>(table); });
    // It has its own Expected, so a refusal in list mode does not skip this mode.
    Expected([&] { Brelt::CsvTools::CsvReader::DeserializeIdValue<Settings>(table); });
    platform::Log::Clear();
    return 0;
}
