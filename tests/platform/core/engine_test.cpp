// The engine's frame loop, lifecycle steps, references, templates and input.
#include <gtest/gtest.h>

#include "platform/draw/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/store/storage_medium.hpp"
#include "platform/store/store.hpp"

namespace platform {
namespace {

// Records every lifecycle step it sees, in one shared journal.
struct Journal {
    // Entries have the form "tag:step", such as "a:awake". All recorders of a test write to the
    // same list, so the order between objects can be checked as well as the order within one.
    std::vector<std::string> steps;
};

class Recorder : public CopyableComponent<Recorder> {
public:
    MIMLET_COMPONENT_NAME(Recorder)
    Journal* journal = nullptr;
    std::string tag;
    bool throwInUpdate = false;

    void Awake() override { Note("awake"); }
    void Start() override { Note("start"); }
    void Update() override {
        Note("update");
        // The step is noted before the throw, so a failing recorder still leaves its "update"
        // entry, and the tag in the message tells which object failed.
        if (throwInUpdate) throw RuntimeError("boom in " + tag);
    }
    void OnDestroy() override { Note("destroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { Note("quit"); }
    void OnPointerDown() override { Note("press"); }

private:
    void Note(const std::string& what) {
        // Steps that run before a journal is attached are dropped. Make attaches it after
        // AddComponent, so an object that wakes on creation leaves no "awake" entry unless waking
        // is put off, as it is during loading.
        if (journal) journal->steps.push_back(tag + ":" + what);
    }
};

struct Holder : CopyableComponent<Holder> {
    MIMLET_COMPONENT_NAME(Holder)
    Ref<GameObject> part;
    Ref<GameObject> outside;
    int value = 0;
    // The part lies inside the template, so its reference has to be redirected to the matching
    // object of the copy. The outside object has no counterpart in the copied tree, and its
    // reference comes through unchanged.
    void RemapReferences(const ReferenceMap& map) override { map.All(part, outside); }
};

class EngineTest : public ::testing::Test {
protected:
    // The log is shared by the whole process, so entries left by an earlier test would upset
    // checks on its size and first entry.
    void SetUp() override { Log::Clear(); }
    Recorder& Make(const std::string& tag, GameObject* parent = nullptr) {
        GameObject& o = engine.scene().CreateObject(tag, parent);
        auto& r = o.AddComponent<Recorder>();
        r.journal = &journal;
        r.tag = tag;
        return r;
    }
    Engine engine;
    Journal journal;
};

TEST_F(EngineTest, StepsRunInTheDocumentedOrder) {
    engine.scene().BeginLoad();
    Make("a");
    Make("b");
    EXPECT_TRUE(journal.steps.empty()) << "creation steps wait for the end of loading";
    engine.scene().EndLoad();
    engine.Tick(0.1);
    engine.Tick(0.1);
    // Each phase finishes for both objects before the next begins, and a first tick runs start and
    // update together. The second tick adds updates alone.
    const std::vector<std::string> expected = {"a:awake", "b:awake", "a:start", "b:start",
                                               "a:update", "b:update", "a:update", "b:update"};
    EXPECT_EQ(journal.steps, expected);
}

TEST_F(EngineTest, AnObjectMadeAtRunTimeWakesAtOnceAndStartsOnTheNextFrame) {
    engine.Tick(0.1);
    // Made switched off, so that the journal is in place before it wakes.
    GameObject& o = engine.scene().CreateObject("late");
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>();
    r.journal = &journal;
    r.tag = "late";
    o.SetActive(true);
    EXPECT_EQ(journal.steps, std::vector<std::string>{"late:awake"});
    engine.Tick(0.1);
    EXPECT_EQ(journal.steps, (std::vector<std::string>{"late:awake", "late:start", "late:update"}));
}

// Both objects are already awake but not yet started when the parent goes off. The child is
// silenced through its parent, and switching the parent on again brings the pending start without
// a second awake.
TEST_F(EngineTest, AnInactiveObjectNeitherWakesNorUpdatesUntilSwitchedOn) {
    Recorder& r = Make("parent");
    Recorder& child = Make("child", &r.gameObject());
    journal.steps.clear();
    r.gameObject().SetActive(false);
    engine.Tick(0.1);
    EXPECT_TRUE(journal.steps.empty());
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    r.gameObject().SetActive(true);
    engine.Tick(0.1);
    EXPECT_EQ(journal.steps, (std::vector<std::string>{"parent:start", "child:start",
                                                       "parent:update", "child:update"}));
}

TEST_F(EngineTest, DestroyedObjectsCountAsAbsentAtOnceAndGoAtTheEndOfTheFrame) {
    Recorder& r = Make("x");
    Recorder& child = Make("child", &r.gameObject());
    Ref<Recorder> ref(&r);
    Ref<GameObject> childRef(&child.gameObject());
    engine.Tick(0.1);
    journal.steps.clear();
    engine.scene().Destroy(r.gameObject());
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_TRUE(ref == nullptr);
    // Using a reference to a destroyed object throws, although the object itself stays until the
    // frame ends.
    EXPECT_THROW((void)ref->tag, NullReferenceError);
    engine.Tick(0.1);
    // The tick after Destroy brings no further update for either object, just the destroy steps,
    // parent before child.
    EXPECT_EQ(journal.steps, (std::vector<std::string>{"x:destroy", "child:destroy"}));
    EXPECT_TRUE(engine.scene().Objects().empty());
}

TEST_F(EngineTest, ObjectsKeptAcrossSceneChangesSurviveAnUnload) {
    Recorder& kept = Make("kept");
    Recorder& child = Make("child", &kept.gameObject());
    Recorder& gone = Make("gone");
    engine.scene().DontDestroyOnLoad(child.gameObject());  // keeps its whole root
    // After the tick the unloaded object is gone and a plain C++ reference to it would dangle, so
    // the outcome is read through Ref, which turns false instead.
    Ref<Recorder> keptRef(&kept), goneRef(&gone);
    engine.scene().UnloadAllButKept();
    engine.Tick(0.1);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(goneRef);
}

TEST_F(EngineTest, AFailingStepIsLoggedAndTheFrameGoesOn) {
    // The failing object is made first, so its exception comes before the other's update. Finding
    // "good:update" afterwards shows that the loop carried on past it.
    Recorder& bad = Make("bad");
    bad.throwInUpdate = true;
    Make("good");
    engine.Tick(0.1);
    EXPECT_NE(std::find(journal.steps.begin(), journal.steps.end(), "good:update"), journal.steps.end());
    const auto log = Log::Take();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, LogKind::Exception);
    EXPECT_EQ(log[0].text, "boom in bad");
}

TEST_F(EngineTest, PauseAndQuitReachEveryActiveComponentThenQuitDestroysAll) {
    Make("a");
    engine.Tick(0.1);
    journal.steps.clear();
    engine.Pause(true);
    engine.Pause(false);
    engine.Quit();
    // The destroy step comes from Quit itself, since no tick has run in between. The tick that
    // follows checks that a quit engine can still be ticked.
    EXPECT_EQ(journal.steps, (std::vector<std::string>{"a:pause", "a:resume", "a:quit", "a:destroy"}));
    engine.Tick(0.1);
    EXPECT_TRUE(engine.HasQuit());
}

TEST_F(EngineTest, ClocksFollowTheTimeScaleExceptRealTime) {
    engine.Tick(0.5);
    engine.time().timeScale = 0;
    engine.Tick(0.5);
    // The first tick adds 0.5 at normal scale and the second adds 0.5 times 0, so game time stays
    // at 0.5 while real time reaches 1.0. Frames are counted at scale zero too.
    EXPECT_DOUBLE_EQ(engine.time().time, 0.5);
    EXPECT_FLOAT_EQ(engine.time().deltaTime, 0);
    EXPECT_DOUBLE_EQ(engine.time().realtimeSinceStartup, 1.0);
    EXPECT_EQ(engine.time().frameCount, 2);
}

TEST_F(EngineTest, WorldPositionsFollowTheParentsPositionAndScale) {
    GameObject& parent = engine.scene().CreateObject("parent");
    parent.SetPosition({1, 2, 0});
    parent.SetLocalScale({2, 2, 1});
    GameObject& child = engine.scene().CreateObject("child", &parent);
    child.SetLocalPosition({1, 1, 0});
    // The local offset is scaled by the parent before its position is added: 1 + 2 * 1 = 3 and 2 +
    // 2 * 1 = 4.
    EXPECT_EQ(child.position(), (Vector3{3, 4, 0}));
    // Re-parenting that keeps the world position changes the local one instead.
    GameObject& other = engine.scene().CreateObject("other");
    child.SetParent(&other, true);
    EXPECT_EQ(child.position(), (Vector3{3, 4, 0}));
    EXPECT_EQ(child.lossyScale(), (Vector3{2, 2, 1})) << "it keeps its size on the screen too";
    // An object cannot be its own parent, as that would close the hierarchy into a loop.
    EXPECT_THROW(parent.SetParent(&parent), RuntimeError);
}

TEST_F(EngineTest, TemplatesAreCopiedWithTheirReferencesPointingIntoTheCopy) {
    GameObject& sceneObject = engine.scene().CreateObject("outside");
    GameObject& root = engine.templates().Create("T");
    GameObject& part = engine.templates().Create("Part", &root);
    auto& h = root.AddComponent<Holder>();
    h.part = Ref<GameObject>(&part);
    h.outside = Ref<GameObject>(&sceneObject);
    h.value = 7;
    engine.templates().Register("Things/T", root);
    // Load hands back the registered template itself, not a copy, and an unknown path gives null
    // instead of throwing.
    ASSERT_EQ(engine.templates().Load("Things/T"), &root);
    EXPECT_EQ(engine.templates().Load("Things/None"), nullptr);

    GameObject& copy = engine.scene().Instantiate(root, {5, 0, 0});
    Holder& c = *copy.GetComponent<Holder>();
    EXPECT_EQ(c.value, 7);
    EXPECT_EQ(c.part.Get(), copy.FindChild("Part"));
    EXPECT_EQ(c.outside.Get(), &sceneObject);
    EXPECT_EQ(copy.position(), (Vector3{5, 0, 0}));
}

TEST_F(EngineTest, ScreenAndWorldPointsConvertThroughTheOrthographicCamera) {
    engine.screen() = {1080, 1920};
    GameObject& eye = engine.scene().CreateObject("cam");
    eye.SetPosition({0, 0, -10});
    auto& cam = eye.AddComponent<Camera>();
    // The size is half the height of the view: 10 units over 1920 pixels make 192 pixels a unit,
    // so half the width is 540 / 192 = 2.8125 units.
    cam.orthographicSize = 5;
    const Vector3 centre = cam.ScreenToWorldPoint({540, 960, 0});
    EXPECT_FLOAT_EQ(centre.x, 0);
    EXPECT_FLOAT_EQ(centre.y, 0);
    // The z passed in is a distance from the camera, so 0 gives a point in the camera's own plane
    // at -10.
    EXPECT_FLOAT_EQ(centre.z, -10);
    const Vector3 corner = cam.ScreenToWorldPoint({1080, 1920, 0});
    EXPECT_FLOAT_EQ(corner.x, 5 * 1080.0f / 1920.0f);
    EXPECT_FLOAT_EQ(corner.y, 5);
    const Vector3 back = cam.WorldToScreenPoint({1, -2, 0});
    const Vector3 again = cam.ScreenToWorldPoint({back.x, back.y, 0});
    EXPECT_NEAR(again.x, 1, 1e-5);
    EXPECT_NEAR(again.y, -2, 1e-5);
}

TEST_F(EngineTest, APressGoesToTheTopmostTapAreaUnderIt) {
    GameObject& eye = engine.scene().CreateObject("cam");
    eye.SetPosition({0, 0, -10});
    eye.AddComponent<Camera>();
    Recorder& low = Make("low");
    low.gameObject().AddComponent<TapArea>().size = {2, 2};
    Recorder& high = Make("high");
    auto& area = high.gameObject().AddComponent<TapArea>();
    area.size = {2, 2};
    // Both areas cover the pressed point, and the higher order decides between them. Exactly one
    // press for "high" and none for "low" shows that a press isn't passed on to what lies beneath.
    area.order = 5;
    Recorder& off = Make("off");
    off.gameObject().SetPosition({4, 4, 0});
    off.gameObject().AddComponent<TapArea>();
    engine.Tick(0.1);
    journal.steps.clear();
    engine.Press(540, 960);
    engine.Tick(0.1);
    EXPECT_EQ(std::count(journal.steps.begin(), journal.steps.end(), "high:press"), 1);
    EXPECT_EQ(std::count(journal.steps.begin(), journal.steps.end(), "low:press"), 0);
    journal.steps.clear();
    engine.Press(10, 10);  // nothing there
    engine.Tick(0.1);
    EXPECT_EQ(std::count_if(journal.steps.begin(), journal.steps.end(),
                            [](const std::string& s) { return s.ends_with(":press"); }),
              0);
}

TEST_F(EngineTest, TheDrawListHoldsActiveSpritesInOrder) {
    auto sprite = [&](const char* name, int order, bool active) {
        GameObject& o = engine.scene().CreateObject(name);
        auto& r = o.AddComponent<SpriteRenderer>();
        r.sprite = {name, {1, 2}};
        r.sortingOrder = order;
        o.SetActive(active);
    };
    // The front sprite is made first, so creation order alone would give the wrong list. The
    // hidden one would sort between the other two, and the count of two shows that it is left out.
    sprite("front", 5, true);
    sprite("back", -5, true);
    sprite("hidden", 0, false);
    engine.Tick(0.1);
    const auto& cmds = engine.drawList().commands;
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].sprite, "back");
    EXPECT_EQ(cmds[1].sprite, "front");
    EXPECT_EQ(cmds[1].size, (Vector2{1, 2}));
}

// The browser holds saves until its saving code has come: a change made meanwhile waits, and
// goes out in the usual moment once they are released.
TEST_F(EngineTest, HeldSavesWaitAndGoOnceReleased) {
    MemoryMedium medium;
    Store store(medium);
    engine.SetStore(&store);
    engine.HoldSaves(true);
    store.SetInt("Level", 3);
    // Four seconds pass here, far longer than the seven ticks that are enough for the save after
    // the release, so it is the hold that keeps the medium empty.
    for (int i = 0; i < 40; ++i) engine.Tick(0.1);
    EXPECT_FALSE(medium.Values().has_value()) << "saved while held";
    engine.HoldSaves(false);
    engine.Tick(0.1);
    EXPECT_FALSE(medium.Values().has_value()) << "a change waits its moment after the release too";
    for (int i = 0; i < 6; ++i) engine.Tick(0.1);
    EXPECT_TRUE(medium.Values().has_value());
    // The store is local to this test and dies before the fixture's engine, so it is detached to
    // keep the engine from holding a dangling pointer.
    engine.SetStore(nullptr);
}

TEST(TraceTest, ARunNobodyReadsKeepsItsNewestEventsInOrderUnderACap) {
    Trace trace;
    constexpr int kRecorded = 20000;
    for (int i = 0; i < kRecorded; ++i) trace.Record(TraceKind::Sound, std::to_string(i), i);
    const auto& held = trace.Held();
    ASSERT_FALSE(held.empty());
    EXPECT_LE(held.size(), 4096u);
    // With n events held, the first must be number 20000 - n. If 4096 were held, they would run
    // from 15904 to 19999 without a gap.
    for (std::size_t k = 0; k < held.size(); ++k)
        EXPECT_EQ(held[k].name, std::to_string(kRecorded - static_cast<int>(held.size()) + static_cast<int>(k)));
    // Take empties the trace, so the count is saved first.
    const std::size_t heldCount = held.size();
    EXPECT_EQ(trace.Take().size(), heldCount);
    EXPECT_TRUE(trace.Held().empty());
}

TEST(RandomTest, RangesAreHalfOpenAndSeedsRepeat) {
    Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        const int r = a.Range(3, 7);
        EXPECT_GE(r, 3);
        EXPECT_LT(r, 7);
        // Both generators are drawn from once per round, which keeps them in step. An extra draw
        // from either would make the sequences differ.
        EXPECT_EQ(r, b.Range(3, 7));
    }
    // An empty range gives back its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
    // The width of this range doesn't fit in an int, so computing it as a signed difference would
    // overflow. The upper bound must still be left out.
    EXPECT_EQ(a.Range(-2147483647 - 1, 2147483647) < 2147483647, true);
    std::array<int, 4> counts{};
    for (int i = 0; i < 40000; ++i) ++counts[static_cast<std::size_t>(a.Range(0, 4))];
    // Four values share 40000 draws, about 10000 each. The standard deviation is near 87, so a
    // margin of 500 leaves ample room for chance, and the fixed seed makes the result repeat.
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

}  // namespace
}  // namespace platform
