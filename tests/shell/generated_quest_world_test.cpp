// The generated quests' candidates and dialogue on the sample world: every settlement of a province has the
// five buildings that palace quests need, candidates come in the classic order with their names and
// identities, and the pure helpers give the classic words and codes.
#include "shell/quests/generated_quest_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "base/error.h"
#include "base/text/case.h"
#include "base/time/ticks.h"
#include "compilers/dialogue/citizen_dialogue_compiler.h"
#include "content/context.h"
#include "content/runtime/direct_source_runtime.h"
#include "newgame/game_state.h"
#include "rules/combat/creature_authority.h"
#include "rules/rpg/registry.h"
#include "shell/quests/generated_quest_binding.h"
#include "shell/quests/quest_arrival.h"
#include "shell/quests/quest_speakers.h"
#include "source/archive/source_file.h"
#include "source/world/city_data_decoder.h"
#include "source/world/travel_terrain.h"
#include "support/error_matchers.h"
#include "support/release/sample_release.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using Family = VuldoQuestFamilyV01;
using Builder = GeneratedQuestWorldBuilder;

// Owns the objects that world refers to by raw pointer, so a test can change game or locations and
// the next builder call works on the changed state. GoogleTest builds a new fixture for each
// TEST_F, so what one test writes into world does not reach the next.
class GeneratedQuestWorldTest : public ::testing::Test {
 protected:
  // The builder takes its dialogue catalogue in the initializer list, through a lambda that reads
  // sample. That works only because sample is declared before builder: members are constructed in
  // declaration order, whatever order the initializer list uses.
  GeneratedQuestWorldTest()
      : builder([this] {
          const VuldoBytes bytes = VuldoInProcessCitizenDialogueCompilerV01::RequireCanonicalAsset(
              sample.Context(), VuldoInProcessCitizenDialogueCompilerV01::AssetKey);
          return std::make_shared<const VuldoCitizenDialogueCatalogV01>(
              VuldoCitizenDialogueCatalogV01::LoadCanonical(
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
        }) {
    const VuldoSourceRuntime& source = sample.Context().SourceRuntime();
    const VuldoFileProvider& files = source.ValidatedSourceProvider();
    locations = VuldoCityData65DecoderV01::Decode(*files.ReadAllBytes("CITYDATA.65").Bytes,
                                                  ToLower(files.Sha256Hex("CITYDATA.65")));
    terrain = std::make_unique<VuldoOriginalTravelTerrainV01>(VuldoOriginalTravelTerrainV01::LoadCanonical(
        *files.ReadAllBytes("TERRAIN.IMG").Bytes, sample.Activation().Profile().Files.TerrainImgSha256));
    game.CharacterName = "Aldra Venn";
    VuldoWorldMapRuntimeStateV01& map = game.Universal.WorldMap;
    // 346320 minutes are 240 days of 1440 minutes plus 720, which is midday of day 240.
    // WeatherGenerationDay below is that same day, so change the two together.
    map.WorldMinutes = 346320;
    map.WeatherInitialized = true;
    map.WeatherByBand = VuldoWeatherBandCodes(36, 0);
    map.WeatherGenerationDay = 240;
    map.WeatherGenerationSequence = 1;
    world.Game = &game;
    world.Locations = &locations;
    world.Terrain = terrain.get();
    world.Settlements = source.SettlementSourceIndex();
    world.MapCreatureName = [](std::int32_t id) { return "Creature " + std::to_string(id); };
  }

  // The first active city-state of the world.
  const VuldoWorldLocationDefinitionV02& City() const {
    // Slots 0 to 31 are the settlements of a province, while the tests treat slots from 34 up as
    // dungeons. The returned reference points into locations and holds only while that registry is
    // left unchanged.
    for (const VuldoWorldLocationDefinitionV02& location : locations.Locations)
      if (location.Active() && location.LocationClass == VuldoWorldLocationClassV02::CityState &&
          location.SourceSlot >= 0 && location.SourceSlot <= 31 && location.ProvinceIndex < 8)
        return location;
    throw std::runtime_error("no city");
  }

  // Declaration order matters here: sample comes first because builder's initializer reads it, and
  // world comes last so that it is destroyed before the objects it points to.
  testing::ActivatedSample sample;
  Builder builder;
  VuldoWorldLocationRegistryV02 locations;
  std::unique_ptr<VuldoOriginalTravelTerrainV01> terrain;
  VuldoNewGameStateV01 game;
  GeneratedQuestWorld world;
};

TEST_F(GeneratedQuestWorldTest, APalaceQuestSeesEverySettlementOfTheProvinceAndItsLocalDungeons) {
  const VuldoWorldLocationDefinitionV02& city = City();
  world.CurrentLocationId = city.LocationId;
  game.Universal.WorldMap.CurrentLocationId = city.LocationId;
  // With nullopt as origin the builder starts from world.CurrentLocationId, which is why that is
  // set first.
  const std::vector<VuldoGeneratedQuestCandidateV01> candidates =
      builder.BuildCandidates(world, Family::Palace, "VULDO-GENERATED-Palace-X-0001", std::nullopt, false);

  std::set<std::int32_t> settlements;
  std::int32_t dungeons = 0;
  // Starting at -1 lets slot 0 pass the first comparison. The check allows equal slots because one
  // settlement offers several candidates in a row.
  std::int32_t last_slot = -1;
  for (const VuldoGeneratedQuestCandidateV01& candidate : candidates) {
    EXPECT_NO_THROW(candidate.Validate()) << candidate.TargetMapId;
    EXPECT_EQ(candidate.LocalDungeonVariant, -1);
    EXPECT_EQ(candidate.TargetActorEntityId, -1);
    EXPECT_EQ(candidate.SourceProvinceIndex, city.ProvinceIndex);
    EXPECT_GE(candidate.SourceDestinationSlot, last_slot);
    last_slot = candidate.SourceDestinationSlot;
    // Pool 7 marks a dungeon. It is counted on its own and skips the rest of the loop, because the
    // checks below hold for buildings in settlements only.
    if (candidate.SourcePoolIndex == 7) {
      ++dungeons;
      EXPECT_EQ(candidate.SourceTargetTypeId, 7);
      // Dungeon rows count from slot 34, so slot 36 must give row 2.
      EXPECT_EQ(candidate.SourceTargetRowIndex, candidate.SourceDestinationSlot - 34);
      continue;
    }
    // The set keeps one entry per slot, so the many candidates of one settlement count once in the
    // total of 32.
    settlements.insert(candidate.SourceDestinationSlot);
    // Named buildings carry their classic record; the mages guild and the palace none.
    const bool named =
        candidate.SourcePoolIndex == 0 || candidate.SourcePoolIndex == 1 || candidate.SourcePoolIndex == 3;
    EXPECT_EQ(candidate.SourceBuildingRecordIdentity.has_value(), named) << candidate.TargetMapId;
    if (!named) {
      EXPECT_EQ(candidate.SourceTargetTypeId, 0);
      EXPECT_EQ(candidate.DialogueValues.at("%tl"),
                candidate.SourcePoolIndex == 2 ? "The Mages Guild" : "the Palace");
    }
    // Checked in both directions: a building in the origin city takes no travel days, and one in
    // another settlement may not report zero.
    EXPECT_EQ(candidate.RouteDays == 0, candidate.SourceDestinationSlot == city.SourceSlot);
    // The reward band rises by one for every five travel days and stops at 4: 12 days give band 2,
    // while 30 days would give 6 and are held at 4.
    EXPECT_EQ(candidate.RewardBandIndex, std::clamp(candidate.RouteDays / 5, 0, 4));
    EXPECT_EQ(candidate.TargetBuildingInstanceId, candidate.TargetMapId);
  }
  EXPECT_EQ(settlements.size(), 32u);
  EXPECT_EQ(dungeons, 14);
  // A quest restored from a classic save stands at its own origin, names its creatures from the classic
  // files and has no local dungeons.
  world.SourceCreatureName = [](std::string_view id) { return std::string(id); };
  // Passing an explicit origin selects the restored path. SourceCreatureName stays set for the
  // last request of this test, which passes no origin and must still equal the first list.
  const std::vector<VuldoGeneratedQuestCandidateV01> restored =
      builder.BuildCandidates(world, Family::Palace, "VULDO-GENERATED-Palace-X-0001", city.LocationId, false);
  EXPECT_EQ(restored.size(), candidates.size() - 14);
  // The callback returns the id unchanged, so %mn must be the template id itself. The creature
  // number is the row modulo 16 plus 7, which keeps it within 7 to 22: row 18 gives 2 + 7 = 9.
  EXPECT_EQ(restored.front().DialogueValues.at("%mn"),
            VuldoCreatureMovementAuthorityRegistryV01::Require(
                static_cast<std::uint8_t>(restored.front().SourceTargetRowIndex % 16 + 7))
                .ActorTemplateId);
  // Each settlement's buildings are read once: a second request draws the same candidates.
  EXPECT_EQ(
      builder.BuildCandidates(world, Family::Palace, "VULDO-GENERATED-Palace-X-0001", std::nullopt, false),
      candidates);
}

TEST_F(GeneratedQuestWorldTest, TavernWorkSeesOnlyTheOriginAndItsTavernsDrawDistinctNames) {
  const VuldoWorldLocationDefinitionV02& city = City();
  world.CurrentLocationId = city.LocationId;
  const std::vector<VuldoGeneratedQuestCandidateV01> candidates = builder.BuildCandidates(
      world, Family::TavernWork, "VULDO-GENERATED-TavernWork-X-0001", std::nullopt, false);
  std::vector<std::int32_t> pools;
  std::set<std::uint32_t> codes;
  for (const VuldoGeneratedQuestCandidateV01& candidate : candidates) {
    EXPECT_EQ(candidate.SourceDestinationSlot, city.SourceSlot);
    EXPECT_EQ(candidate.RouteDays, 0);
    // Records a pool only when it differs from the one before, so 0, 0, 1, 2 becomes 0, 1, 2. A
    // pool that came back later would be listed twice and fail the comparison, which therefore
    // checks grouping as well as order.
    if (pools.empty() || pools.back() != candidate.SourcePoolIndex)
      pools.push_back(candidate.SourcePoolIndex);
    // The upper 16 bits of the record identity hold the code compared here; 0x00120003 would give
    // 0x12. Pool 0 is one of the pools that carry an identity, so the optional is read directly.
    if (candidate.SourcePoolIndex == 0) codes.insert(*candidate.SourceBuildingRecordIdentity >> 16);
  }
  EXPECT_EQ(pools, (std::vector<std::int32_t>{0, 1, 2, 3, 6}));
  const auto taverns = std::ranges::count(candidates, 0, &VuldoGeneratedQuestCandidateV01::SourcePoolIndex);
  // Duplicate codes collapse in the set, so the sizes match only when every tavern has its own
  // code.
  EXPECT_EQ(codes.size(), static_cast<std::size_t>(taverns));
  // The giver's building ("%nt") is the inn's own name, as the candidates call it, not the interior's kind;
  // the palace is "the Palace", and a map that is none of the town's buildings keeps its display name.
  world.Rules = &testing::TestRuleRegistry();
  game.Rpg.RaceId = 3;
  // The text before the dash is what the last %nt check expects back when the map id matches no
  // building.
  world.CurrentMapDisplayName = "TAVERN \u2014 " + city.LocationId;
  VuldoQuestRoleProductInteractionV01 interaction;
  interaction.CityName = city.SourceName;
  // Each call changes world.CurrentMapId and leaves it changed; the candidates already built are
  // not affected.
  const auto giver_building = [&](std::string_view map_id) {
    world.CurrentMapId = std::string(map_id);
    return builder.BuildDialogueContext(world, Family::TavernWork, interaction, "Innkeeper", std::nullopt)
        .Values.at("%nt");
  };
  const auto tavern = std::ranges::find(candidates, 0, &VuldoGeneratedQuestCandidateV01::SourcePoolIndex);
  const auto palace = std::ranges::find(candidates, 6, &VuldoGeneratedQuestCandidateV01::SourcePoolIndex);
  ASSERT_NE(tavern, candidates.end());
  ASSERT_NE(palace, candidates.end());
  // Rules out a false pass: if the name could be "TAVERN", the next check would also succeed
  // through the display-name fallback.
  EXPECT_NE(tavern->DialogueValues.at("%tl"), "TAVERN");
  EXPECT_EQ(giver_building(tavern->TargetMapId), tavern->DialogueValues.at("%tl"));
  EXPECT_EQ(giver_building(palace->TargetMapId), "the Palace");
  EXPECT_EQ(giver_building("VULDO-MAP-ELSEWHERE"), "TAVERN");
  // A dungeon is no origin.
  for (const VuldoWorldLocationDefinitionV02& location : locations.Locations)
    if (location.SourceSlot >= 34 && location.Active()) {
      // Moves the current location to the first active dungeon. As no origin is passed, the
      // builder must reject that place itself, and one example is enough.
      world.CurrentLocationId = location.LocationId;
      EXPECT_VULDO_ERROR(builder.BuildCandidates(world, Family::TavernWork, "Q", std::nullopt, false),
                         ErrorKind::InvalidOperation, "GENERATED_QUEST_SETTLEMENT_ORIGIN_REQUIRED");
      break;
    }
}

TEST(GeneratedQuestWords, DirectionsPoolsSlotsAndClockSeeds) {
  VuldoWorldLocationDefinitionV02 origin;
  origin.WorldX = 10;
  origin.WorldY = 10;
  // Measures from the origin at (10, 10), with y growing southward: (11, 4) lies one step east and
  // six north.
  const auto to = [&](std::int32_t x, std::int32_t y) {
    VuldoWorldLocationDefinitionV02 destination;
    destination.WorldX = x;
    destination.WorldY = y;
    return Builder::GeneratedQuestDirection(origin, destination);
  };
  // A small sideways offset is ignored: 1 east against 6 north is still north, but 3 against 6
  // becomes northeast. The same holds for (20, 9), where 1 north against 10 east stays east. No
  // offset at all gives "nearby".
  EXPECT_EQ(to(11, 4), "north");
  EXPECT_EQ(to(13, 4), "northeast");
  EXPECT_EQ(to(13, 8), "northeast");
  EXPECT_EQ(to(20, 9), "east");
  EXPECT_EQ(to(10, 10), "nearby");
  EXPECT_EQ(to(5, 14), "southwest");

  // Starts at 9, a value no case expects, so a match proves that the helper wrote the result.
  std::int32_t pool = 9;
  for (const auto& [name, expected] : std::vector<std::pair<std::string, std::int32_t>>{
           {"tavern4.mif", 0}, {"EQUIP7.MIF", 1}, {"MAGE1.MIF", 2}, {"TEMPLE2.MIF", 3}, {"VILPAL3.MIF", 6}}) {
    // The match ignores letter case, as the lower-case tavern name shows.
    EXPECT_TRUE(Builder::TryGeneratedQuestPool(name, pool)) << name;
    EXPECT_EQ(pool, expected) << name;
  }
  // The prefix alone does not decide: TAVERN4 is accepted above and TAVERN1 is not. On failure the
  // output is reset to -1, so the previous pool does not linger.
  EXPECT_FALSE(Builder::TryGeneratedQuestPool("TAVERN1.MIF", pool));
  EXPECT_EQ(pool, -1);
  // Pool 4 falls in the gap between 3 and 6 in the building pools, so it has no name to give.
  EXPECT_VULDO_ERROR(Builder::GeneratedQuestBuildingName(4, 0, 0, origin, "Ann"), ErrorKind::InvalidOperation,
                     "GENERATED_QUEST_BUILDING_POOL_INVALID");

  // Letters become upper case, and the hyphen and the space each become an underscore. Underscores
  // at either end are kept, as the next check shows.
  EXPECT_EQ(QuestSlug("Harrow-ford 2"), "HARROW_FORD_2");
  EXPECT_EQ(QuestSlug("_a_"), "_A_");
  namespace binding = VuldoGeneratedQuestProductBindingV01;
  // The slot must not depend on the letter case of the location id, or the same place could draw
  // different slots.
  EXPECT_EQ(binding::StableSourceSlot("VULDO-LOCATION-P01-S02", 7),
            binding::StableSourceSlot("vuldo-location-p01-s02", 7));
  EXPECT_LT(binding::ContextIndexFor("VULDO-LOCATION-P01-S02"), 3);
  // An identity made only of spaces counts as missing.
  EXPECT_VULDO_ERROR(binding::ContextIndexFor("  "), ErrorKind::Argument,
                     "Stable location identity is required.");
  EXPECT_VULDO_ERROR(binding::AdmissionFor(Family::Artifact), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");

  // The seed is taken from the time within one day, zero at midnight. The accepted range excludes
  // its end: a full TicksPerDay is rejected, not wrapped to zero, so a caller must take off whole
  // days first.
  EXPECT_EQ(QuestArrivals::OriginalGeneratedQuestClockSeed(12 * TicksPerHour), 786520u);
  EXPECT_EQ(QuestArrivals::OriginalGeneratedQuestClockSeed(0), 0u);
  EXPECT_VULDO_ERROR(QuestArrivals::OriginalGeneratedQuestClockSeed(TicksPerDay),
                     ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

}  // namespace
}  // namespace vuldo
