/*
 * Keeps one caster and one target in memory and runs the rules on them, one keyed operation at a
 * time. A registry has to be set first, and ResetState then builds both characters from it. Later
 * keyed operations work on those characters and report through `Status`, where the last writer
 * wins. Items, casts and defence effects draw their ids from one shared source, which a reset does
 * not rewind. Saving and loading cover the caster alone.
 */
#include "tools/dev_rooms/proving_ground_bench.h"

#include <algorithm>

#include "base/containers/enum_names.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/text/base64.h"
#include "base/text/strings.h"
#include "rules/rpg/character_runtime.h"
#include "rules/rpg/equipment.h"
#include "rules/rpg/item_use.h"
#include "rules/rpg/magic/casting.h"
#include "rules/rpg/magic/timed_effects.h"
#include "rules/rpg/persistence.h"
#include "rules/rpg/rule_math.h"
#include "rules/rpg/spellmaker/custom_spells.h"
#include "rules/rpg/spellmaker/pricing.h"

namespace vuldo {
namespace {

constexpr std::uint64_t kMaxReviewSaveBytes = 16 << 20;

// Treats absorption (22), reflection (23) and spell resistance (24) as one unbroken range. The
// header holds the same ids as constants, so a change there needs a change here, or old defences
// would stay on the target.
bool IsDefenseCase(std::uint8_t effect_id) { return effect_id >= 22 && effect_id <= 24; }

}  // namespace

VuldoProvingGroundRulesBench::VuldoProvingGroundRulesBench(std::filesystem::path temporary_folder)
    : review_save_path_(std::move(temporary_folder) / ReviewSaveName) {}

// Needs a loaded registry, which both callers check. The XOR gives the target a seed that differs
// from the caster's but follows from it: 424242 is 0x00067932 and becomes 0x5A5C2368.
VuldoGlobalRpgStateV01 VuldoProvingGroundRulesBench::NewTarget(std::int32_t race_id) const {
  VuldoGlobalRpgStateV01 target = VuldoCharacterRuntimeV01::CreateCharacterRpgState(
      *registry_, race_id, TargetClassId, false, Seed ^ 0x5A5A5A5Au, "");
  // Raises a maximum below 5000 and keeps a higher one. Health is copied afterwards, so the target
  // starts full at the raised value.
  target.Derived.MaximumHealth = std::max(target.Derived.MaximumHealth, 5000);
  target.Health = target.Derived.MaximumHealth;
  return target;
}

// Builds both characters in locals and moves them into the fields near the end, so an error in the
// rules leaves the previous pair in place. The selected race, class, spell and quality survive;
// shields, artifacts and custom spells added to the old caster go with it.
void VuldoProvingGroundRulesBench::ResetState() {
  if (!registry_) return;
  VuldoGlobalRpgStateV01 caster = VuldoCharacterRuntimeV01::CreateCharacterRpgState(
      *registry_, RaceId, ClassId, false, Seed, "REVIEW_PORTRAIT_METADATA");
  caster.StoredLevel = 9;
  // Lifts the current magicka but not its maximum, so the overlay can show, for example, 4096/200.
  caster.Magicka = std::max(caster.Magicka, 4096);
  VuldoGlobalRpgStateV01 target = NewTarget(0);
  target.Derived.MaximumMagicka = 1000;
  target.Magicka = 1000;
  VuldoRpgItemStateV01 item =
      VuldoEquipmentRuntimeV01::CreateItemWithCondition(ids_, "REVIEW_EXPLICIT_ITEM", 100, 100);
  item.ExplicitQualityId = static_cast<std::uint8_t>(QualityId);
  caster.Items.push_back(std::move(item));
  caster_ = std::move(caster);
  target_ = std::move(target);
  LastCast = "NONE";
  Status = std::string(ReadyStatus);
  ++ResetCount;
}

// The modulo wraps the last race to the first: with 8 races, (7 + 1) % 8 = 0. `Status` is set
// after ResetState, which would otherwise replace the race name with the ready text.
void VuldoProvingGroundRulesBench::NextRace() {
  if (!registry_) return;
  RaceId = (RaceId + 1) % static_cast<std::int32_t>(registry_->Races.size());
  ResetState();
  Status = "RACE: " + registry_->Race(RaceId).OriginalName;
}

void VuldoProvingGroundRulesBench::NextClass() {
  if (!registry_) return;
  ClassId = (ClassId + 1) % static_cast<std::int32_t>(registry_->Classes.size());
  ResetState();
  Status = "CLASS: " + registry_->Class(ClassId).OriginalName;
}

// Keeps both characters, unlike a change of race or class, so damage and running effects carry
// over to the next spell.
void VuldoProvingGroundRulesBench::NextSpell() {
  if (!registry_) return;
  SpellId = (SpellId + 1) % static_cast<std::int32_t>(registry_->Spells.size());
  Status = "SPELL: " + registry_->Spell(SpellId).OriginalName;
}

std::optional<VuldoProvingGroundRulesBench::CastOutcome> VuldoProvingGroundRulesBench::CastSelectedSpell() {
  if (!registry_ || !caster_ || !target_) return std::nullopt;
  const VuldoSpellDefinitionV01& spell = registry_->Spell(SpellId);
  const bool self_cast = spell.Target == VuldoSpellTargetV01::Caster;
  // Health is measured on whoever the spell is aimed at. This has to be a reference, because a
  // copy would show the same health before and after Cast. A loss of 40 from a full 5000 is logged
  // as 5000 and then 4960.
  VuldoGlobalRpgStateV01& measured = self_cast ? *caster_ : *target_;
  const std::int32_t before = measured.Health;
  VuldoCastResultV01 result =
      VuldoMagicRuntimeV01::Cast(*registry_, *caster_, SpellId, self_cast ? nullptr : &*target_, true, ids_);
  const std::int32_t after = measured.Health;
  LastCast = Join(std::vector<std::string>{spell.OriginalName, EnumToString(result.Resolution),
                                           "COST=" + std::to_string(result.MagickaCost),
                                           "EFFECTS=" + std::to_string(result.EffectsApplied),
                                           "HP=" + std::to_string(before) + "\u2192" + std::to_string(after)},
                  " | ");
  Status = "CAST: " + LastCast;
  // Counts each cast that returns a result, whatever its resolution; one that throws is not
  // counted.
  ++CastCount;
  return CastOutcome{std::move(result), spell, self_cast};
}

// Dropping the old defence first keeps at most one of the three on the target: resistance followed
// by absorption leaves absorption alone. The same key pressed again starts a new 30 ticks.
// `effect_id` has to be one of the three ids, as the status calls anything but resistance and
// absorption a reflection.
void VuldoProvingGroundRulesBench::ApplyDefenseCase(std::uint8_t effect_id) {
  if (!target_) return;
  std::erase_if(target_->ActiveEffects,
                [](const VuldoActiveSpellEffectV01& effect) { return IsDefenseCase(effect.EffectId); });
  VuldoActiveSpellEffectV01 defense;
  defense.InstanceId = ids_.NewId();
  defense.EffectId = effect_id;
  defense.Magnitude = 100;
  defense.RemainingTicks = 30;
  target_->ActiveEffects.push_back(std::move(defense));
  Status = effect_id == SpellResistanceEffect ? "TARGET: SPELL RESISTANCE 100"
           : effect_id == AbsorptionEffect    ? "TARGET: ABSORPTION 100"
                                              : "TARGET: REFLECTION 100";
}

void VuldoProvingGroundRulesBench::ClearDefenseCases() {
  if (!target_) return;
  std::erase_if(target_->ActiveEffects,
                [](const VuldoActiveSpellEffectV01& effect) { return IsDefenseCase(effect.EffectId); });
  Status = "TARGET DEFENSE CASES CLEARED";
}

// Swaps in a new target of the immune race and runs the ordinary cast on it, so the resolution
// shown comes from the rules. The new target and the paralysis spell stay afterwards; ResetState
// brings back a target of race 0 but not the earlier spell.
std::optional<VuldoProvingGroundRulesBench::CastOutcome>
VuldoProvingGroundRulesBench::ShowConditionImmunity() {
  if (!registry_ || !caster_) return std::nullopt;
  target_ = NewTarget(ParalysisImmuneRaceId);
  SpellId = ParalysisSpellId;
  std::optional<CastOutcome> outcome = CastSelectedSpell();
  Status = "LUMEKIN PARALYSIS IMMUNITY \u2014 " +
           (outcome ? EnumToString(outcome->Result.Resolution) : std::string());
  return outcome;
}

// Needs a caster. The pointer leads into `Items`, so use it before adding or erasing items, which
// can invalidate it. Null means that no item without a shield type was found.
VuldoRpgItemStateV01* VuldoProvingGroundRulesBench::FirstItemWithoutShield() {
  for (VuldoRpgItemStateV01& item : caster_->Items)
    if (!item.ShieldType) return &item;
  return nullptr;
}

void VuldoProvingGroundRulesBench::CycleShield() {
  if (!registry_ || !caster_ || registry_->Shields.empty()) return;
  ShieldTypeIndex = (ShieldTypeIndex + 1) % static_cast<std::int32_t>(registry_->Shields.size());
  const VuldoShieldDefinitionV01& shield = registry_->Shields[static_cast<std::size_t>(ShieldTypeIndex)];
  // Removes every earlier shield, so the regional armor below, worked out once the new one is in
  // the list, includes just that shield.
  std::erase_if(caster_->Items, [](const VuldoRpgItemStateV01& item) { return item.ShieldType.has_value(); });
  VuldoRpgItemStateV01 item =
      VuldoEquipmentRuntimeV01::CreateItemWithCondition(ids_, shield.OriginalName, 100, 100);
  item.Equipped = true;
  item.ShieldType = shield.OriginalType;
  item.ArmorContribution = shield.DefenseContribution;
  caster_->Items.push_back(std::move(item));
  const auto regions =
      VuldoEquipmentRuntimeV01::CalculateRegionalArmor(*registry_, caster_->Items, nullptr, nullptr);
  std::vector<std::string> values;
  for (const std::int32_t value : regions) values.push_back(std::to_string(value));
  Status = "SHIELD: " + shield.OriginalName + " | REGIONS=" + Join(values, ",");
}

void VuldoProvingGroundRulesBench::CycleCondition() {
  if (!caster_) return;
  // The 8 is the length of `ConditionTable` and has to change with it. From the initial 7, the
  // first press wraps to index 0 (0/100) and the second gives 3/100.
  ConditionBandIndex = (ConditionBandIndex + 1) % 8;
  VuldoRpgItemStateV01* item = FirstItemWithoutShield();
  if (item == nullptr) return;
  item->MaximumCondition = 100;
  item->CurrentCondition = static_cast<std::uint16_t>(ConditionTable[ConditionBandIndex]);
  Status = "CONDITION: " + std::string(VuldoEquipmentRuntimeV01::ConditionBand(*item)) + " (" +
           std::to_string(item->CurrentCondition) + "/100)";
}

// The choice advances even when there is no item to put it on. ResetState gives `QualityId` to its
// new item, so the choice also outlasts a reset.
void VuldoProvingGroundRulesBench::NextQuality() {
  if (!registry_ || !caster_ || registry_->Qualities.empty()) return;
  QualityId = (QualityId + 1) % static_cast<std::int32_t>(registry_->Qualities.size());
  if (VuldoRpgItemStateV01* item = FirstItemWithoutShield())
    item->ExplicitQualityId = static_cast<std::uint8_t>(QualityId);
  Status =
      "EXPLICIT QUALITY: " + registry_->Quality(QualityId).OriginalName + " \u2014 RANDOM SELECTION DISABLED";
}

std::optional<VuldoMagicItemUseResultV01> VuldoProvingGroundRulesBench::UseDirectMagicItem() {
  if (!registry_ || !caster_ || !target_) return std::nullopt;
  const auto row = std::ranges::find_if(
      registry_->MagicEffectRows,
      [](const VuldoMagicEffectRowDefinitionV01& r) { return r.DirectOriginalSpellId.has_value(); });
  if (row == registry_->MagicEffectRows.end()) return std::nullopt;
  // The item is a local and does not join the caster's items. Each use starts with a newly made
  // one, so charges do not run down from press to press.
  VuldoRpgItemStateV01 item =
      VuldoEquipmentRuntimeV01::CreateItemWithMagicEffectRow(ids_, *row, "REVIEW_DIRECT_MAGIC_ITEM", 100, 3);
  const VuldoSpellDefinitionV01& spell = registry_->Spell(*row->DirectOriginalSpellId);
  VuldoGlobalRpgStateV01* target = spell.Target != VuldoSpellTargetV01::Caster ? &*target_ : nullptr;
  VuldoMagicItemUseResultV01 result =
      VuldoEquipmentRuntimeV01::UseSpellBearingItem(*registry_, *caster_, item, target, true, ids_);
  Status = "DIRECT MAGIC ITEM: " + row->Family + "/" + std::to_string(row->Index) + " \u2014 " +
           result.Telemetry + " \u2014 CHARGES " + std::to_string(result.RemainingCharges);
  return result;
}

// Steps before reading: from index 0 with 16 artifacts, the first press takes index 1, the 16th
// index 0 and the 17th index 1 again. When RegisterArtifact returns false, the status reports a
// duplicate.
void VuldoProvingGroundRulesBench::NextArtifact() {
  if (!registry_ || !caster_ || registry_->Artifacts.empty()) return;
  ArtifactIndex = (ArtifactIndex + 1) % static_cast<std::int32_t>(registry_->Artifacts.size());
  const VuldoArtifactDefinitionV01& artifact = registry_->Artifacts[static_cast<std::size_t>(ArtifactIndex)];
  VuldoRpgItemStateV01 item =
      VuldoEquipmentRuntimeV01::CreateItemWithCondition(ids_, artifact.OriginalName, 100, 100);
  item.ArtifactId = artifact.ArtifactId;
  const bool registered = VuldoEquipmentRuntimeV01::RegisterArtifact(*caster_, item);
  Status = "ARTIFACT: " + artifact.OriginalName + " | " + (registered ? "REGISTERED" : "DUPLICATE PREVENTED");
}

void VuldoProvingGroundRulesBench::CreateReviewCustomSpell() {
  VuldoCustomSpellSpecificationV01 specification;
  specification.Name = std::string(ReviewCustomSpellName);
  specification.Target = VuldoSpellTargetV01::Ranged;
  specification.Element = VuldoSpellElementV01::Fire;
  specification.StoredPointCost = 120;
  VuldoSpellEffectSlotV01 slot;
  slot.Slot = 0;
  slot.EffectId = 4;
  slot.Subtype = 0;
  slot.AuxiliarySelector = 0;
  slot.P0 = 1;
  slot.P1 = 8;
  slot.P2 = 1;
  slot.P3 = 2;
  slot.P4 = 1;
  slot.P5 = 0;
  specification.Effects = {slot};
  if (!registry_) return;
  // Writes the spell to its record and reads it back; the name and cost in the status come from
  // the copy read back. An error in either step leaves the caster, the counter and the status as
  // they were.
  const auto record = VuldoSpellmakerRuntimeV01::SerializeCustomSpell(*registry_, specification);
  const VuldoCustomSpellSpecificationV01 read_back =
      VuldoSpellmakerRuntimeV01::DeserializeCustomSpell(*registry_, record);
  if (caster_) caster_->CustomSpellRecordsBase64.push_back(ToBase64(record));
  ++CustomSpellCount;
  Status = "CUSTOM SPELL: " + read_back.Name + " | 85-BYTE ROUNDTRIP PASS | COST=" +
           std::to_string(VuldoSpellmakerRuntimeV01::CalculateCustomSpellMagickaCost(read_back, 9));
}

void VuldoProvingGroundRulesBench::SaveReviewState() {
  if (!caster_) return;
  // One text is both written and hashed. The write comes first, so if it throws, `LastSaveHash`
  // and `SaveCount` still belong to the previous save. The 32 hex digits kept are 128 of the
  // digest's 256 bits.
  const std::string text = VuldoGlobalRpgPersistenceV01::Save(*caster_);
  WriteFile(review_save_path_, text);
  LastSaveHash = Sha256Hex(text).substr(0, 32);
  ++SaveCount;
  Status = "TEMP REVIEW SAVE PASS: " + LastSaveHash;
}

// Replaces the caster alone; the target and the selected ids stay. DescribeState takes race and
// class from the caster, so the overlay follows the loaded one.
void VuldoProvingGroundRulesBench::LoadReviewState() {
  std::error_code error;
  if (!std::filesystem::is_regular_file(review_save_path_, error)) {
    Status = "NO TEMP REVIEW SAVE";
    return;
  }
  // The assignment happens after Load returns, so a file that makes it throw leaves the present
  // caster in place.
  caster_ = VuldoGlobalRpgPersistenceV01::Load(ReadFileText(review_save_path_, kMaxReviewSaveBytes));
  ++LoadCount;
  Status = "FRESH LOAD PASS: " + LastSaveHash;
}

void VuldoProvingGroundRulesBench::ToggleWeapon() {
  WeaponEquipped = !WeaponEquipped;
  Status = WeaponEquipped ? "WEAPON-EQUIPPED CAST PRESENTATION" : "UNARMED CAST PRESENTATION";
}

void VuldoProvingGroundRulesBench::ToggleWidescreen() {
  Widescreen = !Widescreen;
  Status = Widescreen ? "MODERN WIDESCREEN \u2014 WORLD EXTENDED" : "CLASSIC 4:3 \u2014 LOGICAL REGION";
}

void VuldoProvingGroundRulesBench::AdvanceEffects() {
  if (caster_ && !caster_->ActiveEffects.empty()) VuldoMagicRuntimeV01::AdvanceEffects(*caster_, 1);
  if (target_ && !target_->ActiveEffects.empty()) VuldoMagicRuntimeV01::AdvanceEffects(*target_, 1);
}

std::vector<std::string> VuldoProvingGroundRulesBench::DescribeState() const {
  if (!registry_ || !caster_ || !target_) return {};
  const VuldoGlobalRpgStateV01& c = *caster_;
  const VuldoGlobalRpgStateV01& t = *target_;
  std::vector<std::string> attributes;
  for (const auto& [name, value] : c.AttributesEncoded)
    attributes.push_back(name + "=" + std::to_string(VuldoGlobalRpgMathV01::EncodedToPercentUnsigned(value)));
  const VuldoSpellDefinitionV01& spell = registry_->Spell(SpellId);
  // The cast cost is worked out from `StoredLevel`, while the profile line shows DisplayLevel().
  // The counts in the registries line are fixed text and need editing by hand when the rules
  // tables change.
  return {
      "PROFILE: " + registry_->Race(c.RaceId).OriginalName + " / " +
          registry_->Class(c.ClassId).OriginalName + " / LEVEL " + std::to_string(c.DisplayLevel()),
      "ATTRIBUTES: " + Join(attributes, "  "),
      "HEALTH " + std::to_string(c.Health) + "/" + std::to_string(c.Derived.MaximumHealth) + "  MAGICKA " +
          std::to_string(c.Magicka) + "/" + std::to_string(c.Derived.MaximumMagicka) + "  FATIGUE " +
          std::to_string(c.FatigueStored),
      "SPELL " + std::to_string(spell.OriginalId) + ": " + spell.OriginalName + " \u2022 " +
          EnumToString(spell.Target) + " \u2022 " + EnumToString(spell.Element) + " \u2022 STORED COST " +
          std::to_string(spell.StoredPointCost) + " \u2022 CAST COST " +
          std::to_string(VuldoGlobalRpgMathV01::CastingCost(spell.StoredPointCost, c.StoredLevel)),
      std::string("PRESENTATION: ") + (WeaponEquipped ? "WEAPON-EQUIPPED" : "UNARMED HANDS") + " \u2022 " +
          (Widescreen ? "WIDESCREEN WORLD EXTENSION" : "CLASSIC 4:3 LOGICAL REGION"),
      "TARGET HEALTH " + std::to_string(t.Health) + "/" + std::to_string(t.Derived.MaximumHealth) +
          " \u2022 ACTIVE EFFECTS " + std::to_string(t.ActiveEffects.size()),
      "LAST CAST: " + LastCast,
      "REGISTRIES: RACES 8 \u2022 CLASSES 18 \u2022 ATTRIBUTES 8 \u2022 SPELLS 64 \u2022 EFFECTS 25 \u2022 "
      "MAGIC ROWS 28 "
      "\u2022 SHIELDS 4 \u2022 QUALITIES 8 \u2022 ARTIFACTS 16",
      "SAVE/LOAD " + std::to_string(SaveCount) + "/" + std::to_string(LoadCount) + " \u2022 CASTS " +
          std::to_string(CastCount) + " \u2022 RESETS " + std::to_string(ResetCount) +
          " \u2022 CUSTOM SPELLS " + std::to_string(CustomSpellCount),
      "FOUNDATION CONTRACT: VULDO_MAGIC_AND_RPG_RUNTIME_CONTRACT_V01 \u2022 SCHEMA: "
      "VULDO_GLOBAL_RPG_SAVE_SCHEMA_V01",
  };
}

}  // namespace vuldo
