/*
 * Draws small scenes in a GL context, reads the pixels back and compares them with colours worked
 * out by hand. Most tests place meshes before the fixture's camera, render a frame into its
 * offscreen target and look up the colour where a chosen world point lands; others count draw
 * calls, triangles, texels or particles. The window is opened once for the suite and has to exist
 * before a renderer, mesh or texture is made, while the scene, renderer and target are new for
 * each test. The sample positions depend on the camera placed in the setup, and the exact colour
 * comparisons on water haze being switched off there.
 */
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/InstancedRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "platform/device/Window.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_precision.hpp>
#include <gtest/gtest.h>

namespace {

// With the camera 10 units from the plane z = 0 and a 60 degree view, the 200 pixels span about
// 11.5 units there: 10 * tan(30) = 5.77 each way, or 17.3 pixels per unit. Objects at z = 0 must
// stay within 5.77 of the middle to be seen.
constexpr int SIZE = 200;
// Exact comparison works because 0.2 * 255 is a whole number, 51, so the colour survives the trip
// through 8 bits unchanged. A value such as 0.25 would not.
constexpr glm::vec4 BACKGROUND{0.0f, 0.0f, 0.2f, 1.0f};

// A unit square in the xy plane facing -z, toward a camera that looks along +z.
engine::MeshData Square(float size = 1.0f) {
    // The corners run bottom left, bottom right, top right, top left, and the normals and uvs
    // follow the same order. There must be one normal for each position, or the mesh is refused.
    engine::MeshData data;
    float h = size * 0.5f;
    data.positions = {{-h, -h, 0.0f}, {h, -h, 0.0f}, {h, h, 0.0f}, {-h, h, 0.0f}};
    data.normals.assign(4, glm::vec3(0.0f, 0.0f, -1.0f));
    data.uvs = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}}; // v = 0 is a picture's top
    // Both triangles run clockwise as the camera sees them (bottom left, top right, bottom right),
    // which is the side that survives culling. Swapping two indices of a triangle would make it
    // vanish with a single-sided material.
    data.indices = {0, 2, 1, 0, 3, 2};
    return data;
}

// A GL context for the suite (SDL's offscreen driver on Mesa), a renderer and a camera at
// (0, 0, -10) looking along +z into a 200 x 200 offscreen target.
class RenderSceneTest : public ::testing::Test {
protected:
    // Opening the window may fail on a machine without a usable driver. The error is kept rather
    // than asserted, so that the tests are skipped with the reason instead of failing.
    static void SetUpTestSuite() {
        std::string error;
        platform::WindowSettings settings;
        settings.width = 64;
        settings.height = 64;
        settings.headless = true;
        window = platform::Window::Open(settings, error);
        if (window == nullptr) {
            skipReason = error;
        }
    }
    // By now the last fixture object is gone, and with it the renderer, target and meshes it held,
    // so they are released while the context still exists.
    static void TearDownTestSuite() { window.reset(); }

    void SetUp() override {
        // A skip during setup keeps the test body from running, so no GL object is made without a
        // context.
        if (window == nullptr) {
            GTEST_SKIP() << "no GL context: " << skipReason;
        }
        renderer = std::make_unique<engine::Renderer>();
        ASSERT_TRUE(renderer->ok());
        // Haze would shift colours with distance and break the exact comparisons. Tests that swap
        // the renderer or reset its settings must set this again.
        renderer->settings().waterDensity = 0.0f;
        // The vector is the way the light travels: along +z, away from the camera, so it strikes
        // squares with normal -z head on.
        renderer->settings().lightDirection = {0.0f, 0.0f, 1.0f};
        // The target is held here as well as handed to the camera, because the pixels are read
        // back through this pointer. A test that replaces one must replace the other.
        target = engine::RenderTarget::Create(SIZE, SIZE);
        auto& object = scene.CreateObject("Camera");
        object.transform().set_position({0.0f, 0.0f, -10.0f});
        camera = &object.AddComponent<engine::Camera>();
        camera->set_fieldOfView(60.0f);
        camera->set_targetTexture(target);
        camera->set_clearFlags(engine::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(BACKGROUND);
        square = engine::Mesh::Create(Square());
    }

    // All squares added here share one mesh, so changing that mesh would change each of them. The
    // renderer is returned so that a test can go on to turn the object, set its layer or swap its
    // mesh.
    engine::MeshRenderer& AddSquare(const char* name, glm::vec3 position, float scale,
                                    std::shared_ptr<engine::Material> material) {
        auto& object = scene.CreateObject(name);
        object.transform().set_position(position);
        object.transform().set_localScale(glm::vec3(scale));
        return object.AddComponent<engine::MeshRenderer>(square, std::move(material));
    }

    // Renders one frame with the scene as it stands and copies the result out. No time passes, so
    // two calls without a change in between show the same scene.
    engine::Image Draw() {
        renderer->Render(*camera);
        return target->ReadPixels();
    }

    // The colour at a screen point of the camera (origin bottom left), 0..1.
    glm::vec4 At(const engine::Image& image, glm::vec2 point) const {
        // The point must lie inside the image, as it is turned straight into a byte position.
        // Fractions are cut off, so 49.5 means pixel 49.
        int x = static_cast<int>(point.x);
        // Screen points count rows from the bottom but the image stores its top row first. In a
        // 200 high image, a point at height 150 is in stored row 200 - 1 - 150 = 49.
        int y = image.height - 1 - static_cast<int>(point.y);
        const std::uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }
    // Projects through the fixture's camera, so it fits only images drawn from that camera's view.
    // The depth of the point matters: the same x and y farther away land closer to the middle of
    // the picture.
    glm::vec4 AtWorld(const engine::Image& image, glm::vec3 world) const {
        return At(image, glm::vec2(camera->WorldToScreenPoint(world)));
    }

    // Static, so that the one context outlives the fixture object made for each test.
    static inline std::unique_ptr<platform::Window> window;
    static inline std::string skipReason;
    // Declared before the renderer, target and mesh, so it is destroyed after them.
    engine::Scene scene;
    std::unique_ptr<engine::Renderer> renderer;
    std::shared_ptr<engine::RenderTarget> target;
    std::shared_ptr<engine::Mesh> square;
    // Points at a component on an object in the scene, set during setup. It is not owned here and
    // must not be used once that object is destroyed.
    engine::Camera* camera = nullptr;
};

// Puts the four kinds of drawing into one frame, far enough apart that each can be sampled alone,
// so a state left behind by one kind would show up in another.
TEST_F(RenderSceneTest, DrawsALitMeshAnInstancedGroupATexturedQuadAndAParticleBurst) {
    // A lit red body in the middle, lit from the camera's side.
    auto red =
        engine::Material::Create({.shader = engine::ShaderKind::Lit, .color = {0.8f, 0.1f, 0.1f, 1.0f}});
    AddSquare("fish", {0.0f, 0.0f, 0.0f}, 2.0f, red);

    // Three green copies on the left from one instanced draw.
    auto green =
        engine::Material::Create({.shader = engine::ShaderKind::Unlit, .color = {0.0f, 1.0f, 0.0f, 1.0f}});
    auto& group = scene.CreateObject("school").AddComponent<engine::InstancedRenderer>(square, green);
    for (float y : {-3.0f, 0.0f, 3.0f}) {
        glm::mat4 model = glm::translate(glm::mat4(1.0f), {-4.0f, y, 0.0f});
        // The model matrix puts the copy straight at its place in the world, as the object
        // carrying the group stays at the origin.
        group.instances().push_back({model, glm::vec4(1.0f), glm::vec4(0.0f)});
    }

    // A 2 x 2 picture from float colours, bottom row first: red, green / blue, white.
    auto picture = std::make_shared<engine::Texture>(2, 2, engine::TextureFilter::Nearest);
    const glm::vec4 texels[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    picture->SetPixels(texels);
    auto pictureMaterial = engine::Material::Create({.shader = engine::ShaderKind::Unlit});
    pictureMaterial->set_mainTexture(picture);
    AddSquare("picture", {4.0f, 0.0f, 0.0f}, 3.0f, pictureMaterial);

    // A burst of still, glowing particles above the body.
    auto glow = engine::Material::Create({.shader = engine::ShaderKind::Particle,
                                          .color = {1.0f, 1.0f, 0.5f, 1.0f},
                                          .blend = engine::BlendMode::Additive,
                                          .depthWrite = false});
    auto& sparkleObject = scene.CreateObject("sparkle");
    sparkleObject.transform().set_position({0.0f, 3.5f, 0.0f});
    auto& sparkle = sparkleObject.AddComponent<engine::ParticleSystem>(
        engine::ParticleSettings{.looping = false,
                                 .startLifetimeMin = 2.0f,
                                 .startLifetimeMax = 2.0f,
                                 .startSpeedMin = 0.0f,
                                 .startSpeedMax = 0.0f,
                                 .startSizeMin = 1.5f,
                                 .startSizeMax = 1.5f,
                                 .rateOverTime = 0.0f,
                                 .bursts = {{.time = 0.0f, .count = 20}},
                                 .radius = 0.01f},
        glow);
    // The burst at time 0 is out as soon as the component is added, without a call to Simulate.
    // With no speed and a radius of 0.01 the twenty lie practically on one spot.
    ASSERT_EQ(sparkle.particleCount(), 20);

    engine::Image image = Draw();
    std::string error;
    ASSERT_TRUE(engine::WritePng(image, ::testing::TempDir() + "render_scene.png", error)) << error;

    // Lighting makes the exact value depend on the shader, so only a clear lead of red over the
    // other channels is asked for.
    glm::vec4 body = AtWorld(image, {0.0f, 0.0f, 0.0f});
    EXPECT_GT(body.r, 0.7f);
    EXPECT_LT(body.g, body.r - 0.3f);
    EXPECT_LT(body.b, body.r - 0.3f);

    for (float y : {-3.0f, 0.0f, 3.0f}) {
        glm::vec4 copy = AtWorld(image, {-4.0f, y, 0.0f});
        EXPECT_GT(copy.g, 0.95f) << y;
        EXPECT_LT(copy.r, 0.05f) << y;
    }
    // The copies are one unit high, so the gap between those at 0 and 3 runs from 0.5 to 2.5, and
    // 1.5 is in the middle of it.
    EXPECT_EQ(AtWorld(image, {-4.0f, 1.5f, 0.0f}), BACKGROUND) << "between the copies";

    struct Quadrant {
        glm::vec3 world;
        glm::vec4 colour;
    };
    // The picture is 3 units wide around (4, 0), so each texel covers 1.5 units and its centre
    // lies 0.75 from the middle. Sampling there keeps clear of the borders between texels.
    const Quadrant quadrants[] = {{{3.25f, -0.75f, 0.0f}, {1, 0, 0, 1}},
                                  {{4.75f, -0.75f, 0.0f}, {0, 1, 0, 1}},
                                  {{3.25f, 0.75f, 0.0f}, {0, 0, 1, 1}},
                                  {{4.75f, 0.75f, 0.0f}, {1, 1, 1, 1}}};
    for (const Quadrant& q : quadrants) {
        EXPECT_EQ(AtWorld(image, q.world), q.colour) << q.world.x << "," << q.world.y;
    }

    // Additive blending adds the glow to the background, so blue must rise above the 0.2 that was
    // there already.
    glm::vec4 spark = AtWorld(image, {0.0f, 3.5f, 0.0f});
    EXPECT_GT(spark.r, 0.9f);
    EXPECT_GT(spark.b, BACKGROUND.b + 0.2f);
    EXPECT_EQ(AtWorld(image, {0.0f, -4.0f, 0.0f}), BACKGROUND);
    // One draw each for the body, the instanced group, the picture and the particles. The 25
    // instances show that the three copies and twenty particles did not cost a draw apiece.
    EXPECT_EQ(renderer->stats().drawCalls, 4);
    EXPECT_EQ(renderer->stats().instances, 1 + 3 + 1 + 20);
}

TEST_F(RenderSceneTest, DepthAndBlendingDecideWhatShows) {
    auto red = engine::Material::Create({.shader = engine::ShaderKind::Unlit, .color = {1, 0, 0, 1}});
    auto blue = engine::Material::Create({.shader = engine::ShaderKind::Unlit, .color = {0, 0, 1, 1}});
    // Drawn in the order blue (near) then red (far); depth keeps the near one in front.
    AddSquare("near", {-3.0f, 0.0f, -1.0f}, 2.0f, blue);
    // The far square is twice as wide, so that it sticks out around the near one and both can be
    // sampled.
    AddSquare("far", {-3.0f, 0.0f, 1.0f}, 4.0f, red);

    // Without depth writes a see-through surface does not hide what is drawn behind it later.
    auto halfWhite = engine::Material::Create({.shader = engine::ShaderKind::Unlit,
                                               .color = {1, 1, 1, 0.5f},
                                               .blend = engine::BlendMode::Alpha,
                                               .depthWrite = false});
    AddSquare("glass", {3.0f, 2.0f, 0.0f}, 2.0f, halfWhite);
    auto additive = engine::Material::Create({.shader = engine::ShaderKind::Unlit,
                                              .color = {0.5f, 0.0f, 0.0f, 1.0f},
                                              .blend = engine::BlendMode::Additive,
                                              .depthWrite = false});
    AddSquare("glow", {3.0f, -2.0f, 0.0f}, 2.0f, additive);

    engine::Image image = Draw();
    EXPECT_EQ(AtWorld(image, {-3.0f, 0.0f, -1.0f}), glm::vec4(0, 0, 1, 1));
    // The point belongs to the far square, 11 units from the camera: 1.7 / 11 = 0.155 up the view,
    // while the near square's top edge is at 1 / 9 = 0.111. It is therefore seen above the near
    // square.
    EXPECT_EQ(AtWorld(image, {-4.7f, 1.7f, 1.0f}), glm::vec4(1, 0, 0, 1));
    glm::vec4 glass = AtWorld(image, {3.0f, 2.0f, 0.0f});
    EXPECT_NEAR(glass.r, 0.5f, 0.01f);
    EXPECT_NEAR(glass.b, 0.6f, 0.01f); // 0.5 * 1 + 0.5 * 0.2
    glm::vec4 glow = AtWorld(image, {3.0f, -2.0f, 0.0f});
    // Added to a background without red, 0.5 stays 0.5. The colour has no blue, so the
    // background's 0.2 must come through unchanged.
    EXPECT_NEAR(glow.r, 0.5f, 0.01f);
    EXPECT_NEAR(glow.b, BACKGROUND.b, 0.01f);
}

// Both squares are turned the same way and differ only in the material's doubleSided flag. A half
// turn about y leaves a square covering the same place, so a missing one can only have been
// culled.
TEST_F(RenderSceneTest, TrianglesFacingAwayAreCulledUnlessDoubleSided) {
    // Turned half round about y, the square faces away from the camera.
    auto single = engine::Material::Create({.shader = engine::ShaderKind::Unlit});
    AddSquare("away", {-3.0f, 0.0f, 0.0f}, 2.0f, single).transform().set_eulerAngles({0.0f, 180.0f, 0.0f});
    auto both = engine::Material::Create({.shader = engine::ShaderKind::Unlit, .doubleSided = true});
    AddSquare("fin", {3.0f, 0.0f, 0.0f}, 2.0f, both).transform().set_eulerAngles({0.0f, 180.0f, 0.0f});
    engine::Image image = Draw();
    EXPECT_EQ(AtWorld(image, {-3.0f, 0.0f, 0.0f}), BACKGROUND);
    // A material made without a colour or picture draws pure white.
    EXPECT_EQ(AtWorld(image, {3.0f, 0.0f, 0.0f}), glm::vec4(1.0f));
}

TEST_F(RenderSceneTest, PartsFollowTheirParentsAndBlendShapesMoveVertices) {
    auto white = engine::Material::Create({.shader = engine::ShaderKind::Unlit});
    auto& body = scene.CreateObject("body");
    auto& fin = scene.CreateObject("fin", &body.transform());
    // A local offset of 2 puts the fin at x = -3 + 2 = -1 once the body stands at x = -3. The body
    // is moved only after the fin got its renderer, so a position stored when the renderer was
    // added would show as a mistake.
    fin.transform().set_localPosition({2.0f, 0.0f, 0.0f});
    fin.AddComponent<engine::MeshRenderer>(square, white);
    body.transform().set_position({-3.0f, 2.0f, 0.0f});

    engine::MeshData flutter = Square();
    engine::MeshData::BlendShape down;
    // One delta for each vertex, all equal, so the shape moves the square as a whole instead of
    // bending it.
    down.positionDeltas.assign(4, glm::vec3(0.0f, -4.0f, 0.0f));
    flutter.blendShapes.push_back(down);
    auto& puffer = scene.CreateObject("puffer");
    auto& pufferRenderer = puffer.AddComponent<engine::MeshRenderer>(engine::Mesh::Create(flutter), white);

    engine::Image before = Draw();
    EXPECT_EQ(AtWorld(before, {-1.0f, 2.0f, 0.0f}), glm::vec4(1.0f)) << "the fin moved with its body";
    EXPECT_EQ(AtWorld(before, {0.0f, 0.0f, 0.0f}), glm::vec4(1.0f));

    // Weights run to 100: 50 applies half of the -4 delta, which leaves the square between y =
    // -2.5 and -1.5.
    pufferRenderer.SetBlendShapeWeight(0, 50.0f);
    body.transform().set_position({-3.0f, -2.0f, 0.0f});
    engine::Image after = Draw();
    // Both the old place and the new one are checked, so a fin drawn twice or left behind would be
    // caught.
    EXPECT_EQ(AtWorld(after, {-1.0f, 2.0f, 0.0f}), BACKGROUND);
    EXPECT_EQ(AtWorld(after, {-1.0f, -2.0f, 0.0f}), glm::vec4(1.0f));
    EXPECT_EQ(AtWorld(after, {0.0f, 0.0f, 0.0f}), BACKGROUND) << "half the shape moves the square 2 down";
    EXPECT_EQ(AtWorld(after, {0.0f, -2.0f, 0.0f}), glm::vec4(1.0f));
}

TEST_F(RenderSceneTest, TheTailWaveSwingsVerticesByTheirBendWeight) {
    engine::MeshData tail = Square();
    // The first component is how far a vertex follows the wave. At 1 on all four corners the
    // square moves sideways without changing shape, so its centre can be followed.
    tail.extras.assign(4, glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
    auto white = engine::Material::Create({.shader = engine::ShaderKind::Lit});
    auto& tailRenderer =
        scene.CreateObject("tail").AddComponent<engine::MeshRenderer>(engine::Mesh::Create(tail), white);
    // With no wave set the square stands at the origin, which shows that the later absence comes
    // from the swing.
    EXPECT_NE(AtWorld(Draw(), {0.0f, 0.0f, 0.0f}), BACKGROUND);
    // sin(phase - 3 * 1) = 1: the whole square swings 2 to the right.
    tailRenderer.SetTailWave(3.0f + 1.5707963f, 2.0f);
    engine::Image image = Draw();
    EXPECT_EQ(AtWorld(image, {0.0f, 0.0f, 0.0f}), BACKGROUND);
    // The square is one unit wide, so after a swing of 2 it covers x = 1.5 to 2.5 and has left the
    // origin entirely.
    EXPECT_NE(AtWorld(image, {2.0f, 0.0f, 0.0f}), BACKGROUND);
}

TEST_F(RenderSceneTest, FinsLetTheLightThroughFromBehind) {
    renderer->settings().lightDirection = {0.0f, 0.0f, -1.0f}; // from behind the squares, toward the camera
    // A low ambient colour keeps the unlit body dark, so the light coming through the fin stands
    // out.
    renderer->settings().ambientColor = glm::vec3(0.1f);
    engine::MeshData fin = Square();
    // The second component is how much light a vertex lets through from behind; here it is full on
    // all corners.
    fin.extras.assign(4, glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
    auto grey =
        engine::Material::Create({.shader = engine::ShaderKind::Lit, .color = {0.5f, 0.5f, 0.5f, 1.0f}});
    scene.CreateObject("fin").AddComponent<engine::MeshRenderer>(engine::Mesh::Create(fin), grey);
    // The same material on a mesh without extras gives the comparison: the two squares differ only
    // in the data at their vertices.
    AddSquare("body", {-3.0f, 0.0f, 0.0f}, 1.0f, grey);
    engine::Image image = Draw();
    EXPECT_GT(AtWorld(image, {0.0f, 0.0f, 0.0f}).r, AtWorld(image, {-3.0f, 0.0f, 0.0f}).r + 0.3f);
}

TEST_F(RenderSceneTest, ATwoSidedFinShowsBothSidesLitAlike) {
    // From above the camera, alike for both sheets, which stand mirrored either side of the view.
    renderer->settings().lightDirection = {0.0f, -0.4f, 1.0f};
    engine::MeshData sheet = Square(2.0f);
    sheet.extras.assign(4, glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
    auto fin = engine::Mesh::Create(sheet);
    fin->set_lighting(engine::Mesh::Lighting::PerVertex);
    // Set on the mesh, while the material keeps its culling, so the back can only appear if the
    // mesh's own flag is heeded.
    fin->set_twoSided(true);
    auto grey =
        engine::Material::Create({.shader = engine::ShaderKind::Lit, .color = {0.5f, 0.5f, 0.5f, 1.0f}});
    auto& front = scene.CreateObject("front");
    front.transform().set_position({-3.0f, 0.0f, 0.0f});
    front.AddComponent<engine::MeshRenderer>(fin, grey);
    // Turned half round about y, the sheet shows the camera its back.
    auto& back = scene.CreateObject("back");
    back.transform().set_position({3.0f, 0.0f, 0.0f});
    back.transform().set_eulerAngles({0.0f, 180.0f, 0.0f});
    back.AddComponent<engine::MeshRenderer>(fin, grey);
    engine::Image image = Draw();
    const glm::vec4 seenFront = AtWorld(image, {-3.0f, 0.0f, 0.0f});
    const glm::vec4 seenBack = AtWorld(image, {3.0f, 0.0f, 0.0f});
    EXPECT_NE(seenBack, BACKGROUND) << "the material culls, the mesh is two-sided";
    // Alpha is left out, being no part of the lighting. The tolerance of 0.02 is about five steps
    // of an 8-bit channel.
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(seenBack[channel], seenFront[channel], 0.02f) << "channel " << channel;
    }
}

TEST_F(RenderSceneTest, AnImagesFirstRowIsTheTopOfThePicture) {
    engine::Image image{1, 2, {255, 0, 0, 255, 0, 0, 255, 255}}; // red above blue
    auto material = engine::Material::Create({.shader = engine::ShaderKind::Unlit});
    material->set_mainTexture(engine::Texture::FromImage(image, engine::TextureFilter::Nearest));
    AddSquare("picture", {0.0f, 0.0f, 0.0f}, 4.0f, material);
    engine::Image drawn = Draw();
    // The square is 4 high, so each of the two rows fills 2 units and y = 1 and -1 are their
    // centres.
    EXPECT_EQ(AtWorld(drawn, {0.0f, 1.0f, 0.0f}), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(AtWorld(drawn, {0.0f, -1.0f, 0.0f}), glm::vec4(0, 0, 1, 1));
}

// The app lets the driver drop its compiler after start-up; a renderer made afterwards must still
// compile every program and draw the same picture.
TEST_F(RenderSceneTest, ProgramsStillCompileAfterTheCompilerIsReleased) {
    auto material =
        engine::Material::Create({.shader = engine::ShaderKind::Lit, .color = {0.8f, 0.4f, 0.2f, 1}});
    AddSquare("lit", {0.0f, 0.0f, 0.0f}, 4.0f, material);
    // Has to be drawn before the compiler is released, as it is the reference for the picture made
    // afterwards.
    const engine::Image before = Draw();
    engine::ReleaseShaderCompiler();
    // The new renderer is built while the old one still stands, and only then replaces it.
    // Building it is what compiles the programs again.
    renderer = std::make_unique<engine::Renderer>();
    ASSERT_TRUE(renderer->ok());
    // A new renderer starts with default settings. These two must repeat the setup's values, or
    // the byte comparison below would fail for reasons that have nothing to do with the compiler.
    renderer->settings().waterDensity = 0.0f;
    renderer->settings().lightDirection = {0.0f, 0.0f, 1.0f};
    const engine::Image after = Draw();
    EXPECT_NE(AtWorld(after, {0.0f, 0.0f, 0.0f}), BACKGROUND);
    EXPECT_EQ(after.rgba, before.rgba);
}

TEST_F(RenderSceneTest, ARenderTargetsPictureShowsUprightWhenSampledFlipped) {
    // A thumbnail camera sees red above blue ...
    auto red = engine::Material::Create({.shader = engine::ShaderKind::Unlit, .color = {1, 0, 0, 1}});
    auto blue = engine::Material::Create({.shader = engine::ShaderKind::Unlit, .color = {0, 0, 1, 1}});
    // Layer 5 belongs to the thumbnail camera alone. The squares meet at height 28, right where
    // that camera looks, so each fills one half of its picture.
    AddSquare("top", {0.0f, 30.0f, 0.0f}, 4.0f, red).gameObject().set_layer(5);
    AddSquare("bottom", {0.0f, 26.0f, 0.0f}, 4.0f, blue).gameObject().set_layer(5);
    auto& thumbObject = scene.CreateObject("thumbnail camera");
    thumbObject.transform().set_position({0.0f, 28.0f, -4.0f});
    auto& thumb = thumbObject.AddComponent<engine::Camera>();
    thumb.set_targetTexture(engine::RenderTarget::Create(32, 32));
    thumb.set_clearFlags(engine::CameraClearFlags::SolidColor);
    thumb.set_cullingMask(1u << 5);
    camera->set_cullingMask(~(1u << 5));
    // The thumbnail must be rendered before the main camera samples it in Draw.
    renderer->Render(thumb);

    // ... and the main camera shows that picture on a square, the right way up.
    auto shown = engine::Material::Create({.shader = engine::ShaderKind::Unlit});
    shown->set_mainTexture(thumb.targetTexture()->texture());
    // Rendered pictures have their bottom row at v = 0, but the square has v = 0 at its top. Scale
    // -1 with offset 1 turns v into 1 - v: the top of the square reads v = 1, the top row of the
    // target.
    shown->SetTextureScale("_MainTex", {1.0f, -1.0f});
    shown->SetTextureOffset("_MainTex", {0.0f, 1.0f});
    AddSquare("shop thumbnail", {0.0f, 0.0f, 0.0f}, 6.0f, shown);
    engine::Image image = Draw();
    EXPECT_EQ(AtWorld(image, {0.0f, 1.5f, 0.0f}), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(AtWorld(image, {0.0f, -1.5f, 0.0f}), glm::vec4(0, 0, 1, 1));
}

TEST_F(RenderSceneTest, ABackdropLiesUnderEverythingAndReplacesTheClearedView) {
    // A second camera with the same view draws far scenery (layer 5) at half the resolution into a
    // picture cleared to an opaque colour of its own.
    constexpr glm::vec4 FAR_WATER{0.0f, 0.4f, 0.0f, 1.0f};
    auto red = engine::Material::Create({.shader = engine::ShaderKind::Unlit, .color = {1, 0, 0, 1}});
    AddSquare("far scenery", {0.0f, 3.0f, 0.0f}, 4.0f, red).gameObject().set_layer(5);
    auto& farObject = scene.CreateObject("backdrop camera");
    // The same position and field of view make the half-size picture line up with the main view,
    // so scenery appears where the main camera would have drawn it.
    farObject.transform().set_position(camera->transform().position());
    auto& far = farObject.AddComponent<engine::Camera>();
    far.set_fieldOfView(camera->fieldOfView());
    far.set_targetTexture(engine::RenderTarget::Create(SIZE / 2, SIZE / 2));
    far.set_clearFlags(engine::CameraClearFlags::SolidColor);
    far.set_backgroundColor(FAR_WATER);
    far.set_cullingMask(1u << 5);
    renderer->Render(far);

    // The main camera must leave layer 5 out, or it would draw the scenery itself and the test
    // would prove nothing about the backdrop.
    camera->set_cullingMask(~(1u << 5));
    camera->set_backdrop(far.targetTexture()->texture());
    // Farther than the scenery and drawn after it, yet in front: the backdrop is under everything.
    auto blue = engine::Material::Create({.shader = engine::ShaderKind::Unlit, .color = {0, 0, 1, 1}});
    // Seen from the camera, 14 units away, the fish lies over y = 1.4 to 2.9 in the plane z = 0.
    // That is inside the scenery's 1 to 5, so the fish is sampled against scenery and not open
    // water.
    engine::MeshRenderer& fish = AddSquare("fish", {0.0f, 3.0f, 4.0f}, 2.0f, blue);
    engine::Image image = Draw();
    EXPECT_EQ(AtWorld(image, {0.0f, 3.0f, 4.0f}), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(AtWorld(image, {1.6f, 4.6f, 0.0f}), glm::vec4(1, 0, 0, 1)) << "upright, where it was drawn";
    // Open water, with neither fish nor scenery. Its blue separates the two clear colours: 0.2
    // from the main camera, 0 from the backdrop.
    const glm::vec4 open = AtWorld(image, {0.0f, -3.0f, 0.0f});
    EXPECT_NEAR(open.g, FAR_WATER.g, 0.01f);
    EXPECT_EQ(open.b, 0.0f) << "the tank camera's own clear colour is covered, not blended with";

    // The backdrop stands for the cleared view: where the fish swam off, the next frame shows it again.
    fish.transform().set_position({0.0f, -3.0f, 4.0f});
    image = Draw();
    EXPECT_EQ(AtWorld(image, {0.0f, -3.0f, 4.0f}), glm::vec4(0, 0, 1, 1));
    const glm::vec4 left = AtWorld(image, {0.0f, 3.0f, 4.0f});
    EXPECT_EQ(left.r, 1.0f) << "the far scenery shows where the fish was";
    EXPECT_EQ(left.b, 0.0f) << "nothing of the last frame is left";
}

TEST_F(RenderSceneTest, ATargetWithoutDepthDrawsTheSamePictureOfAFlatSceneInHalfTheMemory) {
    auto red = engine::Material::Create({.shader = engine::ShaderKind::Unlit, .color = {1, 0, 0, 1}});
    AddSquare("picture", {0.0f, 0.0f, 0.0f}, 4.0f, red);
    const engine::Image withDepth = Draw();
    // Eight bytes a pixel, 320,000 in all, of which half go with the depth buffer. Without it
    // 160,000 remain.
    EXPECT_EQ(target->heldBytes(), static_cast<size_t>(SIZE) * SIZE * 8);
    target = engine::RenderTarget::Create(SIZE, SIZE, engine::RenderTargetDepth::Without);
    // Replacing the fixture's pointer does not tell the camera, which would go on drawing into the
    // old target while Draw read the new one.
    camera->set_targetTexture(target);
    EXPECT_EQ(target->heldBytes(), static_cast<size_t>(SIZE) * SIZE * 4);
    const engine::Image without = Draw();
    EXPECT_EQ(AtWorld(without, {0.0f, 0.0f, 0.0f}), glm::vec4(1, 0, 0, 1));
    // With a single flat square nothing can hide anything else, so leaving out the depth test must
    // not change one byte.
    EXPECT_EQ(without.rgba, withDepth.rgba);
}

TEST_F(RenderSceneTest, ACameraGivenRowsClearsAndDrawsOnlyThoseRows) {
    auto material = engine::Material::Create({.shader = engine::ShaderKind::Unlit, .color = {1, 0, 0, 1}});
    // At 40 units wide the wall overfills the view, so a row that keeps its old colour was not
    // drawn.
    AddSquare("wall", {0.0f, 0.0f, 0.0f}, 40.0f, material);
    // Fills the target with red first, giving the rows outside the band known contents to keep.
    Draw();
    material->set_color({0, 1, 0, 1});
    // Rows are counted from the bottom: this is 0 to 49. The samples at 49.5 and 50.5 sit on
    // either side of its upper edge.
    camera->set_drawnRows(0, SIZE / 4);
    engine::Image image = Draw();
    constexpr float MIDDLE = SIZE / 2;
    EXPECT_EQ(At(image, {MIDDLE, 0.5f}), glm::vec4(0, 1, 0, 1)) << "the bottom band is redrawn";
    EXPECT_EQ(At(image, {MIDDLE, SIZE / 4 - 0.5f}), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(At(image, {MIDDLE, SIZE / 4 + 0.5f}), glm::vec4(1, 0, 0, 1)) << "the rest is kept";
    EXPECT_EQ(At(image, {MIDDLE, SIZE - 0.5f}), glm::vec4(1, 0, 0, 1));

    // An empty range lifts the limit; it does not mean that nothing is drawn.
    camera->set_drawnRows(0, 0);
    material->set_color({0, 0, 1, 1});
    image = Draw();
    EXPECT_EQ(At(image, {MIDDLE, 0.5f}), glm::vec4(0, 0, 1, 1)) << "all rows again";
    EXPECT_EQ(At(image, {MIDDLE, SIZE - 0.5f}), glm::vec4(0, 0, 1, 1));
}

TEST_F(RenderSceneTest, TextureOffsetsScrollThePicture) {
    auto picture =
        std::make_shared<engine::Texture>(2, 1, engine::TextureFilter::Nearest, engine::TextureWrap::Repeat);
    const glm::vec4 texels[] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    picture->SetPixels(texels);
    auto material = engine::Material::Create({.shader = engine::ShaderKind::Unlit});
    material->set_mainTexture(picture);
    AddSquare("picture", {0.0f, 0.0f, 0.0f}, 4.0f, material);
    // The square runs from x = -2 to 2, so x = -1 is at u = 0.25, in the red texel. With the
    // offset of 0.5 the same point reads u = 0.75, in the green one.
    EXPECT_EQ(AtWorld(Draw(), {-1.0f, 0.0f, 0.0f}), glm::vec4(1, 0, 0, 1));
    material->SetTextureOffset("_MainTex", {0.5f, 0.0f});
    EXPECT_EQ(AtWorld(Draw(), {-1.0f, 0.0f, 0.0f}), glm::vec4(0, 1, 0, 1));
}

TEST_F(RenderSceneTest, DeepBodiesLoseTheirRedFirst) {
    // The surface is at y = 4 and the tint builds up over 8 units, so the high square is 1 unit
    // down and the low one 7.
    renderer->settings().surfaceHeight = 4.0f;
    renderer->settings().depthRange = 8.0f;
    renderer->settings().deepTint = {0.5f, 0.8f, 1.0f};
    // No specular, so that a highlight cannot favour one square because of where it stands.
    auto white = engine::Material::Create({.shader = engine::ShaderKind::Lit, .specular = glm::vec3(0.0f)});
    AddSquare("high", {0.0f, 3.0f, 0.0f}, 1.0f, white);
    AddSquare("low", {0.0f, -3.0f, 0.0f}, 1.0f, white);
    engine::Image image = Draw();
    glm::vec4 high = AtWorld(image, {0.0f, 3.0f, 0.0f});
    glm::vec4 low = AtWorld(image, {0.0f, -3.0f, 0.0f});
    EXPECT_GT(high.r, low.r + 0.2f);
    // The deep tint has 1 for blue, so that channel must stay the same at both heights.
    EXPECT_NEAR(high.b, low.b, 0.02f);
}

TEST_F(RenderSceneTest, WaterHazeTintsFarBodies) {
    renderer->settings().waterDensity = 0.2f;
    renderer->settings().waterColor = {0.0f, 0.0f, 1.0f};
    auto red = engine::Material::Create({.shader = engine::ShaderKind::Lit, .color = {1, 0, 0, 1}});
    // This square is 2 units from the camera and the other 15, so the haze has far more water to
    // act on in the second.
    AddSquare("near", {-0.5f, 0.0f, -8.0f}, 0.5f, red);
    AddSquare("far", {4.0f, 0.0f, 5.0f}, 2.0f, red);
    engine::Image image = Draw();
    glm::vec4 nearColour = AtWorld(image, {-0.5f, 0.0f, -8.0f});
    glm::vec4 farColour = AtWorld(image, {4.0f, 0.0f, 5.0f});
    EXPECT_GT(nearColour.r, farColour.r + 0.3f);
    EXPECT_GT(farColour.b, nearColour.b + 0.3f);
}

// A ball of radius 1 whose triangles face outwards.
engine::MeshData Ball() {
    constexpr int AROUND = 32;
    constexpr int ALONG = 24;
    engine::MeshData data;
    // Rings run from the top pole (t = 0) to the bottom one. Both bounds are included: 25 rings of
    // 33 vertices, the last vertex of a ring repeating the place of its first to close the seam.
    for (int i = 0; i <= ALONG; ++i) {
        float t = static_cast<float>(i) / ALONG * 3.1415927f;
        for (int j = 0; j <= AROUND; ++j) {
            float a = static_cast<float>(j) / AROUND * 6.2831853f;
            glm::vec3 unit(std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a));
            data.positions.push_back(unit);
            // On a ball of radius 1 around the origin, the position is also the outward normal of
            // unit length.
            data.normals.push_back(unit);
        }
    }
    for (int i = 0; i < ALONG; ++i) {
        for (int j = 0; j < AROUND; ++j) {
            // The vertex a is on ring i and b is right below it on ring i + 1. Because each ring
            // carries the repeated vertex, a + 1 and b + 1 never run over into the next ring.
            auto a = static_cast<std::uint32_t>(i * (AROUND + 1) + j);
            auto b = a + AROUND + 1;
            // Clockwise seen from outside, like the square, or culling would show the ball's
            // inside. At a pole one triangle of each pair shrinks to nothing, which does no harm
            // to the picture.
            data.indices.insert(data.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    return data;
}

TEST_F(RenderSceneTest, LitBodiesAreBrightAboveDarkBelowWithALitRim) {
    // Lit per pixel and per vertex alike: a ball fine enough for either looks the same both ways.
    renderer->settings() = engine::RenderSettings{};
    renderer->settings().waterDensity = 0.0f;
    auto orange =
        engine::Material::Create({.shader = engine::ShaderKind::Lit, .color = {0.9f, 0.45f, 0.1f, 1.0f}});
    // The points lie just under the surface of the ball of radius 3, so each projects onto it:
    // above, below, facing the camera, and at the left edge. The last falls less than two pixels
    // inside the outline.
    const glm::vec3 points[] = {
        {0.0f, 2.0f, -2.2f}, {0.0f, -2.0f, -2.2f}, {0.0f, 0.0f, -3.0f}, {-2.9f, 0.0f, -0.5f}};
    auto ball = engine::Mesh::Create(Ball());
    auto& body = scene.CreateObject("body");
    body.transform().set_localScale({3.0f, 3.0f, 3.0f});
    body.AddComponent<engine::MeshRenderer>(ball, orange);
    // Filled in the first pass and read in the second, so the per-pixel mode must stay first in
    // the list.
    std::vector<glm::vec4> perPixel;
    for (engine::Mesh::Lighting lighting :
         {engine::Mesh::Lighting::PerPixel, engine::Mesh::Lighting::PerVertex}) {
        const bool vertex = lighting == engine::Mesh::Lighting::PerVertex;
        SCOPED_TRACE(vertex ? "per vertex" : "per pixel");
        // Both passes use the same mesh object and switch its mode between draws, so the change
        // must take effect without making the mesh again.
        ball->set_lighting(lighting);
        engine::Image image = Draw();
        std::string error;
        ASSERT_TRUE(engine::WritePng(
            image, ::testing::TempDir() + (vertex ? "render_ball_vertex.png" : "render_ball.png"), error))
            << error;

        glm::vec4 top = AtWorld(image, points[0]);
        glm::vec4 bottom = AtWorld(image, points[1]);
        EXPECT_GT(top.r, bottom.r + 0.2f);
        EXPECT_GT(bottom.r, 0.2f) << "ambient light keeps the shadow side visible";
        // The rim light lifts the blue of the silhouette's edge above the blue of the middle.
        glm::vec4 middle = AtWorld(image, points[2]);
        glm::vec4 edge = AtWorld(image, points[3]);
        EXPECT_GT(edge.b, middle.b + 0.1f);
        for (size_t i = 0; i < std::size(points); ++i) {
            glm::vec4 colour = AtWorld(image, points[i]);
            if (!vertex) {
                perPixel.push_back(colour);
                continue;
            }
            // Lighting worked out at vertices is blended across triangles, so it may differ a
            // little from the per-pixel result, more so near the rim.
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(colour[c], perPixel[i][c], 0.06f) << "point " << i << " channel " << c;
            }
        }
    }
}

TEST_F(RenderSceneTest, AMeshIsDrawnByTheLevelOfDetailItsSizeOnScreenAsksFor) {
    // Three levels of one square: cut into eight triangles, into four and into two.
    auto cut = [](int copies) {
        // The copies lie exactly on one another. The levels look the same on screen and can be
        // told apart only by their triangle counts.
        engine::MeshData data = Square();
        for (int copy = 1; copy < copies; ++copy) {
            data.indices.insert(data.indices.end(), {0, 2, 1, 0, 3, 2});
        }
        return engine::Mesh::Create(data);
    };
    auto detailed = cut(4);
    auto low = cut(2);
    // The square's bounds are 1.41 across; with a 60 degree view into 200 pixels, 10 units away, that
    // is 24 pixels at scale 1, 49 at scale 2 and 98 at scale 4.
    low->SetLowDetail(square, 40.0f);
    detailed->SetLowDetail(low, 80.0f);
    // Half the diagonal of a unit square: sqrt(0.5) = 0.7071.
    EXPECT_NEAR(detailed->boundingRadius(), 0.7071f, 1e-4f);
    struct Level {
        float pixels;
        const engine::Mesh* mesh;
    };
    // A level is used down to its threshold and hands over only below it: 80 pixels stays with the
    // detailed mesh, 79 goes to the next. At 39 the choice passes through both links of the chain.
    for (const Level& level :
         {Level{500.0f, detailed.get()}, Level{80.0f, detailed.get()}, Level{79.0f, low.get()},
          Level{40.0f, low.get()}, Level{39.0f, square.get()}, Level{0.0f, square.get()}}) {
        EXPECT_EQ(&detailed->DetailFor(level.pixels), level.mesh) << level.pixels << " pixels";
    }

    auto material = engine::Material::Create({.shader = engine::ShaderKind::Unlit});
    struct Case {
        const char* name;
        float nearScale;
        float farScale;
        long long triangles;
        int drawCalls;
    };
    // Scales 1, 2 and 4 give 24, 49 and 98 pixels, hence 2, 4 and 8 triangles. Two squares on the
    // same level share a draw, and different levels need one each.
    const Case cases[] = {
        {"both small", 1.0f, 1.0f, 2 + 2, 1},
        {"one middling", 2.0f, 1.0f, 4 + 2, 2},
        {"one large", 4.0f, 1.0f, 8 + 2, 2},
        {"both large", 4.0f, 4.0f, 8 + 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A scene for each case keeps the counts to its own two squares.
        engine::Scene local;
        auto& cameraObject = local.CreateObject("Camera");
        cameraObject.transform().set_position({0.0f, 0.0f, -10.0f});
        auto& view = cameraObject.AddComponent<engine::Camera>();
        view.set_fieldOfView(60.0f);
        view.set_targetTexture(target);
        for (auto [x, scale] : {std::pair(-2.0f, c.nearScale), std::pair(2.0f, c.farScale)}) {
            auto& object = local.CreateObject("square");
            object.transform().set_position({x, 0.0f, 0.0f});
            object.transform().set_localScale(glm::vec3(scale));
            object.AddComponent<engine::MeshRenderer>(detailed, material);
        }
        renderer->Render(view);
        EXPECT_EQ(renderer->stats().triangles, c.triangles);
        EXPECT_EQ(renderer->stats().drawCalls, c.drawCalls);
    }
}

TEST_F(RenderSceneTest, AMipmappedPictureDrawnSmallShowsTheAverageOfItsTexels) {
    // A black and white checkerboard of single texels, 64 across, drawn about 17 pixels across: a
    // mipmapped copy reads grey everywhere, a plain linear one picks out black or white texels. A texel
    // changed after the upload reaches the small copies too.
    constexpr int SIDE = 64;
    std::vector<glm::vec4> checks;
    for (int y = 0; y < SIDE; ++y) {
        // Neighbours differ in colour both ways, so the true average over an even block of texels
        // is 0.5.
        for (int x = 0; x < SIDE; ++x) {
            checks.emplace_back(glm::vec3(static_cast<float>((x + y) % 2)), 1.0f);
        }
    }
    const struct {
        engine::TextureFilter filter;
        bool grey;
    } cases[] = {{engine::TextureFilter::Mipmapped, true}, {engine::TextureFilter::Linear, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grey ? "mipmapped" : "linear");
        auto picture = std::make_shared<engine::Texture>(SIDE, SIDE, c.filter);
        picture->SetPixels(checks);
        auto material = engine::Material::Create({.shader = engine::ShaderKind::Unlit});
        material->set_mainTexture(picture);
        // About 3.7 texels fall on each pixel. Linear filtering blends only the nearest few and so
        // depends on where the pixel happens to land.
        engine::MeshRenderer& board = AddSquare("checks", {0.0f, 0.0f, 0.0f}, 1.0f, material);
        const engine::Image image = Draw();
        float darkest = 1.0f;
        float brightest = 0.0f;
        // Stays 0.1 inside the square's edge, so that no sample picks up the background.
        for (float x = -0.4f; x <= 0.4f; x += 0.1f) {
            for (float y = -0.4f; y <= 0.4f; y += 0.1f) {
                const float grey = AtWorld(image, {x, y, 0.0f}).r;
                darkest = std::min(darkest, grey);
                brightest = std::max(brightest, grey);
            }
        }
        // Works in both directions: the mipmapped board must stay within 0.35 to 0.65 at every
        // sample, and the linear one must leave that range at least once.
        EXPECT_EQ(darkest > 0.35f && brightest < 0.65f, c.grey) << darkest << " to " << brightest;
        if (c.grey) {
            const std::vector<glm::vec4> white(static_cast<size_t>(SIDE) * SIDE, glm::vec4(1.0f));
            picture->SetPixels(white);
            EXPECT_GT(AtWorld(Draw(), {0.0f, 0.0f, 0.0f}).r, 0.95f);
        }
        // The next board stands in the same place, so this one must stop drawing first.
        board.gameObject().SetActive(false);
    }
}

TEST_F(RenderSceneTest, ACutOutMeshLeavesOutItsSeeThroughTexelsAndAnEmptyLevelDrawsNothing) {
    // Four texels across, from clear to solid; a cut-out mesh draws the two over a half, solid.
    auto picture = std::make_shared<engine::Texture>(4, 1);
    // Alpha 0.1 and 0.4 fall below the half and are left out; 0.7 and 1.0 are kept and drawn
    // without blending.
    const glm::vec4 texels[] = {{1, 1, 1, 0.1f}, {1, 1, 1, 0.4f}, {1, 1, 1, 0.7f}, {1, 1, 1, 1.0f}};
    picture->SetPixels(texels);
    auto material = engine::Material::Create({.specular = glm::vec3(0.0f), .rimStrength = 0.0f});
    material->set_mainTexture(picture);
    auto cutOut = engine::Mesh::Create(Square(4.0f));
    cutOut->set_lighting(engine::Mesh::Lighting::PerVertex);
    cutOut->set_cutOut(true);
    scene.CreateObject("fin").AddComponent<engine::MeshRenderer>(cutOut, material);
    // A part whose far level has no triangles of its own: another part draws its pieces there.
    auto folded = engine::Mesh::Create(Square());
    // No object in a 200 pixel view comes near 10,000 pixels, so the empty level is always the one
    // chosen.
    folded->SetLowDetail(engine::Mesh::Create(engine::MeshData{}), 10000.0f);
    AddSquare("folded", {3.0f, 3.0f, -1.0f}, 1.0f, material).set_mesh(folded);

    engine::Image image = Draw();
    // Two triangles are the cut-out square alone.
    EXPECT_EQ(renderer->stats().triangles, 2) << "the folded part draws nothing";
    for (int texel = 0; texel < 4; ++texel) {
        // The square is 4 wide with four texels, one unit each, so the samples at -1.5, -0.5, 0.5
        // and 1.5 fall at the texel centres, where neighbours hardly mix in.
        const glm::vec4 colour = AtWorld(image, {-1.5f + static_cast<float>(texel), 0.0f, 0.0f});
        SCOPED_TRACE(texel);
        if (texel < 2) {
            EXPECT_EQ(colour, BACKGROUND);
        } else {
            EXPECT_GT(colour.g, 0.3f) << "drawn solid, lit";
        }
    }
}

TEST_F(RenderSceneTest, BadDataIsRefusedAndDrawsNothing) {
    engine::MeshData outOfRange = Square();
    outOfRange.indices.push_back(0);
    outOfRange.indices.push_back(1);
    // The square has only vertices 0 to 3, so index 9 points past the end. One such index rejects
    // the whole mesh, good triangles included.
    outOfRange.indices.push_back(9);
    engine::MeshData shortNormals = Square();
    // Three normals for four positions.
    shortNormals.normals.pop_back();
    for (const engine::MeshData& data : {outOfRange, shortNormals}) {
        auto mesh = engine::Mesh::Create(data);
        // Create still returns a mesh, but an empty one, so it can be given to a renderer without
        // a check for null.
        EXPECT_EQ(mesh->indexCount(), 0);
        auto& object = scene.CreateObject("broken");
        object.AddComponent<engine::MeshRenderer>(mesh, engine::Material::Create());
    }
    EXPECT_EQ(AtWorld(Draw(), {0.0f, 0.0f, 0.0f}), BACKGROUND);
    EXPECT_EQ(renderer->stats().drawCalls, 0);

    engine::Texture picture(2, 2);
    const glm::vec4 tooFew[] = {{1, 1, 1, 1}};
    // Four texels are needed and one is given. The call is ignored as a whole, leaving the texture
    // clear instead of partly written.
    picture.SetPixels(tooFew);
    EXPECT_EQ(picture.ReadPixels().rgba, std::vector<std::uint8_t>(2 * 2 * 4, 0))
        << "a wrong-sized array changes nothing";
}

TEST_F(RenderSceneTest, ATextureHoldsOnlyWhatWasUploadedAndARectangleChangesOnlyItsTexels) {
    // Tall enough that a whole upload goes up in several bands of rows.
    constexpr int W = 300;
    constexpr int H = 600;
    engine::Texture picture(W, H);
    EXPECT_EQ(picture.ReadPixels().rgba, std::vector<std::uint8_t>(W * H * 4, 0)) << "a new texture is clear";

    std::vector<glm::vec4> colours(W * H, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    picture.SetPixels(colours);
    // The array stays as large as the picture and is blue throughout. The rectangle picks which of
    // its texels are sent, so blue outside it would mean that too much was uploaded.
    std::fill(colours.begin(), colours.end(), glm::vec4(0.0f, 0.0f, 1.0f, 0.5f));
    // Rows counted from the bottom: this one sits near the top of the picture.
    picture.SetPixels(colours, {.x = 10, .y = 550, .width = 20, .height = 40});

    const engine::Image read = picture.ReadPixels();
    auto texel = [&](int x, int yFromBottom) {
        // Turns a row counted from the bottom into the image's row from the top: 550 becomes 600 -
        // 1 - 550 = 49.
        const std::uint8_t* p = &read.rgba[(static_cast<size_t>(H - 1 - yFromBottom) * W + x) * 4];
        return glm::u8vec4(p[0], p[1], p[2], p[3]);
    };
    const glm::u8vec4 red{255, 0, 0, 255};
    // Half alpha is 127.5 in 8 bits and is rounded up to 128.
    const glm::u8vec4 blue{0, 0, 255, 128};
    // The rectangle covers x = 10 to 29 and y = 550 to 589. Two opposite corners must be blue and
    // the texels one step outside them red.
    EXPECT_EQ(texel(10, 550), blue);
    EXPECT_EQ(texel(29, 589), blue);
    EXPECT_EQ(texel(9, 550), red);
    EXPECT_EQ(texel(30, 589), red);
    EXPECT_EQ(texel(10, 549), red);
    EXPECT_EQ(texel(29, 590), red);
    EXPECT_EQ(texel(0, 0), red);
    EXPECT_EQ(texel(W - 1, H - 1), red);

    // 8-bit colours go up unchanged, each row where its number from the bottom puts it.
    std::vector<glm::u8vec4> bytes(W * H);
    for (int y = 0; y < H; ++y) {
        // Writes the row number into the colour, split over two channels because it goes past 255:
        // row 550 is stored as 38 and 2, since 2 * 256 + 38 = 550. A row that ends up in the wrong
        // place thus names itself.
        std::fill_n(bytes.begin() + y * W, W, glm::u8vec4(0, y % 256, y / 256, 200));
    }
    // As high as the picture, so the upload has to keep its place from one band of rows to the
    // next.
    picture.SetPixels(bytes, {.x = 200, .y = 0, .width = 30, .height = H});
    const engine::Image again = picture.ReadPixels();
    for (int y : {0, 1, 299, 550, H - 1}) {
        const std::uint8_t* p = &again.rgba[(static_cast<size_t>(H - 1 - y) * W + 215) * 4];
        // Column 215 is in the middle of the strip. All texels of a source row are equal, so its
        // first one serves as the expected value.
        EXPECT_EQ(glm::u8vec4(p[0], p[1], p[2], p[3]), bytes[static_cast<size_t>(y) * W]) << "row " << y;
    }
    EXPECT_EQ(again.rgba[((H - 1 - 550) * W + 199) * 4], 255) << "outside the rectangle stays red";

    // An image goes up as it is, its first row at the top.
    engine::Image image{.width = 1, .height = 2, .rgba = {1, 2, 3, 4, 5, 6, 7, 8}};
    // Reading back gives the top row first, the same order as the image, so the bytes must come
    // out as they went in.
    EXPECT_EQ(engine::Texture::FromImage(image)->ReadPixels().rgba, image.rgba);
}

TEST_F(RenderSceneTest, ParticlesLiveTheirLifetimeAndStop) {
    auto glow = engine::Material::Create(
        {.shader = engine::ShaderKind::Particle, .blend = engine::BlendMode::Additive});
    auto& object = scene.CreateObject("bubbles");
    auto& bubbles = object.AddComponent<engine::ParticleSystem>(
        engine::ParticleSettings{.duration = 1.0f,
                                 .startLifetimeMin = 0.5f,
                                 .startLifetimeMax = 0.5f,
                                 .rateOverTime = 10.0f,
                                 .bursts = {{.time = 0.25f, .count = 5}},
                                 .maxParticles = 100},
        glow);
    EXPECT_TRUE(bubbles.isPlaying());
    bubbles.Simulate(0.2f);
    // Ten a second for 0.2 s makes two.
    EXPECT_EQ(bubbles.particleCount(), 2);
    bubbles.Simulate(0.1f); // the burst at 0.25 s and one more from the rate
    // The third from the rate plus the burst of five, on top of the two: 8.
    EXPECT_EQ(bubbles.particleCount(), 8);
    // Without an argument, Stop ends the flow of new particles but lets those alive run out their
    // time.
    bubbles.Stop();
    bubbles.Simulate(0.45f); // all but none are older than 0.5 s now
    EXPECT_EQ(bubbles.particleCount(), 0);
    EXPECT_FALSE(bubbles.isPlaying());
    // Emit works on a stopped system too, and its particles stay until they age or are cleared.
    bubbles.Emit(3);
    EXPECT_EQ(bubbles.particleCount(), 3);
    // With true, the living particles are removed at once as well.
    bubbles.Stop(true);
    EXPECT_EQ(bubbles.particleCount(), 0);
}

TEST_F(RenderSceneTest, ALoopingSystemBurstsAgainEveryCycle) {
    auto glow = engine::Material::Create({.shader = engine::ShaderKind::Particle});
    auto& pulse = scene.CreateObject("pulse").AddComponent<engine::ParticleSystem>(
        engine::ParticleSettings{.duration = 1.0f,
                                 .startLifetimeMin = 10.0f,
                                 .startLifetimeMax = 10.0f,
                                 .rateOverTime = 0.0f,
                                 .bursts = {{.time = 0.0f, .count = 5}, {.time = 0.5f, .count = 1}}},
        glow);
    // Particles live 10 s and the test covers 3.2 s, so none dies and each count is the running
    // total of the bursts.
    EXPECT_EQ(pulse.particleCount(), 5);
    pulse.Simulate(0.6f);
    // The clock is at 0.6, past the burst at 0.5: 5 + 1 = 6.
    EXPECT_EQ(pulse.particleCount(), 6);
    pulse.Simulate(0.6f); // past the end: the next cycle's burst at 0 goes out
    EXPECT_EQ(pulse.particleCount(), 11);
    // A long step fires each burst at most once: the one at 0.5, then the next cycle's at 0.
    pulse.Simulate(2.0f);
    EXPECT_TRUE(pulse.isPlaying());
    // The clock goes from 1.2 to 3.2 and passes four burst times, yet each burst counts once: 11 +
    // 1 + 5 = 17. Firing all four would give 23.
    EXPECT_EQ(pulse.particleCount(), 17);
}

} // namespace
