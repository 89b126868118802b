// The two single-instance bases: lookup, creation from a template, and the end of a type's run.
#include <gtest/gtest.h>

#include "toolkit/singleton_mono.hpp"
#include "toolkit/singleton_mono_dont_destroy.hpp"

namespace {
using platform::Engine;

// Deriving through CopyableComponent lets a template's Keeper be copied, with its value, into the
// scene.
class Keeper : public platform::CopyableComponent<Keeper, toolkit::SingletonMonoDontDestroy<Keeper>> {
public:
    MIMLET_COMPONENT_NAME(Keeper)
    int value = 0;
};

class Local : public platform::CopyableComponent<Local, toolkit::SingletonMono<Local>> {
public:
    MIMLET_COMPONENT_NAME(Local)
};

TEST(SingletonMonoDontDestroy, TheFirstLookupCopiesTheTemplateOnceAndKeepsIt) {
    Engine engine;
    platform::GameObject& tmpl = engine.templates().Create("KeeperTemplate");
    // 7 differs from the default 0, so finding it later proves that the template was copied and
    // not a fresh Keeper made.
    tmpl.AddComponent<Keeper>().value = 7;
    engine.templates().Register("Managers/Keeper", tmpl);
    Keeper* first = Keeper::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ(first->gameObject().name(), "(singleton) Keeper");
    EXPECT_TRUE(first->gameObject().keptAcrossScenes());
    EXPECT_EQ(Keeper::Instance(), first);
    // The template holds a Keeper too, but it is not part of the scene, so the count is 1.
    EXPECT_EQ(engine.scene().FindObjectsOfType<Keeper>().size(), 1u);
}

TEST(SingletonMonoDontDestroy, AnObjectInTheSceneIsTakenAsItIs) {
    Engine engine;
    Keeper& a = engine.scene().CreateObject("a").AddComponent<Keeper>();
    engine.scene().CreateObject("b").AddComponent<Keeper>();
    // Of two objects in the scene the lookup takes the one created first. The other is left alive,
    // unlike with SingletonMono.
    EXPECT_EQ(Keeper::Instance(), &a);
    EXPECT_FALSE(a.gameObject().keptAcrossScenes()) << "a scene object is not made persistent";
    engine.Tick(0.1);
    EXPECT_EQ(engine.scene().FindObjectsOfType<Keeper>().size(), 2u) << "nothing is destroyed";
}

TEST(SingletonMonoDontDestroy, WithoutATemplateThereIsNothingAndTheNextLookupTriesAgain) {
    Engine engine;
    // A failed lookup is not remembered, so registering a template afterwards is enough for the
    // next one to succeed.
    EXPECT_EQ(Keeper::Instance(), nullptr);
    platform::GameObject& tmpl = engine.templates().Create("KeeperTemplate");
    tmpl.AddComponent<Keeper>();
    engine.templates().Register("Managers/Keeper", tmpl);
    EXPECT_NE(Keeper::Instance(), nullptr);
}

TEST(SingletonMonoDontDestroy, OnceOneIsDestroyedTheTypeHandsOutNothingForTheRun) {
    Engine engine;
    Keeper& a = engine.scene().CreateObject("a").AddComponent<Keeper>();
    engine.scene().CreateObject("b").AddComponent<Keeper>();
    ASSERT_EQ(Keeper::Instance(), &a);
    // The Keeper on b is still alive, yet the lookups below give null: once the instance in use is
    // destroyed, the type neither moves on to another object nor makes a new one.
    engine.scene().Destroy(a.gameObject());
    engine.Tick(0.1);  // its destruction step runs at the end of the frame
    EXPECT_EQ(Keeper::Instance(), nullptr);
    EXPECT_EQ(Keeper::ExistingInstance(), nullptr);
    // The first engine still exists here; constructing another is what starts the new run.
    Engine nextRun;  // a new run starts afresh
    nextRun.scene().CreateObject("c").AddComponent<Keeper>();
    EXPECT_NE(Keeper::Instance(), nullptr);
}

TEST(SingletonMono, AMissingInstanceIsMadeEmptyAndNamedAfterItsClass) {
    Engine engine;
    // IsNull looks without creating; Instance is the call that makes the object.
    EXPECT_TRUE(Local::IsNull());
    Local* made = Local::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "Local");
    EXPECT_FALSE(Local::IsNull());
    EXPECT_EQ(Local::Instance(), made);
}

TEST(SingletonMono, ASecondOneDestroysItsOwnObjectWhileTheFirstLives) {
    Engine engine;
    Local& first = engine.scene().CreateObject("first").AddComponent<Local>();
    platform::GameObject& second = engine.scene().CreateObject("second");
    // The second component destroys its object while being added, without waiting for a Tick, so
    // the reference AddComponent returns is not kept.
    second.AddComponent<Local>();
    EXPECT_TRUE(second.IsDestroyed());
    EXPECT_FALSE(first.gameObject().IsDestroyed());
    EXPECT_FALSE(Local::IsNull());
    EXPECT_EQ(Local::Instance(), &first);
    // Here destruction does not close the type as it does for Keeper: the next Instance call makes
    // a new object.
    engine.scene().Destroy(first.gameObject());
    EXPECT_TRUE(Local::IsNull());
    Local* again = Local::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, &first);
}

}  // namespace
