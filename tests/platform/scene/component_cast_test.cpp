// The engine's casts between components, their base classes and their interfaces, which stand in
// for dynamic_cast: each answers exactly for what the class is.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/draw/animated.hpp"
#include "platform/draw/draw_list.hpp"

namespace platform {
namespace {

struct Plain : CopyableComponent<Plain> {
    MIMLET_COMPONENT_NAME(Plain)
};

struct Moving : CopyableComponent<Moving, Component, Drawable, Animated> {
    MIMLET_COMPONENT_NAME(Moving)
    void AppendDrawCommands(std::vector<DrawCommand>&) const override {}
    void Advance(float) override { ++advanced; }
    int advanced = 0;
};

// A class made from another component class.
struct Faster : CopyableComponent<Faster, Moving> {
    MIMLET_COMPONENT_NAME(Faster)
};

TEST(ComponentCast, AnswersForTheClassItsBasesAndItsInterfacesOnly) {
    Plain plain;
    Moving moving;
    Faster faster;
    Component* none = nullptr;

    EXPECT_EQ(ComponentCast<Plain>(&plain), &plain);
    EXPECT_EQ(ComponentCast<Component>(&plain), &plain);
    EXPECT_EQ(ComponentCast<Moving>(&plain), nullptr);
    EXPECT_EQ(ComponentCast<Drawable>(&plain), nullptr);
    EXPECT_EQ(ComponentCast<Plain>(none), nullptr);

    // Interfaces sit at their own offsets in the object: the pointer must be the interface's.
    EXPECT_EQ(ComponentCast<Drawable>(&moving), static_cast<Drawable*>(&moving));
    EXPECT_EQ(ComponentCast<Animated>(&moving), static_cast<Animated*>(&moving));
    EXPECT_EQ(ComponentCast<Faster>(&moving), nullptr);

    EXPECT_EQ(ComponentCast<Faster>(&faster), &faster);
    EXPECT_EQ(ComponentCast<Moving>(&faster), static_cast<Moving*>(&faster));
    EXPECT_EQ(ComponentCast<Animated>(&faster), static_cast<Animated*>(&faster));
    EXPECT_EQ(ComponentCast<Plain>(&faster), nullptr);

    const Component& constant = faster;
    EXPECT_EQ(ComponentCast<const Drawable>(&constant), static_cast<const Drawable*>(&faster));
}

TEST(ComponentCast, GetComponentFindsBySubclassAndTheEngineAdvancesEveryAnimated) {
    Engine engine;
    GameObject& object = engine.scene().CreateObject("Thing");
    object.AddComponent<Plain>();
    Faster& faster = object.AddComponent<Faster>();
    EXPECT_EQ(object.GetComponent<Moving>(), &faster);
    EXPECT_EQ(object.GetComponent<Animated>(), static_cast<Animated*>(&faster));
    EXPECT_EQ(engine.scene().FindObjectsOfType<Drawable>().size(), 1u);
    engine.Tick(1.0 / 60);
    EXPECT_EQ(faster.advanced, 1);
}

}  // namespace
}  // namespace platform
