// The store's saved form as a whole: one JSON document with one entry per line, and a reader that
// still finds every intact entry when the document around them is damaged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/json.hpp"

namespace platform {

// What a saved document yields before any entry is checked.
struct StoreDocument {
    // The entries found, in file order; each is still to be checked.
    std::vector<Json> entries;
    // Entries that were found but could not be parsed.
    std::size_t unreadable = 0;
    // Empty when the document parsed whole; otherwise why not, in a few fixed words. A document
    // that says a later build wrote it yields no entries, since they may not mean to this build
    // what they say; any other version is taken for damage.
    std::string damage;

    bool Whole() const noexcept { return damage.empty(); }
};

// Every entry goes on its own line, so that a person can read the file and a damaged byte stays
// within one entry. The document is the same JSON as ever: older builds read it as they always did.
std::string WriteStoreDocument(const std::vector<Json>& entries);
// The same document from entries already written, each as the one-line JSON object of its line:
// the store writes its entries straight to text, without building them as trees first.
std::string JoinStoreDocument(const std::vector<std::string>& entries);

// Reads a whole document as it is. A document that does not parse is searched entry by entry
// instead: an entry's start can only be its own, because inside a JSON string every quote is
// escaped, and each entry is parsed up to the next start, so a damaged byte costs the entry it
// falls in and never its neighbours.
StoreDocument ReadStoreDocument(std::string_view bytes);

}  // namespace platform
