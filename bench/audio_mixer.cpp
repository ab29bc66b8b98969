// 10 ms of output (441 frames) from eight effect rings at shifted frequencies and two music tracks
// fading against each other; and one period of the device (2048 frames) with the theme alone, what
// the sound thread mixes in the idle main menu, with the caches warm and emptied first.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "cold_caches.h"
#include "platform/audio_mixer.h"

namespace {

void BM_MixTenMilliseconds(benchmark::State& state) {
  platform::AudioMixer mixer(platform::kAudioOutputRate, 512);
  std::vector<platform::SoundRing*> rings;
  for (int i = 0; i < 8; ++i) {
    platform::SoundRing* ring = mixer.createRing({65536, 1, 22048});
    uint8_t *first, *second;
    uint32_t a, b;
    ring->lock(0, 65536, &first, &a, &second, &b);
    for (uint32_t n = 0; n < a; ++n) first[n] = uint8_t(n * 31 + i);
    ring->unlock();
    ring->setFrequency(22048 + 300 * (i - 4));
    ring->setPan(-2000 + 500 * i);
    ring->setVolume(-300 * i);
    ring->play(true);
    rings.push_back(ring);
  }
  platform::SoundRing* tracks[2];
  for (auto& track : tracks) {
    track = mixer.createRing({176400, 2, 44100});
    track->play(true);
  }
  std::vector<int16_t> out(2 * 441);
  int32_t fade = 0;
  for (auto _ : state) {
    fade = (fade + 20) % 2500;
    tracks[0]->setVolume(-fade);
    tracks[1]->setVolume(-2500 + fade);
    mixer.mix(out.data(), 441);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixTenMilliseconds)->Unit(benchmark::kMicrosecond);

void BM_MixOnePeriodOfTheThemeAlone(benchmark::State& state) {
  platform::AudioMixer mixer(platform::kAudioOutputRate, 2048);
  platform::SoundRing* track = mixer.createRing({176400, 2, 44100});
  uint8_t *first, *second;
  uint32_t a, b;
  track->lock(0, 176400, &first, &a, &second, &b);
  for (uint32_t n = 0; n < a; ++n) first[n] = uint8_t(n * 7);
  track->unlock();
  track->play(true);
  std::vector<int16_t> out(2 * 2048);
  // The sound thread sleeps 46 ms between periods, and the machine's other work empties the caches
  // meanwhile: the "cold" case mixes with them emptied first, as the thread finds them.
  benchcold::CacheEmptier caches(state.range(0) != 0);
  for (auto _ : state) {
    caches.empty(state);
    mixer.mix(out.data(), 2048);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixOnePeriodOfTheThemeAlone)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
