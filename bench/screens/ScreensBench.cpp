// Frame cost of the main scene with the shop or the options screen open, drawn headless at 750 x 1334
// (a phone's lowered render size): simulation, UI update, canvas batching and drawing, waiting for the
// GPU at the end of each frame. The tank alone is the baseline; "scrolling" moves the list every frame,
// so every row is placed and batched anew, as while a finger drags it.
//
//   build/bench/screens/nerilo_screens_bench
#include "common/HeadlessContext.h"
#include "common/ScratchSave.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/render/ClearPass.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/DataManager.h"
#include "game/screens/Options.h"
#include "game/screens/Shop.h"
#include "game/screens/UIManager.h"
#include "platform/device/Window.h"
#include "scene/MainScene.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <memory>

namespace {

enum class Screen { None, Shop, Options };

platform::Window* Context() {
    return HeadlessContext(750, 1334);
}

// The app's drawing systems around the main scene, with the tutorial past its messages.
class ScreenScene {
public:
    explicit ScreenScene(Screen screen) {
        scene.AddSystem(frameTarget);
        scene.AddSystem(clear);
        scene.AddSystem(renderer);
        scene.AddSystem(events);
        scene.AddSystem(canvas);
        scene::BuildMainScene(scene);
        game::DataManager::set_tutorial_status(1);
        game::DataManager::set_whatsNewVersion(NERILO_VERSION);
        loop = std::make_unique<engine::FrameLoop>(scene, true);
        Frames(60); // the start-up, the layout and the shop's thumbnails
        if (game::UIManager* ui = game::UIManager::instance()) {
            if (screen == Screen::Shop) {
                ui->OnClickShop(false);
            } else if (screen == Screen::Options) {
                ui->OnClickOptions(false);
            }
        }
        Frames(15);
        if (screen == Screen::Shop) {
            list = scene.FindObjectOfType<game::Shop>()
                       ->gameObject()
                       .transform()
                       .Find("container/Scroll View")
                       ->gameObject()
                       .GetComponent<engine::ui::ScrollRect>();
        } else if (screen == Screen::Options) {
            list = scene.FindObjectOfType<game::Options>()
                       ->gameObject()
                       .transform()
                       .Find("container/Scroll View")
                       ->gameObject()
                       .GetComponent<engine::ui::ScrollRect>();
        }
    }
    ~ScreenScene() {
        for (engine::FrameSystem* system : scene.systems()) {
            system->SceneClosing();
        }
    }

    void Frame() {
        engine::Input::BeginFrame();
        loop->RunFrame();
        frameTarget.Present();
        glFinish();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }

    ScratchSave save{"nerilo-screens-bench"};
    engine::FrameTarget frameTarget{true};
    engine::ClearPass clear{glm::vec4(0.03f, 0.16f, 0.24f, 1.0f)};
    engine::Renderer renderer;
    engine::ui::EventSystem events;
    engine::ui::CanvasRenderer canvas;
    engine::Scene scene;
    std::unique_ptr<engine::FrameLoop> loop;
    engine::ui::ScrollRect* list = nullptr;
};

void Run(benchmark::State& state, Screen screen, bool scrolling) {
    if (Context() == nullptr) {
        state.SkipWithError("no headless GL window");
        return;
    }
    ScreenScene tank(screen);
    float position = 1.0f;
    for (auto _ : state) {
        if (scrolling && tank.list != nullptr) {
            // Down the list and back, a little further every frame.
            position = position <= 0.0f ? 1.0f : position - 0.01f;
            tank.list->set_verticalNormalizedPosition(position);
        }
        tank.Frame();
    }
    state.counters["drawCalls"] = tank.canvas.drawCalls();
}

void BM_TankAlone(benchmark::State& state) {
    Run(state, Screen::None, false);
}
void BM_ShopOpen(benchmark::State& state) {
    Run(state, Screen::Shop, false);
}
void BM_ShopScrolling(benchmark::State& state) {
    Run(state, Screen::Shop, true);
}
void BM_OptionsScrolling(benchmark::State& state) {
    Run(state, Screen::Options, true);
}
BENCHMARK(BM_TankAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShopOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShopScrolling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionsScrolling)->Unit(benchmark::kMillisecond);

} // namespace
