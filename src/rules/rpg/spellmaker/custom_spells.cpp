/*
 * Converts custom spells between their editable specification and the fixed-size record, and
 * resolves spell ids against what a character knows. The character's state holds the records as
 * Base64 text, and a spell's place in that list is part of its id. Reading an entry goes from text
 * to bytes, then the all-zero test, then decoding and validation. Deleting writes the all-zero
 * record that the search for a free place later finds, so both must agree on what empty means.
 */
#include "rules/rpg/spellmaker/custom_spells.h"

#include <fmt/format.h>
#include <algorithm>

#include "base/error.h"
#include "base/text/base64.h"
#include "source/rules/spell_record.h"

namespace vuldo::VuldoSpellmakerRuntimeV01 {
namespace {

using Record = VuldoClassicSpellRecordV01;
constexpr const char* kWrongLength = "Custom spell record must be exactly 85 bytes.";

// List entries are decoded here, so a damaged one raises invalid data and is not mistaken for an
// empty place.
std::vector<std::uint8_t> ReadCustomSpellRecord(const std::string& text) {
  auto bytes = TryParseBase64(text);
  RequireData(bytes.has_value(), "BASE64_INVALID");
  RequireData(bytes->size() == CustomSpellRecordSize, kWrongLength);
  return std::move(*bytes);
}

bool AllZero(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// The bounds test must come first, as it guards the indexing; a place past the end of the list is
// simply not live.
bool IsLive(const VuldoGlobalRpgStateV01& owner, std::size_t slot) {
  return slot < owner.CustomSpellRecordsBase64.size() &&
         !AllZero(ReadCustomSpellRecord(owner.CustomSpellRecordsBase64[slot]));
}

}  // namespace

std::array<std::uint8_t, CustomSpellRecordSize> SerializeCustomSpell(
    const VuldoGlobalRpgRegistryV01& registry, const VuldoCustomSpellSpecificationV01& specification) {
  // Called only for its failure. Once it passes, the name is ASCII, there are one to three
  // effects, and each effect's Slot equals its index, so the position in the record is enough to
  // carry the slot number.
  CreateCustomSpell(registry, specification);
  Record record;
  record.Name = specification.Name.substr(0, Record::NameCapacity - 1);
  record.TargetRange = static_cast<std::uint8_t>(specification.Target);
  record.Element = static_cast<std::uint8_t>(specification.Element);
  record.BehaviorFlagsLow = specification.BehaviorFlagsLow;
  record.BehaviorFlagsHigh = specification.BehaviorFlagsHigh;
  record.Cost = specification.StoredPointCost;
  for (std::size_t i = 0; i < specification.Effects.size(); ++i) {
    const auto& effect = specification.Effects[i];
    record.Slots[i] = {{effect.P0, effect.P1, effect.P2, effect.P3, effect.P4, effect.P5},
                       effect.EffectId,
                       effect.Subtype,
                       effect.AuxiliarySelector};
  }
  return VuldoClassicSpellRecordCodecV01::Encode(record);
}

VuldoCustomSpellSpecificationV01 DeserializeCustomSpell(const VuldoGlobalRpgRegistryV01& registry,
                                                        std::span<const std::uint8_t> bytes) {
  RequireData(bytes.size() == CustomSpellRecordSize, kWrongLength);
  // A working copy, since the input is read-only and name bytes may be replaced;
  // ValidateCustomSpell would refuse a name with bytes above 127.
  std::array<std::uint8_t, CustomSpellRecordSize> copy{};
  std::copy(bytes.begin(), bytes.end(), copy.begin());
  // A name byte above 127 reads as "?", and the reserved byte as 0.
  for (std::size_t i = Record::NameOffset; i < CustomSpellRecordSize && copy[i] != 0; ++i)
    if (copy[i] > 127) copy[i] = '?';
  const Record record = VuldoClassicSpellRecordCodecV01::Decode(copy);

  VuldoCustomSpellSpecificationV01 specification;
  specification.Name = record.Name;
  specification.Target = static_cast<VuldoSpellTargetV01>(record.TargetRange);
  specification.Element = static_cast<VuldoSpellElementV01>(record.Element);
  specification.BehaviorFlagsLow = record.BehaviorFlagsLow;
  specification.BehaviorFlagsHigh = record.BehaviorFlagsHigh;
  specification.StoredPointCost = record.Cost;
  // The record position is kept as Slot. If place 1 is empty but 0 and 2 are used, the effect with
  // Slot 2 lands at index 1 and the validation below fails with NONCANONICAL_EFFECT_SLOT_ORDER.
  for (std::size_t s = 0; s < record.Slots.size(); ++s) {
    const auto& slot = record.Slots[s];
    if (slot.EffectId == Record::EmptyEffect) continue;
    const auto& p = slot.Parameters;
    specification.Effects.push_back({static_cast<std::int32_t>(s), slot.EffectId, slot.Subtype,
                                     slot.AuxiliarySelector, p[0], p[1], p[2], p[3], p[4], p[5]});
  }
  // An all-zero record would not pass, having no name, which is why ResolveKnownSpell tests IsLive
  // first.
  CreateCustomSpell(registry, specification);
  return specification;
}

VuldoSpellDefinitionV01 ToSpellDefinition(const VuldoCustomSpellSpecificationV01& specification,
                                          std::int32_t custom_slot) {
  // The limit keeps the slot clear of the base bit, so slot 5 becomes id 0x85 and slot 31 becomes
  // 0x9F.
  RequireInRange(custom_slot >= 0 && custom_slot <= 31, "customSlot");
  return {fmt::format("VULDO-CUSTOM-SPELL-{:02}-V01", custom_slot),
          static_cast<std::uint8_t>(CustomSpellIdBase | custom_slot),
          specification.Name,
          specification.Target,
          specification.Element,
          specification.StoredPointCost,
          specification.BehaviorFlagsLow,
          specification.BehaviorFlagsHigh,
          specification.Effects};
}

VuldoSpellDefinitionV01 ResolveKnownSpell(const VuldoGlobalRpgRegistryV01& registry,
                                          const VuldoGlobalRpgStateV01& owner, std::uint8_t spell_id) {
  // Ids 64 to 127 match neither branch and end in the failure at the bottom.
  if (spell_id <= 63) {
    const bool known =
        std::find(owner.Spellbook.begin(), owner.Spellbook.end(), spell_id) != owner.Spellbook.end();
    RequireOperation(known, "SPELL_NOT_KNOWN");
    return registry.Spell(spell_id);
  }
  if ((spell_id & 0x80) != 0) {
    // A custom spell is known by its live record alone; its id need not be in the spellbook. Id
    // 0x85 reads place 5.
    const std::size_t slot = spell_id & 0x7F;
    if (IsLive(owner, slot)) {
      const auto bytes = ReadCustomSpellRecord(owner.CustomSpellRecordsBase64[slot]);
      return ToSpellDefinition(DeserializeCustomSpell(registry, bytes), static_cast<std::int32_t>(slot));
    }
  }
  Throw(ErrorKind::InvalidOperation, "CUSTOM_SPELL_NOT_KNOWN");
}

std::vector<VuldoSpellDefinitionV01> KnownSpells(const VuldoGlobalRpgRegistryV01& registry,
                                                 const VuldoGlobalRpgStateV01& owner) {
  std::vector<std::uint8_t> ids(owner.Spellbook.begin(), owner.Spellbook.end());
  for (std::size_t slot = 0; slot < owner.CustomSpellRecordsBase64.size(); ++slot)
    if (IsLive(owner, slot)) ids.push_back(static_cast<std::uint8_t>(CustomSpellIdBase | slot));
  // Keeps the first occurrence of each id, since the spellbook may itself hold custom ids. With a
  // spellbook of 3, 0x80, 3 and live places 0 and 1, the result is 3, 0x80, 0x81.
  std::vector<std::uint8_t> unique;
  for (const std::uint8_t id : ids)
    if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
  std::vector<VuldoSpellDefinitionV01> spells;
  // One id in the spellbook that does not resolve makes the whole call fail.
  for (const std::uint8_t id : unique) spells.push_back(ResolveKnownSpell(registry, owner, id));
  return spells;
}

std::int32_t FindAvailableCustomSpellSlot(const VuldoGlobalRpgStateV01& owner) {
  const auto& records = owner.CustomSpellRecordsBase64;
  RequireData(records.size() <= VuldoGlobalRpgStateV01::MaximumCustomSpells,
              "CUSTOM_SPELL_CAPACITY_EXCEEDED");
  // Cleared places are reused before the list grows: with four records and the third cleared the
  // answer is 2, with none cleared it is 4. An answer equal to the list's size means the caller
  // has to append.
  for (std::size_t slot = 0; slot < records.size(); ++slot)
    if (AllZero(ReadCustomSpellRecord(records[slot]))) return static_cast<std::int32_t>(slot);
  return records.size() < VuldoGlobalRpgStateV01::MaximumCustomSpells
             ? static_cast<std::int32_t>(records.size())
             : -1;
}

void DeleteCustomSpell(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& owner,
                       std::uint8_t spell_id) {
  RequireOperation((spell_id & 0xE0) == 0x80, "ONLY_CREATED_SPELLS_CAN_BE_DELETED");
  (void)ResolveKnownSpell(registry, owner, spell_id);
  // Resolving the id has already proved that the place lies within the list, so the index is
  // valid.
  owner.CustomSpellRecordsBase64[spell_id & 0x7F] =
      ToBase64(std::vector<std::uint8_t>(CustomSpellRecordSize, 0));
  // The place can be given to another spell later, which would otherwise inherit this id's
  // favourite and spellbook entries.
  owner.FavoriteSpellIds.erase(spell_id);
  std::erase(owner.Spellbook, spell_id);
}

}  // namespace vuldo::VuldoSpellmakerRuntimeV01
