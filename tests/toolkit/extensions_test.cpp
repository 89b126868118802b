// Deferred calls, the list helpers, the scene-object helpers and the clock-seeded random source.
#include <gtest/gtest.h>

#include <list>

#include "platform/draw/camera.hpp"
#include "platform/time/clock.hpp"
#include "platform/core/engine.hpp"
#include "toolkit/object_switches.hpp"
#include "toolkit/extensions.hpp"
#include "toolkit/rand_number.hpp"

namespace {
using toolkit::Extensions;

struct Host : platform::CopyableComponent<Host> {
    MIMLET_COMPONENT_NAME(Host)
};

// The engine is declared before the host because the host is created in its scene. Tests append to
// ran from their callbacks, so its order is the order in which the calls ran.
class DelayTest : public ::testing::Test {
protected:
    platform::Engine engine;
    Host& host = engine.scene().CreateObject("host").AddComponent<Host>();
    std::vector<std::string> ran;
    // Advances n frames of a sixtieth of a second, so 20 frames are about 0.33 s and 40 about 0.67
    // s. The delays in the tests are chosen to fall inside these spans.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0 / 60);
    }
};

TEST_F(DelayTest, AGameTimeCallOfZeroRunsLaterAndEqualDelaysKeepTheirOrder) {
    Extensions::StartDelayMethod(&host, 0, [&] { ran.push_back("despawn"); });
    Extensions::StartDelayMethod(&host, 0, [&] { ran.push_back("load"); });
    EXPECT_TRUE(ran.empty()) << "never inside the scheduling call";
    Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"despawn", "load"}));
}

// The opposite of the game-time form: no frame is run here, so the callback must have finished
// before the scheduling call returned. A caller must be ready for that.
TEST_F(DelayTest, ARealTimeCallOfZeroRunsInsideTheSchedulingCall) {
    Extensions::StartDelayMethodRealTime(&host, 0, [&] { ran.push_back("now"); });
    EXPECT_EQ(ran, std::vector<std::string>{"now"});
}

TEST_F(DelayTest, WhileTheTimeScaleIsZeroOnlyRealTimeCallsFallDue) {
    // Game time stands still, so the 0.5 s game call cannot fall due however many frames run,
    // while 40 frames of real time pass the same delay.
    engine.time().timeScale = 0;
    Extensions::StartDelayMethod(&host, 0.5f, [&] { ran.push_back("game"); });
    Extensions::StartDelayMethodRealTime(&host, 0.5f, [&] { ran.push_back("real"); });
    Frames(40);
    EXPECT_EQ(ran, std::vector<std::string>{"real"});
}

TEST_F(DelayTest, AnAbsentCallbackWaitsAndDoesNothingAndAMissingHostIsAnError) {
    Extensions::StartDelayMethod(&host, 0.1f, nullptr);
    Extensions::StartDelayMethodRealTime(&host, 0.1f, nullptr);
    Frames(20);
    // An empty count shows that calls without a callback were scheduled and taken off again when
    // due, not left waiting.
    EXPECT_EQ(engine.scheduler().Pending(), 0u);
    EXPECT_THROW(Extensions::StartDelayMethod(nullptr, 0, [] {}), platform::NullReferenceError);
}

TEST(ListHelpers, ReplaceChangesTheFirstMatchAndReportsItsIndex) {
    std::vector<int> v{1, 2, 3, 2};
    // The 2 at index 1 is replaced and the one at index 3 stays. A value that is not found gives
    // -1 and leaves the list alone.
    EXPECT_EQ(Extensions::Replace(&v, 2, 9), 1);
    EXPECT_EQ(v, (std::vector<int>{1, 9, 3, 2}));
    EXPECT_EQ(Extensions::Replace(&v, 7, 0), -1);
    EXPECT_EQ(v, (std::vector<int>{1, 9, 3, 2}));
    // Replacing a value by itself must end and change nothing; a loop that searches again from the
    // start after each replacement would not finish.
    Extensions::ReplaceAll(&v, 2, 2);
    EXPECT_EQ(v, (std::vector<int>{1, 9, 3, 2}));
    Extensions::ReplaceAll(&v, 9, 2);
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 2}));
}

TEST(ListHelpers, TheSequenceFormIsLazyAndLeavesItsSourceAlone) {
    const std::list<std::string> source{"a", "b", "a"};
    // A pointer to a const container selects the form that returns a sequence. The two temporary
    // strings are gone before it is walked, so the result must hold its own copies, while the
    // source itself is still read during the walk and has to outlive it.
    auto replaced = Extensions::Replace(&source, std::string("a"), std::string("z"));
    EXPECT_EQ(std::vector<std::string>(replaced.begin(), replaced.end()),
              (std::vector<std::string>{"z", "b", "z"}));
    EXPECT_EQ(source.front(), "a");
}

TEST(ListHelpers, AnAbsentSourceIsAnArgumentNullErrorNamingIt) {
    std::vector<int>* none = nullptr;
    const std::vector<int>* noneConst = nullptr;
    try {
        Extensions::Replace(none, 1, 2);
        FAIL();
    } catch (const platform::ArgumentNullError& e) {
        EXPECT_EQ(e.ParamName(), "source");
    }
    EXPECT_THROW(Extensions::ReplaceAll(none, 1, 2), platform::ArgumentNullError);
    // The lazy form has to check its source before it returns the sequence; a check made in the
    // walk would raise the error far from the faulty call.
    EXPECT_THROW((void)Extensions::Replace(noneConst, 1, 2), platform::ArgumentNullError)
        << "raised when called, not when walked";
}

TEST(SceneObjectHelpers, HideShowAndCast) {
    platform::Engine engine;
    Host& host = engine.scene().CreateObject("host").AddComponent<Host>();
    toolkit::Extension::Hide(host);
    EXPECT_FALSE(host.gameObject().activeSelf());
    toolkit::Extension::Show(host.gameObject());
    EXPECT_TRUE(host.gameObject().activeSelf());
    EXPECT_EQ(toolkit::Extension::Cast<Host>(&host), &host);
    // A cast to an unrelated component type gives null instead of throwing, as does a null input.
    EXPECT_EQ(toolkit::Extension::Cast<platform::Camera>(&host), nullptr);
    EXPECT_EQ(toolkit::Extension::Cast<Host>(nullptr), nullptr);
}

TEST(RandNumberTest, RangesAndTheClockSeed) {
    // The seed is the low 32 bits of the clock's ticks: 0x123456789abcdef0 leaves 0x9abcdef0,
    // which is negative as a signed 32-bit number.
    platform::Clock::SetFixedLocalTicks(0x1234'5678'9abc'def0LL);
    toolkit::RandNumber::ResetRandom();
    EXPECT_EQ(toolkit::RandNumber::LastSeed(), static_cast<std::int32_t>(0x9abcdef0u));
    // The clock is static, so the fixed time is taken off again before the rest of this test and
    // the tests after it.
    platform::Clock::SetFixedLocalTicks(std::nullopt);
    EXPECT_EQ(toolkit::RandNumber::Random(5, 5), 5);
    // The upper bound of Random is exclusive, except that equal bounds return that one value.
    // Random01 may also reach 1, so code that scales it to an index must allow for that.
    for (int i = 0; i < 1000; ++i) {
        const int r = toolkit::RandNumber::Random(-3, 4);
        EXPECT_GE(r, -3);
        EXPECT_LT(r, 4);
        const float f = toolkit::RandNumber::Random01();
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_THROW(toolkit::RandNumber::Random(5, 4), std::out_of_range);
}

}  // namespace
