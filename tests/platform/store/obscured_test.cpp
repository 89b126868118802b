// Tests of the obscured integers: what memory holds, arithmetic, comparison and JSON form.
#include "platform/store/obscured.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/text/json.hpp"

namespace platform {
namespace {

// True when the object's bytes contain the plain value's bytes at any offset.
template <typename O, typename T>
bool HoldsPlainBytes(const O& obscured, T plain) {
    // Both values are copied into plain byte arrays so that the scan sees the object's raw bytes
    // instead of going through its conversions. The scan steps one byte at a time, so an unaligned
    // copy of the value is found too. If T is larger than O, the loop never runs and the answer is
    // false.
    unsigned char object[sizeof(O)];
    std::memcpy(object, &obscured, sizeof(O));
    unsigned char pattern[sizeof(T)];
    std::memcpy(pattern, &plain, sizeof(T));
    for (std::size_t offset = 0; offset + sizeof(T) <= sizeof(O); ++offset) {
        if (std::memcmp(object + offset, pattern, sizeof(T)) == 0) return true;
    }
    return false;
}

// Gives the raw representation as a string, which std::set can order. Two objects with equal
// values can differ here.
template <typename O>
std::string Bytes(const O& obscured) {
    std::string bytes(sizeof(O), '\0');
    std::memcpy(bytes.data(), &obscured, sizeof(O));
    return bytes;
}

// Each value goes through 2000 rounds, so a mask that exposes the plain bytes only now and then
// has many chances to show. Zero and -1 are strict cases: a run of four 0x00 or four 0xff bytes at
// any offset in the object fails them.
TEST(ObscuredTest, MemoryNeverHoldsThePlainValue) {
    const std::vector<std::int32_t> ints = {0, 1, -1, 5, 0x12345678,
                                            std::numeric_limits<std::int32_t>::max(),
                                            std::numeric_limits<std::int32_t>::min()};
    for (const std::int32_t plain : ints) {
        for (int i = 0; i < 2000; ++i) {
            ObscuredInt value = plain;
            ASSERT_FALSE(HoldsPlainBytes(value, plain)) << plain;
            // The copy is scanned separately because its bytes need not match the source's. After
            // value is incremented, the copy must still read as the old number, which shows that
            // the two share no state.
            ObscuredInt copy = value;
            ASSERT_FALSE(HoldsPlainBytes(copy, plain)) << plain;
            ++value;
            // The expected successor is computed in unsigned arithmetic because plain + 1 would
            // overflow a signed int at the maximum. There 0x7fffffff + 1 gives 0x80000000, which
            // casts back to the minimum.
            ASSERT_FALSE(HoldsPlainBytes(value, static_cast<std::int32_t>(
                                                    static_cast<std::uint32_t>(plain) + 1U)));
            ASSERT_EQ(copy, plain);
        }
    }
    const std::vector<std::int64_t> longs = {0, -1, 1700000000000,
                                             std::numeric_limits<std::int64_t>::min()};
    for (const std::int64_t plain : longs) {
        for (int i = 0; i < 2000; ++i) {
            const ObscuredLong value = plain;
            ASSERT_FALSE(HoldsPlainBytes(value, plain)) << plain;
            ASSERT_EQ(value, plain);
        }
    }
}

// The same 42 is assigned sixteen times, so only the mask can make the bytes differ. The check
// asks for more than one distinct image, not sixteen, since two draws may coincide. A fixed mask
// would leave exactly one.
TEST(ObscuredTest, EveryWriteDrawsANewMask) {
    ObscuredInt value = 42;
    std::set<std::string> seen;
    for (int i = 0; i < 16; ++i) {
        value = 42;
        seen.insert(Bytes(value));
    }
    EXPECT_GT(seen.size(), 1U);
    EXPECT_EQ(value, 42);
}

TEST(ObscuredTest, ArithmeticActsOnThePlainValueAndWraps) {
    ObscuredInt value = 5;
    // The postfix forms return the old value and the prefix forms the new one. From 5, value++
    // yields 5 and leaves 6, ++value yields 7, value-- yields 7 and leaves 6, and --value yields
    // 5.
    EXPECT_EQ(value++, 5);
    EXPECT_EQ(value, 6);
    EXPECT_EQ(++value, 7);
    EXPECT_EQ(value--, 7);
    EXPECT_EQ(--value, 5);
    value += 10;
    EXPECT_EQ(value, 15);
    value -= 20;
    EXPECT_EQ(value, -5);

    // Overflow on a built-in signed integer is undefined, but these types must wrap in two's
    // complement: the maximum plus one is the minimum, and one step back restores it.
    ObscuredInt top = std::numeric_limits<std::int32_t>::max();
    ++top;
    EXPECT_EQ(top, std::numeric_limits<std::int32_t>::min());
    --top;
    EXPECT_EQ(top, std::numeric_limits<std::int32_t>::max());
    ObscuredLong bottom = std::numeric_limits<std::int64_t>::min();
    bottom -= 1;
    EXPECT_EQ(bottom, std::numeric_limits<std::int64_t>::max());
    // The minimum has no positive counterpart in 32 bits, so subtraction done by negating the
    // operand as a signed int would overflow. Modulo 2^32, 0x80000000 - 0x80000000 is 0.
    ObscuredInt low = std::numeric_limits<std::int32_t>::min();
    low -= std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(low, 0);
}

TEST(ObscuredTest, ComparesWithPlainIntegersOfAnyType) {
    const ObscuredInt three = 3;
    const ObscuredInt minusOne = -1;
    const ObscuredLong big = 5'000'000'000;
    EXPECT_TRUE(three == 3);
    EXPECT_TRUE(3 == three);
    EXPECT_TRUE(three != 4);
    EXPECT_TRUE(three < 4);
    EXPECT_TRUE(4 > three);
    EXPECT_TRUE(three >= ObscuredInt(3));
    EXPECT_TRUE(minusOne < three);
    EXPECT_TRUE(big > 0);
    EXPECT_TRUE(big == 5'000'000'000LL);
    // Mixed signedness compares the numbers, not their bit patterns.
    EXPECT_TRUE(minusOne < 0U);
    // Under the built-in conversions -1 becomes 4294967295, so it would equal the unsigned maximum
    // and would not be less than 0U. Both results must be the opposite here.
    EXPECT_FALSE(minusOne == std::numeric_limits<std::uint32_t>::max());
    EXPECT_TRUE(three == std::uint64_t{3});
    const std::int32_t plain = three;
    EXPECT_EQ(plain + 1, 4);
}

struct Item {
    ObscuredInt idItem;
    ObscuredInt value;
    ObscuredLong stamp;
};
// The library finds this function and from_json by argument-dependent lookup, so both must stay in
// Item's namespace. The order of the pairs matters, because the test below compares the exact text
// with value ahead of stamp.
void to_json(Json& j, const Item& item) {
    j = Json{{"idItem", item.idItem}, {"value", item.value}, {"stamp", item.stamp}};
}
void from_json(const Json& j, Item& item) {
    ReadMember(j, "idItem", item.idItem);
    ReadMember(j, "value", item.value);
    ReadMember(j, "stamp", item.stamp);
}

TEST(ObscuredTest, JsonHoldsPlainNumbers) {
    Item item;
    item.idItem = 3;
    item.value = -7;
    item.stamp = 1'700'000'000'000;
    const std::string text = ToJson(item);
    EXPECT_EQ(text, R"({"idItem":3,"value":-7,"stamp":1700000000000})");
    const Item back = FromJson<Item>(text);
    EXPECT_EQ(back.idItem, 3);
    EXPECT_EQ(back.value, -7);
    EXPECT_EQ(back.stamp, 1'700'000'000'000);

    // The library's default json type must work as well as the project's Json, with the value
    // stored as an ordinary number.
    nlohmann::json plain = ObscuredInt(12);
    EXPECT_EQ(plain.dump(), "12");
    EXPECT_EQ(plain.get<ObscuredInt>(), 12);
}

TEST(ObscuredTest, JsonReadsAWholeNumberInAnySpelling) {
    for (const auto& [text, value] : std::vector<std::pair<std::string, std::int32_t>>{
             {"1e2", 100}, {"100.0", 100}, {"-0.0", 0}, {"-0", 0}, {"1E+2", 100},
             {"2147483647.0", 2147483647}, {"-2.147483648e9", -2147483648}}) {
        // Text with a fraction or an exponent parses as a double, so 1e2 arrives as 100.0 and must
        // still be taken as the integer 100. Both 32-bit limits are exact in a double and must
        // pass.
        EXPECT_EQ(nlohmann::json::parse(text).get<ObscuredInt>(), value) << text;
    }
    // This is 2^63 - 1024, the largest double below 2^63, and so the largest a 64-bit value can
    // take from this form.
    EXPECT_EQ(nlohmann::json::parse("9.2233720368547748e18").get<ObscuredLong>(),
              9223372036854774784LL);
    // Fractions are not whole, and range is range however it is written.
    for (const char* text : {"12e-1", "0.5", "-1e-300", "2147483648.0", "2.2e9", "1e300"}) {
        // 12e-1 is 1.2, and -1e-300 would become 0 if it were simply truncated. 2147483648.0 is
        // whole but one past the maximum.
        EXPECT_THROW((void)nlohmann::json::parse(text).get<ObscuredInt>(),
                     nlohmann::json::exception)
            << text;
    }
    // This text is exactly 2^63. The 64-bit maximum rounds up to the same double, so a "not
    // greater than max" test done in doubles would let it through. Range and fraction errors carry
    // different exception types.
    EXPECT_THROW((void)nlohmann::json::parse("9.2233720368547758e18").get<ObscuredLong>(),
                 nlohmann::json::out_of_range);
    EXPECT_THROW((void)nlohmann::json::parse("0.5").get<ObscuredLong>(),
                 nlohmann::json::type_error);
}

TEST(ObscuredTest, JsonRefusesWhatIsNotAnIntegerOfTheRange) {
    const std::vector<std::string> refused = {R"("3")", "1.5", "true", "null", "[]",
                                              "2147483648", "-2147483649", "18446744073709551615"};
    for (const std::string& text : refused) {
        // true must not be read as 1. The last text is the unsigned 64-bit maximum, which would
        // turn into -1 and seem to fit if it were reinterpreted as signed.
        EXPECT_THROW((void)nlohmann::json::parse(text).get<ObscuredInt>(),
                     nlohmann::json::exception)
            << text;
    }
    EXPECT_EQ(nlohmann::json::parse("-2147483648").get<ObscuredInt>(),
              std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(nlohmann::json::parse("9223372036854775807").get<ObscuredLong>(),
              std::numeric_limits<std::int64_t>::max());
    // 2^63 still fits an unsigned 64-bit number, so parsing succeeds and the refusal has to come
    // from the conversion.
    EXPECT_THROW((void)nlohmann::json::parse("9223372036854775808").get<ObscuredLong>(),
                 nlohmann::json::exception);
}

}  // namespace
}  // namespace platform
