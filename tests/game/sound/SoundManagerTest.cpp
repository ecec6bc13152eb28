/*
 * Sounds are played through a real mixer, and the rendered samples tell what is heard: each clip
 * is a constant level of its own, so a sample's value shows which sounds are in it and how loud.
 * Playback moves on only when a test renders frames. An exclusive sound has one player per type,
 * which can be looked up, queried and stopped. Other plays of a type overlap, and Stop leaves them
 * alone.
 */
#include "game/sound/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <cmath>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {
namespace {

// At this rate a frame is a millisecond: rendering 200 frames plays 0.2 s.
constexpr int RATE = 1000;

// Clip of type i: half a second of the constant level (i + 1) / 128 (exact in 16-bit samples), so the mix
// tells which sounds play.
float Level(SoundType type) {
    // The + 1 keeps type 0 from being silence.
    return static_cast<float>(static_cast<int>(type) + 1) / 128.0f;
}

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() {
        // The list is indexed by the value of the type, so clips must be added in that order. The
        // click is 0.1 s long instead of 0.5 s, which lets a test see one click end while another
        // sounds.
        for (int i = 0; i < 10; ++i) {
            const auto type = static_cast<SoundType>(i);
            const std::size_t frames = type == SoundType::CLICK ? 100 : 500;
            manager.audioClipList.push_back(engine::ReadyClip(
                std::make_shared<const engine::AudioClip>(std::vector<float>(frames, Level(type)), RATE, 1)));
        }
    }

    // Mixes `frames` frames and returns them (mono output).
    std::vector<float> Render(std::size_t frames) {
        std::vector<float> out(frames);
        mixer.Render(out);
        return out;
    }

    // Only for a type that has been played exclusively; before that there is no player and the
    // lookup gives null.
    double PositionOf(SoundType type) { return SoundManager::FindAudioSource(type)->player().Position(); }

    // The mixer outlives the scene, whose players are made on it.
    engine::AudioMixer mixer{{.sampleRate = RATE, .channels = 1}};
    engine::Scene scene;
    // Initialized last, as it needs both the mixer and the scene above. The scene owns the
    // component.
    SoundManager& manager = scene.CreateObject("SoundManager").AddComponent<SoundManager>(mixer);
};

TEST_F(SoundManagerTest, TheComponentIsTheInstance) {
    EXPECT_EQ(SoundManager::instance(), &manager);
}

TEST_F(SoundManagerTest, SecondPlayOfAPlayingTrackDoesNotRestartItButSetsItsVolume) {
    // Play returns the clip's length when it starts an exclusive sound, and 0 when that sound is
    // already playing, as the second call shows.
    EXPECT_FLOAT_EQ(manager.Play(SoundType::BGM1, true, 1.0f, true, 0.0f), 0.5f) << "the clip's length";
    Render(200);
    EXPECT_EQ(manager.Play(SoundType::BGM1, true, 0.5f, true, 0.0f), 0.0f);
    EXPECT_NEAR(PositionOf(SoundType::BGM1), 0.2, 1e-9);
    // The last sample is compared, which leaves the block's start for the change of volume.
    const std::vector<float> out = Render(100);
    EXPECT_NEAR(out.back(), 0.5f * Level(SoundType::BGM1), 1e-6) << "the new volume applies";

    // It loops: past its length it goes on.
    Render(400);
    EXPECT_TRUE(SoundManager::isPlaying(SoundType::BGM1));
    // 200 + 100 + 400 = 700 frames, less one length of 500, leaves 200.
    EXPECT_NEAR(PositionOf(SoundType::BGM1), 0.2, 1e-9);
}

TEST_F(SoundManagerTest, ExclusiveSoundStartsAtTheGivenTimeAndEndsWithoutLoop) {
    manager.Play(SoundType::BGM3, true, 1.0f, false, 0.3f);
    EXPECT_NEAR(PositionOf(SoundType::BGM3), 0.3, 1e-6);
    // From 0.3 s only 200 of the 500 frames are left, so 250 run past the end.
    Render(250);
    EXPECT_FALSE(SoundManager::isPlaying(SoundType::BGM3));
}

TEST_F(SoundManagerTest, TwoClicksOverlap) {
    manager.Play(SoundType::CLICK, false, 1.0f, false, 0.0f);
    Render(30);
    // A sound that is not exclusive returns 0 although it plays, so 0 alone does not mean silence.
    EXPECT_EQ(manager.Play(SoundType::CLICK, false, 1.0f, false, 0.0f), 0.0f);
    const std::vector<float> out = Render(100);
    EXPECT_NEAR(out[0], 2.0f * Level(SoundType::CLICK), 1e-6);
    // The first click has 100 - 30 = 70 frames left, which are samples 0 to 69 of this block.
    EXPECT_NEAR(out[69], 2.0f * Level(SoundType::CLICK), 1e-6);
    EXPECT_NEAR(out[70], Level(SoundType::CLICK), 1e-6) << "the first click has ended, the second sounds on";
}

TEST_F(SoundManagerTest, StopAllThenPlayWaterRestartsFromTheStart) {
    manager.Play(SoundType::WATER, true, 1.0f, true, 0.0f);
    manager.Play(SoundType::BGM2, true, 1.0f, true, 0.0f);
    Render(300);
    SoundManager::StopAll();
    // The sounds count as stopped at once, before the mixer has rendered their fade. The next Play
    // therefore starts the water anew from 0 instead of keeping its position of 0.3 s.
    EXPECT_FALSE(SoundManager::isPlaying(SoundType::WATER));
    EXPECT_FALSE(SoundManager::isPlaying(SoundType::BGM2));
    EXPECT_FLOAT_EQ(manager.Play(SoundType::WATER, true, 1.0f, true, 0.0f), 0.5f);
    EXPECT_EQ(PositionOf(SoundType::WATER), 0.0);
    const std::vector<float> out = Render(50);
    EXPECT_NEAR(out.back(), Level(SoundType::WATER), 1e-6) << "only the water sounds once the stops faded";
}

TEST_F(SoundManagerTest, StopOfAOneShotTypeCutsNothing) {
    manager.Play(SoundType::CLICK, false, 1.0f, false, 0.0f);
    SoundManager::Stop(SoundType::CLICK);
    SoundManager::Stop("click");
    // 50 of the click's 100 frames: it would still sound only if neither Stop reached it.
    const std::vector<float> out = Render(50);
    EXPECT_NEAR(out.back(), Level(SoundType::CLICK), 1e-6);
    EXPECT_EQ(SoundManager::FindAudioSource(SoundType::CLICK), nullptr) << "clicks have no exclusive player";
}

TEST_F(SoundManagerTest, NamesMatchIgnoringCase) {
    struct Case {
        const char* name;
        bool exclusive;
        float expectedReturn;
        float expectedLevel;
    };
    // "null" in either case, an unknown name and an empty one play nothing and create no player. A
    // return of 0 is expected for these and for sounds that are not exclusive, so the level tells
    // them apart.
    const Case cases[] = {
        {"click", false, 0.0f, Level(SoundType::CLICK)},
        {"Feed", false, 0.0f, Level(SoundType::FEED)},
        {"wAtEr", true, 0.5f, Level(SoundType::WATER)},
        {"NULL", false, 0.0f, 0.0f},
        {"null", true, 0.0f, 0.0f},
        {"bubbles", false, 0.0f, 0.0f},
        {"", true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const std::size_t objects = scene.objectCount();
        EXPECT_FLOAT_EQ(manager.Play(c.name, c.exclusive, 1.0f, false), c.expectedReturn) << c.name;
        EXPECT_NEAR(Render(10).back(), c.expectedLevel, 1e-6) << c.name;
        if (c.expectedLevel == 0.0f) {
            EXPECT_EQ(scene.objectCount(), objects) << c.name << " makes no player";
        }
        SoundManager::Stop(c.name);
        // Stop does not cut the sounds that are not exclusive; 600 frames outlast the longest clip
        // of 500, so the next case starts in silence.
        Render(600);
    }
}

TEST_F(SoundManagerTest, IsPlayingMakesNoPlayer) {
    const std::size_t objects = scene.objectCount();
    EXPECT_FALSE(SoundManager::isPlaying(SoundType::WATER));
    EXPECT_EQ(SoundManager::FindAudioSource(SoundType::WATER), nullptr);
    // Asking, looking up and stopping only search for a player, so none of them may add an object
    // to the scene.
    SoundManager::Stop(SoundType::WATER);
    EXPECT_EQ(scene.objectCount(), objects);
}

TEST_F(SoundManagerTest, PlayersAreMadeOncePerKeyAndKeptForTheRun) {
    manager.Play(SoundType::BGM1, true, 1.0f, true, 0.0f);
    manager.Play(SoundType::BGM1, false, 1.0f, false, 0.0f);
    // Counted when both players of BGM1 exist, the exclusive one and the other. Playing again,
    // stopping and restarting must reuse them.
    const std::size_t objects = scene.objectCount();
    manager.Play(SoundType::BGM1, false, 1.0f, false, 0.0f);
    SoundManager::Stop(SoundType::BGM1);
    manager.Play(SoundType::BGM1, true, 1.0f, true, 0.0f);
    EXPECT_EQ(scene.objectCount(), objects);

    // The object's name is the key: "se", the name of the type, and "exclusive" for the exclusive
    // player.
    const engine::GameObject* exclusive = scene.Find("seBGM1exclusive");
    const engine::GameObject* oneShot = scene.Find("seBGM1");
    ASSERT_NE(exclusive, nullptr);
    ASSERT_NE(oneShot, nullptr);
    EXPECT_TRUE(exclusive->persistent());
    EXPECT_TRUE(oneShot->persistent());
    EXPECT_EQ(SoundManager::FindAudioSource(SoundType::BGM1), exclusive->GetComponent<engine::AudioSource>());
}

TEST_F(SoundManagerTest, MissingClipIsLoggedAndPlaysNothing) {
    // Leaves indices 0 to 7, so the index of FEED is past the end of the list.
    manager.audioClipList.resize(8);
    int errors = 0;
    const engine::Log::HookId hook = engine::Log::AddHook([&](const engine::LogMessage& message) {
        errors += message.type == engine::LogType::Error && message.tag == "SoundManager" ? 1 : 0;
    });
    EXPECT_EQ(manager.Play(SoundType::FEED, false, 1.0f, false, 0.0f), 0.0f);
    // The hook holds a reference to the local counter and must be gone before the test returns.
    engine::Log::RemoveHook(hook);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(Render(10).back(), 0.0f);
}

TEST_F(SoundManagerTest, ValuesThatAreNoSoundTypePlayNothingAndBreakNothing) {
    int errors = 0;
    const engine::Log::HookId hook = engine::Log::AddHook([&](const engine::LogMessage& message) {
        errors += message.type == engine::LogType::Error && message.tag == "SoundManager" ? 1 : 0;
    });
    const std::size_t objects = scene.objectCount();
    for (int value : {-1, 11, 12, 1000}) {
        const auto type = static_cast<SoundType>(value);
        EXPECT_EQ(manager.Play(type, true, 1.0f, true, 0.0f), 0.0f) << value;
        SoundManager::Stop(type);
        EXPECT_FALSE(SoundManager::isPlaying(type)) << value;
        EXPECT_EQ(SoundManager::FindAudioSource(type), nullptr) << value;
        EXPECT_EQ(SoundTypeName(type), "") << value;
    }
    engine::Log::RemoveHook(hook);
    // One message for each of the four values, though five functions are given each value.
    EXPECT_EQ(errors, 4);
    EXPECT_EQ(scene.objectCount(), objects);
    EXPECT_EQ(Render(10).back(), 0.0f);
}

TEST_F(SoundManagerTest, OnlyTheSevenTracksAreMusic) {
    struct Case {
        int bgm;
        std::optional<SoundType> track;
    };
    // Track numbers count from 1 to 7. A number outside gives no track instead of the nearest one.
    const Case cases[] = {{0, std::nullopt},    {1, SoundType::BGM1}, {4, SoundType::BGM4},
                          {7, SoundType::BGM7}, {8, std::nullopt},    {9, std::nullopt},
                          {10, std::nullopt},   {-1, std::nullopt},   {1 << 20, std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(MusicTrack(c.bgm), c.track) << c.bgm;
    }
}

TEST_F(SoundManagerTest, AClipStillInTheMakingIsNotWaitedFor) {
    std::promise<std::shared_ptr<const engine::AudioClip>> making;
    // The promise is fulfilled further down on this same thread, so a Play that waited for the
    // clip would hang here for good.
    manager.audioClipList[static_cast<std::size_t>(SoundType::BGM5)] = making.get_future().share();
    EXPECT_EQ(manager.Play(SoundType::BGM5, true, 1.0f, true, 0.0f), 0.0f);
    EXPECT_FALSE(SoundManager::isPlaying(SoundType::BGM5));
    making.set_value(std::make_shared<const engine::AudioClip>(std::vector<float>(500, 0.25f), RATE, 1));
    // The full length shows that the track starts only now; the earlier request did not start it
    // when the clip became ready.
    EXPECT_FLOAT_EQ(manager.Play(SoundType::BGM5, true, 1.0f, true, 0.0f), 0.5f) << "once made, it plays";
}

// Half a second of a constant level, made as it plays.
class ConstantGenerator : public engine::AudioGenerator {
public:
    // Fills whatever span it is given and has no way to report an end, so the track goes on for as
    // long as it is played.
    void Generate(std::span<float> out) override { std::ranges::fill(out, 0.25f); }
};

TEST_F(SoundManagerTest, StreamedTracksAreEndlessAndSwitchWithoutWaiting) {
    const auto streamed =
        engine::AudioClip::Streamed(RATE, 1, [] { return std::make_unique<ConstantGenerator>(); });
    // The clip holds a function that makes generators and not a generator, so one clip can serve
    // both tracks.
    manager.audioClipList[static_cast<std::size_t>(SoundType::BGM2)] = engine::ReadyClip(streamed);
    manager.audioClipList[static_cast<std::size_t>(SoundType::BGM3)] = engine::ReadyClip(streamed);
    // A streamed clip has no length, so starting it returns infinity. Code that adds this result
    // to a time must expect that.
    EXPECT_TRUE(std::isinf(manager.Play(SoundType::BGM2, true, 1.0f, true, 0.0f)));
    EXPECT_EQ(manager.Play(SoundType::BGM2, true, 1.0f, true, 0.0f), 0.0f) << "plays on, not restarted";

    // The options screen's switch: StopAll, the next track, the water again.
    SoundManager::StopAll();
    // Nothing is rendered in this test: the switch shows in the playing states at once, without
    // waiting for a fade.
    EXPECT_FALSE(SoundManager::isPlaying(SoundType::BGM2));
    EXPECT_TRUE(std::isinf(manager.Play(SoundType::BGM3, true, 1.0f, true, 0.0f)));
    manager.Play(SoundType::WATER, true, 1.0f, true, 0.0f);
    EXPECT_TRUE(SoundManager::isPlaying(SoundType::BGM3));
    EXPECT_TRUE(SoundManager::isPlaying(SoundType::WATER));
    EXPECT_FALSE(SoundManager::isPlaying(SoundType::BGM2));
}

} // namespace
} // namespace game
