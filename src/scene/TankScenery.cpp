#include "scene/TankScenery.h"

#include "content/scenery/Scenery.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/anim/DistortionMove.h"
#include "game/anim/SunShaft.h"
#include "game/core/DataManager.h"
#include "game/sim/Boundary.h"
#include "game/sim/FoodShrimp.h"
#include "scene/MainScene.h"
#include "scene/Quad.h"
#include "scene/TankArt.h"
#include "scene/TankBackdrop.h"
#include "scene/TankDecor.h"
#include "scene/TankLayers.h"
#include "scene/TankPictures.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace scene {
namespace {

constexpr float BACK_Z = TankScenery::BACK_Z;
constexpr float BACKGROUND_SIDE = TankScenery::BACKGROUND_SIDE;
constexpr float FLOOR_HALF_WIDTH = TankScenery::FLOOR_HALF_WIDTH;
constexpr float NEAR_Z = TankScenery::NEAR_Z;
constexpr float SURFACE_Y = TankScenery::SURFACE_Y;
// How strongly the surface shows in the brightest moods; darker ones dim it with their light shafts.
constexpr float SURFACE_ALPHA = 0.75f;
// Haze per world unit of water: an animal at the back of the fishes' box is about a third of the way
// into the water's colour, one at the glass not at all.
constexpr float WATER_DENSITY = 0.16f;
// World units from the surface down to where the water has taken its full share of the light's red.
constexpr float DEPTH_RANGE = 3.0f;
// Fish near the surface catch its focused light: up to half again as bright in the brightest bands.
constexpr float CAUSTICS = 0.5f;
// Behind the background plane, where no view looks: the open water's colour, opaque.
constexpr glm::vec4 BACKDROP_CLEAR{0.03f, 0.16f, 0.24f, 1.0f};
// The sand is solid up to this depth and fades into the background picture behind it.
constexpr float SAND_FADE_Z = BACK_Z - 0.675f;
constexpr int SAND_ROWS = 24;
constexpr int SAND_COLUMNS = 24;
// Behind the floor animals' strip the sand rises into a bank this high at the back.
constexpr float SAND_BANK_Z = BACK_Z - 1.35f;
constexpr float SAND_BANK_RISE = 0.33f;
// One repeat of the sand picture, in world units.
constexpr float SAND_TILE = 1.125f;

struct ShaftDef {
    float x;
    float z;
    float width;
    float tilt; // degrees about the view axis
    float brightness;
};
constexpr ShaftDef SHAFTS[] = {
    {.x = -0.63f, .z = 1.65f, .width = 0.63f, .tilt = -9.0f, .brightness = 0.32f},
    {.x = 0.12f, .z = 2.4f, .width = 0.45f, .tilt = -7.0f, .brightness = 0.26f},
    {.x = 0.825f, .z = 1.35f, .width = 0.54f, .tilt = -11.0f, .brightness = 0.22f},
};

// A sheet over the tank's width from `nearZ` to `farZ`, cut into `rows` strips along its depth and
// `columns` across, so that `colourAt(z)` can shade it along its depth and `heightAt(x, z)` shape it.
// Faces up, or down when `facesDown`; the texture repeats every `tile`.
template <typename ColourAt, typename HeightAt>
engine::MeshData Sheet(float halfWidth, float nearZ, float farZ, int rows, int columns, float tile,
                       bool facesDown, ColourAt colourAt, HeightAt heightAt) {
    engine::MeshData data;
    const glm::vec3 normal{0.0f, facesDown ? -1.0f : 1.0f, 0.0f};
    const auto across = static_cast<std::uint32_t>(columns + 1);
    for (int i = 0; i <= rows; ++i) {
        const float z = glm::mix(nearZ, farZ, static_cast<float>(i) / static_cast<float>(rows));
        const glm::vec4 colour = colourAt(z);
        for (int j = 0; j <= columns; ++j) {
            const float x =
                glm::mix(-halfWidth, halfWidth, static_cast<float>(j) / static_cast<float>(columns));
            data.positions.emplace_back(x, heightAt(x, z), z);
            data.normals.push_back(normal);
            data.uvs.emplace_back(x / tile, -z / tile);
            data.colours.push_back(colour);
        }
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(rows); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(columns); ++j) {
            const std::uint32_t a = i * across + j;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + across + 1;
            const std::uint32_t d = a + across;
            if (facesDown) {
                data.indices.insert(data.indices.end(), {a, b, c, a, c, d});
            } else {
                data.indices.insert(data.indices.end(), {a, c, b, a, d, c});
            }
        }
    }
    return data;
}

engine::GameObject& Drawn(engine::Scene& scene, const char* name, engine::Transform* parent,
                          const engine::MeshData& mesh, std::shared_ptr<engine::Material> material) {
    engine::GameObject& object = scene.CreateObject(name, parent);
    object.AddComponent<engine::MeshRenderer>(engine::Mesh::Create(mesh), std::move(material));
    return object;
}

std::shared_ptr<engine::Texture> Repeating(const engine::Image& image) {
    return engine::Texture::FromImage(image, engine::TextureFilter::Linear, engine::TextureWrap::Repeat);
}

void AddBackground(engine::Scene& scene, TankScenery& scenery, const std::shared_ptr<engine::Texture>& ripple,
                   float lowestFloorY) {
    scenery.bgMaterial = engine::Material::Create(
        {.shader = engine::ShaderKind::Unlit, .renderQueue = 1000, .distortion = 0.004f});
    scenery.bgMaterial->SetTexture("_BumpMap", ripple);
    scenery.bgMaterial->SetTextureScale("_BumpMap", {2.0f, 2.0f});
    // The plane reaches above the square picture, where the picture's first row (plain water) is
    // stretched, so that the tallest phones see water behind the surface rather than the picture's edge.
    const float half = BACKGROUND_SIDE * 0.5f;
    const float extra = TankScenery::BACKGROUND_TOP_EXTRA * 0.5f;
    // At height 0 the plane stands where the lowest floor needs it; the layout raises both together.
    const float lowest = TankScenery::BackgroundHeight(lowestFloorY);
    engine::GameObject& plane =
        Drawn(scene, "BG", nullptr,
              Quad({0.0f, lowest + extra, 0.0f}, {half, 0.0f, 0.0f}, {0.0f, half + extra, 0.0f},
                   -TankScenery::BACKGROUND_TOP_EXTRA / BACKGROUND_SIDE),
              scenery.bgMaterial);
    plane.transform().set_position({0.0f, 0.0f, BACK_Z});
    plane.set_layer(TankLayers::BACKDROP);
    plane.AddComponent<game::DistortionMove>().mat = scenery.bgMaterial;
    scenery.bgTrans = plane;
    scenery.bgTextures.resize(content::BACKGROUND_NUM);
}

// The mean colour of the middle half of a picture's width between two fractions of its height (from
// the top).
glm::vec3 MeanColour(const engine::Image& picture, float top, float bottom) {
    glm::dvec3 sum(0.0);
    int count = 0;
    const auto row = [&](float fraction) {
        return static_cast<int>(static_cast<float>(picture.height) * fraction);
    };
    for (int y = row(top); y < row(bottom); ++y) {
        for (int x = picture.width / 4; x < picture.width * 3 / 4; ++x) {
            const std::uint8_t* p = &picture.rgba[static_cast<size_t>((y * picture.width + x) * 4)];
            sum += glm::dvec3(p[0], p[1], p[2]);
            ++count;
        }
    }
    return count > 0 ? glm::vec3(sum / (255.0 * count)) : glm::vec3(0.5f);
}

float Luminance(glm::vec3 colour) {
    return glm::dot(colour, glm::vec3(0.2126f, 0.7152f, 0.0722f));
}

// The light of a neutral tank, and how much of a picture's hue its water gives the ambient light and
// its surface the light from above.
const engine::RenderSettings NEUTRAL{};
constexpr float AMBIENT_HUE = 0.65f;
constexpr float KEY_HUE = 0.45f;
// Darker water lets less light down: a night or blackwater tank is dimmer, never black.
constexpr float DIMMEST = 0.6f;

// A light of the neutral one's brightness turned `share` of the way toward the hue of `colour`, and
// dimmed as far as `colour` is darker than mid-grey.
glm::vec3 WaterLight(glm::vec3 colour, glm::vec3 neutral, float share) {
    const float luminance = std::max(Luminance(colour), 0.02f);
    const glm::vec3 hue = colour / luminance * Luminance(neutral);
    const float brightness = std::clamp(0.45f + luminance, DIMMEST, 1.0f);
    return glm::mix(neutral, hue, share) * brightness;
}

// How light reaches the sand at world depth z: most under the light shafts in the middle of the tank,
// less toward the glass, and fading into the water's blue toward the back, with a soft shadow where the
// sand runs under the background.
glm::vec4 SandLight(float z) {
    const float lit = 1.0f - 0.28f * glm::smoothstep(0.3f, -4.2f, z);
    const float far = glm::smoothstep(0.3f, BACK_Z, z);
    const glm::vec3 haze = glm::mix(glm::vec3(1.0f), glm::vec3(0.62f, 0.7f, 0.76f), far);
    const float shadow = 1.0f - 0.3f * glm::smoothstep(BACK_Z - 1.05f, BACK_Z - 0.375f, z);
    // The last stretch fades into the picture's own far bank, so the two meet without a line.
    const float fade = 1.0f - glm::smoothstep(SAND_FADE_Z, BACK_Z - 0.03f, z);
    return {haze * lit * shadow, fade};
}

void AddFloor(engine::Scene& scene, engine::GameObject& floor, TankScenery& scenery) {
    auto sand = Repeating(TakeSandFloorPicture());
    // Drawn after every solid body, so that the sand they hide costs little. Up to where it starts to
    // fade it is solid and needs no blending, which would read every pixel under it; the strip behind is
    // blended so that its far edge can fade into the background.
    auto solid = engine::Material::Create({.shader = engine::ShaderKind::Unlit, .renderQueue = 2500});
    auto fading = engine::Material::Create(
        {.shader = engine::ShaderKind::Unlit, .blend = engine::BlendMode::Alpha, .renderQueue = 2500});
    // The strips end on the same rows as one sheet would, so the two parts meet without a seam.
    const float rowDepth = (BACK_Z - NEAR_Z) / static_cast<float>(SAND_ROWS);
    const int solidRows = static_cast<int>(std::floor((SAND_FADE_Z - NEAR_Z) / rowDepth));
    const float solidEnd = NEAR_Z + rowDepth * static_cast<float>(solidRows);
    // The sheets are built in world depths and placed so that the floor object keeps its own z.
    const float floorZ = floor.transform().position().z;
    const struct {
        const char* name;
        std::shared_ptr<engine::Material> material;
        float nearZ;
        float farZ;
        int rows;
    } parts[] = {{"Sand", solid, NEAR_Z, solidEnd, solidRows},
                 {"SandFar", fading, solidEnd, BACK_Z, SAND_ROWS - solidRows}};
    for (const auto& part : parts) {
        part.material->set_mainTexture(sand);
        scenery.sandMaterials.push_back(part.material);
        engine::GameObject& sheet =
            Drawn(scene, part.name, &floor.transform(),
                  Sheet(FLOOR_HALF_WIDTH, part.nearZ, part.farZ, part.rows, SAND_COLUMNS, SAND_TILE, false,
                        SandLight, TankScenery::SandHeight),
                  part.material);
        sheet.transform().set_localPosition({0.0f, 0.0f, -floorZ});
    }
}

// The water's surface seen from below: a bright, rippling sheet over the top of the view, clear at the
// back where it meets the background and brightest toward the glass.
glm::vec4 SurfaceLight(float z) {
    return {1.0f, 1.0f, 1.0f, glm::smoothstep(BACK_Z, -0.75f, z)};
}

engine::GameObject& AddSurface(engine::Scene& scene, TankScenery& scenery,
                               const std::shared_ptr<engine::Texture>& ripple) {
    auto material = engine::Material::Create({.shader = engine::ShaderKind::Unlit,
                                              .color = {0.9f, 0.98f, 1.0f, SURFACE_ALPHA},
                                              .blend = engine::BlendMode::Alpha,
                                              .depthWrite = false,
                                              .renderQueue = 3000,
                                              .distortion = 0.03f});
    material->set_mainTexture(Repeating(TakeSurfaceShimmerPicture()));
    scenery.surfaceMaterial = material;
    material->SetTexture("_BumpMap", ripple);
    material->SetTextureScale("_BumpMap", {0.5f, 0.5f});
    engine::GameObject& surface = Drawn(scene, "WaterSurface", nullptr,
                                        Sheet(FLOOR_HALF_WIDTH, NEAR_Z, BACK_Z, 16, 1, 1.8f, true,
                                              SurfaceLight, [](float, float) { return SURFACE_Y; }),
                                        material);
    // Seen from below, the surface is never in front of anything under it, so it can be drawn with the
    // background, under everything else.
    surface.set_layer(TankLayers::BACKDROP);
    surface.AddComponent<game::DistortionMove>().mat = material;
    return surface;
}

void AddShafts(engine::Scene& scene, TankScenery& scenery) {
    const engine::Image image = content::PaintSunShaft();
    auto picture = engine::Texture::FromImage(image);
    for (const ShaftDef& def : SHAFTS) {
        auto material = engine::Material::Create({.shader = engine::ShaderKind::Unlit,
                                                  .color = {1.0f, 0.96f, 0.84f, def.brightness},
                                                  .blend = engine::BlendMode::Additive,
                                                  .depthWrite = false,
                                                  .renderQueue = 3100});
        material->set_mainTexture(picture);
        scenery.shaftMaterials.push_back(material);
        const float height = 3.3f;
        // Texels this faint add less than half a step of the screen's 8 bits even at full brightness,
        // so the shaft is drawn only over the part of its picture brighter than that.
        const int faint = static_cast<int>(0.5f / def.brightness);
        engine::GameObject& shaft =
            Drawn(scene, "SunShaft", nullptr,
                  Outline(image, faint, {0.0f, -height * 0.5f, 0.0f}, {def.width * 0.5f, 0.0f, 0.0f},
                          {0.0f, height * 0.5f, 0.0f}),
                  material);
        shaft.transform().set_position({def.x, SURFACE_Y + 0.075f, def.z});
        shaft.transform().set_eulerAngles({0.0f, 0.0f, def.tilt});
        shaft.AddComponent<game::SunShaft>();
        // Soft and far from every edge, a shaft looks the same drawn into the backdrop's smaller picture
        // as over the tank, and there it costs a band's share of a quarter of the pixels. It sways a
        // small fraction of a pixel per frame, so the bands drawn in turn show no seam.
        shaft.set_layer(TankLayers::BACKDROP);
    }
}

engine::GameObject& AddBubbles(engine::Scene& scene, engine::GameObject& floor) {
    auto material = engine::Material::Create({.shader = engine::ShaderKind::Particle,
                                              .blend = engine::BlendMode::Alpha,
                                              .depthWrite = false,
                                              .renderQueue = 3050});
    material->set_mainTexture(engine::Texture::FromImage(content::PaintBubble()));
    // They rise about four fifths of the way to the surface before they fade.
    engine::ParticleSettings settings{.startLifetimeMin = 7.5f,
                                      .startLifetimeMax = 8.4f,
                                      .startSpeedMin = 0.28f,
                                      .startSpeedMax = 0.33f,
                                      .startSizeMin = 0.012f,
                                      .startSizeMax = 0.028f,
                                      .startColor = {1.0f, 1.0f, 1.0f, 0.8f},
                                      .rateOverTime = 4.0f,
                                      .bursts = {},
                                      .radius = 0.015f,
                                      .coneAngle = 4.0f,
                                      .sizeOverLifetimeEnd = 1.3f,
                                      .maxParticles = 60};
    engine::GameObject& bubbles = scene.CreateObject("Bubble", &floor.transform());
    bubbles.transform().set_localPosition({0.675f, 0.0f, 1.05f});
    // The emitter's cone opens along its forward axis; turned up, the bubbles rise.
    bubbles.transform().set_localEulerAngles({-90.0f, 0.0f, 0.0f});
    bubbles.AddComponent<engine::ParticleSystem>(settings, material);
    bubbles.SetActive(false);
    return bubbles;
}

} // namespace

float TankScenery::SandHeight(float x, float z) {
    const float bank = glm::smoothstep(SAND_BANK_Z, BACK_Z, z);
    const float dunes = 0.7f + 0.2f * std::sin(1.5f * x + 0.8f) + 0.1f * std::sin(3.9f * x + 2.1f);
    return -0.02f + SAND_BANK_RISE * bank * dunes;
}

void TankScenery::UpdateBG() {
    if (!bgMaterial || bgTextures.empty()) {
        return;
    }
    const int type = std::clamp(game::DataManager::bg_type(), 0, static_cast<int>(bgTextures.size()) - 1);
    auto& picture = bgTextures[static_cast<size_t>(type)];
    _moods.resize(bgTextures.size());
    if (!picture) {
        engine::Image painted = TakeBackgroundPicture(type);
        _moods[static_cast<size_t>(type)] = {.lower = MeanColour(painted, 0.6f, 0.8f),
                                             .water = MeanColour(painted, 0.2f, 0.35f),
                                             .surface = MeanColour(painted, 0.0f, 0.12f)};
        picture = engine::Texture::FromImage(painted);
    }
    bgMaterial->set_mainTexture(picture);

    const Mood& mood = _moods[static_cast<size_t>(type)];
    const float light = Luminance(mood.lower);
    if (renderer != nullptr) {
        engine::RenderSettings& water = renderer->settings();
        water.waterColor = mood.water;
        water.ambientColor = WaterLight(mood.water, NEUTRAL.ambientColor, AMBIENT_HUE);
        water.lightColor = WaterLight(mood.surface, NEUTRAL.lightColor, KEY_HUE);
    }
    const glm::vec3 sandTint = content::BackgroundSand(type) / content::SAND_FLOOR_MEAN;
    for (const auto& sand : sandMaterials) {
        sand->set_color({sandTint, 1.0f});
    }
    for (size_t i = 0; i < shaftMaterials.size() && i < std::size(SHAFTS); ++i) {
        glm::vec4 colour = shaftMaterials[i]->color();
        colour.a = SHAFTS[i].brightness * std::clamp(light * 2.2f, 0.35f, 1.0f);
        shaftMaterials[i]->set_color(colour);
    }
    if (surfaceMaterial) {
        glm::vec4 colour = surfaceMaterial->color();
        colour.a = SURFACE_ALPHA * std::clamp(light * 2.2f, 0.45f, 1.0f);
        surfaceMaterial->set_color(colour);
    }
}

void BuildTankScenery(engine::Scene& scene, const TankGeometry& geometry) {
    TankArt::AddTo(scene);
    engine::GameObject* cameraObject = scene.Find("Main Camera");
    if (cameraObject == nullptr) {
        return;
    }
    auto& camera = cameraObject->AddComponent<engine::Camera>();
    camera.set_nearClipPlane(0.5f);
    camera.set_farClipPlane(30.0f);
    camera.set_cullingMask(~((1u << TankLayers::THUMBNAIL) | (1u << TankLayers::BACKDROP)));
    if (TankArt::current() == nullptr) {
        return;
    }
    // TankBackdrop orders it before or after the tank's camera each frame. The background plane fills
    // every view; the water's colour behind it only keeps the picture opaque, so that the tank's camera
    // can lay it down without blending.
    engine::GameObject& far = scene.CreateObject("BackdropCamera", &cameraObject->transform());
    auto& farCamera = far.AddComponent<engine::Camera>();
    farCamera.set_clearFlags(engine::CameraClearFlags::SolidColor);
    farCamera.set_backgroundColor(BACKDROP_CLEAR);
    farCamera.set_cullingMask(1u << TankLayers::BACKDROP);
    auto& backdrop = far.AddComponent<TankBackdrop>();
    engine::GameObject* floor = scene.Find(game::FoodShrimp::FLOOR_NAME);
    auto& scenery = scene.CreateObject("Scenery").AddComponent<TankScenery>();
    scenery.renderer = &TankArt::current()->renderer();
    // The haze begins at the front of the fishes' box, so that it sets the back of the tank apart from
    // its front instead of veiling every animal alike.
    scenery.renderer->settings().fogStart =
        geometry.boundaryCentre.z - game::Boundary::PORTRAIT_SIZE.z * 0.5f - geometry.cameraPosition.z;
    scenery.renderer->settings().waterDensity = WATER_DENSITY;
    scenery.renderer->settings().surfaceHeight = SURFACE_Y;
    scenery.renderer->settings().depthRange = DEPTH_RANGE;
    scenery.renderer->settings().caustics = CAUSTICS;
    auto ripple = Repeating(TakeRippleMapPicture());
    AddBackground(scene, scenery, ripple, geometry.floorLowestY);
    engine::GameObject& surface = AddSurface(scene, scenery, ripple);
    for (engine::GameObject* drawn : {scenery.bgTrans.get(), &surface}) {
        backdrop.watched.emplace_back(drawn->GetComponent<engine::MeshRenderer>());
    }
    AddShafts(scene, scenery);
    if (floor != nullptr) {
        AddFloor(scene, *floor, scenery);
        AddTankDecor(scene, *floor);
        scenery.bubbleObject = AddBubbles(scene, *floor);
    }
}

} // namespace scene
