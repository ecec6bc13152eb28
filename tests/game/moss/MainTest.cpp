/*
 * Checks how Main keeps the moss patches, the scene layout and the screen settings in step with
 * saved data, the clock and the window size. The tests put inputs into DataManager, Screen or the
 * fixture's view, call Main directly or run a frame, then compare the scene, the painter's canvas
 * and the stored values. The moss tests rest on a list of 24 slots: RestoreMoss turns it into
 * patches, and DrawMoss and GrowMoss fill its gaps. Much of this state is reached through static
 * calls, so each input must be set before the call that reads it.
 */
#include "MossFixture.h"
#include "engine/core/Screen.h"
#include "game/core/TrustedClock.h"

namespace game {
namespace {

using MainTest = MossTest;

// Where a patch in `id` stands in the world for the current layout: at the depth of the glass under its
// slot's screen point.
glm::vec3 SlotWorld(const engine::Camera& camera, const PaintScript& p, int id) {
    // The result depends on the camera and layout at the time of the call, so compute it after any
    // resize, not before.
    return camera.ScreenToWorldPoint({p.SlotScreenPoint(id), PaintScript::MOSS_DEPTH});
}

TEST_F(MainTest, AFreshGameRestoresTwentyPatchesWithTheCornersEmpty) {
    Main& m = MakeMain();
    m.RestoreMoss();
    EXPECT_EQ(MossCollider::mossCount, 20);
    EXPECT_EQ(LivePatches(), 20);
    std::vector<bool> expected(24, true);
    expected[0] = expected[3] = expected[20] = expected[23] = false;
    EXPECT_EQ(MossCollider::GetBoolList(), expected);
    // These ids fit a numbering where id 8 is list index 0: 11 and 28 are skipped because they
    // would be the empty indexes 3 and 20.
    for (int id : {9, 10, 12, 27, 29, 30}) {
        engine::GameObject* patch = _scene->Find("Moss" + std::to_string(id));
        ASSERT_NE(patch, nullptr) << id;
        EXPECT_NEAR(glm::distance(patch->transform().position(), SlotWorld(*camera, *painter, id)), 0.0f,
                    1e-4f);
    }
    EXPECT_FALSE(platform::SaveStore::Default().KeyExists("mossExistList")) << "a restore writes nothing";
    // The glass shows moss at a patch and none at an empty corner.
    auto alphaAt = [&](int id) {
        const glm::vec2 c = painter->ScreenToCanvas(painter->SlotScreenPoint(id));
        // The canvas is stored row by row, 540 pixels wide, so a pixel's index is y * 540 + x.
        // Dividing by 255 turns the alpha byte into a 0 to 1 value.
        return painter->canvasColors[static_cast<size_t>(c.y) * 540 + static_cast<size_t>(c.x)].a / 255.0f;
    };
    EXPECT_GT(alphaAt(17), 0.1f);
    EXPECT_LT(alphaAt(8) + 0.0f, alphaAt(17));
    EXPECT_EQ(painter->canvasColors[0].a, 0) << "the glass's corner is clean";
}

TEST_F(MainTest, ATurnOfTheScreenRebuildsEveryPatchInItsSlotAtTheNewLayout) {
    Main& m = MakeMain();
    m.RestoreMoss();
    RunFrame();
    engine::Screen::SetSize(960, 540);
    view.portrait = false;
    // The painter takes in the new size before the restore, because the expected patch positions
    // come from its slot points.
    painter->OnResolutionChanged();
    m.RestoreMoss();
    RunFrame();
    EXPECT_EQ(MossCollider::mossCount, 20);
    EXPECT_EQ(LivePatches(), 20) << "the old patches are gone";
    for (const MossPosData& slot : MossCollider::existList()) {
        // A slot's flag and its collider must agree. The assertion also stops the test before a
        // missing collider is dereferenced below.
        ASSERT_EQ(slot.exist, slot.collider.get() != nullptr);
        if (slot.exist) {
            EXPECT_EQ(slot.collider->id(), slot.id);
            EXPECT_NEAR(
                glm::distance(slot.collider->transform().position(), SlotWorld(*camera, *painter, slot.id)),
                0.0f, 1e-4f)
                << slot.id;
        }
    }
}

TEST_F(MainTest, GrowingFillsEmptySlotsOnlyAndSavesTheSlots) {
    Main& m = MakeMain();
    std::vector<bool> saved(24, true);
    saved[5] = false;
    DataManager::set_mossExistList(saved);
    m.RestoreMoss();
    // Three patches are asked for but only index 5 is free, so the count goes from 23 to 24 and
    // the surplus is dropped.
    m.DrawMoss(3);
    EXPECT_EQ(MossCollider::mossCount, 24);
    EXPECT_EQ(LivePatches(), 24);
    EXPECT_EQ(DataManager::mossExistList(), std::vector<bool>(24, true));
    DataManager::Reload();
    EXPECT_EQ(DataManager::mossExistList(), std::vector<bool>(24, true)) << "stored in the save file";
    // A negative amount must not take patches away.
    m.DrawMoss(-2);
    EXPECT_EQ(MossCollider::mossCount, 24);
}

TEST_F(MainTest, GrowingFromTheTrustedDateAddsOnePatchPerTwelveHoursIntoEmptySlots) {
    struct Case {
        const char* name;
        double hoursSinceLast;
        int patchesBefore;
        int grown;
        double lastMovesHours;
    };
    // Growth is the number of whole 12-hour steps, capped by the free slots, and the saved date
    // moves 12 hours per patch grown. 30 hours gives 2 patches and moves the date 24 hours,
    // leaving 6 towards the next. 72 hours would give 6, but with room for 2 the date again moves
    // only 24. With nothing grown it stays put.
    const Case cases[] = {
        {"30 hours, 20 patches", 30.0, 20, 2, 24.0},
        {"11 hours", 11.0, 20, 0, 0.0},
        {"three days, room for two", 72.0, 22, 2, 24.0},
        {"a full glass", 100.0, 24, 0, 0.0},
    };
    Main& m = MakeMain();
    // One Main serves all cases, so each overwrites both the slot list and the last date before
    // growing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> saved(24, false);
        for (int i = 0; i < c.patchesBefore; ++i) {
            saved[static_cast<size_t>(i)] = true;
        }
        DataManager::set_mossExistList(saved);
        m.RestoreMoss();
        const DateTime last = TrustedClock::currentDate().AddHours(-c.hoursSinceLast);
        DataManager::set_last_moss_time(last);
        m.GrowMoss();
        EXPECT_EQ(MossCollider::mossCount, c.patchesBefore + c.grown);
        EXPECT_EQ(LivePatches(), c.patchesBefore + c.grown);
        EXPECT_EQ(DataManager::last_moss_time(), last.AddHours(c.lastMovesHours));
        RunFrame();
    }
}

TEST_F(MainTest, OnlyAnExceptionNamingTheSaveFileAsksTheScreenForTheSaveErrorMessage) {
    MakeMain();
    RunFrame();
    const std::string file(platform::SaveStore::FILE_NAME);
    // Each of these two calls meets half the condition: the first names the file but is a plain
    // error, the second is an exception without the file name.
    engine::Log::Error("SaveStore", file + ": disk I/O error");
    engine::Log::Exception("Other", "disk I/O error");
    EXPECT_EQ(view.saveErrors, 0);
    engine::Log::Exception("SaveStore", file + ": disk I/O error");
    EXPECT_EQ(view.saveErrors, 1);
}

TEST_F(MainTest, TheBackgroundAndFloorMoveWithTheLayoutOffset) {
    struct Case {
        const char* name;
        int width;
        int height;
        float canvasHeight;
        float offset;
    };
    // The first three offsets equal 2338 minus the canvas height, such as 2338 - 1920 = 418. The
    // last would be -62 and is held at 0.
    const Case cases[] = {
        {"phone 9:16", 540, 960, 1920.0f, 418.0f},
        {"landscape", 960, 540, 1080.0f, 1258.0f},
        {"long phone 2:1", 540, 1080, 2160.0f, 178.0f},
        {"taller than 2.1666", 1080, 2400, 2400.0f, 0.0f},
    };
    Main& m = MakeMain();
    engine::GameObject& background = _scene->CreateObject("BG");
    background.transform().set_localPosition({0.5f, 0.0f, 2.3f});
    engine::GameObject& floor = _scene->CreateObject("ShrimpPlane");
    m.bgTrans = background;
    m.shrimpPlane = floor;
    int shown = 0;
    m.showBackgroundPicture = [&shown] { ++shown; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Screen::SetSize(c.width, c.height);
        view.canvasHeight = c.canvasHeight;
        m.UpdateBG();
        // Only y follows the offset; x and z keep the values set above. For 418 the expected y is
        // about 1.743.
        EXPECT_NEAR(background.transform().localPosition().y, c.offset * 0.008340462f * 0.5f, 1e-5f);
        EXPECT_EQ(background.transform().localPosition().x, 0.5f);
        EXPECT_EQ(background.transform().localPosition().z, 2.3f);
        // The floor rests at y -1.9 and rises with the offset: 418 adds about 0.3, giving -1.6.
        const glm::vec3 expected(0.0f, c.offset * 0.0014354067f * 0.5f - 1.9f, 1.5f);
        EXPECT_NEAR(glm::distance(floor.transform().localPosition(), expected), 0.0f, 1e-5f);
    }
    EXPECT_EQ(shown, 4) << "the chosen picture is put on each time";
}

TEST_F(MainTest, TheOrientationSettingFixesOrFreesTheScreen) {
    using engine::ScreenOrientation;
    struct Case {
        int setting;
        ScreenOrientation held;
        ScreenOrientation requested;
    };
    // Setting 0 frees the screen and 2 fixes portrait whatever is held. Setting 1 keeps the
    // landscape side already held, and falls back to LandscapeLeft when the device is upright.
    const Case cases[] = {
        {0, ScreenOrientation::Portrait, ScreenOrientation::AutoRotation},
        {1, ScreenOrientation::LandscapeRight, ScreenOrientation::LandscapeRight},
        {1, ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeLeft},
        {1, ScreenOrientation::Portrait, ScreenOrientation::LandscapeLeft},
        {2, ScreenOrientation::LandscapeRight, ScreenOrientation::Portrait},
    };
    Main& m = MakeMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        DataManager::set_Orientation(c.setting);
        engine::Screen::SetReportedOrientation(c.held);
        m.SetOrientation();
        EXPECT_EQ(engine::Screen::requestedOrientation(), c.requested) << engine::ToString(c.held);
    }
}

TEST_F(MainTest, StartingAppliesScreenSleepAndTheAutomaticFeedingFloor) {
    // The settings are stored before Main is made so that start-up finds them. With automatic
    // feeding at 2, a satiety of 30 is lifted to 80.
    DataManager::set_NeverSleep(true);
    DataManager::set_AutoFeed(2);
    DataManager::set_satiety_rate(30);
    MakeMain();
    RunFrame();
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(DataManager::satiety_rate(), 80);
}

} // namespace
} // namespace game
