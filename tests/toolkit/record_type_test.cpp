// Tests of the type-description facility: names, kinds, fields, lookup order and registration.
#include "platform/text/record_type.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "toolkit/csv/tutorials/example_shapes.hpp"

namespace {

using platform::TypeKind;
using platform::TypeOf;
using namespace Brelt::CsvTools::Tutorials;

// Left out of registration on purpose, to show what a type's description holds without it.
struct NeverRegistered {
    int x = 0;
};

class RecordTypeTest : public ::testing::Test {
protected:
    // This runs before each test of the fixture, while registering a type twice throws, so
    // RegisterExampleShapes has to tolerate repeated calls.
    void SetUp() override { RegisterExampleShapes(); }
};

TEST_F(RecordTypeTest, FullNames) {
    struct Case {
        const platform::Type& type;
        const char* name;
    };
    // Names follow the .NET style: a plus sign joins a nested type to its outer type, and each
    // array level adds one pair of brackets, so a vector of vectors of float is System.Single[][].
    const Case cases[] = {
        {TypeOf<std::int32_t>(), "System.Int32"},
        {TypeOf<std::string>(), "System.String"},
        {TypeOf<float>(), "System.Single"},
        {TypeOf<platform::NativeUInt>(), "System.UIntPtr"},
        {TypeOf<std::vector<std::int32_t>>(), "System.Int32[]"},
        {TypeOf<std::vector<std::vector<float>>>(), "System.Single[][]"},
        {TypeOf<ConstData>(), "Brelt.CsvTools.Tutorials.ConstData"},
        {TypeOf<ShopGroupExample::ShopGroup>(),
         "Brelt.CsvTools.Tutorials.ShopGroupExample+ShopGroup"},
        {TypeOf<std::vector<ShopGroupExample::ShopGroup>>(),
         "Brelt.CsvTools.Tutorials.ShopGroupExample+ShopGroup[]"},
        {TypeOf<RankingData::Country>(), "Brelt.CsvTools.Tutorials.RankingData+Country"},
        {TypeOf<Brelt::CsvTools::StringIntDictionary>(), "Brelt.CsvTools.StringIntDictionary"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.type.FullName(), std::optional<std::string>(c.name));
}

TEST_F(RecordTypeTest, UnregisteredTypesHaveNoFullName) {
    // An unregistered type still has a description, with kind Record but no fields and no module.
    // Its array has no name either, since an array's name is built from that of its element.
    EXPECT_EQ(TypeOf<NeverRegistered>().FullName(), std::nullopt);
    EXPECT_EQ(TypeOf<std::vector<NeverRegistered>>().FullName(), std::nullopt);
    EXPECT_EQ(TypeOf<NeverRegistered>().Kind(), TypeKind::Record);
    EXPECT_TRUE(TypeOf<NeverRegistered>().GetFields().empty());
    EXPECT_EQ(TypeOf<NeverRegistered>().GetModule(), nullptr);
}

TEST_F(RecordTypeTest, KindsFollowTheCppType) {
    EXPECT_EQ(TypeOf<std::string>().Kind(), TypeKind::String);
    EXPECT_EQ(TypeOf<bool>().Kind(), TypeKind::Boolean);
    // char, int8_t and uint8_t are each one byte wide but are three different C++ types, and they
    // must keep three different kinds.
    EXPECT_EQ(TypeOf<char>().Kind(), TypeKind::Char);
    EXPECT_EQ(TypeOf<std::int8_t>().Kind(), TypeKind::SByte);
    EXPECT_EQ(TypeOf<std::uint8_t>().Kind(), TypeKind::Byte);
    EXPECT_EQ(TypeOf<std::int64_t>().Kind(), TypeKind::Int64);
    EXPECT_EQ(TypeOf<double>().Kind(), TypeKind::Double);
    EXPECT_EQ(TypeOf<platform::NativeInt>().Kind(), TypeKind::IntPtr);
    EXPECT_EQ(TypeOf<RankingData::Country>().Kind(), TypeKind::Enumeration);
    // vector<bool> is checked separately because the standard library packs its elements into
    // bits, so they cannot be addressed as ordinary bool objects.
    EXPECT_EQ(TypeOf<std::vector<bool>>().Kind(), TypeKind::Array);
    // Descriptions are compared by address: a type has a single description, and the element and
    // array links must lead to that same object in both directions.
    EXPECT_EQ(TypeOf<std::vector<bool>>().ElementType(), &TypeOf<bool>());
    EXPECT_EQ(TypeOf<bool>().ArrayType(), &TypeOf<std::vector<bool>>());

    EXPECT_TRUE(TypeOf<char>().IsPrimitive());
    EXPECT_TRUE(TypeOf<platform::NativeInt>().IsPrimitive());
    EXPECT_FALSE(TypeOf<std::string>().IsPrimitive());
    EXPECT_FALSE(TypeOf<RankingData::Country>().IsPrimitive());
}

TEST_F(RecordTypeTest, FieldsInDeclarationOrderWithTheirTypes) {
    const auto& fields = TypeOf<RankingData::Item>().GetFields();
    std::vector<std::string> names;
    for (const auto& field : fields) names.push_back(field.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"ranking", "driver", "constructor", "score",
                                               "podium", "country", "win"}));
    // Positions 5 and 6 are country and win in the order checked above.
    EXPECT_EQ(&fields[5].FieldType(), &TypeOf<RankingData::Country>());
    EXPECT_EQ(&fields[6].FieldType(), &TypeOf<std::vector<std::string>>());
}

TEST_F(RecordTypeTest, InstancesAreMadeAndSetThroughTheDescription) {
    const platform::Type& type = TypeOf<ShopGroupExample::Reward>();
    // The instance is reached through an untyped pointer, so the cast must name the same type as
    // the description that made it.
    platform::Instance reward = type.CreateInstance();
    auto* typed = static_cast<ShopGroupExample::Reward*>(reward.get());
    EXPECT_EQ(typed->moneyValue, 0);

    std::int32_t value = 12;
    // Field 1 is moneyValue and field 0 is moneyType. SetValue reads the new value through a
    // pointer without type information, so what it points at must have the field's type.
    type.GetFields()[1].SetValue(reward.get(), &value);
    EXPECT_EQ(typed->moneyValue, 12);
    EXPECT_EQ(type.GetFields()[0].Address(reward.get()), &typed->moneyType);
}

TEST_F(RecordTypeTest, EnumerationMembersParseByExactName) {
    const platform::Type& type = TypeOf<RankingData::Country>();
    RankingData::Country country{};
    // Names match by exact case, and digits are not taken as a member's value. A failed parse
    // returns false and leaves the output alone, so country still holds fi after both failures.
    EXPECT_TRUE(type.ParseEnum("fi", &country));
    EXPECT_EQ(country, RankingData::Country::fi);
    EXPECT_FALSE(type.ParseEnum("FI", &country));
    EXPECT_FALSE(type.ParseEnum("3", &country));
    EXPECT_EQ(country, RankingData::Country::fi);
    EXPECT_EQ(type.EnumMembers().front(), (std::pair<std::string, std::int64_t>{"gb", 1}));
}

TEST_F(RecordTypeTest, FillArrayLeavesTheArrayAloneWhenAnElementFails) {
    std::vector<std::int32_t> array{1, 2};
    // Three elements are asked for, and the callback writes 9 twice before it throws at index 2.
    // The array still reads 1, 2 afterwards, so new elements must not be written into it before
    // all of them have succeeded.
    EXPECT_THROW(TypeOf<std::vector<std::int32_t>>().FillArray(&array, 3,
                                                               [](std::size_t i, void* element) {
                                                                   if (i == 2) throw 0;
                                                                   *static_cast<int*>(element) = 9;
                                                               }),
                 int);
    EXPECT_EQ(array, (std::vector<std::int32_t>{1, 2}));
}

// Two types under one name, in two modules made in a known order.
struct FirstTwin {
    // The twins are separate C++ types, so the address of the description found tells which module
    // the lookup used.
    int x = 0;
};
struct SecondTwin {
    int x = 0;
};

TEST_F(RecordTypeTest, LookupTriesTheCallersModuleThenEveryModuleInLoadOrder) {
    auto& registry = platform::TypeRegistry::Instance();
    // The order of these two GetModule calls puts early ahead of late. The references are static,
    // like the registration below.
    static platform::Module& early = registry.GetModule("record-type-test-early");
    static platform::Module& late = registry.GetModule("record-type-test-late");
    // A static initialiser runs once per process. If the test were repeated in the same run, a
    // plain call would register the twins again and throw.
    static const bool registered = [] {
        // Registration order does not matter; module order does.
        platform::RecordType<SecondTwin>("RecordTypeTest.Twin", late);
        platform::RecordType<FirstTwin>("RecordTypeTest.Twin", early);
        return true;
    }();
    (void)registered;

    // Without a caller's module the search goes in module order and finds the twin in early,
    // although the one in late was registered first. Passing late puts that module at the front of
    // the search.
    EXPECT_EQ(registry.FindType("RecordTypeTest.Twin"), &TypeOf<FirstTwin>());
    EXPECT_EQ(registry.FindType("RecordTypeTest.Twin", &late), &TypeOf<SecondTwin>());
    EXPECT_EQ(late.Find("RecordTypeTest.Twin"), &TypeOf<SecondTwin>());
    EXPECT_EQ(registry.FindType("RecordTypeTest.Twin[]"), nullptr);  // no such array described
    EXPECT_EQ(registry.FindType("System.Int32"), &TypeOf<std::int32_t>());
    EXPECT_EQ(registry.FindType("System.Int32[]"), &TypeOf<std::vector<std::int32_t>>());
    EXPECT_EQ(registry.FindType("Brelt.CsvTools.Tutorials.SpawnEnemyExample+Bonus"),
              &TypeOf<SpawnEnemyExample::Bonus>());
    // A dot in place of the plus sign is not accepted for a nested type.
    EXPECT_EQ(registry.FindType("Brelt.CsvTools.Tutorials.SpawnEnemyExample.Bonus"), nullptr);
    EXPECT_EQ(registry.Modules().front()->Name(), platform::kCoreModule);
}

TEST_F(RecordTypeTest, RegistrationMistakesAreRefused) {
    platform::Module& m = platform::GetModule("record-type-test-mistakes");
    // Each case below has a local struct of its own, so a refusal cannot come from a registration
    // made by another case.
    struct Pair {
        int a = 0;
        int b = 0;
    };
    // Fields must be given in the order of their declaration, and b before a breaks it. GetFields
    // relies on this to list them in declaration order.
    EXPECT_THROW(platform::RecordType<Pair>("RecordTypeTest.Pair", m)
                     .Field("b", &Pair::b)
                     .Field("a", &Pair::a),
                 platform::RuntimeError);

    struct Twice {
        int a = 0;
    };
    EXPECT_THROW(platform::RecordType<Twice>("RecordTypeTest.Twice", m)
                     .Field("a", &Twice::a)
                     .Field("a", &Twice::a),
                 platform::RuntimeError);

    struct Again {
        int a = 0;
    };
    // The comma expression registers the type and then yields true, so the static makes the valid
    // registration happen once.
    static const bool once = (platform::RecordType<Again>("RecordTypeTest.Again", m), true);
    (void)once;
    // A type can have one registration, even if the second uses a new name.
    EXPECT_THROW(platform::RecordType<Again>("RecordTypeTest.Again2", m), platform::RuntimeError);

    struct SameName {
        int a = 0;
    };
    // A name may be used once within a module. The twins above could share theirs because they are
    // in different modules.
    EXPECT_THROW(platform::RecordType<SameName>("RecordTypeTest.Again", m), platform::RuntimeError);

    struct BadName {
        int a = 0;
    };
    // The ending [] is kept for arrays, whose names are derived from their elements.
    EXPECT_THROW(platform::RecordType<BadName>("RecordTypeTest.BadName[]", m),
                 platform::RuntimeError);
    EXPECT_THROW(platform::RecordType<BadName>("", m), platform::RuntimeError);
}

}  // namespace
