// Generated quests through the quest flow on the sample world and its own quest core: arriving in a town
// fills its stock, the work topic of a tavern conversation offers tavern work, an accepted delivery pays at
// its target once, an ignored one expires with its journal entry failed, a ruler's palace quest in a local
// dungeon names and reveals it, a citizen's rumour of an artifact leads to its informant, and the main
// campaign's first lead is followed from a citizen's word to the first piece of the staff; an imported game's
// palace errand on offer is its ruler's offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "base/json/serialize.h"
#include "base/text/base64.h"
#include "base/text/case.h"
#include "base/time/clock.h"
#include "classic_ui/cinematics/cinematic_screens.h"
#include "compilers/dialogue/citizen_dialogue_compiler.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"
#include "engine/scene/scene.h"
#include "gameplay/controller/playable_controller.h"
#include "maps/settlements/building_names.h"
#include "maps/settlements/exact_source_index.h"
#include "newgame/classic/dos_palace_quest_migration.h"
#include "newgame/game_state.h"
#include "quests/rules/quest_runtime.h"
#include "release/activation.h"
#include "shell/game_session.h"
#include "shell/map_world_session.h"
#include "shell/quests/quest_flow.h"
#include "shell/session_interfaces.h"
#include "source/archive/source_file.h"
#include "source/world/city_data_decoder.h"
#include "source/world/travel_terrain.h"
#include "support/error_matchers.h"
#include "support/log_capture.h"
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
    flow = std::make_unique<QuestFlow>(Services());
    flow->AttachShell({.Session = &session, .World = &world});
    flow->Bind(session);
  }

  QuestFlowServices Services() {
    const VuldoReleaseActivation& activation = sample.Activation();
    return {.MakeNarrative = [&activation] { return MakeReleaseNarrative(activation.Profile(), nullptr); },
            .SubtitlePages = &VuldoClassicCinematicScreensV01::SourceCinematicSubtitlePages,
            .RealTime = [] { return 0.0; },
            .Clock = clock};
  }
  // A new game of a player with 30 health, entered into `live` as the running game enters it.
  static void EnterNewGame(VuldoMapWorldSessionV01& live, GameSession& playing) {
    playing.ResetForSession();
    playing.game = std::make_shared<VuldoNewGameStateV01>();
    playing.game->Rpg.Derived.MaximumHealth = 30;
    playing.game->Rpg.Health = 30;
    live.EnterNewGame(playing);
  }
  // The tavern work that the stock offers follows the local time of day it is drawn at: the clock is set to
  // the first time from noon, in steps of 37 minutes, at which the city's innkeeper offers a delivery, tried
  // on a copy of the game.
  void SetClockToADelivery() {
    for (std::int32_t step = 0; step < 39; ++step) {
      clock->Set(UnixEpochTicks + 12 * TicksPerHour + step * 37 * TicksPerMinute);
      GameSession probe;
      probe.game = std::make_shared<VuldoNewGameStateV01>(*session.game);
      QuestFlow quests(Services());
      quests.AttachShell({.Session = &probe, .World = &world});
      quests.Bind(probe);
      quests.Arrivals().DispatchQuestLocationArrivalCore(city->DestinationMapId, city->LocationId, "L000",
                                                         false);
      probe.game->Universal.WorldRuntime.CurrentMapId = StockedTavern(*probe.game);
      quests.Offers().HandleTavernWorkRumorInteraction({.CityName = city->SourceName,
                                                        .StableInstanceId = "VULDO-CITIZEN-TEST-0001",
                                                        .WorkRumorEntry = true});
      for (const auto& [id, quest] : probe.game->QuestRuntime().QuestInstances)
        if (quest.ObjectiveKind == VuldoGeneratedQuestObjectiveKindV01::DeliverToTargetBuilding) return;
    }
    FAIL() << "the innkeeper offers no delivery at any time of the day";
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
  // The tavern that the stock's tavern work is given in.
  static std::string StockedTavern(VuldoNewGameStateV01& game) {
    std::string inn;
    for (const VuldoGeneratedQuestStockEntryV01& entry : game.QuestRuntime().GeneratedQuestStock)
      if (entry.Factory.Family == Family::TavernWork) inn = entry.Factory.OriginMapId;
    return inn;
  }
  // The player walks into it.
  void EnterStockedTavern() {
    const std::string inn = StockedTavern(*session.game);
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

TEST_F(GeneratedQuestFlowTest, TavernWorkIsOfferedAcceptedAndFailsWhenIgnored) {
  SetClockToADelivery();
  // Neither a restored save nor one of the town's interiors refreshes the stock; its exterior does.
  flow->Arrivals().DispatchQuestLocationArrivalCore(city->DestinationMapId, city->LocationId, "L000", true);
  const std::string palace_map = world.Palaces()->Require(city->LocationId).PalaceMapId;
  flow->Arrivals().DispatchQuestLocationArrivalCore(palace_map, city->LocationId, palace_map + ":L000",
                                                    false);
  EXPECT_TRUE(Quests().GeneratedQuestStock.empty());
  EXPECT_EQ(Quests().GeneratedQuestStockSequence, 0u);
  flow->Arrivals().DispatchQuestLocationArrivalCore(city->DestinationMapId, city->LocationId, "L000", false);
  ASSERT_FALSE(Quests().GeneratedQuestStock.empty()) << session.Status;
  EXPECT_EQ(Quests().OriginalGeneratedQuestRefreshPhase, (346320 / 1440) % 32);
  EnterStockedTavern();

  const VuldoQuestRoleProductInteractionV01 work{.SemanticRole = "TAVERN_WORK_RUMOR_SOURCE",
                                                 .CityName = city->SourceName,
                                                 .StableInstanceId = "VULDO-CITIZEN-TEST-0001",
                                                 .WorkRumorEntry = true};
  ASSERT_TRUE(flow->Offers().HandleTavernWorkRumorInteraction(work)) << session.Status;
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
    return flow->Narrative().DispatchQuestEvent(
        VuldoQuestEventKindV01::PlayerInteractedWithRole, [&](VuldoQuestEventV01& e) {
          e.RoleId = std::string(VuldoQuestRuntimeV01::GeneratedQuestContactRoleId);
          e.LocationId = quest.DestinationLocationId;
          e.MapId = quest.TargetMapId;
          e.BuildingInstanceId = quest.TargetBuildingInstanceId;
        });
  };
  ASSERT_EQ(quest.ObjectiveKind, VuldoGeneratedQuestObjectiveKindV01::DeliverToTargetBuilding);
  {
    const std::optional<VuldoQuestTransactionResultV01> delivered = contact();
    ASSERT_TRUE(delivered.has_value());
    EXPECT_FALSE(delivered->Committed);
    EXPECT_EQ(delivered->Code, std::string(QuestNarrative::RolledBackPrefix) +
                                   std::string(QuestNarrative::ItemRuntimeUnavailable));
    EXPECT_GT(delivered->GoldDelta, 0);
    EXPECT_GT(delivered->ExperienceDelta, 0u);
    EXPECT_EQ(Quests().QuestInstances.at(id).Lifecycle, Lifecycle::Active);
    EXPECT_EQ(session.game->Rpg.Experience, 0u);
  }

  // Ignored past its deadline, the quest expires and its journal entry fails.
  ASSERT_TRUE(quest.DeadlineWorldMinutes.has_value());
  session.game->Universal.WorldMap.WorldMinutes = *quest.DeadlineWorldMinutes + 1;
  const std::optional<VuldoQuestTransactionResultV01> later =
      flow->Narrative().DispatchQuestEvent(VuldoQuestEventKindV01::WorldTimeAdvanced);
  ASSERT_TRUE(later.has_value());
  EXPECT_TRUE(later->Committed) << later->Code;
  EXPECT_EQ(Quests().QuestInstances.at(id).Lifecycle, Lifecycle::Expired);
  EXPECT_EQ(JournalOf(id)->Status, VuldoJournalStatusV01::Failed);
}

TEST_F(GeneratedQuestFlowTest, AGiverWhoseTokensCannotBeFilledFailsClosed) {
  ::vuldo::testing::LogCapture log;
  // A character without a name leaves the dialogue's player tokens without a value.
  session.game->CharacterName.clear();
  const VuldoQuestRoleProductInteractionV01 work{
      .CityName = city->SourceName, .StableInstanceId = "VULDO-CITIZEN-TEST-0001", .WorkRumorEntry = true};
  EXPECT_FALSE(flow->Offers().HandleTavernWorkRumorInteraction(work));
  EXPECT_EQ(session.Status,
            "GENERATED QUEST CONTEXT FAILED CLOSED — QUEST_DIALOGUE_CONTEXT_SNAPSHOT_INVALID");
  EXPECT_TRUE(Quests().QuestInstances.empty());
  // Without the work topic the innkeeper is not asked.
  session.Status.clear();
  EXPECT_FALSE(flow->Offers().HandleTavernWorkRumorInteraction(
      {.CityName = city->SourceName, .StableInstanceId = "X"}));
  EXPECT_EQ(session.Status, "");
}

TEST_F(GeneratedQuestFlowTest, ARulerOffersPalaceQuestsAndOneInALocalDungeonNamesAndRevealsIt) {
  // A ruler gives work to a player above the first level, and on some days only: the player comes back each
  // day, at another hour, declining the work until it is in one of the province's local dungeons.
  session.game->Rpg.StoredLevel = 9;
  const VuldoPalaceDefinitionV01& palace = world.Palaces()->Require(city->LocationId);
  const VuldoQuestRoleProductInteractionV01 ruler{
      .SemanticRole = "PALACE_RULER_NPC_ANCHOR",
      .CityName = city->SourceName,
      .StableInstanceId = palace.RulerRoleId,
      .SpeakerName = flow->Speakers().ResolvePalaceRulerSpeaker(palace)};
  std::string local;
  std::int32_t offers = 0;
  for (std::int32_t day = 0; day < 400 && local.empty(); ++day) {
    session.game->Universal.WorldMap.WorldMinutes = 346320 + day * 1440;
    clock->Advance(TicksPerHour + 17 * TicksPerMinute);
    session.game->Universal.WorldRuntime.CurrentMapId = city->DestinationMapId;
    flow->Arrivals().DispatchQuestLocationArrivalCore(city->DestinationMapId, city->LocationId, "L000",
                                                      false);
    session.game->Universal.WorldRuntime.CurrentMapId = palace.PalaceMapId;
    ASSERT_TRUE(flow->Offers().HandleGeneratedQuestInteraction(ruler, Family::Palace)) << session.Status;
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
  EXPECT_VULDO_ERROR(flow->Arrivals().DispatchQuestLocationArrivalCore(quest.TargetMapId, dungeon.LocationId,
                                                                       quest.TargetMapId + ":L000", false),
                     ErrorKind::InvalidOperation, "QUEST_PROJECTION_ACTIVE_POPULATION_REQUIRED");
}

// The accepted delivery of a game saved on the way is loaded into the world with its gameplay runtime: at the
// target the contact pays the reward into the inventory and the character once.
TEST_F(GeneratedQuestFlowTest, ADeliveryLoadedIntoTheWorldPaysGoldAndExperienceOnce) {
  SetClockToADelivery();
  flow->Arrivals().DispatchQuestLocationArrivalCore(city->DestinationMapId, city->LocationId, "L000", false);
  EnterStockedTavern();
  ASSERT_TRUE(flow->Offers().HandleTavernWorkRumorInteraction(
      {.CityName = city->SourceName, .StableInstanceId = "VULDO-CITIZEN-TEST-0001", .WorkRumorEntry = true}))
      << session.Status;
  std::string id;
  for (const auto& [quest_id, quest] : Quests().QuestInstances)
    if (quest.ObjectiveKind == VuldoGeneratedQuestObjectiveKindV01::DeliverToTargetBuilding) id = quest_id;
  ASSERT_FALSE(id.empty()) << "the stock's first tavern work is a delivery";
  ASSERT_EQ(flow->DispatchQuestDialogueChoice(id, "", VuldoQuestDialogueChoiceV01::Accept), "QUEST_ACCEPTED");
  const VuldoNewGameStateV01 saved = *session.game;

  ManualMonotonicClock time;
  engine::Scene scene(
      engine::SceneSetup{&time, {640, 400}, [](const engine::HookError& e) { ADD_FAILURE() << e.Message; }});
  VuldoMapWorldSessionV01 live(scene, sample.Activation());
  live.BindRules(&testing::TestRuleRegistry());
  GameSession playing;
  EnterNewGame(live, playing);
  playing.game->QuestRuntime() = saved.QuestRuntime();
  playing.game->Journal = saved.Journal;
  playing.game->CharacterName = saved.CharacterName;
  playing.game->Universal.WorldMap = saved.Universal.WorldMap;
  QuestFlow quests(Services());
  quests.AttachShell({.Session = &playing, .World = &live});
  quests.Bind(playing);
  ASSERT_NE(live.Controller(), nullptr);
  const auto gold = [&] { return live.Controller()->GetSession().RequireState().ItemRuntime.Inventory.Gold; };
  const std::int64_t gold_before = gold();
  const std::uint32_t experience_before = playing.game->Rpg.Experience;

  const VuldoQuestInstanceRuntimeStateV01 quest = playing.game->QuestRuntime().QuestInstances.at(id);
  const auto contact = [&] {
    return quests.Narrative().DispatchQuestEvent(
        VuldoQuestEventKindV01::PlayerInteractedWithRole, [&](VuldoQuestEventV01& e) {
          e.RoleId = std::string(VuldoQuestRuntimeV01::GeneratedQuestContactRoleId);
          e.LocationId = quest.DestinationLocationId;
          e.MapId = quest.TargetMapId;
          e.BuildingInstanceId = quest.TargetBuildingInstanceId;
        });
  };
  const std::optional<VuldoQuestTransactionResultV01> paid = contact();
  ASSERT_TRUE(paid.has_value());
  EXPECT_TRUE(paid->Committed) << paid->Code;
  EXPECT_EQ(paid->Code, "GENERATED_QUEST_REWARD_COMMITTED");
  EXPECT_EQ(gold(), gold_before + quest.RewardGold);
  EXPECT_GT(quest.RewardGold, 0);
  EXPECT_EQ(playing.game->Rpg.Experience, experience_before + paid->ExperienceDelta);
  EXPECT_GT(paid->ExperienceDelta, 0u);
  EXPECT_EQ(playing.game->QuestRuntime().QuestInstances.at(id).Lifecycle, Lifecycle::Completed);

  const std::optional<VuldoQuestTransactionResultV01> again = contact();
  ASSERT_TRUE(again.has_value());
  EXPECT_FALSE(again->Committed);
  EXPECT_EQ(gold(), gold_before + quest.RewardGold);
  EXPECT_EQ(playing.game->Rpg.Experience, experience_before + paid->ExperienceDelta);
  live.Unload();
}

TEST_F(GeneratedQuestFlowTest, ACitizensRumourLeadsToTheInformantWhoseBargainRevealsTheFirstDungeon) {
  const VuldoQuestRoleProductInteractionV01 citizen{.SemanticRole = "ARTIFACT_RUMOR_SOURCE",
                                                    .CityName = city->SourceName,
                                                    .StableInstanceId = "VULDO-CITIZEN-TEST-0002",
                                                    .SpeakerName = "Orla Brenn"};
  ASSERT_TRUE(flow->Rumors().HandleArtifactRumorInteraction(citizen)) << session.Status;
  const VuldoQuestInstanceRuntimeStateV01* rumored = QuestOf(Family::Artifact);
  ASSERT_NE(rumored, nullptr);
  const std::string id = rumored->QuestInstanceId;
  EXPECT_EQ(id, "VULDO-GENERATED-ARTIFACT-0001");
  EXPECT_EQ(rumored->Lifecycle, Lifecycle::Rumored);
  EXPECT_EQ(rumored->OriginLocationId, city->LocationId);
  const std::string inn = rumored->OriginMapId;
  EXPECT_FALSE(inn.empty());
  // One artifact quest is open at a time: another citizen's rumour is the citizen's own.
  EXPECT_FALSE(flow->Rumors().HandleArtifactRumorInteraction(citizen));

  // The innkeeper of that inn is the informant; elsewhere an innkeeper is only an innkeeper.
  const VuldoQuestRoleProductInteractionV01 innkeeper{.SemanticRole = "INNKEEPER_NPC_ANCHOR",
                                                      .CityName = city->SourceName,
                                                      .StableInstanceId = "VULDO-SERVICE-TEST-0001",
                                                      .ServiceProfileId = "VULDO-SERVICE-INN-V01"};
  EXPECT_FALSE(flow->Roles().HandleQuestRoleInteraction(innkeeper));
  session.game->Universal.WorldRuntime.CurrentMapId = inn;
  ASSERT_TRUE(flow->Roles().HandleQuestRoleInteraction(innkeeper)) << session.Status;
  EXPECT_EQ(Quests().QuestInstances.at(id).Lifecycle, Lifecycle::Offered) << session.Status;
  const std::int32_t price = Quests().QuestInstances.at(id).OfferPriceGold;
  EXPECT_EQ(flow->DispatchQuestDialogueChoice(id, "", VuldoQuestDialogueChoiceV01::Accept),
            "ARTIFACT_QUEST_INSUFFICIENT_GOLD_REOFFERABLE");

  // Once made, the offer waits for the player to ask the keeper for rumours: addressed, he is an innkeeper
  // again, whose rooms an unpaid or declined offer never hides.
  for (const VuldoQuestDialogueChoiceV01 choice :
       {VuldoQuestDialogueChoiceV01::Accept, VuldoQuestDialogueChoiceV01::Decline}) {
    EXPECT_FALSE(flow->Roles().HandleQuestRoleInteraction(innkeeper)) << session.Status;
    ASSERT_TRUE(flow->Roles().TryHandleArtifactInformantInteraction(true)) << session.Status;
    EXPECT_EQ(Quests().QuestInstances.at(id).Lifecycle, Lifecycle::Offered);
    EXPECT_TRUE(Quests().QuestInstances.at(id).ArtifactOfferRepeated);
    flow->DispatchQuestDialogueChoice(id, "", choice);
  }
  EXPECT_EQ(Quests().QuestInstances.at(id).Lifecycle, Lifecycle::Declined);
  EXPECT_FALSE(flow->Roles().HandleQuestRoleInteraction(innkeeper)) << session.Status;
  ASSERT_TRUE(flow->Roles().TryHandleArtifactInformantInteraction(true)) << session.Status;

  // With the price in hand the bargain is struck and the dungeon of the artifact's map is revealed (the
  // artifact's own dungeon follows once that map is found); paying is the inventory's, which this scene-less
  // world lacks, so the bargain is rolled back whole and may be struck again.
  session.game->Rpg.Gold = static_cast<std::uint32_t>(price) + 10;
  const std::optional<VuldoQuestTransactionResultV01> accepted = flow->Narrative().DispatchQuestEvent(
      VuldoQuestEventKindV01::QuestDialogueChoice, [&](VuldoQuestEventV01& event) {
        event.QuestId = id;
        event.DialogueChoice = VuldoQuestDialogueChoiceV01::Accept;
      });
  ASSERT_TRUE(accepted.has_value());
  EXPECT_EQ(accepted->Code, std::string(QuestNarrative::RolledBackPrefix) +
                                std::string(QuestNarrative::ItemRuntimeUnavailable));
  EXPECT_EQ(accepted->GoldDelta, -price);
  ASSERT_EQ(accepted->RevealedLocationIds.size(), 1u);
  const VuldoWorldLocationDefinitionV02& dungeon =
      world.TravelLocations()->Require(accepted->RevealedLocationIds[0]);
  EXPECT_EQ(dungeon.LocationClass, VuldoWorldLocationClassV02::DungeonOrSpecial);
  EXPECT_FALSE(dungeon.DisplayName().empty());
  EXPECT_EQ(Quests().QuestInstances.at(id).Lifecycle, Lifecycle::Offered);
  EXPECT_TRUE(session.game->Universal.WorldMap.RevealedLocationIds.empty());
}

// Inside a building the loader stands on the building's own location, while the player is still in the
// town: a rumour heard there is the town's, and the informant waits for the town's rumour.
TEST_F(GeneratedQuestFlowTest, ARumourHeardInsideABuildingIsTheTowns) {
  ManualMonotonicClock time;
  engine::Scene scene(
      engine::SceneSetup{&time, {640, 400}, [](const engine::HookError& e) { ADD_FAILURE() << e.Message; }});
  VuldoMapWorldSessionV01 live(scene, sample.Activation());
  live.BindRules(&testing::TestRuleRegistry());
  GameSession playing;
  EnterNewGame(live, playing);
  playing.game->CharacterName = session.game->CharacterName;
  playing.game->Universal.WorldMap = session.game->Universal.WorldMap;
  ASSERT_NE(live.Loader(), nullptr);
  ASSERT_NE(live.Loader()->CurrentLocationId(), city->LocationId);
  QuestFlow quests(Services());
  quests.AttachShell({.Session = &playing, .World = &live});
  quests.Bind(playing);
  ASSERT_TRUE(quests.Rumors().HandleArtifactRumorInteraction({.SemanticRole = "ARTIFACT_RUMOR_SOURCE",
                                                              .CityName = city->SourceName,
                                                              .StableInstanceId = "VULDO-CITIZEN-TEST-0002",
                                                              .SpeakerName = "Orla Brenn"}))
      << playing.Status;
  const auto& rumored = playing.game->QuestRuntime().QuestInstances.at("VULDO-GENERATED-ARTIFACT-0001");
  EXPECT_EQ(rumored.OriginLocationId, city->LocationId);
  EXPECT_EQ(rumored.Lifecycle, Lifecycle::Rumored);
  live.Unload();
}

// The offered artifact quest of a game saved on the way is loaded into the world with its gameplay runtime:
// the bargain is paid, the artifact's map found in the first dungeon reveals the second, and the artifact
// found there is the player's.
TEST_F(GeneratedQuestFlowTest, AnArtifactBargainLoadedIntoTheWorldEndsWithTheArtifactInTheInventory) {
  ASSERT_TRUE(flow->Rumors().HandleArtifactRumorInteraction({.SemanticRole = "ARTIFACT_RUMOR_SOURCE",
                                                             .CityName = city->SourceName,
                                                             .StableInstanceId = "VULDO-CITIZEN-TEST-0002",
                                                             .SpeakerName = "Orla Brenn"}))
      << session.Status;
  const std::string id = QuestOf(Family::Artifact)->QuestInstanceId;
  session.game->Universal.WorldRuntime.CurrentMapId = QuestOf(Family::Artifact)->OriginMapId;
  ASSERT_TRUE(flow->Roles().TryHandleArtifactInformantInteraction(false)) << session.Status;
  const VuldoNewGameStateV01 saved = *session.game;

  ManualMonotonicClock time;
  engine::Scene scene(
      engine::SceneSetup{&time, {640, 400}, [](const engine::HookError& e) { ADD_FAILURE() << e.Message; }});
  VuldoMapWorldSessionV01 live(scene, sample.Activation());
  // The copy's own rules, whose artifacts the copy's items carry.
  const VuldoGlobalRpgRegistryV01 rules =
      VuldoGlobalRpgRegistryV01::LoadFromAuthenticatedArtifacts([this](std::string_view file) {
        return VuldoDirectContentRequestV01::RequireAsset(
                   sample.Context(),
                   std::string(VuldoGlobalRpgRegistryV01::ArtifactFolder) + std::string(file))
            .ArtifactPath;
      });
  live.BindRules(&rules);
  GameSession playing;
  EnterNewGame(live, playing);
  playing.game->QuestRuntime() = saved.QuestRuntime();
  playing.game->Journal = saved.Journal;
  playing.game->CharacterName = saved.CharacterName;
  playing.game->Universal.WorldMap = saved.Universal.WorldMap;
  QuestFlow quests(Services());
  quests.AttachShell({.Session = &playing, .World = &live});
  quests.Bind(playing);
  ASSERT_NE(live.Controller(), nullptr);
  VuldoItemRuntimeStateV01& items = live.Controller()->GetSession().RequireState().ItemRuntime;
  const std::int32_t price = playing.game->QuestRuntime().QuestInstances.at(id).OfferPriceGold;
  items.Inventory.Gold = price + 25;

  EXPECT_EQ(quests.DispatchQuestDialogueChoice(id, "", VuldoQuestDialogueChoiceV01::Accept),
            "QUEST_ACCEPTED");
  EXPECT_EQ(items.Inventory.Gold, 25);
  const VuldoQuestInstanceRuntimeStateV01 quest = playing.game->QuestRuntime().QuestInstances.at(id);
  ASSERT_EQ(quest.Lifecycle, Lifecycle::Active);
  const auto& revealed = playing.game->Universal.WorldMap.RevealedLocationIds;
  EXPECT_TRUE(live.TravelLocations()->Require(quest.DestinationLocationId).IsRevealed(&revealed));

  const auto found = [&](const std::string& location, const std::string& map, const std::string& item) {
    return quests.Narrative().DispatchQuestEvent(VuldoQuestEventKindV01::PlayerAcquiredItem,
                                                 [&](VuldoQuestEventV01& e) {
                                                   e.LocationId = location;
                                                   e.MapId = map;
                                                   e.QuestId = id;
                                                   e.ItemId = item;
                                                 });
  };
  const std::optional<VuldoQuestTransactionResultV01> map =
      found(quest.DestinationLocationId, quest.TargetMapId, quest.ArtifactMapItemId);
  ASSERT_TRUE(map.has_value());
  EXPECT_TRUE(map->Committed) << map->Code;
  const VuldoQuestInstanceRuntimeStateV01 second = playing.game->QuestRuntime().QuestInstances.at(id);
  EXPECT_TRUE(second.ArtifactMapAcquired);
  ASSERT_FALSE(second.SecondaryDestinationLocationId.empty());
  EXPECT_NE(second.SecondaryDestinationLocationId, quest.DestinationLocationId);
  EXPECT_TRUE(live.TravelLocations()->Require(second.SecondaryDestinationLocationId).IsRevealed(&revealed));

  const std::size_t held = items.Inventory.Items.size();
  const std::optional<VuldoQuestTransactionResultV01> artifact =
      found(second.SecondaryDestinationLocationId, second.SecondaryTargetMapId, second.TargetItemId);
  ASSERT_TRUE(artifact.has_value());
  EXPECT_TRUE(artifact->Committed) << artifact->Code;
  ASSERT_EQ(artifact->GrantedArtifactIds.size(), 1u);
  ASSERT_EQ(items.Inventory.Items.size(), held + 1);
  EXPECT_FALSE(items.Inventory.Items.back().ArtifactId.empty());
  EXPECT_EQ(playing.game->QuestRuntime().QuestInstances.at(id).Lifecycle, Lifecycle::Completed);
  live.Unload();
}

// The main campaign's first stage through the people and things the player meets: a citizen names the
// lead's giver and city, the giver offers the lead, the game is saved and loaded, and the lead's item and
// the first piece of the staff are taken.
TEST_F(GeneratedQuestFlowTest, ACitizenNamesTheGiversCityAndTheLeadItsItemAndTheFirstPieceAreTaken) {
  session.game->Rpg.StoredLevel = 1;
  flow->Dispatch("PlayerRested", "");
  ASSERT_EQ(session.Status, "QUEST EVENT — FIRST_CAMPAIGN_TRIGGER_COMMITTED");
  const VuldoQuestStageDefinitionV01 stage = flow->Narrative().Runtime()->Registry().MainStages.front();

  const std::vector<VuldoQuestCitizenTopicV01> topics = flow->Roles().ActiveCitizenQuestTopics();
  ASSERT_FALSE(topics.empty());
  VuldoCitizenDialogueRequestV01 request;
  request.StableCitizenId = "VULDO-CITIZEN-TEST-0003";
  request.Context.PlayerFullName = "Aldra Venn";
  request.Context.PlayerRaceName = "Vellan";
  request.Context.CityName = city->SourceName;
  request.Context.CityType = "city";
  request.Context.ProvinceName = world.Locations()->RequireProvince(city->ProvinceId).SourceName;
  request.Context.RulerTitle = world.Palaces()->Require(city->LocationId).RulerTitle;
  request.Context.ProvinceIndex = city->ProvinceIndex;
  request.Context.WeatherByQuarter = std::vector<std::uint8_t>(36, 0);
  VuldoCitizenRngV01 rng(12345);
  const std::optional<std::string> answer =
      flow->Roles().ResolveCitizenQuestTopic(topics.front().TopicId, request, rng);
  ASSERT_TRUE(answer.has_value()) << session.Status;
  EXPECT_NE(answer->find(stage.GiverCity), std::string::npos) << *answer;

  // At the giver, in the giver's city.
  const VuldoWorldLocationDefinitionV02* giver_city = nullptr;
  for (const VuldoWorldLocationDefinitionV02& location : world.Locations()->Locations)
    if (location.SourceName == stage.GiverCity) giver_city = &location;
  ASSERT_NE(giver_city, nullptr);
  session.game->Universal.WorldMap.CurrentLocationId = giver_city->LocationId;
  session.game->Universal.WorldRuntime.CurrentMapId = giver_city->DestinationMapId;
  const VuldoQuestRoleProductInteractionV01 giver{.SemanticRole = stage.GiverRole + "_SERVICE_NPC_ANCHOR",
                                                  .CityName = stage.GiverCity,
                                                  .StableInstanceId = "VULDO-SERVICE-TEST-0002"};
  ASSERT_TRUE(flow->Roles().HandleQuestRoleInteraction(giver)) << session.Status;
  EXPECT_EQ(flow->DispatchQuestDialogueChoice(flow->Narrative().Runtime()->Registry().MainQuestId,
                                              stage.StageId, VuldoQuestDialogueChoiceV01::Accept),
            "MAIN_QUEST_LEAD_ACCEPTED");
  // The giver's answer is closed with Continue, which the accepted lead has nothing more to say to: the
  // status line keeps the acceptance.
  const std::string accepted_status = session.Status;
  EXPECT_EQ(flow->DispatchQuestDialogueChoice(flow->Narrative().Runtime()->Registry().MainQuestId,
                                              stage.StageId, VuldoQuestDialogueChoiceV01::Continue),
            "");
  EXPECT_EQ(session.Status, accepted_status);

  GameSession loaded;
  // Saved and loaded on the way: the quests and the journal as a save writes and reads them.
  loaded.game = std::make_shared<VuldoNewGameStateV01>(*session.game);
  loaded.game->QuestRuntime() =
      json::Read<VuldoQuestRuntimeStateV01>(json::Write(session.game->QuestRuntime(), json::Canonical));
  loaded.game->Journal =
      json::Read<VuldoJournalStateV01>(json::Write(session.game->Journal, json::Canonical));
  QuestFlow resumed(QuestFlowServices{
      .MakeNarrative = [this] { return MakeReleaseNarrative(sample.Activation().Profile(), nullptr); },
      .SubtitlePages = &VuldoClassicCinematicScreensV01::SourceCinematicSubtitlePages,
      .RealTime = [] { return 0.0; },
      .Clock = clock});
  resumed.AttachShell({.Session = &loaded, .World = &world});
  resumed.Bind(loaded);

  const auto take = [&](const VuldoQuestAnchorDefinitionV01& anchor) {
    return resumed.HandleQuestItemAnchorInteraction({.MapId = anchor.MapId,
                                                     .LevelId = anchor.MapId + ":L000",
                                                     .LevelIndex = anchor.LevelIndex,
                                                     .CellX = anchor.X,
                                                     .CellY = anchor.Y,
                                                     .SourceItemId = anchor.SourceItemId});
  };
  ASSERT_FALSE(stage.SupportQuestAnchors.empty());
  ASSERT_TRUE(take(stage.SupportQuestAnchors.front())) << loaded.Status;
  EXPECT_TRUE(loaded.game->QuestRuntime().QuestItems.contains(stage.LeadItemId));
  // Taking it again is handled without an event.
  EXPECT_TRUE(take(stage.SupportQuestAnchors.front()));

  // Back at the giver with the lead's item, the main dungeon is revealed; its piece is taken there.
  loaded.game->Universal.WorldMap.CurrentLocationId = giver_city->LocationId;
  ASSERT_TRUE(resumed.Roles().HandleQuestRoleInteraction(giver)) << loaded.Status;
  ASSERT_FALSE(stage.MainQuestAnchors.empty());
  ASSERT_TRUE(take(stage.MainQuestAnchors.front())) << loaded.Status;
  EXPECT_TRUE(loaded.game->QuestRuntime().QuestItems.contains(stage.StaffPieceItemId));
  EXPECT_EQ(loaded.game->QuestRuntime().MainCampaign.StaffPieceCount, 1);
}

// An imported game's palace errand that its ruler had on offer is what the ruler offers, under its classic
// id.
TEST_F(GeneratedQuestFlowTest, ARulerOffersTheErrandOfAnImportedGamesStock) {
  session.game->Rpg.StoredLevel = 9;
  const VuldoPalaceDefinitionV01& palace = world.Palaces()->Require(city->LocationId);
  const VuldoWorldLocationDefinitionV02* destination = nullptr;
  for (const VuldoWorldLocationDefinitionV02& location : world.Locations()->Locations)
    if (destination == nullptr && location.Active() && !location.IsBootstrapLocation &&
        location.ProvinceIndex == city->ProvinceIndex && location.SourceSlot < 32 && &location != city)
      destination = &location;
  ASSERT_NE(destination, nullptr);
  // The name codes of the destination's first tavern, the target ordinal 0.
  namespace Names = VuldoSettlementBuildingNameAuthorityV01;
  const auto index = sample.Context().SourceRuntime().SettlementSourceIndex();
  const auto slice = index->RequireInteriorSlice(destination->DestinationMapId);
  std::uint32_t tavern = 0;
  std::int32_t first_row = 1 << 30;
  for (const auto& [key, binding] : Names::BuildBindings(
           index->RequireExterior(destination->DestinationMapId), slice->InteriorSlice.MenuSurfaces))
    if (binding.BuildingFamily == "TAVERN" && binding.SourceRowIndex < first_row) {
      first_row = binding.SourceRowIndex;
      tavern = Names::SourceBuildingRecordDword(binding);
    }
  ASSERT_NE(tavern, 0u);
  // A delivery on offer (lifecycle 2) to that tavern, from noon of the day before, for ten days.
  std::vector<std::uint8_t> table(208, 0);
  const auto put = [&table](std::size_t at, std::uint32_t value, int bytes) {
    for (int b = 0; b < bytes; ++b) table[at + b] = static_cast<std::uint8_t>(value >> (8 * b));
  };
  const auto now = static_cast<std::uint32_t>(session.game->Universal.WorldMap.WorldMinutes);
  const std::uint32_t start = (now / 1440 - 1) * 1440 + 720;
  put(0, 0x00C3B2A1u, 4);
  put(4, 2 << 6, 2);
  put(6, 1, 2);
  put(8, start, 4);
  put(12, start + 10 * 1440, 4);
  put(20, tavern & 0xFFFF0000u, 4);
  put(24, 400, 4);
  put(30, palace.RulerSeed, 4);
  table[36] = static_cast<std::uint8_t>(destination->ProvinceIndex * 32 + destination->SourceSlot);
  table[37] = static_cast<std::uint8_t>(city->ProvinceIndex * 32 + city->SourceSlot);
  table[41] = 1;
  session.game->Universal.DosLegacy.emplace().PalaceQuestsBase64 = ToBase64(table);
  ASSERT_EQ(
      VuldoDosPalaceQuestStockMigrationV01::Apply(*session.game, *flow->QuestRegistry(), *world.Locations()),
      1);
  const std::string id = Quests().GeneratedQuestStock.at(0).Factory.QuestInstanceId;
  ASSERT_TRUE(id.starts_with("VULDO-DOS-PALACE-STOCK-00-"));

  session.game->Universal.WorldRuntime.CurrentMapId = palace.PalaceMapId;
  const VuldoQuestRoleProductInteractionV01 ruler{
      .SemanticRole = "PALACE_RULER_NPC_ANCHOR",
      .CityName = city->SourceName,
      .StableInstanceId = palace.RulerRoleId,
      .SpeakerName = flow->Speakers().ResolvePalaceRulerSpeaker(palace)};
  ASSERT_TRUE(flow->Offers().HandleGeneratedQuestInteraction(ruler, Family::Palace)) << session.Status;
  ASSERT_TRUE(Quests().QuestInstances.contains(id)) << session.Status;
  const VuldoQuestInstanceRuntimeStateV01& offer = Quests().QuestInstances.at(id);
  EXPECT_EQ(offer.Lifecycle, Lifecycle::Offered);
  EXPECT_EQ(offer.RewardGold, 400);
  EXPECT_EQ(offer.SpeakerName, ruler.SpeakerName);
  EXPECT_TRUE(Quests().GeneratedQuestStock.empty());
}

}  // namespace
}  // namespace vuldo
