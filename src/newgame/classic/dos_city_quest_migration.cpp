/*
 * Turns the four-slot table of classic city quests kept with the game into tavern work quests of
 * the game's own quest runtime. Apply passes each filled slot to Read, which checks the record,
 * finds both buildings, names the people, builds the dialogue values and then the offer and
 * journal text. Restoring starts after the last slot has been read, so a bad record stops the run
 * before a quest is added. The migration version is set last; once it is current, Apply just fills
 * in giver building identities that restored quests still lack.
 */
#include "newgame/classic/dos_city_quest_migration.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/settlements/building_names.h"
#include "maps/settlements/exact_source_index.h"
#include "newgame/classic/dos_migrations.h"
#include "population/dialogue/citizen_names.h"
#include "quests/generated/generated_quest_generator.h"
#include "quests/quest_requests.h"
#include "quests/rules/restores.h"
#include "source/saves/dos_save_records.h"
#include "world/calendar/world_clock.h"

namespace vuldo::VuldoDosCityQuestMigrationV01 {

namespace {

using VuldoDosSaveReaderV01::U16;
using VuldoDosSaveReaderV01::U32;
using Location = VuldoWorldLocationDefinitionV02;
using Gender = VuldoCitizenDialogueGenderV01;
using Family = VuldoQuestFamilyV01;
namespace Generator = VuldoGeneratedQuestOfferGeneratorV01;
using VuldoDosMigrationsV01::FirstWord;
using VuldoDosMigrationsV01::LocationAt;

// Accepts the record shapes that the rest of the file can restore; later code relies on these
// ranges without testing them again. Bits of the word at 4: 5 returning, 6 to 7 lifecycle, 8 must
// be set, 9 to 11 type, 12 to 13 pool. For example 0x0340 gives lifecycle 1, type 1 and pool 0.
bool Supported(std::span<const std::uint8_t> r) {
  const std::uint16_t state = U16(r, 4);
  const std::int32_t l = (state >> 6) & 3;
  const std::int32_t t = (state >> 9) & 7;
  if ((l != 1 && l != 2) || (state & 0x100) == 0 || (state & 0xC000) != 0) return false;
  // Bytes 36 and 37 must name the same city, which lets giver and target be looked up in one
  // city's interiors.
  if ((t != 0 && t != 1 && t != 3) || r[36] != r[37] || r[40] > 1) return false;
  if (t <= 1 && U16(r, 6) > 9) return false;
  if (t == 3 && (r[39] > 23 || r[38] != 0)) return false;
  // The returning bit is accepted for type 1 alone.
  return (state & 0x20) == 0 || t == 1;
}

// One record read and checked, ready to restore.
struct Collected {
  VuldoGeneratedQuestOfferV01 Offer;
  // 1 or 2, from the record's state bits; 0 marks an empty slot and is skipped before reading.
  std::int32_t Lifecycle = 0;
  bool Returning = false;
  std::string Digest;
  std::int64_t Start = 0;
  std::string Journal;
};

// A record's fields, checked, and the city it was given in.
struct SavedQuest {
  // A view into the table decoded by Apply, so a SavedQuest must not outlive that table.
  std::span<const std::uint8_t> Record;
  std::size_t Index = 0;
  std::int32_t Type = 0;
  // 0 to 3, because Supported rejects records with either of the state word's top two bits set.
  std::int32_t Pool = 0;
  std::uint32_t Start = 0;
  std::uint32_t Deadline = 0;
  std::uint32_t Reward = 0;
  std::uint32_t Seed = 0;
  // Packed building word: x in the low byte, y in the next, and two upper bytes that feed the
  // building's name. ResolveBuilding uses the lower half and BuildingName the upper.
  std::uint32_t GiverWord = 0;
  std::uint32_t TargetWord = 0;
  const Location* City = nullptr;
};

// The giver and the recipient, named as the game's own generator names them, and their buildings.
struct Parties {
  ResolvedBuilding Giver;
  ResolvedBuilding Target;
  Gender GiverGender = Gender::Male;
  Gender RecipientGender = Gender::Male;
  std::string GiverName;
  std::string Recipient;
  std::string GiverBuilding;
  std::string TargetBuilding;
};

// Appends the slot number to the error code, so a failure in the third slot ends in ":2".
void RequireRecord(bool ok, std::string_view code, std::size_t i) { RequireData(ok, "{}{}", code, i); }

SavedQuest CheckRecord(const VuldoWorldLocationRegistryV02& locations, std::span<const std::uint8_t> r,
                       std::size_t i) {
  const std::uint16_t state = U16(r, 4);
  RequireRecord(Supported(r), "DOS_CITY_QUEST_RECORD_UNSUPPORTED:", i);
  SavedQuest saved{r, i, (state >> 9) & 7, (state >> 12) & 15, U32(r, 8), U32(r, 12), U32(r, 24)};
  // The reward limit keeps the later cast to a signed 32-bit amount from turning negative. A
  // deadline equal to the start is accepted.
  RequireRecord(saved.Deadline >= saved.Start && saved.Reward < 0x80000000u,
                "DOS_CITY_QUEST_TIME_OR_REWARD_INVALID:", i);
  saved.City = LocationAt(locations, r[37]);
  RequireRecord(saved.City != nullptr, "DOS_CITY_QUEST_CITY_UNAVAILABLE:", i);
  saved.Seed = U32(r, 30);
  saved.GiverWord = U32(r, 16);
  saved.TargetWord = U32(r, 20);
  return saved;
}

Parties NameParties(const VuldoSettlementExactSourceIndexV01& index,
                    const VuldoCitizenDialogueCatalogV01& names, const SavedQuest& saved) {
  const std::span<const std::uint8_t> r = saved.Record;
  const Location& city = *saved.City;
  const auto slice = index.RequireInteriorSlice(city.DestinationMapId);
  Parties parties;
  // The giver is looked up among taverns, pool 0, whatever the record's pool says; the pool
  // describes the target building.
  parties.Giver = ResolveBuilding(slice->InteriorSlice, saved.GiverWord, 0);
  parties.Target = ResolveBuilding(slice->InteriorSlice, saved.TargetWord, saved.Pool);
  // The name rules know races 0 to 7; province 8 names its people as a generated offer does, as race 0.
  const std::int32_t race = city.ProvinceIndex % 8;
  // The giver's gender is not stored but follows from the two low bits of the seed: seed 8 gives a
  // woman, seed 9 a man. The recipient's gender has its own byte.
  parties.GiverGender = (saved.Seed & 3) == 0 ? Gender::Female : Gender::Male;
  parties.RecipientGender = r[40] != 0 ? Gender::Female : Gender::Male;
  parties.GiverName =
      VuldoCitizenNameRuntimeV01::GenerateHumanName(race, parties.GiverGender, saved.Seed, names.NameChunks);
  // The recipient's name depends on the seed, the start time and the words at 6 and 38 together.
  // Changing one of these inputs can give the recipient another name than the classic record
  // implies.
  parties.Recipient = VuldoCitizenNameRuntimeV01::GenerateHumanName(
      race, parties.RecipientGender,
      Generator::OriginalRecipientNameSeed(saved.Seed, saved.Start, U16(r, 6), U16(r, 38)), names.NameChunks);
  // The people are named first because a building's display name is resolved with its owner's
  // name.
  parties.GiverBuilding = BuildingName(city, saved.GiverWord, 0, parties.GiverName);
  parties.TargetBuilding = BuildingName(city, saved.TargetWord, saved.Pool, parties.Recipient);
  return parties;
}

// Builds the one set of text values that both the offer and the journal text use, so the two agree
// on names, reward and deadline.
VuldoQuestDialogueContextSnapshotV01 DialogueContext(const VuldoNewGameStateV01& game,
                                                     const VuldoWorldLocationRegistryV02& locations,
                                                     const VuldoGlobalRpgRegistryV01& rpg,
                                                     const SavedQuest& saved, const Parties& parties) {
  const Location& city = *saved.City;
  VuldoQuestDialogueContextSnapshotV01 context;
  context.PlayerFullName = game.CharacterName;
  context.PlayerGender = game.SexVariant ? Gender::Female : Gender::Male;
  auto& values = context.Values;
  values["%pcn"] = game.CharacterName;
  values["%pcf"] = FirstWord(game.CharacterName);
  values["%ra"] = rpg.Race(game.Rpg.RaceId).OriginalName;
  // One city serves all four keys, since Supported admits records whose two city bytes are equal.
  for (const char* key : {"%tan", "%tc", "%qc", "%cn"}) values[key] = city.SourceName;
  values["%ct"] = std::string(QuestCityType(city.LocationClass));
  values["%lp"] = locations.RequireProvince(city.ProvinceId).SourceName;
  values["%nt"] = parties.GiverBuilding;
  values["%tl"] = parties.TargetBuilding;
  values["%fq"] = FirstWord(parties.GiverName);
  values["%n"] = parties.GiverName;
  values["%nr"] = parties.Recipient;
  values["%ne"] = parties.Recipient;
  values["%t"] = "Innkeeper";
  values["%ds"] = "innkeeper";
  values["%tq"] = "innkeeper";
  for (const char* key : {"%ta", "%ba", "%a"}) values[key] = std::to_string(saved.Reward);
  values["%da"] = VuldoOriginalWorldClockRuntimeV01::FormatDateTime(saved.Deadline);
  values["%du"] = "0";
  const std::int64_t now = game.Universal.WorldMap.WorldMinutes;
  // Whole days left, rounded down and held at 0 once the deadline has passed: 3000 minutes left
  // gives 2, and 1000 gives 0.
  values["%ti"] = std::to_string(std::max<std::int64_t>(0, (std::int64_t{saved.Deadline} - now) / 1440));
  for (const char* key : {"%n", "%fq"}) context.Genders[key] = parties.GiverGender;
  for (const char* key : {"%nr", "%ne"}) context.Genders[key] = parties.RecipientGender;
  VuldoGeneratedQuestFactoryV01 codes;
  codes.Family = Family::TavernWork;
  codes.SourceTypeIndex = saved.Type;
  // Byte 39 counts as a relation code for type 3 alone, where it is 0 to 23; other types carry -1.
  // TavernOffer makes the same choice, and the two must stay in step.
  codes.OriginalRelationCode = saved.Type == 3 ? saved.Record[39] : -1;
  codes.AuxiliaryRoll = U16(saved.Record, 6);
  VuldoGeneratedQuestCandidateV01 selected;
  selected.TargetSpeakerName = parties.Recipient;
  Generator::SetOriginalGeneratedDialogueValues({}, codes, selected, context);
  context.Validate();
  return context;
}

VuldoGeneratedQuestOfferV01 TavernOffer(const VuldoQuestRegistryV01& registry,
                                        const VuldoGeneratedQuestFamilyDefinitionV01& family,
                                        const std::string& id, const SavedQuest& saved,
                                        const Parties& parties,
                                        const VuldoQuestDialogueContextSnapshotV01& context) {
  const std::span<const std::uint8_t> r = saved.Record;
  VuldoGeneratedQuestOfferV01 offer;
  offer.QuestInstanceId = id;
  offer.DefinitionId = family.FamilyId;
  offer.Family = Family::TavernWork;
  offer.OriginLocationId = saved.City->LocationId;
  offer.OriginMapId = parties.Giver.InteriorMapId;
  offer.OriginalGiverBuildingIdentity = saved.GiverWord;
  offer.GiverRoleId = "VULDO-QUEST-ROLE-DOS-TAVERN-" + parties.Giver.InteriorMapId;
  offer.SpeakerName = parties.GiverName;
  offer.DestinationLocationId = parties.Target.InteriorLocationId;
  offer.TargetMapId = parties.Target.InteriorMapId;
  offer.TargetBuildingInstanceId = parties.Target.InteriorMapId;
  // The contact and item ids are derived from the quest id, so they are as stable and distinct as
  // it is.
  offer.TargetActorId = id + "-CONTACT";
  offer.TargetItemId = id + "-ITEM";
  offer.TargetSpeakerName = parties.Recipient;
  offer.SourceTypeIndex = saved.Type;
  offer.SourceCandidatePoolIndex = saved.Pool;
  // The city byte packs province and slot as province * 32 + slot: 70 gives province 2, slot 6.
  offer.SourceProvinceIndex = r[37] / 32;
  offer.SourceDestinationSlot = r[37] % 32;
  // Row number on a map 128 cells wide: x 5 and y 3 give 389. ResolveBuilding has already required
  // both coordinates to be below 128, so two cells cannot share a number.
  offer.SourceTargetRowIndex = r[20] + r[21] * 128;
  offer.SourceTargetTypeId = r[22];
  offer.ObjectiveKind = Generator::ObjectiveKindFor(saved.Type);
  offer.DeadlineWorldMinutes = saved.Deadline;
  offer.RewardGold = static_cast<std::int32_t>(saved.Reward);
  offer.QuestRngState = saved.Seed;
  offer.OriginalGeneratedIdentityCode = saved.Seed;
  offer.OriginalGenderFlag = r[40];
  offer.OriginalRelationCode = saved.Type == 3 ? r[39] : -1;
  offer.DialogueContext = context;
  // Validated as of the quest's start, not the current game time; CheckRecord has made sure that
  // the deadline is not before it.
  offer.Validate(registry, saved.Start);
  return offer;
}

// Leaves the game unchanged, which lets Apply read every slot before it restores the first quest.
Collected Read(const VuldoNewGameStateV01& game, const VuldoQuestRegistryV01& registry,
               const VuldoSettlementExactSourceIndexV01& index,
               const VuldoWorldLocationRegistryV02& locations, const VuldoGlobalRpgRegistryV01& rpg,
               const VuldoCitizenDialogueCatalogV01& names, std::span<const std::uint8_t> r, std::size_t i) {
  const SavedQuest saved = CheckRecord(locations, r, i);
  const Parties parties = NameParties(index, names, saved);
  const VuldoQuestDialogueContextSnapshotV01 context = DialogueContext(game, locations, rpg, saved, parties);

  const std::string digest = Sha256HexLower(r);
  // The id joins the slot number and the first 16 digits of the record's hash. Reading the same
  // slot again gives the same id, while identical records in two slots get different ones.
  const std::string id =
      fmt::format("VULDO-DOS-TAVERN-{:02}-{}", i, ToUpper(std::string_view(digest).substr(0, 16)));
  const VuldoGeneratedQuestFamilyDefinitionV01* family =
      VuldoDosMigrationsV01::ClassicFamily(registry, Family::TavernWork, saved.Type);
  RequireRecord(family != nullptr, "DOS_CITY_QUEST_RECORD_UNSUPPORTED:", i);
  VuldoGeneratedQuestOfferV01 offer = TavernOffer(registry, *family, id, saved, parties, context);

  std::string journal = VuldoDosMigrationsV01::JournalText(registry, family->FamilyId, context, saved.Seed);
  const auto& quests = game.QuestRuntime().QuestInstances;
  // A quest already held under this id must come from the same record, judged by the full hash,
  // since the id holds just part of it.
  if (const auto held = quests.find(id); held != quests.end())
    RequireData(held->second.OriginalDosRecordSha256 == digest, "DOS_CITY_QUEST_NATIVE_IDENTITY_CONFLICT");
  const std::uint16_t state = U16(r, 4);
  return {std::move(offer), (state >> 6) & 3, (state & 0x20) != 0, digest, saved.Start, std::move(journal)};
}

}  // namespace

// Tells the kind of building from its interior file, ignoring case. The numbers match the pool in
// the record and in BuildingName; -1 equals none of them, so other interiors drop out of the
// search.
std::int32_t SourcePool(std::string_view mif) {
  const std::string upper = ToUpper(mif);
  if (upper == "TAVERN4.MIF") return 0;
  if (upper == "EQUIP7.MIF") return 1;
  if (upper == "MAGE1.MIF") return 2;
  if (upper == "TEMPLE2.MIF") return 3;
  return -1;
}

// Finds the one interior of the wanted pool entered at the word's coordinates. With 0x12040305 it
// looks at x 5, y 3 and ignores the upper bytes.
ResolvedBuilding ResolveBuilding(const VuldoSettlementLocationInteriorSliceV01& slice, std::uint32_t saved,
                                 std::int32_t pool) {
  const std::int32_t x = static_cast<std::int32_t>(saved & 255);
  const std::int32_t y = static_cast<std::int32_t>((saved >> 8) & 255);
  RequireData(x < 128 && y < 128, "DOS_CITY_QUEST_BUILDING_COORDINATES_INVALID");
  // A set, because several surfaces may lead to the same interior, which must count once. No
  // match, or two different interiors, is an error rather than a guess.
  std::set<std::pair<std::string, std::string>> found;
  for (const VuldoSettlementMenuSurfaceBindingV01& surface : slice.MenuSurfaces) {
    if (surface.X != x || surface.Y != y || surface.InteriorMapId.empty()) continue;
    const auto interior = std::ranges::find(slice.InteriorInstances, surface.InteriorMapId,
                                            &VuldoSettlementInteriorInstanceV01::InteriorMapId);
    if (interior == slice.InteriorInstances.end() || SourcePool(interior->SourceMifName) != pool) continue;
    found.insert({interior->InteriorMapId, interior->InteriorLocationId});
  }
  RequireData(found.size() == 1, "DOS_CITY_QUEST_SOURCE_BUILDING_UNAVAILABLE");
  return {found.begin()->first, found.begin()->second};
}

std::string BuildingName(const Location& city, std::uint32_t saved, std::int32_t pool,
                         std::string_view owner) {
  // The guild's name is fixed, so neither the word nor the owner matters for pool 2.
  if (pool == 2) return "The Mages Guild";
  const std::string_view family = pool == 0 ? "TAVERN" : pool == 1 ? "EQUIP" : pool == 3 ? "TEMPLE" : "";
  RequireData(!family.empty(), "DOS_CITY_QUEST_BUILDING_POOL_INVALID");
  namespace names = VuldoSettlementBuildingNameAuthorityV01;
  // The template depends on the word's two upper bytes and on the city number, packed like the
  // record's city byte. For 0x12040305 the bytes are 4 and 18.
  const std::string name_template = names::FormatTemplate(
      family, static_cast<std::int32_t>((saved >> 16) & 255), static_cast<std::int32_t>(saved >> 24),
      city.ProvinceIndex * 32 + city.SourceSlot, ToUpper(LocationClassName(city.LocationClass)));
  return names::ResolveDisplayName(name_template, owner, names::CityTypeWord(city.LocationClass));
}

std::int32_t Apply(VuldoNewGameStateV01& game, const VuldoQuestRegistryV01& registry,
                   const VuldoSettlementExactSourceIndexV01& index,
                   const VuldoWorldLocationRegistryV02& locations, const VuldoGlobalRpgRegistryV01& rpg,
                   const VuldoCitizenDialogueCatalogV01& names) {
  auto& legacy = game.Universal.DosLegacy;
  // Already migrated: no quest is restored again, hence the 0, but quests without a giver identity
  // still get one.
  if (legacy && legacy->CityQuestMigrationVersion == CurrentVersion) {
    BindRetainedOriginalGiverIdentities(game, index, locations, *legacy);
    return 0;
  }
  // NeedsMigration has to return false when there is no legacy state, because the lines below
  // dereference it.
  if (!VuldoDosMigrationsV01::NeedsMigration(legacy, legacy ? legacy->CityQuestMigrationVersion : 0,
                                             "DOS_CITY_QUEST_MIGRATION_VERSION_UNSUPPORTED"))
    return 0;
  if (legacy->CityQuestsBase64.empty()) {
    // An empty table also counts as migrated, so the next call takes the branch above.
    legacy->CityQuestMigrationVersion = CurrentVersion;
    return 0;
  }
  const std::vector<std::uint8_t> table = VuldoDosMigrationsV01::DecodeRecord(
      legacy->CityQuestsBase64, TableLength, "DOS_CITY_QUEST_RECORD_SHAPE_INVALID");
  std::vector<Collected> collected;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto r = std::span<const std::uint8_t>(table).subspan(i * RecordLength, RecordLength);
    // Lifecycle 0 means an empty slot. It must be skipped here, since Supported would reject it
    // and fail the whole migration; 3 does go on to Read and fails there.
    if (((U16(r, 4) >> 6) & 3) == 0) continue;
    collected.push_back(Read(game, registry, index, locations, rpg, names, r, i));
  }
  VuldoQuestRuntimeStateV01& quests = game.QuestRuntime();
  const std::int64_t now = game.Universal.WorldMap.WorldMinutes;
  for (const Collected& quest : collected)
    VuldoQuestRuntimeV01::RestoreOriginalCityQuest(registry, {quests, game.Journal, now}, quest.Offer,
                                                   quest.Lifecycle, quest.Returning, quest.Digest,
                                                   quest.Start, quest.Journal);
  // Set after the last restore, so a failure on the way leaves the old version in place.
  legacy->CityQuestMigrationVersion = CurrentVersion;
  return static_cast<std::int32_t>(collected.size());
}

// Gives restored tavern quests the building word of their giver, found by matching their stored
// hash against the table's records. Quests that are offered, declined or active take part; others
// are left alone.
void BindRetainedOriginalGiverIdentities(VuldoNewGameStateV01& game,
                                         const VuldoSettlementExactSourceIndexV01& index,
                                         const VuldoWorldLocationRegistryV02& locations,
                                         const VuldoDosLegacyStateV01& legacy) {
  using enum VuldoQuestLifecycleV01;
  // These point into the quest map, so no quest may be added or removed before the last loop is
  // done.
  std::vector<VuldoQuestInstanceRuntimeStateV01*> candidates;
  for (auto& [id, quest] : game.QuestRuntime().QuestInstances)
    if (quest.Family == Family::TavernWork && !quest.OriginalGiverBuildingIdentity &&
        !quest.OriginalDosRecordSha256.empty() &&
        (quest.Lifecycle == Offered || quest.Lifecycle == Declined || quest.Lifecycle == Active))
      candidates.push_back(&quest);
  // Returning before the decode means that an empty table is no error when nothing needs binding.
  if (candidates.empty()) return;
  const std::vector<std::uint8_t> table = VuldoDosMigrationsV01::DecodeRecord(
      legacy.CityQuestsBase64, TableLength, "DOS_RETAINED_CITY_GIVER_RECORD_SHAPE_INVALID");
  RequireData(table.size() == TableLength, "DOS_RETAINED_CITY_GIVER_RECORD_SHAPE_INVALID");
  std::vector<std::pair<VuldoQuestInstanceRuntimeStateV01*, std::uint32_t>> matched;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto r = std::span<const std::uint8_t>(table).subspan(i * RecordLength, RecordLength);
    const std::string digest = Sha256HexLower(r);
    for (VuldoQuestInstanceRuntimeStateV01* quest : candidates) {
      if (quest->OriginalDosRecordSha256 != digest) continue;
      const Location* city = LocationAt(locations, r[37]);
      // A matching hash is not enough: the record's city and the tavern found from its word must
      // also be the quest's origin.
      RequireData(city != nullptr && city->LocationId == quest->OriginLocationId,
                  "DOS_RETAINED_CITY_GIVER_ORIGIN_MISMATCH");
      const std::uint32_t giver = U32(r, 16);
      const auto slice = index.RequireInteriorSlice(city->DestinationMapId);
      RequireData(ResolveBuilding(slice->InteriorSlice, giver, 0).InteriorMapId == quest->OriginMapId,
                  "DOS_RETAINED_CITY_GIVER_MAP_MISMATCH");
      matched.emplace_back(quest, giver);
    }
  }
  // Counts quests, not pairs, because identical records match more than once. The same record in
  // slots 0 and 2 can belong to two quests, giving four pairs but two ids, and each pair carries
  // the same word.
  std::set<std::string> ids;
  for (const auto& [quest, giver] : matched) ids.insert(quest->QuestInstanceId);
  RequireData(ids.size() == candidates.size(), "DOS_RETAINED_CITY_GIVER_ORIGINAL_RECORD_UNAVAILABLE");
  // Written once every candidate has its record, so a failure above leaves all quests as they
  // were.
  for (const auto& [quest, giver] : matched) quest->OriginalGiverBuildingIdentity = giver;
}

}  // namespace vuldo::VuldoDosCityQuestMigrationV01
