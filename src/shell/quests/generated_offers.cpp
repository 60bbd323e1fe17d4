#include "shell/quests/generated_offers.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/log/log.h"
#include "base/text/strings.h"
#include "content/runtime/direct_source_runtime.h"
#include "gameplay/people/conversation.h"
#include "newgame/game_state.h"
#include "quests/generated/generated_quest_generator.h"
#include "quests/local_dungeon_allocation.h"
#include "quests/rules/quest_runtime.h"
#include "rules/rpg/registry.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/map_loader.h"
#include "shell/game_session.h"
#include "shell/quests/generated_quest_binding.h"
#include "shell/quests/quest_narrative.h"
#include "shell/quests/quest_scene.h"
#include "shell/quests/quest_speakers.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {
namespace {

using Family = VuldoQuestFamilyV01;
namespace binding = VuldoGeneratedQuestProductBindingV01;

constexpr std::string_view ContextFailedPrefix = "GENERATED QUEST CONTEXT FAILED CLOSED — ";

struct OfferGiver {
  std::string RoleId;
  std::string Speaker;
};

// Who offers the quest: the court or the inn of the city, in the name of the one addressed; a tavern quest
// imported from a classic save still open at this inn keeps its giver.
OfferGiver GiverOf(const GeneratedQuestWorld& world, const VuldoQuestRoleProductInteractionV01& interaction,
                   bool palace) {
  const std::string& city = interaction.CityName;
  OfferGiver giver{.RoleId = fmt::format("VULDO-QUEST-ROLE-{}-{}-{}", palace ? "PALACE_COURT" : "TAVERN_WORK",
                                         QuestSlug(city), QuestSlug(interaction.StableInstanceId)),
                   .Speaker = !IsBlank(interaction.SpeakerName)
                                  ? interaction.SpeakerName
                                  : (palace ? "Ruler of " : "Innkeeper of ") + city};
  if (palace) return giver;
  const VuldoQuestInstanceRuntimeStateV01* stocked = nullptr;
  for (const auto& [id, quest] : world.Game->QuestRuntime().QuestInstances) {
    using enum VuldoQuestLifecycleV01;
    if (quest.Family != Family::TavernWork || quest.OriginalDosRecordSha256.size() != 64 ||
        quest.OriginLocationId != world.CurrentLocationId || quest.OriginMapId != world.CurrentMapId ||
        (quest.Lifecycle != Offered && quest.Lifecycle != Declined && quest.Lifecycle != Active))
      continue;
    if (stocked == nullptr || quest.QuestInstanceId < stocked->QuestInstanceId) stocked = &quest;
  }
  if (stocked != nullptr) giver = {.RoleId = stocked->GiverRoleId, .Speaker = stocked->SpeakerName};
  return giver;
}

// The next quest of the family offered in the city.
std::string NextQuestId(const VuldoQuestRuntimeStateV01& quests, Family family, std::string_view city) {
  const auto same_family = std::ranges::count_if(
      quests.QuestInstances, [family](const auto& entry) { return entry.second.Family == family; });
  return fmt::format("VULDO-GENERATED-{}-{}-{:04}", EnumName(family), QuestSlug(city), same_family + 1);
}

// The province's local dungeons that other quests or the world map hold already, by their dungeon index.
OrderedSet<std::int32_t> ReservedLocalDungeons(const GeneratedQuestWorld& world,
                                               const VuldoWorldLocationDefinitionV02& origin) {
  const VuldoNewGameStateV01& game = *world.Game;
  const auto& revealed = game.Universal.WorldMap.RevealedLocationIds;
  const OrderedSet<std::string> reserved = VuldoQuestLocalDungeonAllocationV01::ReservedLocationIds(
      game.QuestRuntime(), std::vector<std::string>(revealed.begin(), revealed.end()));
  OrderedSet<std::int32_t> indices;
  for (const VuldoWorldLocationDefinitionV02& location : world.Locations->Locations)
    if (location.ProvinceIndex == origin.ProvinceIndex && location.SourceSlot >= 34 &&
        location.SourceSlot <= 47 && reserved.contains(location.LocationId))
      indices.insert(location.SourceSlot - 32);
  return indices;
}

}  // namespace

GeneratedOffers::GeneratedOffers(const QuestScene& scene, const QuestSpeakers& speakers,
                                 QuestNarrative& narrative)
    : scene_(scene),
      narrative_(narrative),
      generated_([&speakers] { return speakers.LoadGeneratedQuestCitizenDialogueCatalog(); }) {}

GeneratedQuestWorld GeneratedOffers::GeneratedWorld() {
  GeneratedQuestWorld world;
  if (scene_.Session != nullptr && scene_.Session->game) {
    world.Game = scene_.Session->game.get();
    world.CurrentLocationId = scene_.Session->game->Universal.WorldMap.CurrentLocationId;
  }
  // The settlements of the player's classic files, when they are active.
  if (VuldoDirectSourceRuntimeV01::Active())
    world.Settlements = VuldoDirectSourceRuntimeV01::Current().SettlementSourceIndex();
  if (scene_.Links.World != nullptr) {
    world.Rules = scene_.Links.World->Rules();
    world.Locations = scene_.Links.World->TravelLocations();
    world.Terrain = scene_.Links.World->Terrain();
    // The committed map, which the loader's is once a map is loaded.
    if (world.Game != nullptr) world.CurrentMapId = world.Game->Universal.WorldRuntime.CurrentMapId;
    if (const VuldoProductionMapLoaderV01* loader = scene_.Links.World->Loader()) {
      if (!loader->CurrentMapId().empty()) world.CurrentMapId = loader->CurrentMapId();
      if (const NormalizedMapPrismGenerator* generator = loader->CurrentGenerator();
          generator != nullptr && generator->LoadedPackage() != nullptr)
        world.CurrentMapDisplayName = generator->LoadedPackage()->Identity.DisplayName;
    }
  }
  if (narrative_.Runtime() != nullptr) world.QuestRegistry = &narrative_.Runtime()->Registry();
  world.MapCreatureName = [this](std::int32_t entity_id) {
    return ResolveGeneratedQuestCreatureSpeciesName(entity_id);
  };
  world.SourceCreatureName = [this](std::string_view actor_template_id) {
    RequireOperation(scene_.Links.World != nullptr, "GENERATED_QUEST_ACTOR_AUTHORITY_REQUIRED");
    return scene_.Links.World->SourceCreatureName(actor_template_id);
  };
  return world;
}

const VuldoPalaceRegistryV01& GeneratedOffers::Palaces() const {
  const VuldoPalaceRegistryV01* palaces =
      scene_.Links.World != nullptr ? scene_.Links.World->Palaces() : nullptr;
  RequireOperation(palaces != nullptr, "GENERATED_QUEST_WORLD_AUTHORITY_REQUIRED");
  return *palaces;
}

std::vector<VuldoGeneratedQuestCandidateV01> GeneratedOffers::BuildGeneratedQuestCandidates(
    Family family, std::string_view quest_instance_id, const std::optional<std::string>& source_origin,
    bool include_imported_local) {
  return generated_.BuildCandidates(GeneratedWorld(), family, quest_instance_id, source_origin,
                                    include_imported_local);
}

VuldoQuestDialogueContextSnapshotV01 GeneratedOffers::BuildGeneratedQuestDialogueContext(
    Family family, const VuldoQuestRoleProductInteractionV01& interaction, std::string_view speaker,
    const std::optional<std::string>& source_origin) {
  return generated_.BuildDialogueContext(GeneratedWorld(), family, interaction, speaker, source_origin);
}

std::int32_t GeneratedOffers::QuoteLocalRescueInitialRouteDays(
    const VuldoWorldLocationDefinitionV02& origin) {
  return generated_.QuoteLocalRescueInitialRouteDays(GeneratedWorld(), origin);
}

bool GeneratedOffers::IsGeneratedQuestTavernMap(std::string_view map_id) {
  return GeneratedQuestWorldBuilder::IsTavernMap(GeneratedWorld(), map_id);
}

std::string GeneratedOffers::CurrentInteriorDisplayName(std::string_view fallback) {
  return GeneratedQuestWorldBuilder::CurrentInteriorDisplayName(GeneratedWorld(), fallback);
}

std::string GeneratedOffers::ResolveGeneratedQuestCreatureSpeciesName(std::int32_t entity_id) const {
  RequireOperation(scene_.Links.World != nullptr, "GENERATED_QUEST_ACTOR_AUTHORITY_REQUIRED");
  return scene_.Links.World->CreatureName(entity_id);
}

bool GeneratedOffers::HandleTavernWorkRumorInteraction(
    const VuldoQuestRoleProductInteractionV01& interaction) {
  return interaction.WorkRumorEntry && HandleGeneratedQuestInteraction(interaction, Family::TavernWork);
}

bool GeneratedOffers::HandleGeneratedQuestInteraction(const VuldoQuestRoleProductInteractionV01& interaction,
                                                      Family family) {
  if (scene_.Session == nullptr || !scene_.Session->game || IsBlank(interaction.CityName) ||
      IsBlank(interaction.StableInstanceId))
    return false;
  if (IsBlank(scene_.Session->game->Universal.WorldMap.CurrentLocationId) ||
      !narrative_.TryEnsureQuestNarrative())
    return false;
  try {
    const GeneratedQuestWorld world = GeneratedWorld();
    RequireOperation(world.Locations != nullptr && world.Rules != nullptr,
                     "GENERATED_QUEST_WORLD_AUTHORITY_REQUIRED");
    VuldoGeneratedQuestGenerationRequestV01 request = BuildOfferRequest(world, interaction, family);
    std::optional<VuldoQuestTransactionResultV01> result = DispatchOffer(request);
    if (!result) return false;
    if (!result->Committed && result->Code == VuldoQuestRuntimeV01::GeneratedQuestCandidatesRequired) {
      AddOfferDestinations(request);
      result = DispatchOffer(request);
      if (!result) return false;
    }
    if (!result->Committed) return false;
    if (interaction.WorkRumorEntry)
      if (Conversation* talking = scene_.Talk()) talking->CloseCitizenDialogue();
    return true;
  } catch (const Error& failure) {
    const std::string text = std::string(ContextFailedPrefix) + failure.Message();
    scene_.SetStatus(text);
    LogError(text);
    return false;
  }
}

VuldoGeneratedQuestGenerationRequestV01 GeneratedOffers::BuildOfferRequest(
    const GeneratedQuestWorld& world, const VuldoQuestRoleProductInteractionV01& interaction, Family family) {
  const bool palace = family == Family::Palace;
  const VuldoNewGameStateV01& game = *world.Game;
  const OfferGiver giver = GiverOf(world, interaction, palace);
  const std::string& map_id = world.CurrentMapId;
  const std::string quest_id = NextQuestId(game.QuestRuntime(), family, interaction.CityName);
  const VuldoWorldLocationDefinitionV02& origin = world.Locations->Require(world.CurrentLocationId);
  RequireOperation(!IsBlank(map_id), "GENERATED_QUEST_ORIGIN_MAP_REQUIRED");

  VuldoGeneratedQuestGenerationRequestV01 request;
  request.QuestInstanceId = quest_id;
  request.Family = family;
  request.WorldMinutes = game.Universal.WorldMap.WorldMinutes;
  request.DisplayLevel = std::max(1, game.Rpg.DisplayLevel());
  request.OriginLocationId = world.CurrentLocationId;
  request.OriginMapId = map_id;
  request.OriginProvinceIndex = origin.ProvinceIndex;
  request.OriginSourceSlot = origin.SourceSlot;
  request.GiverRoleId = giver.RoleId;
  request.SpeakerName = giver.Speaker;
  request.QuestAvailable = palace || GeneratedQuestWorldBuilder::IsTavernMap(world, map_id);
  request.UsePreparedOriginalStock = true;
  request.Admission = binding::AdmissionFor(family);
  request.PlayerClassCode = world.Rules->Class(game.Rpg.ClassId).FullClassCode;
  request.RewardContextIndex = binding::ContextIndexFor(world.CurrentLocationId);
  request.DialogueContext =
      generated_.BuildDialogueContext(world, family, interaction, giver.Speaker, std::nullopt);
  request.ReservedLocalDungeonIndices = ReservedLocalDungeons(world, origin);
  request.OriginalClassNames = VuldoGeneratedQuestOfferGeneratorV01::OriginalClassNames(*world.Rules);
  request.OriginalCreatureSpeciesName = [this](std::int32_t entity_id) {
    return ResolveGeneratedQuestCreatureSpeciesName(entity_id);
  };
  return request;
}

void GeneratedOffers::AddOfferDestinations(VuldoGeneratedQuestGenerationRequestV01& request) {
  // The dispatch may have replaced the quest state: everything is read again.
  const GeneratedQuestWorld after = GeneratedWorld();
  request.EligibleCandidates =
      generated_.BuildCandidates(after, request.Family, request.QuestInstanceId, std::nullopt, false);
  if (request.Family == Family::Palace) {
    const VuldoWorldLocationDefinitionV02& here = after.Locations->Require(after.CurrentLocationId);
    request.LocalRescueInitialRouteDays = generated_.QuoteLocalRescueInitialRouteDays(after, here);
    request.OriginalOriginNameSeed = Palaces().Require(here.LocationId).RulerSeed;
  }
  request.OriginalNameChunks = generated_.Catalog().NameChunks;
}

std::optional<VuldoQuestTransactionResultV01> GeneratedOffers::DispatchOffer(
    const VuldoGeneratedQuestGenerationRequestV01& request) {
  return narrative_.DispatchQuestEvent(
      VuldoQuestEventKindV01::PlayerInteractedWithGeneratedQuestGiver,
      [&](VuldoQuestEventV01& event) { event.GeneratedQuestRequest = request; });
}

}  // namespace vuldo
