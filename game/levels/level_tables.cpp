// Registration of the level table shapes with the type registry.
#include "game/levels/level_tables.hpp"

#include "platform/text/record_type.hpp"

namespace Brelt::CsvTools::Tutorials {
namespace {

// Each field is registered under a string that repeats its member's name, and the compiler does
// not tie the two together: renaming a member means changing its string too. The level rules look
// up cells by the same names, such as fillBox.
void RegisterAll() {
    using platform::RecordType;
    platform::Module& m = platform::GetModule(kGameTypesModule);
    const std::string ns = "Brelt.CsvTools.Tutorials.";

    using FL = FirstLevels;
    RecordType<FL>(ns + "FirstLevels", m).Field("firstLevelsDatas", &FL::firstLevelsDatas);
    // A nested type is joined to its outer type with '+', which gives
    // Brelt.CsvTools.Tutorials.FirstLevels+FirstLevelsData here.
    RecordType<FL::FirstLevelsData>(ns + "FirstLevels+FirstLevelsData", m)
        .Field("emptyBox", &FL::FirstLevelsData::emptyBox)
        .Field("fillBox", &FL::FirstLevelsData::fillBox)
        .Field("totalBox", &FL::FirstLevelsData::totalBox)
        .Field("boxes", &FL::FirstLevelsData::boxes);
    RecordType<FL::Boxes>(ns + "FirstLevels+Boxes", m).Field("box1", &FL::Boxes::box1);

    using RL = RandomLevels;
    RecordType<RL>(ns + "RandomLevels", m).Field("randomlevelsDatas", &RL::randomlevelsDatas);
    RecordType<RL::RandomLevelsData>(ns + "RandomLevels+RandomLevelsData", m)
        .Field("emptyBox", &RL::RandomLevelsData::emptyBox)
        .Field("fillBox", &RL::RandomLevelsData::fillBox)
        .Field("totalBox", &RL::RandomLevelsData::totalBox)
        .Field("numberColors", &RL::RandomLevelsData::numberColors);
}

}  // namespace

void RegisterLevelTableShapes() {
    // A local static is initialised once, even when threads race to it. The comma supplies the
    // bool, since RegisterAll returns void; if it throws, the next call tries again.
    static const bool registered = (RegisterAll(), true);
    (void)registered;
}

}  // namespace Brelt::CsvTools::Tutorials
