// Running disease, poison, curse and regeneration from the classic transient condition records.
#include <fmt/format.h>

#include "base/error.h"
#include "base/ids/guid.h"
#include "newgame/classic/dos_save_converter.h"
#include "rules/rpg/magic/conditions.h"

namespace vuldo::VuldoDosSaveConverterV01 {

namespace {

namespace Reader = VuldoDosSaveReaderV01;
namespace Identity = VuldoConditionIdentityV01;

constexpr std::size_t kRecordLength = 60;
constexpr std::size_t kRecords = 16;
constexpr std::int32_t kNoPulse = 65536;
constexpr std::uint8_t kRegenerationEffect = 20;

std::int16_t S16(std::span<const std::uint8_t> r, std::size_t at) {
  return static_cast<std::int16_t>(Reader::U16(r, at));
}
std::int32_t S8(std::span<const std::uint8_t> r, std::size_t at) { return static_cast<std::int8_t>(r[at]); }

struct Kind {
  std::string_view Prefix;
  std::int32_t Bit = 0;
};

Kind KindOf(std::uint8_t k) {
  if (k >= 10 && k <= 26) return {"DOS_SAVE_DISEASE_RECORD_INVALID:", 1};
  if (k == 7) return {"DOS_SAVE_REGENERATION_RECORD_INVALID:", 128};
  if (k == 2) return {"DOS_SAVE_CURSE_RECORD_INVALID:", 4};
  return {"DOS_SAVE_POISON_RECORD_INVALID:", 2};
}

bool KeepsDuration(std::uint8_t k) { return k == 17 || k == 22 || k == 26; }

}  // namespace

std::int32_t RestoreOriginalTransientRecords(const VuldoDosSaveSlotV01& source,
                                             VuldoGlobalRpgStateV01& state) {
  const std::vector<std::uint8_t>& buffs = source.PlayerData.Buffs;
  if (buffs.empty()) return 0;
  RequireData(buffs.size() == kRecordLength * kRecords, "DOS_SAVE_TRANSIENT_RECORD_SHAPE_INVALID");
  RandomIdSource ids;
  std::int32_t mask = 0;
  for (std::size_t i = 0; i < kRecords; ++i) {
    const std::span<const std::uint8_t> r(buffs.data() + kRecordLength * i, kRecordLength);
    const std::uint16_t d = Reader::U16(r, 2);
    const std::uint8_t k = r[58];
    if (r[59] == 255) continue;
    const bool taken = (k == 1 || k == 2 || k == 7 || (k >= 10 && k <= 26)) && d != 0;
    if (!taken || Reader::U16(r, 40) != 420) continue;

    const Kind kind = KindOf(k);
    const auto check = [&](bool ok) { RequireData(ok, "{}{}", kind.Prefix, i); };
    const std::int32_t p = Reader::U16(r, 0);
    const std::int32_t q = Reader::U16(r, 4);
    const std::int32_t pulse = p == 0 ? kNoPulse : p;
    check(q == 0 || q >= pulse);
    check((mask & kind.Bit) == 0 && (source.Player.StatusFlags & kind.Bit) != 0);
    const std::int16_t marker = S16(r, 22);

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
      effect.ConditionPeriodicModifiers.assign(VuldoActiveSpellEffectV01::ConditionModifierCount, 0);
      for (std::size_t a = 0; a < 8; ++a) effect.ConditionPeriodicModifiers[a] = S8(r, 6 + a);
      effect.ConditionPeriodicModifiers[8] = S16(r, 14);
      effect.ConditionPeriodicModifiers[10] = S16(r, 16);
      effect.ConditionPeriodicModifiers[12] = S16(r, 18);
      effect.SourceKind = std::string(Identity::SourceKindFor(Identity::Disease));
    } else if (kind.Bit == 2 || kind.Bit == 128) {
      bool plain = S16(r, 16) == 0 && S16(r, 18) == 0 && marker == -3;
      for (std::size_t a = 6; a < 14; ++a) plain = plain && r[a] == 0;
      bool held = false;
      for (const VuldoActiveSpellEffectV01& e : state.ActiveEffects)
        held = held || (kind.Bit == 128 ? e.EffectId == kRegenerationEffect && e.RemainingTicks > 0
                                        : Identity::IsActive(e, Identity::Poison));
      check(plain && !held);
      effect.Magnitude = S16(r, 14);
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
      check(r[6] == 0 && r[9] == 0 && r[10] == 0 && r[11] == 0 && S16(r, 14) == 0 && S16(r, 16) == 0 &&
            S16(r, 18) == 0 && marker == -3 && !Identity::HasActive(state, Identity::Curse));
      effect.ResourceSubtype = Identity::Curse;
      effect.ElementId = 3;
      effect.ConditionPeriodicModifiers.assign(VuldoActiveSpellEffectV01::ConditionModifierCount, 0);
      effect.ConditionPeriodicModifiers[1] = S8(r, 7);
      effect.ConditionPeriodicModifiers[2] = S8(r, 8);
      effect.ConditionPeriodicModifiers[6] = S8(r, 12);
      effect.ConditionPeriodicModifiers[7] = S8(r, 13);
      effect.Magnitude = -effect.ConditionPeriodicModifiers[1];
      effect.SourceKind = std::string(Identity::SourceKindFor(Identity::Curse));
    }
    state.ActiveEffects.push_back(std::move(effect));
    mask |= kind.Bit;
  }
  return mask;
}

}  // namespace vuldo::VuldoDosSaveConverterV01
