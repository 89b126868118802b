// Example shape holding localised texts in a dictionary.
#pragma once

#include "toolkit/csv/serializable_dictionary.hpp"

namespace Brelt::CsvTools::Tutorials {

struct LanguageDataExample {
    StringStringDictionary data;
};

}  // namespace Brelt::CsvTools::Tutorials
