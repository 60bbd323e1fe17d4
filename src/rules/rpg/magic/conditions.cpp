/*
 * Recognises condition effects, rolls and applies the numbered diseases, and words what a disease
 * wears down. An effect's identity comes from its source kind or, failing that, its element id,
 * and the other checks go through that one rule. A new disease gets a duration and thirteen
 * modifiers from the caller's random stream, where the order of draws is part of the result. Old
 * stored diseases are rolled again in place from the character's own stream. The texts read only
 * the stored modifiers, so they tell what was rolled for this effect and not what the disease's
 * table row lists.
 */
#include "rules/rpg/magic/conditions.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/text/case.h"
#include "rules/rpg/attributes.h"
#include "rules/rpg/character_stream.h"

namespace vuldo {
namespace VuldoConditionIdentityV01 {

// A subtype beyond the names falls back to the plain spell source, so any byte is accepted.
std::string_view SourceKindFor(std::uint8_t subtype) {
  return subtype < Names.size() ? Names[subtype] : VuldoActiveSpellEffectV01::SpellSource;
}

// A condition name in the source kind wins, whatever its case; otherwise effect id 0 with an
// element id inside the table decides. The view returned points into Names, not into the effect,
// so it outlives the effect and can be compared exactly.
std::optional<std::string_view> SourceKindOf(const VuldoActiveSpellEffectV01& effect) {
  for (const std::string_view name : Names)
    if (EqualsIgnoreCase(effect.SourceKind, name)) return name;
  if (effect.EffectId != 0 || effect.ElementId >= Names.size()) return std::nullopt;
  return Names[effect.ElementId];
}

bool Matches(const VuldoActiveSpellEffectV01& effect, std::uint8_t subtype) {
  // Must come before the index into Names below. An effect without a condition yields nullopt
  // there, which equals no name.
  if (subtype >= Names.size()) return false;
  return SourceKindOf(effect) == Names[subtype];
}

// Stricter than Matches: an effect whose ticks have run out still matches, but is no longer
// active.
bool IsActive(const VuldoActiveSpellEffectV01& effect, std::uint8_t subtype) {
  return effect.RemainingTicks >= 1 && Matches(effect, subtype);
}

bool HasActive(const VuldoGlobalRpgStateV01& state, std::uint8_t subtype) {
  return std::any_of(state.ActiveEffects.begin(), state.ActiveEffects.end(),
                     [&](const auto& effect) { return IsActive(effect, subtype); });
}

}  // namespace VuldoConditionIdentityV01

namespace VuldoCreatureConditionRuntimeV01 {
namespace {

// The modifier slots that each disease 10..26 wears down, in draw order.
const std::vector<std::uint8_t> kAffectedSlots[] = {
    {0, 5, 8},
    {0, 2, 3, 4, 5, 6, 7, 8, 8, 10, 12},
    {2, 5, 8},
    {8},
    {2, 3, 0},
    {2, 6, 8},
    {2, 3, 0},
    {0, 4, 3},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 10, 12},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 10, 12},
    {0, 5, 8},
    {5, 6, 12},
    {6, 2, 8},
    {1, 5, 8},
    {1, 2, 6},
    {1, 10},
    {1, 10},
};

bool IsDisease(std::int32_t id) { return id >= FirstDisease && id <= LastDisease; }

// These three run out by themselves; the others last until cured.
bool LimitedDuration(std::int32_t id) { return id == 17 || id == 22 || id == 26; }

// A disease drawn before the windows were put in order may hold a gain in an attribute slot.
bool RaisesAnAttribute(const std::vector<std::int32_t>& modifiers) {
  // The first eight modifiers are the attributes, and the later ones are not looked at. The bound
  // also holds for a list shorter than eight.
  return std::any_of(modifiers.begin(),
                     modifiers.begin() + std::min<std::ptrdiff_t>(8, std::ssize(modifiers)),
                     [](std::int32_t modifier) { return modifier > 0; });
}

}  // namespace

const std::vector<std::uint8_t>& DiseaseAffectedSlots(std::int32_t disease_id) {
  // The table starts at FirstDisease, so an id outside the range would index past its ends.
  RequireInRange(IsDisease(disease_id), "diseaseId");
  return kAffectedSlots[disease_id - FirstDisease];
}

// The minimum is included and the maximum is not. For 5 and 10 the width is 5, so a draw of 13
// gives 5 + 13 % 5 = 8. Equal bounds are refused before the modulo could divide by zero.
std::uint16_t NextOriginalWordRangeExclusive(VuldoRpgRngV01& rng, std::int32_t minimum,
                                             std::int32_t maximum) {
  const auto width = static_cast<std::uint16_t>(maximum - minimum);
  Require(width != 0, ErrorKind::InvalidOperation, "DIVIDE_BY_ZERO");
  return static_cast<std::uint16_t>(minimum + rng.NextUInt16() % width);
}

std::int32_t ResolveDiseaseDuration(std::int32_t disease_id, VuldoRpgRngV01& rng) {
  // No draw is made on this path, so how far the stream advances depends on the disease.
  if (!LimitedDuration(disease_id)) return UntilCured;
  // Fifteen steps, from 4320 to 24480: a draw of 17 leaves 2, giving 2 * 1440 + 4320 = 7200.
  return (rng.NextUInt16() % 15) * 1440 + 4320;
}

std::array<std::int32_t, 13> RollDiseaseModifiers(std::int32_t disease_id, VuldoRpgRngV01& rng) {
  RequireInRange(IsDisease(disease_id), "diseaseId");
  std::array<std::int32_t, 13> modifiers{};
  // A slot listed twice, as 8 is in some rows, draws twice and keeps the second value. Dropping
  // the repeat would shift the draws that follow it. Slots not listed stay 0.
  for (const std::uint8_t slot : DiseaseAffectedSlots(disease_id)) {
    // The odd slots' neighbours run downwards ([10, 5) for intelligence); taken as they stand, the 16-bit
    // draw wrapped to almost any value, whose signed byte could be a gain of up to 127 points. A disease
    // wears down, so each slot draws from its two boundaries in rising order, one draw as before.
    const auto [low, high] = std::minmax(DiseaseRangeBoundaries[slot], DiseaseRangeBoundaries[slot + 1u]);
    const std::uint16_t value = NextOriginalWordRangeExclusive(rng, low, high);
    const std::int32_t negated = -std::int32_t{value};
    // Attribute slots keep a signed byte and the rest a signed 16-bit word. A value of 8 is stored
    // as -8 in either.
    modifiers[slot] = slot < 8 ? std::int32_t{static_cast<std::int8_t>(negated)}
                               : std::int32_t{static_cast<std::int16_t>(negated)};
  }
  return modifiers;
}

// False means that the recipient is unchanged, though the stream may have moved. On success the
// new effect is the last in ActiveEffects.
bool TryApplyOriginalDisease(VuldoGlobalRpgStateV01& recipient, std::int32_t disease_id, VuldoRpgRngV01& rng,
                             IdSource& ids) {
  if (!IsDisease(disease_id)) return false;
  // Drawn before the check for an existing disease, so a diseased recipient still uses up the draw
  // for a disease of limited duration.
  const std::int32_t duration = ResolveDiseaseDuration(disease_id, rng);
  const bool diseased =
      std::any_of(recipient.ActiveEffects.begin(), recipient.ActiveEffects.end(), [](const auto& e) {
        // Matches and not IsActive: a disease still in the list with no ticks left blocks a new
        // one too.
        return VuldoConditionIdentityV01::Matches(e, VuldoConditionIdentityV01::Disease);
      });
  if (diseased) return false;
  const auto modifiers = RollDiseaseModifiers(disease_id, rng);
  VuldoActiveSpellEffectV01 effect;
  effect.InstanceId = ids.NewId();
  effect.EffectId = 0;
  effect.ResourceSubtype = VuldoConditionIdentityV01::Disease;
  effect.ElementId = VuldoConditionIdentityV01::Disease;
  effect.RemainingTicks = duration;
  effect.PeriodicIntervalMinutes = DiseaseIntervalMinutes;
  effect.MinutesUntilNextPulse = 1;
  effect.OriginalConditionId = static_cast<std::uint8_t>(disease_id);
  effect.ConditionPeriodicModifiers.assign(modifiers.begin(), modifiers.end());
  effect.SourceKind = VuldoConditionIdentityV01::Names[VuldoConditionIdentityV01::Disease];
  recipient.ActiveEffects.push_back(std::move(effect));
  return true;
}

// Rolls again each numbered disease that has no interval, a modifier list of the wrong length, or
// a gain in an attribute. Duration and pulse timer start afresh, while the instance id and source
// stay. A disease without a numbered id, such as a creature's from a spell, is passed over.
void UpgradeLegacyDiseaseEffects(VuldoGlobalRpgStateV01& state) {
  const auto is_candidate = [](const VuldoActiveSpellEffectV01& effect) {
    return VuldoConditionIdentityV01::Matches(effect, VuldoConditionIdentityV01::Disease) &&
           effect.OriginalConditionId && IsDisease(*effect.OriginalConditionId) &&
           (effect.PeriodicIntervalMinutes == 0 ||
            effect.ConditionPeriodicModifiers.size() != VuldoActiveSpellEffectV01::ConditionModifierCount ||
            RaisesAnAttribute(effect.ConditionPeriodicModifiers));
  };
  // Leaves before the character's stream is opened when there is nothing to upgrade.
  if (std::none_of(state.ActiveEffects.begin(), state.ActiveEffects.end(), is_candidate)) return;
  CharacterStream stream(state);
  for (VuldoActiveSpellEffectV01& effect : state.ActiveEffects) {
    if (!is_candidate(effect)) continue;
    const std::int32_t id = *effect.OriginalConditionId;
    effect.RemainingTicks = ResolveDiseaseDuration(id, stream.Rng());
    effect.PeriodicIntervalMinutes = DiseaseIntervalMinutes;
    effect.MinutesUntilNextPulse = 1;
    // Duration first, then modifiers, the same order of draws as for a new disease.
    const auto modifiers = RollDiseaseModifiers(id, stream.Rng());
    effect.ConditionPeriodicModifiers.assign(modifiers.begin(), modifiers.end());
  }
}

namespace {

// What a disease's modifiers take, named in one of two sets of words.
struct Wear {
  // Worn and Spared share out the eight attributes between them, so their sizes add up to eight.
  std::vector<std::string> Worn;
  std::vector<std::string> Spared;
  std::vector<std::string> Resources;
  bool AllResources = false;
};

// Reads slots up to 12, so callers check the modifier count first. A zero counts as spared, and so
// would a gain.
Wear WearOf(const std::vector<std::int32_t>& modifiers, bool sheet_labels) {
  // The character sheet's labels, for the message box's few words.
  static constexpr std::array<std::string_view, 8> Labels = {"Str", "Int", "Wil", "Agi",
                                                             "Spd", "End", "Per", "Luc"};
  Wear wear;
  for (std::int32_t id = 0; id < 8; ++id)
    (modifiers[static_cast<std::size_t>(id)] < 0 ? wear.Worn : wear.Spared)
        .push_back(sheet_labels ? std::string(Labels[static_cast<std::size_t>(id)])
                                : AttributeKey(static_cast<VuldoAttributeIdV01>(id)));
  // The resources keep their words in both sets, so that none reads as an attribute's label.
  struct Resource {
    std::size_t Slot;
    std::string_view Word;
  };
  // Slots 9 and 11 are not read, so nothing stored there reaches the texts.
  constexpr std::array<Resource, 3> Resources{{{8, "health"}, {10, "spell points"}, {12, "fatigue"}}};
  for (const Resource& resource : Resources)
    if (modifiers[resource.Slot] < 0) wear.Resources.emplace_back(resource.Word);
  wear.AllResources = wear.Resources.size() == Resources.size();
  return wear;
}

// Needs at least one word, because front() on an empty list is undefined. Three words give "a, b
// and c".
std::string List(const std::vector<std::string>& words) {
  std::string text = words.front();
  for (std::size_t i = 1; i < words.size(); ++i) text += (i + 1 == words.size() ? " and " : ", ") + words[i];
  return text;
}

// Searches from the back, where new effects are added. The pointer leads into ActiveEffects and
// holds only until that list changes.
const VuldoActiveSpellEffectV01* LatestDisease(const VuldoGlobalRpgStateV01& state) {
  for (auto effect = state.ActiveEffects.rbegin(); effect != state.ActiveEffects.rend(); ++effect)
    if (VuldoConditionIdentityV01::IsActive(*effect, VuldoConditionIdentityV01::Disease)) return &*effect;
  return nullptr;
}

}  // namespace

// Empty when the modifier list has the wrong length or nothing is worn, so callers must expect no
// text.
std::string DiseaseWearText(const VuldoActiveSpellEffectV01& effect) {
  if (effect.ConditionPeriodicModifiers.size() != VuldoActiveSpellEffectV01::ConditionModifierCount)
    return {};
  Wear wear = WearOf(effect.ConditionPeriodicModifiers, false);
  // Most attributes at once are told by those spared, on a line of their own, so that the status pop-up,
  // which does not wrap, stays on the screen.
  if (wear.Worn.size() >= 5) {
    std::string text = "It wears down every attribute";
    if (!wear.Spared.empty()) text += " but " + List(wear.Spared);
    if (!wear.Resources.empty()) text += ",\nand your " + List(wear.Resources) + ",";
    return text + " each day.";
  }
  // Joined only after the test for five, so that resources do not count towards it: four
  // attributes and three resources are still listed by name.
  wear.Worn.insert(wear.Worn.end(), wear.Resources.begin(), wear.Resources.end());
  if (wear.Worn.empty()) return {};
  // Three names in the longest words overrun the pop-up, so the last goes to a line of its own.
  std::string list = List(wear.Worn);
  // The 5 is the length of " and ", and the last one found stands before the final word: "a, b and
  // c" breaks after b.
  if (wear.Worn.size() >= 3) list.replace(list.rfind(" and "), 5, "\nand ");
  return "It wears down your " + list + " each day.";
}

std::string DiseaseWearBrief(const VuldoActiveSpellEffectV01& effect) {
  if (effect.ConditionPeriodicModifiers.size() != VuldoActiveSpellEffectV01::ConditionModifierCount)
    return {};
  Wear wear = WearOf(effect.ConditionPeriodicModifiers, true);
  if (wear.Worn.size() >= 5) {
    // "All" takes in the resources when the disease wears all of them; others are named after it.
    if (wear.AllResources && wear.Spared.empty()) return "It saps everything daily.";
    // With all three resources worn and only Int spared, this gives "It saps all but Int daily.";
    // with health alone worn, "It saps all attributes but Int, and health, daily."
    std::string text = wear.AllResources ? "It saps all" : "It saps all attributes";
    if (!wear.Spared.empty()) text += " but " + List(wear.Spared);
    if (!wear.AllResources && !wear.Resources.empty()) text += ", and " + List(wear.Resources) + ",";
    return text + " daily.";
  }
  wear.Worn.insert(wear.Worn.end(), wear.Resources.begin(), wear.Resources.end());
  if (wear.Worn.empty()) return {};
  return "It saps " + List(wear.Worn) + " daily.";
}

std::string DiseaseWearText(const VuldoGlobalRpgStateV01& state) {
  // Only an active disease is told; without one the text is empty.
  const VuldoActiveSpellEffectV01* disease = LatestDisease(state);
  return disease != nullptr ? DiseaseWearText(*disease) : std::string();
}

std::string DiseaseWearBrief(const VuldoGlobalRpgStateV01& state) {
  const VuldoActiveSpellEffectV01* disease = LatestDisease(state);
  return disease != nullptr ? DiseaseWearBrief(*disease) : std::string();
}

}  // namespace VuldoCreatureConditionRuntimeV01
}  // namespace vuldo
