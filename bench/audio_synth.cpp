// Synthesising every game sound at start: the whole bank, and its two longest clips alone.
#include <benchmark/benchmark.h>

#include "content/sounds/sound_bank.h"

namespace {

void BM_SoundBankAllClips(benchmark::State& state) {
    for (auto _ : state) {
        courier::content::SoundBank bank;
        benchmark::DoNotOptimize(bank.clips().data());
    }
}
BENCHMARK(BM_SoundBankAllClips)->Unit(benchmark::kMillisecond);

void BM_SoundBankMenuMusic(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(courier::content::sounds::menuMusic());
}
BENCHMARK(BM_SoundBankMenuMusic)->Unit(benchmark::kMillisecond);

void BM_SoundBankPlayMusic(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(courier::content::sounds::playMusic());
}
BENCHMARK(BM_SoundBankPlayMusic)->Unit(benchmark::kMillisecond);

}  // namespace
