// Saved state: the rewind count, the player record and its JSON form, the saves on pause and quit.
#include <nlohmann/json.hpp>

#include "game/ui/save_notice.hpp"
#include "support/game_fixture.hpp"
#include "toolkit/utility_game.hpp"

namespace {
using testing_support::GameFixture;

// The second Store reads from the same medium and knows nothing of the first one's memory, so it
// sees only what was really written. Asking with a default of 5 makes a missing key show as 5 and
// not as the expected 0.
TEST_F(GameFixture, TheRewindCountLivesInTheStoreAndSavesAtOnce) {
    Start();
    EXPECT_EQ(manager().numberRewinds(), 5) << "never saved reads as 5";
    manager().numberRewinds(0);
    EXPECT_EQ(manager().numberRewinds(), 0) << "a saved 0 is not the default";
    platform::Store reopened(medium);
    EXPECT_EQ(reopened.GetInt("Rewind", 5), 0) << "the set was saved at once";
}

// The text is compared whole, so renaming, reordering or dropping a field in the saved form fails
// here.
TEST_F(GameFixture, ANewRecordHasTheDocumentedJsonForm) {
    Start();
    manager().SaveDataCreatePlayer();
    EXPECT_EQ(store.GetString("dataCreatePlayerObscured"),
              R"({"createdTimestamp":0,"interstitialAds":0,"numberAds":0,"isRemoveAds":false,"inventoryNew":{"resources":[]}})");
}

TEST_F(GameFixture, ARecordWithItemsRoundTripsWithItsObscuredNumbersPlain) {
    Start();
    auto& record = manager().dataCreatePlayer;
    // Larger than 32 bits can hold, so a narrower field or parser would lose it on the way.
    record.createdTimestamp = 1234567890123;
    record.isRemoveAds = true;
    record.inventoryNew.resources.emplace_back(toolkit::TypeResources::Resources, 0, 250);
    toolkit::UtilityGame::SaveUserData(record);
    const std::string text = store.GetString("dataCreatePlayerObscured");
    // The saved text holds the item's type as its number and its value as a plain 250, whatever
    // form the value has in memory.
    EXPECT_NE(text.find(R"("resources":[{"type":1,"idItem":0,"value":250}])"), std::string::npos) << text;
    const toolkit::DataCreatePlayer back = toolkit::UtilityGame::LoadDataCreatePlayer();
    EXPECT_EQ(back.createdTimestamp, 1234567890123);
    EXPECT_TRUE(back.isRemoveAds);
    ASSERT_EQ(back.inventoryNew.resources.size(), 1u);
    EXPECT_EQ(back.inventoryNew.resources[0].value.Value(), 250);
}

// Three stages: no record at all, a record with one field, and text that is not JSON. The last one
// throws to the caller; LoadDataCreatePlayer does not fall back to defaults by itself.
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
    // Starting may already write, so later counts are compared with this one instead of zero.
    const int writesAtStart = medium.Calls(platform::MemoryMedium::Operation::WriteValues);
    store.SetInt("Level", 9);
    // Pause(false) is the resume, which must leave the changed level waiting in memory.
    engine->Pause(false);
    EXPECT_EQ(medium.Calls(platform::MemoryMedium::Operation::WriteValues), writesAtStart);
    engine->Pause(true);
    EXPECT_EQ(platform::Store(medium).GetInt("Level"), 9);
    store.SetInt("Level", 10);
    // The level was changed again after the pause, so only a write made on quitting can bring the
    // 10 to the medium.
    engine->Quit();
    platform::Store reopened(medium);
    EXPECT_EQ(reopened.GetInt("Level"), 10);
    EXPECT_FALSE(reopened.GetString("dataCreatePlayerObscured").empty());
}

using Op = platform::MemoryMedium::Operation;

TEST_F(GameFixture, TheStoredRecordIsTheGamesFromTheStartAndSavedBackWhole) {
    // Set before Start, since the game takes over the record while starting. The numbers test the
    // reading too: 1e3 and 2.0 are whole despite their notation and fit integer fields as 1000 and
    // 2. isRemoveAds is left out.
    store.SetString("dataCreatePlayerObscured",
                    R"({"createdTimestamp":1e3,"interstitialAds":2.0,"numberAds":-0.0,)"
                    R"("inventoryNew":{"resources":[{"type":1,"idItem":0,"value":250}]}})");
    store.SetInt("Level", 3);
    Start();
    const auto& record = manager().dataCreatePlayer;
    EXPECT_EQ(record.createdTimestamp, 1000);
    EXPECT_EQ(record.interstitialAds, 2);
    ASSERT_EQ(record.inventoryNew.resources.size(), 1u);
    EXPECT_EQ(record.inventoryNew.resources[0].value.Value(), 250);
    // Pausing saves the record from memory over the stored one, so a game that had started with an
    // empty record would lose the 250 here.
    engine->Pause(true);
    EXPECT_NE(platform::Store(medium).GetString("dataCreatePlayerObscured").find(R"("value":250)"),
              std::string::npos)
        << "the pause saved the player's record, not a new one";
}

TEST_F(GameFixture, ARecordThatCannotBeReadIsKeptAsideBeforeANewOneIsSaved) {
    // Three ways to be unreadable: no JSON at all, a fraction in a whole-number field, and
    // 4294967296, which is 2 to the power of 32 and too large for a 32-bit integer.
    for (const char* text : {"not json", R"({"numberAds":2.5})", R"({"numberAds":4294967296})"}) {
        SCOPED_TRACE(text);
        // Each text starts on an empty medium, which the store then loads, so the count of one
        // entry set aside holds for every round.
        medium = platform::MemoryMedium();
        store.Load();
        store.SetString("dataCreatePlayerObscured", text);
        Start();
        EXPECT_EQ(manager().dataCreatePlayer.numberAds, 0);
        ASSERT_EQ(medium.SetAsideEntries().size(), 1u);
        // The old text must be kept byte for byte, as the new record is going to take its key.
        EXPECT_EQ(medium.SetAsideEntries()[0].bytes, text);
        bool warned = false;
        for (const auto& entry : platform::Log::Take()) {
            warned = warned || (entry.kind == platform::LogKind::Warning &&
                                entry.text.find("Player record") != std::string::npos);
            // Checked on each log entry, not just the warning: none may quote the player's record.
            EXPECT_EQ(entry.text.find(text), std::string::npos) << entry.text;
        }
        EXPECT_TRUE(warned);
    }
}

TEST_F(GameFixture, ChangesAreSavedWithinASecondAndAWonLevelAtOnce) {
    StartAtLevel(3);
    // Lets the writes caused by starting the level finish before the count is taken.
    Wait(1);
    const int writes = medium.Calls(Op::WriteValues);
    store.SetBool("isSoundOn", false);
    Wait(0.3);
    EXPECT_EQ(medium.Calls(Op::WriteValues), writes) << "a change waits a moment";
    // No write after 0.3 s and exactly one after 0.8 s, so the delay lies between the two without
    // being pinned to one value.
    Wait(0.5);
    EXPECT_EQ(medium.Calls(Op::WriteValues), writes + 1);
    EXPECT_FALSE(platform::Store(medium).GetBool("isSoundOn", true));
    Wait(3);
    EXPECT_EQ(medium.Calls(Op::WriteValues), writes + 1) << "nothing new, nothing written";

    // Unlike the sound setting, a new level is written by the next frame, with no delay.
    store.SetInt("Level", 4);  // what a win writes
    Frame();
    EXPECT_EQ(medium.Calls(Op::WriteValues), writes + 2);
    EXPECT_EQ(platform::Store(medium).GetInt("Level"), 4);
}

TEST_F(GameFixture, TheNoticeShowsWhileSavesFailAndGoesWhenOneWorks) {
    StartAtLevel(3);
    // A missing component, a missing object and a hidden one all count as no notice, so the test
    // can ask at any moment.
    const auto notice = [&] {
        const game::SaveNotice* n = engine->scene().FindObjectOfType<game::SaveNotice>();
        return n != nullptr && n->notice && n->notice->activeSelf();
    };
    Wait(1);
    EXPECT_FALSE(notice());
    // Writes go on failing until the call with 0 further down ends it.
    medium.Fail(Op::WriteValues);
    store.SetBool("canVibrate", false);
    Wait(1);
    EXPECT_TRUE(notice());
    bool shown = false;
    // An active object need not be drawn, so the text is also looked for among the frame's draw
    // commands.
    for (const auto& command : engine->drawList().commands) {
        shown = shown || command.text == game::SaveNotice::kText;
    }
    EXPECT_TRUE(shown) << "the notice is on the screen";
    Wait(5);
    EXPECT_TRUE(notice()) << "it stays while saving fails";
    medium.Fail(Op::WriteValues, 0);
    // Long enough for another attempt to save, which the game makes without any new change.
    Wait(2.5);
    EXPECT_FALSE(notice()) << "the next try works, and the notice goes";
    // The setting changed during the failures was not lost: the later attempt wrote it, though
    // nothing set it again.
    EXPECT_FALSE(platform::Store(medium).GetBool("canVibrate", true));
}

// Counts the requests and leaves everything else to the base device.
struct KeepingDevice : platform::Device {
    int asked = 0;
    void KeepStorage() override { ++asked; }
};

TEST_F(GameFixture, TheDeviceIsAskedToKeepTheSavesOnceAfterTheFirstWin) {
    KeepingDevice device;
    StartAtLevel(3);
    engine->SetDevice(&device);
    Wait(1);
    // Starting on level 3 and running for a second must not trigger the request; it takes a level
    // that rises during play.
    EXPECT_EQ(device.asked, 0);
    store.SetInt("Level", 4);
    Frame();
    // A second win follows directly, and the count must still be one after it.
    store.SetInt("Level", 5);
    Wait(1);
    EXPECT_EQ(device.asked, 1);
}

}  // namespace
