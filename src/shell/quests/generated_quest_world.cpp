/*
 * Works out where a generated quest can send the player and what its giver's dialogue says, from a
 * snapshot of the world. For candidates, a scope fixes the origin and a route map, the destination
 * settlements are chosen, and their building rows are named pool by pool and turned into targets;
 * a palace quest can add the province's dungeons. Names come from seeded streams read in row
 * order, so the sorting of rows is part of the result. The citizen catalog and building rows are
 * cached in the builder, while the rest is computed on each call. Missing or miscounted world data
 * throws instead of giving a shorter list.
 */
#include "shell/quests/generated_quest_world.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/settlements/building_names.h"
#include "maps/settlements/exact_source_index.h"
#include "maps/settlements/location_compiler.h"
#include "newgame/game_state.h"
#include "population/dialogue/citizen_names.h"
#include "quests/dungeon_names.h"
#include "quests/generated/generated_quest_generator.h"
#include "quests/quest_requests.h"
#include "rules/combat/creature_authority.h"
#include "rules/rpg/registry.h"
#include "shell/quests/quest_speakers.h"
#include "world/palaces/palace_registry.h"
#include "world/travel/travel_runtime.h"

namespace vuldo {
namespace {

using Gender = VuldoCitizenDialogueGenderV01;
using Family = VuldoQuestFamilyV01;
using Location = VuldoWorldLocationDefinitionV02;
namespace Names = VuldoSettlementBuildingNameAuthorityV01;

// Shared by the builder's entry points that refuse a snapshot lacking one of the parts they
// dereference.
constexpr std::string_view WorldAuthorityRequired = "GENERATED_QUEST_WORLD_AUTHORITY_REQUIRED";

// Slots 0 to 31 are a province's settlements. The local dungeons further down use 34 to 47, so a
// dungeon never passes as an origin.
bool IsSettlement(const Location& location) { return location.SourceSlot >= 0 && location.SourceSlot <= 31; }

// The active places of a province whose slot lies in `first`..`last`, by slot.
std::vector<const Location*> ProvincePlaces(const VuldoWorldLocationRegistryV02& world, std::int32_t province,
                                            std::int32_t first, std::int32_t last) {
  // Points into the registry's own list, so the result is valid only while that list is unchanged.
  std::vector<const Location*> places;
  for (const Location& location : world.Locations)
    if (location.Active() && !location.IsBootstrapLocation && location.ProvinceIndex == province &&
        location.SourceSlot >= first && location.SourceSlot <= last)
      places.push_back(&location);
  // Stable, so that places sharing a slot keep their registry order and the result does not vary.
  std::ranges::stable_sort(places, {}, &Location::SourceSlot);
  return places;
}

// The name family of a pool's building names; empty for the pools that have none.
std::string_view NameFamily(std::int32_t pool) {
  // Pools 2 and 6 fall to the default: their buildings have fixed names and draw no name code.
  switch (pool) {
    case 0:
      return "TAVERN";
    case 1:
      return "EQUIP";
    case 3:
      return "TEMPLE";
    default:
      return {};
  }
}

// An odd seed gives Female, an even one Male.
Gender GenderOf(std::uint32_t seed) { return (seed & 1u) != 0 ? Gender::Female : Gender::Male; }

// A building of one pool with what the classic game draws for it: its name code, its keeper and its name.
struct NamedBuilding {
  // Points into the row list the building was named from. That list must outlive this value, and
  // the giver's building is recognised by this address.
  const GeneratedQuestBuildingRow* Row = nullptr;
  std::int32_t First = 0;
  std::int32_t Second = 0;
  Gender SpeakerGender = Gender::Neuter;
  std::string Speaker;
  std::string Name;
};

// The settlement's buildings of `pool` in row order, each named from the pool's own name stream.
std::vector<NamedBuilding> NamePool(const Location& settlement,
                                    const std::vector<GeneratedQuestBuildingRow>& rows, std::int32_t pool,
                                    const VuldoCitizenDialogueCatalogV01& catalog) {
  // Taverns start their name stream from the state the settlement's generator ends in; the other
  // pools start from the plain source seed.
  const std::uint32_t seed = pool == 0
                                 ? VuldoSettlementLocationCompilerV01::ResolveGeneratorPostState(settlement)
                                 : settlement.SourceSeed();
  Names::VuldoSettlementBuildingNameRngV01 rng(seed);
  // One stream and one set of used codes serve the whole pool, so a building's name depends on the
  // rows before it. Naming a single row on its own, or in another order, would give a different
  // name.
  std::set<std::int32_t> used_codes;
  const std::string_view name_family = NameFamily(pool);
  std::vector<NamedBuilding> named;
  for (const GeneratedQuestBuildingRow& row : rows) {
    // Skipped before a draw is made, so rows of other pools take nothing from this pool's stream.
    if (row.Pool != pool) continue;
    NamedBuilding building{.Row = &row};
    if (!name_family.empty())
      std::tie(building.First, building.Second) = Names::NextSourceNameCode(rng, name_family, used_codes);
    // The building's own seed, in unsigned arithmetic that wraps. With a source seed of 1000 and
    // row 645 it is 1645, which is odd, so the keeper is Female.
    const std::uint32_t m = settlement.SourceSeed() + static_cast<std::uint32_t>(row.SourceRow);
    building.SpeakerGender = GenderOf(m);
    // The central province's speakers bear race 7's names, as the classic generation has them; offers race 0.
    building.Speaker = VuldoCitizenNameRuntimeV01::GenerateHumanName(
        std::clamp(settlement.ProvinceIndex, 0, 7), building.SpeakerGender,
        m + static_cast<std::uint32_t>(pool) * 16777216u, catalog.NameChunks);
    // Comes after the speaker because the display name is resolved with the keeper's name as an
    // input.
    building.Name = GeneratedQuestWorldBuilder::GeneratedQuestBuildingName(
        pool, building.First, building.Second, settlement, building.Speaker);
    named.push_back(std::move(building));
  }
  return named;
}

// What one call for candidates reads: the origin, a route map standing there, and the creature names.
struct CandidateScope {
  const GeneratedQuestWorld& World;
  std::string_view QuestInstanceId;
  bool Sourced = false;
  const Location& Origin;
  // A source origin stands on a copy of the world map, so that the game's own is not touched.
  VuldoWorldMapRuntimeStateV01 RouteMap;

  std::int32_t RouteDays(const Location& destination) const {
    return VuldoOriginalTravelRuntimeV03::QuestRouteDays(RouteMap, *World.Locations, *World.Terrain,
                                                         destination.LocationId);
  }
  // The creature of a target: the loaded map's population knows entity ids from 8, the classic files name
  // the movement table's types from 7.
  std::string ActorName(std::int32_t row) const {
    // Row 645 leaves 5 after division by 16, so it asks for entity 13 in the loaded map but for
    // movement type 12 when the origin is a source one. The ranges are 8 to 23 and 7 to 22.
    if (!Sourced) {
      RequireOperation(static_cast<bool>(World.MapCreatureName), "GENERATED_QUEST_ACTOR_AUTHORITY_REQUIRED");
      return World.MapCreatureName(row % 16 + 8);
    }
    RequireOperation(static_cast<bool>(World.SourceCreatureName), "GENERATED_QUEST_ACTOR_AUTHORITY_REQUIRED");
    return World.SourceCreatureName(
        VuldoCreatureMovementAuthorityRegistryV01::Require(static_cast<std::uint8_t>(row % 16 + 7))
            .ActorTemplateId);
  }
};

CandidateScope ScopeOf(const GeneratedQuestWorld& world, std::string_view quest_instance_id,
                       const std::optional<std::string>& source_origin) {
  // A given source origin takes the place of the player's current location, both for the lookup
  // and as the start of the routes.
  const std::string origin_id = source_origin ? *source_origin : world.CurrentLocationId;
  // The game and the locations are dereferenced without a test, so the caller must have checked
  // the snapshot before asking for a scope.
  VuldoWorldMapRuntimeStateV01 route_map = world.Game->Universal.WorldMap;
  route_map.CurrentLocationId = origin_id;
  // World and Origin are references and the instance id is a view, so the scope must not be kept
  // beyond the call that made it.
  return CandidateScope{.World = world,
                        .QuestInstanceId = quest_instance_id,
                        .Sourced = source_origin.has_value(),
                        .Origin = world.Locations->Require(origin_id),
                        .RouteMap = std::move(route_map)};
}

// The settlements a quest may send the player to: all 32 of the province for a palace quest, else the
// origin alone.
std::vector<const Location*> Destinations(const CandidateScope& scope, Family family) {
  // Inactive and bootstrap places are already left out here. An origin that is one of them
  // therefore ends with no destination and fails the count below.
  std::vector<const Location*> destinations =
      ProvincePlaces(*scope.World.Locations, scope.Origin.ProvinceIndex, 0, 31);
  if (family != Family::Palace)
    std::erase_if(destinations,
                  [&](const Location* place) { return place->LocationId != scope.Origin.LocationId; });
  // The count must match exactly: a missing settlement or a second one in the same slot stops the
  // build rather than shifting the candidates.
  const std::size_t expected = family == Family::Palace ? 32 : 1;
  RequireOperation(destinations.size() == expected, "GENERATED_QUEST_SETTLEMENT_DENOMINATOR_MISMATCH:{}:{}",
                   EnumName(family), destinations.size());
  return destinations;
}

// A building of the destination as a target, without its route.
VuldoGeneratedQuestCandidateV01 BuildingCandidate(const CandidateScope& scope, const Location& destination,
                                                  const NamedBuilding& building, std::int32_t pool) {
  const GeneratedQuestBuildingRow& row = *building.Row;
  const std::string_view name_family = NameFamily(pool);
  // Combines the quest instance with the interior, so the actor and item ids below are tied to
  // both and the same building gets other ids in another quest.
  const std::string slug = QuestSlug(std::string(scope.QuestInstanceId) + "-" + row.InteriorMapId);
  const std::string actor = scope.ActorName(row.SourceRow);
  VuldoGeneratedQuestCandidateV01 candidate;
  // Pools 2 and 6 have no name code to encode, so their record identity stays at its default.
  if (!name_family.empty())
    candidate.SourceBuildingRecordIdentity =
        Names::SourceBuildingRecordDword({.SurfaceBindingId = row.InteriorMapId,
                                          .BuildingFamily = std::string(name_family),
                                          .SourceRowIndex = row.SourceRow,
                                          .FirstIndex = building.First,
                                          .SecondIndex = building.Second,
                                          .DisplayNameTemplate = building.Name});
  // The location is that of the interior, while the map on the next line is that of the settlement
  // the player travels to.
  candidate.DestinationLocationId = row.InteriorLocationId;
  candidate.DestinationMapId = destination.DestinationMapId;
  candidate.TargetMapId = row.InteriorMapId;
  candidate.TargetBuildingInstanceId = row.InteriorMapId;
  candidate.TargetSpeakerName = building.Speaker;
  candidate.TargetActorId = "VULDO-GENERATED-ACTOR-" + slug;
  candidate.TargetItemId = "VULDO-GENERATED-ITEM-" + slug;
  candidate.SourcePoolIndex = pool;
  candidate.SourceProvinceIndex = destination.ProvinceIndex;
  // Holds the first part of the name code, which stays 0 for pools 2 and 6 because they draw none.
  candidate.SourceTargetTypeId = building.First;
  candidate.SourceDestinationSlot = destination.SourceSlot;
  candidate.SourceTargetRowIndex = row.SourceRow;
  candidate.LocalDungeonVariant = -1;
  candidate.TargetActorEntityId = -1;
  candidate.DialogueValues = GeneratedQuestWorldBuilder::GeneratedQuestCandidateDialogueValues(
      scope.Origin, destination, building.Name, building.Speaker, actor);
  candidate.DialogueGenders =
      GeneratedQuestWorldBuilder::GeneratedQuestCandidateDialogueGenders(building.SpeakerGender);
  return candidate;
}

// Every building of the five pools in the destination, pool by pool, each with its route from the origin.
void AddBuildingCandidates(GeneratedQuestWorldBuilder& builder, const CandidateScope& scope, Family family,
                           const Location& destination, const VuldoCitizenDialogueCatalogV01& catalog,
                           std::vector<VuldoGeneratedQuestCandidateV01>& candidates) {
  // The origin itself is 0 days away and no route is asked for. All buildings of one settlement
  // share the figure, so it is worked out once here.
  const std::int32_t days =
      destination.LocationId == scope.Origin.LocationId ? 0 : scope.RouteDays(destination);
  // A reference into the builder's cache. The named buildings point into it, so the cache must not
  // be cleared before the loops are done.
  const std::vector<GeneratedQuestBuildingRow>& rows =
      builder.BuildingRows(*scope.World.Settlements, destination);
  // Five days of travel make one step, capped at 4: 4 days give band 0, 12 days give band 2, and
  // 20 days or more give band 4.
  const std::int32_t band = std::clamp(days / 5, 0, 4);
  for (const std::int32_t pool : GeneratedQuestWorldBuilder::RequiredPools) {
    const std::vector<NamedBuilding> named = NamePool(destination, rows, pool, catalog);
    for (const NamedBuilding& building : named) {
      VuldoGeneratedQuestCandidateV01 candidate = BuildingCandidate(scope, destination, building, pool);
      candidate.RouteDays = days;
      candidate.RewardBandIndex = band;
      candidates.push_back(std::move(candidate));
    }
    // Each required pool must have a building in each destination. One empty pool fails the whole
    // request, with the family, slot and pool in the message.
    RequireOperation(!named.empty(), "GENERATED_QUEST_SOURCE_POOL_EMPTY:{}:{}:{}", EnumName(family),
                     destination.SourceSlot, pool);
  }
}

// The 14 local dungeons of the province as a palace quest's rescue targets, named as the game knows them.
void AddLocalDungeonCandidates(const CandidateScope& scope, const VuldoCitizenDialogueCatalogV01& catalog,
                               std::vector<VuldoGeneratedQuestCandidateV01>& candidates) {
  const Location& origin = scope.Origin;
  const std::vector<const Location*> dungeons =
      ProvincePlaces(*scope.World.Locations, origin.ProvinceIndex, 34, 47);
  RequireOperation(dungeons.size() == 14, "GENERATED_QUEST_LOCAL_DUNGEON_DENOMINATOR_MISMATCH:{}",
                   dungeons.size());
  // Names that the running game has given to dungeons, looked up by location id for those without
  // a source name.
  const auto& assigned = scope.World.Game->QuestRuntime().OriginalLocalDungeonNames;
  for (const Location* dungeon : dungeons) {
    // Counts the dungeons from 0 to 13, so source slot 40 becomes 6. This number serves as the
    // target row, in the seed and in the choice of creature.
    const std::int32_t slot = dungeon->SourceSlot - 34;
    // The slot is added to the dungeon's own source seed. The name generator gets this seed as it
    // is, without the pool offset that building keepers have.
    const std::uint32_t seed = dungeon->SourceSeed() + static_cast<std::uint32_t>(slot);
    const Gender gender = GenderOf(seed);
    // Race 7 for the central province, as for its buildings' speakers above.
    const std::string speaker = VuldoCitizenNameRuntimeV01::GenerateHumanName(
        std::clamp(origin.ProvinceIndex, 0, 7), gender, seed, catalog.NameChunks);
    const std::string actor = scope.ActorName(slot);
    const std::string slug = QuestSlug(std::string(scope.QuestInstanceId) + "-" + dungeon->LocationId);
    VuldoGeneratedQuestCandidateV01 candidate;
    // Only an offer from the player's current location carries an assigned name. The source name
    // wins over the one the game assigned, and with neither the field stays unset.
    if (!scope.Sourced) {
      if (!dungeon->SourceName.empty())
        candidate.AssignedLocalDungeonName = dungeon->SourceName;
      else if (const auto name = assigned.find(dungeon->LocationId); name != assigned.end())
        candidate.AssignedLocalDungeonName = name->second;
    }
    candidate.DestinationLocationId = dungeon->LocationId;
    candidate.DestinationMapId = dungeon->DestinationMapId;
    candidate.TargetMapId = dungeon->DestinationMapId;
    candidate.TargetSpeakerName = speaker;
    candidate.TargetActorId = "VULDO-GENERATED-ACTOR-" + slug;
    candidate.TargetItemId = "VULDO-GENERATED-ITEM-" + slug;
    // Buildings use pools 0, 1, 2, 3 and 6, so 7 marks a candidate as a dungeon.
    candidate.SourcePoolIndex = 7;
    candidate.SourceProvinceIndex = dungeon->ProvinceIndex;
    candidate.SourceTargetTypeId = 7;
    candidate.SourceDestinationSlot = dungeon->SourceSlot;
    candidate.SourceTargetRowIndex = slot;
    candidate.LocalDungeonVariant = -1;
    candidate.TargetActorEntityId = -1;
    // Each dungeon is a place of its own on the world map, so the route is asked for one by one.
    candidate.RouteDays = scope.RouteDays(*dungeon);
    // Fixed at 0 whatever the distance, unlike a building's band, which grows with the days.
    candidate.RewardBandIndex = 0;
    // The dungeon serves as both destination and target, so the place and building tokens receive
    // the same display name.
    candidate.DialogueValues = GeneratedQuestWorldBuilder::GeneratedQuestCandidateDialogueValues(
        origin, *dungeon, dungeon->DisplayName(), speaker, actor);
    candidate.DialogueGenders = GeneratedQuestWorldBuilder::GeneratedQuestCandidateDialogueGenders(gender);
    candidates.push_back(std::move(candidate));
  }
}

}  // namespace

GeneratedQuestWorldBuilder::GeneratedQuestWorldBuilder(CatalogSource catalog)
    : catalog_source_(std::move(catalog)) {}

const VuldoCitizenDialogueCatalogV01& GeneratedQuestWorldBuilder::Catalog() {
  // Loaded on the first call that needs it and kept from then on. If the source yields nothing,
  // the call throws and the next one tries again.
  if (!catalog_ && catalog_source_) catalog_ = catalog_source_();
  RequireOperation(catalog_ != nullptr, "GENERATED_QUEST_NAME_AUTHORITY_REQUIRED");
  return *catalog_;
}

bool GeneratedQuestWorldBuilder::TryGeneratedQuestPool(std::string_view source_mif_name, std::int32_t& pool) {
  static constexpr std::pair<std::string_view, std::int32_t> Pools[] = {
      {"TAVERN4.MIF", 0}, {"EQUIP7.MIF", 1},  {"MAGE1.MIF", 2},    {"TEMPLE2.MIF", 3},  {"PALACE1.MIF", 6},
      {"PALACE2.MIF", 6}, {"PALACE3.MIF", 6}, {"TOWNPAL1.MIF", 6}, {"TOWNPAL2.MIF", 6}, {"TOWNPAL3.MIF", 6},
      {"VILPAL1.MIF", 6}, {"VILPAL2.MIF", 6}, {"VILPAL3.MIF", 6}};
  // Makes the match independent of letter case; the whole file name, extension included, has to be
  // equal.
  const std::string upper = ToUpper(source_mif_name);
  for (const auto& [name, value] : Pools)
    if (upper == name) {
      pool = value;
      return true;
    }
  // The output is written on failure too, so a caller never reads a pool left from an earlier
  // call.
  pool = -1;
  return false;
}

std::string GeneratedQuestWorldBuilder::GeneratedQuestBuildingName(std::int32_t pool, std::int32_t first,
                                                                   std::int32_t second,
                                                                   const Location& destination,
                                                                   std::string_view target_speaker) {
  // These two pools are answered before the family is looked up, because they have none and would
  // fail the check below. Pools other than 0 to 3 and 6 do fail it.
  if (pool == 2) return "The Mages Guild";
  if (pool == 6) return "the Palace";
  const std::string_view family = NameFamily(pool);
  RequireOperation(!family.empty(), "GENERATED_QUEST_BUILDING_POOL_INVALID");
  // The settlement is passed as one number over all provinces: slot 5 of province 3 is 5 + 3 * 32
  // = 101. Slots stay below 32, so two settlements never share a number.
  const std::string name_template =
      Names::FormatTemplate(family, first, second, destination.SourceSlot + destination.ProvinceIndex * 32,
                            ToUpper(LocationClassName(destination.LocationClass)));
  // The second step fills the template in with the keeper's name and the word for the kind of
  // settlement.
  return Names::ResolveDisplayName(name_template, target_speaker,
                                   Names::CityTypeWord(destination.LocationClass));
}

OrderedMap<std::string, std::string> GeneratedQuestWorldBuilder::GeneratedQuestCandidateDialogueValues(
    const Location& origin, const Location& destination, std::string_view target_location_name,
    std::string_view target_speaker, std::string_view actor_name) {
  OrderedMap<std::string, std::string> values;
  values["%tc"] = destination.DisplayName();
  values["%tl"] = std::string(target_location_name);
  values["%tan"] = destination.DisplayName();
  values["%mn"] = std::string(actor_name);
  // The same four tokens get the speaker's gender in the function below, so the two lists have to
  // be kept in step.
  for (const char* token : {"%nc", "%ne", "%nr", "%qf"}) values[token] = std::string(target_speaker);
  values["%mt"] = std::string(actor_name);
  values["%di"] = GeneratedQuestDirection(origin, destination);
  return values;
}

OrderedMap<std::string, VuldoCitizenDialogueGenderV01>
GeneratedQuestWorldBuilder::GeneratedQuestCandidateDialogueGenders(VuldoCitizenDialogueGenderV01 gender) {
  OrderedMap<std::string, Gender> genders;
  // The creature's token is neuter; the gender passed in belongs to the speaker alone.
  genders["%mn"] = Gender::Neuter;
  for (const char* token : {"%nc", "%ne", "%nr", "%qf"}) genders[token] = gender;
  return genders;
}

std::string GeneratedQuestWorldBuilder::GeneratedQuestDirection(const Location& origin,
                                                                const Location& destination) {
  if (origin.WorldX == destination.WorldX && origin.WorldY == destination.WorldY) return "nearby";
  // Widened to 64 bits before subtracting, so that coordinates far apart cannot overflow.
  const std::int64_t dx = static_cast<std::int64_t>(destination.WorldX) - origin.WorldX;
  const std::int64_t dy = static_cast<std::int64_t>(destination.WorldY) - origin.WorldY;
  // Y grows southward. A difference of zero reads as south or east here, but that word is then
  // never part of the answer.
  const std::string vertical = dy < 0 ? "north" : "south";
  const std::string horizontal = dx < 0 ? "west" : "east";
  // One axis alone is named when it is more than twice the other. With dx 3 and dy -10, 6 is below
  // 10 and the answer is north; dx 6 and dy -10 give northeast; dx 10 and dy 4 give east, because
  // 8 is below 10. Exactly twice still counts as diagonal.
  if (2 * std::abs(dx) < std::abs(dy)) return vertical;
  if (2 * std::abs(dy) >= std::abs(dx)) return vertical + horizontal;
  return horizontal;
}

const std::vector<GeneratedQuestBuildingRow>& GeneratedQuestWorldBuilder::BuildingRows(
    const VuldoSettlementExactSourceIndexV01& index, const Location& settlement) {
  // The cached rows belong to one session of the classic files. When its identity changes they are
  // all dropped, which also ends the life of references returned earlier.
  if (rows_source_ != index.SourceSessionIdentity()) {
    rows_.clear();
    rows_source_ = index.SourceSessionIdentity();
  }
  if (const auto found = rows_.find(settlement.LocationId); found != rows_.end()) return found->second;
  // The index is asked by province and slot, such as VULDO-MAP-LOCATION-P03-S05, while the entries
  // in the slice are matched by the settlement's location id.
  const std::string parent =
      fmt::format("VULDO-MAP-LOCATION-P{:02}-S{:02}", settlement.ProvinceIndex, settlement.SourceSlot);
  const std::shared_ptr<const VuldoSettlementExactLocationSliceV01> slice =
      index.RequireInteriorSlice(parent);
  std::map<std::string, std::int32_t, std::less<>> entrances;
  for (const VuldoSettlementMenuSurfaceBindingV01& surface : slice->InteriorSlice.MenuSurfaces) {
    if (surface.ParentLocationId != settlement.LocationId || surface.InteriorMapId.empty()) continue;
    // Packs the entrance's position into one number, 128 to a line: X 5 and Y 5 give 5 * 128 + 5 =
    // 645.
    const std::int32_t row = surface.Y * 128 + surface.X;
    const auto [entry, added] = entrances.try_emplace(surface.InteriorMapId, row);
    // An interior can have several surfaces. Keeping the smallest number makes the row independent
    // of the order in which they are listed.
    if (!added) entry->second = std::min(entry->second, row);
  }
  std::vector<GeneratedQuestBuildingRow> rows;
  for (const VuldoSettlementInteriorInstanceV01& interior : slice->InteriorSlice.InteriorInstances) {
    std::int32_t pool = -1;
    // Interiors of other settlements, and those whose file belongs to none of the pools, are
    // passed over without an error.
    if (interior.ParentLocationId != settlement.LocationId ||
        !TryGeneratedQuestPool(interior.SourceMifName, pool))
      continue;
    const auto entrance = entrances.find(interior.InteriorMapId);
    // A pooled interior must have an entrance, since its row seeds the keeper and picks the
    // creature. The throw comes before the list is stored, so no partial list is cached.
    RequireOperation(entrance != entrances.end(), "GENERATED_QUEST_SOURCE_ROW_IDENTITY_INVALID:{}",
                     interior.InteriorMapId);
    rows.push_back({interior.InteriorMapId, interior.InteriorLocationId, pool, entrance->second});
  }
  // The pools' names are drawn in this order, so changing the sort would rename buildings. The map
  // id settles ties between equal rows.
  std::ranges::sort(rows, {}, [](const GeneratedQuestBuildingRow& row) {
    return std::tie(row.Pool, row.SourceRow, row.InteriorMapId);
  });
  return rows_.emplace(settlement.LocationId, std::move(rows)).first->second;
}

std::vector<VuldoGeneratedQuestCandidateV01> GeneratedQuestWorldBuilder::BuildCandidates(
    const GeneratedQuestWorld& world, Family family, std::string_view quest_instance_id,
    const std::optional<std::string>& source_origin, bool include_imported_local) {
  // Tested before the scope is made, which dereferences the game and the locations. The creature
  // callbacks are not tested here but when a name is first asked for.
  RequireOperation(world.Game != nullptr && world.Terrain != nullptr && world.Locations != nullptr &&
                       world.Settlements != nullptr && !IsBlank(quest_instance_id),
                   "{}", WorldAuthorityRequired);
  const CandidateScope scope = ScopeOf(world, quest_instance_id, source_origin);
  // The origin has to be a settlement even when it is a source one; a dungeon or another place is
  // refused.
  RequireOperation(IsSettlement(scope.Origin), "GENERATED_QUEST_SETTLEMENT_ORIGIN_REQUIRED");
  const VuldoCitizenDialogueCatalogV01& catalog = Catalog();
  // An offer from the current location always counts the dungeons in; one from a source origin
  // does so only when the caller asks.
  const bool local_dungeons = !scope.Sourced || include_imported_local;
  if (local_dungeons)
    VuldoQuestDungeonNameRuntimeV01::Bind(*world.Locations, world.Game->QuestRuntime(), world.Game->Journal,
                                          catalog.NameChunks, world.QuestRegistry);
  std::vector<VuldoGeneratedQuestCandidateV01> candidates;
  // The order of the result is fixed: settlements by slot, in each the pools in turn, in each pool
  // the rows as sorted, and the dungeons last.
  for (const Location* destination : Destinations(scope, family))
    AddBuildingCandidates(*this, scope, family, *destination, catalog, candidates);
  if (family == Family::Palace && local_dungeons) AddLocalDungeonCandidates(scope, catalog, candidates);
  return candidates;
}

VuldoQuestDialogueContextSnapshotV01 GeneratedQuestWorldBuilder::BuildDialogueContext(
    const GeneratedQuestWorld& world, Family family, const VuldoQuestRoleProductInteractionV01& interaction,
    std::string_view speaker, const std::optional<std::string>& source_origin) {
  RequireOperation(world.Game != nullptr && world.Locations != nullptr && world.Rules != nullptr, "{}",
                   WorldAuthorityRequired);
  const VuldoNewGameStateV01& game = *world.Game;
  const VuldoWorldLocationRegistryV02& locations = *world.Locations;
  // Throughout this function the origin is the source origin when one is given, else the player's
  // current location.
  const Location& origin = locations.Require(source_origin ? *source_origin : world.CurrentLocationId);
  const VuldoProvinceDefinitionV01& province = locations.RequireProvince(origin.ProvinceId);
  // The named city state with the lowest slot in the origin's province. Without one, the origin's
  // own name is used in its place further down.
  const Location* home = nullptr;
  for (const Location& location : locations.Locations)
    if (location.ProvinceId == origin.ProvinceId &&
        location.LocationClass == VuldoWorldLocationClassV02::CityState && !location.SourceName.empty() &&
        (home == nullptr || location.SourceSlot < home->SourceSlot))
      home = &location;
  const bool palace = family == Family::Palace;
  const VuldoCitizenDialogueCatalogV01& catalog = Catalog();

  VuldoQuestDialogueContextSnapshotV01 context;
  context.PlayerFullName = game.CharacterName;
  context.PlayerGender = game.SexVariant ? Gender::Female : Gender::Male;
  context.InitialDialogueGender = Gender::Neuter;
  auto& values = context.Values;
  values["%pcn"] = game.CharacterName;
  // The first name is the first word: "Ann Lee" gives "Ann". Empty pieces are removed, so leading
  // spaces do no harm, and a name without words gives an empty value.
  const std::vector<std::string_view> words = Split(game.CharacterName, ' ', SplitOptions::RemoveEmpty);
  values["%pcf"] = words.empty() ? std::string() : std::string(words.front());
  values["%ra"] = world.Rules->Race(game.Rpg.RaceId).OriginalName;
  values["%cn"] = origin.SourceName;
  values["%qc"] = origin.SourceName;
  values["%ct"] = std::string(QuestCityType(origin.LocationClass));
  values["%lp"] = province.SourceName;
  values["%hc"] = home != nullptr ? home->SourceName : origin.SourceName;
  // For a palace the speaker is resolved to a ruler's name with the help of the city; an
  // innkeeper's name is used as it stands.
  const std::string ruler_name =
      palace ? VuldoPalaceRegistryV01::ResolveRulerName(speaker, interaction.CityName) : std::string(speaker);
  const std::string title = palace ? VuldoPalaceRegistryV01::ResolveRulerTitle(speaker) : "Innkeeper";
  values["%fq"] = ruler_name;
  values["%n"] = std::string(speaker);
  values["%tq"] = palace ? ToLower(title) : "innkeeper";
  values["%t"] = title;
  values["%rf"] = ruler_name;
  // With a source origin the player's current map is not consulted and pool 6 gives its fixed
  // name. Otherwise the building the player stands in is looked up.
  values["%nt"] = source_origin ? GeneratedQuestBuildingName(6, 0, 0, origin, speaker)
                                : GiverBuildingName(world, origin, interaction.CityName);
  values["%ds"] = palace ? "court official" : "innkeeper";
  // A copy of the quest generator's state, read without advancing it. Building a context therefore
  // leaves later quest draws unchanged, and the same state gives the same oath.
  const std::uint32_t quest_rng = game.QuestRuntime().QuestRngState;
  // The central province has its own way of resolving an oath; the others index the list by
  // province.
  if (origin.ProvinceIndex == 8) {
    values["%oth"] = catalog.ResolveOathForProvince(8, quest_rng);
  } else {
    // Must come before the clamp, whose upper bound would be -1 for an empty list and so lie below
    // the lower one.
    RequireOperation(!catalog.OathsByProvince.empty(), "CITIZEN_OATH_PROVINCES_INCOMPLETE");
    const std::int32_t index =
        std::clamp(origin.ProvinceIndex, 0, static_cast<std::int32_t>(catalog.OathsByProvince.size()) - 1);
    const std::size_t count = catalog.OathsByProvince[static_cast<std::size_t>(index)].size();
    // Guards the remainder on the next line against a division by zero.
    RequireOperation(count > 0, "CITIZEN_OATH_PROVINCES_INCOMPLETE");
    // The upper 16 bits of the state choose the oath: if they hold 7 and there are 3 oaths, the
    // index is 1.
    values["%oth"] = catalog.RequireOath(index, static_cast<std::int32_t>((quest_rng >> 16) % count));
  }
  for (const char* token : {"%fq", "%n", "%rf"}) context.Genders[token] = Gender::Neuter;
  // Runs last, when the values and genders are all in place.
  context.Validate();
  return context;
}

std::int32_t GeneratedQuestWorldBuilder::QuoteLocalRescueInitialRouteDays(const GeneratedQuestWorld& world,
                                                                          const Location& origin) const {
  RequireOperation(world.Game != nullptr && world.Terrain != nullptr && world.Locations != nullptr, "{}",
                   WorldAuthorityRequired);
  const auto [province, slot] = VuldoGeneratedQuestOfferGeneratorV01::LocalRescueInitialRouteTarget(
      origin.ProvinceIndex, origin.SourceSlot);
  // The search goes on after a match, because a second place with the same province and slot is an
  // error just as none is. Both cases report the same code.
  const Location* target = nullptr;
  for (const Location& location : world.Locations->Locations) {
    if (location.ProvinceIndex != province || location.SourceSlot != slot) continue;
    RequireOperation(target == nullptr, "GENERATED_QUEST_LOCAL_RESCUE_TARGET_NOT_UNIQUE:{}:{}", province,
                     slot);
    target = &location;
  }
  RequireOperation(target != nullptr, "GENERATED_QUEST_LOCAL_RESCUE_TARGET_NOT_UNIQUE:{}:{}", province, slot);
  // The route starts where the game's own world map stands; the origin passed in only decides
  // which target is looked up.
  return VuldoOriginalTravelRuntimeV03::QuestRouteDays(world.Game->Universal.WorldMap, *world.Locations,
                                                       *world.Terrain, target->LocationId);
}

bool GeneratedQuestWorldBuilder::IsTavernMap(const GeneratedQuestWorld& world, std::string_view map_id) {
  // Missing settlements, a blank id or an unknown interior answer false instead of throwing, so
  // this can be asked at any time.
  if (world.Settlements == nullptr || IsBlank(map_id)) return false;
  const std::optional<VuldoSettlementInteriorInstanceV01> interior =
      world.Settlements->TryGetInterior(map_id);
  std::int32_t pool = -1;
  return interior && TryGeneratedQuestPool(interior->SourceMifName, pool) && pool == 0;
}

std::string GeneratedQuestWorldBuilder::GiverBuildingName(const GeneratedQuestWorld& world,
                                                          const Location& origin, std::string_view fallback) {
  if (world.Settlements != nullptr && IsSettlement(origin) && !IsBlank(world.CurrentMapId)) {
    // The current map's row is found in this list, and then its whole pool is named again, since a
    // name can only be reached by drawing those before it. The match is by address, so both steps
    // have to use this one list.
    const std::vector<GeneratedQuestBuildingRow>& rows = BuildingRows(*world.Settlements, origin);
    const auto row = std::ranges::find(rows, world.CurrentMapId, &GeneratedQuestBuildingRow::InteriorMapId);
    if (row != rows.end())
      for (const NamedBuilding& building : NamePool(origin, rows, row->Pool, Catalog()))
        if (building.Row == &*row) return building.Name;
  }
  // Reached when there are no settlement files, the origin is no settlement, the map id is blank,
  // or the map is not one of the pooled buildings.
  return CurrentInteriorDisplayName(world, fallback);
}

std::string GeneratedQuestWorldBuilder::CurrentInteriorDisplayName(const GeneratedQuestWorld& world,
                                                                   std::string_view fallback) {
  // The fallback is used only for a blank display name.
  if (IsBlank(world.CurrentMapDisplayName)) return std::string(fallback);
  const std::string_view name = world.CurrentMapDisplayName;
  // Keeps what stands before the first em dash, trimmed. Without a dash the search gives npos and
  // the whole name is kept; a name that begins with the dash gives an empty text, not the
  // fallback.
  return std::string(Trim(name.substr(0, name.find("\u2014"))));
}

}  // namespace vuldo
