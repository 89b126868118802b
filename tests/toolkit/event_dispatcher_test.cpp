// The event dispatcher's listeners and posts, its shortcuts, and the toolkit's log and asserts.
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "toolkit/events/common.hpp"
#include "toolkit/events/event_dispatcher.hpp"
#include "toolkit/events/event_dispatcher_extension.hpp"
#include "toolkit/events/log.hpp"

namespace {
using platform::Component;
using toolkit::EventDispatcher;
using toolkit::EventID;
using toolkit::EventParam;
using toolkit::Listener;

// Free functions cannot capture the fixture, so FreeA and FreeB write through this pointer. It is
// set in SetUp and null again after TearDown, so they may be called only while a DispatcherTest is
// running.
std::vector<std::string>* g_calls = nullptr;
void FreeA(Component*, const EventParam&) {
    g_calls->push_back("A");
}
void FreeB(Component*, const EventParam&) {
    g_calls->push_back("B");
}

struct Hearer : platform::CopyableComponent<Hearer> {
    MIMLET_COMPONENT_NAME(Hearer)
    std::vector<std::string> heard;
    // Writes one "sender:payload" text per call, with "-" for a null sender and "none" for an
    // empty payload. The cast accepts exactly an int; another payload type would throw
    // std::bad_any_cast, and the dispatcher would then treat this listener as failed.
    void OnEvent(Component* sender, const EventParam& param) {
        heard.push_back((sender ? sender->TypeName() : std::string("-")) + ":" +
                        (param.has_value() ? std::to_string(std::any_cast<int>(param)) : "none"));
    }
    void Other(Component*, const EventParam&) { heard.push_back("other"); }
};

// Not a component, so the dispatcher has no scene object by which to tell whether it still exists.
// A listener bound to it is valid only as long as the caller keeps the object alive.
struct Plain {
    int count = 0;
    void Hear(Component*, const EventParam&) { ++count; }
};

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::Clear();
        g_calls = &calls;
    }
    void TearDown() override { g_calls = nullptr; }

    // Members are initialised in declaration order, so the engine and its scene exist before
    // Instance() is called for the reference below. Keep the engine first.
    platform::Engine engine;
    EventDispatcher& dispatcher = *EventDispatcher::Instance();
    std::vector<std::string> calls;

    // The name is copied into the callable, while calls is reached through the fixture. Two
    // recorders with the same name are still different listeners, so a test that wants to remove
    // one later must keep the Listener and pass a copy of it.
    Listener Recorder(std::string name) {
        return Listener([this, name](Component*, const EventParam&) { calls.push_back(name); });
    }
    // The name is recorded before the throw, so calls shows that the listener was reached even
    // though it failed.
    Listener Failing(std::string name) {
        return Listener([this, name](Component*, const EventParam&) {
            calls.push_back(name);
            throw std::runtime_error(name + " failed");
        });
    }
    Hearer& MakeHearer(const char* name) {
        return engine.scene().CreateObject(name).AddComponent<Hearer>();
    }
};

TEST_F(DispatcherTest, TheDispatcherIsTheScenesSingleInstance) {
    EXPECT_EQ(dispatcher.gameObject().name(), "EventDispatcher");
    EXPECT_EQ(EventDispatcher::Instance(), &dispatcher);
}

TEST_F(DispatcherTest, PostingWithoutListenersDoesNothingAndWritesNothing) {
    dispatcher.PostEvent(EventID::ChangeGold, nullptr);
    // Removing under an identifier that has no list must neither fail nor create an empty list,
    // which ListenerCount would then report.
    dispatcher.RemoveListener(EventID::ChangeGold, Listener(&FreeA));
    EXPECT_EQ(dispatcher.ListenerCount(), 0);
    EXPECT_TRUE(platform::Log::Entries().empty());
}

TEST_F(DispatcherTest, ListenersHearSenderAndPayloadInRegistrationOrder) {
    Hearer& h = MakeHearer("h");
    dispatcher.RegisterListener(EventID::Revive, Listener(&h, &Hearer::OnEvent));
    dispatcher.RegisterListener(EventID::Revive, &FreeA);
    dispatcher.PostEvent(EventID::Revive, &dispatcher, 5);
    // A post without a third argument delivers an empty payload, which the hearer shows as "none".
    dispatcher.PostEvent(EventID::Revive, &h);
    EXPECT_EQ(h.heard, (std::vector<std::string>{"EventDispatcher:5", "Hearer:none"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "A"}));
}

TEST_F(DispatcherTest, ATwiceRegisteredListenerIsCalledTwiceAndOneRemovalTakesOne) {
    dispatcher.RegisterListener(EventID::Evolve, &FreeA);
    dispatcher.RegisterListener(EventID::Evolve, &FreeB);
    dispatcher.RegisterListener(EventID::Evolve, &FreeA);
    dispatcher.PostEvent(EventID::Evolve, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "A"}));
    calls.clear();
    // Removal takes the first equal entry: A, B, A becomes B, A. Taking the last one instead would
    // leave A, B.
    dispatcher.RemoveListener(EventID::Evolve, &FreeA);
    dispatcher.PostEvent(EventID::Evolve, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
}

// A free function is compared by its address, a member function by object and method together. A
// general callable has no such identity, so it equals its own copies and nothing built separately.
// RemoveListener depends on these rules to find an entry.
TEST_F(DispatcherTest, EqualityIsTheSameFunctionOnTheSameObject) {
    Hearer& h1 = MakeHearer("h1");
    Hearer& h2 = MakeHearer("h2");
    Plain plain;
    const Listener recorder = Recorder("r");
    EXPECT_EQ(Listener(&FreeA), Listener(&FreeA));
    EXPECT_NE(Listener(&FreeA), Listener(&FreeB));
    EXPECT_EQ(Listener(&h1, &Hearer::OnEvent), Listener(&h1, &Hearer::OnEvent));
    EXPECT_NE(Listener(&h1, &Hearer::OnEvent), Listener(&h2, &Hearer::OnEvent));
    EXPECT_NE(Listener(&h1, &Hearer::OnEvent), Listener(&h1, &Hearer::Other));
    EXPECT_EQ(Listener(&plain, &Plain::Hear), Listener(&plain, &Plain::Hear));
    EXPECT_EQ(recorder, Listener(recorder)) << "a copy is the same registration";
    EXPECT_NE(recorder, Recorder("r")) << "two callables are never told equal by what they do";
    EXPECT_NE(Listener(&FreeA), Listener());
    EXPECT_EQ(Listener(), Listener(nullptr));
}

// B is dropped while the list is being walked, yet C must still get its call in the same post. The
// second post then shows that the drop lasted: A, C.
TEST_F(DispatcherTest, AFailingListenerIsLoggedAndDroppedAndThePostGoesOn) {
    dispatcher.RegisterListener(EventID::KillEnemy, Recorder("A"));
    dispatcher.RegisterListener(EventID::KillEnemy, Failing("B"));
    dispatcher.RegisterListener(EventID::KillEnemy, Recorder("C"));
    EXPECT_NO_THROW(dispatcher.PostEvent(EventID::KillEnemy, nullptr));
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C"}));
    const auto entries = platform::Log::Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, platform::LogKind::Exception);
    EXPECT_EQ(entries[0].text, "B failed");
    calls.clear();
    dispatcher.PostEvent(EventID::KillEnemy, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "C"}));
}

// Four registrations under two identifiers give a count of 2. When the failing listener is
// dropped, PickSkill's list becomes empty and its entry is removed with it, leaving 1 for Revive.
TEST_F(DispatcherTest, WhenTheOnlyListenerFailsItsIdentifierGoes) {
    dispatcher.RegisterListener(EventID::PickSkill, Failing("only"));
    dispatcher.RegisterListener(EventID::Revive, &FreeA);
    dispatcher.RegisterListener(EventID::Revive, &FreeB);
    dispatcher.RegisterListener(EventID::Revive, &FreeA);
    EXPECT_EQ(dispatcher.ListenerCount(), 2) << "identifiers, not listeners";
    dispatcher.PostEvent(EventID::PickSkill, nullptr);
    EXPECT_EQ(dispatcher.ListenerCount(), 1);
}

TEST_F(DispatcherTest, AbsentAndDestroyedListenersFailWhenCalledInsteadOfCallingIntoNothing) {
    Hearer& h = MakeHearer("h");
    dispatcher.RegisterListener(EventID::BreakShield, Listener());
    dispatcher.RegisterListener(EventID::BreakShield, Listener(&h, &Hearer::OnEvent));
    dispatcher.RegisterListener(EventID::BreakShield, &FreeA);
    // Destruction counts at once, without a Tick, so the post right after it already finds this
    // listener dead.
    engine.scene().Destroy(h.gameObject());
    dispatcher.PostEvent(EventID::BreakShield, nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"A"});
    EXPECT_TRUE(h.heard.empty());
    // One entry comes from the empty listener and one from the destroyed hearer; neither kept the
    // call from reaching FreeA behind them.
    EXPECT_EQ(platform::Log::Take().size(), 2u);
}

// A post walks no further than the entries present when it began. The first post calls "first",
// which adds one "late". The second calls both, while "first" adds another "late" that waits for a
// third post. Without this bound, a listener that registers itself again would keep a post from
// ending.
TEST_F(DispatcherTest, AListenerAddedDuringAPostIsFirstCalledByTheNextPost) {
    Listener late = Recorder("late");
    dispatcher.RegisterListener(EventID::SpawnEnemy, Listener([&](Component*, const EventParam&) {
                                    calls.push_back("first");
                                    dispatcher.RegisterListener(EventID::SpawnEnemy, late);
                                }));
    dispatcher.PostEvent(EventID::SpawnEnemy, nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    calls.clear();
    dispatcher.PostEvent(EventID::SpawnEnemy, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST_F(DispatcherTest, ListenersRemovedDuringAPostAreNotCalledAndThePostEndsWithTheList) {
    Listener second = Recorder("second");
    // Clears the whole map from inside the post that is calling it. The post must hold on to the
    // list it is walking, because the map's own reference to it is gone when this callable
    // returns.
    Listener remover([&](Component*, const EventParam&) {
        calls.push_back("remover");
        dispatcher.ClearAllListener();
    });
    dispatcher.RegisterListener(EventID::HaveShield, remover);
    dispatcher.RegisterListener(EventID::HaveShield, second);
    dispatcher.PostEvent(EventID::HaveShield, nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"remover"})
        << "the held list goes on, without second";
    EXPECT_EQ(dispatcher.ListenerCount(), 0);

    calls.clear();
    // Declared empty and assigned afterwards because the callable captures the variable itself.
    // The dispatcher stores a copy, and removal finds it because a copy equals its source.
    Listener selfRemover;
    selfRemover = Listener([&](Component*, const EventParam&) {
        calls.push_back("self");
        dispatcher.RemoveListener(EventID::HaveShield, selfRemover);
    });
    dispatcher.RegisterListener(EventID::HaveShield, selfRemover);
    dispatcher.RegisterListener(EventID::HaveShield, second);
    // The list is self, second. Calling index 0 removes self and moves second to index 0; the walk
    // goes on to index 1 and finds the end. A listener that removes itself therefore costs its
    // successor this one call, unlike a listener dropped for failing, whose successor is still
    // called.
    dispatcher.PostEvent(EventID::HaveShield, nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"self"})
        << "second moved into the position already walked";
}

// Covers both ways to miss: another function under a known identifier, and a known function under
// an identifier without a list.
TEST_F(DispatcherTest, RemovingANeverRegisteredListenerChangesNothing) {
    dispatcher.RegisterListener(EventID::Evolve, &FreeA);
    dispatcher.RemoveListener(EventID::Evolve, &FreeB);
    dispatcher.RemoveListener(EventID::Revive, &FreeA);
    dispatcher.PostEvent(EventID::Evolve, nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"A"});
    EXPECT_EQ(dispatcher.ListenerCount(), 1);
}

TEST_F(DispatcherTest, RedundanciesAreTheDeadListenersUnderEveryIdentifier) {
    Hearer& gone1 = MakeHearer("gone1");
    Hearer& gone2 = MakeHearer("gone2");
    Hearer& live = MakeHearer("live");
    Plain plain;
    dispatcher.RegisterListener(EventID::EnemyDead, Listener(&gone1, &Hearer::OnEvent));
    // This form ties a general callable to the life of a component, so it counts as dead once
    // gone2 is destroyed, although the callable itself could still run.
    dispatcher.RegisterListener(EventID::PlayerDead, Listener(&gone2, Recorder("bound")));
    dispatcher.RegisterListener(EventID::Revive, Listener(&gone1, &Hearer::Other));
    dispatcher.RegisterListener(EventID::Revive, Listener(&live, &Hearer::Other));
    dispatcher.RegisterListener(EventID::Revive, &FreeA);
    dispatcher.RegisterListener(EventID::Revive, Listener(&plain, &Plain::Hear));
    dispatcher.RegisterListener(EventID::Revive, Listener());
    engine.scene().Destroy(gone1.gameObject());
    engine.scene().Destroy(gone2.gameObject());
    EXPECT_EQ(dispatcher.ListenerCount(), 3);
    // Called before a post, since a post would itself drop the dead listeners as failures.
    // EnemyDead and PlayerDead lose their sole entries and disappear. Revive loses gone1 and the
    // empty listener, which counts as dead too, and keeps live, FreeA and plain, so the count goes
    // from 3 to 1.
    dispatcher.RemoveRedundancies();
    EXPECT_EQ(dispatcher.ListenerCount(), 1) << "both identifiers of only dead listeners are gone";
    dispatcher.PostEvent(EventID::Revive, nullptr);
    EXPECT_EQ(live.heard, std::vector<std::string>{"other"});
    EXPECT_EQ(calls, std::vector<std::string>{"A"});
    EXPECT_EQ(plain.count, 1) << "an object outside the scene is never dead";
    EXPECT_TRUE(platform::Log::Entries().empty()) << "nothing dead was left to fail";
}

// Clearing removes the identifiers as well as their listeners, so the count falls to 0 and a later
// post finds no list.
TEST_F(DispatcherTest, ClearAllListenerEmptiesTheMap) {
    dispatcher.RegisterListener(EventID::Evolve, &FreeA);
    dispatcher.RegisterListener(EventID::Revive, &FreeA);
    dispatcher.ClearAllListener();
    EXPECT_EQ(dispatcher.ListenerCount(), 0);
    dispatcher.PostEvent(EventID::Evolve, nullptr);
    EXPECT_TRUE(calls.empty());
}

// The component passed first becomes the sender. Null is accepted as well: the dispatcher is still
// reached, and the listener hears a null sender, shown as "-".
TEST_F(DispatcherTest, TheExtensionReachesTheDispatcherFromAnyComponent) {
    Hearer& h = MakeHearer("h");
    toolkit::EventDispatcherExtension::RegisterListener(&h, EventID::UpgradeArtifact,
                                                        Listener(&h, &Hearer::OnEvent));
    toolkit::EventDispatcherExtension::PostEvent(&h, EventID::UpgradeArtifact, 9);
    toolkit::EventDispatcherExtension::PostEvent(nullptr, EventID::UpgradeArtifact);
    EXPECT_EQ(h.heard, (std::vector<std::string>{"Hearer:9", "-:none"}));
}

// The numbers run from 0 to 21. Pinning the first, the last and some between them makes a value
// inserted or removed in the middle show up as a shifted number.
TEST(EventID, HasItsTwentyTwoValues) {
    EXPECT_EQ(static_cast<int>(EventID::None), 0);
    EXPECT_EQ(static_cast<int>(EventID::ChangeGold), 6);
    EXPECT_EQ(static_cast<int>(EventID::FinishRingOfFire), 14);
    EXPECT_EQ(static_cast<int>(EventID::UpdateSlideLoading), 19);
    EXPECT_EQ(static_cast<int>(EventID::PickSkill), 21);
}

// One call and the single entry expected from it. The function pointer lets the three severities
// share a test body, and FormatArg lets text, numbers, null and an absent message share one field.
struct LogCase {
    void (*write)(const platform::FormatArg&);
    platform::FormatArg message;
    platform::LogKind kind;
    const char* text;
};

class ToolkitLogTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(ToolkitLogTest, PrefixesTheMessagesText) {
    // This suite has no fixture that clears the static log, so the test does it itself before
    // counting entries.
    platform::Log::Clear();
    GetParam().write(GetParam().message);
    const auto entries = platform::Log::Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, GetParam().kind);
    EXPECT_EQ(entries[0].text, GetParam().text);
}

// A null message and an empty argument both leave just the prefix, including its trailing space;
// they are neither skipped nor written as a word.
INSTANTIATE_TEST_SUITE_P(
    Messages, ToolkitLogTest,
    ::testing::Values(
        LogCase{&toolkit::Log::Info, "ready", platform::LogKind::Info, "Info : ready"},
        LogCase{&toolkit::Log::Info, nullptr, platform::LogKind::Info, "Info : "},
        LogCase{&toolkit::Log::Warning, 42, platform::LogKind::Warning, "Warning : 42"},
        LogCase{&toolkit::Log::Error, 1.5, platform::LogKind::Error, "Error : 1.5"},
        LogCase{&toolkit::Log::Error, {}, platform::LogKind::Error, "Error : "}));

// ToString counts through a pointer, so copies of the argument made on the way to the formatter
// still raise the same counter.
struct Counted {
    int* calls;
    std::string ToString() const {
        ++*calls;
        return "text";
    }
};

// A condition that holds must cost no formatting, which the counter proves even where no text
// would be seen. The two Common::Log calls carry no condition and are silent too: they write no
// entry and do not format their argument.
TEST(Common, WarningsAndAssertsWithATrueConditionDoNothingAndFormatNothing) {
    platform::Log::Clear();
    int formatted = 0;
    const Counted arg{&formatted};
    toolkit::Common::Warning(true, "m");
    toolkit::Common::Warning(true, "m", nullptr);
    toolkit::Common::Warning(true, nullptr, "{0}", arg);
    toolkit::Common::Assert(true);
    toolkit::Common::Assert(true, std::string("m"));
    toolkit::Common::Assert(true, "{0}", arg);
    toolkit::Common::Log("m");
    toolkit::Common::Log("{0}", arg);
    EXPECT_EQ(formatted, 0);
    EXPECT_TRUE(platform::Log::Entries().empty());
}

TEST(Common, FalseConditionsWarnOrRaise) {
    platform::Log::Clear();
    toolkit::Common::Warning(false, "plain");
    toolkit::Common::Warning(false, 7, nullptr);
    toolkit::Common::Warning(false, nullptr, "{0} of {1}", 3, "four");
    // The format asks for argument 5 but gets one. The failure is caught and replaced by the fixed
    // text "Error Content!", so a bad format in a warning does not throw into the caller.
    toolkit::Common::Warning(false, nullptr, "{5}", 3);
    toolkit::Common::LogWarning("direct", nullptr);
    toolkit::Common::LogWarning(nullptr, "n={0}", 1);
    std::vector<std::string> texts;
    for (const auto& e : platform::Log::Take()) {
        EXPECT_EQ(e.kind, platform::LogKind::Warning);
        texts.push_back(e.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"plain", "7", "3 of four", "Error Content!",
                                               "direct", "n=1"}));

    // Where Warning writes to the log, Assert raises a RuntimeError; its message is the given
    // string or the formatted text.
    EXPECT_THROW(toolkit::Common::Assert(false), platform::RuntimeError);
    try {
        toolkit::Common::Assert(false, std::string("broken"));
    } catch (const platform::RuntimeError& e) {
        EXPECT_STREQ(e.what(), "broken");
    }
    try {
        toolkit::Common::Assert(false, "{0} broken", 2);
    } catch (const platform::RuntimeError& e) {
        EXPECT_STREQ(e.what(), "2 broken");
    }
}

}  // namespace
