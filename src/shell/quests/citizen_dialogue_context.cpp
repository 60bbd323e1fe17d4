/*
 * Keeps the citizens' conversation in step with the place the player is in. A refresh drops the
 * old directions, finds the current settlement, gathers the facts about it and binds them; inside
 * one of its buildings it also binds the settlement's map, with a starting point for directions
 * where one can be told. The facts are built from the game and a set of sources, with the ruler's
 * speaker supplied as a callback. Without a usable settlement the world context is cleared rather
 * than left from the last place.
 */
#include "shell/quests/citizen_dialogue_context.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/text/strings.h"
#include "gameplay/controller/session.h"
#include "gameplay/people/conversation.h"
#include "maps/settlements/exact_source_index.h"
#include "newgame/game_state.h"
#include "rules/rpg/registry.h"
#include "scene/loader/map_loader.h"
#include "shell/game_session.h"
#include "shell/quests/quest_scene.h"
#include "shell/quests/quest_speakers.h"
#include "shell/session_interfaces.h"
#include "source/coordinate_bridge.h"
#include "world/palaces/palace_registry.h"
#include "world/travel/travel_geography.h"
#include "world/weather/weather.h"

namespace vuldo {
namespace {

using Class = VuldoWorldLocationClassV02;

}  // namespace

// Empty for a dungeon, a special place or a value outside the enum; the caller turns an empty text
// into a data error.
std::string CitizenCityType(VuldoWorldLocationClassV02 location_class) {
  switch (location_class) {
    case Class::CityState:
      return "city";
    case Class::Town:
      return "town";
    case Class::Village:
      return "village";
    case Class::DungeonOrSpecial:
      break;
  }
  return {};
}

const VuldoWorldLocationDefinitionV02* CurrentSettlementOf(const VuldoNewGameStateV01& game,
                                                           const VuldoWorldLocationRegistryV02& locations) {
  const std::string& id = game.Universal.WorldMap.CurrentLocationId;
  const VuldoWorldLocationDefinitionV02* found = nullptr;
  // The search goes on after a match, because an id found twice is ambiguous and counts as no
  // settlement.
  for (const VuldoWorldLocationDefinitionV02& location : locations.Locations) {
    if (location.LocationId != id) continue;
    if (found != nullptr) return nullptr;
    found = &location;
  }
  // Provinces run from 0 to 8 here, 8 being the central one. The result points into the registry
  // and lives no longer than it.
  if (found == nullptr || found->IsBootstrapLocation || found->LocationClass == Class::DungeonOrSpecial ||
      found->ProvinceIndex < 0 || found->ProvinceIndex > 8 || IsBlank(found->SourceName))
    return nullptr;
  return found;
}

std::optional<Conversation::WorldFacts> BuildCitizenDialogueFacts(const VuldoNewGameStateV01& game,
                                                                  const CitizenDialogueSources& world) {
  RequireArgument(world.Locations != nullptr && world.Palaces != nullptr && world.Rules != nullptr &&
                      static_cast<bool>(world.RulerSpeaker),
                  "world");
  const VuldoWorldLocationRegistryV02& locations = *world.Locations;
  const VuldoWorldLocationDefinitionV02* location = CurrentSettlementOf(game, locations);
  if (location == nullptr) return std::nullopt;
  const VuldoProvinceDefinitionV01& province = locations.RequireProvince(location->ProvinceId);
  const std::string city_type = CitizenCityType(location->LocationClass);
  // CurrentSettlementOf has already refused dungeons and special places, so this fires only for a
  // class value outside the enum.
  RequireData(!city_type.empty(), "CITIZEN_DIALOGUE_LOCATION_CLASS_INVALID:{}",
              EnumName(location->LocationClass));

  const VuldoWorldMapRuntimeStateV01& map = game.Universal.WorldMap;
  // Comes before any use of the map's weather, whose codes are cast below without a check of their
  // own.
  VuldoOriginalWeatherRuntimeV01::Validate(map);
  const VuldoContinentalPointV01 point = VuldoOriginalTravelRuntimeV03::ContinentalOf(locations, *location);
  const std::uint8_t band =
      CheckedNarrow<std::uint8_t>(VuldoOriginalTravelRuntimeV03::WeatherBand(locations, point.X, point.Y));

  // The province's city-state of the lowest slot is where its people call home; in a province without one,
  // the town itself.
  const VuldoWorldLocationDefinitionV02* home = nullptr;
  // The strict comparison keeps the first of equal slots: city-states in slots 12, 4 and 9 give
  // the one in 4.
  for (const VuldoWorldLocationDefinitionV02& candidate : locations.Locations)
    if (candidate.ProvinceIndex == location->ProvinceIndex && candidate.LocationClass == Class::CityState &&
        !IsBlank(candidate.SourceName) && (home == nullptr || candidate.SourceSlot < home->SourceSlot))
      home = &candidate;
  const VuldoPalaceDefinitionV01& palace = world.Palaces->Require(location->LocationId);

  Conversation::WorldFacts facts;
  facts.PlayerFullName = game.CharacterName;
  facts.PlayerIsFemale = game.Rpg.SexVariant;
  facts.PlayerRaceId = game.Rpg.RaceId;
  facts.PlayerRaceName = world.Rules->Race(game.Rpg.RaceId).OriginalName;
  // The central province has no people of its own; its citizens bear the first race's names.
  facts.LocalRaceId = location->ProvinceIndex == 8 ? 0 : location->ProvinceIndex;
  facts.CityName = location->SourceName;
  facts.CityType = city_type;
  facts.ProvinceName = province.SourceName;
  facts.CitySeed = location->SourceSeed();
  facts.CityQuarter = band;
  // Keeps the bands' order. The cast holds only the low eight bits, so a code of 300 would turn
  // into 44.
  for (const std::int32_t code : map.WeatherByBand)
    facts.WeatherByQuarter.push_back(static_cast<std::uint8_t>(code));
  facts.SourceMapId = location->DestinationMapId;
  facts.HomeCityName = home != nullptr ? home->SourceName : location->SourceName;
  facts.RulerTitle = palace.RulerTitle;
  facts.RulerName =
      VuldoPalaceRegistryV01::ResolveRulerName(world.RulerSpeaker(palace), location->SourceName);
  facts.ProvinceIndex = location->ProvinceIndex;
  return facts;
}

void BindCitizenDirectionsFromInterior(Conversation& conversation,
                                       const VuldoSettlementExactSourceIndexV01& index,
                                       const VuldoProductionMapLoaderV01& loader,
                                       VuldoWorldRuntimeStateV01& world, std::string_view current_map_id,
                                       std::string_view settlement_map_id) {
  const std::optional<VuldoSettlementInteriorInstanceV01> interior = index.TryGetInterior(current_map_id);
  // Nothing is bound when the current map is no known interior or belongs to another settlement,
  // which leaves the directions as the caller cleared them.
  if (!interior || interior->ParentMapId != settlement_map_id) return;
  const VuldoRuntimeMapProductPtr product = loader.RequireRegisteredProduct(interior->ParentMapId, world);
  const std::shared_ptr<const VuldoNormalizedMapPackage> parent = product->Package.Shared();

  // Where directions start, in the settlement's coordinates. The saved return position is
  // preferred, but only if it leads back to this very settlement; the entrance cells are the
  // fallback.
  std::optional<VuldoPoint2> origin;
  if (const auto back = world.ReturnContextByDestinationMapId.find(std::string(current_map_id));
      back != world.ReturnContextByDestinationMapId.end() &&
      back->second.SourceMapId == interior->ParentMapId) {
    origin = VuldoPoint2{back->second.SourcePosition.X, back->second.SourcePosition.Y};
  } else {
    // Several transitions can share one cell, so cells are collected without repeats: two at (10,
    // 4) make one cell and give its centre, while a further one at (12, 4) makes two. With several
    // cells or none the origin stays empty, as no single entrance can be told.
    std::vector<std::pair<std::int32_t, std::int32_t>> cells;
    for (const VuldoNormalizedTransition& entrance : parent->EntrancesAndExits)
      if (std::find(interior->EntranceTransitionIds.begin(), interior->EntranceTransitionIds.end(),
                    entrance.TransitionId) != interior->EntranceTransitionIds.end() &&
          std::find(cells.begin(), cells.end(), std::pair{entrance.X, entrance.Y}) == cells.end())
        cells.emplace_back(entrance.X, entrance.Y);
    if (cells.size() == 1)
      origin = VuldoPoint2{VuldoCoordinateBridgeV01::CanonicalCellCenterToVuldoUnits(cells[0].first),
                           VuldoCoordinateBridgeV01::CanonicalCellCenterToVuldoUnits(cells[0].second)};
  }
  // A settlement without runtime state passes null; otherwise the pointer leads into world.Maps
  // and is no copy.
  const auto state = world.Maps.find(interior->ParentMapId);
  conversation.BindCitizenDirectionsParentContext(current_map_id, parent, origin,
                                                  state != world.Maps.end() ? &state->second : nullptr);
}

void RefreshCitizenDialogueContext(const QuestScene& scene, const QuestSpeakers& speakers) {
  if (scene.Session == nullptr || !scene.Session->game || scene.Talk() == nullptr ||
      scene.Links.World == nullptr)
    return;
  VuldoNewGameStateV01& game = *scene.Session->game;
  Conversation& conversation = *scene.Talk();
  // Done before the returns below, so that directions from a former building do not outlast the
  // visit.
  conversation.ClearCitizenDirectionsParentContext();
  // Bound before the settlement is looked up, so the annotations are bound away from settlements
  // too.
  conversation.BindAutomapAnnotations(&game.Universal.AutomapAnnotations);
  const VuldoWorldLocationRegistryV02* locations = scene.Links.World->Locations();
  if (locations == nullptr || CurrentSettlementOf(game, *locations) == nullptr) {
    conversation.ClearCitizenDialogueWorldContext();
    return;
  }
  // Asked for only once a settlement is found, so missing rules are an error there but not
  // elsewhere.
  const VuldoGlobalRpgRegistryV01* rules = scene.PlayRecord()->Registry;
  RequireOperation(rules != nullptr, "CITIZEN_DIALOGUE_RULES_REQUIRED");
  // The lambda holds the speakers by reference, which is enough because the callback is used only
  // while the facts are built.
  const std::optional<Conversation::WorldFacts> facts =
      BuildCitizenDialogueFacts(game, {.Locations = locations,
                                       .Palaces = scene.Links.World->Palaces(),
                                       .Rules = rules,
                                       .RulerSpeaker = [&speakers](const VuldoPalaceDefinitionV01& palace) {
                                         return speakers.ResolvePalaceRulerSpeaker(palace);
                                       }});
  if (!facts) {
    conversation.ClearCitizenDialogueWorldContext();
    return;
  }
  conversation.BindCitizenDialogueWorldContext(*facts);
  const std::shared_ptr<const VuldoSettlementExactSourceIndexV01> index = scene.Play.Settlements();
  const VuldoProductionMapLoaderV01* loader = scene.Links.World->Loader();
  // SourceMapId is the settlement's destination map, which the binding compares with the
  // interior's parent map. Without an index or a loader the facts stay bound, only without
  // directions from indoors.
  if (index != nullptr && loader != nullptr)
    BindCitizenDirectionsFromInterior(conversation, *index, *loader, game.Universal.WorldRuntime,
                                      scene.Play.ActiveMapId(), facts->SourceMapId);
}

}  // namespace vuldo
