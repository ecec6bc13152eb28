/*
 * Runs the whole main scene in windows of different shapes and checks the numbers its start-up
 * layout produces: camera, canvas, margins, menu places and requested orientation. A test that
 * needs saved values writes them first, then calls StartRun, which reloads the data and resets the
 * screen, then sets cut-outs or a reported orientation, and lets Begin play the start frames. The
 * results are read from UIManager's static values, from objects looked up by path and from the
 * captured log. StartRun ends the previous run and clears the captured lines, so several cases can
 * share one test and log counts cover one run only.
 */
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/screens/Menu.h"
#include "scene/MainScreenFixture.h"

#include <glm/gtc/quaternion.hpp>

namespace scene {
namespace {

using game::UIManager;

// Width and height are window pixels. Each shape gets its own run, because the layout is worked
// out during the start frames.
TEST_F(MainScreenTest, TheLayoutFitsCameraCanvasAndLimitsToTheScreensShape) {
    struct Case {
        int width;
        int height;
        float fieldOfView;
        // In canvas units, not pixels: the 720 x 1280 window still gets a canvas 1920 high, since
        // 1280 * 1080 / 720 = 1920.
        float canvasHeight;
        float foodMaxX;
        bool isLongScreen;
        float match;
        float scale;
        // The size the scene renders at. The shorter side comes down to 750 and the longer one
        // keeps the proportion, 2340 * 750 / 1080 = 1625; a 720 wide window is already below that
        // and stays as it is.
        glm::ivec2 render;
    };
    // The field of view follows the canvas height, about 20 degrees per 1920 units: 2340 gives
    // 24.375 and 1080 gives 11.25. The two 4:3 shapes are the ones that are not long; their scale
    // is 2048 / 1536, and they match the canvas side opposite to the one a long screen of the same
    // orientation matches.
    const Case cases[] = {
        {1080, 2340, 24.375f, 2340.0f, 1.125f, true, engine::ui::Canvas::MATCH_WIDTH, 1.0f, {750, 1625}},
        {1536, 2048, 20.0f, 1920.0f, 1.5f, false, engine::ui::Canvas::MATCH_HEIGHT, 1.3333334f, {750, 1000}},
        {2340, 1080, 11.25f, 1080.0f, 2.2033898f, true, engine::ui::Canvas::MATCH_HEIGHT, 1.0f, {1625, 750}},
        {2048,
         1536,
         14.99625f,
         1440.0f,
         1.8f,
         false,
         engine::ui::Canvas::MATCH_WIDTH,
         1.3333334f,
         {1000, 750}},
        {720, 1280, 20.0f, 1920.0f, 1.125f, true, engine::ui::Canvas::MATCH_WIDTH, 1.0f, {720, 1280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        StartRun(c.width, c.height);
        Begin();
        EXPECT_EQ(engine::Screen::width(), c.render.x);
        EXPECT_EQ(engine::Screen::height(), c.render.y);
        EXPECT_EQ(UIManager::isPortrait, c.width < c.height);
        auto* camera = _scene->Find("Main Camera")->GetComponent<engine::Camera>();
        EXPECT_NEAR(camera->fieldOfView(), c.fieldOfView, 1e-3f);
        EXPECT_NEAR(UIManager::canvasHeight, c.canvasHeight, 1e-2f);
        EXPECT_NEAR(UIManager::foodMaxX, c.foodMaxX, 1e-4f);
        EXPECT_EQ(UIManager::isLongScreen, c.isLongScreen);
        EXPECT_NEAR(Ui().scale, c.scale, 1e-4f);
        auto* canvas = _scene->Find("Canvas")->GetComponent<engine::ui::Canvas>();
        EXPECT_EQ(canvas->matchWidthOrHeight, c.match);
        EXPECT_NEAR(canvas->size().y, c.canvasHeight, 0.5f) << "the canvas is as high as the layout says";
        // The product must equal the canvas's own factor. At 1080 x 2340 the canvas is 1080 units
        // wide and drawn 750 pixels wide, so both come to about 0.694.
        EXPECT_NEAR(Ui().canvasScale * Ui().screenScale, canvas->scaleFactor(), 1e-4f)
            << "canvas units to render pixels";
        // Only the size of the turn about z counts, so a quarter turn either way passes in
        // landscape.
        const glm::vec3 turn = glm::degrees(
            glm::eulerAngles(_scene->Find("GlassCanvas/rawImageRT")->transform().localRotation()));
        EXPECT_NEAR(std::abs(turn.z), c.width < c.height ? 0.0f : 90.0f, 1e-3f);
    }
}

// A bottom cut-out lifts the menu, a right one pulls its buttons inwards and a top one lowers the
// status bar.
TEST_F(MainScreenTest, TheMenuStandsAtTheRightEdgeAboveTheSafeArea) {
    struct Case {
        const char* name;
        int width;
        int height;
        glm::vec4 cutout;  // window pixels: left, right, top, bottom
        glm::vec4 margins; // canvas units
        float menuY;
    };
    // The menu's base height is 280 in portrait and 260 in landscape, plus the bottom margin: 280
    // + 63 = 343. On the tablet 2048 window pixels span 1920 canvas units, so cut-outs shrink by
    // 0.9375: 64 becomes 60, 32 becomes 30, and the menu stands at 310.
    const Case cases[] = {
        {"portrait, no cut-out", 1080, 2340, {0, 0, 0, 0}, {0, 0, 0, 0}, 280.0f},
        {"landscape, no cut-out", 2340, 1080, {0, 0, 0, 0}, {0, 0, 0, 0}, 260.0f},
        {"portrait notch and bar", 1080, 2340, {0, 0, 120, 63}, {0, 0, 120, 63}, 343.0f},
        {"landscape notch on the right", 2340, 1080, {0, 120, 0, 60}, {0, 120, 0, 60}, 320.0f},
        {"tablet, canvas matched to the height", 1536, 2048, {0, 0, 64, 32}, {0, 0, 60, 30}, 310.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkipStartMessages();
        StartRun(c.width, c.height);
        // Has to come after StartRun, which resets the screen, and before Begin, whose frames turn
        // the cut-outs into margins.
        engine::Screen::SetSafeAreaMargins(c.cutout.x, c.cutout.y, c.cutout.z, c.cutout.w);
        Begin();
        EXPECT_NEAR(UIManager::leftMargin, c.margins.x, 0.05f);
        EXPECT_NEAR(UIManager::rightMargin, c.margins.y, 0.05f);
        EXPECT_NEAR(UIManager::topMargin, c.margins.z, 0.05f);
        EXPECT_NEAR(UIManager::bottomMargin, c.margins.w, 0.05f);
        auto& menu = *_scene->Find("Canvas/menu")->GetComponent<engine::ui::RectTransform>();
        EXPECT_NEAR(menu.anchoredPosition.y, c.menuY, 0.05f);
        const float canvasWidth = menu.parentRect().width();
        const char* rows[] = {"clock", "options", "shop"};
        for (int row = 0; row < 3; ++row) {
            auto& button = *_scene->Find(std::string("Canvas/menu/") + rows[row])
                                ->GetComponent<engine::ui::RectTransform>();
            // Half the canvas width less 120 and the right margin: 1080 wide without a cut-out
            // gives 420, the landscape notch gives 1170 - 120 - 120 = 930.
            EXPECT_NEAR(button.anchoredPosition.x, canvasWidth * 0.5f - 120.0f - c.margins.y, 0.05f)
                << rows[row];
            EXPECT_FLOAT_EQ(button.anchoredPosition.y, 180.0f * static_cast<float>(row)) << rows[row];
        }
        EXPECT_FALSE(Active("menu/cleanup")) << "not bought";
        auto& status = *_scene->Find("Canvas/status")->GetComponent<engine::ui::RectTransform>();
        EXPECT_NEAR(status.anchoredPosition.y, -c.margins.z, 0.05f);
        // The expected line is built from the live margins with the engine's own number
        // formatting, so rounding cannot make the texts differ.
        EXPECT_EQ(Logged("UIManager: margin L" + std::string(engine::Concat(UIManager::leftMargin)) + "/R" +
                         engine::Concat(UIManager::rightMargin) + "/T" +
                         engine::Concat(UIManager::topMargin) + "/B" +
                         engine::Concat(UIManager::bottomMargin)),
                  1);
    }
}

TEST_F(MainScreenTest, ABoughtCleanupButtonTopsTheColumn) {
    SkipStartMessages();
    // Set after SkipStartMessages, which opens the save, and before StartRun, which reloads the
    // data from it.
    game::DataManager::set_CleanupButton(2);
    StartRun();
    Begin();
    ASSERT_TRUE(Active("menu/cleanup"));
    // The fourth row, three steps of 180 above the clock.
    EXPECT_FLOAT_EQ(
        _scene->Find("Canvas/menu/cleanup")->GetComponent<engine::ui::RectTransform>()->anchoredPosition.y,
        540.0f);
}

// Steps through start-up in small groups of frames instead of Begin, as the frame on which each
// thing happens is what is checked. The rotation event comes on the sixth frame, well within
// Begin's ten.
TEST_F(MainScreenTest, StartUpRunsInItsOrderAndATurnLaysOutAgainWithOneRotationEvent) {
    StartRun(1080, 2340);
    int rotations = 0;
    // Subscribed before the first frame so that the event fired by start-up itself is counted too.
    Ui().SubscribeScreenRotation([&rotations] { ++rotations; });
    Frames(1);
    EXPECT_FALSE(UIManager::IsInited()) << "the first frame only counts";
    Frames(1);
    EXPECT_TRUE(UIManager::IsInited());
    EXPECT_EQ(Logged("UIManager: resolutionChanged isPortrait=True"), 1);
    EXPECT_EQ(game::BoidsManager::fishCount(), 0);
    Frames(1);
    EXPECT_EQ(game::BoidsManager::fishCount(), 4) << "the start routine fills the tank one frame later";
    EXPECT_TRUE(_scene->Find("BG") == nullptr || _scene->Find("BG")->activeSelf());
    Frames(2);
    EXPECT_EQ(Logged("UIManager: UpdateView isPortrait=True canvasScale1 w1080 h2340"), 1)
        << "three frames after the routine started";
    EXPECT_EQ(rotations, 0);
    Frames(1);
    EXPECT_EQ(rotations, 1) << "one frame after the layout";
    Frames(30);
    EXPECT_EQ(rotations, 1);

    // Turns the device in mid-run: window size and resolution change together, as StartRun sets
    // them, but the scene and the subscription live on.
    engine::Screen::SetSize(2340, 1080);
    engine::Screen::set_currentResolution({2340, 1080, 60});
    // One frame is enough to notice the turn and request the new orientation; the layout and the
    // event follow within the next thirty.
    Frames(1);
    EXPECT_EQ(Logged("UIManager: NEW_ORIENTATION LandscapeLeft original=Portrait"), 1);
    EXPECT_FALSE(UIManager::isPortrait);
    EXPECT_EQ(engine::Screen::requestedOrientation(), engine::ScreenOrientation::LandscapeLeft);
    Frames(30);
    EXPECT_EQ(rotations, 2) << "the turn fires the event once";
    EXPECT_EQ(Logged("UIManager: UpdateView isPortrait=False canvasScale1 w2340 h1080"), 1)
        << "the canvas scale comes from the new shape (a long landscape, 1080 / 1080), not the portrait's";
    auto* canvas = _scene->Find("Canvas")->GetComponent<engine::ui::Canvas>();
    EXPECT_NEAR(Ui().canvasScale * Ui().screenScale, canvas->scaleFactor(), 1e-4f)
        << "canvas units to render pixels, as the margins and tap thresholds use them";
    EXPECT_EQ(engine::Screen::requestedOrientation(), engine::ScreenOrientation::AutoRotation)
        << "with setting 0 the screen follows the device again";
    EXPECT_NEAR(_scene->Find("Main Camera")->GetComponent<engine::Camera>()->fieldOfView(), 11.25f, 1e-4f);
}

// Setting 0 lets the screen follow the device, 1 asks for landscape and 2 for portrait.
TEST_F(MainScreenTest, TheStoredOrientationSettingHoldsTheScreen) {
    struct Case {
        int setting;
        int width;
        int height;
        engine::ScreenOrientation reported;
        engine::ScreenOrientation requested;
    };
    // With setting 1 a screen already reported as LandscapeRight keeps that side, while one in
    // portrait is sent to LandscapeLeft.
    const Case cases[] = {
        {0, 540, 960, engine::ScreenOrientation::Portrait, engine::ScreenOrientation::AutoRotation},
        {1, 540, 960, engine::ScreenOrientation::Portrait, engine::ScreenOrientation::LandscapeLeft},
        {1, 960, 540, engine::ScreenOrientation::LandscapeRight, engine::ScreenOrientation::LandscapeRight},
        {2, 960, 540, engine::ScreenOrientation::LandscapeLeft, engine::ScreenOrientation::Portrait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        OpenSave();
        game::DataManager::set_Orientation(c.setting);
        StartRun(c.width, c.height);
        // Follows StartRun, which resets the screen, so that the start frames see this
        // orientation.
        engine::Screen::SetReportedOrientation(c.reported);
        Begin();
        EXPECT_EQ(engine::Screen::requestedOrientation(), c.requested);
    }
}

} // namespace
} // namespace scene
