// Saved state: the rewind count, the player record and its JSON form, the saves on pause and quit.
#include <nlohmann/json.hpp>

#include "support/game_fixture.hpp"
#include "toolkit/utility_game.hpp"

namespace {
using testing_support::GameFixture;

TEST_F(GameFixture, TheRewindCountLivesInTheStoreAndSavesAtOnce) {
    Start();
    EXPECT_EQ(manager().numberRewinds(), 5) << "never saved reads as 5";
    manager().numberRewinds(0);
    EXPECT_EQ(manager().numberRewinds(), 0) << "a saved 0 is not the default";
    platform::Store reopened(medium);
    EXPECT_EQ(reopened.GetInt("Rewind", 5), 0) << "the set was saved at once";
}

TEST_F(GameFixture, ANewRecordHasTheDocumentedJsonForm) {
    Start();
    manager().SaveDataCreatePlayer();
    EXPECT_EQ(store.GetString("dataCreatePlayerObscured"),
              R"({"createdTimestamp":0,"interstitialAds":0,"numberAds":0,"isRemoveAds":false,"inventoryNew":{"resources":[]}})");
}

TEST_F(GameFixture, ARecordWithItemsRoundTripsWithItsObscuredNumbersPlain) {
    Start();
    auto& record = manager().dataCreatePlayer;
    record.createdTimestamp = 1234567890123;
    record.isRemoveAds = true;
    record.inventoryNew.resources.emplace_back(toolkit::TypeResources::Resources, 0, 250);
    toolkit::UtilityGame::SaveUserData(record);
    const std::string text = store.GetString("dataCreatePlayerObscured");
    EXPECT_NE(text.find(R"("resources":[{"type":1,"idItem":0,"value":250}])"), std::string::npos) << text;
    const toolkit::DataCreatePlayer back = toolkit::UtilityGame::LoadDataCreatePlayer();
    EXPECT_EQ(back.createdTimestamp, 1234567890123);
    EXPECT_TRUE(back.isRemoveAds);
    ASSERT_EQ(back.inventoryNew.resources.size(), 1u);
    EXPECT_EQ(back.inventoryNew.resources[0].value.Value(), 250);
}

TEST_F(GameFixture, LoadingTheRecordTakesDefaultsForWhatIsMissing) {
    Start();
    EXPECT_EQ(toolkit::UtilityGame::LoadDataCreatePlayer().inventoryNew.resources.size(), 0u);
    store.SetString("dataCreatePlayerObscured", R"({"numberAds":3})");
    const auto partial = toolkit::UtilityGame::LoadDataCreatePlayer();
    EXPECT_EQ(partial.numberAds, 3);
    EXPECT_EQ(partial.interstitialAds, 0);
    store.SetString("dataCreatePlayerObscured", "not json");
    EXPECT_THROW(toolkit::UtilityGame::LoadDataCreatePlayer(), nlohmann::json::parse_error);
}

TEST_F(GameFixture, PauseAndQuitSaveTheRecordAndPendingWritesButResumeDoesNot) {
    Start();
    const int writesAtStart = medium.Calls(platform::MemoryMedium::Operation::WriteValues);
    store.SetInt("Level", 9);
    engine->Pause(false);
    EXPECT_EQ(medium.Calls(platform::MemoryMedium::Operation::WriteValues), writesAtStart);
    engine->Pause(true);
    EXPECT_EQ(platform::Store(medium).GetInt("Level"), 9);
    store.SetInt("Level", 10);
    engine->Quit();
    platform::Store reopened(medium);
    EXPECT_EQ(reopened.GetInt("Level"), 10);
    EXPECT_FALSE(reopened.GetString("dataCreatePlayerObscured").empty());
}

}  // namespace
