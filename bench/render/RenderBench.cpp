// Frame time of drawing N fish-sized meshes offscreen at phone resolutions, through the Lit shader.
// Each frame moves every fish a little (so world matrices are rebuilt), draws and waits for the GPU.
//
//   build/bench/render/nerilo_render_bench
#include "common/HeadlessContext.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/InstancedRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "platform/device/Window.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

namespace {

// A fish-sized body with outward-facing triangles: an ellipsoid of 16 x 12 segments (221
// vertices, 384 triangles), 0.25 long.
engine::MeshData FishBody() {
    constexpr int AROUND = 16;
    constexpr int ALONG = 12;
    engine::MeshData data;
    for (int i = 0; i <= ALONG; ++i) {
        float t = static_cast<float>(i) / ALONG * 3.1415927f;
        for (int j = 0; j <= AROUND; ++j) {
            float a = static_cast<float>(j) / AROUND * 6.2831853f;
            glm::vec3 unit(std::sin(t) * std::cos(a), std::sin(t) * std::sin(a), std::cos(t));
            data.positions.push_back(unit * glm::vec3(0.03f, 0.06f, 0.125f));
            data.normals.push_back(unit);
            data.uvs.emplace_back(static_cast<float>(j) / AROUND, static_cast<float>(i) / ALONG);
        }
    }
    for (int i = 0; i < ALONG; ++i) {
        for (int j = 0; j < AROUND; ++j) {
            auto a = static_cast<std::uint32_t>(i * (AROUND + 1) + j);
            auto b = a + AROUND + 1;
            data.indices.insert(data.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return data;
}

platform::Window* Context() {
    return HeadlessContext(64, 64);
}

glm::vec3 RandomTankPoint() {
    return {engine::R(-0.7f, 0.7f), engine::R(-0.8f, 0.8f), engine::R(0.0f, 1.5f)};
}

// The tank's camera looking at the school through the front glass.
engine::Camera& AddCamera(engine::Scene& scene, int width, int height) {
    auto& object = scene.CreateObject("Main Camera");
    object.transform().set_position({0.0f, 0.0f, -6.5f});
    auto& camera = object.AddComponent<engine::Camera>();
    camera.set_fieldOfView(20.0f);
    camera.set_targetTexture(engine::RenderTarget::Create(width, height));
    camera.set_clearFlags(engine::CameraClearFlags::SolidColor);
    return camera;
}

void DrawFrames(benchmark::State& state, engine::Renderer& renderer, engine::Camera& camera,
                const std::function<void(float)>& move) {
    float phase = 0.0f;
    for (auto _ : state) {
        phase += 0.01f;
        move(phase);
        renderer.Render(camera);
        glFinish();
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
}

// `count` game objects with one MeshRenderer each, scattered in the tank and turning every frame.
template <typename MeshPtr, typename MaterialPtr>
void DrawTurningObjects(benchmark::State& state, MeshPtr mesh, MaterialPtr material, int width, int height,
                        int count) {
    engine::Random::Seed(1);
    engine::Scene scene;
    engine::Renderer renderer;
    auto& camera = AddCamera(scene, width, height);
    std::vector<engine::Transform*> fish;
    for (int i = 0; i < count; ++i) {
        auto& object = scene.CreateObject("fish");
        object.transform().set_position(RandomTankPoint());
        object.AddComponent<engine::MeshRenderer>(mesh, material);
        fish.push_back(&object.transform());
    }
    DrawFrames(state, renderer, camera, [&fish](float phase) {
        for (engine::Transform* t : fish) {
            t->set_eulerAngles({0.0f, phase * 50.0f, 0.0f});
        }
    });
}

// The game's case: one game object with a MeshRenderer per fish, batched by the renderer.
void BM_FishObjects(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    DrawTurningObjects(state, engine::Mesh::Create(FishBody()),
                       engine::Material::Create({.color = {0.9f, 0.5f, 0.2f, 1.0f}}),
                       static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                       static_cast<int>(state.range(2)));
}

// Crowds without game objects: one InstancedRenderer whose instance list is rewritten every frame.
void BM_FishInstances(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    engine::Random::Seed(1);
    engine::Scene scene;
    engine::Renderer renderer;
    auto& camera = AddCamera(scene, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto& school = scene.CreateObject("school").AddComponent<engine::InstancedRenderer>(
        engine::Mesh::Create(FishBody()), engine::Material::Create({.color = {0.9f, 0.5f, 0.2f, 1.0f}}));
    std::vector<glm::vec3> positions;
    for (int i = 0; i < state.range(2); ++i) {
        positions.push_back(RandomTankPoint());
    }
    school.instances().resize(positions.size());
    DrawFrames(state, renderer, camera, [&](float phase) {
        glm::mat4 turn = glm::rotate(glm::mat4(1.0f), phase, glm::vec3(0.0f, 1.0f, 0.0f));
        for (size_t i = 0; i < positions.size(); ++i) {
            school.instances()[i].model = glm::translate(glm::mat4(1.0f), positions[i]) * turn;
        }
    });
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"w", "h", "fish"});
    for (auto [width, height] : {std::pair(540, 960), std::pair(750, 1334)}) {
        for (int count : {100, 1000, 10000}) {
            benchmark->Args({width, height, count});
        }
    }
    benchmark->Unit(benchmark::kMillisecond);
}

// What the renderer itself costs per object (gathering, sorting, batching, uploading), with a mesh
// of one triangle so that Mesa's software vertex work does not hide it.
void BM_RendererOverhead(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    engine::MeshData triangle;
    triangle.positions = {{-0.01f, 0.0f, 0.0f}, {0.01f, 0.0f, 0.0f}, {0.0f, 0.01f, 0.0f}};
    triangle.indices = {0, 2, 1};
    DrawTurningObjects(state, engine::Mesh::Create(triangle), engine::Material::Create(), 540, 960,
                       static_cast<int>(state.range(0)));
}

// A full-screen picture edited as float colours and pushed to the GPU, as the glass painter does up
// to 30 times a second while a finger scrubs.
void BM_TextureSetPixelsAndApply(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    auto width = static_cast<int>(state.range(0));
    auto height = static_cast<int>(state.range(1));
    engine::Texture texture(width, height);
    std::vector<glm::vec4> colours(static_cast<size_t>(width) * static_cast<size_t>(height), glm::vec4(0.5f));
    for (auto _ : state) {
        colours[static_cast<size_t>(state.iterations()) % colours.size()].a = 0.0f;
        texture.SetPixels(colours);
        glFinish();
    }
}

// A school of ten kinds whose see-through fins make every material alpha-blended: drawn far to near,
// so only neighbours of the same kind share a draw.
void BM_SeeThroughMixedSchool(benchmark::State& state) {
    if (Context() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    engine::Random::Seed(1);
    engine::Scene scene;
    engine::Renderer renderer;
    auto& camera = AddCamera(scene, 540, 960);
    auto mesh = engine::Mesh::Create(FishBody());
    std::vector<std::shared_ptr<engine::Material>> kinds;
    for (int kind = 0; kind < 10; ++kind) {
        kinds.push_back(
            engine::Material::Create({.color = {0.9f, 0.1f * static_cast<float>(kind), 0.2f, 0.9f},
                                      .blend = engine::BlendMode::Alpha}));
    }
    std::vector<engine::Transform*> fish;
    for (int i = 0; i < state.range(0); ++i) {
        auto& object = scene.CreateObject("fish");
        object.transform().set_position(RandomTankPoint());
        object.AddComponent<engine::MeshRenderer>(mesh, kinds[static_cast<size_t>(i) % kinds.size()]);
        fish.push_back(&object.transform());
    }
    DrawFrames(state, renderer, camera, [&fish](float phase) {
        for (engine::Transform* t : fish) {
            t->set_eulerAngles({0.0f, phase * 50.0f, 0.0f});
        }
    });
}

BENCHMARK(BM_FishObjects)->Apply(Sizes);
BENCHMARK(BM_SeeThroughMixedSchool)
    ->ArgName("fish")
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextureSetPixelsAndApply)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Args({750, 1334})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RendererOverhead)->ArgName("objects")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FishInstances)->Apply(Sizes);

} // namespace
