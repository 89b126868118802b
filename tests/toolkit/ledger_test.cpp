// The ledger's items and holders: text items, counted amounts, stacks and distinct artefacts.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/errors.hpp"
#include "platform/text/json.hpp"
#include "toolkit/ledger/data_create_player.hpp"
#include "toolkit/ledger/item.hpp"
#include "toolkit/ledger/item_artifact.hpp"
#include "toolkit/ledger/user_resource.hpp"

namespace {
using toolkit::DataCreatePlayer;
using toolkit::Item;
using toolkit::ItemDistinc;
using toolkit::ItemResources;
using toolkit::ItemStack;
using toolkit::TypeResources;

TEST(Item, HasFourConstructions) {
    // The default id -1 is also what the text form gives for an id spelled None, as the row
    // "Resources:None:-5" below shows.
    const Item none;
    EXPECT_EQ(none.type, TypeResources::None);
    EXPECT_EQ(none.id, -1);
    EXPECT_EQ(none.value, 0);
    const Item given(TypeResources::Resources, 3, 40);
    const Item copy(given);
    EXPECT_EQ(copy.type, TypeResources::Resources);
    EXPECT_EQ(copy.id, 3);
    EXPECT_EQ(copy.value, 40);
    // The middle part may be a name instead of a number: under the kind Resources, Gold stands for
    // id 0.
    const Item text("Resources:Gold:100");
    EXPECT_EQ(text.type, TypeResources::Resources);
    EXPECT_EQ(text.id, 0);
    EXPECT_EQ(text.value, 100);
}

// One text and the three parts it should be read into. The rows also cover texts that are accepted
// although a part is missing or unreadable.
struct TextCase {
    const char* text;
    TypeResources type;
    std::int32_t id, value;
};

class ItemTextTest : public ::testing::TestWithParam<TextCase> {};

// The text is streamed into each check because the three checks share one body, and a failure
// would otherwise not show which row it came from.
TEST_P(ItemTextTest, ReadsKindIdAndAmount) {
    const Item item(GetParam().text);
    EXPECT_EQ(item.type, GetParam().type) << GetParam().text;
    EXPECT_EQ(item.id, GetParam().id) << GetParam().text;
    EXPECT_EQ(item.value, GetParam().value) << GetParam().text;
}

// The amount is read leniently: missing, empty, not a number or too large for 32 bits, it becomes
// 0 and the item is still made. So 99999999999 gives 0, not the largest value. Parts after the
// third are ignored, so "None:12:3:extra" reads as id 12 and amount 3, and spaces around a numeric
// id do no harm.
INSTANTIATE_TEST_SUITE_P(
    Texts, ItemTextTest,
    ::testing::Values(TextCase{"Resources:Gold:100", TypeResources::Resources, 0, 100},
                      TextCase{"Resources:7", TypeResources::Resources, 7, 0},
                      TextCase{"Resources:7:x", TypeResources::Resources, 7, 0},
                      TextCase{"Resources:7:", TypeResources::Resources, 7, 0},
                      TextCase{"Resources:None:-5", TypeResources::Resources, -1, -5},
                      TextCase{"Resources:7:99999999999", TypeResources::Resources, 7, 0},
                      TextCase{"None:12:3:extra", TypeResources::None, 12, 3},
                      TextCase{"None: 4 :2", TypeResources::None, 4, 2}));

class ItemTextErrorTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ItemTextErrorTest, IsAParseError) {
    // The braces matter: with parentheses, Item(GetParam()) as a statement would declare a
    // function named GetParam, and nothing would be constructed or thrown.
    EXPECT_THROW(Item{GetParam()}, platform::FormatError) << GetParam();
}

// Kind and id are strict where the amount is not. The kind must be a known name in its exact case,
// so "resources" and the number 1 both fail. The id must be present, and a name counts only under
// its own kind: Gold is known to Resources, but "None:Gold:1" fails.
INSTANTIATE_TEST_SUITE_P(Texts, ItemTextErrorTest,
                         ::testing::Values("resources:0:1", "Gold:0:1", "1:0:1", "", "Resources",
                                           "Resources::1", "Resources:Silver:1", "None:Gold:1",
                                           "None:x:1"));

TEST(Item, ADecimalIdOutsideThirtyTwoBitsIsOutOfRange) {
    // The id is a well-formed number, so this is not the parse error of the cases above, but it is
    // beyond 2147483647. An amount of the same size would quietly become 0; an id must not, since
    // it would then point at another item.
    EXPECT_THROW(Item("None:99999999999:1"), platform::ArgumentOutOfRangeError);
}

TEST(InventoryItems, CountedAmountsNeverGoBelowZeroAndKeepSixtyFourBits) {
    // The start value lies above 32 bits on purpose. Cut to its low 32 bits it would be 1, and
    // taking 1 away would leave 0 instead of 2^40.
    ItemResources item(TypeResources::Resources, 0, (std::int64_t{1} << 40) + 1);
    item.Sub(1);
    EXPECT_EQ(item.Value(), std::int64_t{1} << 40);
    item.Sub(0);
    EXPECT_EQ(item.Value(), std::int64_t{1} << 40);
    // Subtracting the smallest number means adding 2^63, which cannot be done by negating the
    // argument because +2^63 does not fit in 64 signed bits. The sum 2^40 + 2^63 is past the top,
    // so the amount stops at the maximum.
    item.Sub(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(item.Value(), std::numeric_limits<std::int64_t>::max())
        << "beyond the range it saturates";
    // The maximum minus itself is exactly 0, and the further 5 would make -5, which the floor
    // holds at 0.
    item.Sub(std::numeric_limits<std::int64_t>::max());
    item.Sub(5);
    EXPECT_EQ(item.Value(), 0);
}

struct AddCase {
    std::int64_t held, added, expected;
};

class CountedAddTest : public ::testing::TestWithParam<AddCase> {};

// Unlike Sub, Add has no floor at zero: 5 + -8 is -3. A sum past either end stops there, so kMax -
// 1 plus 2 gives kMax, and -1 plus kMin gives kMin. Operands of opposite sign cannot overflow, so
// kMax + kMin must come out as exactly -1.
TEST_P(CountedAddTest, IsExactWithinTheRangeAndSaturatesAtItsEnds) {
    ItemResources item(TypeResources::Resources, 0, GetParam().held);
    item.Add(GetParam().added);
    EXPECT_EQ(item.Value(), GetParam().expected)
        << GetParam().held << " + " << GetParam().added;
}

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHalf = std::int64_t{1} << 62;  // two of them pass the top
constexpr std::int64_t kWide = std::int64_t{1} << 40;  // beyond 32 bits, well inside 64

// Around the top of the range, and the bottom, which only an add of a negative number reaches.
INSTANTIATE_TEST_SUITE_P(Amounts, CountedAddTest,
                         ::testing::Values(AddCase{kMax - 1, 1, kMax},
                                           AddCase{kMax, 0, kMax},
                                           AddCase{kMax, 1, kMax},
                                           AddCase{kMax - 1, 2, kMax},
                                           AddCase{1, kMax, kMax},
                                           AddCase{kMax, kMax, kMax},
                                           AddCase{kHalf, kHalf, kMax},
                                           AddCase{kMax, -1, kMax - 1},
                                           AddCase{kMax, kMin, -1},
                                           AddCase{kWide + 1, kWide, 2 * kWide + 1},
                                           AddCase{5, -8, -3},
                                           AddCase{-1, kMin, kMin},
                                           AddCase{kMin, -1, kMin}));

TEST(InventoryItems, StacksWrapInThirtyTwoBitsAndDistinctItemsRefuseChanges) {
    ItemStack stack;
    EXPECT_EQ(stack.level.Value(), 1);
    EXPECT_TRUE(stack.IsCanStack());
    stack.fragment = std::numeric_limits<std::int32_t>::max();
    // A stack counts its pieces in 32 bits and wraps, where ItemResources saturates: 2147483647 +
    // 1 becomes -2147483648.
    stack.Add(1);
    EXPECT_EQ(stack.fragment, std::numeric_limits<std::int32_t>::min());
    stack.fragment = 3;
    // The argument is 64 bits wide but is cut to 32 before the addition: 2^32 + 2 becomes 2, and 3
    // + 2 is 5.
    stack.Add((std::int64_t{1} << 32) + 2);
    EXPECT_EQ(stack.Value(), 5) << "only the low 32 bits count";
    stack.Sub(9);
    EXPECT_EQ(stack.Value(), -4) << "no floor";
    ItemDistinc distinct;
    EXPECT_FALSE(distinct.IsCanStack());
    // The item itself throws, while the collection holder for such items ignores an add or a
    // subtraction without an error, as a later test shows.
    EXPECT_THROW(distinct.Add(1), platform::NotImplementedError);
    EXPECT_THROW(distinct.Sub(1), platform::NotImplementedError);
}

// A counted holder over a list that the test owns, recording its announcements.
class CountedHolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The holder gets the address, not a copy, so the tests can look at the list directly and
        // also change it behind the holder's back.
        holder.SetValue(&list);
        holder.eventChangeValue = [this](std::int32_t id, std::int64_t value) {
            events.emplace_back(id, value);
        };
    }
    // Declared before the holder that points at it, so it is destroyed after the holder.
    std::vector<ItemResources> list;
    toolkit::UserResourceItem<ItemResources> holder;
    // Pairs of id and amount, in the order announced. The amount is the one passed to the call,
    // negative for spending, and not the resulting total.
    std::vector<std::pair<std::int32_t, std::int64_t>> events;
};

TEST_F(CountedHolder, AddingAnAbsentIdAppendsAnEntryOfKindNone) {
    // AddValue is told an id and an amount but no kind, so the entry it appends is left with kind
    // None. The second add finds that entry and raises it to 55, yet announces 5.
    holder.AddValue(0, 50);
    ASSERT_EQ(list.size(), 1u) << "the holder works on the given list itself";
    EXPECT_EQ(list[0].idItem, 0);
    EXPECT_EQ(list[0].value.Value(), 50);
    EXPECT_EQ(list[0].type, TypeResources::None);
    holder.AddValue(0, 5);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(holder.GetValue(0), 55);
    EXPECT_EQ(events, (std::vector<std::pair<std::int32_t, std::int64_t>>{{0, 50}, {0, 5}}));
}

TEST_F(CountedHolder, SpendingAnnouncesTheAmountAskedForEvenWhenTheFloorCutsItShort) {
    holder.AddValue(0, 50);
    events.clear();
    // 50 - 80 is held at 0, so 50 was really taken, but the event says -80. A listener that sums
    // the events would therefore drift from the stored amount.
    holder.SubValue(0, 80);
    EXPECT_EQ(holder.GetValue(0), 0);
    holder.SubValue(9, 1);
    EXPECT_EQ(list.size(), 1u) << "spending an absent id changes nothing";
    EXPECT_EQ(events, (std::vector<std::pair<std::int32_t, std::int64_t>>{{0, -80}}));
}

TEST_F(CountedHolder, OverridingSetsTheAmountExactlyOrAdds) {
    holder.AddValue(3, 25);
    events.clear();
    // The held 25 is replaced by 10, and the event carries the new amount 10, not the difference
    // of -15. For the absent id 4 the same call appends an entry.
    holder.AddOrOverrideValue(3, 10);
    EXPECT_EQ(holder.GetValue(3), 10);
    holder.AddOrOverrideValue(4, 7);
    EXPECT_EQ(holder.GetValue(4), 7);
    EXPECT_EQ(events, (std::vector<std::pair<std::int32_t, std::int64_t>>{{3, 10}, {4, 7}}));
    EXPECT_EQ(holder.GetValue(5), 0);
}

TEST_F(CountedHolder, TheFirstEntryOfAnIdIsTheOneUsed) {
    // The entries go into the list after SetValue, so the holder must read the list at the time of
    // each call. With two entries of id 1 it uses the first: GetValue gives 10, not the sum 30,
    // and the add changes 10 to 11 and leaves 20 alone.
    list.emplace_back(TypeResources::None, 1, 10);
    list.emplace_back(TypeResources::None, 1, 20);
    EXPECT_EQ(holder.GetValue(1), 10);
    holder.AddValue(1, 1);
    EXPECT_EQ(list[0].value.Value(), 11);
    EXPECT_EQ(list[1].value.Value(), 20);
}

TEST(Holders, AHolderWithoutAListOrWithTheWrongOneFailsCleanly) {
    toolkit::UserResourceItem<ItemResources> holder;
    holder.AddValue(0, 1);
    EXPECT_EQ(holder.GetValue(0), 1) << "a new holder has an empty list of its own";
    // The cast gives the null the type of a list pointer. Setting it takes away the holder's own
    // list as well, so reading now throws instead of returning the earlier 1.
    holder.SetValue(static_cast<std::vector<ItemResources>*>(nullptr));
    EXPECT_THROW(holder.GetValue(0), platform::NullReferenceError);
    // A list of another item type compiles as an argument, and the mismatch is found at run time.
    EXPECT_THROW(holder.SetValue(std::vector<ItemStack>{}), platform::InvalidCastError);
    // The plain base refuses to set, add, subtract or read, but it can still be asked for its
    // collection, which is empty.
    toolkit::UserResourceInventory<ItemResources> plain;
    EXPECT_THROW(plain.SetValue({}), platform::NotImplementedError);
    EXPECT_THROW(plain.AddValue(0, 1), platform::NotImplementedError);
    EXPECT_THROW(plain.SubValue(0, 1), platform::NotImplementedError);
    EXPECT_THROW(plain.GetValue(0), platform::NotImplementedError);
    EXPECT_TRUE(plain.CollectionsValue().empty());
}

TEST(Holders, AListGuardedByItsOwnerIsAbsentOnceTheOwnerIsDestroyed) {
    platform::Engine engine;
    platform::GameObject& owner = engine.scene().CreateObject("owner");
    std::vector<ItemResources> list;
    toolkit::UserResourceItem<ItemResources> holder;
    // Shared ties the list to the life of the owner, so the holder can tell when the list must no
    // longer be used.
    holder.SetValue(toolkit::ItemList<ItemResources>::Shared(list, owner.Life()));
    holder.AddValue(0, 5);
    EXPECT_EQ(list.size(), 1u);
    // The vector itself is still alive here; the destroyed owner alone makes the holder treat it
    // as null. This takes effect without a Tick, and the refused add leaves the stored 5
    // untouched.
    engine.scene().Destroy(owner);
    EXPECT_THROW(holder.AddValue(0, 5), platform::NullReferenceError);
    EXPECT_EQ(list[0].value.Value(), 5);
}

TEST(Holders, StacksAreCappedOnlyWhenAddedToAndTakeTheHoldersKind) {
    std::vector<ItemStack> list(1);
    list[0].idItem = 2;
    list[0].fragment = 4;
    toolkit::UserResourceCollectionItem<ItemStack> holder;
    // The kind must be set before SetValue, which stamps it on the entries already in the list.
    // The entry for id 8, added later, keeps kind None.
    holder.type = TypeResources::Resources;
    holder.SetValue(&list);
    EXPECT_EQ(list[0].type, TypeResources::Resources);
    // The cap applies when an existing stack grows: 4 + 3 is 7, cut to 5. A new entry of 9 passes
    // it unchanged, and subtraction has no floor, so 5 - 7 gives -2.
    holder.limitStackCount = 5;
    holder.AddValue(2, 3);
    EXPECT_EQ(holder.GetValue(2), 5);
    holder.AddValue(8, 9);
    EXPECT_EQ(holder.GetValue(8), 9) << "a new entry is not capped";
    EXPECT_EQ(list.back().type, TypeResources::None);
    holder.SubValue(2, 7);
    EXPECT_EQ(holder.GetValue(2), -2);
    holder.SubValue(3, 1);  // no such id
    // The copy has the same id and also holds -2, so a holder that summed the entries would answer
    // -4.
    list.push_back(list[0]);
    EXPECT_EQ(holder.GetValue(2), -2) << "for stacks only the first entry counts";
}

TEST(Holders, DistinctItemsIgnoreAddsAndSumTheirPieces) {
    // Here entries sharing an id are separate pieces and their fragments are summed: id 1 gives 2
    // + 3 = 5, unlike stacks, where the first entry decides.
    std::vector<ItemDistinc> list(3);
    list[0].idItem = 1;
    list[0].fragment = 2;
    list[1].idItem = 1;
    list[1].fragment = 3;
    list[2].idItem = 4;
    list[2].fragment = 8;
    toolkit::UserResourceCollectionItem<ItemDistinc> holder;
    holder.SetValue(&list);
    holder.AddValue(1, 10);
    holder.SubValue(1, 1);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(holder.GetValue(1), 5);
    EXPECT_EQ(holder.GetValue(4), 8);
    EXPECT_EQ(holder.GetValue(7), 0);
}

TEST(Holders, ACollectionHolderAddsNothingBeforeItHasAList) {
    toolkit::UserResourceCollectionItem<ItemStack> holder;
    // The add is dropped without an error. A UserResourceItem differs: it starts with an empty
    // list of its own and accepts adds at once.
    holder.AddValue(1, 1);
    EXPECT_EQ(holder.GetValue(1), 0) << "whether items stack is learnt from SetValue";
}

TEST(PlayerRecord, ItsInventoryPropertyIsTheFieldSavedAsInventoryNew) {
    DataCreatePlayer record;
    // Inventory() returns a reference, so the append lands in inventoryNew itself. Returning a
    // copy would lose the entry and fail the next check.
    record.Inventory().resources.emplace_back(TypeResources::Resources, 0, 7);
    EXPECT_EQ(record.inventoryNew.resources.size(), 1u) << "the property reads the field itself";
    toolkit::Inventory replacement;
    replacement.resources.resize(2);
    record.Inventory(replacement);
    EXPECT_EQ(record.inventoryNew.resources.size(), 2u);
    const platform::Json saved = record;
    EXPECT_TRUE(saved.contains("inventoryNew"));
    EXPECT_FALSE(saved.contains("Inventory"));
    const auto loaded = platform::FromJson<DataCreatePlayer>(
        R"({"inventoryNew":{"resources":[{"type":1,"idItem":3,"value":9}]}})");
    ASSERT_EQ(loaded.Inventory().resources.size(), 1u);
    EXPECT_EQ(loaded.Inventory().resources[0].value.Value(), 9);
}

TEST(PlayerRecord, ItsWholeNumbersLoadInAnySpelling) {
    // Numbers are judged by value, not by spelling: 1e2 and 100.0 are whole and load as 100, 2.5e1
    // as 25, and -0.0 as plain 0. The kind of an item, stored as a number, follows the same rule.
    const auto record = platform::FromJson<DataCreatePlayer>(
        R"({"createdTimestamp":1e2,"interstitialAds":100.0,"numberAds":-0.0,)"
        R"("inventoryNew":{"resources":[{"type":1.0,"idItem":3e0,"value":2.5e1}]}})");
    EXPECT_EQ(record.createdTimestamp, 100);
    EXPECT_EQ(record.interstitialAds, 100);
    EXPECT_EQ(record.numberAds, 0);
    ASSERT_EQ(record.inventoryNew.resources.size(), 1u);
    EXPECT_EQ(record.inventoryNew.resources[0].type, toolkit::TypeResources::Resources);
    EXPECT_EQ(record.inventoryNew.resources[0].idItem.Value(), 3);
    EXPECT_EQ(record.inventoryNew.resources[0].value.Value(), 25);
}

TEST(PlayerRecord, ItsIntegersLoadOnlyAsIntegersInTheirRange) {
    const auto widest = platform::FromJson<DataCreatePlayer>(
        R"({"createdTimestamp":9223372036854775807,"interstitialAds":-2147483648,)"
        R"("numberAds":null})");
    EXPECT_EQ(widest.createdTimestamp, kMax);
    EXPECT_EQ(widest.interstitialAds, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(widest.numberAds, 0) << "null is missing";
    // Each text must fail rather than load a changed number. 4294967296 is 2^32, whose low 32 bits
    // are 0, so a silent cut would look like an empty field. 2147483648 and 9223372036854775808
    // are one past the top of their types, 2.5 and 1.5 have a fraction, and "3" is a string.
    for (const char* text :
         {R"({"numberAds":4294967296})", R"({"interstitialAds":2147483648})",
          R"({"createdTimestamp":9223372036854775808})", R"({"createdTimestamp":1e300})",
          R"({"numberAds":2.5})", R"({"numberAds":"3"})",
          R"({"inventoryNew":{"resources":[{"type":1.5,"idItem":0,"value":1}]}})"}) {
        EXPECT_THROW(platform::FromJson<DataCreatePlayer>(text), platform::Json::exception)
            << text;
    }
}

// The list is read whole or not at all: a bad element or anything but an array leaves the
// record's list as it was, with the serializer's own error.
TEST(PlayerRecord, ItsResourcesLoadOnlyFromAWholeArray) {
    toolkit::Inventory inventory;
    inventory.resources.emplace_back(TypeResources::Resources, 0, 7);
    // In the last text the first element is good and the second is bad, so a reader that filled
    // the list as it went would leave a changed list behind.
    for (const char* text : {R"({"resources":{}})", R"({"resources":5})",
                             R"({"resources":[{"value":1},{"value":"x"}]})"}) {
        // Every text starts from a fresh copy, and from_json is called on it directly, because an
        // object that already holds data is needed to see what a failed read leaves.
        toolkit::Inventory kept = inventory;
        EXPECT_THROW(from_json(platform::ParseJson(text), kept), platform::Json::type_error)
            << text;
        ASSERT_EQ(kept.resources.size(), 1u) << text;
        EXPECT_EQ(kept.resources[0].value.Value(), 7) << text;
    }
    toolkit::Inventory read = inventory;
    // Null and an empty array differ: null leaves the one entry in place, while [] is a real list
    // and replaces it with nothing.
    from_json(platform::ParseJson(R"({"resources":null})"), read);
    EXPECT_EQ(read.resources.size(), 1u) << "null is missing";
    from_json(platform::ParseJson(R"({"resources":[]})"), read);
    EXPECT_TRUE(read.resources.empty());
}

}  // namespace
