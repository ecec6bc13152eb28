/*
 * Runs a tank scene frame by frame and checks how its fish keep to the boundary box, turn on the
 * spot, wave their tails, gather flocks and sense neighbours. Begin comes before a test touches
 * the fish; after it, _loop moves simulated time on and the boids' fields and transforms are read.
 * Limits that must hold over a long run are gathered as extremes by a probe component and compared
 * at the end. The repeat tests take the scene down with EndRun, build it again with StartRun and a
 * seed, and compare Snapshots for exact equality.
 */
#include "TankFixture.h"
#include "engine/core/Time.h"
#include "engine/core/WorkerPool.h"
#include "engine/physics/Collider.h"
#include "game/sim/Boundary.h"
#include "game/sim/Shrimp.h"
#include "game/sim/ShrimpBoundary.h"
#include "game/sim/TailAnimation.h"

#include <algorithm>
#include <cmath>
#include <sched.h>
#include <vector>

namespace scene {
namespace {

using game::BoidsManager;

glm::vec3 BoxSize(engine::GameObject& object) {
    return object.GetComponent<engine::BoxCollider>()->size();
}

// Turns an Euler angle above 180 into its negative equal, so 350 becomes -10 and std::abs gives
// the tilt from level whether the fish climbs or dives.
float Pitch(const engine::Transform& t) {
    const float x = t.localEulerAngles().x;
    return x > 180.0f ? x - 360.0f : x;
}

TEST_F(TankTest, OverALongRunFishStayLevelInFrontOfTheGlassAndInsideTheTank) {
    Begin();
    for (int i = 0; i < 20; ++i) {
        Manager().CreateFish(i % 2 == 0 ? 0 : 19);
    }
    float lowestZ = 1.0f;
    float lowestY = 1.0f;
    float steepest = 0.0f;
    float farthest = 0.0f;
    const glm::vec3 centre = _scene->Find("Boundary")->transform().position();
    const glm::vec3 half = game::Boundary::PORTRAIT_SIZE * 0.5f;
    // The probe holds references to the locals above, so they must outlive the frames it runs in.
    // It is added after the fish exist and before the long run starts.
    _scene->CreateObject("probe").AddComponent<FixedProbe>([&] {
        for (const auto& fish : BoidsManager::fishList) {
            const engine::Transform& t = fish->transform();
            lowestZ = std::min(lowestZ, t.position().z);
            lowestY = std::min(lowestY, t.position().y);
            steepest = std::max(steepest, std::abs(Pitch(t)));
            // Distance past the box wall on each axis, zero where the fish is inside: with a half
            // size of 0.5, an offset of -0.6 gives 0.1, while 0.2 gives -0.3 and is raised to 0.
            // The largest single axis counts, not the diagonal.
            const glm::vec3 out = glm::max(glm::abs(t.position() - centre) - half, glm::vec3(0.0f));
            farthest = std::max({farthest, out.x, out.y, out.z});
        }
    });
    _loop->RunSeconds(600.0);
    EXPECT_GE(lowestZ, 0.0f);
    // Even a deep-bodied fish overshooting the bottom of the box stays clear of the sand.
    EXPECT_GT(lowestY, TankGeometry{}.FloorY(2338.0f - 1920.0f) + 0.05f) << "the floor of a 9:16 phone";
    EXPECT_LE(steepest, 50.0f + 1e-3f);
    // Fish that overshoot the box turn back within a short swim.
    EXPECT_LT(farthest, 0.3f);
}

TEST_F(TankTest, TurningToLandscapeReshapesBothBoxesAndTheFishFollow) {
    Begin();
    for (int i = 0; i < 12; ++i) {
        Manager().CreateFish(0);
    }
    engine::GameObject& boundary = *_scene->Find("Boundary");
    std::vector<engine::GameObject*> floorBoxes;
    for (engine::Transform* child : _scene->Find("ShrimpPlane")->transform().children()) {
        if (child->gameObject().GetComponent<game::ShrimpBoundary>() != nullptr) {
            floorBoxes.push_back(&child->gameObject());
        }
    }
    ASSERT_EQ(floorBoxes.size(), 2u);
    EXPECT_EQ(BoxSize(boundary), game::Boundary::PORTRAIT_SIZE);
    EXPECT_EQ(BoxSize(*floorBoxes[0]), game::ShrimpBoundary::PORTRAIT_SIZE);

    // The sizes are read with no frame in between, so the turn has to resize both kinds of box
    // before Rotate returns.
    TestView().Rotate(false);
    EXPECT_EQ(BoxSize(boundary), game::Boundary::LANDSCAPE_SIZE);
    for (engine::GameObject* box : floorBoxes) {
        EXPECT_EQ(BoxSize(*box), game::ShrimpBoundary::LANDSCAPE_SIZE);
    }
    // Fish that the new shape leaves above or below the box get 20 seconds to swim back before the
    // probe starts to measure.
    _loop->RunSeconds(20.0);
    float highest = 0.0f;
    _scene->CreateObject("probe").AddComponent<FixedProbe>([&] {
        for (const auto& fish : BoidsManager::fishList) {
            highest = std::max(highest,
                               std::abs(fish->transform().position().y - boundary.transform().position().y));
        }
    });
    _loop->RunSeconds(40.0);
    EXPECT_LT(highest, game::Boundary::LANDSCAPE_SIZE.y * 0.5f + 0.3f);
    TestView().Rotate(true);
    EXPECT_EQ(BoxSize(boundary), game::Boundary::PORTRAIT_SIZE);
}

TEST_F(TankTest, OutsideTheBoxAFishHeadsBackAtSpeedAndIgnoresItsFlock) {
    Begin();
    game::Boid& fish = BoidAt(0);
    FishAt(0).transform().set_position({0.0f, game::Boundary::PORTRAIT_SIZE.y, 0.75f});
    _loop->RunFrame();
    EXPECT_TRUE(fish.IsOutsideBoundary());
    EXPECT_GE(fish.speed, 22.0f);
    EXPECT_EQ(fish.toCohesion, glm::vec3(0.0f));
    EXPECT_EQ(fish.toAlignment, glm::vec3(0.0f));
    EXPECT_EQ(fish.idleDuration, 0.0f);
    const float before = FishAt(0).transform().position().y;
    _loop->RunSeconds(3.0);
    EXPECT_LT(FishAt(0).transform().position().y, before);
}

TEST_F(TankTest, ATurnOnTheSpotTurnsALoneFishThirtyToFortyEightDegrees) {
    Begin();
    for (int i = 0; i < 3; ++i) {
        Manager().DeleteFish(0);
    }
    _loop->RunFrames(3);
    ASSERT_EQ(BoidsManager::fishCount(), 1);
    game::Boid& fish = BoidAt(0);
    FishAt(0).transform().set_position({0.0f, 0.0f, 0.75f});
    _loop->RunFrame();
    // With no neighbours and no food inside the box the goal is zero: only the impulse turns the fish.
    fish.pivotFlag = false;
    // Drops a pending StartPivot, which could otherwise begin a turn of its own in the middle of a
    // measurement.
    fish.CancelInvoke("StartPivot");
    for (auto [damping, degrees] : {std::pair{0.6f, 29.97f}, std::pair{0.75f, 48.16f}}) {
        SCOPED_TRACE(damping);
        fish.pivot = 0.0f;
        _loop->RunFrame();
        const float before = FishAt(0).transform().localEulerAngles().y;
        fish.pivotDir = 1.0f;
        fish.pivot = 1.0f;
        fish.pivotSpeedDamping = damping;
        // Waits for an exact zero, so the simulation must end the fading pivot by setting it to 0;
        // a value that merely kept shrinking would hold the test here.
        while (fish.pivot != 0.0f) {
            _loop->RunFrame();
        }
        // Adding 360 before the remainder keeps a turn across north positive: from 350 to 20 is
        // -330, then 30. Without a crossing, 90 to 120 gives 390 and again 30.
        const float turned = std::fmod(FishAt(0).transform().localEulerAngles().y - before + 360.0f, 360.0f);
        EXPECT_NEAR(turned, degrees, 0.5f);
        EXPECT_EQ(fish.tooClose().size() + fish.flock().size(), 0u);
    }
}

TEST_F(TankTest, TheTailWavesWithTheSwimmingSpeed) {
    Begin();
    game::Boid& fish = BoidAt(0);
    for (int frame = 0; frame < 90; ++frame) {
        _loop->RunFrame();
        // Half the swimming speed, held between 2 and 20: speed 10 gives 5, speed 3 gives 1.5 and
        // so 2, speed 50 gives 25 and so 20.
        const float expected = fish.speed <= 2.0f ? 2.0f : std::clamp(0.5f * fish.speed, 2.0f, 20.0f);
        EXPECT_FLOAT_EQ(fish.tailAnim->speed(), expected);
    }
}

TEST_F(TankTest, ReenteringTheBoxCountsAsOutsideForAnother0Point6Seconds) {
    Begin();
    game::Boid& fish = BoidAt(0);
    auto& boundary = *_scene->Find("Boundary")->GetComponent<game::Boundary>();
    fish.ExitBoundary(boundary);
    EXPECT_TRUE(fish.IsOutsideBoundary());
    fish.EnterBoundary(boundary);
    const float entered = static_cast<float>(engine::Time::realtimeSinceStartup());
    EXPECT_FLOAT_EQ(fish.enterBoundaryTime, entered);
    EXPECT_TRUE(fish.IsOutsideBoundary());
    // The two waits add up to 0.5 and 0.7 seconds, so each check stands 0.1 seconds clear of the
    // 0.6 limit and does not hang on a single frame.
    _loop->RunSeconds(0.5);
    EXPECT_TRUE(fish.IsOutsideBoundary());
    _loop->RunSeconds(0.2);
    EXPECT_FALSE(fish.IsOutsideBoundary());
}

TEST_F(TankTest, ASixthMemberOfAFullFlockIsRefusedUntilItEntersAgain) {
    Begin();
    for (int i = 0; i < 3; ++i) {
        Manager().CreateFish(0);
    }
    game::Boid& owner = BoidAt(0);
    // Direct calls only: no frame runs, so no volume changes the set meanwhile.
    std::vector<game::Boid*> others;
    for (size_t i = 1; i < 7; ++i) {
        others.push_back(&BoidAt(i));
    }
    // The tank may already have made some of them flock members, so the set is emptied first;
    // otherwise the sizes below would count those too.
    for (game::Boid* other : others) {
        owner.RemoveBoidFromFlock(*other);
    }
    ASSERT_TRUE(owner.flock().empty());
    for (size_t i = 0; i < 5; ++i) {
        owner.AddBoidToFlock(*others[i]);
    }
    owner.AddBoidToFlock(*others[0]);
    EXPECT_EQ(owner.flock().size(), 5u);
    owner.AddBoidToFlock(*others[5]);
    EXPECT_EQ(owner.flock().size(), 5u);
    // Leaving frees a place, but the boid refused earlier is not waiting for it: it joins when it
    // is added again, and then at the back of the list.
    owner.RemoveBoidFromFlock(*others[2]);
    EXPECT_EQ(owner.flock().size(), 4u);
    EXPECT_EQ(std::find(owner.flock().begin(), owner.flock().end(), engine::Handle<game::Boid>(others[5])),
              owner.flock().end());
    owner.AddBoidToFlock(*others[5]);
    EXPECT_EQ(owner.flock().size(), 5u);
    EXPECT_EQ(owner.flock().back(), others[5]);
}

TEST_F(TankTest, NeighboursAreSensedThroughTheVolumes) {
    Begin();
    for (size_t i = 0; i < 4; ++i) {
        FishAt(i).transform().set_position({0.03f * static_cast<float>(i), 0.0f, 0.75f});
    }
    _loop->RunFrame();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(BoidAt(i).flock().size(), 3u);
    }
    // Separation volumes of fish side by side overlap.
    EXPECT_FALSE(BoidAt(0).tooClose().empty());
}

// What two runs are compared by. The default comparison is exact and goes by position in the
// vectors, so a tiny rounding difference or another order of the fish makes two snapshots unequal.
struct Snapshot {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> headings;
    float globalSpeed;
    bool operator==(const Snapshot&) const = default;
};

TEST_F(TankTest, TwoSeededRunsEndInTheSameState) {
    const auto run = [this] {
        Begin();
        for (int i = 0; i < 10; ++i) {
            Manager().CreateFish(i);
        }
        _loop->RunSeconds(300.0);
        Snapshot snapshot{{}, {}, BoidsManager::globalSpeed()};
        for (const auto& fish : BoidsManager::fishList) {
            snapshot.positions.push_back(fish->transform().position());
            snapshot.headings.push_back(fish->transform().forward());
        }
        for (const auto& animal : BoidsManager::shrimpList) {
            snapshot.positions.push_back(animal->transform().position());
        }
        return snapshot;
    };
    // This run uses the scene the fixture has already started, so the match with the second run
    // also needs that scene to behave as one seeded with 7.
    const Snapshot first = run();
    EndRun();
    StartRun(7);
    const Snapshot second = run();
    // Fifteen positions: four fish from the start, the ten created here and one floor animal,
    // which adds no heading.
    ASSERT_EQ(first.positions.size(), 15u);
    EXPECT_TRUE(first == second);
    EndRun();
    StartRun(8);
    // Another seed must end differently; without this, a simulation that ignored its seed would
    // pass the comparison above.
    EXPECT_FALSE(first == run());
}

// Restricts the process to the first `count` of the cores it may run on; false when it has fewer.
bool RunOnCores(const cpu_set_t& allowed, int count) {
    cpu_set_t set;
    CPU_ZERO(&set);
    int taken = 0;
    // Takes cores in rising order and stops at the wanted number: from cores 2, 3, 5 and 7 a count
    // of 2 gives 2 and 3.
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &set);
            ++taken;
        }
    }
    // The count is tested first, so a set that is too small is not applied. Process id 0 means the
    // calling thread, and threads it creates later inherit the mask.
    return taken == count && sched_setaffinity(0, sizeof(set), &set) == 0;
}

TEST_F(TankTest, ACrowdedSchoolSteersTheSameOnOneCoreAndOnFour) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    if (CPU_COUNT(&allowed) < 4) {
        GTEST_SKIP() << "fewer than four cores";
    }
    // The scene's threads are made for the cores the process may run on when it is built.
    const auto run = [this, &allowed](int cores) {
        EndRun();
        EXPECT_TRUE(RunOnCores(allowed, cores));
        StartRun(7);
        // The narrow mask is needed just while StartRun builds the scene. Giving the cores back at
        // once keeps this thread, and later tests on it, from staying on one core.
        EXPECT_TRUE(RunOnCores(allowed, CPU_COUNT(&allowed)));
        EXPECT_EQ(BoidsManager::workers()->threadCount(), cores);
        Begin();
        // Enough fish that their senses are shared out in several parts.
        for (int i = 0; i < 700; ++i) {
            Manager().CreateFish(i % 2 == 0 ? 0 : 19);
        }
        _loop->RunSeconds(5.0);
        Snapshot snapshot{{}, {}, BoidsManager::globalSpeed()};
        for (const auto& fish : BoidsManager::fishList) {
            snapshot.positions.push_back(fish->transform().position());
            snapshot.headings.push_back(fish->transform().forward());
        }
        return snapshot;
    };
    const Snapshot one = run(1);
    const Snapshot four = run(4);
    ASSERT_EQ(one.positions.size(), 704u);
    EXPECT_TRUE(one == four);
}

} // namespace
} // namespace scene
