/*
 * Checks the seed that fixes a wilderness den's layout, and that compiling an interior rejects a
 * kind it does not know.
 */
#include "maps/wilderness/interior_compiler.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Interiors = VuldoWildernessInteriorProductRuntimeV01;

TEST(WildernessInteriorCompiler, SeedsADenByItsProvinceAndTemplate) {
  struct Case {
    std::uint32_t Province;
    std::int32_t X, Y;
    std::uint32_t Seed;
  };
  // (70 & 0xFFC0) + (130 >> 6) = 64 + 2; (191, 127) lies in the same template; template index 1 wraps.
  for (const Case c : {Case{1000, 130, 70, 1066}, Case{1000, 191, 127, 1066}, Case{1000, 192, 127, 1067},
                       Case{1000, 130, 128, 1130}, Case{4294967295u, 64, 0, 0}, Case{7, 0, 0, 7}})
    EXPECT_EQ(Interiors::ResolveWildernessDungeonSeed(c.Province, c.X, c.Y), c.Seed) << c.X << ", " << c.Y;
  // A negative coordinate is refused before it can be shifted and masked into a seed.
  EXPECT_VULDO_ERROR(Interiors::ResolveWildernessDungeonSeed(1, -1, 0), ErrorKind::ArgumentOutOfRange,
                     ::testing::_);
}

// The folder does not exist, so an error about the kind rather than about a file shows that the
// kind is checked first. The message ends with the rejected kind.
TEST(WildernessInteriorCompiler, RefusesAnUnknownKindBeforeReadingAnything) {
  VuldoWildernessInteriorEntranceV01 entrance;
  entrance.InteriorKind = "CAVE";
  EXPECT_VULDO_ERROR(Interiors::CompileInterior("/nowhere", entrance, 0, {}), ErrorKind::InvalidData,
                     "WILDERNESS_INTERIOR_KIND_UNSUPPORTED:CAVE");
}

}  // namespace
}  // namespace vuldo
