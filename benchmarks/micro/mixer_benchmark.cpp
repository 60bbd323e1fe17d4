// The mixer at the load of a busy scene: music, ambience and many creature voices, each resampled and most
// panned, mixed a frame's worth at a time.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/mixer/mixer.h"

namespace vuldo::engine {
namespace {

void BM_MixAFrame(benchmark::State& state) {
  Mixer mixer;
  std::vector<std::int16_t> noise(22050);
  for (std::size_t i = 0; i < noise.size(); ++i)
    noise[i] = static_cast<std::int16_t>((i * 7919) % 20000 - 10000);
  const auto clip = std::make_shared<AudioClip>("noise", 1, 11025, std::move(noise));
  std::vector<std::shared_ptr<AudioSource>> sources;
  for (int i = 0; i < state.range(0); ++i) {
    auto source = mixer.CreateSource();
    source->SetClip(clip);
    source->SetLoop(true);
    source->SetPositional(i % 4 != 0);
    source->SetPosition({static_cast<float>(i % 7) - 3.0f, 0.0f, static_cast<float>(i % 5)});
    source->SetVolume(0.1f);
    source->Play();
    sources.push_back(std::move(source));
  }
  std::vector<std::int16_t> out(735 * 2);
  for (auto _ : state) {
    mixer.Mix(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 735 * state.range(0));
}
BENCHMARK(BM_MixAFrame)->Arg(1)->Arg(16)->Arg(64);

}  // namespace
}  // namespace vuldo::engine
