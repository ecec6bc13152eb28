/*
 * Runs the tank scene and checks how fish and floor animals are added, kept in two lists, removed
 * and destroyed. After Begin has set up the starting tank, the tests call CreateFish and
 * DeleteFish on the manager with a type id and read the outcome from the static lists and counts
 * of BoidsManager. A new animal goes to the end of its list, so indexes 0 to 3 hold the starting
 * fish and index 4 the first one added. The lists change within the call, while destruction,
 * sensing radii and speed phases need frames from the loop.
 */
#include "TankFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/sim/Boundary.h"
#include "game/sim/Corydoras.h"
#include "game/sim/FishLook.h"
#include "game/sim/FishType.h"
#include "game/sim/Shrimp.h"
#include "scene/SchoolSensing.h"
#include "scene/TankTemplates.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace scene {
namespace {

using game::BoidsManager;

// The other tests build on this start: four fish of id 0 and one floor animal of id 11.
TEST_F(TankTest, AFirstStartShowsFourNeonTetrasAndOneWildCherryShrimp) {
    Begin();
    ASSERT_EQ(BoidsManager::fishCount(), 4);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(FishAt(i).GetComponent<game::FishType>()->id(), 0);
        EXPECT_EQ(FishAt(i).transform().parent(), &_scene->Find("FishContainer")->transform());
    }
    ASSERT_EQ(BoidsManager::shrimpCount(), 1);
    const auto* shrimp = FloorAnimalAt(0).GetComponent<game::Shrimp>();
    EXPECT_EQ(shrimp->id(), 11);
    // A Corydoras is also found as a Shrimp component, so the lookup above cannot tell the two
    // apart; the cast can.
    EXPECT_EQ(dynamic_cast<const game::Corydoras*>(shrimp), nullptr);
    EXPECT_FLOAT_EQ(FloorAnimalAt(0).transform().localScale().x, 1.21f);
    EXPECT_EQ(shrimp->sm->material(), 11);
}

// No frame runs after Begin, so the boundary count must already be right when it returns rather
// than after a later physics step.
TEST_F(TankTest, FishSpawnedInsideTheBoxAreInsideAtOnce) {
    Begin();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(BoidAt(i).boundaryCount(), 1u);
        EXPECT_FLOAT_EQ(BoidAt(i).enterBoundaryTime, -10.0f);
        EXPECT_FALSE(BoidAt(i).IsOutsideBoundary());
    }
}

// 35 is the first id past the range. Both counts are read because an id may lead to either list,
// and neither may grow.
TEST_F(TankTest, AnIdAbove34AddsNothing) {
    Begin();
    Manager().CreateFish(35);
    EXPECT_EQ(BoidsManager::fishCount(), 4);
    EXPECT_EQ(BoidsManager::shrimpCount(), 1);
}

TEST_F(TankTest, EachKindGoesToItsListWithItsBehaviourAndScale) {
    Begin();
    struct Case {
        int id;
        bool floor;
        bool corydoras;
        // Expected local scale: read from the animal's own transform for a floor type, but from
        // the transform of sm for a fish.
        float scale;
    };
    const Case cases[] = {
        {16, true, true, 1.1f},    {31, true, true, 1.1f},   {15, true, false, 1.0120001f},
        {33, true, false, 1.21f},  {9, false, false, 1.4f},  {23, false, false, 0.7f},
        {32, false, false, 1.05f}, {34, false, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The counts before the call double as the index of the new animal, since it is appended.
        // For the first case, id 16, the floor count is 1, so the animal is looked up at index 1.
        const int fishes = BoidsManager::fishCount();
        const int floor = BoidsManager::shrimpCount();
        Manager().CreateFish(c.id);
        EXPECT_EQ(BoidsManager::fishCount(), fishes + (c.floor ? 0 : 1));
        EXPECT_EQ(BoidsManager::shrimpCount(), floor + (c.floor ? 1 : 0));
        if (c.floor) {
            engine::GameObject& animal = FloorAnimalAt(static_cast<size_t>(floor));
            auto* shrimp = animal.GetComponent<game::Shrimp>();
            EXPECT_EQ(shrimp->id(), c.id);
            EXPECT_EQ(dynamic_cast<game::Corydoras*>(shrimp) != nullptr, c.corydoras);
            EXPECT_FLOAT_EQ(animal.transform().localScale().x, c.scale);
        } else {
            engine::GameObject& fish = FishAt(static_cast<size_t>(fishes));
            auto* type = fish.GetComponent<game::FishType>();
            EXPECT_EQ(type->id(), c.id);
            EXPECT_EQ(type->sm->material(), c.id);
            EXPECT_FLOAT_EQ(type->sm->transform().localScale().x, c.scale);
            // The collider radius follows the scale of the type: id 9 gives 0.03 * 1.4 = 0.042, id
            // 23 gives 0.03 * 0.7 = 0.021.
            EXPECT_FLOAT_EQ(type->cc->radius(), 0.03f * c.scale);
            // Id 10 sets this flag too, as the test of the hovering variant shows, but it is not
            // in the table, so comparing with 9 is enough here.
            EXPECT_EQ(fish.GetComponent<game::Boid>()->IsRamirezi, c.id == 9);
        }
    }
}

TEST_F(TankTest, AClampedTypeIdIsKeptAndRemovalByTheRealIdMissesIt) {
    Begin();
    Manager().CreateFish(5);
    auto& type = *FishAt(4).GetComponent<game::FishType>();
    // A template whose material list lacks the id: the appearance step clamps it to the last entry.
    type.fishMaterials = {0, 1};
    // With two materials the last index is 1, so 5 becomes 1 and the fish carries that as its id
    // from now on. DeleteFish compares with the kept id: 5 finds nothing and the count stays 5,
    // while 1 removes the fish.
    type.SetFishType(5);
    EXPECT_EQ(type.id(), 1);
    EXPECT_EQ(type.sm->material(), 1);
    Manager().DeleteFish(5);
    EXPECT_EQ(BoidsManager::fishCount(), 5);
    Manager().DeleteFish(1);
    EXPECT_EQ(BoidsManager::fishCount(), 4);
}

// The repeating call is looked up by name, and fish 0 serves as the control: it has
// ToggleShortMode scheduled, so its absence on the new fish comes from the type.
TEST_F(TankTest, TheHoveringVariantSwimsFasterAndNeverDarts) {
    Begin();
    Manager().CreateFish(10);
    game::Boid& ram = BoidAt(4);
    EXPECT_TRUE(ram.IsRamirezi);
    EXPECT_FLOAT_EQ(ram.maxSpeed, 44.0f);
    EXPECT_FALSE(ram.shortMode);
    EXPECT_FALSE(ram.IsInvoking("ToggleShortMode"));
    EXPECT_TRUE(BoidAt(0).IsInvoking("ToggleShortMode"));
}

TEST_F(TankTest, DeleteFishRemovesTheOldestOfItsTypeAndKeepsTheOrder) {
    Begin();
    Manager().CreateFish(1);
    // Raw pointers, taken before the removal. They can still be read afterwards because no frame
    // runs in this test, so the removed fish has left the list but is not yet destroyed.
    std::vector<engine::GameObject*> before;
    for (const auto& fish : BoidsManager::fishList) {
        before.push_back(fish.get());
    }
    Manager().DeleteFish(0);
    ASSERT_EQ(BoidsManager::fishCount(), 4);
    EXPECT_EQ(before[0]->name(), "killedFish0");
    for (size_t i = 0; i < 4; ++i) {
        // Removing index 0 moves the rest down by one without reordering: the old fish 1 is now 0,
        // and the added type 1 fish is still last.
        EXPECT_EQ(&FishAt(i), before[i + 1]);
    }
    EXPECT_EQ(Manager().killIndex, 1);
}

// A removal that finds no match must not use up a kill slot. The tank holds ids 0 and 11, so 12
// and 5 miss; later the fifth removal of id 0 meets an empty list, and killIndex stays at 4.
TEST_F(TankTest, DeletingAbsentTypesChangesNothing) {
    Begin();
    Manager().DeleteFish(12);
    Manager().DeleteFish(5);
    EXPECT_EQ(BoidsManager::fishCount(), 4);
    EXPECT_EQ(BoidsManager::shrimpCount(), 1);
    EXPECT_EQ(Manager().killIndex, 0);
    for (int i = 0; i < 4; ++i) {
        Manager().DeleteFish(0);
    }
    Manager().DeleteFish(0);
    EXPECT_EQ(BoidsManager::fishCount(), 0);
    EXPECT_EQ(Manager().killIndex, 4);
}

TEST_F(TankTest, DeleteFishOfAFloorTypeDestroysTheOldestAtOnce) {
    Begin();
    Manager().CreateFish(16);
    Manager().CreateFish(11);
    // The floor list now reads 11, 16, 11. Removal takes the first 11 and leaves 16, 11. The
    // handle, unlike a raw pointer, can be tested after the object is gone.
    engine::Handle<engine::GameObject> oldest = game::BoidsManager::shrimpList[0];
    Manager().DeleteFish(11);
    ASSERT_EQ(BoidsManager::shrimpCount(), 2);
    EXPECT_EQ(FloorAnimalAt(0).GetComponent<game::Shrimp>()->id(), 16);
    EXPECT_EQ(FloorAnimalAt(1).GetComponent<game::Shrimp>()->id(), 11);
    _loop->RunFrame();
    EXPECT_FALSE(oldest);
}

TEST_F(TankTest, KillSlotsCycleThroughAll201) {
    Begin();
    for (int i = 0; i < 205; ++i) {
        Manager().CreateFish(3);
    }
    std::vector<engine::Handle<engine::GameObject>> removed;
    for (int i = 0; i < 203; ++i) {
        // The four starting fish have id 0, so index 4 is the oldest fish of type 3 at every pass,
        // the one DeleteFish(3) takes.
        removed.push_back(game::BoidsManager::fishList[4]);
        Manager().DeleteFish(3);
        // Slots run from 0 to 200. Removal 200 uses the last one and wraps killIndex to 0, so
        // removals 201 and 202 take slots 0 and 1 again and leave it at 2.
        if (i == 200) {
            EXPECT_EQ(Manager().killIndex, 0);
        }
    }
    EXPECT_EQ(removed[200]->name(), "killedFish200");
    EXPECT_EQ(removed[201]->name(), "killedFish0");
    EXPECT_EQ(removed[202]->name(), "killedFish1");
    EXPECT_EQ(Manager().killIndex, 2);
}

TEST_F(TankTest, ARemovedFishLeavesEverySetAndDisappearsTwoStepsLater) {
    Begin();
    // A tight school, so that every fish senses every other.
    for (size_t i = 0; i < 4; ++i) {
        FishAt(i).transform().set_position({0.02f * static_cast<float>(i), 0.0f, 0.75f});
    }
    _loop->RunFrame();
    engine::Handle<game::Boid> doomed = &BoidAt(0);
    // Collected before the removal, which shifts the indexes: afterwards BoidAt(0) would be a
    // different fish.
    const std::vector<game::Boid*> others = {&BoidAt(1), &BoidAt(2), &BoidAt(3)};
    const auto inSomeSet = [&] {
        for (const game::Boid* other : others) {
            const auto& flock = other->flock();
            const auto& close = other->tooClose();
            if (std::find(flock.begin(), flock.end(), doomed) != flock.end() ||
                std::find(close.begin(), close.end(), doomed) != close.end()) {
                return true;
            }
        }
        return false;
    };
    // Without this check the later ones would prove nothing, as a fish that was in no set cannot
    // leave one.
    ASSERT_TRUE(inSomeSet());
    Manager().DeleteFish(0);

    // Physics steps from the removal to the one that destroys the fish.
    int steps = 0;
    bool seenInSetAfterMove = false;
    _scene->CreateObject("probe").AddComponent<FixedProbe>([&] {
        if (doomed && doomed->destroyWait <= 3) {
            ++steps;
        }
    });
    // Ends as soon as the handle turns empty, with four frames as the limit. From destroyWait 2
    // on, the fish must be at z -10 and gone from the sets of the others, before it is destroyed.
    for (int frame = 0; frame < 4 && doomed; ++frame) {
        _loop->RunFrame();
        if (doomed && doomed->destroyWait >= 2) {
            seenInSetAfterMove = seenInSetAfterMove || inSomeSet();
            EXPECT_FLOAT_EQ(doomed->transform().position().z, -10.0f);
        }
    }
    EXPECT_FALSE(doomed);
    EXPECT_FALSE(seenInSetAfterMove);
    EXPECT_FALSE(inSomeSet());
    EXPECT_EQ(steps, 2);
}

TEST_F(TankTest, TheGlobalSpeedAlternatesSlowAndFullPhases) {
    Begin();
    float speed = BoidsManager::globalSpeed();
    EXPECT_GE(speed, 0.35f);
    EXPECT_LE(speed, 0.5f);
    double since = 0.0;
    int changes = 0;
    // 6000 frames, or 200 s at 30 frames a second. A slow and a full phase together last at most
    // 40 s, so the six changes asked for at the end leave ample room.
    for (int frame = 0; frame < 30 * 200; ++frame) {
        _loop->RunFrame();
        const float now = BoidsManager::globalSpeed();
        if (now == speed) {
            continue;
        }
        const double length = engine::Time::realtimeSinceStartup() - since;
        // The first phase is not measured, because its start was not observed: since begins at 0.
        if (changes > 0) {
            // The phase that just ended: slow 15 to 30 s, full 5 to 10 s (a frame either side).
            if (speed < 1.0f) {
                EXPECT_GE(length, 15.0 - 0.04);
                EXPECT_LE(length, 30.0 + 0.04);
            } else {
                EXPECT_GE(length, 5.0 - 0.04);
                EXPECT_LE(length, 10.0 + 0.04);
            }
        }
        if (now < 1.0f) {
            EXPECT_GE(now, 0.35f);
            EXPECT_LE(now, 0.5f);
        } else {
            EXPECT_EQ(now, 1.0f);
        }
        speed = now;
        since = engine::Time::realtimeSinceStartup();
        ++changes;
    }
    EXPECT_GE(changes, 6);
}

TEST_F(TankTest, InACrowdedTankTheAwarenessVolumesShrinkAndEveryFishStillFindsAFlock) {
    Begin();
    const auto setPopulation = [this](int fishCount) {
        while (BoidsManager::fishCount() < fishCount) {
            // Even counts add type 0 and odd counts type 19, so the crowd mixes two types in about
            // equal parts.
            Manager().CreateFish(BoidsManager::fishCount() % 2 == 0 ? 0 : 19);
        }
        while (BoidsManager::fishCount() > fishCount) {
            // Asks for the type of the first fish, which is sure to match, so the count drops by
            // one at every pass and the loop ends.
            Manager().DeleteFish(FishAt(0).GetComponent<game::FishType>()->id());
        }
        _loop->RunFrames(1);
    };
    const auto expectRadius = [](float radius) {
        // Fish made before and after a change in the population alike.
        for (const auto& fish : BoidsManager::fishList) {
            engine::GameObject& awareness = fish->transform().Find(AWARENESS_NODE)->gameObject();
            ASSERT_FLOAT_EQ(awareness.GetComponent<engine::SphereCollider>()->radius(), radius)
                << BoidsManager::fishCount() << " fish";
        }
    };
    const glm::vec3 box = game::Boundary::PORTRAIT_SIZE;
    // The number of fish at which the radius begins to shrink: crowding per unit of volume times
    // the volume of the box.
    const float fullSize = SchoolSensing::FULL_SIZE_CROWDING * box.x * box.y * box.z;
    setPopulation(static_cast<int>(fullSize * 0.75f));
    expectRadius(AWARENESS_RADIUS);
    setPopulation(static_cast<int>(fullSize * 2.0f));
    // Volume grows with the cube of the radius, so twice the fish need half the volume and a
    // radius divided by the cube root of 2, about 0.79 of the full one. The real count is used
    // because the target was cut to a whole number.
    expectRadius(AWARENESS_RADIUS / std::cbrt(static_cast<float>(BoidsManager::fishCount()) / fullSize));
    // The flock sets fill from the smaller volumes as they did from the larger ones, and the school
    // holds together.
    _loop->RunSeconds(8.0);
    int alone = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(BoidsManager::fishCount()); ++i) {
        alone += BoidAt(i).flock().empty() ? 1 : 0;
    }
    // Fewer than one fish in fifty may be without a flock; the division drops the remainder, so
    // 230 fish give a limit of 4 and at most 3 may be alone.
    EXPECT_LT(alone, BoidsManager::fishCount() / 50);
    setPopulation(static_cast<int>(fullSize));
    expectRadius(AWARENESS_RADIUS);
}

} // namespace
} // namespace scene
