// The sample's 126 procedural dungeons, each bound to its location and composed from the room templates of an
// activated copy.

#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "content/context.h"
#include "maps/dungeons/procedural_binder.h"
#include "maps/dungeons/random_dungeon_compositor.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

namespace Compiler = VuldoWorldDungeonLocationCompilerV01;

// Each comparison adds 0 or 1 to the count.
std::int32_t CountKind(const std::vector<VuldoPreparedTransitionV01>& transitions, std::string_view kind) {
  std::int32_t count = 0;
  for (const auto& transition : transitions) count += transition.Kind == kind;
  return count;
}

TEST(ReleaseSampleDungeons, EveryProceduralDungeonComposesWithItsLevelsAndExit) {
  const testing::ActivatedSample sample;
  const auto session = sample.Context().SourceRuntime().ValidatedSourceSession();
  const ReleaseProfile& profile = sample.Context().Profile();
  const std::string city_data = profile.Files.CityDataSha256.value_or("");
  const std::string executable = profile.Executable.UnpackedSha256.value_or("");
  int compiled = 0;
  for (int province = 0; province <= 8; ++province)
    for (int slot = 34; slot <= 47; ++slot) {
      // Both numbers are padded to two digits, so the first id is VULDO-MAP-LOCATION-P00-S34.
      const std::string id = fmt::format("VULDO-MAP-LOCATION-P{:02}-S{:02}", province, slot);
      // One dungeon of each province is forced, as an artifact quest would.
      const VuldoProceduralDungeonFourLevelOverrideStateV01 state{
          std::string(Compiler::FourLevelOverrideStateSchema), {{province, 34 + province}}};
      // The try block lies inside the loops, so a dungeon that throws is reported by its id and
      // the rest are still composed.
      try {
        const auto source = Compiler::BuildProceduralDungeonOnDemandSource(*session, id, city_data, state);
        const auto result = VuldoRandomDungeonMapCompositorV01::Compose(
            session->RootPath(), source.CompositionRequest, session.get(), executable);
        const auto& transitions = result.PreparedImport.TransitionOverrides;
        const auto levels = result.Manifest.LevelCount;
        EXPECT_EQ(source.Descriptor.Levels.size(), static_cast<std::size_t>(levels)) << id;
        // The forced slot runs from 34 in province 0 to 42 in province 8 and so stays within 34 to
        // 47. For the other dungeons the level count is only compared with the manifest.
        if (slot == 34 + province) {
          EXPECT_EQ(levels, 4) << id;
        }
        EXPECT_EQ(CountKind(transitions, "DUNGEON_EXIT"), 1) << id;
        // Neighbouring levels are joined by one stair each way: four levels need three down and
        // three up, and a single level needs none.
        EXPECT_EQ(CountKind(transitions, "LEVEL_DOWN"), levels - 1) << id;
        EXPECT_EQ(CountKind(transitions, "LEVEL_UP"), levels - 1) << id;
        // Counts the dungeons that composed without throwing; a failed expectation above does not
        // lower it.
        ++compiled;
      } catch (const std::exception& e) {
        ADD_FAILURE() << id << ": " << e.what();
      }
    }
  // Nine provinces with fourteen slots each make 126.
  EXPECT_EQ(compiled, 126);
}

}  // namespace
}  // namespace vuldo
