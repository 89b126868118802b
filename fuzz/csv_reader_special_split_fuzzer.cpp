// Fuzzes the regular-expression CSV reader, its column form and the tag groupings on its rows.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/log.hpp"
#include "toolkit/csv/csv_dictionary_reader.hpp"
#include "toolkit/csv/csv_helper.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {
using fuzz::Check;
// The default cell expression and a few that callers plausibly pass. Unbounded repetition is
// left out: std::regex is documented to be quadratic and deeply recursive on it.
const char* const kExpressions[] = {",", ";", R"(\|)", R"( ?, ?)", "", R"(\t)"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool lowerCaseKey = input.ConsumeBool();
    const char* expression = input.PickValueInArray(kExpressions);
    const std::string content = input.ConsumeRemainingBytesAsString();

    const auto rows = toolkit::CSVReader::ReadSpecialSplit(content, lowerCaseKey, expression);
    const auto plain = toolkit::CSVReader::Read(platform::TextAsset{"fuzz", content});
    Check(plain.size() == toolkit::CSVReader::Read(content).size());
    for (const auto& row : rows) Check(!row.empty());

    try {
        toolkit::CSVReader::ReadPro(platform::TextAsset{"fuzz", content});
    } catch (const platform::KeyNotFoundError&) {
        // A cell under an empty header cell.
    }

    if (!rows.empty() && !rows[0].empty()) {
        const std::string tag = rows[0].begin()->first;
        try {
            const auto groups = toolkit::CSVHelper::getListGroupCSV(rows, tag);
            std::size_t total = 0;
            for (const auto& g : groups) total += g.size();
            Check(total == rows.size());
        } catch (const platform::FormatError&) {
        } catch (const platform::ArgumentOutOfRangeError&) {
        } catch (const platform::RuntimeError&) {
        }
        std::size_t total = 0;
        for (const auto& g : toolkit::CSVHelper::GetListGroupCSV(rows, tag)) total += g.size();
        Check(total == rows.size());
    }
    platform::Log::Clear();
    return 0;
}
