// The conversion itself: the character rebuilt through creation and commit, then what the save knows
// written over it, the classic records kept, the resume point, the migrations and the production check.
#include "newgame/classic/dos_save_converter.h"

#include <algorithm>
#include <set>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/text/base64.h"
#include "newgame/character_creation.h"
#include "newgame/classic/dos_migrations.h"
#include "newgame/persistence.h"
#include "newgame/portrait.h"
#include "rules/items/door_keys.h"
#include "rules/play/first_person.h"
#include "rules/rpg/rule_math.h"
#include "rules/rpg/spellmaker/custom_spells.h"

namespace vuldo::VuldoDosSaveConverterV01 {

namespace {

namespace Reader = VuldoDosSaveReaderV01;
namespace Creation = VuldoCharacterCreationRuntimeV01;

// Character creation is never seeded with zero; a save that holds a zero seed gets this fixed one,
// so converting it again starts from the same seed.
constexpr std::uint32_t kZeroSeedReplacement = 1103515245;
constexpr std::size_t kCustomRecordLength = 85;

// An artifact record counts as empty in two forms, all zeros or equal to the fixed 19-byte empty
// record. Without the second test, a save with no artifact quest could still raise the quest
// warning.
bool QuestRecordsPresent(const VuldoDosSaveSlotV01& source) {
  const VuldoDosPlayerDataV01& d = source.PlayerData;
  const auto& artifact = d.ArtifactQuest;
  const bool artifactSet = !Reader::IsZero(artifact) &&
                           !std::equal(artifact.begin(), artifact.end(), EmptyArtifactQuestRecord.begin(),
                                       EmptyArtifactQuestRecord.end());
  return !Reader::IsZero(d.MainQuest) || !Reader::IsZero(d.CityQuests) || !Reader::IsZero(d.PalaceQuests) ||
         !Reader::IsZero(source.JournalBytes) || artifactSet;
}

// Identity comes from the save, the rest from the ordinary creation steps: candidate, points,
// confirmation, commit. `Convert` has checked the race, class and face ranges before this runs.
VuldoNewGameStateV01 RebuildCharacter(const VuldoDosSaveSlotV01& source, const ConvertInputs& in) {
  const VuldoDosPlayerRecordV01& p = source.Player;
  VuldoCharacterCreationDraftV01 draft =
      Creation::New(p.RandomSeed == 0 ? kZeroSeedReplacement : p.RandomSeed);
  draft.Choice.Name = p.Name;
  draft.Choice.RaceId = p.RaceId;
  draft.Choice.ClassId = p.ClassId();
  draft.Choice.SexVariant = p.Female;
  draft.Choice.ClassPath = VuldoCharacterCreationPathV01::DirectClassSelection;
  draft.Choice.PortraitId = Creation::PortraitId(p.RaceId, p.Female, p.FaceIndex);
  Creation::GenerateCandidate(*in.Registry, draft);
  // The points are dealt only so that the commit accepts the draft; the save's attributes replace them.
  while (draft.AttributePool > 0) {
    // One point to each attribute in turn until the pool is dry: with 10 points and eight
    // attributes, the first two get 2 and the others 1. A refused point throws, so the outer loop
    // cannot spin on a pool that no longer shrinks.
    for (const std::string& attribute : in.Registry->Attributes) {
      if (draft.AttributePool == 0) break;
      RequireOperation(Creation::Allocate(*in.Registry, draft, attribute, 1),
                       "DOS_SAVE_CANONICAL_CHARACTER_INITIALIZATION_FAILED");
    }
  }
  draft.Confirmed = true;
  return VuldoNewGameLoadoutResolverV01::Commit(draft, *in.Loadouts, *in.Settings);
}

// The maximums are written first because the current values are cut to them: a save with 60 health
// and a maximum of 50 resumes at 50.
void ApplyVitals(const VuldoDosPlayerRecordV01& p, const VuldoGlobalRpgRegistryV01& registry,
                 VuldoGlobalRpgStateV01& rpg) {
  // The save's arrays are matched to attribute names by position alone, so the order of the
  // registry's attributes matters. `Convert` has checked that the lengths agree.
  for (std::size_t i = 0; i < registry.Attributes.size(); ++i) {
    rpg.AttributesEncoded[registry.Attributes[i]] = p.CurrentAttributesEncoded[i];
    rpg.AttributeRecoveryCeilingsEncoded[registry.Attributes[i]] = p.BaseAttributesEncoded[i];
  }
  rpg.StoredLevel = p.StoredLevel;
  rpg.Experience = p.Experience;
  rpg.Derived.MaximumHealth = p.MaximumHealth;
  rpg.Derived.MaximumMagicka = p.MaximumMagicka;
  const std::uint8_t strength = p.CurrentAttributesEncoded[0];
  const std::uint8_t endurance = p.CurrentAttributesEncoded[5];
  // Maximum fatigue is not read from the save but worked out from the current encoded strength and
  // endurance: 50 and 40 give 64 × 90 = 5760. The stored fatigue is then limited by it.
  rpg.Derived.MaximumFatigueStored = 64 * (std::int32_t{strength} + std::int32_t{endurance});
  rpg.Derived.MaximumFatigueDisplay = VuldoGlobalRpgMathV01::FatigueDisplay(strength, endurance);
  rpg.Health = std::min<std::int32_t>(p.Health, rpg.Derived.MaximumHealth);
  rpg.Magicka = std::min<std::int32_t>(p.Magicka, rpg.Derived.MaximumMagicka);
  rpg.FatigueStored = std::min<std::int32_t>(p.FatigueStored, rpg.Derived.MaximumFatigueStored);
  rpg.MagicalShieldPoints = p.ShieldValue;
}

// True when the save shows a condition that `restored` does not cover, be it a status flag, a
// running counter or any active effect bits. Flag bit 14 is left out of the comparison and raises
// no warning by itself.
bool ConditionsWarning(const VuldoDosPlayerRecordV01& p, std::int32_t restored) {
  const std::uint32_t flags = p.StatusFlags & ~(1u << 14);
  if ((flags & ~static_cast<std::uint32_t>(restored)) != 0 || p.ActiveEffects != 0) return true;
  for (std::size_t i = 0; i < p.StatusCounters.size(); ++i) {
    if (p.StatusCounters[i] == 0) continue;
    // Counters 0, 1, 2 and 7 belong to the four conditions that can be restored, and their mask
    // bit is 1 shifted by the index. Any other counter that is not zero warns at once.
    const std::int32_t bit = i == 0 ? 1 : i == 1 ? 2 : i == 2 ? 4 : i == 7 ? 128 : 0;
    if (bit == 0 || (restored & bit) == 0) return true;
  }
  return false;
}

// Every non-empty record must read as a custom spell: one that does not would break the spellbook each time
// it lists the character's spells, so it is cleared, and reported.
bool KeepCustomSpells(const VuldoDosSaveSlotV01& source, const VuldoGlobalRpgRegistryV01& registry,
                      VuldoGlobalRpgStateV01& rpg) {
  // With no custom spells in the save, the records that the commit left in the state stay as they
  // are.
  if (Reader::IsZero(source.CustomSpellBytes)) return false;
  bool broken = false;
  rpg.CustomSpellRecordsBase64.clear();
  const std::vector<std::uint8_t> empty(kCustomRecordLength, 0);
  for (std::size_t i = 0; i < VuldoGlobalRpgStateV01::MaximumCustomSpells; ++i) {
    // The records lie end to end, 85 bytes each, so record 2 starts at byte 170.
    const std::span<const std::uint8_t> record(source.CustomSpellBytes.data() + kCustomRecordLength * i,
                                               kCustomRecordLength);
    bool valid = true;
    if (!Reader::IsZero(record)) {
      try {
        (void)VuldoSpellmakerRuntimeV01::DeserializeCustomSpell(registry, record);
      } catch (const Error&) {
        valid = false;
        broken = true;
      }
    }
    // A broken record is replaced by zeros, not dropped: custom spell ids are positions in this
    // list, and a gap closed here would make later ids name the wrong spell.
    rpg.CustomSpellRecordsBase64.push_back(ToBase64(valid ? record : std::span<const std::uint8_t>(empty)));
  }
  return broken;
}

// Runs after `KeepCustomSpells`, whose list decides which custom ids exist. The set removes
// duplicate ids and puts them in rising order, so the spell selected at the end is the lowest id
// kept.
void ApplySpellbook(const VuldoDosPlayerRecordV01& p, VuldoNewGameStateV01& state) {
  const std::size_t records = state.Rpg.CustomSpellRecordsBase64.size();
  std::set<std::uint8_t> ids(p.KnownSpellIds.begin(), p.KnownSpellIds.end());
  state.Rpg.Spellbook.clear();
  for (const std::uint8_t id : ids) {
    // Ids below 64 are accepted as they are; from 128 up, the low seven bits index the custom
    // records, so 130 needs at least three of them. The ids 64 to 127 name nothing and fail the
    // conversion.
    const bool valid = id < 64 || (id >= 128 && std::size_t{static_cast<std::uint8_t>(id & 0x7F)} < records);
    RequireData(valid, "DOS_SAVE_KNOWN_SPELL_ID_INVALID");
    // A custom id whose record was cleared names no spell any more.
    if (id >= 128) {
      const auto bytes = TryParseBase64(state.Rpg.CustomSpellRecordsBase64[id & 0x7F]);
      if (!bytes || Reader::IsZero(*bytes)) continue;
    }
    state.Rpg.Spellbook.push_back(id);
  }
  state.SelectedSpellId.reset();
  if (!state.Rpg.Spellbook.empty()) state.SelectedSpellId = state.Rpg.Spellbook.front();
}

// Every item goes into two lists, the rule state's and the player's inventory, and both are
// emptied first so that nothing from the starting loadout remains.
void ApplyItems(const VuldoDosSaveSlotV01& source, const VuldoItemCatalogV01* catalog,
                VuldoNewGameStateV01& state) {
  VuldoPlayerStateV01& player = state.Dungeon.Player;
  state.Rpg.Items.clear();
  player.Inventory.clear();
  player.EquippedWeaponId.clear();
  player.WeaponState = VuldoWeaponState::Sheathed;
  for (const VuldoDosInventoryItemV01& record : source.Player.Inventory) {
    VuldoRpgItemStateV01 item = ConvertItem(source, record, catalog);
    std::optional<std::int32_t> condition;
    // A maximum of zero marks an item without wear. It is added with no condition at all, which
    // differs from a condition of zero.
    if (item.MaximumCondition != 0) condition = item.CurrentCondition;
    player.Add(item.ItemId, 1, condition, false);
    if (item.Equipped && item.OriginalCategory == VuldoRpgItemCategoryV01::Weapon)
      RequireData(player.EquipWeapon(item.ItemId), "DOS_SAVE_EQUIPPED_WEAPON_INVALID");
    // Last in the loop, because the move empties `item`, whose id and category the lines above
    // still need.
    state.Rpg.Items.push_back(std::move(item));
  }
}

void ApplyDoorKeys(const VuldoDosPlayerDataV01& d, VuldoPlayerStateV01& player) {
  // The keyring is either absent or 14 bytes, of which only the first 12 are read as keys.
  RequireData(d.Keyring.empty() || d.Keyring.size() == 14, "DOS_SAVE_KEYRING_LENGTH_INVALID");
  player.DoorKeyInventory.clear();
  player.DoorKeyInventoryVersion = 1;
  for (std::size_t i = 0; i < std::min<std::size_t>(12, d.Keyring.size()); ++i) {
    const std::uint8_t key = d.Keyring[i];
    // The empty marker is tested before the zero check: an empty slot is skipped, while a zero
    // byte is neither empty nor a key and fails.
    if (key == DosEmptyKeySlot) continue;
    RequireData(key != 0, "DOS_SAVE_KEY_ID_INVALID");
    player.AddDoorKey(VuldoDoorKeyRuntimeV01::ResolveKeyId(key));
  }
}

// Copies the finished rule state into the player and the first-person hands, which hold values of
// their own. It has to follow the vitals, spells and items; a change made to those after it would
// not reach the copies.
void SynchronizePlayer(VuldoNewGameStateV01& state) {
  VuldoPlayerStateV01& player = state.Dungeon.Player;
  const VuldoGlobalRpgStateV01& rpg = state.Rpg;
  player.MaximumHealth = rpg.Derived.MaximumHealth;
  player.Health = rpg.Health;
  player.MaximumMagicka = rpg.Derived.MaximumMagicka;
  player.Magicka = rpg.Magicka;
  player.MaximumFatigue = rpg.Derived.MaximumFatigueStored;
  player.Fatigue = rpg.FatigueStored;
  VuldoFirstPersonSessionStateV01& hands = state.Universal.FirstPerson;
  hands.EquippedItemDefinitionId = player.EquippedWeaponId;
  hands.Family = VuldoFirstPersonEquipmentResolverV01::Resolve(hands.EquippedItemDefinitionId);
  hands.SelectedSpellId = state.SelectedSpellId;
}

std::string Base64Of(const std::vector<std::uint8_t>& bytes) { return ToBase64(bytes); }

// Keeps the classic records in their raw form, including those already converted in part, since
// the migrations read them from here. A current world without bytes becomes an empty string.
VuldoDosLegacyStateV01 LegacyRecords(const VuldoDosSaveSlotV01& source) {
  VuldoDosLegacyStateV01 legacy;
  legacy.SourceSlot = source.SlotNumber;
  legacy.DecodedEngineBase64 = Base64Of(source.DecodedEngineBytes);
  legacy.CurrentWorldBase64 =
      source.CurrentWorld.Bytes().empty() ? std::string() : source.CurrentWorld.ToBase64();
  for (const auto& [name, hash] : source.SourceFileSha256) legacy.SourceFileSha256[name] = hash;
  legacy.StatesBase64 = Base64Of(source.StatesBytes);
  legacy.AutomapBase64 = Base64Of(source.AutomapBytes);
  legacy.CityDataBase64 = Base64Of(source.CityDataBytes);
  legacy.JournalBase64 = Base64Of(source.JournalBytes);
  legacy.MainQuestBase64 = Base64Of(source.PlayerData.MainQuest);
  legacy.CityQuestsBase64 = Base64Of(source.PlayerData.CityQuests);
  legacy.PalaceQuestsBase64 = Base64Of(source.PlayerData.PalaceQuests);
  legacy.ArtifactQuestBase64 = Base64Of(source.PlayerData.ArtifactQuest);
  for (const auto& [name, bytes] : source.OptionalSidecars) legacy.SidecarsBase64[name] = Base64Of(bytes);
  return legacy;
}

}  // namespace

// World mode 4 alone does not decide it: a slot whose return leads to the wilderness has no
// settlement to look up.
bool NeedsSettlementSourceIndex(const VuldoDosSaveSlotV01& source) {
  return source.PlayerData.WorldMode == 4 && !source.PlayerData.ReturnToWilderness();
}

// The steps build on each other: creation gives a valid game, the save's values replace its parts,
// the player copy follows, and only then come the classic records, the resume point and the
// migrations. The state stays local until it has passed validation, so a failure on the way hands
// nothing half-made to the caller.
VuldoDosSaveConversionResultV01 Convert(const VuldoDosSaveSlotV01& source, const ConvertInputs& in) {
  RequireArgument(in.Registry != nullptr, "registry", "registry");
  RequireArgument(in.Loadouts != nullptr, "loadouts", "loadouts");
  RequireArgument(in.Settings != nullptr, "settings", "settings");
  const VuldoDosPlayerRecordV01& p = source.Player;
  const std::size_t attributes = in.Registry->Attributes.size();
  // Must come before `ApplyVitals`, which indexes both arrays by the registry's attribute count
  // without looking at their size.
  RequireData(p.CurrentAttributesEncoded.size() == attributes && p.BaseAttributesEncoded.size() == attributes,
              "DOS_SAVE_ATTRIBUTE_SHAPE_INVALID");
  RequireData(p.RaceId <= 7 && p.ClassId() <= 17 && p.FaceIndex <= 9, "DOS_SAVE_CHARACTER_IDENTITY_INVALID");

  VuldoDosSaveConversionResultV01 result;
  std::vector<std::string>& warnings = result.Warnings;
  if (QuestRecordsPresent(source)) warnings.emplace_back(QuestRecordsWarning);

  VuldoNewGameStateV01 state = RebuildCharacter(source, in);
  ApplyVitals(p, *in.Registry, state.Rpg);
  // The returned mask goes straight into the warning test, so a condition restored here is not
  // also reported as cleared.
  const std::int32_t restored = RestoreOriginalTransientRecords(source, state.Rpg);
  if (ConditionsWarning(p, restored)) warnings.emplace_back(TransientRecordsWarning);

  // The item state is projected from the rule state's gold when a character carries nothing, so both
  // take it.
  state.Rpg.Gold = source.PlayerData.Gold;
  // This copy holds 32 bits, so the gold passes through a checked narrowing and not a plain cast.
  state.Dungeon.ItemRuntime.Inventory.Gold = CheckedNarrow<std::int32_t>(source.PlayerData.Gold);
  // A clock of zero counts as absent and leaves the new game's time in both places. Otherwise the
  // world map and the rest camp must get the same minutes.
  if (source.PlayerData.GameTime != 0) {
    state.Universal.WorldMap.WorldMinutes = source.PlayerData.GameTime;
    state.Dungeon.RestCamp.WorldMinutes = source.PlayerData.GameTime;
  }
  state.QuestRuntime().OriginalGeneratedQuestRefreshPhase =
      source.PlayerData.OriginalGeneratedQuestRefreshPhase;

  // Before `ApplySpellbook`, so that ids of cleared records are left out of the spellbook.
  const bool brokenSpells = KeepCustomSpells(source, *in.Registry, state.Rpg);
  ApplySpellbook(p, state);
  if (brokenSpells) warnings.emplace_back(BrokenCustomSpellWarning);
  ApplyItems(source, in.ItemCatalog, state);
  ApplyDoorKeys(source.PlayerData, state.Dungeon.Player);
  SynchronizePlayer(state);

  // Has to stand before the migrations below, which are given only the state and the registry and
  // so can find the classic quest records nowhere else.
  state.Universal.DosLegacy = LegacyRecords(source);
  ApplyWorldResume(source, state, in.WorldLocations, in.SettlementSourceIndex, warnings);

  if (in.QuestRegistry != nullptr) {
    VuldoDosMainCampaignMigrationV01::Apply(state, *in.QuestRegistry);
    VuldoDosArtifactSelectionHistoryMigrationV01::Apply(state, *in.QuestRegistry);
  } else {
    // Without a quest registry the main quest cannot be carried over, so a save that has main
    // quest data is refused rather than converted without it. A save whose main quest bytes are
    // all zero still passes.
    Require(Reader::IsZero(source.PlayerData.MainQuest), ErrorKind::NotSupported,
            "DOS_SAVE_MAIN_QUEST_REGISTRY_REQUIRED");
  }
  // Checks the state as the migrations left it, so nothing that changes the state should be added
  // after this line.
  VuldoGameStartPersistenceV01::ValidateProduction(state);
  result.State = std::move(state);
  return result;
}

}  // namespace vuldo::VuldoDosSaveConverterV01
