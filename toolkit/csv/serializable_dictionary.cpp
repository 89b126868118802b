// Registration of the toolkit's concrete dictionaries with the type registry.
#include "toolkit/csv/serializable_dictionary.hpp"

#include "platform/text/record_type.hpp"
#include "toolkit/csv/csv_reader.hpp"

namespace Brelt::CsvTools {

// Registers the two string-keyed dictionaries in the CSV tools' module, inside the initialiser of
// a function-local static, so that the registration completes once even when several threads make
// the first call together.
void RegisterDictionaryTypes() {
    static const bool registered = [] {
        platform::Module& module = platform::GetModule(kCsvToolsModule);
        platform::RecordType<StringIntDictionary>("Brelt.CsvTools.StringIntDictionary", module);
        platform::RecordType<StringStringDictionary>("Brelt.CsvTools.StringStringDictionary",
                                                     module);
        return true;
    }();
    (void)registered;
}

}  // namespace Brelt::CsvTools
