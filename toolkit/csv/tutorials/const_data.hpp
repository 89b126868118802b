// Example shape for id/value tables: a set of constants, each field named by its id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Brelt::CsvTools::Tutorials {

struct ConstData {
    std::int32_t maxhp = 0;
    std::string type;
    std::vector<std::int32_t> intarray;
    std::vector<float> floatarray;
    std::vector<std::string> stringarray;
};

}  // namespace Brelt::CsvTools::Tutorials
