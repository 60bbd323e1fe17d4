// A 128 by 128 map package: its canonical text, its streamed digest and reading it back. The cell list is
// written twice, and each cell has a floor, a wall and two collisions with long ids, as an imported
// settlement has.
#include <benchmark/benchmark.h>

#include <string>

#include "base/json/reader.h"
#include "maps/model/canonical_json.h"
#include "maps/model/ids.h"
#include "maps/model/package_index.h"

namespace vuldo {
namespace {

namespace Importer = VuldoNormalizedMapImporterV02;

// Built once, on the first call, in a function-local static and handed out by const reference
// after that. The benchmarks below therefore share one content, and one that needs a package of
// its own has to copy it.
const VuldoNormalizedMapPackage& Package() {
  static const VuldoNormalizedMapPackage package = [] {
    VuldoNormalizedMapPackage built;
    const std::string map = "VULDO-MAP-SETTLEMENT-CITY-P03-S01";
    const std::string level = Importer::LevelId(map, 0);
    built.Identity.MapId = map;
    // The two 128s match the loop bounds below. A change of size also has to reach the divisor of
    // bytes_per_cell and the corner cell that the index benchmark looks up.
    built.Levels.push_back({level, 0, 128, 128, true, "CITY.INF"});
    for (std::int32_t y = 0; y < 128; ++y) {
      for (std::int32_t x = 0; x < 128; ++x) {
        // Holds exactly where x and y leave the same remainder modulo 5, so about one cell in five
        // is a wall: (6, 1) gives 45 and is solid, (1, 0) gives 7 and is open.
        const bool wall = (x * 7 + y * 3) % 5 == 0;
        VuldoNormalizedCell cell{Importer::CellIdInLevel(level, x, y),
                                 level,
                                 x,
                                 y,
                                 "Floor",
                                 wall ? "Wall" : "Empty",
                                 "0x0300",
                                 wall ? "0x0909" : "0x0000",
                                 !wall,
                                 !wall,
                                 wall,
                                 Importer::RegionId(level, 0, 0),
                                 false,
                                 wall ? "SOLID" : "FLOOR"};
        built.TileGrid.push_back(cell);
        VuldoNormalizedSurfaceDescriptor floor;
        floor.SurfaceId = Importer::SurfaceId(map, 0, "floor", x, y);
        floor.LevelId = level;
        floor.X = x;
        floor.Y = y;
        floor.Role = "FLOOR";
        floor.Kind = "Floor";
        floor.SurfaceBindingId = Importer::BindingId(map, 0, "floor", "0x0300", "NORMAL.SET");
        floor.Collision = "WALKABLE";
        floor.OriginalSourceWord = "0x0300";
        floor.SourceLayer = "FLOR";
        built.FloorDescriptors.push_back(floor);
        // The collision's id is derived from the surface's id, so SurfaceId must be set before
        // this line.
        built.CollisionDescriptors.push_back({Importer::CollisionId(floor.SurfaceId), level, x, y, "FLOOR",
                                              "WALKABLE", "decoded FLOR descriptor"});
        // The copy carries over the floor's level and coordinates. Open cells get a side too, as
        // Empty and NONCOLLIDING_SOURCE, so the list sizes do not depend on the wall pattern:
        // 16,384 floors, 16,384 sides and 32,768 collisions.
        auto side = floor;
        side.SurfaceId = Importer::SurfaceId(map, 0, "wall", x, y);
        side.Role = "WALL";
        side.Kind = wall ? "Wall" : "Empty";
        side.SurfaceBindingId = Importer::BindingId(map, 0, "wall-side", "0x0909", "CITYWALL.SET");
        side.Collision = wall ? "SOLID" : "NONCOLLIDING_SOURCE";
        side.SourceLayer = "MAP1";
        built.WallDescriptors.push_back(side);
        built.CollisionDescriptors.push_back({Importer::CollisionId(side.SurfaceId), level, x, y, "WALL",
                                              side.Collision, "decoded MAP1 descriptor"});
      }
    }
    return built;
  }();
  return package;
}

// Serialised once and kept, because it is both the input of the reading benchmarks and the byte
// count behind the throughput figures.
const std::string& Text() {
  static const std::string text = Importer::SerializeCanonical(Package());
  return text;
}

void BM_MapPackageCanonicalText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Importer::SerializeCanonical(Package()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
  // The whole text, descriptor lists included, is spread over the cells, so this is more than the
  // size of one TileGrid entry.
  state.counters["bytes_per_cell"] = static_cast<double>(Text().size()) / (128 * 128);
}
BENCHMARK(BM_MapPackageCanonicalText)->Unit(benchmark::kMillisecond);

void BM_MapPackageStreamedDigest(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(VuldoCanonicalJsonHashV01::ComputeSha256(Package()));
  // Counted in bytes of canonical text, so that the rate compares directly with that of writing
  // the text out.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_MapPackageStreamedDigest)->Unit(benchmark::kMillisecond);

void BM_MapPackageRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Importer::ReadPackage(Text()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_MapPackageRead)->Unit(benchmark::kMillisecond);

void BM_MapPackageIndex(benchmark::State& state) {
  for (auto _ : state) {
    // A new copy in each iteration keeps an index from being carried over from the one before; the
    // time of copying the package is part of the result.
    const VuldoNormalizedMapPackage copy = Package();
    // Cell (127, 127) is the last one that the loops in Package() add.
    benchmark::DoNotOptimize(copy.Index().CellAt(copy.Levels[0].LevelId, 127, 127));
  }
}
BENCHMARK(BM_MapPackageIndex)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

void BM_MapPackageCheckOnly(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t members = 0;
    // The callback ignores both views and only counts, so the benchmark adds next to nothing to
    // the cost of walking the text.
    json::ForEachRootMember(Text(), {}, [&](std::string_view, std::string_view) { ++members; });
    benchmark::DoNotOptimize(members);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_MapPackageCheckOnly)->Unit(benchmark::kMillisecond);

void BM_MapPackageParseTree(benchmark::State& state) {
  // Same text as the two reading benchmarks above, but into a general JSON value; freeing that
  // value is timed as well.
  for (auto _ : state) benchmark::DoNotOptimize(json::Parse(Text()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_MapPackageParseTree)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vuldo
