/*
 * Checks the mixer sample by sample through players attached to it. Clips carry a rising ramp, so
 * an output value tells which clip frame it came from and at what gain. Tests start or change
 * sounds on a player, move time with Render or Advance, and compare the output, the player's state
 * and the mixer's voice count. A player can report itself stopped while its voice still fades in
 * the mixer, so the two are checked separately.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioPlayer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace engine {
namespace {

// At 1000 frames per second one frame is one millisecond, so a position of 0.050 s is frame 50.
constexpr int RATE = 1000;
// Frames the gain ramp takes at RATE, plus one for rounding.
const std::size_t RAMP_FRAMES = static_cast<std::size_t>(AudioMixer::RAMP_SECONDS * RATE) + 1;

// Frame i of Ramp: (i + 1) / 1024, exact in a clip's 16-bit samples, so every sample tells where it came
// from.
float RampSample(std::size_t frame) {
    // The added one keeps frame 0 apart from silence. Clips here have at most 1000 frames, so the
    // largest sample is 1000/1024 and a single clip at full gain stays below the clamp.
    return static_cast<float>(frame + 1) / 1024.0f;
}

// A mono clip whose frame i holds RampSample(i).
std::shared_ptr<const AudioClip> Ramp(std::size_t frames, int sampleRate = RATE) {
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[i] = RampSample(i);
    }
    return std::make_shared<const AudioClip>(samples, sampleRate, 1);
}

class AudioMixerTest : public ::testing::Test {
protected:
    // Renders `frames` stereo frames and returns the left channel (tests check the right one separately).
    std::vector<float> RenderLeft(std::size_t frames) {
        // Stereo output is interleaved: frame i lies at 2i and 2i + 1. Rendering also moves the
        // mixer's time, so tests call this with the result ignored just to get further into a
        // clip.
        std::vector<float> out(frames * 2);
        mixer.Render(out);
        std::vector<float> left(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            left[i] = out[2 * i];
            EXPECT_FLOAT_EQ(out[2 * i], out[2 * i + 1]) << "mono clips play the same on both channels";
        }
        return left;
    }

    // Must stay declared before the player, which is built on it: members are destroyed in reverse
    // order, so the player goes first.
    AudioMixer mixer{{.sampleRate = RATE, .channels = 2}};
    AudioPlayer player{mixer};
};

TEST_F(AudioMixerTest, ClipPlaysOnceThenStopsAndRewinds) {
    player.SetClip(Ramp(100));
    ASSERT_TRUE(player.Play());
    EXPECT_TRUE(player.IsPlaying());
    const std::vector<float> out = RenderLeft(150);
    for (std::size_t i = 0; i < 100; ++i) {
        ASSERT_FLOAT_EQ(out[i], RampSample(i)) << "frame " << i;
    }
    for (std::size_t i = 100; i < 150; ++i) {
        ASSERT_EQ(out[i], 0.0f) << "frame " << i;
    }
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Position(), 0.0);
}

TEST_F(AudioMixerTest, LoopingClipJoinsItsEndToItsStart) {
    player.SetClip(Ramp(100));
    player.SetLoop(true);
    player.Play();
    // 250 frames are two full passes of 100 and 50 more, which is why the position afterwards is
    // 0.050 s.
    const std::vector<float> out = RenderLeft(250);
    for (std::size_t i = 0; i < 250; ++i) {
        ASSERT_FLOAT_EQ(out[i], RampSample(i % 100)) << "frame " << i;
    }
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_NEAR(player.Position(), 0.050, 1e-9);

    // Turning looping off while playing lets the clip run out at its end.
    player.SetLoop(false);
    // The clip stands at frame 50, so 60 frames carry it past its end at 100.
    RenderLeft(60);
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(AudioMixerTest, PlayerAndMasterVolumeScaleTheOutput) {
    struct Case {
        float volume;
        float master;
        float expectedGain;
    };
    // The last two cases show the player volume held to 0..1: 2.0 gives gain 1 and -1.0 gives gain
    // 0. Otherwise the gain is the product, as in 0.5 * 0.5 = 0.25.
    const Case cases[] = {{1.0f, 1.0f, 1.0f},  {0.5f, 1.0f, 0.5f}, {1.0f, 0.25f, 0.25f},
                          {0.5f, 0.5f, 0.25f}, {2.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        // A new mixer and player for every case means the volumes are set before the first frame.
        // The expected gain then holds from frame 0, with no ramp left from the case before.
        AudioMixer local{{.sampleRate = RATE, .channels = 1}};
        AudioPlayer p{local};
        p.SetClip(Ramp(50));
        p.SetVolume(c.volume);
        local.SetMasterVolume(c.master);
        p.Play();
        std::vector<float> out(50);
        local.Render(out);
        for (std::size_t i = 0; i < 50; ++i) {
            ASSERT_NEAR(out[i], RampSample(i) * c.expectedGain, 1e-6)
                << "volume " << c.volume << " master " << c.master << " frame " << i;
        }
    }
}

TEST_F(AudioMixerTest, MasterVolumeZeroSilencesEverythingAndOneRestoresIt) {
    player.SetClip(Ramp(1000));
    player.SetLoop(true);
    player.Play();
    // The voice must already be sounding when the volume changes, or there would be no ramp to
    // see.
    RenderLeft(100);

    mixer.SetMasterVolume(0.0f);
    EXPECT_EQ(mixer.MasterVolume(), 0.0f);
    std::vector<float> out = RenderLeft(100);
    // The change ramps down instead of stepping, then the output is silent while time runs on.
    EXPECT_GT(out[0], 0.0f);
    for (std::size_t i = RAMP_FRAMES; i < 100; ++i) {
        ASSERT_EQ(out[i], 0.0f) << "frame " << i;
    }
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_NEAR(player.Position(), 0.200, 1e-9);

    mixer.SetMasterVolume(1.0f);
    out = RenderLeft(100);
    for (std::size_t i = RAMP_FRAMES; i < 100; ++i) {
        // The clip ran 100 frames before the mute and 100 during it, so the output resumes at
        // frame 200 and not where the sound went silent.
        ASSERT_FLOAT_EQ(out[i], RampSample(200 + i)) << "frame " << i;
    }
}

TEST_F(AudioMixerTest, OneShotsOfOnePlayerOverlap) {
    const auto clip = Ramp(100);
    player.PlayOneShot(clip);
    RenderLeft(30);
    player.PlayOneShot(clip, 0.5f);
    const std::vector<float> out = RenderLeft(100);
    for (std::size_t i = 0; i < 70; ++i) {
        // The first shot is 30 frames in when the second starts. Frame 0 therefore holds 31/1024 +
        // 0.5 * 1/1024, and after 70 frames the first has run out.
        ASSERT_NEAR(out[i], RampSample(30 + i) + 0.5f * RampSample(i), 1e-6) << "frame " << i;
    }
    for (std::size_t i = 70; i < 100; ++i) {
        ASSERT_NEAR(out[i], 0.5f * RampSample(i), 1e-6) << "frame " << i;
    }
    EXPECT_TRUE(player.IsPlaying()) << "the second one-shot still sounds";
    RenderLeft(30);
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(AudioMixerTest, OneShotBeyondTheLimitFadesOutTheOldest) {
    const auto first = Ramp(1000);
    player.PlayOneShot(first);
    // Counting starts at 1 because `first` already takes one place. The others play at volume 0,
    // so whatever is heard comes from `first`.
    for (std::size_t i = 1; i < AudioMixer::MAX_ONE_SHOTS; ++i) {
        player.PlayOneShot(Ramp(1000), 0.0f);
    }
    RenderLeft(100);
    player.PlayOneShot(Ramp(1000), 0.0f);
    EXPECT_EQ(mixer.ActiveVoiceCount(), AudioMixer::MAX_ONE_SHOTS + 1) << "the oldest still fades";
    // One frame more than the ramp, so that the last sample lies after the fade and the faded
    // voice has been dropped from the count.
    const std::vector<float> out = RenderLeft(RAMP_FRAMES + 1);
    EXPECT_GT(out[0], 0.0f);
    EXPECT_LT(out[0], RampSample(100)) << "the oldest fades instead of stopping dead";
    EXPECT_EQ(out.back(), 0.0f) << "only the silent ones remain";
    EXPECT_EQ(mixer.ActiveVoiceCount(), AudioMixer::MAX_ONE_SHOTS);
}

TEST_F(AudioMixerTest, OneShotsPlayOnTopOfTheClip) {
    const auto music = Ramp(400);
    player.SetClip(music);
    player.Play();
    RenderLeft(100);
    player.PlayOneShot(Ramp(50));
    const std::vector<float> out = RenderLeft(100);
    for (std::size_t i = 0; i < 100; ++i) {
        const float shot = i < 50 ? RampSample(i) : 0.0f;
        ASSERT_NEAR(out[i], RampSample(100 + i) + shot, 1e-6) << "frame " << i;
    }
}

TEST_F(AudioMixerTest, StopFadesOutQuicklyAndRewinds) {
    player.SetClip(Ramp(1000));
    player.Play();
    RenderLeft(100);
    player.Stop();
    // The player answers as stopped before anything more is rendered; the voice lives on in the
    // mixer just for its fade.
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Position(), 0.0);
    const std::vector<float> out = RenderLeft(50);
    EXPECT_GT(out[0], 0.0f) << "no step to silence";
    EXPECT_LT(out[0], RampSample(100));
    for (std::size_t i = RAMP_FRAMES; i < 50; ++i) {
        ASSERT_EQ(out[i], 0.0f) << "frame " << i;
    }
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0u);

    // Play after Stop starts from the beginning.
    player.Play();
    // A start at frame 0 has full gain at once, unlike the start in the middle of a clip, which
    // fades in.
    EXPECT_FLOAT_EQ(RenderLeft(1)[0], RampSample(0));
}

TEST_F(AudioMixerTest, PlayFromAPositionAndPlayAgainWhilePlaying) {
    player.SetClip(Ramp(1000));
    player.SetPosition(0.5);
    EXPECT_NEAR(player.Position(), 0.5, 1e-9);
    player.Play();
    std::vector<float> out = RenderLeft(20);
    // Starting in the middle fades in, then plays the clip from that point.
    EXPECT_LT(out[0], RampSample(500));
    EXPECT_FLOAT_EQ(out[19], RampSample(519));

    player.Play();
    out = RenderLeft(1);
    EXPECT_FLOAT_EQ(out[0], RampSample(520)) << "a second Play does not restart";

    player.SetPosition(5.0);
    // The clip holds 1000 frames at 1000 Hz, so its length is 1.0 s.
    EXPECT_NEAR(player.Position(), 1.0, 1e-9) << "clamped to the clip's length";
}

TEST_F(AudioMixerTest, ClipsOfOtherRatesAreResampled) {
    // A 500 Hz clip lasts twice as many output frames; between its frames the output interpolates.
    player.SetClip(Ramp(10, RATE / 2));
    player.Play();
    const std::vector<float> out = RenderLeft(24);
    // Output frame 3 lies halfway between clip frames 1 and 2, giving 2.5/1024. The check stops at
    // 17, the last output frame with a clip frame on both sides: 18 falls on the final clip frame,
    // 9, and 19 beyond it. Silence is required from 20 on.
    for (std::size_t i = 0; i < 18; ++i) {
        const float expected =
            i % 2 == 0 ? RampSample(i / 2) : 0.5f * (RampSample(i / 2) + RampSample(i / 2 + 1));
        ASSERT_NEAR(out[i], expected, 1e-6) << "frame " << i;
    }
    for (std::size_t i = 20; i < 24; ++i) {
        ASSERT_EQ(out[i], 0.0f);
    }
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(AudioMixerTest, StereoClipsKeepTheirSidesAndMonoOutputMixesThem) {
    const auto clip =
        std::make_shared<const AudioClip>(std::vector<float>{0.25f, -0.5f, 0.75f, 0.25f}, RATE, 2);
    player.SetClip(clip);
    player.Play();
    std::vector<float> stereo(4);
    mixer.Render(stereo);
    EXPECT_EQ(stereo, (std::vector<float>{0.25f, -0.5f, 0.75f, 0.25f}));

    AudioMixer mono{{.sampleRate = RATE, .channels = 1}};
    AudioPlayer p{mono};
    p.SetClip(clip);
    p.Play();
    std::vector<float> out(2);
    mono.Render(out);
    // Mono output is the mean of both sides: (0.25 - 0.5) / 2 = -0.125 and (0.75 + 0.25) / 2 =
    // 0.5. These values are exact in binary, so they can be compared for equality.
    EXPECT_EQ(out, (std::vector<float>{-0.125f, 0.5f}));
}

TEST_F(AudioMixerTest, SumIsClampedToFullScale) {
    const auto loud = std::make_shared<const AudioClip>(std::vector<float>(10, 0.8f), RATE, 1);
    player.PlayOneShot(loud);
    player.PlayOneShot(loud);
    const std::vector<float> out = RenderLeft(10);
    for (float sample : out) {
        // The two shots add up to 1.6, which is cut to 1.0.
        ASSERT_EQ(sample, 1.0f);
    }
}

TEST_F(AudioMixerTest, AdvanceChangesStateLikeRendering) {
    // One-shot of 0.5 s: still playing after 0.3 s, done after 0.6 s, with frame fractions carried over.
    player.PlayOneShot(Ramp(500));
    for (int i = 0; i < 9; ++i) {
        // A step is 33.3 frames, so nine of them make 300 frames and eighteen make 600, past the
        // clip's 500.
        mixer.Advance(1.0 / 30.0);
    }
    EXPECT_TRUE(player.IsPlaying());
    for (int i = 0; i < 9; ++i) {
        mixer.Advance(1.0 / 30.0);
    }
    EXPECT_FALSE(player.IsPlaying());

    // A looping clip wraps around exactly as rendering would.
    AudioPlayer rendered{mixer};
    rendered.SetClip(Ramp(1000));
    rendered.SetLoop(true);
    rendered.Play();
    player.SetClip(Ramp(1000));
    player.SetLoop(true);
    player.Play();
    mixer.Advance(1.25);
    EXPECT_NEAR(player.Position(), 0.25, 1e-9);
    EXPECT_NEAR(rendered.Position(), 0.25, 1e-9);
    // Both loops stand at frame 250, so the sum is 2 * 251/1024, about 0.49 and clear of the
    // clamp. A voice left at another place would show in it.
    EXPECT_FLOAT_EQ(RenderLeft(1)[0], 2.0f * RampSample(250));
}

TEST_F(AudioMixerTest, DestroyedAndReassignedPlayersFadeOut) {
    {
        AudioPlayer temporary{mixer};
        temporary.SetClip(Ramp(1000));
        temporary.Play();
        // Lets the voice sound before its player is destroyed at the end of the block, so there is
        // something to fade.
        RenderLeft(10);
    }
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1u) << "the stopped voice still fades";
    RenderLeft(RAMP_FRAMES);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0u);

    player.SetClip(Ramp(1000));
    player.Play();
    player.SetClip(Ramp(10));
    EXPECT_FALSE(player.IsPlaying()) << "a new clip stops the old one";
    EXPECT_EQ(player.Position(), 0.0);
}

TEST_F(AudioMixerTest, PlayWithoutClipPlaysNothing) {
    // With nothing to play, both calls report failure through their result and add no voice.
    EXPECT_FALSE(player.Play());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.PlayOneShot(nullptr));
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0u);
}

} // namespace
} // namespace engine
