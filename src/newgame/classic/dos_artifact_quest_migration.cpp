/*
 * Carries an artifact quest in progress from a classic save's 19-byte record into the game's quest
 * state. Apply decodes the record and the saved dungeon names, reads the quest's stage, finds the
 * informant's tavern and the dungeons revealed so far, and builds a dialogue context and an offer
 * for the quest runtime to restore. Bytes are range-checked before later steps use them as slots
 * or provinces, so the order of steps matters. Inconsistent data throws, and the migration version
 * is written only at the end of a path that succeeded.
 */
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

// Bytes as read here: 0 definition, 1–4 tavern identity, 5 first dungeon, 6 and 7 map stage and
// second dungeon, 8 second province, 9 flags, 12–15 start minute, 16 days allowed, 17–18 price.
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

// Matches on TextOrderIndex, not on the position in the list. Scanning goes on after a match so
// that a duplicate index is an error and not a silent first choice. The reference points into the
// registry, which must outlive it.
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
  // Interiors and exterior plan are both needed: the bindings that carry the classic record are
  // built from the plan together with the interior's menu surfaces.
  const auto slice = index.RequireInteriorSlice(settlement.DestinationMapId);
  const VuldoSettlementLocationInteriorSliceV01& interiors = slice->InteriorSlice;
  const VuldoSettlementLocationPlanV01 plan = index.RequireExterior(settlement.DestinationMapId);
  for (const auto& [key, binding] : names::BuildBindings(plan, interiors.MenuSurfaces)) {
    if (binding.BuildingFamily != "TAVERN" || names::SourceBuildingRecordDword(binding) != identity) continue;
    // The binding names only its surface; the surface leads to the interior map, and that to the
    // instance whose source file can be checked.
    const auto surface = std::ranges::find(interiors.MenuSurfaces, key,
                                           &VuldoSettlementMenuSurfaceBindingV01::SurfaceBindingId);
    RequireData(surface != interiors.MenuSurfaces.end(), "DOS_ARTIFACT_INFORMANT_SOURCE_INVALID");
    const auto interior = std::ranges::find(interiors.InteriorInstances, surface->InteriorMapId,
                                            &VuldoSettlementInteriorInstanceV01::InteriorMapId);
    // A matching tavern with another interior is an error, not a skipped candidate, so bad data
    // cannot pass for a missing inn.
    RequireData(interior != interiors.InteriorInstances.end() && interior->SourceMifName == "TAVERN4.MIF",
                "DOS_ARTIFACT_INFORMANT_SOURCE_INVALID");
    inns.push_back({settlement, interior->InteriorMapId, binding.DisplayNameTemplate});
  }
}

// The classic name of a needed dungeon: the one the game holds already, else the saved one.
std::string AssignedName(const VuldoQuestRuntimeStateV01& quests,
                         const OrderedMap<std::string, std::string>& saved, const Location& dungeon) {
  // A name already held takes precedence, so a dungeon the player knows by name is not renamed by
  // the import.
  if (const auto held = quests.OriginalLocalDungeonNames.find(dungeon.LocationId);
      held != quests.OriginalLocalDungeonNames.end())
    return held->second;
  const auto found = saved.find(dungeon.LocationId);
  RequireData(found != saved.end(), "DOS_ARTIFACT_QUEST_SAVED_DUNGEON_NAME_MISSING");
  return found->second;
}

// The saved quest's stage, checked against its definition.
struct SavedArtifact {
  // A view into the bytes decoded by Apply, and the definition is a reference into the registry;
  // neither is owned, so this struct must not outlive them.
  std::span<const std::uint8_t> Record;
  const VuldoArtifactQuestDefinitionV01& Definition;
  bool Paid = false;
  bool MapAcquired = false;
  // The classic building record of the informant's tavern, compared with each binding in
  // CollectInns.
  std::uint32_t Identity = 0;
  // In world minutes, the unit of the game's clock.
  std::int64_t Start = 0;
  std::int32_t Price = 0;
};

// The dungeons the quest has sent the player to so far, with their classic names.
struct NeededDungeons {
  // Null while the stage has not revealed the dungeon; the matching name is then empty too.
  const Location* First = nullptr;
  const Location* Second = nullptr;
  std::optional<std::string> FirstName;
  std::optional<std::string> SecondName;
};

// Three stages follow from two bytes: not paid; paid, with byte 6 still the first province; and
// map acquired, with byte 6 at 255. Each later stage needs more bytes to be in range.
SavedArtifact ReadStage(std::span<const std::uint8_t> r, const VuldoArtifactQuestDefinitionV01& d) {
  const bool paid = (r[9] & 4) != 0;
  const bool map_acquired = paid && r[6] == 255;
  const std::int32_t first_province = d.FirstProvinceIndex;
  // The second province must be 0 to 7 and differ from the first, and the days allowed must be 2
  // to 7.
  bool bound = r[8] <= 7 && r[8] != first_province && r[16] >= 2 && r[16] <= 7;
  // Until the map is acquired no second dungeon may be set, which byte 7 shows as 255.
  if (!map_acquired) bound = bound && r[6] == first_province && r[7] == 255;
  if (paid) bound = bound && r[5] >= 2 && r[5] <= 15;
  if (map_acquired) bound = bound && r[7] >= 2 && r[7] <= 15;
  RequireData(bound, "DOS_ARTIFACT_QUEST_STAGE_BINDING_INVALID");
  // The price bytes count only before payment; afterwards the price comes from the definition.
  return {r, d, paid, map_acquired, U32(r, 1), U32(r, 12), paid ? d.OfferPriceGold : U16(r, 17)};
}

NeededDungeons FindNeededDungeons(const VuldoWorldLocationRegistryV02& locations,
                                  const VuldoQuestRuntimeStateV01& quests,
                                  const OrderedMap<std::string, std::string>& saved_names,
                                  const SavedArtifact& saved) {
  const std::span<const std::uint8_t> r = saved.Record;
  NeededDungeons dungeons;
  // Adding 32 turns the saved 2..15 into source slots 34..47, the same range ReadSavedNames reads
  // names for: a saved 5 means slot 37.
  if (saved.Paid)
    dungeons.First = &VuldoArtifactQuestOfferGeneratorV01::RequireArtifactDungeon(
        locations, saved.Definition.FirstProvinceIndex, r[5] + 32);
  if (saved.MapAcquired)
    dungeons.Second =
        &VuldoArtifactQuestOfferGeneratorV01::RequireArtifactDungeon(locations, r[8], r[7] + 32);
  // Names are looked up only for revealed dungeons, so a missing saved name is an error only when
  // the stage needs it.
  if (dungeons.First != nullptr) dungeons.FirstName = AssignedName(quests, saved_names, *dungeons.First);
  if (dungeons.Second != nullptr) dungeons.SecondName = AssignedName(quests, saved_names, *dungeons.Second);
  return dungeons;
}

// Fills the placeholders for the quest's texts from the saved record and the current game. Apply
// also resolves the journal entry against this context, so it must be complete before that.
VuldoQuestDialogueContextSnapshotV01 DialogueContext(const VuldoNewGameStateV01& game,
                                                     const VuldoWorldLocationRegistryV02& locations,
                                                     const VuldoGlobalRpgRegistryV01& rpg,
                                                     const SavedArtifact& saved, const SavedInn& inn,
                                                     const std::string& informant,
                                                     const NeededDungeons& dungeons) {
  const std::span<const std::uint8_t> r = saved.Record;
  const VuldoArtifactQuestDefinitionV01& d = saved.Definition;
  const std::int64_t now = game.Universal.WorldMap.WorldMinutes;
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
  values["%mpr"] = ProvinceName(locations, d.FirstProvinceIndex);
  values["%apr"] = ProvinceName(locations, r[8]);
  for (const char* key : {"%nap", "%ap", "%oap"}) values[key] = std::to_string(saved.Price);
  // Whole elapsed days are subtracted and the result stops at zero: 5 days allowed and 3000
  // minutes gone leave 5 − 2 = 3.
  values["%dit"] = std::to_string(std::max<std::int64_t>(0, r[16] - (now - saved.Start) / 1440));
  // An unrevealed dungeon leaves its placeholder unset instead of giving it an empty name.
  if (dungeons.FirstName) values["%amn"] = *dungeons.FirstName;
  if (dungeons.SecondName) values["%adn"] = *dungeons.SecondName;
  return context;
}

VuldoGeneratedQuestOfferV01 ArtifactOffer(const VuldoQuestRegistryV01& registry,
                                          const VuldoQuestRuntimeStateV01& quests, const SavedArtifact& saved,
                                          const SavedInn& inn, const std::string& informant,
                                          const VuldoQuestDialogueContextSnapshotV01& context,
                                          const std::string& hash) {
  const VuldoArtifactQuestDefinitionV01& d = saved.Definition;
  // Twenty hex digits of the record's hash make the instance and giver ids, so the same record
  // yields the same ids on each attempt.
  const std::string tail = hash.substr(0, 20);
  VuldoGeneratedQuestOfferV01 offer;
  offer.QuestInstanceId = "VULDO-DOS-ARTIFACT-" + tail;
  offer.DefinitionId = d.QuestId;
  offer.Family = VuldoQuestFamilyV01::Artifact;
  offer.ArtifactDungeonAllocationVersion = 2;
  offer.SourceProvinceIndex = d.FirstProvinceIndex;
  offer.OriginalGeneratedIdentityCode = saved.Identity;
  offer.ArtifactSecondProvinceIndex = saved.Record[8];
  offer.OriginLocationId = inn.City.LocationId;
  offer.OriginMapId = inn.MapId;
  offer.GiverRoleId = "VULDO-DOS-ARTIFACT-CONTACT-" + tail;
  offer.SpeakerName = informant;
  offer.RumorSpeakerName = "Original artifact rumor";
  offer.TargetItemId = d.ArtifactStableId;
  offer.UniqueRewardId = d.ArtifactStableId;
  offer.ArtifactMapItemId = d.MapItemId;
  offer.OfferPriceGold = saved.Price;
  // Only an unpaid offer expires. A start at minute 10000 with 5 days allowed gives 10000 + 7200 =
  // 17200.
  if (!saved.Paid) offer.DeadlineWorldMinutes = saved.Start + std::int64_t{1440} * saved.Record[16];
  offer.DialogueContext = context;
  offer.QuestRngState = quests.QuestRngState;
  // Checked at the quest's start minute, not at the current clock.
  offer.Validate(registry, saved.Start);
  return offer;
}

}  // namespace

// Reads names straight from the classic city table and ties each to a location by province and
// slot. An empty table gives an empty map, not an error.
OrderedMap<std::string, std::string> ReadSavedNames(std::string_view encoded_city_data,
                                                    const VuldoWorldLocationRegistryV02& locations) {
  const std::vector<std::uint8_t> data =
      VuldoDosMigrationsV01::DecodeRecord(encoded_city_data, CityDataLength, "DOS_ARTIFACT_CITYDATA_INVALID");
  OrderedMap<std::string, std::string> names;
  if (data.empty()) return names;
  for (const Location& location : locations.Locations) {
    if (location.IsBootstrapLocation || location.SourceSlot < 34 || location.SourceSlot > 47) continue;
    // Checked before the offset is computed, since the province index selects the position in the
    // table.
    RequireData(location.ProvinceIndex >= 0 && location.ProvinceIndex <= 8,
                "DOS_ARTIFACT_CITYDATA_LOCATION_INVALID");
    const std::size_t a = CityDataEntryOffset(location.ProvinceIndex, location.SourceSlot);
    const std::span<const std::uint8_t> field(data.data() + a, CityDataNameLength);
    const auto end = std::ranges::find(field, std::uint8_t{0});
    // The terminator is sought within the fixed name field only; without this check the name would
    // run on into the bytes behind it.
    RequireData(end != field.end(), "DOS_ARTIFACT_CITYDATA_NAME_UNTERMINATED");
    // An empty field means the dungeon has no saved name, so its coordinates are not compared
    // either.
    if (end == field.begin()) continue;
    // The saved coordinates must agree with the registry's, or the name would be attached to a
    // different place.
    RequireData(location.Active() && location.HiddenCoordinateCandidate &&
                    location.WorldX == U16(data, a + 20) && location.WorldY == U16(data, a + 22),
                "DOS_ARTIFACT_CITYDATA_LOCATION_INVALID");
    const std::span<const std::uint8_t> bytes(field.begin(), end);
    // Control bytes are rejected before decoding, while bytes from 128 up are kept because code
    // page 437 has characters there.
    RequireData(std::ranges::none_of(bytes, [](std::uint8_t b) { return b < 32 || b == 127; }),
                "DOS_ARTIFACT_CITYDATA_NAME_INVALID");
    const std::string decoded = DecodeCp437(bytes);
    const std::string name(Trim(decoded));
    // Trimming can empty a field that held only spaces, which is not the same as an unset one and
    // is refused.
    RequireData(!name.empty(), "DOS_ARTIFACT_CITYDATA_NAME_INVALID");
    Require(names.insert({location.LocationId, name}).second, ErrorKind::Argument,
            "DOS_ARTIFACT_CITYDATA_LOCATION_REPEATED:{}", location.LocationId);
  }
  return names;
}

// Finds the one tavern with the saved identity. The identity may occur in several settlements, so
// the player's current one is tried first and can settle the matter alone.
SavedInn ResolveInn(const VuldoSettlementExactSourceIndexV01& index,
                    const VuldoWorldLocationRegistryV02& locations, std::string_view current_location_id,
                    std::uint32_t identity) {
  std::vector<const Location*> settlements;
  for (const Location& location : locations.Locations)
    if (location.Active() && !location.IsBootstrapLocation && location.SourceSlot >= 0 &&
        location.SourceSlot < 32)
      settlements.push_back(&location);
  // Putting the current location first is what makes the early return below correct; province and
  // slot give the rest a fixed order.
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
    // As the current settlement comes first, a size of 1 here means its own single match. With
    // none or several there, the search goes on, and several always end as ambiguous.
    if (settlement->LocationId == current_location_id && inns.size() == 1) return inns.front();
  }
  RequireData(!inns.empty(), "DOS_ARTIFACT_INFORMANT_SOURCE_UNAVAILABLE");
  RequireData(inns.size() == 1, "DOS_ARTIFACT_INFORMANT_SOURCE_AMBIGUOUS");
  return inns.front();
}

// False covers both nothing to do and no active quest; in the second case names and the version
// may still have been written. True means a quest was restored.
bool Apply(VuldoNewGameStateV01& game, const VuldoQuestRegistryV01& registry,
           const VuldoSettlementExactSourceIndexV01& index, const VuldoWorldLocationRegistryV02& locations,
           const VuldoGlobalRpgRegistryV01& rpg, const VuldoCitizenDialogueCatalogV01& names) {
  auto& legacy = game.Universal.DosLegacy;
  if (!VuldoDosMigrationsV01::NeedsMigration(legacy, legacy ? legacy->ArtifactQuestMigrationVersion : 0,
                                             "DOS_ARTIFACT_QUEST_MIGRATION_VERSION_UNSUPPORTED"))
    return false;
  const std::vector<std::uint8_t> r = VuldoDosMigrationsV01::DecodeRecord(
      legacy->ArtifactQuestBase64, RecordLength, "DOS_ARTIFACT_QUEST_RECORD_INVALID");
  // Read even when no quest is active, because the dungeon names are worth keeping without one.
  const OrderedMap<std::string, std::string> saved_names = ReadSavedNames(legacy->CityDataBase64, locations);
  VuldoQuestRuntimeStateV01& quests = game.QuestRuntime();

  // The empty test must come first, as the others index the record. Flags of 2, 4 or 6 mean an
  // active quest; flags of 8 alone do not.
  if (r.empty() || (r[9] & 6) == 0 || r[8] == 255) {
    // Adds only names the game lacks, so those already held stay as they are.
    for (const auto& [id, name] : saved_names)
      if (!quests.OriginalLocalDungeonNames.contains(id)) quests.OriginalLocalDungeonNames.insert({id, name});
    // Marks the work done, so the next call does not import the names again.
    legacy->ArtifactQuestMigrationVersion = VuldoDosMigrationsV01::CurrentVersion;
    return false;
  }
  // Two bounds in one test: the OR of two bytes is below 16 only if both are. 3 and 6 give 7 and
  // pass; 3 and 16 give 19 and fail.
  RequireData((r[0] | r[9]) < 16, "DOS_ARTIFACT_QUEST_TYPE_OR_FLAGS_UNSUPPORTED");
  const SavedArtifact saved = ReadStage(r, DefinitionAt(registry, r[0]));
  const std::int64_t now = game.Universal.WorldMap.WorldMinutes;
  // An unpaid quest cannot have begun in the future, since its deadline counts from the start; a
  // paid one has no deadline and is exempt.
  RequireData(saved.Paid || now >= saved.Start, "DOS_ARTIFACT_QUEST_CLOCK_INVALID");

  const SavedInn inn =
      ResolveInn(index, locations, game.Universal.WorldMap.CurrentLocationId, saved.Identity);
  // Must follow ReadStage, which has limited bytes 5, 7 and 8 to usable slots and provinces.
  const NeededDungeons dungeons = FindNeededDungeons(locations, quests, saved_names, saved);
  const std::string informant = VuldoArtifactQuestOfferGeneratorV01::SourceInformantName(
      inn.City.ProvinceIndex, saved.Identity, names.NameChunks);
  const VuldoQuestDialogueContextSnapshotV01 context =
      DialogueContext(game, locations, rpg, saved, inn, informant, dungeons);
  const std::string hash = Sha256HexLower(std::span<const std::uint8_t>(r));
  const VuldoGeneratedQuestOfferV01 offer =
      ArtifactOffer(registry, quests, saved, inn, informant, context, hash);

  const VuldoArtifactQuestDefinitionV01& d = saved.Definition;
  // Stays empty before payment. Afterwards it holds the hint for the map or, once the map is
  // acquired, for the artifact itself.
  std::string journal;
  if (saved.Paid)
    journal = context.Resolve(saved.MapAcquired ? d.ArtifactLocationHintText : d.ArtifactMapHintText,
                              quests.QuestRngState);
  VuldoQuestRuntimeV01::RestoreOriginalArtifactQuest(
      registry, {quests, game.Journal, now}, offer, dungeons.First, dungeons.Second, saved.Paid,
      saved.MapAcquired, (r[9] & 8) != 0, hash, saved.Start, journal, saved_names);
  // Set only after the restore has returned: an error earlier leaves the old version in place, and
  // the migration is still due.
  legacy->ArtifactQuestMigrationVersion = VuldoDosMigrationsV01::CurrentVersion;
  return true;
}

}  // namespace vuldo::VuldoDosArtifactQuestMigrationV01
