// The example record shapes of the CSV tools, and their registration with the type registry.
#pragma once

#include "toolkit/csv/tutorials/const_data.hpp"
#include "toolkit/csv/tutorials/language_data_example.hpp"
#include "toolkit/csv/tutorials/ranking_data.hpp"
#include "toolkit/csv/tutorials/shop_group_example.hpp"
#include "toolkit/csv/tutorials/spawn_enemy_example.hpp"

namespace Brelt::CsvTools::Tutorials {

// Registers every example shape (and the dictionaries they hold) under its full name, in the
// CSV tools' module. Call it before reading any of them; later calls do nothing.
void RegisterExampleShapes();

}  // namespace Brelt::CsvTools::Tutorials
