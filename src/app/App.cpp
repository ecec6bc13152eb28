#include "app/App.h"

#include "app/DebugPanel.h"
#include "app/FrameRateOverlay.h"
#include "app/InputScript.h"
#include "app/RunStats.h"
#include "app/UiTree.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/DeviceClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/TextInput.h"
#include "engine/core/Time.h"
#include "engine/render/ClearPass.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"
#include "platform/device/DeviceFacts.h"
#include "platform/device/ProcessMemory.h"
#include "platform/device/SdlApplication.h"
#include "platform/device/Window.h"
#include "platform/settings/BuildSettings.h"
#include "platform/settings/DataFolder.h"
#include "platform/storage/SaveSnapshot.h"
#include "platform/storage/SaveStore.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace app {
namespace {

constexpr const char* TAG = "App";
// Deep, calm water: what shows wherever nothing else is drawn.
constexpr glm::vec4 WATER_COLOUR{0.03f, 0.16f, 0.24f, 1.0f};
// The battery changes slowly; reading it costs a file read on Linux.
constexpr double BATTERY_REFRESH_SECONDS = 10.0;

// How often the frame loop gives freed heap pages back to the system, in seconds of real time. The
// driver's drawing memory comes and goes every frame and leaves freed pages behind; giving them back
// takes well under a millisecond, after a frame's work.
constexpr double RELEASE_SECONDS = 5.0;

// Another process runs on the same data folder; this one leaves it alone.
constexpr int EXIT_FOLDER_IN_USE = 3;

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "nerilo: %s\n", message.c_str());
    return code;
}

bool TakeScreenshot(const platform::Window& window, const std::string& path) {
    std::string error;
    if (!engine::WritePng(engine::ReadFramebuffer(window.width(), window.height()), path, error)) {
        engine::Log::Error(TAG, engine::Concat("screenshot failed: ", error));
        return false;
    }
    engine::Log::Info(
        TAG, engine::Concat("screenshot ", path, " at ", engine::Time::realtimeSinceStartup(), " s"));
    return true;
}

bool WriteUiDump(const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << UiDumpJson(CollectUi());
    if (!file.flush()) {
        engine::Log::Error(TAG, engine::Concat("cannot write the UI dump ", path));
        return false;
    }
    engine::Log::Info(TAG,
                      engine::Concat("UI dump ", path, " at ", engine::Time::realtimeSinceStartup(), " s"));
    return true;
}

// The screensaver's own data folder: a copy of the save file taken at start, on the user's runtime
// folder (memory) when there is one. The screensaver's game saves into it as the app would, and it is
// removed at the end, so the user's save file is only ever read, and the app may run beside it.
class ScreensaverFolder {
public:
    ~ScreensaverFolder() {
        if (!_path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(_path, ignored);
        }
    }
    std::optional<std::string> CopyFrom(const std::filesystem::path& dataDir) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::filesystem::path parent = runtime != nullptr && *runtime == '/'
                                           ? std::filesystem::path(runtime)
                                           : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "nerilo-screensaver-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            return "cannot make a folder for the screensaver's copy of the save file in " + parent.string();
        }
        _path = pattern;
        const auto file = std::string(platform::SaveStore::FILE_NAME);
        return platform::CopySaveSnapshot(dataDir / file, _path / file);
    }
    [[nodiscard]] const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Script steps give window pixels with y from the top, as a person reads a screenshot; the game's
// pointer counts render pixels from the bottom.
glm::vec2 ScriptPoint(const ScriptEvent& event, const platform::Window& window) {
    return engine::Screen::WindowToRender({event.x, static_cast<float>(window.height()) - event.y});
}

class Runner {
public:
    Runner(const Options& options, platform::Window& window, engine::FrameTarget& frameTarget,
           engine::AudioDevice& audio, std::optional<InputScript> script, RunStats& stats)
        : _options(options), _window(window), _frameTarget(frameTarget), _audio(audio),
          _script(std::move(script)), _stats(stats) {}

    int Run(engine::Scene& scene) {
        engine::FrameLoop loop(scene, _options.virtualTime);
        loop.set_maxFrameRate(_options.maxFps);
        bool ok = true;
        size_t nextTimed = 0;
        double nextBatteryRead = BATTERY_REFRESH_SECONDS;
        for (long long frame = 1;; ++frame) {
            const RunStats::Clock::time_point begin = RunStats::Clock::now();
            engine::Input::BeginFrame();
            platform::WindowEvents events = _window.PumpEvents();
            if (events.quitRequested || engine::Application::quitRequested() || ScreensaverDismissed()) {
                break;
            }
            if (events.paused) {
                SetPaused(loop, *events.paused);
            }
            if (events.debugKey && _debugPanel != nullptr) {
                _debugPanel->Toggle();
            }
            ok = PlayScript(loop) && ok;
            double before = engine::Time::realtimeSinceStartup();
            loop.RunFrame();
            _frameTarget.Present();
            double now = engine::Time::realtimeSinceStartup();
            _audio.Update(now - before);
            if (now >= nextBatteryRead) {
                platform::DeviceFacts::RefreshBattery();
                nextBatteryRead = now + BATTERY_REFRESH_SECONDS;
            }
            for (; nextTimed < _timed.size() && _timed[nextTimed].time <= now + 1e-9; ++nextTimed) {
                ok = TakeScreenshot(_window, _timed[nextTimed].path) && ok;
            }
            bool last = (_options.frames && frame >= *_options.frames) ||
                        (_options.seconds && now + 1e-9 >= *_options.seconds);
            if (last) {
                FrameDone(begin);
                if (!_options.screenshot.empty()) {
                    ok = TakeScreenshot(_window, _options.screenshot) && ok;
                }
                break;
            }
            _window.SwapBuffers();
            FrameDone(begin);
            if (frame == 1) {
                StartUpDone();
            } else if (now >= _nextRelease) {
                platform::ProcessMemory::ReleaseFreedPages();
                _nextRelease = now + RELEASE_SECONDS;
            }
            loop.WaitForNextFrame();
        }
        if (!_options.dumpUi.empty()) {
            ok = WriteUiDump(_options.dumpUi) && ok;
        }
        return ok ? 0 : 1;
    }

    void SetDebugPanel(DebugPanel* panel) { _debugPanel = panel; }

    void SortTimedScreenshots() {
        _timed = _options.screenshotsAt;
        std::stable_sort(_timed.begin(), _timed.end(),
                         [](const TimedScreenshot& a, const TimedScreenshot& b) { return a.time < b.time; });
    }

private:
    // A screensaver on the screen ends at a click or Escape, as screensavers do; headless runs go on.
    [[nodiscard]] bool ScreensaverDismissed() const {
        return _options.screensaver && !_options.headless &&
               (engine::Input::GetMouseButtonDown() || engine::Input::backKeyDown());
    }

    bool PlayScript(engine::FrameLoop& loop) {
        if (!_script) {
            return true;
        }
        bool ok = true;
        _script->NextFrame();
        while (auto event = _script->NextDue(engine::Time::realtimeSinceStartup())) {
            using Kind = ScriptEvent::Kind;
            switch (event->kind) {
            case Kind::Press:
                engine::Input::PressPointer(ScriptPoint(*event, _window));
                break;
            case Kind::Move:
                engine::Input::MovePointer(ScriptPoint(*event, _window));
                break;
            case Kind::Release:
                engine::Input::ReleasePointer(ScriptPoint(*event, _window));
                break;
            case Kind::Back:
                engine::Input::PressBack();
                break;
            case Kind::Resize:
                _window.SetSize(event->width, event->height);
                break;
            case Kind::Pause:
                SetPaused(loop, true);
                break;
            case Kind::Resume:
                SetPaused(loop, false);
                break;
            case Kind::Screenshot:
                // The picture of the frame drawn last, before this frame changes anything.
                ok = TakeScreenshot(_window, event->path) && ok;
                break;
            case Kind::Tap:
                ok = PressElement(event->path) && ok;
                break;
            case Kind::TapRelease:
                if (_tapPoint) {
                    engine::Input::ReleasePointer(*_tapPoint);
                    _tapPoint.reset();
                }
                break;
            case Kind::Type:
                engine::TextInput::Type(event->path);
                break;
            case Kind::DumpUi:
                ok = WriteUiDump(event->path) && ok;
                break;
            }
        }
        return ok;
    }

    // Presses the centre of the named element as laid out in the frame drawn last.
    bool PressElement(const std::string& name) {
        auto target = FindTapTarget(CollectUi(), name);
        if (auto* error = std::get_if<std::string>(&target)) {
            engine::Log::Error(TAG, *error);
            return false;
        }
        const UiElement& element = std::get<UiElement>(target);
        ScriptEvent at;
        at.x = element.x + element.width * 0.5f;
        at.y = element.y + element.height * 0.5f;
        // A press outside the window reaches nothing; a script that taps a row scrolled out of view
        // must say so instead of going on as if it had pressed it.
        if (at.x < 0.0f || at.y < 0.0f || at.x >= static_cast<float>(_window.width()) ||
            at.y >= static_cast<float>(_window.height())) {
            engine::Log::Error(TAG, engine::Concat("tap ", name, ": ", element.path,
                                                   " lies outside the window at ", at.x, ",", at.y,
                                                   "; scroll it into view first"));
            return false;
        }
        _tapPoint = ScriptPoint(at, _window);
        engine::Input::PressPointer(*_tapPoint);
        return true;
    }

    void FrameDone(RunStats::Clock::time_point begin) { _stats.FrameDone(begin); }

    // Every built-in program is linked by the end of the first frame (the canvas's on its first draw),
    // and the start's pictures and models are made: what only start-up needed can go.
    static void StartUpDone() {
        engine::ReleaseShaderCompiler();
        platform::ProcessMemory::ReleaseFreedPages();
    }

    void SetPaused(engine::FrameLoop& loop, bool paused) {
        loop.SetPaused(paused);
        _audio.SetPaused(paused);
    }

    const Options& _options;
    platform::Window& _window;
    engine::FrameTarget& _frameTarget;
    engine::AudioDevice& _audio;
    std::optional<InputScript> _script;
    RunStats& _stats;
    std::vector<TimedScreenshot> _timed;
    std::optional<glm::vec2> _tapPoint;
    DebugPanel* _debugPanel = nullptr;
    double _nextRelease = RELEASE_SECONDS;
};

} // namespace

int Run(const Options& options, const SceneBuilder& buildScene, const EarlyStart& earlyStart) {
    RunStats stats(RunStats::Clock::now(),
                   options.stats ? engine::FrameStats::Keep::All : engine::FrameStats::Keep::Recent);
    // Before anything is allocated: start-up frees many large pictures, which would otherwise leave
    // the heap holding their space for good.
    platform::ProcessMemory::ReturnLargeBlocksWhenFreed();
    engine::Log::SetEchoToStderr(true);
    if (options.seed) {
        engine::Random::Seed(*options.seed);
    } else {
        engine::Random::SeedFromSystem();
    }
    if (options.now) {
        engine::DeviceClock::Set(std::make_unique<engine::ManualDeviceClock>(*options.now));
    } else if (options.virtualTime) {
        // The device clock runs with virtual time too, so a scripted day passes for the game as a day.
        engine::DeviceClock::Set(
            std::make_unique<engine::ManualDeviceClock>(engine::SystemDeviceClock().Now()));
    }

    platform::BuildSettings settings;
    if (!options.settingsFile.empty()) {
        if (auto error = platform::BuildSettings::LoadFile(options.settingsFile, settings)) {
            return Fail(2, *error);
        }
    }
    engine::Application::set_version(settings.appVersion);
    platform::BuildSettings::SetCurrent(std::move(settings));

    std::filesystem::path dataDir =
        options.dataDir.empty() ? platform::DataFolder::Default() : std::filesystem::path(options.dataDir);
    ScreensaverFolder screensaverFolder;
    if (options.screensaver) {
        if (auto error = screensaverFolder.CopyFrom(dataDir)) {
            return Fail(2, *error);
        }
        dataDir = screensaverFolder.path();
    }
    if (auto error = platform::DataFolder::Claim(dataDir)) {
        return Fail(error->problem == platform::DataFolder::Problem::InUse ? EXIT_FOLDER_IN_USE : 2,
                    error->message);
    }
    platform::DataFolder::Set(dataDir);
    platform::SaveStore::OpenDefault(dataDir);

    std::optional<InputScript> script;
    if (!options.script.empty()) {
        auto loaded = InputScript::Load(options.script);
        if (auto* error = std::get_if<std::string>(&loaded)) {
            return Fail(2, *error);
        }
        script = std::move(std::get<InputScript>(loaded));
    }

    if (earlyStart) {
        earlyStart();
    }
    std::string error;
    std::shared_ptr<platform::HostWindow> host;
    if (!options.headless && (options.hostWindow || options.rootWindow)) {
        host = platform::HostWindow::Watch(options.hostWindow, error);
        if (host == nullptr) {
            return Fail(1, error);
        }
    }
    auto window = platform::Window::Open({.width = options.width,
                                          .height = options.height,
                                          .headless = options.headless,
                                          .title = "Nerilo",
                                          .cutout = {.top = options.cutoutTop,
                                                     .bottom = options.cutoutBottom,
                                                     .left = options.cutoutLeft,
                                                     .right = options.cutoutRight},
                                          // Headless frames are drawn into the frame target's own
                                          // buffers, never into the window's surface.
                                          .surfaceDepth = !options.headless,
                                          .fullscreen = options.screensaver && !options.headless,
                                          .host = std::move(host)},
                                         error);
    if (window == nullptr) {
        return Fail(1, error);
    }
    platform::DeviceFacts::Fill();
    engine::Application::SetBackend(std::make_unique<platform::SdlApplication>(options.headless));
    engine::Application::ClearQuitRequest();

    // Headless and virtual-time runs mix in software on the frame loop's clock: a sound device would
    // play at wall-clock speed and could be missing.
    engine::AudioDevice audio(engine::AudioMixer::Shared());
    if (!options.headless && !options.virtualTime && (!options.screensaver || options.sound)) {
        audio.Open();
    }

    int code = 0;
    {
        // The systems outlive the scene, which still talks to them while it closes.
        engine::FrameTarget frameTarget(options.headless);
        engine::ClearPass clear(WATER_COLOUR);
        engine::Renderer renderer;
        engine::ui::EventSystem events;
        engine::ui::CanvasRenderer canvasRenderer;
        engine::Scene scene;
        // The pointer reaches the canvases before anything reads input. Drawing order: pick the frame's
        // target, clear it, draw the cameras, then the canvases over them.
        // A screensaver shows the tank alone: its canvases are neither drawn nor given the pointer.
        if (!options.screensaver) {
            scene.AddSystem(events);
        }
        scene.AddSystem(frameTarget);
        scene.AddSystem(clear);
        scene.AddSystem(renderer);
        if (!options.screensaver) {
            scene.AddSystem(canvasRenderer);
        }
        if (buildScene) {
            buildScene(scene);
        }
#ifdef NERILO_DEVELOPER_TOOLS
        constexpr bool DEVELOPER_TOOLS = true;
#else
        constexpr bool DEVELOPER_TOOLS = false;
#endif
        // Headless runs are compared by their pictures and UI dumps, which show the game alone: there
        // the developer tools come only when asked for.
        FrameRateOverlay* frameRate = nullptr;
        if (DEVELOPER_TOOLS && !options.headless) {
            frameRate = &FrameRateOverlay::AddTo(scene, stats.frames());
        }
        DebugPanel* debugPanel = nullptr;
        if ((DEVELOPER_TOOLS && !options.headless) || options.debugPanel) {
            debugPanel = &DebugPanel::AddTo(scene, [&scene, &stats, frameRate]() mutable {
                if (frameRate == nullptr) {
                    frameRate = &FrameRateOverlay::AddTo(scene, stats.frames());
                    return;
                }
                engine::GameObject& canvas = frameRate->gameObject();
                canvas.SetActive(!canvas.activeSelf());
            });
        }
        Runner runner(options, *window, frameTarget, audio, std::move(script), stats);
        runner.SetDebugPanel(debugPanel);
        runner.SortTimedScreenshots();
        code = runner.Run(scene);
        for (engine::FrameSystem* system : scene.systems()) {
            system->SceneClosing();
        }
    }
    engine::Application::SetBackend(nullptr);
    engine::DeviceClock::Set(nullptr);
    if (options.stats) {
        stats.Print(stdout);
    }
    return code;
}

} // namespace app
