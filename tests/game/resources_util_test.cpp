// The resource ledger over the real game: bound to the player record, saved, announcing gold.
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "game/persistence/resources_util.hpp"
#include "support/game_fixture.hpp"
#include "toolkit/events/event_dispatcher.hpp"
#include "toolkit/utility_game.hpp"

namespace {
using game::ResourcesUtil;
using testing_support::GameFixture;
using toolkit::Item;
using toolkit::TypeResources;
using toolkit::TypeResourcesValue;

class LedgerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The game is started but InitResources is left to each test, so that the state before it
        // can be tested too.
        Start();
    }
    ResourcesUtil& ledger() { return platform::Deref(ResourcesUtil::Instance()); }
    // A reference into the manager's current record, fetched anew on each call, so it stays right
    // after a test replaces the whole record.
    std::vector<toolkit::ItemResources>& inventory() {
        return manager().dataCreatePlayer.Inventory().resources;
    }
    // A running total that includes the writes made while starting, so tests compare it with a
    // count taken beforehand.
    int saves() { return medium.Calls(platform::MemoryMedium::Operation::WriteValues); }
    // Counts ChangeGold posts, and checks who posted.
    void CountGold() {
        auto& dispatcher = platform::Deref(toolkit::EventDispatcher::Instance());
        dispatcher.RegisterListener(
            toolkit::EventID::ChangeGold,
            toolkit::Listener(
                [this, &dispatcher](platform::Component* sender, const toolkit::EventParam& param) {
                    // The dispatcher itself is the sender and no amount comes along, so a listener
                    // that wants the new total has to ask the ledger.
                    EXPECT_EQ(sender, &dispatcher);
                    EXPECT_FALSE(param.has_value());
                    ++goldPosts;
                }));
    }
    int goldPosts = 0;
};

TEST_F(LedgerTest, ItIsMadeFromItsTemplateAndHasNoHolderBeforeInit) {
    EXPECT_EQ(ledger().gameObject().name(), "(singleton) ResourcesUtil");
    EXPECT_FALSE(ledger().ContainStat(TypeResources::Resources));
    EXPECT_TRUE(ledger().CheckResource(TypeResources::None, 99, 1000)) << "kind None always passes";
    // Even an amount of 0 throws here. Once a holder exists, the same question about an id with no
    // entry is answered, with 0 held.
    EXPECT_THROW(ledger().CheckResource(TypeResources::Resources, 0, 0),
                 platform::NullReferenceError);
    EXPECT_THROW(ledger().GetResourceGold(), platform::NullReferenceError);
    const int before = saves();
    EXPECT_NO_THROW(ledger().SubResource(TypeResources::Resources, 0, 5));
    EXPECT_EQ(saves(), before) << "a spend without a holder fails at once, before any save";
    // The 5 are dropped without an error, so a caller cannot tell from the call that nothing was
    // added.
    ledger().AddResource(TypeResources::Resources, 0, 5);
    EXPECT_TRUE(inventory().empty()) << "an add without a holder changes no amount";
    EXPECT_EQ(saves(), before + 1) << "but still saves";
}

TEST_F(LedgerTest, GoldAddedGoesIntoThePlayerRecordAndIsSavedAndAnnounced) {
    ledger().InitResources();
    CountGold();
    ledger().AddResource(TypeResources::Resources, 0, 50);
    ASSERT_EQ(inventory().size(), 1u);
    EXPECT_EQ(inventory()[0].idItem, 0);
    EXPECT_EQ(inventory()[0].value.Value(), 50);
    // The entry itself carries type None although it was added under Resources. The saved text
    // below shows the same as "type":0.
    EXPECT_EQ(inventory()[0].type, TypeResources::None);
    EXPECT_EQ(ledger().GetResourceGold(), 50);
    EXPECT_EQ(ledger().GetResource(TypeResourcesValue::Gold), 50);
    EXPECT_EQ(goldPosts, 1);
    // A second store over the same medium reads what was really written, not what the game's own
    // store holds in memory.
    platform::Store reopened(medium);
    EXPECT_EQ(
        reopened.GetString("dataCreatePlayerObscured"),
        R"({"createdTimestamp":0,"interstitialAds":0,"numberAds":0,"isRemoveAds":false,"inventoryNew":{"resources":[{"type":0,"idItem":0,"value":50}]}})");
}

TEST_F(LedgerTest, SpendingFloorsAtZeroAndOnlyGoldIsAnnounced) {
    ledger().InitResources();
    CountGold();
    // The text form is kind, id and amount; the id may be a name, as Gold for 0, or a number.
    ledger().AddResource(Item("Resources:Gold:50"));
    // The spend is not refused though just 50 are held: 50 - 80 stops at 0. A caller that needs
    // the full price has to use CheckResource first. The add and the spend post once each, hence
    // two posts.
    ledger().SubResource(TypeResources::Resources, 0, 80);
    EXPECT_EQ(ledger().GetResourceGold(), 0);
    EXPECT_EQ(goldPosts, 2);
    ledger().AddResource(TypeResources::Resources, 7, 3);
    ledger().SubResource(Item(TypeResources::Resources, 7, 1));
    EXPECT_EQ(ledger().GetResource(static_cast<TypeResourcesValue>(7)), 2);
    EXPECT_EQ(goldPosts, 2) << "other ids announce nothing";
}

TEST_F(LedgerTest, GoldAddedPastTheLargestAmountStaysThereThroughASaveAndALoad) {
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    ledger().InitResources();
    ledger().AddResource(TypeResources::Resources, 0, largest - 1);
    // The plain sum would pass the largest value by 4 and overflow, which is undefined for signed
    // integers; the amount stops at the limit instead.
    ledger().AddResource(TypeResources::Resources, 0, 5);
    EXPECT_EQ(ledger().GetResourceGold(), largest);
    EXPECT_TRUE(ledger().CheckResource(TypeResources::Resources, 0, largest));
    // Loading takes the amount through its JSON text. It must be read as a 64-bit integer, since a
    // double would round this value up to 2^63.
    const toolkit::DataCreatePlayer saved = toolkit::UtilityGame::LoadDataCreatePlayer();
    ASSERT_EQ(saved.Inventory().resources.size(), 1u);
    EXPECT_EQ(saved.Inventory().resources[0].value.Value(), largest);
}

TEST_F(LedgerTest, ChecksCompareTheHeldAmount) {
    ledger().InitResources();
    EXPECT_TRUE(ledger().CheckResource(TypeResources::Resources, 5, 0)) << "nothing held is 0";
    EXPECT_FALSE(ledger().CheckResource(TypeResources::Resources, 5, 1));
    ledger().AddResource(TypeResources::Resources, 5, 1);
    // Holding exactly the amount asked for is enough; one more is refused.
    EXPECT_TRUE(ledger().CheckResource(Item(TypeResources::Resources, 5, 1)));
    EXPECT_FALSE(ledger().CheckResource(Item(TypeResources::Resources, 5, 2)));
}

TEST_F(LedgerTest, SavingFollowsTheFlagOncePerItem) {
    ledger().InitResources();
    int before = saves();
    // With false as the last argument the change stays in memory: 4 - 1 leaves 3 held, while the
    // medium sees no write.
    ledger().AddResource(TypeResources::Resources, 1, 4, "shop", true, false);
    ledger().SubResource(TypeResources::Resources, 1, 1, "shop", "s1", false);
    EXPECT_EQ(saves(), before) << "no save asked for";
    EXPECT_EQ(ledger().GetResource(static_cast<TypeResourcesValue>(1)), 3);
    ledger().AddResource(std::vector<Item>{Item("Resources:1:1"), Item("Resources:2:1")});
    EXPECT_EQ(saves(), before + 2) << "one save per item";
    before = saves();
    ledger().SubResource(TypeResources::Resources, 42, 1);
    EXPECT_EQ(saves(), before + 1) << "spending an id without an entry still saves";
    // The entries are ids 1 and 2. Spending id 42 did not create one.
    EXPECT_EQ(inventory().size(), 2u);
}

TEST_F(LedgerTest, AbsentItemsAreNullReferencesAfterTheItemsBeforeThem) {
    ledger().InitResources();
    // The cast picks the overload: a bare nullptr would fit both the item and the list pointer and
    // would not compile.
    EXPECT_THROW(ledger().AddResource(static_cast<const Item*>(nullptr)),
                 platform::NullReferenceError);
    EXPECT_THROW(ledger().AddResource(static_cast<const std::vector<Item>*>(nullptr)),
                 platform::NullReferenceError);
    EXPECT_THROW(ledger().SubResource(static_cast<const Item*>(nullptr)),
                 platform::NullReferenceError);
    EXPECT_THROW(ledger().CheckResource(static_cast<const Item*>(nullptr)),
                 platform::NullReferenceError);
    const Item gold("Resources:Gold:3");
    ledger().AddResource(&gold);
    // Exactly 3 also shows that the failed calls before it left no gold behind.
    EXPECT_EQ(ledger().GetResourceGold(), 3);
}

TEST_F(LedgerTest, InitAgainKeepsTheHolderAndRebindsToTheRecordsCurrentList) {
    ledger().InitResources();
    ledger().AddResource(TypeResources::Resources, 0, 10);
    // This replaces the record's contents, so the 10 added above are gone and 99 can come only
    // from the new list.
    manager().dataCreatePlayer = toolkit::DataCreatePlayer{};
    manager().dataCreatePlayer.Inventory().resources.emplace_back(TypeResources::Resources, 0, 99);
    ledger().InitResources();
    EXPECT_EQ(ledger().GetResourceGold(), 99);
    CountGold();
    ledger().AddResource(TypeResources::Resources, 0, 1);
    // A second InitResources that hooked up the gold callback again would make this 2.
    EXPECT_EQ(goldPosts, 1) << "one callback, not two";
    // 99 + 1 is read from the record itself, so the holder writes to the new list as well as
    // reading from it.
    EXPECT_EQ(inventory()[0].value.Value(), 100);
}

TEST_F(LedgerTest, InitRefusesToReplaceAHolderOfAnotherType) {
    // Puts a holder for ItemStack under the key InitResources fills. A holder of the ledger's own
    // type is kept on a second call; this one makes it throw.
    ledger().resourceDict[TypeResources::Resources] =
        std::make_unique<toolkit::UserResourceCollectionItem<toolkit::ItemStack>>();
    EXPECT_THROW(ledger().InitResources(), platform::DuplicateKeyError);
    EXPECT_TRUE(ledger().ContainStat(TypeResources::Resources))
        << "the holder that was there stays";
}

TEST_F(LedgerTest, AnEventListenerThatFailsDoesNotStopTheSave) {
    ledger().InitResources();
    auto& dispatcher = platform::Deref(toolkit::EventDispatcher::Instance());
    dispatcher.RegisterListener(
        toolkit::EventID::ChangeGold,
        toolkit::Listener([](platform::Component*, const toolkit::EventParam&) {
            // Were this error to reach AddResource, the gold could be added in memory and never
            // written.
            throw platform::RuntimeError("listener broke");
        }));
    const int before = saves();
    ledger().AddResource(TypeResources::Resources, 0, 1);
    EXPECT_EQ(saves(), before + 1) << "the dispatcher keeps a listener's error to itself";
    EXPECT_EQ(ledger().GetResourceGold(), 1);
}

TEST_F(LedgerTest, ObscuredAmountsAreHiddenInMemoryAndPlainInTheRecordsJson) {
    ledger().InitResources();
    ledger().AddResource(TypeResources::Resources, 0, 123456789);
    // A reference, not a copy, so the bytes searched are those the record holds.
    const toolkit::ItemResources& item = inventory()[0];
    // Any object may be read through unsigned char, so this look at the raw bytes is well defined.
    const auto* words = reinterpret_cast<const unsigned char*>(&item.value);
    const std::int64_t plain = 123456789;
    bool found = false;
    // Slides an eight-byte window over every offset, aligned or not; the condition keeps the last
    // window inside the object.
    for (std::size_t i = 0; i + sizeof plain <= sizeof item.value; ++i)
        found = found || std::memcmp(words + i, &plain, sizeof plain) == 0;
    EXPECT_FALSE(found) << "the amount is not held as its plain bytes";
    manager().SaveDataCreatePlayer();
    EXPECT_NE(store.GetString("dataCreatePlayerObscured").find(R"("value":123456789)"),
              std::string::npos);
}

}  // namespace
