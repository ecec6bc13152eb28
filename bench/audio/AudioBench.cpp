// What sound costs: making each procedural clip (off the frame loop, on the sound bank's worker), how soon
// the bank has the first clips ready, and one device callback of the mixer with many voices.

#include "HeapCounter.h"
#include "content/audio/SoundBank.h"
#include "content/audio/Sounds.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioPlayer.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

void BM_MakeSound(benchmark::State& state) {
    const auto id = static_cast<content::SoundId>(state.range(0));
    state.SetLabel(std::string(content::SoundName(id)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(content::MakeSound(id));
    }
}
BENCHMARK(BM_MakeSound)
    ->DenseRange(0, content::SOUND_COUNT - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// From constructing the bank to the click and the chosen track being ready, as at start-up.
void BM_SoundBankFirstClips(benchmark::State& state) {
    for (auto _ : state) {
        const content::SoundBank bank({content::SoundId::Click, content::SoundId::Feed,
                                       content::SoundId::Music1, content::SoundId::Water});
        benchmark::DoNotOptimize(bank.Clip(content::SoundId::Water).get());
        state.PauseTiming();
        for (content::SoundId id : content::AllSounds()) {
            bank.Clip(id).wait();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SoundBankFirstClips)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SoundBankAll(benchmark::State& state) {
    for (auto _ : state) {
        const content::SoundBank bank;
        for (content::SoundId id : content::AllSounds()) {
            bank.Clip(id).wait();
        }
    }
}
BENCHMARK(BM_SoundBankAll)->Unit(benchmark::kMillisecond)->Iterations(2);

// What the sound system holds once every sound is made: the counter "bytes" is the heap it keeps.
void BM_SoundMemory(benchmark::State& state) {
    for (auto _ : state) {
        const std::size_t before = HeapBytesInUse();
        const content::SoundBank bank;
        for (content::SoundId id : content::AllSounds()) {
            bank.Clip(id).wait();
        }
        state.counters["bytes"] = static_cast<double>(HeapBytesInUse() - before);
    }
}
BENCHMARK(BM_SoundMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// One 1024-frame device callback with music, water and `range(0)` overlapping one-shots.
void BM_MixerRender(benchmark::State& state) {
    engine::AudioMixer mixer;
    const auto music = content::MakeSound(content::SoundId::Music2);
    const auto water = content::MakeSound(content::SoundId::Water);
    const auto click = content::MakeSound(content::SoundId::Click);
    engine::AudioPlayer musicPlayer{mixer};
    engine::AudioPlayer waterPlayer{mixer};
    engine::AudioPlayer clickPlayer{mixer};
    for (engine::AudioPlayer* player : {&musicPlayer, &waterPlayer}) {
        player->SetLoop(true);
    }
    musicPlayer.SetClip(music);
    waterPlayer.SetClip(water);
    musicPlayer.Play();
    waterPlayer.Play();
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

} // namespace
