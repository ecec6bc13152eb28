/*
 * Checks how a scene component becomes the single instance: the first instance() call finds it in
 * the scene, initialises it and marks its object persistent. The fixture collects error lines from
 * the log, because a missing or a second component is reported there.
 */
#include "game/common/SingletonComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::Scene;
using testing::ElementsAre;
using testing::IsEmpty;

namespace game {
class BoidsManager : public SingletonComponent<BoidsManager> {
public:
    int initCount = 0;

protected:
    void Init() override { ++initCount; }
};
} // namespace game

namespace {

using game::BoidsManager;

class SingletonTest : public testing::Test {
protected:
    void SetUp() override {
        // The hook captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        _hook = engine::Log::AddHook([this](const engine::LogMessage& message) {
            if (message.type == engine::LogType::Error) {
                errors.emplace_back(message.text);
            }
        });
    }
    void TearDown() override { engine::Log::RemoveHook(_hook); }

    std::vector<std::string> errors;

private:
    engine::Log::HookId _hook{};
};

TEST_F(SingletonTest, FoundOnFirstUseAndInitialisedOnce) {
    Scene scene;
    auto& manager = scene.CreateObject("BoidsManager").AddComponent<BoidsManager>();
    // Adding the component does not initialise it; the first instance() call below does.
    EXPECT_FALSE(manager.isInitialized());
    EXPECT_EQ(BoidsManager::instance(), &manager);
    EXPECT_EQ(BoidsManager::instance(), &manager);
    EXPECT_EQ(manager.initCount, 1);
    EXPECT_TRUE(manager.isInitialized());
    EXPECT_TRUE(manager.gameObject().persistent()) << "initialised singletons survive scene changes";
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(SingletonTest, NoneInTheSceneIsNothing) {
    Scene scene;
    EXPECT_EQ(BoidsManager::instance(), nullptr);
    EXPECT_THAT(errors, ElementsAre("BoidsManager is nothing"));
}

TEST_F(SingletonTest, ASecondOneIsDuplicatedAndStays) {
    Scene scene;
    auto& first = scene.CreateObject("a").AddComponent<BoidsManager>();
    auto& second = scene.CreateObject("b").AddComponent<BoidsManager>();
    // The error comes from adding the second component, before instance() is called, and neither
    // component is removed.
    EXPECT_THAT(errors, ElementsAre("BoidsManager is duplicated"));
    EXPECT_EQ(BoidsManager::instance(), &first);
    EXPECT_EQ(second.initCount, 0);
    EXPECT_EQ(scene.FindObjectsOfType<BoidsManager>().size(), 2u);
}

TEST_F(SingletonTest, ANewSceneFindsItsOwn) {
    {
        // The inner scope destroys the first scene, so a pointer remembered from it must not be
        // returned for the second.
        Scene first;
        first.CreateObject("a").AddComponent<BoidsManager>();
        ASSERT_NE(BoidsManager::instance(), nullptr);
    }
    Scene second;
    auto& manager = second.CreateObject("a").AddComponent<BoidsManager>();
    EXPECT_EQ(BoidsManager::instance(), &manager);
}

} // namespace
