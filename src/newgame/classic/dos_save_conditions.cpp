// Running disease, poison, curse and regeneration from the classic transient condition records.
#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "base/error.h"
#include "base/ids/guid.h"
#include "newgame/classic/dos_save_converter.h"
#include "rules/rpg/magic/conditions.h"

namespace vuldo::VuldoDosSaveConverterV01 {

namespace {

namespace Reader = VuldoDosSaveReaderV01;
namespace Identity = VuldoConditionIdentityV01;

using Record = VuldoDosConditionRecordV01;

// Takes the place of a zero pulse time or interval in poison, curse and regeneration effects.
// Disease keeps the record's own numbers.
constexpr std::int32_t kNoPulse = 65536;
constexpr std::uint8_t kRegenerationEffect = 20;

// What differs by condition before the effect is built: the start of its error code, completed
// with the record index, and its bit in the status flags and the returned mask.
struct Kind {
  std::string_view Prefix;
  std::int32_t Bit = 0;
};

// The last return takes whatever is left. The caller lets through only classes 1, 2, 7 and 10 to
// 26, so there it means class 1; a class added to that filter needs its own line here.
Kind KindOf(std::uint8_t k) {
  if (k >= 10 && k <= 26) return {"DOS_SAVE_DISEASE_RECORD_INVALID:", 1};
  if (k == 7) return {"DOS_SAVE_REGENERATION_RECORD_INVALID:", 128};
  if (k == 2) return {"DOS_SAVE_CURSE_RECORD_INVALID:", 4};
  return {"DOS_SAVE_POISON_RECORD_INVALID:", 2};
}

// These three diseases run out after their recorded duration. The others get the largest 32-bit
// tick count in its place, and the two groups also carry different markers.
bool KeepsDuration(std::uint8_t k) { return k == 17 || k == 22 || k == 26; }

}  // namespace

// Each record is first filtered (empty, not running or not taken is skipped without error) and
// then checked strictly, since a running record that does not fit means a damaged save. A failed
// check throws with the effects of earlier records already appended, so the caller must drop the
// state.
std::int32_t RestoreOriginalTransientRecords(const VuldoDosSaveSlotV01& source,
                                             VuldoGlobalRpgStateV01& state) {
  const std::vector<std::uint8_t>& buffs = source.PlayerData.Buffs;
  if (buffs.empty()) return 0;
  RequireData(buffs.size() == Record::Length * Record::Count, "DOS_SAVE_TRANSIENT_RECORD_SHAPE_INVALID");
  RandomIdSource ids;
  std::int32_t mask = 0;
  for (std::size_t i = 0; i < Record::Count; ++i) {
    const Record r =
        Reader::ParseConditionRecord(std::span<const std::uint8_t>(buffs).subspan(Record::Length * i));
    const std::uint16_t d = r.Duration;
    const std::uint8_t k = r.Class;
    if (r.Empty) continue;
    const bool running = (k == 1 || k == 2 || k == 7 || (k >= 10 && k <= 26)) && d != 0;
    if (!running || !r.Taken) continue;

    const Kind kind = KindOf(k);
    const auto check = [&](bool ok) { RequireData(ok, "{}{}", kind.Prefix, i); };
    const std::int32_t p = r.MinutesUntilNextPulse;
    const std::int32_t q = r.Interval;
    const std::int32_t pulse = p == 0 ? kNoPulse : p;
    // The next pulse may not lie beyond one interval. With interval 1440, 600 minutes left passes,
    // but 0 left counts as 65536 and fails.
    check(q == 0 || q >= pulse);
    // At most one record for each condition, and the player's own status flags must agree that it
    // is running.
    check((mask & kind.Bit) == 0 && (source.Player.StatusFlags & kind.Bit) != 0);
    const std::int16_t marker = r.Marker;

    VuldoActiveSpellEffectV01 effect;
    effect.InstanceId = ids.NewId();
    effect.RemainingTicks = d;
    effect.PeriodicIntervalMinutes = q == 0 ? kNoPulse : q;
    effect.MinutesUntilNextPulse = pulse;
    if (kind.Bit == 1) {
      check(q == 1440 && marker == (KeepsDuration(k) ? -3 : -5) &&
            !Identity::HasActive(state, Identity::Disease));
      effect.ResourceSubtype = Identity::Disease;
      effect.ElementId = 0;
      effect.RemainingTicks = KeepsDuration(k) ? d : 2147483647;
      effect.PeriodicIntervalMinutes = q;
      effect.MinutesUntilNextPulse = p;
      effect.OriginalConditionId = k;
      // Slots 0 to 7 take the attribute modifiers, and 8, 10 and 12 the three single values. The
      // slots between them stay zero.
      effect.ConditionPeriodicModifiers.assign(VuldoActiveSpellEffectV01::ConditionModifierCount, 0);
      for (std::size_t a = 0; a < 8; ++a) effect.ConditionPeriodicModifiers[a] = r.AttributeModifiers[a];
      effect.ConditionPeriodicModifiers[8] = r.FirstMagnitude;
      effect.ConditionPeriodicModifiers[10] = r.SecondModifier;
      effect.ConditionPeriodicModifiers[12] = r.ThirdModifier;
      effect.SourceKind = std::string(Identity::SourceKindFor(Identity::Disease));
    } else if (kind.Bit == 2 || kind.Bit == 128) {
      const bool plain = r.SecondModifier == 0 && r.ThirdModifier == 0 && marker == -3 &&
                         std::ranges::all_of(r.AttributeModifiers, [](std::int8_t m) { return m == 0; });
      bool held = false;
      // Regeneration is recognised by its effect id and remaining time, poison through the
      // condition identity. Either one already running in the state is refused, so that it cannot
      // be doubled.
      for (const VuldoActiveSpellEffectV01& e : state.ActiveEffects)
        held = held || (kind.Bit == 128 ? e.EffectId == kRegenerationEffect && e.RemainingTicks > 0
                                        : Identity::IsActive(e, Identity::Poison));
      check(plain && !held);
      effect.Magnitude = r.FirstMagnitude;
      if (kind.Bit == 2) {
        effect.ResourceSubtype = Identity::Poison;
        effect.ElementId = 1;
        effect.SourceKind = std::string(Identity::SourceKindFor(Identity::Poison));
      } else {
        effect.EffectId = kRegenerationEffect;
        effect.ElementId = 5;
        effect.SourceKind = "DOS_IMPORTED_REGENERATION";
      }
    } else {
      const std::array<std::int8_t, 8>& m = r.AttributeModifiers;
      // A curse may change only attributes 1, 2, 6 and 7. A value anywhere else would be lost in
      // the conversion, so it fails.
      check(m[0] == 0 && m[3] == 0 && m[4] == 0 && m[5] == 0 && r.FirstMagnitude == 0 &&
            r.SecondModifier == 0 && r.ThirdModifier == 0 && marker == -3 &&
            !Identity::HasActive(state, Identity::Curse));
      effect.ResourceSubtype = Identity::Curse;
      effect.ElementId = 3;
      effect.ConditionPeriodicModifiers.assign(VuldoActiveSpellEffectV01::ConditionModifierCount, 0);
      effect.ConditionPeriodicModifiers[1] = m[1];
      effect.ConditionPeriodicModifiers[2] = m[2];
      effect.ConditionPeriodicModifiers[6] = m[6];
      effect.ConditionPeriodicModifiers[7] = m[7];
      // The magnitude is the second attribute's modifier with its sign turned: a modifier of -5
      // gives magnitude 5.
      effect.Magnitude = -effect.ConditionPeriodicModifiers[1];
      effect.SourceKind = std::string(Identity::SourceKindFor(Identity::Curse));
    }
    state.ActiveEffects.push_back(std::move(effect));
    // Set only once the effect is in the state: the caller compares this mask with the save's
    // flags to find conditions that were not carried over.
    mask |= kind.Bit;
  }
  return mask;
}

}  // namespace vuldo::VuldoDosSaveConverterV01
