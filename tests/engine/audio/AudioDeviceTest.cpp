/*
 * Checks the two ways sound time can move: by an opened audio device rendering the mixer, or by
 * the frame loop's Update when no device opens. Both tests choose the SDL driver through the
 * environment before calling Open, then put a device and a player on the same mixer. The player's
 * position and playing state show which side moved time.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace engine {
namespace {

std::shared_ptr<const AudioClip> Silence(double seconds) {
    return std::make_shared<const AudioClip>(std::vector<float>(static_cast<std::size_t>(seconds * 48000)),
                                             48000, 1);
}

TEST(AudioDeviceTest, DummyDriverOpensAndTakesOverFromTheFrameLoop) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioMixer mixer;
    AudioDevice device{mixer};
    ASSERT_TRUE(device.Open());
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(mixer.Format().channels, 2);
    EXPECT_GT(mixer.Format().sampleRate, 0);

    // While the device renders, the frame loop's time does not move the mixer a second time.
    AudioPlayer player{mixer};
    player.SetClip(Silence(10.0));
    player.Play();
    // A 5 s step applied here would put the ten-second clip at 5.0 or later. The position stays
    // below that because only the device's own rendering counts.
    device.Update(5.0);
    EXPECT_LT(player.Position(), 5.0);

    device.Close();
    EXPECT_FALSE(device.IsOpen());
}

TEST(AudioDeviceTest, WithoutADeviceTheFrameLoopAdvancesTheMixer) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    int warnings = 0;
    const Log::HookId hook = Log::AddHook([&](const LogMessage& message) {
        warnings += message.type == LogType::Warning && message.tag == "Audio" ? 1 : 0;
    });
    AudioMixer mixer;
    AudioDevice device{mixer};
    EXPECT_FALSE(device.Open());
    EXPECT_FALSE(device.Open());
    Log::RemoveHook(hook);
    EXPECT_LE(warnings, 1) << "the missing device is reported once";

    AudioPlayer player{mixer};
    player.PlayOneShot(Silence(0.5));
    device.Update(0.4);
    EXPECT_TRUE(player.IsPlaying());
    device.SetPaused(true);
    device.Update(0.4);
    EXPECT_TRUE(player.IsPlaying()) << "paused: time stands still for sound";
    device.SetPaused(false);
    // The first 0.4 s left 0.1 s of the 0.5 s clip and the paused 0.4 s took nothing, so this step
    // runs past the end.
    device.Update(0.4);
    EXPECT_FALSE(player.IsPlaying());
}

} // namespace
} // namespace engine
