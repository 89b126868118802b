// Game-wide utilities.
#include "toolkit/utility_game.hpp"

#include "platform/engine.hpp"
#include "platform/store.hpp"

namespace toolkit {

void UtilityGame::SaveUserData(const DataCreatePlayer& userData) {
    platform::Engine::Current().store().SetString(DataCreatePlayerObscured,
                                                  platform::ToJson(userData));
}

DataCreatePlayer UtilityGame::LoadDataCreatePlayer() {
    const std::string text =
        platform::Engine::Current().store().GetString(DataCreatePlayerObscured, "");
    if (!text.empty()) return platform::FromJson<DataCreatePlayer>(text);
    return DataCreatePlayer{};
}

}  // namespace toolkit
