/*
 * Turns the classic table of palace quests into the game's own generated quests. ReadFactories
 * walks the fixed-length records, picks pending or accepted ones by a flag, checks them and builds
 * a factory from each; its two maps carry state words and local destinations, keyed by quest id.
 * Apply adds the pending offers to the stock once, guarded by a version field. ApplyAcceptedRemote
 * has no such guard: it restores accepted and failed quests and recognises by id those already
 * present. Both finish reading and checking before they add anything to the quest state.
 */
#include "newgame/classic/dos_palace_quest_migration.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "maps/settlements/building_names.h"
#include "newgame/classic/dos_migrations.h"
#include "quests/generated/generated_quest_generator.h"
#include "quests/rules/restores.h"
#include "source/saves/dos_save_records.h"
#include "world/palaces/palace_registry.h"

namespace vuldo::VuldoDosPalaceQuestStockMigrationV01 {

namespace {

using VuldoDosSaveReaderV01::U16;
using VuldoDosSaveReaderV01::U32;
using Location = VuldoWorldLocationDefinitionV02;
using Factory = VuldoGeneratedQuestFactoryV01;
using Family = VuldoQuestFamilyV01;

using VuldoDosMigrationsV01::LocationAt;

constexpr std::string_view Unsupported = "DOS_PALACE_PENDING_RECORD_UNSUPPORTED:";

// Matches the full message text, so rewording either error where it is raised would turn a skipped
// record into a failed migration.
bool IsFailureOwnerMissing(const Error& failure) {
  return failure.Message() == "DOS_PALACE_FAILURE_RETRY_OWNER_MISSING" ||
         failure.Message() == "DOS_PALACE_FAILURE_RETRY_OWNER_AMBIGUOUS";
}

// One record of the table with the parts of its state word.
struct Record {
  // A view into the decoded table, which must outlive the record.
  std::span<const std::uint8_t> R;
  std::uint16_t State = 0;
  std::int32_t L = 0;
  std::int32_t T = 0;
  std::int32_t P = 0;

  // State is declared before L, T and P because they are computed from it during construction. A
  // state word of 0x7A80 gives L = 2, T = 5 and P = 7, with both flag bits clear.
  explicit Record(std::span<const std::uint8_t> bytes)
      : R(bytes), State(U16(bytes, 4)), L((State >> 6) & 3), T((State >> 9) & 7), P((State >> 12) & 15) {}

  bool Returning() const { return (State & 0x20) != 0; }
  bool CityBit() const { return (State & 0x100) != 0; }
  std::uint32_t D(std::size_t at) const { return U32(R, at); }
  std::uint32_t W(std::size_t at) const { return U16(R, at); }

  // P 7 is left out, so no record is both remote and local.
  bool Remote() const { return (T == 0 || T == 1 || T == 3) && (P <= 3 || P == 6); }
  // The accepted ranges depend on T. For T 5, byte 39 is at most 23, byte 40 must repeat its
  // lowest bit and the word at 6 its whole value: a 7 needs 1 and 7 there.
  bool Local() const {
    if (P != 7) return false;
    if (T == 4) return R[46] <= 7 && R[47] >= 24 && R[47] <= 41 && R[49] <= 7 && W(50) < 2;
    if (T == 5)
      return R[46] <= 7 && R[47] == 0 && R[49] <= 7 && W(50) <= 1 && R[39] <= 23 && R[40] == (R[39] & 1) &&
             W(6) == R[39] && W(34) < 8;
    if (T == 6) return W(46) == 0 && R[49] == 0 && W(50) == 2;
    return false;
  }
};

// The selection rule of accepted records; false to skip the record silently. Reads the dungeon of an
// accepted local quest.
bool SelectAccepted(const VuldoDosLegacyStateV01& legacy, std::span<const std::uint8_t> table,
                    const Record& q, const VuldoWorldLocationRegistryV02& locations,
                    std::optional<SavedLocalDestination>& destination) {
  // L 1 and 3 are accepted quests, 3 being the failed ones; L 2 belongs to the pending pass.
  if (q.L != 1 && q.L != 3) return false;
  // Shifting by 10 keeps the upper two bits of T, so a result of 2 covers T 4 and 5. T 6 is named
  // separately because it gives 3, as T 7 would.
  if (q.P == 7 && (((q.State >> 10) & 3) == 2 || q.T == 6)) {
    // Read into a local first, so that the caller's destination stays empty unless the read
    // succeeds.
    SavedLocalDestination read;
    if (q.Returning() || q.CityBit() || !TryReadSavedLocalDestination(legacy, table, q.R, locations, read))
      return false;
    destination = std::move(read);
  } else if (!((q.P <= 3 || q.P == 6) && (q.T == 0 || q.T == 1 || q.T == 3))) {
    return false;
  }
  if (q.T == 3 && !HasSavedOriginalEscortPortrait(legacy, table, q.R, q.L == 1)) return false;
  if (q.L == 3 && (q.T == 3 || destination)) {
    try {
      // The time is dropped here; the call only finds out whether it can be read. A missing or
      // ambiguous owner skips the record, while any other error stops the migration.
      static_cast<void>(ReadFailedPalaceRetry(legacy, q.T, q.R[37]));
    } catch (const Error& failure) {
      if (IsFailureOwnerMissing(failure)) return false;
      throw;
    }
  }
  return true;
}

// The shape checks of a selected record.
bool Supported(const Record& q, bool accepted, bool local, bool remote, bool destination_read) {
  const auto& r = q.R;
  if (q.CityBit() || (!accepted && q.Returning())) return false;
  // Among accepted quests, only those with T 1 may carry the returning flag; the line above
  // refuses it for pending ones.
  if (accepted && q.Returning() && q.T != 1) return false;
  if (!local && !remote) return false;
  // A local quest stays at its origin, so bytes 36 and 37 match. A non-zero value at 20 is allowed
  // only when the saved destination was read.
  if (local)
    return (q.D(20) == 0 || destination_read) && r[36] == r[37] && (q.T == 5 || q.W(6) == 0) && r[48] >= 1 &&
           r[48] <= 24;
  // Destination and origin must differ but share a province: a XOR of at most 31 touches just the
  // slot bits. 69 and 74 give 15 and pass; 69 and 101 give 32 and fail.
  if (r[36] == r[37] || (r[36] ^ r[37]) > 31 || r[46] > 7 || q.W(34) > 7 || r[41] > 1) return false;
  if ((q.T == 0 || q.T == 1) && q.W(6) > 4) return false;
  // The same relation rule that Local applies to T 5.
  if (q.T == 3 && (r[39] > 23 || r[40] != (r[39] & 1) || q.W(6) != r[39])) return false;
  return true;
}

// Needs pool 0, 1 or 3. The caller handles 2 and 6 another way, so the last case stands for 3.
std::string_view NameFamily(std::int32_t pool) {
  return pool == 0 ? "TAVERN" : pool == 1 ? "EQUIP" : "TEMPLE";
}

// Copies an already checked record into a factory; codes that its kind does not use become -1,
// which keeps them apart from a real 0. Some offsets change meaning with T: the word at 6 is a
// reward band for remote T 0 and 1, but repeats the relation code for T 3 and 5.
Factory BuildFactory(const VuldoNewGameStateV01& game, const Record& q, std::size_t i, bool local,
                     const VuldoGeneratedQuestFamilyDefinitionV01& family, const Location& origin,
                     const VuldoPalaceDefinitionV01& palace) {
  const auto& r = q.R;
  const bool remote = !local;
  const bool relation = q.T == 3 || q.T == 5;
  const std::string hash = Sha256HexLower(r);
  const std::uint32_t rng = game.QuestRuntime().QuestRngState;
  Factory f;
  // The id joins the table index with the first 16 hex digits of the record's hash. The same bytes
  // at the same place give the same id on every load, which ApplyAcceptedRemote relies on.
  f.QuestInstanceId = fmt::format("{}{:02}-{}", Factory::ClassicInstancePrefix, i,
                                  ToUpper(std::string_view(hash).substr(0, 16)));
  f.DefinitionId = family.FamilyId;
  f.Family = Family::Palace;
  f.SourceTypeIndex = q.T;
  f.OriginLocationId = origin.LocationId;
  f.OriginMapId = palace.PalaceMapId;
  f.OriginProvinceIndex = r[37] / 32;
  f.OriginSourceSlot = r[37] % 32;
  f.WorldMinutes = q.D(8);
  f.DisplayLevel = game.Rpg.DisplayLevel();
  f.SourceCandidatePoolIndex = q.P;
  f.DeadlineWorldMinutes = q.D(12);
  // The caller has already refused values from 0x80000000 up, so the cast cannot turn negative.
  f.RewardGold = static_cast<std::int32_t>(q.D(24));
  f.OriginalDosRecordSha256 = hash;
  f.OriginalGeneratedIdentityCode = q.D(0);
  f.OriginalConstructorBandIndex = q.T == 4 || q.T == 5 || remote ? r[46] : -1;
  f.OriginalClassCode = q.T == 4 ? r[47] : -1;
  f.OriginalTargetEntityId = local ? r[48] : -1;
  f.LocalDungeonVariant = local ? r[49] : -1;
  f.OriginalLocalSubtype = local ? static_cast<std::int32_t>(q.W(50)) : -1;
  f.OriginalGenderFlag = relation ? r[40] : -1;
  f.OriginalRelationCode = relation ? r[39] : -1;
  // Three outcomes: the stored byte for T 3 and 5, 0 for T 4 and for remote T 0 and 1, and -1 for
  // T 6.
  f.OriginalContextCoefficient = relation ? r[38] : q.T == 4 || remote ? 0 : -1;
  f.OriginalOpponentCode = q.T == 5 || remote ? static_cast<std::int32_t>(q.W(34)) : -1;
  f.OriginalRewardBandIndex = remote && q.T <= 1 ? static_cast<std::int32_t>(q.W(6)) : -1;
  f.OriginalDestinationEligibilityFlag = remote && r[41] != 0;
  if (remote) {
    f.OriginalRemoteDestinationCode = r[36];
    f.OriginalRemoteTargetDword = q.D(20);
  }
  // Nothing is drawn from the generator here, so the states before and after are both the game's
  // current one.
  f.QuestRngPrestate = rng;
  f.QuestRngState = rng;
  return f;
}

}  // namespace

std::vector<VuldoGeneratedQuestStockEntryV01> ReadFactories(
    const VuldoNewGameStateV01& game, const VuldoQuestRegistryV01& registry,
    const VuldoWorldLocationRegistryV02& locations, bool accepted_remote,
    std::map<std::string, std::uint16_t>& lifecycles,
    std::map<std::string, SavedLocalDestination>& committed_locals) {
  // Used when the game has no legacy record; declared here so that the reference bound to it stays
  // valid through the function.
  const VuldoDosLegacyStateV01 empty;
  const VuldoDosLegacyStateV01& legacy = game.Universal.DosLegacy ? *game.Universal.DosLegacy : empty;
  const std::vector<std::uint8_t> table = VuldoDosMigrationsV01::DecodeRecord(
      legacy.PalaceQuestsBase64, TableLength, "DOS_PALACE_STOCK_BASE64_INVALID",
      "DOS_PALACE_STOCK_RECORD_SHAPE_INVALID");
  // Both maps describe this call alone, so entries from an earlier one are dropped.
  lifecycles.clear();
  committed_locals.clear();
  std::vector<VuldoGeneratedQuestStockEntryV01> entries;
  std::unique_ptr<VuldoPalaceRegistryV01> palaces;
  for (std::size_t i = 0; i + RecordLength <= table.size(); i += RecordLength) {
    const std::size_t index = i / RecordLength;
    const Record q(std::span<const std::uint8_t>(table).subspan(i, RecordLength));
    const auto& r = q.R;
    // Raises an error when `ok` is false, with the record's index after the code: the third record
    // gives "DOS_PALACE_PENDING_RECORD_UNSUPPORTED:2".
    const auto fail = [index](bool ok, std::string_view code) { RequireData(ok, "{}{}", code, index); };

    std::optional<SavedLocalDestination> destination;
    if (!accepted_remote && q.L != 2) continue;
    if (accepted_remote && !SelectAccepted(legacy, table, q, locations, destination)) continue;

    const bool local = q.Local();
    const bool remote = !local && q.Remote();
    // Up to here an unwanted record is skipped silently. Once selected, it must pass every check,
    // or the whole read fails.
    fail(Supported(q, accepted_remote, local, remote, destination.has_value()), Unsupported);

    if (remote) {
      // A XOR below 65536 means that both values share their upper 16 bits: 0x00120001 and
      // 0x00120034 give 0x35.
      if (q.P == 2 || q.P == 6)
        fail(q.W(20) == 1 && (q.D(20) ^ q.D(0)) < 65536, "DOS_PALACE_PENDING_SPECIAL_TARGET_INVALID:");
      else
        static_cast<void>(VuldoSettlementBuildingNameAuthorityV01::FormatTemplate(NameFamily(q.P), r[22],
                                                                                  r[23], r[36], "CITYSTATE"));
      fail(LocationAt(locations, r[36]) != nullptr, "DOS_PALACE_PENDING_DESTINATION_UNAVAILABLE:");
    }
    // The start must fall halfway through a day of 1440 minutes: 2160 passes, as 2160 - 1440 =
    // 720. The deadline may equal the start, and the reward must fit a signed 32-bit number.
    fail(q.D(8) % 1440 == 720 && q.D(12) >= q.D(8) && q.D(24) < 0x80000000u,
         "DOS_PALACE_PENDING_TIME_OR_REWARD_UNSUPPORTED:");

    const Location* origin = LocationAt(locations, r[37]);
    fail(origin != nullptr, "DOS_PALACE_PENDING_ORIGIN_UNAVAILABLE:");
    // Built for the first record that gets this far and reused for later ones, so a table with
    // nothing selected needs no registry.
    if (!palaces)
      palaces = std::make_unique<VuldoPalaceRegistryV01>(VuldoPalaceRegistryV01::Build(locations));
    const VuldoPalaceDefinitionV01& palace = palaces->Require(origin->LocationId);
    // Ties the record to the palace found through byte 37.
    fail(q.D(30) == palace.RulerSeed, "DOS_PALACE_PENDING_RULER_SEED_MISMATCH:");

    const VuldoGeneratedQuestFamilyDefinitionV01* family =
        VuldoDosMigrationsV01::ClassicFamily(registry, Family::Palace, q.T);
    fail(family != nullptr, Unsupported);
    if (q.T == 3 || q.T == 5) {
      // Two neighbouring codes share a cell: 16 and 17 both give row 2, column 2. Codes up to 23
      // reach rows 0 to 3. The sizes are tested before the cell is read and compared with byte 38.
      const std::size_t row = r[39] / 6;
      const std::size_t column = (r[39] / 2) % 3;
      fail(row < family->LevelBandValues.size() && column < family->LevelBandValues[row].size() &&
               family->LevelBandValues[row][column] == r[38],
           "DOS_PALACE_PENDING_RELATION_COEFFICIENT_MISMATCH:");
    }

    Factory factory = BuildFactory(game, q, index, local, *family, *origin, palace);
    factory.Validate();
    // The id serves as key here, before the factory is moved away below.
    lifecycles[factory.QuestInstanceId] = q.State;
    if (destination) committed_locals[factory.QuestInstanceId] = *destination;
    entries.push_back({std::move(factory), std::nullopt});
  }
  return entries;
}

// Packs the origin again: province 2, slot 5 gives 69, the value that byte 37 held.
std::int64_t ReadFailedRemoteRetry(const VuldoDosLegacyStateV01& legacy, const Factory& factory) {
  return ReadFailedPalaceRetry(legacy, factory.SourceTypeIndex,
                               factory.OriginProvinceIndex * 32 + factory.OriginSourceSlot);
}

std::int32_t Apply(VuldoNewGameStateV01& game, const VuldoQuestRegistryV01& registry,
                   const VuldoWorldLocationRegistryV02& locations) {
  auto& legacy = game.Universal.DosLegacy;
  if (!VuldoDosMigrationsV01::NeedsMigration(legacy, legacy ? legacy->PalaceQuestStockMigrationVersion : 0,
                                             "DOS_PALACE_STOCK_MIGRATION_VERSION_UNSUPPORTED"))
    return 0;
  std::map<std::string, std::uint16_t> lifecycles;
  std::map<std::string, SavedLocalDestination> locals;
  // Passing false selects the pending records, for which `locals` stays empty.
  std::vector<VuldoGeneratedQuestStockEntryV01> offers =
      ReadFactories(game, registry, locations, false, lifecycles, locals);
  VuldoQuestRuntimeStateV01& quests = game.QuestRuntime();
  auto& stock = quests.GeneratedQuestStock;
  constexpr std::string_view conflict = "DOS_PALACE_PENDING_NATIVE_STOCK_CONFLICT";
  // Offers already held count too: 3 held and 2 new make 5 and are refused.
  RequireData(stock.size() + offers.size() <= 4, "{}", conflict);
  // A palace may have one pending offer at a time, so two different quests from the same palace
  // map still conflict.
  const auto same_giver = [](const Factory& a, const Factory& b) {
    return a.Family == b.Family && a.OriginMapId == b.OriginMapId;
  };
  for (std::size_t a = 0; a < offers.size(); ++a) {
    const Factory& offer = offers[a].Factory;
    for (std::size_t b = a + 1; b < offers.size(); ++b)
      RequireData(!same_giver(offer, offers[b].Factory), "{}", conflict);
    RequireData(!quests.QuestInstances.contains(offer.QuestInstanceId), "{}", conflict);
    for (const VuldoGeneratedQuestStockEntryV01& held : stock)
      RequireData(held.Factory.QuestInstanceId != offer.QuestInstanceId && !same_giver(held.Factory, offer),
                  "{}", conflict);
  }
  const auto added = static_cast<std::int32_t>(offers.size());
  // Reached after the last check, so a conflict leaves the stock as it was.
  for (VuldoGeneratedQuestStockEntryV01& offer : offers) stock.push_back(std::move(offer));
  // Set even when no offer was found, so later loads do not read the table for offers again.
  legacy->PalaceQuestStockMigrationVersion = CurrentVersion;
  return added;
}

std::int32_t ApplyAcceptedRemote(VuldoNewGameStateV01& game, const VuldoQuestRegistryV01& registry,
                                 const VuldoWorldLocationRegistryV02& locations,
                                 const SourceBinder& bind_source) {
  if (!game.Universal.DosLegacy) return 0;
  std::map<std::string, std::uint16_t> lifecycles;
  std::map<std::string, SavedLocalDestination> locals;
  const std::vector<VuldoGeneratedQuestStockEntryV01> factories =
      ReadFactories(game, registry, locations, true, lifecycles, locals);
  VuldoQuestRuntimeStateV01& quests = game.QuestRuntime();

  // Everything that restoring one quest needs. The list is completed before the first restore, so
  // an error in a later record leaves no earlier quest restored alone.
  struct Restore {
    VuldoGeneratedQuestOfferV01 Offer;
    bool Returning = false;
    std::int64_t Start = 0;
    std::string Journal;
    std::optional<std::int64_t> RetryAt;
  };
  std::vector<Restore> restores;
  for (const VuldoGeneratedQuestStockEntryV01& entry : factories) {
    const Factory& factory = entry.Factory;
    if (const auto held = quests.QuestInstances.find(factory.QuestInstanceId);
        held != quests.QuestInstances.end()) {
      // The id holds just 16 of the hash's 64 digits, so the whole hash is compared before the
      // quest counts as already restored.
      RequireData(held->second.OriginalDosRecordSha256 == factory.OriginalDosRecordSha256,
                  "DOS_PALACE_ACCEPTED_NATIVE_IDENTITY_CONFLICT");
      continue;
    }
    // A quest cannot be on offer and accepted at once; the same id in the stock is refused.
    RequireData(std::ranges::none_of(quests.GeneratedQuestStock,
                                     [&](const VuldoGeneratedQuestStockEntryV01& held) {
                                       return held.Factory.QuestInstanceId == factory.QuestInstanceId;
                                     }),
                "DOS_PALACE_ACCEPTED_NATIVE_STOCK_CONFLICT");
    // ReadFactories stores a state word for each factory it returns, so the key is present.
    const std::uint16_t state = lifecycles.at(factory.QuestInstanceId);
    const bool failed = ((state >> 6) & 3) == 3;
    std::optional<std::int64_t> retry;
    if (failed) retry = ReadFailedRemoteRetry(*game.Universal.DosLegacy, factory);
    std::optional<std::int32_t> local_index;
    std::optional<std::string> local_name;
    // Remote quests have no saved destination, and both optionals stay empty for them.
    if (const auto local = locals.find(factory.QuestInstanceId); local != locals.end()) {
      local_index = local->second.LocalIndex;
      local_name = local->second.Name;
    }
    VuldoGeneratedQuestOfferV01 offer = VuldoGeneratedQuestOfferGeneratorV01::RestoreCommittedPalaceFactory(
        registry, bind_source(factory), factory, local_index, local_name);
    offer.OriginalStockManaged = true;
    // Checked at the quest's own start time, not at the current one.
    offer.Validate(registry, factory.WorldMinutes);
    // Must come before the offer is moved into the list, since it reads the offer's context and
    // generator state.
    std::string journal = VuldoDosMigrationsV01::JournalText(
        registry, factory.DefinitionId, offer.DialogueContext.value(), offer.QuestRngState);
    // A failed quest is not passed on as returning, whatever its flag bit says; it carries a retry
    // time instead.
    restores.push_back(
        {std::move(offer), (state & 0x20) != 0 && !failed, factory.WorldMinutes, std::move(journal), retry});
  }
  const std::int64_t now = game.Universal.WorldMap.WorldMinutes;
  for (const Restore& restore : restores)
    VuldoQuestRuntimeV01::RestoreOriginalPalaceQuest(registry, {quests, game.Journal, now}, restore.Offer,
                                                     restore.Returning, restore.Start, restore.Journal,
                                                     restore.RetryAt);
  // Quests found already restored are not counted, so a repeated load with nothing new gives 0.
  return static_cast<std::int32_t>(restores.size());
}

}  // namespace vuldo::VuldoDosPalaceQuestStockMigrationV01
