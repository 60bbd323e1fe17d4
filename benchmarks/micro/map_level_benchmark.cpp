// Reading one 128 x 128 classic level end to end: the map file parsed, its three layers decoded into grids
// and every cell resolved against the level's companion. Equal words share one resolved reference, so the
// cost follows the number of distinct words, not of cells.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "encoders/maps/mif_writer.h"
#include "source/maps/level_structure_builder.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo {
namespace {

constexpr std::uint16_t kSide = 128;

std::vector<std::uint16_t> LayerWords(std::uint16_t (*word)(std::uint32_t x, std::uint32_t y)) {
  std::vector<std::uint16_t> words;
  words.reserve(kSide * kSide);
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) words.push_back(word(x, y));
  }
  return words;
}

std::vector<std::uint8_t> LargeLevel() {
  const auto flor = LayerWords([](std::uint32_t x, std::uint32_t y) {
    return static_cast<std::uint16_t>(((x / 8 + y / 8) % 6) << 8);
  });
  const auto map1 = LayerWords([](std::uint32_t x, std::uint32_t y) {
    if (x % 16 == 0 || y % 16 == 0) return static_cast<std::uint16_t>(0x0101 * ((x + y) % 5 + 1));
    return static_cast<std::uint16_t>((x * y) % 97 == 0 ? 0x8000 + (x % 4) : 0);
  });
  const auto map2 = LayerWords([](std::uint32_t x, std::uint32_t y) {
    return static_cast<std::uint16_t>(x % 16 == 0 || y % 16 == 0 ? 3 : 0);
  });
  const MifToWrite map{
      .MapWidth = kSide,
      .MapHeight = kSide,
      .Levels = {{MifTags::Layer("FLOR", flor), MifTags::Layer("MAP1", map1), MifTags::Layer("MAP2", map2)}}};
  return WriteMif(map);
}

void ReadLargeLevel(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = LargeLevel();
  InfMetadata inf{.Filename = "CITY.INF"};
  for (int i = 0; i < 8; ++i) inf.VoxelTextureEntries.push_back({i, "T.IMG", {}});
  const std::vector<InfMetadata> infs = {inf};
  for (auto _ : state) {
    const MifMetadata mif = MifParser::Parse("CITY.MIF", bytes);
    const auto structures =
        VuldoLevelStructureBuilder::Build(mif, MifLayerGridExtractor::Extract(bytes), infs);
    benchmark::DoNotOptimize(structures.data());
  }
  state.SetItemsProcessed(state.iterations() * 3 * kSide * kSide);
}
BENCHMARK(ReadLargeLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vuldo
