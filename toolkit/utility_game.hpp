// Game-wide utilities: saving and loading the player record.
#pragma once

#include <string>

#include "toolkit/ledger/data_create_player.hpp"

namespace toolkit {

class UtilityGame {
public:
    static constexpr const char* DataCreatePlayerObscured = "dataCreatePlayerObscured";

    // Writes the record's JSON under its key; the store is not saved here.
    static void SaveUserData(const DataCreatePlayer& userData);
    // The stored record, or a new default one when none is stored. Text that is not JSON
    // raises the parser's error.
    static DataCreatePlayer LoadDataCreatePlayer();
};

}  // namespace toolkit
