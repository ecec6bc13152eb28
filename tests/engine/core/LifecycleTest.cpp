/*
 * Components write their callbacks into one journal, and the tests compare that journal with an
 * exact list after building objects and after stepping the loop by hand. The fixture joins a
 * scene, which owns the objects, to a frame loop that advances 1/30 s per frame, so the number of
 * fixed steps in a frame follows from how many frames ran before it. Clearing the journal marks
 * where the part under test begins. Creation, activation, destruction, lookup and pausing are each
 * checked this way, with handles and time readings where callbacks alone would not show the
 * result.
 */
#include "Recorder.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::FrameLoop;
using engine::GameObject;
using engine::Scene;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Callbacks reached in the ways a component class can have them: from a base class, privately, or only
// some of the phases, next to a component that has none.
class FramesFromBase : public Recorder {
public:
    using Recorder::Recorder;
};
// Access is checked against the static type of a call, so a private override still runs when it is
// reached through the base class.
class PrivateUpdate : public engine::Component {
public:
    explicit PrivateUpdate(std::vector<std::string>& journal) : _journal(journal) {}

private:
    void Update() override { _journal.push_back("private:Update"); }
    std::vector<std::string>& _journal;
};
class LateOnly : public engine::Component {
public:
    explicit LateOnly(std::vector<std::string>& journal) : _journal(journal) {}
    void Start() override { _journal.push_back("late:Start"); }
    void LateUpdate() override { _journal.push_back("late:LateUpdate"); }

private:
    std::vector<std::string>& _journal;
};
// Overrides nothing. It sits between two reporting components in the test below, to show that it
// neither adds entries nor disturbs the order around it.
class Silent : public engine::Component {};

class LifecycleTest : public testing::Test {
protected:
    // Declared first so that it outlives the scene, whose teardown still reports to it.
    std::vector<std::string> journal;
    Scene scene;
    // Built from the scene, so it must stay declared below it: members are constructed in
    // declaration order.
    FrameLoop loop{scene, true};
};

TEST_F(LifecycleTest, FirstFrameRunsStartBeforeFixedUpdateAndUpdateInCreationOrder) {
    GameObject& a = scene.CreateObject("a");
    // The last argument turns on the per-frame notes of Recorder, which are off by default.
    a.AddComponent<Recorder>(journal, "a", true);
    GameObject& b = scene.CreateObject("b");
    b.AddComponent<Recorder>(journal, "b", true);
    // No frame has run yet, so Awake and OnEnable must have come from AddComponent itself, one
    // object after the other.
    EXPECT_THAT(journal, ElementsAre("a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"));

    journal.clear();
    loop.RunFrame(); // 1/30 s: one fixed step of 0.02 s is due
    // A phase finishes for both objects before the next phase begins, rather than one object
    // running through all its phases first.
    EXPECT_THAT(journal, ElementsAre("a:Start", "b:Start", "a:FixedUpdate", "b:FixedUpdate", "a:Update",
                                     "b:Update", "a:LateUpdate", "b:LateUpdate"));
}

TEST_F(LifecycleTest, EveryOverriddenCallbackRunsInCreationOrderHoweverTheClassHasIt) {
    GameObject& a = scene.CreateObject("a");
    a.AddComponent<LateOnly>(journal);
    a.AddComponent<Silent>();
    a.AddComponent<FramesFromBase>(journal, "base", true);
    GameObject& b = scene.CreateObject("b");
    b.AddComponent<PrivateUpdate>(journal);
    b.AddComponent<LateOnly>(journal);
    // Drops the Awake and OnEnable notes of the one Recorder here; the other classes report
    // neither.
    journal.clear();

    loop.RunFrame();
    // The two "late" components share a name, so position tells them apart: the one on a comes
    // before "base", the one on b after it.
    EXPECT_THAT(journal,
                ElementsAre("late:Start", "base:Start", "late:Start", "base:FixedUpdate", "base:Update",
                            "private:Update", "late:LateUpdate", "base:LateUpdate", "late:LateUpdate"));

    // A component added and destroyed later joins and leaves its phases; the others keep their order.
    journal.clear();
    // Awake and OnEnable are noted at once, while Start waits for the next frame and still
    // precedes that frame's fixed steps.
    auto& added = b.AddComponent<FramesFromBase>(journal, "added", true);
    loop.RunFrame();
    // Two fixed steps are due in this frame.
    EXPECT_THAT(journal, ElementsAre("added:Awake", "added:OnEnable", "added:Start", "base:FixedUpdate",
                                     "added:FixedUpdate", "base:FixedUpdate", "added:FixedUpdate",
                                     "base:Update", "private:Update", "added:Update", "late:LateUpdate",
                                     "base:LateUpdate", "late:LateUpdate", "added:LateUpdate"));
    scene.Destroy(added);
    // The destroyed component may still report during this frame, so its notes are cleared and the
    // following frame is the one compared.
    loop.RunFrame();
    journal.clear();
    loop.RunFrame();
    // Four frames make 0.1333 s, which holds six steps of 0.02 s. Five were used up by the third
    // frame, so a single FixedUpdate is left for this one.
    EXPECT_THAT(journal, ElementsAre("base:FixedUpdate", "base:Update", "private:Update", "late:LateUpdate",
                                     "base:LateUpdate", "late:LateUpdate"));
}

TEST_F(LifecycleTest, InstantiateWakesTheWholeTemplateBeforeReturning) {
    // The builder receives the new root and hangs further objects below it. It captures the
    // fixture, which is valid because the scene that keeps the builder is a member of the same
    // fixture.
    scene.RegisterTemplate("fish", [this](GameObject& root) {
        root.AddComponent<Recorder>(journal, "root");
        GameObject& child = scene.CreateObject("SeparationBound", &root.transform());
        child.AddComponent<Recorder>(journal, "child");
    });
    GameObject* fish = scene.Instantiate("fish");
    // Stops the test here on null, because the pointer is dereferenced below.
    ASSERT_NE(fish, nullptr);
    EXPECT_THAT(journal, ElementsAre("root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"));
    EXPECT_NE(fish->transform().Find("SeparationBound"), nullptr);
    // An unknown template name is reported by a null result.
    EXPECT_EQ(scene.Instantiate("no such template"), nullptr);
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenFirstActivated) {
    GameObject& panel = scene.CreateObject("panel");
    panel.SetActive(false);
    panel.AddComponent<Recorder>(journal, "panel");
    // Adding a component to an inactive object runs none of its callbacks; they are put off until
    // the first activation.
    EXPECT_THAT(journal, IsEmpty());

    panel.SetActive(true);
    panel.SetActive(false);
    panel.SetActive(true);
    // Awake happens once in a component's life, so the second activation brings only OnEnable.
    EXPECT_THAT(journal, ElementsAre("panel:Awake", "panel:OnEnable", "panel:OnDisable", "panel:OnEnable"));
}

TEST_F(LifecycleTest, DisablingAParentDisablesItsChildren) {
    GameObject& parent = scene.CreateObject("menu");
    GameObject& child = scene.CreateObject("cleanup", &parent.transform());
    auto& recorder = child.AddComponent<Recorder>(journal, "child", true);
    loop.RunFrame();
    journal.clear();

    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is untouched by its parent. Only the combined state changes, which lets
    // the child come back when the parent does.
    EXPECT_TRUE(child.activeSelf());
    loop.RunFrame();
    EXPECT_THAT(journal, ElementsAre("child:OnDisable"));

    journal.clear();
    // The component is already quiet through its parent, so switching it off here adds no second
    // OnDisable.
    recorder.set_enabled(false);
    parent.SetActive(true);
    EXPECT_THAT(journal, IsEmpty()) << "a disabled component stays quiet when its object returns";
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject& fish = scene.CreateObject("fish");
    fish.AddComponent<Recorder>(journal, "fish", true);
    GameObject& child = scene.CreateObject("tail", &fish.transform());
    child.AddComponent<Recorder>(journal, "tail");
    // A handle can be tested after its object is gone, which the plain reference cannot.
    engine::Handle<GameObject> handle(fish);
    loop.RunFrame();
    journal.clear();

    scene.Destroy(fish);
    EXPECT_TRUE(handle) << "still there until the frame ends";
    // The tail records no frame phases, so it appears only in the teardown. OnDisable reaches the
    // whole branch before the first OnDestroy.
    loop.RunFrame();
    // The second frame holds two physics steps.
    EXPECT_THAT(journal, ElementsAre("fish:FixedUpdate", "fish:FixedUpdate", "fish:Update", "fish:LateUpdate",
                                     "fish:OnDisable", "tail:OnDisable", "fish:OnDestroy", "tail:OnDestroy"));
    EXPECT_FALSE(handle);
    // The child is destroyed along with its parent, although only the parent was named.
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    GameObject& food = scene.CreateObject("food");
    engine::Handle<GameObject> handle(food);
    scene.Destroy(food, 0.5f);
    // The delay of 0.5 s is 15 frames of 1/30 s, so the object must survive the 14th and be gone
    // after the 15th.
    loop.RunFrames(14); // 0.4667 s
    EXPECT_TRUE(handle);
    loop.RunFrames(1); // 0.5 s
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, FindWalksNamesAndPaths) {
    GameObject& menu = scene.CreateObject("menu");
    GameObject& cleanup = scene.CreateObject("cleanup", &menu.transform());
    GameObject& text = scene.CreateObject("Text", &cleanup.transform());
    EXPECT_EQ(scene.Find("menu/cleanup/Text"), &text);
    // The static form is given no scene, yet finds objects of the fixture's one.
    EXPECT_EQ(GameObject::Find("menu/cleanup"), &cleanup);
    // A path must name each level: Text lies below cleanup, not directly below menu.
    EXPECT_EQ(scene.Find("menu/Text"), nullptr);
    EXPECT_EQ(scene.Find("menu/cleanup/Text/more"), nullptr);
    menu.SetActive(false);
    // Text itself was never deactivated; an inactive ancestor is enough to hide it.
    EXPECT_EQ(scene.Find("menu/cleanup/Text"), nullptr) << "only active objects are found";
}

TEST_F(LifecycleTest, FindObjectOfTypeSkipsDestroyedAndInactive) {
    GameObject& first = scene.CreateObject("first");
    first.AddComponent<Recorder>(journal, "first");
    GameObject& second = scene.CreateObject("second");
    auto& secondRecorder = second.AddComponent<Recorder>(journal, "second");
    scene.Destroy(first);
    // The destroy takes effect at the end of this frame, which leaves the second recorder as the
    // only one.
    loop.RunFrame();
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), &secondRecorder);
    second.SetActive(false);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), nullptr);
    // Passing true includes components on inactive objects.
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(true), &secondRecorder);
}

TEST_F(LifecycleTest, PauseReachesEveryComponentAndStopsGameTime) {
    scene.CreateObject("a").AddComponent<Recorder>(journal, "a", true);
    loop.RunFrame();
    journal.clear();

    loop.SetPaused(true);
    double gameTime = engine::Time::time();
    double realTime = engine::Time::realtimeSinceStartup();
    // The loop keeps turning while paused: 30 frames of 1/30 s add one second of real time, but no
    // game time and no frame callbacks.
    loop.RunFrames(30);
    loop.SetPaused(false);
    EXPECT_THAT(journal, ElementsAre("a:Pause", "a:Resume"));
    EXPECT_DOUBLE_EQ(engine::Time::time(), gameTime);
    EXPECT_NEAR(engine::Time::realtimeSinceStartup(), realTime + 1.0, 1e-9);
}

} // namespace
