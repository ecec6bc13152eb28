/*
 * Tests the static slot table and patch count that MossCollider objects share. A patch is made
 * from the scene's template, takes its slot when it gets an id, and gives the slot up when it is
 * killed or its scene closes. The table outlives a scene, so the fixture empties it around each
 * test.
 */
#include "MossFixture.h"
#include "engine/core/Random.h"

#include <set>

namespace game {
namespace {

using MossColliderTest = MossTest;

// Making the object raises the count; setting the id is what fills the slot, so both steps are
// needed for a patch that the table knows.
MossCollider& NewPatch(engine::Scene& scene, int id) {
    MossCollider& patch = *scene.Instantiate("moss")->GetComponent<MossCollider>();
    patch.set_id(id);
    return patch;
}

TEST_F(MossColliderTest, TheSlotTableListsIdsEightToThirtyOneInSavedOrder) {
    const std::vector<MossPosData>& slots = MossCollider::existList();
    ASSERT_EQ(slots.size(), 24u);
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].id, static_cast<int>(i) + 8);
    }
    NewPatch(*_scene, 8);
    NewPatch(*_scene, 31);
    std::vector<bool> expected(24, false);
    expected.front() = expected.back() = true;
    EXPECT_EQ(MossCollider::GetBoolList(), expected);
    // Ids 40 and 3 would be indexes 32 and -5, outside the table's 0 to 23.
    MossCollider::SetExist(40, true, nullptr);
    MossCollider::SetExist(3, true, nullptr);
    EXPECT_EQ(MossCollider::GetBoolList(), expected) << "ids without a slot change nothing";
}

TEST_F(MossColliderTest, AnEmptySlotIsChosenUniformlyAndAFullGlassHasNone) {
    engine::Random::Seed(5);
    for (int id = 8; id < 32; ++id) {
        if (id != 17) {
            NewPatch(*_scene, id);
        }
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(MossCollider::GetEmptyPos(), 17) << "the one empty slot, every time";
    }
    NewPatch(*_scene, 17);
    EXPECT_EQ(MossCollider::GetEmptyPos(), -1);

    // With every slot empty, each of the 24 comes up, none far more often than the others.
    MossColliderTestAccess::Reset();
    std::vector<int> hits(32, 0);
    // 2400 draws over 24 slots give about 100 each, so the limits of 50 and 150 leave wide room
    // for chance. Asking for a slot does not fill it, so the table stays empty throughout.
    for (int i = 0; i < 2400; ++i) {
        const int id = MossCollider::GetEmptyPos();
        ASSERT_GE(id, 8);
        ASSERT_LT(id, 32);
        ++hits[static_cast<size_t>(id)];
    }
    for (int id = 8; id < 32; ++id) {
        EXPECT_GT(hits[static_cast<size_t>(id)], 50) << id;
        EXPECT_LT(hits[static_cast<size_t>(id)], 150) << id;
    }
}

TEST_F(MossColliderTest, KillingEmptiesTheSlotOnceAndTheCountStaysInItsRange) {
    MossCollider& patch = NewPatch(*_scene, 12);
    EXPECT_EQ(MossCollider::mossCount, 1);
    EXPECT_TRUE(MossCollider::existList()[4].exist);
    EXPECT_EQ(MossCollider::existList()[4].collider.get(), &patch);

    EXPECT_TRUE(patch.kill());
    // The object lives on until the frame ends, so the reference is still valid for this second
    // call.
    EXPECT_FALSE(patch.kill()) << "a second kill does nothing";
    EXPECT_EQ(MossCollider::mossCount, 0);
    EXPECT_FALSE(MossCollider::existList()[4].exist);
    EXPECT_EQ(MossCollider::existList()[4].collider.get(), nullptr);
    RunFrame();
    EXPECT_EQ(_scene->FindObjectsOfType<MossCollider>().size(), 0u) << "the object is gone after the frame";

    // The count never passes the slot count, even when more patches are made than there are slots, and
    // never goes below 0.
    for (int i = 0; i < 30; ++i) {
        // These patches get no id; being made is enough to raise the count, which stops at 24.
        _scene->Instantiate("moss");
    }
    EXPECT_EQ(MossCollider::mossCount, 24);
    MossCollider::mossCount = 0;
    EXPECT_TRUE(NewPatch(*_scene, 9).kill());
    EXPECT_EQ(MossCollider::mossCount, 0);
}

TEST_F(MossColliderTest, ClearAllKillsEveryLivePatch) {
    std::vector<MossCollider*> patches;
    for (int id : {8, 9, 20, 31}) {
        patches.push_back(&NewPatch(*_scene, id));
    }
    // Leaves one slot already empty, so ClearAll meets a killed patch as well as live ones.
    patches[1]->kill();
    MossCollider::ClearAll();
    EXPECT_EQ(MossCollider::mossCount, 0);
    EXPECT_EQ(MossCollider::GetBoolList(), std::vector<bool>(24, false));
    for (MossCollider* patch : patches) {
        EXPECT_TRUE(patch->isDestroyed);
    }
}

TEST_F(MossColliderTest, PatchesOfAClosedSceneLeaveTheGlassEmptyForTheNextOne) {
    NewPatch(*_scene, 10);
    NewPatch(*_scene, 20).kill();
    NewPatch(*_scene, 30);
    // The loop was built on the scene, so it goes first.
    _loop.reset();
    _scene.reset();
    EXPECT_EQ(MossCollider::mossCount, 0);
    EXPECT_EQ(MossCollider::GetBoolList(), std::vector<bool>(24, false));
    EXPECT_EQ(MossCollider::GetEmptyPos() >= 8, true);
}

} // namespace
} // namespace game
