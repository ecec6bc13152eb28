/*
 * Runs the whole app headless on virtual time and judges it by what it leaves behind: log lines
 * and the pixels of a screenshot. The fixture gives a case its folder, collects the log through a
 * hook and fills in the common options; the case adds its size, script or scene, calls app::Run
 * and reads the PNG back. Exit code 1 counts as a missing GL context and skips the case.
 */
#include "app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The tank's camera and a pale square filling the right half of its view at the middle of the tank.
void HalfCoveredTank(engine::Scene& scene) {
    auto& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.transform().set_position({0.0f, 0.0f, -6.5f});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.set_fieldOfView(20.0f);
    // A depth of 7.25 from the camera at z = -6.5 gives z = 0.75, the plane the corners are put
    // on. Screen's size is read here, so a change of resolution has to come before this function
    // is called.
    glm::vec3 low =
        camera.ScreenToWorldPoint({static_cast<float>(engine::Screen::width()) * 0.5f, 0.0f, 7.25f});
    glm::vec3 high = camera.ScreenToWorldPoint(
        {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()), 7.25f});
    engine::MeshData square;
    square.positions = {
        {low.x, low.y, 0.75f}, {high.x, low.y, 0.75f}, {high.x, high.y, 0.75f}, {low.x, high.y, 0.75f}};
    square.indices = {0, 2, 1, 0, 3, 2};
    auto material = engine::Material::Create({.shader = engine::ShaderKind::Unlit});
    scene.CreateObject("square").AddComponent<engine::MeshRenderer>(engine::Mesh::Create(square), material);
}

// A scripted headless run of the app shell, as `nerilo --headless --virtual-time --script` does it.
class ScreenRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CTest runs each case in its own process, side by side: each gets its own folder.
        folder = fs::path(::testing::TempDir()) / ("nerilo-screen-run-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // The hook holds `this`, so TearDown has to remove it before the fixture goes. Tag and
        // text are joined into one string, which Logged compares whole.
        hook = engine::Log::AddHook([this](const engine::LogMessage& message) {
            lines.push_back(std::string(message.tag) + ": " + std::string(message.text));
        });
        options.headless = true;
        options.virtualTime = true;
        options.dataDir = (folder / "data").string();
    }
    void TearDown() override {
        engine::Log::RemoveHook(hook);
        // Screen's state is static and would otherwise carry a case's size into the next one in
        // the same process.
        engine::Screen::Reset();
        fs::remove_all(folder);
    }
    std::string WriteScript(const std::string& text) {
        fs::path path = folder / "script.txt";
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the app opens the path.
        std::ofstream(path) << text;
        return path.string();
    }
    bool Logged(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    fs::path folder;
    app::Options options;
    std::vector<std::string> lines;
    engine::Log::HookId hook = 0;
};

TEST_F(ScreenRunTest, AResizeReportsTheNewSizeAndOrientation) {
    fs::path shot = folder / "turned.png";
    // The screenshot at 0.9 s falls after the resize at 0.5 s and before the run ends at 1.0 s.
    options.script = WriteScript("0.5 resize 960 540\n0.9 screenshot " + shot.string() + "\n");
    options.seconds = 1.0;
    int code = app::Run(options, nullptr);
    if (code == 1) {
        GTEST_SKIP() << "no GL context";
    }
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(Logged("Window: screen 540x960 Portrait, renders at 540x960"));
    EXPECT_TRUE(Logged("Window: screen 960x540 LandscapeLeft, renders at 960x540"));
    int width = 0;
    int height = 0;
    int channels = 0;
    // Asking for 4 channels gives four bytes per pixel whatever the file holds, so green is at
    // offset 1.
    unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 540);
    // The water fills the turned window, also where the first, narrower window never reached.
    for (int x : {2, 537, 545, width - 3}) {
        // Columns 537 and 545 stand on both sides of the old width of 540. Green 41 is 0.16 * 255
        // = 40.8, rounded.
        for (int y : {2, height - 3}) {
            EXPECT_EQ(pixels[(static_cast<size_t>(y) * width + x) * 4 + 1], 41) << x << "," << y;
        }
    }
    stbi_image_free(pixels);
}

TEST_F(ScreenRunTest, ALoweredResolutionIsScaledUpToTheWindow) {
    fs::path shot = folder / "tall.png";
    options.width = 1080;
    options.height = 2340;
    options.frames = 2;
    options.screenshot = shot.string();
    int code = app::Run(options, [](engine::Scene& scene) {
        glm::ivec2 size = engine::Screen::LoweredResolution(1080, 2340, 750);
        engine::Screen::SetResolution(size.x, size.y);
        ASSERT_EQ(engine::Screen::width(), 750);
        HalfCoveredTank(scene);
    });
    if (code == 1) {
        GTEST_SKIP() << "no GL context";
    }
    ASSERT_EQ(code, 0);
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 1080);
    EXPECT_EQ(height, 2340);
    // Water on the left, the square on the right, across the whole window.
    auto green = [&](int x, int y) { return pixels[(static_cast<size_t>(y) * width + x) * 4 + 1]; };
    for (int y : {2, height / 2, height - 3}) {
        EXPECT_EQ(green(2, y), 41) << y; // 0.16 * 255
        // The square's edge at render column 375 lands on window column 540, as one rendered pixel
        // spans 1.44 window pixels. Probing 3 pixels to each side keeps clear of any blending at
        // the edge.
        EXPECT_EQ(green(width / 2 - 3, y), 41) << y;
        EXPECT_EQ(green(width / 2 + 3, y), 255) << y;
        EXPECT_EQ(green(width - 3, y), 255) << y;
    }
    stbi_image_free(pixels);
}

} // namespace
