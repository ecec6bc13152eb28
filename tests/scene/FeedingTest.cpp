/*
 * Checks what dropped food does to the tank's satiety, and how flakes and pellets fall, get eaten
 * and disappear. Each test calls Begin first, drops food, steps the loop by hand and then reads
 * the satiety from DataManager and the bonus count from the test view. Flakes are mostly handed to
 * fish 0 as its target, while pellets are bitten by calling Ate directly, so the results do not
 * hang on an animal finding the food. FoodShrimp::ExistNum is a static count shared by all
 * pellets, and several tests follow it through a pellet's removal.
 */
#include "TankFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/sim/BoidTarget.h"
#include "game/sim/Food.h"
#include "scene/TankHooks.h"

#include <cmath>

namespace scene {
namespace {

using game::BoidsManager;
using game::DataManager;
using game::FoodShrimp;

class FeedingTest : public TankTest {
protected:
    // A flake lying `offset` from fish 0 along its heading (negative: behind it), already its target.
    engine::GameObject& FlakeAt(float offset) {
        engine::Transform& fish = FishAt(0).transform();
        // Setting the target by hand skips the fish's own search. The returned reference is good
        // only until a frame lets the flake be eaten, so callers that look at it afterwards keep a
        // Handle, which turns empty when the object is gone.
        engine::GameObject* flake =
            DropFood(*_scene, fish.position() + fish.forward() * offset, FoodKind::FLAKE);
        BoidAt(0).Target = flake->GetComponent<game::BoidTarget>();
        return *flake;
    }
    void KeepFish(int count) {
        // No frame runs inside the loop, so it ends only because DeleteFish lowers the count at
        // once. It never adds fish: a count above the present one changes nothing.
        while (BoidsManager::fishCount() > count) {
            Manager().DeleteFish(0);
        }
    }
};

TEST_F(FeedingTest, AnEatenFlakeIsWorthLessTheMoreFishShare) {
    Begin();
    struct Case {
        int fish;
        int gain;
    };
    // Four or more fish: 5; three: 100 / 15 rounded, 7; two: 10; one: 20.
    for (Case c : {Case{4, 5}, Case{3, 7}, Case{2, 10}, Case{1, 20}}) {
        SCOPED_TRACE(c.fish);
        // The cases go from four fish down to one because KeepFish can only remove.
        KeepFish(c.fish);
        // Starting from 50, even the largest gain ends at 70, so the tank never fills and the
        // bonus count stays at zero.
        SetSatiety(50);
        engine::Handle<engine::GameObject> flake = &FlakeAt(0.02f);
        _loop->RunFrame();
        EXPECT_FALSE(BoidAt(0).Target);
        EXPECT_TRUE(!flake || flake->destroyRequested());
        EXPECT_EQ(DataManager::satiety_rate(), 50 + c.gain);
        // A flake that was only marked for destruction goes in this extra frame, before the next
        // case starts.
        _loop->RunFrame();
    }
    EXPECT_EQ(TestView().feedBonusCount, 0);
}

TEST_F(FeedingTest, FillingTheTankInPlainViewShowsTheFeedBonusOnce) {
    Begin();
    // The smallest gain is 5, so one flake is enough to reach 100. The second flake meets a tank
    // that is already full, which must not count as filling it again.
    SetSatiety(95);
    FlakeAt(0.02f);
    _loop->RunFrame();
    EXPECT_EQ(DataManager::satiety_rate(), 100);
    EXPECT_EQ(TestView().feedBonusCount, 1);
    FlakeAt(0.02f);
    _loop->RunFrame();
    EXPECT_EQ(DataManager::satiety_rate(), 100);
    EXPECT_EQ(TestView().feedBonusCount, 1);
}

TEST_F(FeedingTest, WhileTheTankIsCoveredEatingNeverFillsIt) {
    Begin();
    TestView().covered = true;
    struct Case {
        int before;
        int after;
    };
    // A gain that would fill the tank is dropped whole, not cut to fit: 97 + 5 would pass 100, so
    // 97 stays, while 90 + 5 gives 95 and is applied. The flake is used up in both cases.
    for (Case c : {Case{97, 97}, Case{90, 95}}) {
        SCOPED_TRACE(c.before);
        SetSatiety(c.before);
        engine::Handle<engine::GameObject> flake = &FlakeAt(0.02f);
        _loop->RunFrame();
        EXPECT_FALSE(flake);
        EXPECT_EQ(DataManager::satiety_rate(), c.after);
    }
    EXPECT_EQ(TestView().feedBonusCount, 0);
}

TEST_F(FeedingTest, FoodBehindAFishIsIgnoredButKept) {
    Begin();
    SetSatiety(50);
    engine::GameObject& flake = FlakeAt(-0.02f);
    // With a top speed of zero the flake does not sink during the frame and stays straight behind
    // the fish.
    flake.GetComponent<game::Food>()->maxSpeed = 0.0f;
    _loop->RunFrame();
    // HasTarget and the Target handle answer different questions: the fish does not pursue the
    // flake now, yet still holds on to it.
    EXPECT_FALSE(BoidAt(0).HasTarget());
    EXPECT_EQ(BoidAt(0).Target.get(), flake.GetComponent<game::BoidTarget>());
    EXPECT_EQ(DataManager::satiety_rate(), 50);
}

TEST_F(FeedingTest, AFlakeFallsFasterEachFrameUpToItsTopSpeed) {
    Begin();
    KeepFish(0);
    engine::GameObject& flake = *DropFood(*_scene, {0.0f, 0.5f, 0.75f}, FoodKind::FLAKE);
    auto& food = *flake.GetComponent<game::Food>();
    float y = flake.transform().position().y;
    std::vector<float> falls;
    // The fall grows by 0.0001 a frame, so even the highest top speed, 0.0035, is reached by about
    // frame 35. Forty frames make sure that the last fall is at full speed.
    for (int frame = 0; frame < 40; ++frame) {
        _loop->RunFrame();
        falls.push_back(y - flake.transform().position().y);
        y = flake.transform().position().y;
    }
    EXPECT_NEAR(falls[0], 0.0001f, 1e-6f);
    EXPECT_NEAR(falls[1], 0.0002f, 1e-6f);
    EXPECT_NEAR(falls[2], 0.0003f, 1e-6f);
    EXPECT_GE(food.maxSpeed, 0.0025f);
    EXPECT_LE(food.maxSpeed, 0.0035f);
    EXPECT_NEAR(falls.back(), food.maxSpeed, 1e-6f);
    // The trigger switches on within 0.5 to 1.5 seconds.
    EXPECT_TRUE(flake.GetComponent<engine::BoxCollider>()->enabled());
}

TEST_F(FeedingTest, AFlakeNoFishReachesGoesAtTheFloor) {
    Begin();
    KeepFish(0);
    const float floorY = Manager().GetShrimpPlaneY();
    engine::Handle<engine::GameObject> flake =
        DropFood(*_scene, {0.0f, floorY + 0.00025f, 0.75f}, FoodKind::FLAKE);
    // 0.0001 down in the first frame, 0.0002 in the second: below the floor.
    _loop->RunFrame();
    // After the first frame the flake is still 0.00015 above the floor, so the two checks pin its
    // removal to the second frame.
    ASSERT_TRUE(flake);
    _loop->RunFrame();
    EXPECT_FALSE(flake);
}

TEST_F(FeedingTest, FlakesDroppedIntoTheSchoolAreFoundAndEaten) {
    Begin();
    for (int i = 0; i < 8; ++i) {
        Manager().CreateFish(0);
    }
    // With at least eight fish each flake is worth 5, so five flakes lift 20 to 45 at most and no
    // gain is lost to the upper limit.
    SetSatiety(20);
    const glm::vec3 school = _scene->Find("Boundary")->transform().position();
    int eaten = 0;
    for (int drop = 0; drop < 5; ++drop) {
        engine::Handle<engine::GameObject> flake =
            DropFood(*_scene, school + glm::vec3(0.0f, 0.3f, 0.0f), FoodKind::FLAKE);
        const int before = DataManager::satiety_rate();
        // The handle empties whether the flake is eaten or reaches the floor, so the loop ends
        // either way. Only the satiety gained tells the two apart.
        while (flake) {
            _loop->RunFrame();
        }
        eaten += DataManager::satiety_rate() - before == 5 ? 1 : 0;
    }
    // No target is set here, so the fish have to find the flakes themselves, and up to two may be
    // missed.
    EXPECT_GE(eaten, 3);
}

TEST_F(FeedingTest, APelletLandsOnTheFloorAndKeepsItsLastRockingAngle) {
    Begin();
    const glm::vec3 floor = _scene->Find("ShrimpPlane")->transform().position();
    engine::GameObject& pellet = *DropFood(*_scene, {0.1f, 0.5f, floor.z}, FoodKind::PELLET);
    auto& food = *pellet.GetComponent<FoodShrimp>();
    _loop->RunSeconds(5.0);
    EXPECT_FALSE(food.falling);
    EXPECT_NEAR(pellet.transform().position().y, floor.y, 0.02f);
    const glm::quat rest = pellet.transform().rotation();
    _loop->RunSeconds(1.0);
    EXPECT_EQ(pellet.transform().rotation(), rest);
    EXPECT_GE(pellet.transform().position().y, floor.y);

    // Puts the pellet outside its allowed area in both directions; one frame must bring it back to
    // the limits, 0.7 in x and 0.2 beyond the floor's centre in z.
    pellet.transform().set_position({5.0f, floor.y, floor.z + 1.0f});
    _loop->RunFrame();
    EXPECT_FLOAT_EQ(pellet.transform().position().x, 0.7f);
    EXPECT_FLOAT_EQ(pellet.transform().position().z, floor.z + 0.2f);
}

TEST_F(FeedingTest, APelletLastsTwentyBites) {
    Begin();
    engine::Handle<engine::GameObject> pellet = DropFood(*_scene, {0.0f, 0.0f, 0.6f}, FoodKind::PELLET);
    EXPECT_EQ(FoodShrimp::ExistNum, 1);
    auto& food = *pellet->GetComponent<FoodShrimp>();
    _loop->RunFrame();
    SetSatiety(50);
    for (int bite = 1; bite <= 19; ++bite) {
        food.Ate();
    }
    EXPECT_NEAR(food.scale, 0.145f, 1e-5f);
    EXPECT_FLOAT_EQ(pellet->transform().localScale().x, food.scale);
    EXPECT_EQ(food.destroyWait, 0);
    // Each bite is worth 1, so nineteen bites lift 50 to 69.
    EXPECT_EQ(DataManager::satiety_rate(), 69);
    food.Ate();
    EXPECT_EQ(food.destroyWait, 1);
    // Removal takes two frames: after the first the pellet still exists but sits at the parking
    // position, and after the second it is gone and counted out.
    food.kill();
    _loop->RunFrame();
    EXPECT_TRUE(pellet);
    EXPECT_LT(glm::length(pellet->transform().position() - FoodShrimp::PARKING), 0.1f);
    _loop->RunFrame();
    EXPECT_FALSE(pellet);
    EXPECT_EQ(FoodShrimp::ExistNum, 0);
}

TEST_F(FeedingTest, ABiteWhileCoveredNeverFillsTheTank) {
    Begin();
    engine::GameObject& pellet = *DropFood(*_scene, {0.0f, 0.0f, 0.6f}, FoodKind::PELLET);
    auto& food = *pellet.GetComponent<FoodShrimp>();
    _loop->RunFrame();
    TestView().covered = true;
    // One bite would take 99 to 100, so the same bite is tried covered, where it must add nothing,
    // and then in view, where it fills the tank and earns the bonus.
    SetSatiety(99);
    food.Ate();
    EXPECT_EQ(DataManager::satiety_rate(), 99);
    TestView().covered = false;
    food.Ate();
    EXPECT_EQ(DataManager::satiety_rate(), 100);
    EXPECT_EQ(TestView().feedBonusCount, 1);
}

TEST_F(FeedingTest, ThePelletCountNeverGoesBelowZero) {
    Begin();
    engine::GameObject* first = DropFood(*_scene, {0.0f, 0.0f, 0.6f}, FoodKind::PELLET);
    engine::GameObject* second = DropFood(*_scene, {0.1f, 0.0f, 0.6f}, FoodKind::PELLET);
    EXPECT_EQ(FoodShrimp::ExistNum, 2);
    // Sets the count one too low on purpose: two removals from 1 would give -1 without a lower
    // limit.
    FoodShrimp::ExistNum = 1;
    _scene->Destroy(*first);
    _scene->Destroy(*second);
    _loop->RunFrame();
    EXPECT_EQ(FoodShrimp::ExistNum, 0);
}

TEST_F(FeedingTest, APelletWithoutAFloorRemovesItselfAndIsCountedOut) {
    Begin();
    // The pellet is counted as soon as it is dropped, even with no floor, so removing itself must
    // also take it off the count.
    _scene->Find("ShrimpPlane")->SetActive(false);
    engine::Handle<engine::GameObject> pellet = DropFood(*_scene, {0.0f, 0.0f, 0.6f}, FoodKind::PELLET);
    EXPECT_EQ(FoodShrimp::ExistNum, 1);
    _loop->RunFrame();
    EXPECT_FALSE(pellet);
    EXPECT_EQ(FoodShrimp::ExistNum, 0);
}

} // namespace
} // namespace scene
