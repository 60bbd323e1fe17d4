// Writing streams: the number of allocations does not grow with the number of values written.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "allocation_probe.h"
#include "base/json/fields.h"
#include "base/json/serialize.h"

namespace vuldo::json_test {

enum class VuldoAllocKindV01 : std::uint8_t { Wall, Door };
VULDO_ENUM(VuldoAllocKindV01, Wall, Door)

struct VuldoAllocCellV01 {
  std::int32_t X = 0;
  double Height = 0;
  float Scale = 0;
  std::optional<std::string> Label;
  VuldoAllocKindV01 Kind = VuldoAllocKindV01::Wall;
  std::map<std::int32_t, bool> Marks;
  std::vector<std::uint64_t> Ids;
};
VULDO_FIELDS(VuldoAllocCellV01, X, Height, Scale, Label, Kind, Marks, Ids)

class CountingSink final : public json::Sink {
 public:
  // Only adds up lengths, so the sink makes no allocations that would be counted with the
  // writer's.
  void Write(std::string_view bytes) override { size += bytes.size(); }
  std::size_t size = 0;
};

std::size_t AllocationsToWrite(const std::vector<VuldoAllocCellV01>& cells,
                               const json::WriteOptions& options) {
  CountingSink sink;
  // Built last before the write and read right after it, so that the count covers the write alone.
  const testing::LargestAllocationProbe probe;
  json::WriteTo(sink, cells, options);
  return probe.Count();
}

TEST(JsonAllocation, WritingAllocatesNothingPerValue) {
  std::vector<VuldoAllocCellV01> cells;
  for (int i = 0; i < 2000; ++i) {
    // The string, the map and the vector own heap memory, so a writer that copied one of them
    // would raise the count. For i = 0 the two map keys coincide and one entry remains.
    cells.push_back({i,
                     i / 128.0,
                     0.25f * i,
                     "a label long enough to live on the heap " + std::to_string(i),
                     VuldoAllocKindV01::Door,
                     {{i, true}, {-i, false}},
                     {1, 2, 3}});
  }
  const std::vector<VuldoAllocCellV01> few(cells.begin(), cells.begin() + 2);
  for (const json::WriteOptions& options : {json::Canonical, json::Save, json::Lines}) {
    AllocationsToWrite(few, options);  // builds the tables once
    // 2000 cells must cost exactly as many allocations as 2; even one extra per cell would make a
    // gap of 1998.
    EXPECT_EQ(AllocationsToWrite(cells, options), AllocationsToWrite(few, options));
  }
}

}  // namespace vuldo::json_test
