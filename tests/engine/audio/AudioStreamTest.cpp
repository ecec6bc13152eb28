#include "engine/audio/AudioStream.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioPlayer.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace engine {
namespace {

constexpr int RATE = 1000;

// What the tests watch of the renderings: frames made, generators alive, and a gate that holds the
// generators back (a worker that cannot keep up).
struct Probe {
    std::atomic<std::size_t> made{0};
    std::atomic<int> alive{0};
    std::atomic<bool> open{true};
};

// Mono frames (i + 1) / 1024 for frame i of the rendering, as long as it is asked for.
class CountingGenerator : public AudioGenerator {
public:
    explicit CountingGenerator(Probe& probe) : _probe(probe) { ++_probe.alive; }
    ~CountingGenerator() override { --_probe.alive; }
    void Generate(std::span<float> out) override {
        while (!_probe.open) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (float& sample : out) {
            sample = static_cast<float>(++_frame % 1000) / 1024.0f;
        }
        _probe.made += out.size();
    }

private:
    Probe& _probe;
    std::size_t _frame = 0;
};

std::shared_ptr<const AudioClip> Counting(Probe& probe) {
    return AudioClip::Streamed(RATE, 1, [&probe] { return std::make_unique<CountingGenerator>(probe); });
}

// Waits (at most two seconds) until the generators have made `frames` frames, and a little more for the
// worker to put the last block into its ring, which it does right after making it.
bool WaitForMade(const Probe& probe, std::size_t frames) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (probe.made < frames) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return true;
}

const std::size_t AHEAD_FRAMES =
    static_cast<std::size_t>(std::ceil(AudioStream::AHEAD_SECONDS * RATE / AudioStream::BLOCK_FRAMES)) *
    AudioStream::BLOCK_FRAMES;

class AudioStreamTest : public ::testing::Test {
protected:
    std::vector<float> Render(std::size_t frames) {
        std::vector<float> out(frames);
        mixer.Render(out);
        return out;
    }

    Probe probe;
    AudioMixer mixer{{.sampleRate = RATE, .channels = 1}};
    AudioPlayer player{mixer};
};

TEST_F(AudioStreamTest, AStreamedClipIsEndlessAndMadeOnlyAheadOfTheListener) {
    const auto clip = Counting(probe);
    EXPECT_TRUE(clip->IsStreamed());
    EXPECT_TRUE(std::isinf(clip->Length()));
    EXPECT_EQ(probe.alive, 0) << "nothing is made before the clip plays";

    player.SetClip(clip);
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(WaitForMade(probe, AHEAD_FRAMES));
    EXPECT_EQ(probe.made, AHEAD_FRAMES) << "the worker stops once it is far enough ahead";

    // The output follows the rendering frame by frame (one frame behind, from silence), across many blocks
    // and past what was made ahead when it started.
    std::size_t frame = 0;
    for (int call = 0; call < 12; ++call) {
        ASSERT_TRUE(WaitForMade(probe, frame + 101));
        const std::vector<float> out = Render(100);
        for (float sample : out) {
            ASSERT_FLOAT_EQ(sample, static_cast<float>(frame % 1000) / 1024.0f) << "frame " << frame;
            ++frame;
        }
    }
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_NEAR(player.Position(), 1.2, 0.002);
}

TEST_F(AudioStreamTest, AWorkerThatFallsBehindGivesSilenceNotASkip) {
    probe.open = false;
    player.SetClip(Counting(probe));
    player.Play();
    const std::vector<float> waiting = Render(50);
    for (float sample : waiting) {
        ASSERT_EQ(sample, 0.0f) << "the device thread never waits for the worker";
    }
    probe.open = true;
    ASSERT_TRUE(WaitForMade(probe, 100));
    const std::vector<float> out = Render(3);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 1.0f / 1024.0f) << "the rendering goes on from its first frame";
    EXPECT_FLOAT_EQ(out[2], 2.0f / 1024.0f);
}

TEST_F(AudioStreamTest, StopEndsAtOnceFadesSoftlyAndLetsTheWorkerGo) {
    player.SetClip(Counting(probe));
    player.Play();
    ASSERT_TRUE(WaitForMade(probe, AHEAD_FRAMES));
    Render(200);
    player.Stop();
    EXPECT_FALSE(player.IsPlaying()) << "stopped at once for whoever asks";

    const auto fadeFrames = static_cast<std::size_t>(AudioMixer::STREAM_FADE_SECONDS * RATE);
    const std::vector<float> out = Render(fadeFrames + 10);
    EXPECT_GT(out[fadeFrames / 2], 0.0f) << "still fading halfway";
    EXPECT_LT(out[fadeFrames / 2], out[0]);
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0u);
    EXPECT_EQ(probe.alive, 1) << "the device thread never frees a rendering";

    // The next call from the main thread lets the ended rendering go; a new start renders anew.
    const std::size_t madeBefore = probe.made;
    ASSERT_TRUE(player.Play());
    EXPECT_EQ(probe.alive, 1);
    ASSERT_TRUE(WaitForMade(probe, madeBefore + AHEAD_FRAMES));
    EXPECT_FLOAT_EQ(Render(2)[1], 1.0f / 1024.0f) << "from its beginning";
    player.Stop();
    Render(fadeFrames + 10);
    player.SetClip(nullptr);
    EXPECT_EQ(probe.alive, 0);
}

TEST_F(AudioStreamTest, AdvancingWithoutADeviceMakesNothingForTimeNobodyHears) {
    player.SetClip(Counting(probe));
    player.Play();
    for (int i = 0; i < 300; ++i) {
        mixer.Advance(1.0 / 30.0);
    }
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_NEAR(player.Position(), 10.0, 0.01);
    ASSERT_TRUE(WaitForMade(probe, AHEAD_FRAMES));
    EXPECT_EQ(probe.made, AHEAD_FRAMES);

    player.Stop();
    mixer.Advance(AudioMixer::STREAM_FADE_SECONDS + 0.01);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0u);
}

TEST_F(AudioStreamTest, PlayingAgainWhilePlayingKeepsTheRendering) {
    player.SetClip(Counting(probe));
    player.Play();
    ASSERT_TRUE(WaitForMade(probe, AHEAD_FRAMES));
    Render(400);
    player.Play();
    player.SetPosition(3.0);
    ASSERT_TRUE(WaitForMade(probe, 700));
    EXPECT_FLOAT_EQ(Render(1)[0], 400.0f / 1024.0f) << "neither restarted nor moved";
}

} // namespace
} // namespace engine
