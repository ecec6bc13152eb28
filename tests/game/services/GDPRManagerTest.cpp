/*
 * Takes the consent step through real frames, with a desktop consent store in a temporary folder
 * and a form that the test answers by hand. Start installs the services before it builds the
 * scene; the frame loop then runs the components while the static flags Initialized and IsShowing
 * report how far the step has come. One test begins with a stored refusal and expects no form, the
 * other holds the form open, answers it and checks the flags, the permission and the state file.
 * The flags, the services and the presenter are global, so TearDown puts them back.
 */
#include "game/services/GDPRManager.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/services/ServiceCalls.h"
#include "platform/sdk/DesktopConsent.h"
#include "platform/sdk/Services.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace game {
namespace {

// Answers the form when the test says so, and counts how often it was asked.
class ScriptedForm final : public platform::ConsentPresenter {
public:
    void PresentConsentForm(std::function<void(bool accepted)> answered) override {
        ++shown;
        _answered = std::move(answered);
    }
    // The stored callback is emptied before it is called, so each form takes one answer. Calling
    // this with no form pending invokes an empty std::function, which throws.
    void Answer(bool accepted) { std::exchange(_answered, nullptr)(accepted); }
    int shown = 0;

private:
    std::function<void(bool)> _answered;
};

class GDPRManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-consent-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the pattern holds the real folder
        // name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        engine::Log::SetEchoToStderr(false);
        platform::ConsentPresenter::Set(&form);
    }
    void TearDown() override {
        loop.reset();
        scene.reset();
        platform::RunMainThreadCalls();
        platform::Services::Set({});
        platform::ConsentPresenter::Set(nullptr);
        // These statics outlive the fixture; they are left as a finished step would leave them.
        GDPRManager::Initialized = true;
        GDPRManager::IsShowing = false;
        engine::Log::SetEchoToStderr(true);
        std::filesystem::remove_all(folder);
    }
    void Start(bool required) {
        platform::Services services;
        auto made = std::make_unique<platform::DesktopConsent>(folder, required, "");
        // Taken before ownership moves into the services, so use it only while the services of
        // this Start are installed.
        consent = made.get();
        services.consent = std::move(made);
        platform::Services::Set(std::move(services));
        scene = std::make_unique<engine::Scene>();
        loop = std::make_unique<engine::FrameLoop>(*scene, true);
        scene->CreateObject("ServiceCalls").AddComponent<ServiceCalls>();
        scene->CreateObject("GDPR").AddComponent<GDPRManager>();
    }
    // The update answers from a worker: frames run until `done`, for at most two seconds.
    void FramesUntil(const std::function<bool()>& done) {
        // Reaching the limit is not reported here; the expectations after the call have to catch
        // it.
        for (int i = 0; i < 1000 && !done(); ++i) {
            loop->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::filesystem::path folder;
    ScriptedForm form;
    platform::DesktopConsent* consent = nullptr;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::FrameLoop> loop;
};

TEST_F(GDPRManagerTest, ConsentFromAnEarlierRunFinishesTheStepOnTheFirstFrame) {
    // The temporary stream closes at the end of the statement, so the refusal is on disk before
    // Start creates the consent object.
    std::ofstream(folder / platform::DesktopConsent::STATE_FILE)
        << R"({"obtained": true, "accepted": false})";
    Start(true);
    loop->RunFrame();
    EXPECT_TRUE(GDPRManager::Initialized);
    EXPECT_FALSE(GDPRManager::IsShowing);
    EXPECT_EQ(form.shown, 0);
    EXPECT_FALSE(consent->DataMayLeaveDevice());
}

TEST_F(GDPRManagerTest, TheStepWaitsWhileTheFormIsOnScreenAndKeepsTheAnswer) {
    struct Case {
        bool required;
        bool accept;
        int formsShown;
        bool mayLeave;
    } cases[] = {{true, true, 1, true}, {true, false, 1, false}, {false, false, 0, true}};
    for (const Case& c : cases) {
        // An answer left by the case before would keep the form from being shown.
        std::filesystem::remove(folder / platform::DesktopConsent::STATE_FILE);
        form.shown = 0;
        Start(c.required);
        FramesUntil([] { return GDPRManager::Initialized; });
        // Ends either with the form on screen or, where no consent is required, with the step over
        // without one.
        FramesUntil([&] { return form.shown > 0 || !GDPRManager::IsShowing; });
        EXPECT_EQ(form.shown, c.formsShown);
        if (c.required) {
            // The main screen reads these each frame: it stays idle until the form is answered.
            loop->RunFrames(10);
            EXPECT_TRUE(GDPRManager::IsShowing);
            form.Answer(c.accept);
            FramesUntil([] { return !GDPRManager::IsShowing; });
        }
        EXPECT_TRUE(GDPRManager::Initialized);
        EXPECT_FALSE(GDPRManager::IsShowing);
        EXPECT_EQ(consent->DataMayLeaveDevice(), c.mayLeave) << c.required << c.accept;
        // A refusal is stored just as an acceptance is; where no form was required, nothing is
        // written.
        EXPECT_EQ(std::filesystem::exists(folder / platform::DesktopConsent::STATE_FILE), c.required);
        // Taken down before the next Start swaps the services under them.
        loop.reset();
        scene.reset();
    }
}

} // namespace
} // namespace game
