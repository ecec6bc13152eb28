/*
 * Sets up the glass pane that grows moss and is scrubbed by touch, and the Main object that links
 * it to the tank. The pane is a picture on a canvas of its own, with a painter component that
 * receives the pointer events. The painter is added while its object is inactive, given its
 * pictures, brushes and callbacks, and woken last. Main then gets the painter, the floor and,
 * where there is one, the scenery. The floor and scenery must exist beforehand, and the screen
 * canvas must come afterwards, because it looks these objects up by name.
 */
#include "scene/MossGlass.h"

#include "content/moss/MossArt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/moss/Main.h"
#include "game/moss/MossCollider.h"
#include "game/moss/PaintScript.h"
#include "game/sim/FoodShrimp.h"
#include "scene/MainScene.h"
#include "scene/TankArt.h"
#include "scene/TankLayers.h"
#include "scene/TankPictures.h"
#include "scene/TankScenery.h"

namespace scene {
namespace {

// The glass picture covers the portrait frame of the screen canvas: 1080 x 1920 canvas units.
constexpr glm::vec2 GLASS_SIZE{1080.0f, 1920.0f};
// The canvas of the glass draws under every other canvas.
constexpr int GLASS_SORTING_ORDER = -100;

// The painter refers to a patch by this template's name only. The layer is set before the collider
// is added, so the collider starts out in the moss layer.
void RegisterMossTemplate(engine::Scene& scene) {
    scene.RegisterTemplate(MOSS_TEMPLATE, [](engine::GameObject& root) {
        root.set_layer(TankLayers::MOSS);
        root.AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.radius = MOSS_COLLIDER_RADIUS});
        root.AddComponent<game::MossCollider>();
    });
}

// A burst of glints over the middle of the glass, at the depth of the patches.
engine::ParticleSystem& AddCleanSparkle(engine::Scene& scene, const TankGeometry& geometry) {
    // Additive glints brighten what is behind them, and without depth writing they do not cut
    // holes into one another.
    auto material = engine::Material::Create({.shader = engine::ShaderKind::Particle,
                                              .blend = engine::BlendMode::Additive,
                                              .depthWrite = false,
                                              .renderQueue = 3200});
    material->set_mainTexture(engine::Texture::FromImage(content::PaintSparkle()));
    // With a rate of zero, only the two bursts emit: 45 + 25 = 70 glints, which fits the limit of
    // 80. The last are born at 0.25 seconds and live up to 1.4, so the effect is over after 1.65
    // seconds. It does not start by itself; something has to play it.
    engine::ParticleSettings settings{.duration = 1.5f,
                                      .looping = false,
                                      .playOnAwake = false,
                                      .startLifetimeMin = 0.7f,
                                      .startLifetimeMax = 1.4f,
                                      .startSpeedMin = 0.02f,
                                      .startSpeedMax = 0.12f,
                                      .startSizeMin = 0.03f,
                                      .startSizeMax = 0.08f,
                                      .startColor = {1.0f, 0.98f, 0.9f, 0.9f},
                                      .rateOverTime = 0.0f,
                                      .bursts = {{.time = 0.0f, .count = 45}, {.time = 0.25f, .count = 25}},
                                      .shape = engine::EmitterShape::Sphere,
                                      .radius = 0.45f,
                                      .sizeOverLifetimeStart = 0.4f,
                                      .sizeOverLifetimeEnd = 1.2f,
                                      .colorOverLifetimeEnd = {1.0f, 1.0f, 1.0f, 0.0f},
                                      .maxParticles = 80};
    engine::GameObject& sparkle = scene.CreateObject("CleanParticle");
    sparkle.transform().set_position(geometry.cameraPosition +
                                     glm::vec3(0.0f, 0.0f, game::PaintScript::MOSS_DEPTH));
    return sparkle.AddComponent<engine::ParticleSystem>(settings, material);
}

// Turns a member function of the painter into an event callback. It keeps a handle instead of a
// pointer, so an event that arrives after the painter is gone is dropped.
template <typename Handler>
std::function<void(const engine::ui::PointerEvent&)> Bind(engine::Handle<game::PaintScript> painter,
                                                          Handler handler) {
    return [painter, handler](const engine::ui::PointerEvent& event) {
        if (game::PaintScript* p = painter.get()) {
            (p->*handler)(event);
        }
    };
}

} // namespace

void BuildMossGlass(engine::Scene& scene, const TankGeometry& geometry) {
    RegisterMossTemplate(scene);
    // Without tank art nothing is drawn: the painter gets no picture to show and no sparkle, and
    // the object CleanParticle is not created. The brushes, callbacks and pointer events are set
    // up either way.
    const bool draws = TankArt::current() != nullptr;
    engine::GameObject& container = scene.CreateObject("MossContainer");

    // The screen canvas finds the picture by the path GlassCanvas/rawImageRT, so both names are
    // fixed.
    engine::GameObject& canvasObject = scene.CreateObject("GlassCanvas");
    auto& canvas = canvasObject.AddComponent<engine::ui::Canvas>();
    canvas.sortingOrder = GLASS_SORTING_ORDER;
    // The painter reads its pictures when it is enabled: the object wakes once they are set.
    engine::GameObject& glass = scene.CreateObject("rawImageRT", &canvasObject.transform());
    glass.SetActive(false);
    auto& rect = glass.AddComponent<engine::ui::RectTransform>();
    rect.sizeDelta = GLASS_SIZE;
    auto& picture = glass.AddComponent<engine::ui::RawImage>();
    auto& painter = glass.AddComponent<game::PaintScript>();
    painter.mossTemplate = MOSS_TEMPLATE;
    painter.mossContainer = container;
    // No patch shows before the moss is restored a few frames in, so the picture may still be painting.
    painter.originalTex = TakeMossPicture();
    // Only stores the function. The background painting starts when the painter calls it, not
    // during this setup.
    painter.paintOriginal = [] { return engine::PaintInBackground(content::PaintMossPicture); };
    painter._eraser = content::PaintEraserBrush();
    painter._mossBrush = content::PaintMossBrush();
    painter.clearColor = glm::vec4(content::MOSS_CLEAR_COLOUR, 0.0f);
    if (draws) {
        painter.glassPicture = picture;
        painter.cleanParticle = AddCleanSparkle(scene, geometry);
    }
    // On the same object as the picture, so presses on the glass reach the painter. All three
    // stages of a stroke go to one painter, which can follow it from start to end.
    auto& trigger = glass.AddComponent<engine::ui::EventTrigger>();
    trigger.pointerDown = Bind(painter, &game::PaintScript::pointerDown);
    trigger.pointerMove = Bind(painter, &game::PaintScript::pointerMove);
    trigger.pointerUp = Bind(painter, &game::PaintScript::pointerUp);
    glass.SetActive(true);

    auto& main = scene.CreateObject("Main").AddComponent<game::Main>();
    main.ps = painter;
    main.shrimpPlane = scene.Find(game::FoodShrimp::FLOOR_NAME);
    // The background and the floor move together, so that the sand always runs into the picture's bank.
    main.bgOffsetScale = 2.0f * geometry.floorRisePerCanvasUnit;
    // Must equal the background's factor, or the two drift apart. Both are twice the rise that
    // FloorY uses per unit: on a canvas of 1920 units FloorY rises by 418 * 0.000583333, about
    // 0.244, and this factor gives the same rise for an offset of 209, half as much.
    main.floorOffsetScale = 2.0f * geometry.floorRisePerCanvasUnit;
    // The height starts from the lowest floor, the one for offset 0, and not from floorCentre.y.
    // Only the depth is taken from the floor's centre.
    main.floorBase = {0.0f, geometry.floorLowestY, geometry.floorCentre.z};
    if (auto* scenery = scene.FindObjectOfType<TankScenery>()) {
        main.bgTrans = scenery->bgTrans;
        main.bubbleObject = scenery->bubbleObject;
        // Holds a handle, so a call made after the scenery has been destroyed does nothing.
        main.showBackgroundPicture = [handle = engine::Handle<TankScenery>(scenery)] {
            if (TankScenery* pictures = handle.get()) {
                pictures->UpdateBG();
            }
        };
    }
}

} // namespace scene
