#include "newgame/classic/dos_artifact_quest_migration.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/strings.h"
#include "maps/settlements/building_names.h"
#include "maps/settlements/exact_source_index.h"
#include "newgame/classic/dos_migrations.h"
#include "quests/artifacts/artifact_offer_generator.h"
#include "quests/quest_requests.h"
#include "quests/rules/restores.h"
#include "source/cp437.h"
#include "source/saves/dos_save_records.h"

namespace vuldo::VuldoDosArtifactQuestMigrationV01 {
namespace {

using Location = VuldoWorldLocationDefinitionV02;
using Gender = VuldoCitizenDialogueGenderV01;

constexpr std::size_t RecordLength = 19;

using VuldoDosMigrationsV01::CityDataEntryOffset;
using VuldoDosMigrationsV01::CityDataLength;
using VuldoDosMigrationsV01::CityDataNameLength;
using VuldoDosSaveReaderV01::U16;
using VuldoDosSaveReaderV01::U32;

const std::string& ProvinceName(const VuldoWorldLocationRegistryV02& locations, std::int32_t index) {
  for (const VuldoProvinceDefinitionV01& province : locations.Provinces)
    if (province.ProvinceIndex == index) return province.SourceName;
  throw Error(ErrorKind::KeyNotFound, fmt::format("WORLD_PROVINCE_NOT_FOUND:{}", index));
}

const VuldoArtifactQuestDefinitionV01& DefinitionAt(const VuldoQuestRegistryV01& registry,
                                                    std::int32_t order) {
  const VuldoArtifactQuestDefinitionV01* found = nullptr;
  for (const VuldoArtifactQuestDefinitionV01& artifact : registry.ArtifactQuests) {
    if (artifact.TextOrderIndex != order) continue;
    RequireData(found == nullptr, "DOS_ARTIFACT_QUEST_TYPE_OR_FLAGS_UNSUPPORTED");
    found = &artifact;
  }
  RequireData(found != nullptr, "DOS_ARTIFACT_QUEST_TYPE_OR_FLAGS_UNSUPPORTED");
  return *found;
}

// The taverns of one settlement whose classic record is `identity`, in binding order.
void CollectInns(const VuldoSettlementExactSourceIndexV01& index, const Location& settlement,
                 std::uint32_t identity, std::vector<SavedInn>& inns) {
  namespace names = VuldoSettlementBuildingNameAuthorityV01;
  const auto slice = index.RequireInteriorSlice(settlement.DestinationMapId);
  const VuldoSettlementLocationInteriorSliceV01& interiors = slice->InteriorSlice;
  const VuldoSettlementLocationPlanV01 plan = index.RequireExterior(settlement.DestinationMapId);
  for (const auto& [key, binding] : names::BuildBindings(plan, interiors.MenuSurfaces)) {
    if (binding.BuildingFamily != "TAVERN" || names::SourceBuildingRecordDword(binding) != identity) continue;
    const auto surface = std::ranges::find(interiors.MenuSurfaces, key,
                                           &VuldoSettlementMenuSurfaceBindingV01::SurfaceBindingId);
    RequireData(surface != interiors.MenuSurfaces.end(), "DOS_ARTIFACT_INFORMANT_SOURCE_INVALID");
    const auto interior = std::ranges::find(interiors.InteriorInstances, surface->InteriorMapId,
                                            &VuldoSettlementInteriorInstanceV01::InteriorMapId);
    RequireData(interior != interiors.InteriorInstances.end() && interior->SourceMifName == "TAVERN4.MIF",
                "DOS_ARTIFACT_INFORMANT_SOURCE_INVALID");
    inns.push_back({settlement, interior->InteriorMapId, binding.DisplayNameTemplate});
  }
}

// The classic name of a needed dungeon: the one the game holds already, else the saved one.
std::string AssignedName(const VuldoQuestRuntimeStateV01& quests,
                         const OrderedMap<std::string, std::string>& saved, const Location& dungeon) {
  if (const auto held = quests.OriginalLocalDungeonNames.find(dungeon.LocationId);
      held != quests.OriginalLocalDungeonNames.end())
    return held->second;
  const auto found = saved.find(dungeon.LocationId);
  RequireData(found != saved.end(), "DOS_ARTIFACT_QUEST_SAVED_DUNGEON_NAME_MISSING");
  return found->second;
}

}  // namespace

OrderedMap<std::string, std::string> ReadSavedNames(std::string_view encoded_city_data,
                                                    const VuldoWorldLocationRegistryV02& locations) {
  const std::vector<std::uint8_t> data =
      VuldoDosMigrationsV01::DecodeRecord(encoded_city_data, CityDataLength, "DOS_ARTIFACT_CITYDATA_INVALID");
  OrderedMap<std::string, std::string> names;
  if (data.empty()) return names;
  for (const Location& location : locations.Locations) {
    if (location.IsBootstrapLocation || location.SourceSlot < 34 || location.SourceSlot > 47) continue;
    RequireData(location.ProvinceIndex >= 0 && location.ProvinceIndex <= 8,
                "DOS_ARTIFACT_CITYDATA_LOCATION_INVALID");
    const std::size_t a = CityDataEntryOffset(location.ProvinceIndex, location.SourceSlot);
    const std::span<const std::uint8_t> field(data.data() + a, CityDataNameLength);
    const auto end = std::ranges::find(field, std::uint8_t{0});
    RequireData(end != field.end(), "DOS_ARTIFACT_CITYDATA_NAME_UNTERMINATED");
    if (end == field.begin()) continue;
    RequireData(location.Active() && location.HiddenCoordinateCandidate &&
                    location.WorldX == U16(data, a + 20) && location.WorldY == U16(data, a + 22),
                "DOS_ARTIFACT_CITYDATA_LOCATION_INVALID");
    const std::span<const std::uint8_t> bytes(field.begin(), end);
    RequireData(std::ranges::none_of(bytes, [](std::uint8_t b) { return b < 32 || b == 127; }),
                "DOS_ARTIFACT_CITYDATA_NAME_INVALID");
    const std::string decoded = DecodeCp437(bytes);
    const std::string name(Trim(decoded));
    RequireData(!name.empty(), "DOS_ARTIFACT_CITYDATA_NAME_INVALID");
    Require(names.insert({location.LocationId, name}).second, ErrorKind::Argument,
            "DOS_ARTIFACT_CITYDATA_LOCATION_REPEATED:{}", location.LocationId);
  }
  return names;
}

SavedInn ResolveInn(const VuldoSettlementExactSourceIndexV01& index,
                    const VuldoWorldLocationRegistryV02& locations, std::string_view current_location_id,
                    std::uint32_t identity) {
  std::vector<const Location*> settlements;
  for (const Location& location : locations.Locations)
    if (location.Active() && !location.IsBootstrapLocation && location.SourceSlot >= 0 &&
        location.SourceSlot < 32)
      settlements.push_back(&location);
  std::ranges::stable_sort(settlements, [&](const Location* a, const Location* b) {
    const bool a_current = a->LocationId == current_location_id;
    const bool b_current = b->LocationId == current_location_id;
    if (a_current != b_current) return a_current;
    if (a->ProvinceIndex != b->ProvinceIndex) return a->ProvinceIndex < b->ProvinceIndex;
    return a->SourceSlot < b->SourceSlot;
  });
  std::vector<SavedInn> inns;
  for (const Location* settlement : settlements) {
    CollectInns(index, *settlement, identity, inns);
    if (settlement->LocationId == current_location_id && inns.size() == 1) return inns.front();
  }
  RequireData(!inns.empty(), "DOS_ARTIFACT_INFORMANT_SOURCE_UNAVAILABLE");
  RequireData(inns.size() == 1, "DOS_ARTIFACT_INFORMANT_SOURCE_AMBIGUOUS");
  return inns.front();
}

bool Apply(VuldoNewGameStateV01& game, const VuldoQuestRegistryV01& registry,
           const VuldoSettlementExactSourceIndexV01& index, const VuldoWorldLocationRegistryV02& locations,
           const VuldoGlobalRpgRegistryV01& rpg, const VuldoCitizenDialogueCatalogV01& names) {
  auto& legacy = game.Universal.DosLegacy;
  if (!VuldoDosMigrationsV01::NeedsMigration(legacy, legacy ? legacy->ArtifactQuestMigrationVersion : 0,
                                             "DOS_ARTIFACT_QUEST_MIGRATION_VERSION_UNSUPPORTED"))
    return false;
  const std::vector<std::uint8_t> r = VuldoDosMigrationsV01::DecodeRecord(
      legacy->ArtifactQuestBase64, RecordLength, "DOS_ARTIFACT_QUEST_RECORD_INVALID");
  const OrderedMap<std::string, std::string> saved = ReadSavedNames(legacy->CityDataBase64, locations);
  VuldoQuestRuntimeStateV01& quests = game.QuestRuntime();

  if (r.empty() || (r[9] & 6) == 0 || r[8] == 255) {
    for (const auto& [id, name] : saved)
      if (!quests.OriginalLocalDungeonNames.contains(id)) quests.OriginalLocalDungeonNames.insert({id, name});
    legacy->ArtifactQuestMigrationVersion = VuldoDosMigrationsV01::CurrentVersion;
    return false;
  }
  RequireData((r[0] | r[9]) < 16, "DOS_ARTIFACT_QUEST_TYPE_OR_FLAGS_UNSUPPORTED");
  const VuldoArtifactQuestDefinitionV01& d = DefinitionAt(registry, r[0]);
  const bool paid = (r[9] & 4) != 0;
  const bool map_acquired = paid && r[6] == 255;

  const std::int32_t first_province = d.FirstProvinceIndex;
  bool bound = r[8] <= 7 && r[8] != first_province && r[16] >= 2 && r[16] <= 7;
  if (!map_acquired) bound = bound && r[6] == first_province && r[7] == 255;
  if (paid) bound = bound && r[5] >= 2 && r[5] <= 15;
  if (map_acquired) bound = bound && r[7] >= 2 && r[7] <= 15;
  RequireData(bound, "DOS_ARTIFACT_QUEST_STAGE_BINDING_INVALID");

  const std::uint32_t identity = U32(r, 1);
  const std::int64_t start = U32(r, 12);
  const std::int64_t now = game.Universal.WorldMap.WorldMinutes;
  RequireData(paid || now >= start, "DOS_ARTIFACT_QUEST_CLOCK_INVALID");

  const SavedInn inn = ResolveInn(index, locations, game.Universal.WorldMap.CurrentLocationId, identity);
  const Location* first = nullptr;
  const Location* second = nullptr;
  if (paid)
    first =
        &VuldoArtifactQuestOfferGeneratorV01::RequireArtifactDungeon(locations, first_province, r[5] + 32);
  if (map_acquired)
    second = &VuldoArtifactQuestOfferGeneratorV01::RequireArtifactDungeon(locations, r[8], r[7] + 32);
  const std::optional<std::string> first_name =
      first != nullptr ? std::optional(AssignedName(quests, saved, *first)) : std::nullopt;
  const std::optional<std::string> second_name =
      second != nullptr ? std::optional(AssignedName(quests, saved, *second)) : std::nullopt;

  const std::int32_t price = paid ? d.OfferPriceGold : U16(r, 17);
  const std::string informant = VuldoArtifactQuestOfferGeneratorV01::SourceInformantName(
      inn.City.ProvinceIndex, identity, names.NameChunks);

  VuldoQuestDialogueContextSnapshotV01 context;
  context.PlayerFullName = game.CharacterName;
  context.PlayerGender = game.SexVariant ? Gender::Female : Gender::Male;
  auto& values = context.Values;
  values["%pcn"] = game.CharacterName;
  values["%pcf"] = VuldoDosMigrationsV01::FirstWord(game.CharacterName);
  values["%ra"] = rpg.Race(game.Rpg.RaceId).OriginalName;
  for (const char* key : {"%qc", "%tc", "%cn"}) values[key] = inn.City.SourceName;
  const std::string kind(QuestCityType(inn.City.LocationClass));
  values["%ct"] = kind;
  values["%lp"] = locations.RequireProvince(inn.City.ProvinceId).SourceName;
  // A tavern's template holds no "%ct" (only a store's does, filled when its template is made), so the kind
  // word never reaches the inn's name.
  values["%nt"] =
      VuldoSettlementBuildingNameAuthorityV01::ResolveDisplayName(inn.NameTemplate, informant, kind);
  values["%an"] = informant;
  values["%arc"] = d.ArtifactName;
  values["%art"] = d.ArtifactName;
  values["%mpr"] = ProvinceName(locations, first_province);
  values["%apr"] = ProvinceName(locations, r[8]);
  for (const char* key : {"%nap", "%ap", "%oap"}) values[key] = std::to_string(price);
  values["%dit"] = std::to_string(std::max<std::int64_t>(0, r[16] - (now - start) / 1440));
  if (first_name) values["%amn"] = *first_name;
  if (second_name) values["%adn"] = *second_name;

  const std::string hash = Sha256HexLower(std::span<const std::uint8_t>(r));
  const std::string tail = hash.substr(0, 20);
  VuldoGeneratedQuestOfferV01 offer;
  offer.QuestInstanceId = "VULDO-DOS-ARTIFACT-" + tail;
  offer.DefinitionId = d.QuestId;
  offer.Family = VuldoQuestFamilyV01::Artifact;
  offer.ArtifactDungeonAllocationVersion = 2;
  offer.SourceProvinceIndex = first_province;
  offer.OriginalGeneratedIdentityCode = identity;
  offer.ArtifactSecondProvinceIndex = r[8];
  offer.OriginLocationId = inn.City.LocationId;
  offer.OriginMapId = inn.MapId;
  offer.GiverRoleId = "VULDO-DOS-ARTIFACT-CONTACT-" + tail;
  offer.SpeakerName = informant;
  offer.RumorSpeakerName = "Original artifact rumor";
  offer.TargetItemId = d.ArtifactStableId;
  offer.UniqueRewardId = d.ArtifactStableId;
  offer.ArtifactMapItemId = d.MapItemId;
  offer.OfferPriceGold = price;
  if (!paid) offer.DeadlineWorldMinutes = start + std::int64_t{1440} * r[16];
  offer.DialogueContext = context;
  offer.QuestRngState = quests.QuestRngState;
  offer.Validate(registry, start);

  std::string journal;
  if (paid)
    journal = context.Resolve(map_acquired ? d.ArtifactLocationHintText : d.ArtifactMapHintText,
                              quests.QuestRngState);
  VuldoQuestRuntimeV01::RestoreOriginalArtifactQuest(registry, {quests, game.Journal, now}, offer, first,
                                                     second, paid, map_acquired, (r[9] & 8) != 0, hash, start,
                                                     journal, saved);
  legacy->ArtifactQuestMigrationVersion = VuldoDosMigrationsV01::CurrentVersion;
  return true;
}

}  // namespace vuldo::VuldoDosArtifactQuestMigrationV01
