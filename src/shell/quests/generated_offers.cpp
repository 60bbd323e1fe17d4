// The quest flow's side of generated quests: a ruler's or innkeeper's offer, dispatched first alone and
// again with the destinations the rules asked for, and the world lookups that the offer, the arrival's stock
// refresh and the other quest families share.
#include <fmt/format.h>

#include <algorithm>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/log/log.h"
#include "base/text/strings.h"
#include "content/runtime/direct_source_runtime.h"
#include "gameplay/controller/playable_controller.h"
#include "newgame/game_state.h"
#include "quests/generated/generated_quest_generator.h"
#include "quests/local_dungeon_allocation.h"
#include "quests/rules/quest_runtime.h"
#include "rules/rpg/registry.h"
#include "scene/actors/population_asset_catalog.h"
#include "scene/actors/population_runtime.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/map_loader.h"
#include "shell/game_session.h"
#include "shell/quests/generated_quest_binding.h"
#include "shell/quests/quest_flow.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {
namespace {

using Family = VuldoQuestFamilyV01;
namespace binding = VuldoGeneratedQuestProductBindingV01;

constexpr std::string_view ContextFailedPrefix = "GENERATED QUEST CONTEXT FAILED CLOSED — ";

}  // namespace

GeneratedQuestWorld QuestFlow::GeneratedWorld() {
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

const VuldoPalaceRegistryV01& QuestFlow::Palaces() {
  const VuldoPalaceRegistryV01* palaces =
      scene_.Links.World != nullptr ? scene_.Links.World->Palaces() : nullptr;
  RequireOperation(palaces != nullptr, "GENERATED_QUEST_WORLD_AUTHORITY_REQUIRED");
  return *palaces;
}

std::vector<VuldoGeneratedQuestCandidateV01> QuestFlow::BuildGeneratedQuestCandidates(
    Family family, std::string_view quest_instance_id, const std::optional<std::string>& source_origin,
    bool include_imported_local) {
  return generated_.BuildCandidates(GeneratedWorld(), family, quest_instance_id, source_origin,
                                    include_imported_local);
}

VuldoQuestDialogueContextSnapshotV01 QuestFlow::BuildGeneratedQuestDialogueContext(
    Family family, const VuldoQuestRoleProductInteractionV01& interaction, std::string_view speaker,
    const std::optional<std::string>& source_origin) {
  return generated_.BuildDialogueContext(GeneratedWorld(), family, interaction, speaker, source_origin);
}

std::int32_t QuestFlow::QuoteLocalRescueInitialRouteDays(const VuldoWorldLocationDefinitionV02& origin) {
  return generated_.QuoteLocalRescueInitialRouteDays(GeneratedWorld(), origin);
}

bool QuestFlow::IsGeneratedQuestTavernMap(std::string_view map_id) {
  return GeneratedQuestWorldBuilder::IsTavernMap(GeneratedWorld(), map_id);
}

std::string QuestFlow::CurrentInteriorDisplayName(std::string_view fallback) {
  return GeneratedQuestWorldBuilder::CurrentInteriorDisplayName(GeneratedWorld(), fallback);
}

std::string QuestFlow::ResolveGeneratedQuestCreatureSpeciesName(std::int32_t entity_id) {
  RequireOperation(scene_.Links.World != nullptr, "GENERATED_QUEST_ACTOR_AUTHORITY_REQUIRED");
  return scene_.Links.World->CreatureName(entity_id);
}

bool QuestFlow::HandleTavernWorkRumorInteraction(const VuldoQuestRoleProductInteractionV01& interaction) {
  return interaction.WorkRumorEntry && HandleGeneratedQuestInteraction(interaction, Family::TavernWork);
}

bool QuestFlow::HandleGeneratedQuestInteraction(const VuldoQuestRoleProductInteractionV01& interaction,
                                                Family family) {
  if (scene_.Session == nullptr || !scene_.Session->game || IsBlank(interaction.CityName) ||
      IsBlank(interaction.StableInstanceId))
    return false;
  if (IsBlank(scene_.Session->game->Universal.WorldMap.CurrentLocationId) ||
      !narrative_.TryEnsureQuestNarrative())
    return false;
  try {
    const bool palace = family == Family::Palace;
    const GeneratedQuestWorld world = GeneratedWorld();
    RequireOperation(world.Locations != nullptr && world.Rules != nullptr,
                     "GENERATED_QUEST_WORLD_AUTHORITY_REQUIRED");
    VuldoNewGameStateV01& game = *world.Game;
    const std::string& city = interaction.CityName;
    std::string giver = fmt::format("VULDO-QUEST-ROLE-{}-{}-{}", palace ? "PALACE_COURT" : "TAVERN_WORK",
                                    QuestSlug(city), QuestSlug(interaction.StableInstanceId));
    std::string speaker = !IsBlank(interaction.SpeakerName) ? interaction.SpeakerName
                                                            : (palace ? "Ruler of " : "Innkeeper of ") + city;
    const std::string& map_id = world.CurrentMapId;
    const VuldoQuestRuntimeStateV01& quests = game.QuestRuntime();
    if (!palace) {
      // A tavern quest imported from a classic save still open at this inn keeps its giver.
      const VuldoQuestInstanceRuntimeStateV01* stocked = nullptr;
      for (const auto& [id, quest] : quests.QuestInstances) {
        using enum VuldoQuestLifecycleV01;
        if (quest.Family != Family::TavernWork || quest.OriginalDosRecordSha256.size() != 64 ||
            quest.OriginLocationId != world.CurrentLocationId || quest.OriginMapId != map_id ||
            (quest.Lifecycle != Offered && quest.Lifecycle != Declined && quest.Lifecycle != Active))
          continue;
        if (stocked == nullptr || quest.QuestInstanceId < stocked->QuestInstanceId) stocked = &quest;
      }
      if (stocked != nullptr) {
        speaker = stocked->SpeakerName;
        giver = stocked->GiverRoleId;
      }
    }
    const auto same_family = std::ranges::count_if(
        quests.QuestInstances, [family](const auto& entry) { return entry.second.Family == family; });
    const std::string quest_id =
        fmt::format("VULDO-GENERATED-{}-{}-{:04}", EnumName(family), QuestSlug(city), same_family + 1);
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
    request.GiverRoleId = giver;
    request.SpeakerName = speaker;
    request.QuestAvailable = palace || GeneratedQuestWorldBuilder::IsTavernMap(world, map_id);
    request.UsePreparedOriginalStock = true;
    request.Admission = binding::AdmissionFor(family);
    request.PlayerClassCode = world.Rules->Class(game.Rpg.ClassId).FullClassCode;
    request.RewardContextIndex = binding::ContextIndexFor(world.CurrentLocationId);
    request.DialogueContext =
        generated_.BuildDialogueContext(world, family, interaction, speaker, std::nullopt);
    const auto& revealed = game.Universal.WorldMap.RevealedLocationIds;
    const OrderedSet<std::string> reserved = VuldoQuestLocalDungeonAllocationV01::ReservedLocationIds(
        quests, std::vector<std::string>(revealed.begin(), revealed.end()));
    for (const VuldoWorldLocationDefinitionV02& location : world.Locations->Locations)
      if (location.ProvinceIndex == origin.ProvinceIndex && location.SourceSlot >= 34 &&
          location.SourceSlot <= 47 && reserved.contains(location.LocationId))
        request.ReservedLocalDungeonIndices.insert(location.SourceSlot - 32);
    request.OriginalClassNames = VuldoGeneratedQuestOfferGeneratorV01::OriginalClassNames(*world.Rules);
    request.OriginalCreatureSpeciesName = [this](std::int32_t entity_id) {
      return ResolveGeneratedQuestCreatureSpeciesName(entity_id);
    };
    const auto dispatch = [&] {
      return narrative_.DispatchQuestEvent(
          VuldoQuestEventKindV01::PlayerInteractedWithGeneratedQuestGiver,
          [&](VuldoQuestEventV01& event) { event.GeneratedQuestRequest = request; });
    };

    std::optional<VuldoQuestTransactionResultV01> result = dispatch();
    if (!result) return false;
    if (!result->Committed && result->Code == VuldoQuestRuntimeV01::GeneratedQuestCandidatesRequired) {
      // The dispatch may have replaced the quest state: everything is read again.
      const GeneratedQuestWorld after = GeneratedWorld();
      request.EligibleCandidates = generated_.BuildCandidates(after, family, quest_id, std::nullopt, false);
      if (palace) {
        const VuldoWorldLocationDefinitionV02& here = after.Locations->Require(after.CurrentLocationId);
        request.LocalRescueInitialRouteDays = generated_.QuoteLocalRescueInitialRouteDays(after, here);
        request.OriginalOriginNameSeed = Palaces().Require(here.LocationId).RulerSeed;
      }
      request.OriginalNameChunks = generated_.Catalog().NameChunks;
      result = dispatch();
      if (!result) return false;
    }
    if (!result->Committed) return false;
    if (interaction.WorkRumorEntry)
      if (VuldoStartingDungeonPlayableController* controller = scene_.Controller())
        controller->GetConversation().CloseCitizenDialogue();
    return true;
  } catch (const Error& failure) {
    const std::string text = std::string(ContextFailedPrefix) + failure.Message();
    scene_.SetStatus(text);
    LogError(text);
    return false;
  }
}

}  // namespace vuldo
