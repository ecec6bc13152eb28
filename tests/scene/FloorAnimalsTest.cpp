/*
 * Follows the animals that live on the tank floor, shrimp and corydoras, through their cycle of
 * EAT, WALK and EAT_WALK, their way back into the floor box, and their search for pellets. Some
 * tests let the loop run and watch the states change; others set a state or position by hand and
 * call ChangeState, FoodFound or the boundary callbacks directly, so that no frame alters the
 * setup in between. Times come from Now, and loops count 30 frames to the second. Waits for an
 * event have a frame limit, so a stuck animal fails an assertion.
 */
#include "TankFixture.h"
#include "engine/core/Time.h"
#include "game/sim/Corydoras.h"
#include "game/sim/Shrimp.h"
#include "game/sim/ShrimpBoundary.h"
#include "scene/TankHooks.h"

#include <cmath>
#include <vector>

namespace scene {
namespace {

using game::BoidsManager;
using State = game::Shrimp::ActionType;

class FloorAnimalsTest : public TankTest {
protected:
    game::Shrimp& FirstShrimp() { return *FloorAnimalAt(0).GetComponent<game::Shrimp>(); }
    // Returns the last entry of the floor animals, so it relies on CreateFish adding the new
    // corydoras to the end of that list before it returns.
    game::Corydoras& NewCorydoras() {
        Manager().CreateFish(16);
        return *FloorAnimalAt(static_cast<size_t>(BoidsManager::shrimpCount() - 1))
                    .GetComponent<game::Corydoras>();
    }
    static float Now() { return static_cast<float>(engine::Time::realtimeSinceStartup()); }

    // A state the animal held, for how long, and the state that followed it.
    struct Phase {
        State state;
        float seconds;
        State next;
    };
    // Runs the tank for `seconds` and lists the animal's phases, leaving out swims, the phases they
    // interrupt and the walk that ends them.
    std::vector<Phase> RecordStates(const game::Shrimp& animal, double seconds) {
        // The first phase is timed from this call and not from the moment the animal entered the
        // state, so a caller that checks shortest durations should call this as a state begins. A
        // phase still running at the end is not listed.
        std::vector<Phase> phases;
        State state = animal.currentType;
        float since = Now();
        bool wasSwimming = animal.swiming;
        bool clean = !wasSwimming;
        for (int frame = 0; frame < static_cast<int>(seconds * 30.0); ++frame) {
            _loop->RunFrame();
            const bool swimming = animal.swiming;
            // Starting or ending a swim closes a phase just as a change of state does.
            if (animal.currentType != state || swimming != wasSwimming) {
                if (clean && !swimming && !wasSwimming) {
                    phases.push_back({state, Now() - since, animal.currentType});
                }
                state = animal.currentType;
                since = Now();
                // A phase that begins with a swim on either side of the change is marked, so the
                // walk after a swim is dropped when it ends, although no swim is in progress by
                // then.
                clean = !swimming && !wasSwimming;
            }
            wasSwimming = swimming;
        }
        return phases;
    }
};

TEST_F(FloorAnimalsTest, ShrimpGrazeWalkAndWalkGrazeInTurn) {
    // This copy is read before a frame has run, so it shows the state a shrimp starts with; the
    // tank's own shrimp must have moved on from it after Begin.
    const engine::GameObject& fresh = *_scene->Instantiate("shrimpTemplate");
    EXPECT_EQ(fresh.GetComponent<game::Shrimp>()->currentType, State::EAT_WALK);
    Begin();
    game::Shrimp& shrimp = FirstShrimp();
    EXPECT_NE(shrimp.currentType, State::EAT_WALK);
    const std::vector<Phase> phases = RecordStates(shrimp, 400.0);
    ASSERT_GE(phases.size(), 10u);
    int eat = 0;
    for (size_t i = 0; i < phases.size(); ++i) {
        const State now = phases[i].state;
        const State next = phases[i].next;
        if (now == State::EAT) {
            ++eat;
            // The slack of 0.04 is a little over one frame of 1/30 second (0.033), since a change
            // is noticed at the end of the frame it falls in.
            EXPECT_GE(phases[i].seconds, 7.0f - 0.04f);
            EXPECT_LE(phases[i].seconds, 15.0f + 0.04f);
            EXPECT_EQ(next, State::EAT_WALK);
        } else if (now == State::WALK) {
            EXPECT_LE(phases[i].seconds, 3.0f + 0.04f);
            EXPECT_EQ(next, State::EAT);
        } else {
            EXPECT_LE(phases[i].seconds, 5.0f + 0.04f);
        }
    }
    EXPECT_GT(eat, 0);
}

TEST_F(FloorAnimalsTest, FloorAnimalsStayOnTheFloor) {
    Begin();
    NewCorydoras();
    Manager().CreateFish(12);
    const float floorY = _scene->Find("ShrimpPlane")->transform().position().y;
    float lowest = 0.0f;
    float highestWalking = 0.0f;
    float highestSwimming = 0.0f;
    float widest = 0.0f;
    for (int frame = 0; frame < 30 * 300; ++frame) {
        _loop->RunFrame();
        for (const auto& animal : BoidsManager::shrimpList) {
            const glm::vec3 p = animal->transform().position();
            lowest = std::min(lowest, p.y - floorY);
            // Picks the maximum that this frame's height may raise, because a swimming animal is
            // allowed to rise higher above the floor than a walking one.
            float& highest = animal->GetComponent<game::Shrimp>()->swiming ? highestSwimming : highestWalking;
            highest = std::max(highest, p.y - floorY);
            widest = std::max(widest, std::abs(p.x));
        }
    }
    // A corydoras turning back through a vertical arc at dash speed dips below the plane for a moment
    // before the settling pulls it up again.
    EXPECT_GT(lowest, -0.3f);
    // A swim ends 0.3 over the return goal and the walk that follows settles onto the floor.
    EXPECT_LT(highestWalking, 0.35f);
    EXPECT_LT(highestSwimming, 0.6f);
    EXPECT_LT(widest, game::ShrimpBoundary::PORTRAIT_SIZE.x * 0.5f + 0.4f);
}

TEST_F(FloorAnimalsTest, AShrimpFarOutSidewaysSwimsBackBeyondTheOrientationsThreshold) {
    Begin();
    _loop->RunSeconds(3.0);
    game::Shrimp& shrimp = FirstShrimp();
    struct Case {
        bool portrait;
        float x;
        bool swims;
    };
    // The cases put the portrait threshold between 0.3 and 0.45 and the landscape one between 0.5
    // and 0.9. The same x of 0.5 swims in one and walks in the other, and the negative x shows
    // that both sides count.
    const Case cases[] = {{true, 0.5f, true},
                          {false, 0.5f, false},
                          {false, 0.9f, true},
                          {true, -0.45f, true},
                          {true, 0.3f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        TestView().Rotate(c.portrait);
        // Clears what the previous case left, so that the flag checked below is the decision of
        // this call to ChangeState.
        shrimp.swiming = false;
        shrimp.currentType = State::EAT; // the next state moves
        glm::vec3 position = shrimp.transform().position();
        shrimp.transform().set_position({c.x, position.y, position.z});
        shrimp.ChangeState();
        EXPECT_EQ(shrimp.currentType, State::EAT_WALK);
        EXPECT_EQ(shrimp.swiming, c.swims);
        if (c.swims) {
            EXPECT_FLOAT_EQ(shrimp.moveSpeed, 4.0f);
        }
    }
}

TEST_F(FloorAnimalsTest, ASwimEndsOverTheReturnGoalInAWalk) {
    Begin();
    game::Shrimp& shrimp = FirstShrimp();
    shrimp.transform().set_localPosition({0.6f, 0.0f, 0.0f});
    _loop->RunSeconds(3.0);
    shrimp.currentType = State::EAT;
    shrimp.ChangeState();
    ASSERT_TRUE(shrimp.swiming);
    float highest = 0.0f;
    // Gives the swim at most 900 frames, or 30 seconds, to end.
    for (int frame = 0; frame < 30 * 30 && shrimp.swiming; ++frame) {
        _loop->RunFrame();
        highest = std::max(highest, shrimp.transform().localPosition().y);
    }
    ASSERT_FALSE(shrimp.swiming);
    EXPECT_GT(highest, 0.1f);
    EXPECT_EQ(shrimp.currentType, State::WALK);
    EXPECT_FLOAT_EQ(shrimp.moveSpeed, 1.7f);
    EXPECT_TRUE(shrimp.IsInvoking("ChangeState"));
    // The swim ends about 0.3 above its goal on the floor, so the way to the goal is close to (0,
    // -0.3, 0); adding 0.3 to y leaves the remaining error, which must stay under 0.2.
    EXPECT_LT(glm::length(shrimp.CalcIntoBoundaries() + glm::vec3(0.0f, 0.3f, 0.0f)), 0.2f);
}

TEST_F(FloorAnimalsTest, APelletFoundWhileGrazingIsApproachedOnlyAfterOneToFourSeconds) {
    Begin();
    game::Shrimp& shrimp = FirstShrimp();
    _loop->RunSeconds(2.0);
    const glm::vec3 own = shrimp.transform().position();
    engine::GameObject& pellet = *DropFood(*_scene, own + glm::vec3(0.2f, 0.0f, 0.0f), FoodKind::PELLET);
    _loop->RunFrame();
    ASSERT_EQ(shrimp.food(), &pellet);
    // foodFindTime is a point on the clock, so the time left is the difference. One frame has
    // already passed since the drop, so a delay of 1 second may read as 0.967.
    const float delay = shrimp.foodFindTime() - Now();
    EXPECT_GE(delay, 1.0f - 0.04f);
    EXPECT_LE(delay, 4.0f);
    const State grazing = shrimp.currentType;
    // Stops a frame short of the due time, so in each frame run here the shrimp must still be in
    // the state it had when it found the pellet.
    while (Now() + 1.0f / 30.0f < shrimp.foodFindTime()) {
        _loop->RunFrame();
        ASSERT_EQ(shrimp.currentType, grazing);
    }
    _loop->RunFrames(2);
    EXPECT_NE(shrimp.currentType, State::EAT);
}

TEST_F(FloorAnimalsTest, AmongEquallyNearPelletsTheOneFoundFirstIsChosen) {
    Begin();
    game::Shrimp& shrimp = FirstShrimp();
    const glm::vec3 own = shrimp.transform().position();
    engine::GameObject& left = *DropFood(*_scene, own - glm::vec3(0.1f, 0.0f, 0.0f), FoodKind::PELLET);
    engine::GameObject& right = *DropFood(*_scene, own + glm::vec3(0.1f, 0.0f, 0.0f), FoodKind::PELLET);
    // Both pellets lie 0.1 away and no frame moves the shrimp. Running both orders shows that the
    // choice follows the order of finding and not the side.
    for (auto [first, second] : {std::pair{&left, &right}, std::pair{&right, &left}}) {
        shrimp.FoodRemove(left);
        shrimp.FoodRemove(right);
        ASSERT_EQ(shrimp.food(), nullptr);
        shrimp.FoodFound(*first);
        shrimp.FoodFound(*second);
        EXPECT_EQ(shrimp.food(), first);
        EXPECT_EQ(shrimp.foodList().size(), 2u);
    }
}

TEST_F(FloorAnimalsTest, AShrimpEatsAPelletToNothingAndReturnsToItsCycle) {
    Begin();
    game::Shrimp& shrimp = FirstShrimp();
    game::DataManager::satiety_rate();
    const glm::vec3 own = shrimp.transform().position();
    // A handle turns false once its object is gone, which is what the loop waits for; a plain
    // pointer could not tell.
    engine::Handle<engine::GameObject> pellet =
        DropFood(*_scene, own + shrimp.transform().forward() * 0.15f, FoodKind::PELLET);
    for (int frame = 0; frame < 30 * 90 && pellet; ++frame) {
        _loop->RunFrame();
    }
    ASSERT_FALSE(pellet);
    EXPECT_EQ(shrimp.food(), nullptr);
    EXPECT_TRUE(shrimp.foodList().empty());
    EXPECT_TRUE(shrimp.IsInvoking("ChangeState"));
    EXPECT_EQ(game::FoodShrimp::ExistNum, 0);
}

TEST_F(FloorAnimalsTest, OutsideItsFloorBoxAnAnimalHeadsForTheBoxOffsetSideways) {
    Begin();
    game::Shrimp& shrimp = FirstShrimp();
    TestView().Rotate(false);
    engine::GameObject& floor = *_scene->Find("ShrimpPlane");
    auto& box = *floor.transform().GetChild(0).gameObject().GetComponent<game::ShrimpBoundary>();
    // Entering and leaving by hand makes the animal count as outside this box without its having
    // to walk out.
    shrimp.EnterBoundary(box);
    shrimp.ExitBoundary(box);
    EXPECT_GE(shrimp.toBoundOffset, -0.45f);
    EXPECT_LE(shrimp.toBoundOffset, 0.45f);
    // CalcIntoBoundaries gives a way to go, not a place, so the position is added. The goal must
    // be the box's centre moved along x alone, with height and depth unchanged.
    const glm::vec3 goal = shrimp.transform().position() + shrimp.CalcIntoBoundaries();
    const glm::vec3 expected = box.transform().position() + glm::vec3(shrimp.toBoundOffset, 0.0f, 0.0f);
    EXPECT_NEAR(glm::length(goal - expected), 0.0f, 1e-5f);
}

TEST_F(FloorAnimalsTest, CorydorasDashGrazeAndCreepInTheirOwnCycle) {
    Begin();
    game::Corydoras& cory = NewCorydoras();
    EXPECT_FLOAT_EQ(cory.transform().localScale().x, 1.1f);
    State state = cory.currentType;
    float since = Now();
    // Only phases spent wholly inside the floor box follow the cycle; outside, WALK is chosen every frame.
    bool inside = !cory.IsOutsideBoundary();
    int eatPhases = 0;
    float crept = 0.0f;
    for (int frame = 0; frame < 30 * 600; ++frame) {
        const glm::vec3 before = cory.transform().position();
        const State previous = state;
        _loop->RunFrame();
        ASSERT_FALSE(cory.swiming);
        if (cory.currentType == State::EAT) {
            crept += glm::length(cory.transform().position() - before);
        }
        const bool insideNow = !cory.IsOutsideBoundary();
        if (cory.currentType != state) {
            state = cory.currentType;
            const float seconds = Now() - since;
            since = Now();
            // A phase counts when it began, ran and ended inside the box.
            if (inside && insideNow && previous == State::EAT) {
                ++eatPhases;
                EXPECT_EQ(state, State::EAT_WALK);
                EXPECT_LE(seconds, 6.0f + 0.04f);
            }
            inside = insideNow;
            switch (state) {
            case State::WALK:
                EXPECT_FLOAT_EQ(cory.moveSpeed, 10.0f);
                EXPECT_FLOAT_EQ(cory.swingSpeed, 0.3f);
                EXPECT_FLOAT_EQ(cory.swingRange, 0.2f);
                break;
            case State::EAT:
                EXPECT_FLOAT_EQ(cory.moveSpeed, 0.2f);
                break;
            case State::EAT_WALK:
                EXPECT_GE(cory.moveSpeed, 0.5f);
                EXPECT_LE(cory.moveSpeed, 2.0f);
                break;
            }
            if (state != State::WALK) {
                // Outside of WALK the swing is either exactly 0.05 or somewhere from 0.1 to 0.25;
                // values between the two are wrong.
                EXPECT_TRUE(cory.swingRange == 0.05f ||
                            (cory.swingRange >= 0.1f && cory.swingRange <= 0.25f));
            }
        }
        // A single frame outside spoils the current phase, even if the animal is back before it
        // ends.
        inside = inside && insideNow;
    }
    EXPECT_GE(eatPhases, 3);
    // Unlike a grazing shrimp, a feeding corydoras still creeps forward.
    EXPECT_GT(crept, 0.0f);
}

TEST_F(FloorAnimalsTest, ACorydorasFarOutWalksBackAndThenDriftsSideways) {
    Begin();
    game::Corydoras& cory = NewCorydoras();
    _loop->RunFrame();
    cory.transform().set_localPosition({1.2f, 0.0f, 0.0f});
    _loop->RunFrames(3);
    ASSERT_TRUE(cory.IsOutsideBoundary());
    EXPECT_EQ(cory.currentType, State::WALK);
    EXPECT_FLOAT_EQ(cory.moveSpeed, 10.0f);
    for (int frame = 0; frame < 30 * 30 && cory.IsOutsideBoundary(); ++frame) {
        _loop->RunFrame();
    }
    ASSERT_FALSE(cory.IsOutsideBoundary());
    // The sideways drift is expected one frame after the animal counts as inside. It may go either
    // way, hence the absolute value.
    _loop->RunFrame();
    EXPECT_FLOAT_EQ(std::abs(cory.horizontalMove.x), 0.03f);
    EXPECT_LT(cory.transform().position().x, 0.65f + 0.05f);
}

} // namespace
} // namespace scene
