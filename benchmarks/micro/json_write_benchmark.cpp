// Writing JSON beside bare SHA-256: a map package's canonical text is streamed into its digest, so the writer
// should cost no more than the hash it feeds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/hash/sha256.h"
#include "base/json/fields.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/json/sinks.h"

namespace vuldo {

// Mixes small integers, fractions, flags, optional text and a 64-bit number, so that the
// benchmarks do not measure a single kind of value.
struct VuldoBenchCellV01 {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t FloorTexture = 0;
  std::int32_t CeilingTexture = 0;
  double FloorHeight = 0;
  double CeilingHeight = 0;
  bool Walkable = false;
  bool WalkableWhenWet = false;
  std::optional<std::string> Label;
  std::uint64_t Flags = 0;
};
// The JSON code knows the fields from this list, so a field added to the struct must be named here
// too.
VULDO_FIELDS(VuldoBenchCellV01, X, Y, FloorTexture, CeilingTexture, FloorHeight, CeilingHeight, Walkable,
             VULDO_FIELD(WalkableWhenWet, json::OmitEmpty), Label, Flags)

struct VuldoBenchPackageV01 {
  std::string MapId;
  std::vector<VuldoBenchCellV01> Cells;
};
VULDO_FIELDS(VuldoBenchPackageV01, MapId, Cells)

namespace {

// Some 64 MB of canonical text: a large map package.
const VuldoBenchPackageV01& Package() {
  static const VuldoBenchPackageV01 package = [] {
    VuldoBenchPackageV01 built{"bench-map", {}};
    // Rows of 512 cells: the last one, i = 239,999, has X 383 and Y 468.
    for (std::int32_t i = 0; i < 240'000; ++i) {
      // Cell 10 gets a floor height of 10 / 128 = 0.078125, which is exact in binary, and the
      // label "door <10>". Its flags are above the largest signed 64-bit integer, so they need the
      // unsigned path.
      built.Cells.push_back(
          {i % 512, i / 512, i % 37, i % 11, (i % 97) / 128.0, 3 + (i % 5) / 128.0, i % 3 != 0, i % 7 == 0,
           i % 10 == 0 ? std::optional<std::string>("door <" + std::to_string(i) + ">") : std::nullopt,
           0xFFFF'FFFF'0000'0000u + static_cast<std::uint64_t>(i)});
    }
    return built;
  }();
  return package;
}

const std::string& Text() {
  static const std::string text = json::Write(Package(), json::Canonical);
  return text;
}

// Drops the bytes, so that only the writer's work is timed. DoNotOptimize keeps the compiler from
// removing the calls as useless.
class NullSink final : public json::Sink {
 public:
  void Write(std::string_view bytes) override { benchmark::DoNotOptimize(bytes.data()); }
};

void BareSha256(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) benchmark::DoNotOptimize(Sha256(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BareSha256)->Unit(benchmark::kMillisecond);

void WriteCanonical(benchmark::State& state) {
  NullSink sink;
  for (auto _ : state) json::WriteTo(sink, Package(), json::Canonical);
  // The sink does not count, so the size comes from the text, which holds the same canonical
  // output.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(WriteCanonical)->Unit(benchmark::kMillisecond);

void WriteCanonicalIntoSha256(benchmark::State& state) {
  for (auto _ : state) {
    // A new sink for each pass, so that each digest covers one package only.
    json::Sha256Sink sink;
    json::WriteTo(sink, Package(), json::Canonical);
    benchmark::DoNotOptimize(sink.FinishHexLower());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(WriteCanonicalIntoSha256)->Unit(benchmark::kMillisecond);

void WriteCompactTree(benchmark::State& state) {
  // Parsed before the loop, so that only the writing of the tree is timed.
  const json::Value tree = json::Parse(Text());
  NullSink sink;
  for (auto _ : state) {
    json::Writer writer(sink, json::StoredRecord);
    writer.Tree(tree);
    writer.Finish();
  }
  // The rate is reckoned on the canonical text here too, whatever length this format writes, so
  // that it compares with the others.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(WriteCompactTree)->Unit(benchmark::kMillisecond);

void ReadCanonical(benchmark::State& state) {
  const std::string& text = Text();
  // Each pass builds a whole package from the text, so the time includes allocating its cells and
  // labels.
  for (auto _ : state) benchmark::DoNotOptimize(json::Read<VuldoBenchPackageV01>(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadCanonical)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vuldo
