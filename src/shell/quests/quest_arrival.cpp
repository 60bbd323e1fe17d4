/*
 * Brings the quests up to date when the player arrives on a map. On a fresh arrival at a
 * settlement's exterior it first renews the stock of generated quests, then sends the arrival
 * event to the quest rules, places the items and actors a committed result asks for, and last
 * takes away quest items already held. The stock is renewed by question and answer: the rules name
 * a quest they lack a template for, the template is built from the palace or inn, and the whole
 * request is sent again. An error during that renewal is logged and the arrival goes on, while one
 * during placing passes to the caller.
 */
#include "shell/quests/quest_arrival.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/error.h"
#include "base/log/log.h"
#include "base/text/strings.h"
#include "base/time/ticks.h"
#include "gameplay/quests/quest_projection.h"
#include "newgame/game_state.h"
#include "population/plans/palace_quest_cells.h"
#include "quests/generated/generated_quest_generator.h"
#include "quests/rules/quest_runtime.h"
#include "rules/rpg/registry.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/actors/population_runtime.h"
#include "scene/actors/quests/quest_projection.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/map_loader.h"
#include "shell/game_session.h"
#include "shell/quests/generated_quest_binding.h"
#include "shell/quests/generated_quest_lookups.h"
#include "shell/quests/quest_narrative.h"
#include "shell/quests/quest_scene.h"
#include "shell/quests/quest_speakers.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {
namespace {

using Family = VuldoQuestFamilyV01;
using Kind = VuldoQuestEventKindV01;

constexpr std::string_view StockFailedPrefix = "GENERATED QUEST ARRIVAL STOCK FAILED CLOSED — ";
constexpr std::int32_t StockPreparations = 5;

}  // namespace

std::uint32_t QuestArrivals::OriginalGeneratedQuestClockSeed(std::int64_t local_time_of_day) {
  // The end of the day is excluded, so the seed runs from 0 to 1573039.
  RequireInRange(local_time_of_day >= 0 && local_time_of_day < TicksPerDay, "localTimeOfDay");
  // 1573040 ticks of the 18.2 Hz PC timer make a day.
  return static_cast<std::uint32_t>(local_time_of_day * 1573040 / TicksPerDay);
}

std::optional<VuldoQuestTransactionResultV01> QuestArrivals::DispatchQuestLocationArrivalCore(
    std::string_view map_id, std::string_view location_id, std::string_view level_id, bool restoring) {
  // The renewal comes before the event, so the arrival rules run on a quest state that already has
  // the day's stock. With `restoring` set the stock stays as the quest state holds it.
  if (!restoring) RefreshOriginalGeneratedQuestStockOnArrival(map_id);
  std::optional<VuldoQuestTransactionResultV01> result =
      narrative_.DispatchQuestEvent(Kind::PlayerEnteredLocation, [&](VuldoQuestEventV01& event) {
        event.LocationId = std::string(location_id);
        event.MapId = std::string(map_id);
        event.LevelId = std::string(level_id);
      });
  // A result that did not commit places nothing, even if it carries requests.
  if (result && result->Committed &&
      (!result->QuestItemSpawnRequests.empty() || !result->QuestActorSpawnRequests.empty()))
    ProjectQuestSpawns(*result, level_id);
  // Runs whatever the event returned, since an item may be held from long before, and comes last
  // so that it reads the quest state as the event left it.
  RemoveHeldQuestItems(map_id);
  return result;
}

void QuestArrivals::ProjectQuestSpawns(const VuldoQuestTransactionResultV01& result,
                                       std::string_view level_id) {
  VuldoProductionMapLoaderV01* loader =
      scene_.Links.World != nullptr ? scene_.Links.World->Loader() : nullptr;
  VuldoPopulationCompilerRuntimeV01* population =
      loader != nullptr ? loader->CurrentPopulationCompiler() : nullptr;
  RequireOperation(population != nullptr, "QUEST_PROJECTION_ACTIVE_POPULATION_REQUIRED");
  const NormalizedMapPrismGenerator* generator = loader->CurrentGenerator();
  RequireOperation(generator != nullptr && generator->LoadedPackage() != nullptr,
                   "QUEST_PROJECTION_ACTIVE_PACKAGE_REQUIRED");
  const VuldoNormalizedMapPackage& package = *generator->LoadedPackage();
  for (const VuldoQuestItemSpawnRequestV01& request : result.QuestItemSpawnRequests)
    (void)VuldoQuestProjectionV01::ProjectQuestItem(*population, package, request);
  // Items are placed whichever level was entered. A result with items alone ends here and so needs
  // no playable projection.
  if (result.QuestActorSpawnRequests.empty()) return;
  // The level's position in the package decides, not its id: in a package of three levels the
  // third is passed on as index 2 of count 3. An id the package does not hold places no actors and
  // is no error.
  const auto level = std::ranges::find(package.Levels, level_id, &VuldoNormalizedLevel::LevelId);
  const std::int32_t count = static_cast<std::int32_t>(package.Levels.size());
  // A palace quest's actors wait on the map's last level.
  if (level == package.Levels.end() || !VuldoPopulationCompilerV02::IsOriginalPalaceQuestActorLevel(
                                           static_cast<std::int32_t>(level - package.Levels.begin()), count))
    return;
  QuestProjection* projection = scene_.Projection();
  RequireOperation(projection != nullptr, "QUEST_ACTOR_PLAYABLE_RUNTIME_REQUIRED");
  for (const VuldoQuestActorSpawnRequestV01& request : result.QuestActorSpawnRequests) {
    if (request.OriginalStaticEntityIndex)
      (void)projection->ProjectQuestNpc(request);
    else
      (void)projection->ProjectQuestActor(request);
  }
}

void QuestArrivals::RemoveHeldQuestItems(std::string_view map_id) {
  // Here a missing loader, narrative or population is a quiet return, unlike in the projection
  // above, because an arrival with nothing to remove is ordinary.
  VuldoProductionMapLoaderV01* loader =
      scene_.Links.World != nullptr ? scene_.Links.World->Loader() : nullptr;
  VuldoQuestNarrativeProductRuntimeV01* narrative = narrative_.Runtime();
  if (scene_.Session == nullptr || !scene_.Session->game || narrative == nullptr ||
      scene_.Session->game->QuestRuntime().QuestItems.empty() || loader == nullptr ||
      loader->CurrentPopulationCompiler() == nullptr)
    return;
  VuldoPopulationCompilerRuntimeV01& population = *loader->CurrentPopulationCompiler();
  const engine::Node* root = population.GeneratedRoot.Get();
  // Loader and population must both stand on the arrived map; otherwise the anchors' cells would
  // be looked up under the wrong map id.
  if (root == nullptr || loader->CurrentMapId() != map_id || population.GeneratedMapId != map_id) return;
  const auto& held = scene_.Session->game->QuestRuntime().QuestItems;
  std::vector<VuldoPopulationInteractionRuntime*> anchors;
  // Inactive anchors are gathered too, so one that is hidden now does not keep an item the player
  // already has.
  root->GetComponentsInChildren(anchors, engine::Inactive::Include);
  for (VuldoPopulationInteractionRuntime* anchor : anchors) {
    // An anchor with an item id of its own is left alone; the others are known only by their place
    // and source item.
    if (anchor->Kind != VuldoPopulationInteractionKind::QuestItemAnchor || !IsBlank(anchor->ItemId)) continue;
    // The registry turns level, cell and source item into the semantic id, which is the key of the
    // held items. An anchor it does not know stays as it is.
    const VuldoQuestAnchorDefinitionV01* quest_anchor = narrative->Registry().ResolveQuestAnchor(
        map_id, anchor->SourceLevelIndex, anchor->SourceCellX, anchor->SourceCellY, anchor->SourceItemId);
    if (quest_anchor != nullptr && held.contains(quest_anchor->SemanticItemId))
      anchor->ConsumeFromAuthority("QUEST_ITEM_ACQUIRED");
  }
}

void QuestArrivals::RefreshOriginalGeneratedQuestStockOnArrival(std::string_view map_id) {
  const VuldoWorldLocationDefinitionV02* settlement = ArrivedSettlement(map_id);
  if (settlement == nullptr) return;
  const VuldoNewGameStateV01& game = *scene_.Session->game;
  // The low five bits of the day: one phase for the whole game.
  const auto phase = static_cast<std::uint16_t>((game.Universal.WorldMap.WorldMinutes / 1440) % 32);
  // World minute 50400 is day 35, which gives phase 3. Entering the settlement again in the phase
  // already recorded ends here, before the narrative is set up or a request is built.
  if (game.QuestRuntime().OriginalGeneratedQuestRefreshPhase == phase) return;
  if (!narrative_.TryEnsureQuestNarrative()) return;
  try {
    const StockOrigin origin{.LocationId = settlement->LocationId,
                             .Name = settlement->SourceName,
                             .Province = settlement->ProvinceIndex,
                             .Slot = settlement->SourceSlot};
    const VuldoPalaceDefinitionV01& palace = lookups_.Palaces().Require(origin.LocationId);
    // One request serves all attempts, so the seed and the inns stay the same while the templates
    // gather in it. Building it anew would read the clock again and lose the templates already
    // prepared.
    VuldoGeneratedQuestStockRefreshRequestV01 stock = StockRequest(origin, palace);
    std::int32_t preparations = 0;
    // Each pass sends the request and adds at most one template. Four templates can be prepared,
    // and the fifth pass must then succeed: if it asks for another, the count reaches 5 and the
    // check at the end of the loop raises an error. Every pass therefore returns, raises or adds a
    // template.
    for (std::int32_t attempt = 0; attempt < StockPreparations; ++attempt) {
      const std::optional<VuldoQuestTransactionResultV01> result =
          narrative_.DispatchQuestEvent(Kind::GeneratedQuestStockRefresh, [&](VuldoQuestEventV01& event) {
            event.LocationId = origin.LocationId;
            event.GeneratedStockRequest = stock;
          });
      // An unchanged phase counts as success, since there is then nothing left to renew.
      if (result && (result->Committed || result->Code == "GENERATED_QUEST_STOCK_PHASE_UNCHANGED")) return;
      // Only a request for a missing template leads to another pass. No result, or a result with
      // any other code, is an error that the catch below logs.
      if (!result || result->Code != VuldoQuestRuntimeV01::GeneratedQuestStockSourceRequired ||
          !result->RequiredGeneratedStockSource)
        Throw(ErrorKind::InvalidOperation,
              "GENERATED_STOCK_REFRESH_REJECTED:" + (result ? result->Code : std::string()));
      // The rules need a template for one more stock quest.
      const VuldoGeneratedQuestStockSourceRequestV01 source = *result->RequiredGeneratedStockSource;
      VuldoGeneratedQuestGenerationRequestV01 request = StockSourceRequest(source, origin, palace);
      // A second request for the same quest would mean that the template already sent did not
      // satisfy the rules, so sending it again would bring no progress.
      RequireOperation(!stock.Templates.contains(source.QuestInstanceId),
                       "GENERATED_STOCK_SOURCE_TEMPLATE_DUPLICATE:{}", source.QuestInstanceId);
      stock.Templates.try_emplace(source.QuestInstanceId, std::move(request));
      ++preparations;
      RequireOperation(preparations < StockPreparations, "GENERATED_STOCK_SOURCE_PREPARATION_DID_NOT_FINISH");
    }
  } catch (const Error& failure) {
    LogError(std::string(StockFailedPrefix) + failure.Message());
  }
}

// Gives null unless the map is the exterior of the player's current location and that location is
// an active settlement with a source slot from 0 to 31. The caller takes null as nothing to renew.
const VuldoWorldLocationDefinitionV02* QuestArrivals::ArrivedSettlement(std::string_view map_id) const {
  if (scene_.Session == nullptr || !scene_.Session->game || scene_.Links.World == nullptr ||
      scene_.Links.World->TravelLocations() == nullptr)
    return nullptr;
  const std::string& origin_id = scene_.Session->game->Universal.WorldMap.CurrentLocationId;
  if (IsBlank(origin_id)) return nullptr;
  const VuldoWorldLocationDefinitionV02* origin = nullptr;
  // The search runs to the end, so if an id occurred twice the last entry would win.
  for (const VuldoWorldLocationDefinitionV02& location : scene_.Links.World->TravelLocations()->Locations)
    if (location.LocationId == origin_id) origin = &location;
  // Only the settlement's own exterior, not one of its interiors.
  if (origin == nullptr || !origin->Active() || origin->IsBootstrapLocation || origin->SourceSlot < 0 ||
      origin->SourceSlot > 31 || origin->DestinationMapId != map_id)
    return nullptr;
  // This points into the travel registry's own list; the caller does not own it.
  return origin;
}

VuldoGeneratedQuestStockRefreshRequestV01 QuestArrivals::StockRequest(
    const StockOrigin& origin, const VuldoPalaceDefinitionV01& palace) {
  const VuldoNewGameStateV01& game = *scene_.Session->game;
  VuldoGeneratedQuestStockRefreshRequestV01 stock;
  stock.OriginLocationId = origin.LocationId;
  stock.RoyalMapId = palace.PalaceMapId;
  stock.OriginProvinceIndex = origin.Province;
  stock.OriginSourceSlot = origin.Slot;
  // The seed comes from the local time of day in the real world, not from game time. A clock given
  // to this object replaces the system clock, which makes the seed repeatable.
  const std::int64_t local = clock_ ? clock_->LocalNow() : SystemWallClock().LocalNow();
  stock.FactorySeed = OriginalGeneratedQuestClockSeed(TimeOfDayTicks(local));
  // The central province keeps no inn stock.
  if (origin.Province == 8) return stock;
  // The sequence number is written as sixteen hexadecimal digits, so 26 ends in 1A after fourteen
  // zeros. The text serves as the quest instance id for the candidate search below.
  const std::string context =
      fmt::format("VULDO-STOCK-INN-CONTEXT-{:016X}", game.QuestRuntime().GeneratedQuestStockSequence);
  std::vector<VuldoGeneratedQuestCandidateV01> inns =
      lookups_.BuildGeneratedQuestCandidates(Family::TavernWork, context, std::nullopt, false);
  // The search returns buildings of several pools; only pool 0, the taverns, can hold inn stock.
  std::erase_if(inns, [](const auto& candidate) { return candidate.SourcePoolIndex != 0; });
  // Inns are listed by source row, and those on an equal row keep the order of the search.
  std::ranges::stable_sort(inns, {}, &VuldoGeneratedQuestCandidateV01::SourceTargetRowIndex);
  for (const VuldoGeneratedQuestCandidateV01& inn : inns) {
    // An inn without its record identity fails the whole request instead of being left out, so the
    // list is never silently short.
    RequireOperation(inn.SourceBuildingRecordIdentity.has_value(),
                     "GENERATED_STOCK_SOURCE_INN_DWORD_REQUIRED");
    stock.Inns.push_back({inn.TargetMapId, *inn.SourceBuildingRecordIdentity});
  }
  return stock;
}

VuldoGeneratedQuestGenerationRequestV01 QuestArrivals::StockSourceRequest(
    const VuldoGeneratedQuestStockSourceRequestV01& source, const StockOrigin& origin,
    const VuldoPalaceDefinitionV01& palace) {
  const VuldoNewGameStateV01& game = *scene_.Session->game;
  const bool palace_source = source.Family == Family::Palace;
  const GeneratedQuestWorld world = lookups_.GeneratedWorld();
  // Checked first because the class code and the class names below are read through it.
  RequireOperation(world.Rules != nullptr, "GENERATED_QUEST_WORLD_AUTHORITY_REQUIRED");
  const VuldoWorldLocationDefinitionV02& here = world.Locations->Require(origin.LocationId);
  const std::string speaker =
      palace_source ? speakers_.ResolvePalaceRulerSpeaker(palace) : "Innkeeper of " + origin.Name;
  VuldoQuestRoleProductInteractionV01 interaction;
  interaction.CityName = origin.Name;
  interaction.StableInstanceId = source.QuestInstanceId;
  interaction.SpeakerName = speaker;
  VuldoGeneratedQuestGenerationRequestV01 request;
  request.QuestInstanceId = source.QuestInstanceId;
  request.Family = source.Family;
  request.WorldMinutes = game.Universal.WorldMap.WorldMinutes;
  // A display level below 1 is raised to 1.
  request.DisplayLevel = std::max(1, game.Rpg.DisplayLevel());
  request.OriginLocationId = origin.LocationId;
  request.OriginMapId = source.OriginMapId;
  request.OriginProvinceIndex = origin.Province;
  request.OriginSourceSlot = origin.Slot;
  // A palace quest's giver is known by the ruler's role id, an inn quest's by the map id of the
  // inn.
  request.GiverRoleId = palace_source ? palace.RulerRoleId : source.OriginMapId;
  request.SpeakerName = speaker;
  request.PlayerClassCode = world.Rules->Class(game.Rpg.ClassId).FullClassCode;
  request.RewardContextIndex = VuldoGeneratedQuestProductBindingV01::ContextIndexFor(origin.LocationId);
  // The giver stands in the stock quest's own building, which names "%nt", not in the map loaded now.
  GeneratedQuestWorld giver = world;
  giver.CurrentMapId = source.OriginMapId;
  GeneratedQuestWorldBuilder& builder = lookups_.Builder();
  request.DialogueContext =
      builder.BuildDialogueContext(giver, source.Family, interaction, speaker, std::nullopt);
  // The candidates are built from the unchanged world; the copy with the giver's map serves the
  // dialogue tokens alone.
  request.EligibleCandidates =
      builder.BuildCandidates(world, source.Family, source.QuestInstanceId, std::nullopt, false);
  // An inn quest has no local rescue to quote, so it carries 0 days.
  request.LocalRescueInitialRouteDays =
      palace_source ? builder.QuoteLocalRescueInitialRouteDays(world, here) : 0;
  // The ruler's seed is set for a palace quest only; an inn quest leaves the field at its default.
  if (palace_source) request.OriginalOriginNameSeed = palace.RulerSeed;
  request.OriginalNameChunks = builder.Catalog().NameChunks;
  request.OriginalClassNames = VuldoGeneratedQuestOfferGeneratorV01::OriginalClassNames(*world.Rules);
  // The function holds a reference to the lookups and travels with the request into the stock's
  // templates, so the lookups must outlive every copy of the request.
  request.OriginalCreatureSpeciesName = [&lookups = lookups_](std::int32_t entity_id) {
    return lookups.ResolveGeneratedQuestCreatureSpeciesName(entity_id);
  };
  return request;
}

}  // namespace vuldo
