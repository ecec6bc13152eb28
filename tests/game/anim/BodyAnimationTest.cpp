/*
 * Runs the fish body animations frame by frame in a bare scene and compares fin weights and bone
 * angles with the expected poses. A test instantiates a template and steps the loop, whose virtual
 * time makes the results repeatable. The puffer tests share the fixture's template, while the
 * platy and mouth tests register their own. Tweens and the random generator belong to the whole
 * process, so the fixture seeds the generator before a test and kills the tweens after it.
 */
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/anim/Eye.h"
#include "game/anim/PlatyBone.h"
#include "game/anim/RamireziBone.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Creates the chain of nodes of `path` below `root` and returns the last one.
engine::GameObject& Path(engine::GameObject& root, std::string_view path) {
    // Nodes that already exist are reused, so paths with a common start share their parents and a
    // second call adds no duplicates. An empty path returns the root itself.
    engine::Transform* at = &root.transform();
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string name(path.substr(0, slash));
        engine::Transform* next = at->Find(name);
        if (next == nullptr) {
            next = &root.scene().CreateObject(name, at).transform();
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at->gameObject();
}

// Brings an angle into the range from 0 to 360. std::fmod keeps the sign, so -148 stays -148 and
// then becomes 212. Angle(d + 180) - 180 gives a signed angle instead: 350 becomes 530, 170 and
// then -10.
float Angle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

class BodyAnimationTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Random::Seed(5);
        // The eye nodes get their angles before Eye is added, so the rest pose is in place
        // whenever the component first reads it.
        scene.RegisterTemplate("puffer", [](engine::GameObject& root) {
            engine::GameObject& body = Path(root, "dwarfPuffer/dwarfPufferObj");
            Path(root, game::Eye::EYE_L_PATH).transform().set_localEulerAngles({0.0f, 10.0f, 0.0f});
            Path(root, game::Eye::EYE_R_PATH).transform().set_localEulerAngles({0.0f, 350.0f, 0.0f});
            auto& eye = root.AddComponent<game::Eye>();
            eye._skinnedMeshRenderer = &body.AddComponent<engine::MeshRenderer>();
        });
    }
    void TearDown() override { engine::Tweens::KillAll(); }

    engine::GameObject& Puffer() { return *scene.Instantiate("puffer"); }
    static float FinWeight(engine::GameObject& puffer) {
        return puffer.GetComponent<game::Eye>()->_skinnedMeshRenderer->GetBlendShapeWeight(0);
    }

    engine::Scene scene;
    engine::FrameLoop loop{scene, true};
};

TEST_F(BodyAnimationTest, ThePufferFinFluttersFirstToFullWeightThenBackToNone) {
    engine::GameObject& puffer = Puffer();
    EXPECT_EQ(puffer.GetComponent<game::Eye>()->targetValue, 0.0f) << "the next animation goes to 0";
    std::vector<float> weights;
    for (int frame = 0; frame < 12; ++frame) {
        loop.RunFrame();
        weights.push_back(FinWeight(puffer));
    }
    // 0.132 s is four frames of 1/30 s: up to 100, down to 0, up to 100.
    ASSERT_EQ(weights.size(), 12u);
    // weights[i] is read after i + 1 frames, so index 3 lies at 4/30 = 0.1333 s, just past the
    // 0.132 s. The full 100 and 0 at indexes 3, 7 and 11 also show that the surplus is not carried
    // into the next flutter.
    EXPECT_GT(weights[0], 0.0f);
    EXPECT_LT(weights[0], weights[1]);
    EXPECT_FLOAT_EQ(weights[3], 100.0f);
    EXPECT_LT(weights[4], 100.0f);
    EXPECT_FLOAT_EQ(weights[7], 0.0f);
    EXPECT_FLOAT_EQ(weights[11], 100.0f);
}

TEST_F(BodyAnimationTest, EyesGlanceOnlyByWholeStepsFromTheirRest) {
    engine::GameObject& puffer = Puffer();
    engine::Transform& left = *puffer.transform().Find(game::Eye::EYE_L_PATH);
    const glm::vec3 rest = puffer.GetComponent<game::Eye>()->eyeLdefault;
    EXPECT_NEAR(rest.y, 10.0f, 1e-3f);
    int moves = 0;
    glm::quat previous = left.localRotation();
    for (int frame = 0; frame < 300; ++frame) {
        loop.RunFrame();
        // A changed rotation means that a glance may be under way, at an angle between two steps,
        // so that frame is not measured. moves counts such frames, not whole glances.
        if (left.localRotation() != previous) {
            previous = left.localRotation();
            ++moves;
            continue;
        }
        // Between glances the eye rests at whole steps: x by 0 or 8, z by -12, 0 or 12 degrees.
        glm::vec3 now = left.localEulerAngles();
        // An Euler angle of -12 may come back as 348, so the difference is folded into -180 to
        // 180: 348 - 0 gives 528, 168 and then -12.
        float x = Angle(now.x - rest.x + 180.0f) - 180.0f;
        float z = Angle(now.z - rest.z + 180.0f) - 180.0f;
        EXPECT_TRUE(std::abs(x) < 0.01f || std::abs(x - 8.0f) < 0.01f) << x;
        EXPECT_TRUE(std::abs(z) < 0.01f || std::abs(std::abs(z) - 12.0f) < 0.01f) << z;
        EXPECT_NEAR(now.y, rest.y, 0.01f);
    }
    EXPECT_GT(moves, 5) << "ten seconds hold several glances";
}

TEST_F(BodyAnimationTest, ADestroyedEyeLeavesNothingRunning) {
    engine::GameObject& puffer = Puffer();
    loop.RunFrames(10);
    // Something must be running before the eye goes, or the zero counts below would prove nothing.
    ASSERT_GT(engine::Tweens::activeCount(), 0);
    auto* eye = puffer.GetComponent<game::Eye>();
    ASSERT_TRUE(eye->eyesPending());
    ASSERT_GT(scene.routines().runningCount(), 0u);
    // These belong to the puffer, which stays, so they can still be read once the component is
    // gone; eye itself must not be used after Destroy.
    engine::Transform& left = *puffer.transform().Find(game::Eye::EYE_L_PATH);
    engine::Transform& right = *puffer.transform().Find(game::Eye::EYE_R_PATH);
    engine::MeshRenderer& body = *eye->_skinnedMeshRenderer;
    scene.Destroy(*eye);
    loop.RunFrame();
    EXPECT_EQ(engine::Tweens::activeCount(), 0);
    EXPECT_EQ(scene.routines().runningCount(), 0u) << "no MoveEyes is pending";
    const float weight = body.GetBlendShapeWeight(0);
    const glm::quat l = left.localRotation();
    const glm::quat r = right.localRotation();
    loop.RunFrames(90);
    EXPECT_EQ(body.GetBlendShapeWeight(0), weight);
    EXPECT_EQ(left.localRotation(), l);
    EXPECT_EQ(right.localRotation(), r);
    EXPECT_EQ(engine::Tweens::activeCount(), 0);
}

TEST_F(BodyAnimationTest, ADestroyedPufferLeavesNoAnimation) {
    engine::GameObject& puffer = Puffer();
    loop.RunFrames(5);
    scene.Destroy(puffer);
    loop.RunFrame();
    EXPECT_EQ(engine::Tweens::activeCount(), 0);
    EXPECT_EQ(scene.routines().runningCount(), 0u);
    loop.RunFrames(60);
    EXPECT_EQ(engine::Tweens::activeCount(), 0);
}

TEST_F(BodyAnimationTest, TheFinKeepsToRealTimeWhileGameTimeStandsStill) {
    engine::GameObject& puffer = Puffer();
    loop.RunFrames(2);
    const float halfway = FinWeight(puffer);
    ASSERT_GT(halfway, 0.0f);
    ASSERT_LT(halfway, 100.0f);
    // Paused, only real time moves on; the first frame back lies past the end of the first flutter.
    loop.SetPaused(true);
    loop.RunFrames(10);
    EXPECT_EQ(FinWeight(puffer), halfway);
    loop.SetPaused(false);
    loop.RunFrame();
    // The whole pause counts at once, yet the weight stops at 100 instead of running on into the
    // way back.
    EXPECT_FLOAT_EQ(FinWeight(puffer), 100.0f);
}

TEST_F(BodyAnimationTest, PlatyFinsSwingAQuarterCycleApart) {
    engine::GameObject& root = scene.CreateObject("platy");
    engine::GameObject& left = scene.CreateObject("fin.L", &root.transform());
    engine::GameObject& right = scene.CreateObject("fin.R", &root.transform());
    left.transform().set_localEulerAngles({5.0f, 0.0f, 20.0f});
    right.transform().set_localEulerAngles({5.0f, 0.0f, 340.0f});
    scene.RegisterTemplate("platyBones", [&](engine::GameObject& bones) {
        auto& platy = bones.AddComponent<game::PlatyBone>();
        platy.boneL = left;
        platy.boneR = right;
    });
    scene.Instantiate("platyBones");
    for (int frame = 0; frame < 20; ++frame) {
        loop.RunFrame();
        const auto now = static_cast<float>(engine::Time::realtimeSinceStartup());
        glm::vec3 l = left.transform().localEulerAngles();
        glm::vec3 r = right.transform().localEulerAngles();
        EXPECT_NEAR(l.x, 5.0f, 1e-3f);
        EXPECT_NEAR(l.z, 20.0f, 1e-3f);
        // 1.57 is about a quarter turn in radians. At 0.1 s the right fin stands at 10 * sin(1) =
        // 8.41 degrees and the left one at 10 * sin(2.57) = 5.41.
        EXPECT_NEAR(Angle(l.y + 180.0f) - 180.0f, 10.0f * std::sin(now * 10.0f + 1.57f), 1e-3f);
        EXPECT_NEAR(r.z, 340.0f, 1e-3f);
        EXPECT_NEAR(Angle(r.y + 180.0f) - 180.0f, 10.0f * std::sin(now * 10.0f), 1e-3f);
    }
}

TEST_F(BodyAnimationTest, TheRamsMouthWorksAroundItsCentre) {
    scene.RegisterTemplate("ram", [](engine::GameObject& root) {
        Path(root, "fish_1/Bone.000/BoneMouth_(1)").transform().set_localEulerAngles({3.0f, 212.0f, 0.0f});
        root.AddComponent<game::RamireziBone>();
    });
    engine::GameObject& ram = *scene.Instantiate("ram");
    auto* mouth = ram.GetComponent<game::RamireziBone>();
    ASSERT_TRUE(mouth->mouthBone);
    EXPECT_NEAR(mouth->rot1.x, 3.0f, 1e-3f);
    for (int frame = 0; frame < 20; ++frame) {
        loop.RunFrame();
        const auto now = static_cast<float>(engine::Time::realtimeSinceStartup());
        glm::vec3 r = mouth->mouthBone->transform().localEulerAngles();
        EXPECT_NEAR(r.x, 3.0f, 1e-3f);
        // The mouth swings 3 degrees either way about -148, which Angle turns into 212, the rest
        // angle set above. The range from 209 to 215 stays clear of the jump at 360.
        EXPECT_NEAR(Angle(r.y), Angle(-148.0f + std::sin(now * 10.0f) * 3.0f), 1e-3f);
    }
}

TEST_F(BodyAnimationTest, AMouthBoneMissingFromTheModelIsLeftAlone) {
    scene.RegisterTemplate("plain",
                           [](engine::GameObject& root) { root.AddComponent<game::RamireziBone>(); });
    engine::GameObject& fish = *scene.Instantiate("plain");
    // Without the bone the frames must still run through, and the reference stays empty.
    loop.RunFrames(3);
    EXPECT_FALSE(fish.GetComponent<game::RamireziBone>()->mouthBone);
}

} // namespace
