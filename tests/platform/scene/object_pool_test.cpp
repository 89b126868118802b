// The object pool: copies are spawned, all taken back at once, and reused in the template's shape.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"

namespace platform {
namespace {

// Spawns copies of a small template through an engine's pool, takes them back with one call and
// spawns again, checking which object returns and in what state. The component defined here counts
// its despawn calls and carries a value that the template never sets, so the tests can tell state
// that reuse resets from state that it keeps. Each test gets its own engine and template from the
// fixture.
struct Counter : CopyableComponent<Counter> {
    MIMLET_COMPONENT_NAME(Counter)
    int despawns = 0;
    int acquired = 0;  // state a component gains at run time, kept across reuse
    void OnDespawn() override { ++despawns; }
};

class PoolTest : public ::testing::Test {
protected:
    PoolTest() {
        GameObject& root = engine.templates().Create("Thing");
        root.AddComponent<Counter>();
        root.SetLocalScale({2, 2, 1});
        GameObject& child = engine.templates().Create("Child", &root);
        // Inactive in the template, so a copy whose child was switched on shows whether reuse
        // switches it off again.
        child.SetActive(false);
        source = &root;
    }
    Engine engine;
    GameObject* source;
};

TEST_F(PoolTest, DespawnAllTakesEveryCopyBackAndSpawnReusesThem) {
    GameObject& a = engine.pool().Spawn(*source, {1, 0, 0});
    GameObject& b = engine.pool().Spawn(*source, {2, 0, 0});
    EXPECT_EQ(engine.pool().SpawnedCount(), 2u);
    // A copy hung under another one (a piece under a box) comes back on its own.
    b.SetParent(&a, true);
    engine.pool().DespawnAll();
    EXPECT_EQ(engine.pool().SpawnedCount(), 0u);
    EXPECT_EQ(engine.pool().IdleCount(), 2u);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_EQ(b.parent(), nullptr);
    EXPECT_EQ(a.GetComponent<Counter>()->despawns, 1);
    EXPECT_EQ(b.GetComponent<Counter>()->despawns, 1) << "each copy despawns exactly once";

    GameObject& again = engine.pool().Spawn(*source, {3, 0, 0});
    // Either copy may come back: the test fixes no order of reuse.
    EXPECT_TRUE(&again == &a || &again == &b);
    // Two copies of a root and its child make four objects; a third copy would make six.
    EXPECT_EQ(engine.scene().Objects().size(), 4u) << "no new copy was made";
}

TEST_F(PoolTest, AReusedCopyGetsTheTemplatesShapeBackButKeepsItsComponentState) {
    GameObject& a = engine.pool().Spawn(*source, {1, 0, 0});
    a.SetLocalScale({9, 9, 1});
    a.FindChild("Child")->SetActive(true);
    a.GetComponent<Counter>()->acquired = 42;
    engine.pool().DespawnAll();
    GameObject& again = engine.pool().Spawn(*source, {5, 6, 0});
    // Only one copy is idle, so the spawn has to return it; the checks below depend on that.
    ASSERT_EQ(&again, &a);
    EXPECT_TRUE(again.activeSelf());
    EXPECT_EQ(again.localScale(), (Vector3{2, 2, 1}));
    EXPECT_FALSE(again.FindChild("Child")->activeSelf());
    EXPECT_EQ(again.position(), (Vector3{5, 6, 0}));
    EXPECT_EQ(again.GetComponent<Counter>()->acquired, 42);
}

TEST_F(PoolTest, ADestroyedCopyIsNeverHandedOutAgain) {
    GameObject& a = engine.pool().Spawn(*source, {});
    engine.pool().DespawnAll();
    engine.scene().Destroy(a);
    engine.Tick(0.1);
    // From here on only `fresh` is used, as `a` may refer to an object that no longer exists.
    GameObject& fresh = engine.pool().Spawn(*source, {});
    EXPECT_FALSE(fresh.IsDestroyed());
    EXPECT_EQ(engine.pool().SpawnedCount(), 1u);
}

}  // namespace
}  // namespace platform
