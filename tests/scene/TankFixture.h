#pragma once

#include "engine/core/DeviceClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/core/DataManager.h"
#include "game/sim/Boid.h"
#include "game/sim/BoidsManager.h"
#include "game/sim/FoodShrimp.h"
#include "game/sim/TankView.h"
#include "game/time/TimeServer.h"
#include "platform/settings/DataFolder.h"
#include "platform/storage/SaveStore.h"
#include "scene/MainScene.h"
#include "scene/TestTankView.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace scene {

// Runs `step` in every physics step after every fish created before it has steered.
class FixedProbe : public engine::Component {
public:
    explicit FixedProbe(std::function<void()> step) : _step(std::move(step)) {}
    void FixedUpdate() override { _step(); }

private:
    std::function<void()> _step;
};

// The tank scene in virtual time with a seeded generator, a fresh save file and a fixed device clock.
class TankTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-tank-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        platform::DataFolder::Set(_folder);
        engine::Log::SetEchoToStderr(false);
        StartRun(7);
    }

    void TearDown() override {
        EndRun();
        platform::SaveStore::Default().DeleteFile();
        engine::Log::SetEchoToStderr(true);
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
    }

    // A new process run over the same save file.
    void StartRun(std::uint64_t seed) {
        using namespace std::chrono_literals;
        engine::DeviceClock::Set(std::make_unique<engine::ManualDeviceClock>(
            std::chrono::sys_days{std::chrono::year{2027} / 1 / 5} + 8h, 0s));
        game::DataManager::Reload();
        TestView().Reset();
        game::FoodShrimp::ExistNum = 0;
        engine::Random::Seed(seed);
        _scene = std::make_unique<engine::Scene>();
        BuildMainScene(*_scene);
        // The animals read the test's view, not the main screen's.
        game::TankView::Install(&TestView());
        _loop = std::make_unique<engine::FrameLoop>(*_scene, true);
    }

    void EndRun() {
        _loop.reset();
        _scene.reset();
        engine::DeviceClock::Set(nullptr);
    }

    // The first frames: the main screen counts two and fills the tank from the stored counts in the third;
    // the animals then live one frame.
    void Begin() { _loop->RunFrames(4); }

    static game::BoidsManager& Manager() { return *game::BoidsManager::instance(); }
    static engine::GameObject& FishAt(size_t index) { return *game::BoidsManager::fishList.at(index).get(); }
    static game::Boid& BoidAt(size_t index) { return *FishAt(index).GetComponent<game::Boid>(); }
    static engine::GameObject& FloorAnimalAt(size_t index) {
        return *game::BoidsManager::shrimpList.at(index).get();
    }
    // Reads the satiety and sets it to `value` (a write works against the last read).
    static void SetSatiety(int value) {
        (void)game::DataManager::satiety_rate();
        game::DataManager::set_satiety_rate(value);
    }

    std::filesystem::path _folder;
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<engine::FrameLoop> _loop;
};

} // namespace scene
