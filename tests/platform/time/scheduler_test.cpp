// Deferred work: waits on game time, polled routines, their order and their hosts.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"

namespace platform {
namespace {

// Work handed to the engine's scheduler is bound to a host component and runs only inside later
// ticks. Each test builds its own engine, attaches this empty component to an object, schedules
// lambdas that record into locals, then ticks by hand and checks what ran. Time moves only through
// those ticks, so the frame on which a call falls due is exact and repeatable.
struct Host : CopyableComponent<Host> {
    MIMLET_COMPONENT_NAME(Host)
};

TEST(SchedulerOrder, AZeroWaitRunsOnALaterFrameAndEqualWaitsKeepTheirOrder) {
    Engine engine;
    Host& host = engine.scene().CreateObject("host").AddComponent<Host>();
    std::vector<std::string> ran;
    // One frame passes first, so the waits are scheduled on an engine that is already running.
    engine.Tick(1.0 / 60);
    engine.scheduler().WaitGameTime(host, 0, [&] { ran.push_back("first"); });
    engine.scheduler().WaitGameTime(host, 0, [&] { ran.push_back("second"); });
    // Scheduling must not run the call on the spot, even with a wait of zero.
    EXPECT_TRUE(ran.empty());
    engine.Tick(1.0 / 60);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST(SchedulerOrder, TwoSecondsAtSixtyFramesFallDueOnTheHundredAndTwentiethFrame) {
    Engine engine;
    Host& host = engine.scene().CreateObject("host").AddComponent<Host>();
    int frameRan = -1;
    engine.scheduler().WaitGameTime(host, 2, [&] { frameRan = static_cast<int>(engine.time().frameCount); });
    // Two seconds at 1/60 is 120 frames. The bound of 130 ends the loop if the call never comes,
    // and frameRan then stays -1 and fails the check.
    for (int i = 0; i < 130 && frameRan < 0; ++i) engine.Tick(1.0 / 60);
    EXPECT_EQ(frameRan, 120);
}

TEST(SchedulerOrder, CallsDueTogetherRunByDueTimeThenSchedulingOrder) {
    Engine engine;
    Host& host = engine.scene().CreateObject("host").AddComponent<Host>();
    std::vector<int> ran;
    engine.scheduler().WaitGameTime(host, 0.5, [&] { ran.push_back(2); });
    engine.scheduler().WaitGameTime(host, 0.2, [&] { ran.push_back(1); });
    engine.scheduler().WaitGameTime(host, 0.5, [&] { ran.push_back(3); });
    // A single long tick makes all three due at once. The 0.2 call runs first although it was
    // scheduled second, and the two 0.5 calls keep their scheduling order.
    engine.Tick(1.0);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(SchedulerOrder, GameTimeWaitsStopWhileTheTimeScaleIsZero) {
    Engine engine;
    Host& host = engine.scene().CreateObject("host").AddComponent<Host>();
    bool ran = false;
    engine.scheduler().WaitGameTime(host, 0.1, [&] { ran = true; });
    engine.time().timeScale = 0;
    // Sixty ticks are a full second of real steps, ten times the wait, yet add no game time.
    for (int i = 0; i < 60; ++i) engine.Tick(1.0 / 60);
    EXPECT_FALSE(ran);
    engine.time().timeScale = 1;
    // Seven frames give about 0.117 seconds; six would land right on 0.1 and leave the result to
    // rounding.
    for (int i = 0; i < 7; ++i) engine.Tick(1.0 / 60);
    EXPECT_TRUE(ran);
}

TEST(SchedulerOrder, CallsDieWithAHostThatIsDestroyedOrSwitchedOff) {
    Engine engine;
    Host& gone = engine.scene().CreateObject("gone").AddComponent<Host>();
    Host& off = engine.scene().CreateObject("off").AddComponent<Host>();
    int ran = 0;
    engine.scheduler().WaitGameTime(gone, 0.1, [&] { ++ran; });
    engine.scheduler().WaitGameTime(off, 0.1, [&] { ++ran; });
    // Returns false, so this routine would never finish by itself; only its host being switched
    // off can end it.
    engine.scheduler().EveryFrameUntil(off, [&] { ++ran; return false; });
    engine.scene().Destroy(gone.gameObject());
    off.gameObject().SetActive(false);
    for (int i = 0; i < 20; ++i) engine.Tick(1.0 / 60);
    // Switching the host back on must not revive what was dropped while it was off.
    off.gameObject().SetActive(true);
    for (int i = 0; i < 20; ++i) engine.Tick(1.0 / 60);
    EXPECT_EQ(ran, 0);
    // The entries must be gone from the scheduler, not merely skipped.
    EXPECT_EQ(engine.scheduler().Pending(), 0u);
}

TEST(SchedulerOrder, RoutinesArePolledEveryFrameFromTheNextOneOn) {
    Engine engine;
    Host& host = engine.scene().CreateObject("host").AddComponent<Host>();
    int polls = 0;
    // Returning true ends the routine, so the count stays at 3 through the remaining seven frames.
    engine.scheduler().EveryFrameUntil(host, [&] { return ++polls == 3; });
    EXPECT_EQ(polls, 0);
    for (int i = 0; i < 10; ++i) engine.Tick(1.0 / 60);
    EXPECT_EQ(polls, 3);
}

TEST(SchedulerOrder, AFailingCallIsLoggedAndTheNextStillRuns) {
    Engine engine;
    Host& host = engine.scene().CreateObject("host").AddComponent<Host>();
    bool second = false;
    engine.scheduler().WaitGameTime(host, 0, [] { throw RuntimeError("deferred failure"); });
    engine.scheduler().WaitGameTime(host, 0, [&] { second = true; });
    // The exception must not escape the tick: both calls are due in this one frame, and the second
    // has to run after the first throws.
    engine.Tick(1.0 / 60);
    EXPECT_TRUE(second);
}

}  // namespace
}  // namespace platform
