// What sound costs: making one second of each streamed sound (as a share of one core: the time per
// iteration divided by one second), making the one-shots, starting a track on the main thread, one device
// callback of the mixer, and the memory the sound system holds while a track and the water play.

#include "HeapCounter.h"
#include "content/audio/Sounds.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioStream.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Waits until the stream of `player` has made what it keeps ahead (the worker then sleeps).
void WaitUntilAhead() {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// One second of a streamed sound, made a block at a time by one long-lived generator, as its worker makes
// it: "Time" is the share of one core the sound takes while it plays (1 s of time per iteration = 100 %).
void BM_MakeOneSecond(benchmark::State& state) {
    const auto id = static_cast<content::SoundId>(state.range(0));
    state.SetLabel(std::string(content::SoundName(id)));
    const auto clip = content::MakeSound(id, 1);
    const auto generator = clip->NewGenerator();
    std::vector<float> block(engine::AudioStream::BLOCK_FRAMES * 2);
    const int blocks = clip->SampleRate() / static_cast<int>(engine::AudioStream::BLOCK_FRAMES);
    for (auto _ : state) {
        for (int b = 0; b < blocks; ++b) {
            generator->Generate(block);
        }
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_MakeOneSecond)->DenseRange(0, content::MUSIC_TRACK_COUNT)->Unit(benchmark::kMillisecond);

void BM_MakeOneShot(benchmark::State& state) {
    const auto id = static_cast<content::SoundId>(state.range(0));
    state.SetLabel(std::string(content::SoundName(id)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(content::MakeSound(id));
    }
}
BENCHMARK(BM_MakeOneShot)
    ->Arg(static_cast<int>(content::SoundId::Click))
    ->Arg(static_cast<int>(content::SoundId::Feed))
    ->Unit(benchmark::kMillisecond);

// What the main thread pays to start a track (a switch in the options, or the start of the app): the
// clip is ready at once and its worker is started; nothing is made here.
void BM_StartTrack(benchmark::State& state) {
    engine::AudioMixer mixer;
    engine::AudioPlayer player{mixer};
    const auto music = content::MakeSound(content::SoundId::Music4, 1);
    for (auto _ : state) {
        player.SetClip(music);
        player.SetLoop(true);
        player.Play();
        state.PauseTiming();
        player.Stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartTrack)->Unit(benchmark::kMicrosecond);

// One 1024-frame device callback with a track, the water and `range(0)` overlapping one-shots.
void BM_MixerRender(benchmark::State& state) {
    engine::AudioMixer mixer;
    const auto click = content::MakeSound(content::SoundId::Click);
    engine::AudioPlayer musicPlayer{mixer};
    engine::AudioPlayer waterPlayer{mixer};
    engine::AudioPlayer clickPlayer{mixer};
    musicPlayer.SetClip(content::MakeSound(content::SoundId::Music2, 1));
    waterPlayer.SetClip(content::MakeSound(content::SoundId::Water, 1));
    musicPlayer.Play();
    waterPlayer.Play();
    WaitUntilAhead();
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < state.range(0); ++i) {
            clickPlayer.PlayOneShot(click);
        }
        state.ResumeTiming();
        mixer.Render(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixerRender)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);

// What the sound system holds while the app plays: the clip of every sound, and a track and the water
// playing with what their workers keep made ahead. The counter "bytes" is the heap it keeps.
void BM_SoundMemory(benchmark::State& state) {
    for (auto _ : state) {
        const std::size_t before = HeapBytesInUse();
        {
            engine::AudioMixer mixer;
            std::vector<std::shared_ptr<const engine::AudioClip>> clips;
            for (content::SoundId id : content::AllSounds()) {
                clips.push_back(content::MakeSound(id, 1));
            }
            engine::AudioPlayer music{mixer};
            engine::AudioPlayer water{mixer};
            music.SetClip(clips[static_cast<std::size_t>(content::SoundId::Music1)]);
            water.SetClip(clips[static_cast<std::size_t>(content::SoundId::Water)]);
            music.Play();
            water.Play();
            WaitUntilAhead();
            state.counters["bytes"] = static_cast<double>(HeapBytesInUse() - before);
        }
    }
}
BENCHMARK(BM_SoundMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
