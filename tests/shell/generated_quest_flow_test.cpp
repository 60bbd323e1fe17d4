// Generated quests through the quest flow on the sample world and its own quest core: arriving in a town
// fills its stock, the work topic of a tavern conversation offers tavern work, an accepted quest's delivery
// is turned in at its target, an ignored one expires with its journal entry failed, and a ruler offers a
// palace quest.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "base/text/case.h"
#include "base/time/clock.h"
#include "compilers/dialogue/citizen_dialogue_compiler.h"
#include "content/context.h"
#include "newgame/game_state.h"
#include "quests/rules/quest_runtime.h"
#include "release/activation.h"
#include "shell/game_session.h"
#include "shell/quests/quest_flow.h"
#include "shell/session_interfaces.h"
#include "source/archive/source_file.h"
#include "source/world/city_data_decoder.h"
#include "source/world/travel_terrain.h"
#include "support/error_matchers.h"
#include "support/release/sample_release.h"
#include "support/rules/rule_registry_builder.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {
namespace {

using Family = VuldoQuestFamilyV01;
using Lifecycle = VuldoQuestLifecycleV01;

// The world as the quests read it, without a scene: no loader, no gameplay runtime.
class SampleWorld final : public IWorldSession {
 public:
  explicit SampleWorld(const testing::ActivatedSample& sample) : sample_(sample) {
    const VuldoFileProvider& files = sample.Context().SourceRuntime().ValidatedSourceProvider();
    locations_ = VuldoCityData65DecoderV01::Decode(*files.ReadAllBytes("CITYDATA.65").Bytes,
                                                   ToLower(files.Sha256Hex("CITYDATA.65")));
    terrain_ = std::make_unique<VuldoOriginalTravelTerrainV01>(VuldoOriginalTravelTerrainV01::LoadCanonical(
        *files.ReadAllBytes("TERRAIN.IMG").Bytes, sample.Activation().Profile().Files.TerrainImgSha256));
    palaces_.emplace(VuldoPalaceRegistryV01::Build(locations_));
  }

  const VuldoWorldLocationRegistryV02* Locations() const override { return &locations_; }
  VuldoWorldLocationRegistryV02* TravelLocations() override { return &locations_; }
  const VuldoOriginalTravelTerrainV01* Terrain() const override { return terrain_.get(); }
  const VuldoGlobalRpgRegistryV01* Rules() const override { return &testing::TestRuleRegistry(); }
  std::string CreatureName(std::int32_t entity_id) override {
    return "Creature " + std::to_string(entity_id);
  }
  const VuldoPalaceRegistryV01* Palaces() override { return &*palaces_; }
  std::shared_ptr<const VuldoCitizenDialogueCatalogV01> CitizenDialogueCatalog() override {
    const VuldoBytes bytes = VuldoInProcessCitizenDialogueCompilerV01::RequireCanonicalAsset(
        sample_.Context(), VuldoInProcessCitizenDialogueCompilerV01::AssetKey);
    return std::make_shared<const VuldoCitizenDialogueCatalogV01>(
        VuldoCitizenDialogueCatalogV01::LoadCanonical(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  }

 private:
  const testing::ActivatedSample& sample_;
  VuldoWorldLocationRegistryV02 locations_;
  std::unique_ptr<VuldoOriginalTravelTerrainV01> terrain_;
  std::optional<VuldoPalaceRegistryV01> palaces_;
};

class GeneratedQuestFlowTest : public ::testing::Test {
 protected:
  GeneratedQuestFlowTest()
      : world(sample), clock(std::make_shared<FixedWallClock>(UnixEpochTicks + 12 * TicksPerHour)) {
    session.game = std::make_shared<VuldoNewGameStateV01>();
    VuldoNewGameStateV01& game = *session.game;
    game.CharacterName = "Aldra Venn";
    VuldoWorldMapRuntimeStateV01& map = game.Universal.WorldMap;
    map.WorldMinutes = 346320;
    map.WeatherInitialized = true;
    map.WeatherByBand = VuldoWeatherBandCodes(36, 0);
    map.WeatherGenerationDay = 240;
    map.WeatherGenerationSequence = 1;
    for (const VuldoWorldLocationDefinitionV02& location : world.Locations()->Locations)
      if (city == nullptr && location.Active() && location.ProvinceIndex < 8 &&
          location.LocationClass == VuldoWorldLocationClassV02::CityState && location.SourceSlot <= 31)
        city = &location;
    map.CurrentLocationId = city->LocationId;
    game.Universal.WorldRuntime.CurrentMapId = city->DestinationMapId;
    const VuldoReleaseActivation& activation = sample.Activation();
    flow = std::make_unique<QuestFlow>(QuestFlowServices{
        .MakeNarrative = [&activation] { return MakeReleaseNarrative(activation.Profile()); },
        .RealTime = [] { return 0.0; },
        .Clock = clock});
    flow->AttachShell({.Session = &session, .World = &world});
    flow->Bind(session);
  }

  VuldoQuestRuntimeStateV01& Quests() { return session.game->QuestRuntime(); }
  // The only quest of a family.
  const VuldoQuestInstanceRuntimeStateV01* QuestOf(Family family) {
    const VuldoQuestInstanceRuntimeStateV01* found = nullptr;
    for (const auto& [id, quest] : Quests().QuestInstances)
      if (quest.Family == family) found = &quest;
    return found;
  }
  const VuldoJournalEntryV01* JournalOf(const std::string& quest_id) {
    for (const VuldoJournalEntryV01& entry : session.game->Journal.Entries)
      if (entry.StableId == "VULDO-JOURNAL-" + quest_id) return &entry;
    return nullptr;
  }
  // The player walks into the tavern that the stock's tavern work is given in.
  void EnterStockedTavern() {
    std::string inn;
    for (const VuldoGeneratedQuestStockEntryV01& entry : Quests().GeneratedQuestStock)
      if (entry.Factory.Family == Family::TavernWork) inn = entry.Factory.OriginMapId;
    ASSERT_FALSE(inn.empty());
    session.game->Universal.WorldRuntime.CurrentMapId = inn;
  }

  testing::ActivatedSample sample;
  SampleWorld world;
  std::shared_ptr<FixedWallClock> clock;
  GameSession session;
  const VuldoWorldLocationDefinitionV02* city = nullptr;
  std::unique_ptr<QuestFlow> flow;
};

TEST_F(GeneratedQuestFlowTest, TavernWorkIsOfferedAcceptedAndTurnedInAtItsTargetOnce) {
  flow->DispatchQuestLocationArrivalCore(city->DestinationMapId, city->LocationId, "L000", false);
  ASSERT_FALSE(Quests().GeneratedQuestStock.empty()) << session.Status;
  EXPECT_EQ(Quests().OriginalGeneratedQuestRefreshPhase, (346320 / 1440) % 32);
  EnterStockedTavern();

  const VuldoQuestRoleProductInteractionV01 work{.SemanticRole = "TAVERN_WORK_RUMOR_SOURCE",
                                                 .CityName = city->SourceName,
                                                 .StableInstanceId = "VULDO-CITIZEN-TEST-0001",
                                                 .WorkRumorEntry = true};
  ASSERT_TRUE(flow->HandleTavernWorkRumorInteraction(work)) << session.Status;
  const VuldoQuestInstanceRuntimeStateV01* offered = QuestOf(Family::TavernWork);
  ASSERT_NE(offered, nullptr);
  EXPECT_EQ(offered->Lifecycle, Lifecycle::Offered);
  const std::string id = offered->QuestInstanceId;
  EXPECT_EQ(flow->DispatchQuestDialogueChoice(id, "", VuldoQuestDialogueChoiceV01::Accept), "QUEST_ACCEPTED");
  const VuldoQuestInstanceRuntimeStateV01 quest = Quests().QuestInstances.at(id);
  ASSERT_NE(JournalOf(id), nullptr);
  EXPECT_EQ(JournalOf(id)->Status, VuldoJournalStatusV01::Active);

  // At the target, its contact takes the delivery; the reward is then the inventory's to pay, which this
  // scene-less world lacks, so the whole turn-in is rolled back and may be made again.
  const auto contact = [&] {
    return flow->DispatchQuestEvent(
        VuldoQuestEventKindV01::PlayerInteractedWithRole, [&](VuldoQuestEventV01& e) {
          e.RoleId = std::string(VuldoQuestRuntimeV01::GeneratedQuestContactRoleId);
          e.LocationId = quest.DestinationLocationId;
          e.MapId = quest.TargetMapId;
          e.BuildingInstanceId = quest.TargetBuildingInstanceId;
        });
  };
  if (quest.ObjectiveKind == VuldoGeneratedQuestObjectiveKindV01::DeliverToTargetBuilding) {
    const std::optional<VuldoQuestTransactionResultV01> delivered = contact();
    ASSERT_TRUE(delivered.has_value());
    EXPECT_FALSE(delivered->Committed);
    EXPECT_EQ(delivered->Code,
              std::string(QuestFlow::RolledBackPrefix) + std::string(QuestFlow::ItemRuntimeUnavailable));
    EXPECT_GT(delivered->GoldDelta, 0);
    EXPECT_GT(delivered->ExperienceDelta, 0u);
    EXPECT_EQ(Quests().QuestInstances.at(id).Lifecycle, Lifecycle::Active);
    EXPECT_EQ(session.game->Rpg.Experience, 0u);
  }

  // Ignored past its deadline, the quest expires and its journal entry fails.
  ASSERT_TRUE(quest.DeadlineWorldMinutes.has_value());
  session.game->Universal.WorldMap.WorldMinutes = *quest.DeadlineWorldMinutes + 1;
  const std::optional<VuldoQuestTransactionResultV01> later =
      flow->DispatchQuestEvent(VuldoQuestEventKindV01::WorldTimeAdvanced);
  ASSERT_TRUE(later.has_value());
  EXPECT_TRUE(later->Committed) << later->Code;
  EXPECT_EQ(Quests().QuestInstances.at(id).Lifecycle, Lifecycle::Expired);
  EXPECT_EQ(JournalOf(id)->Status, VuldoJournalStatusV01::Failed);
}

TEST_F(GeneratedQuestFlowTest, ARulerOffersPalaceQuestsAndOneInALocalDungeonNamesAndRevealsIt) {
  // A ruler gives work to a player above the first level, and on some days only: the player comes back each
  // day, at another hour, declining the work until it is in one of the province's local dungeons.
  session.game->Rpg.StoredLevel = 9;
  const VuldoPalaceDefinitionV01& palace = world.Palaces()->Require(city->LocationId);
  const VuldoQuestRoleProductInteractionV01 ruler{.SemanticRole = "PALACE_RULER_NPC_ANCHOR",
                                                  .CityName = city->SourceName,
                                                  .StableInstanceId = palace.RulerRoleId,
                                                  .SpeakerName = flow->ResolvePalaceRulerSpeaker(palace)};
  std::string local;
  std::int32_t offers = 0;
  for (std::int32_t day = 0; day < 400 && local.empty(); ++day) {
    session.game->Universal.WorldMap.WorldMinutes = 346320 + day * 1440;
    clock->Advance(TicksPerHour + 17 * TicksPerMinute);
    session.game->Universal.WorldRuntime.CurrentMapId = city->DestinationMapId;
    flow->DispatchQuestLocationArrivalCore(city->DestinationMapId, city->LocationId, "L000", false);
    session.game->Universal.WorldRuntime.CurrentMapId = palace.PalaceMapId;
    ASSERT_TRUE(flow->HandleGeneratedQuestInteraction(ruler, Family::Palace)) << session.Status;
    for (const auto& [id, quest] : Quests().QuestInstances) {
      if (quest.Family != Family::Palace || quest.Lifecycle != Lifecycle::Offered) continue;
      ++offers;
      EXPECT_EQ(quest.SpeakerName, ruler.SpeakerName);
      EXPECT_EQ(quest.SourceProvinceIndex, city->ProvinceIndex);
      if (quest.SourceCandidatePoolIndex == 7) local = id;
    }
    for (auto& [id, quest] : Quests().QuestInstances)
      if (quest.Lifecycle == Lifecycle::Offered && id != local) {
        EXPECT_FALSE(flow->DispatchQuestDialogueChoice(id, "", VuldoQuestDialogueChoiceV01::Decline).empty());
      }
  }
  ASSERT_FALSE(local.empty()) << offers << " palace offers, none in a local dungeon";
  EXPECT_EQ(flow->DispatchQuestDialogueChoice(local, "", VuldoQuestDialogueChoiceV01::Accept),
            "QUEST_ACCEPTED");
  const VuldoQuestInstanceRuntimeStateV01 quest = Quests().QuestInstances.at(local);
  EXPECT_EQ(quest.Lifecycle, Lifecycle::Active);
  const VuldoWorldLocationDefinitionV02& dungeon =
      world.TravelLocations()->Require(quest.DestinationLocationId);
  EXPECT_FALSE(dungeon.DisplayName().empty());
  EXPECT_EQ(Quests().OriginalLocalDungeonNames.at(dungeon.LocationId), dungeon.DisplayName());
  EXPECT_TRUE(dungeon.IsRevealed(&session.game->Universal.WorldMap.RevealedLocationIds));
  // Arriving there asks for the quest's target on the map, which a world without a scene cannot place.
  session.game->Universal.WorldMap.CurrentLocationId = dungeon.LocationId;
  EXPECT_VULDO_ERROR(flow->DispatchQuestLocationArrivalCore(quest.TargetMapId, dungeon.LocationId,
                                                            quest.TargetMapId + ":L000", false),
                     ErrorKind::InvalidOperation, "QUEST_PROJECTION_ACTIVE_POPULATION_REQUIRED");
}

}  // namespace
}  // namespace vuldo
