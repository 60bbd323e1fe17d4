// The effect editor's rules over a spell draft: its rows, the effects that may join it, and the steps of
// an effect, a subtype, a parameter and the behaviour flags.
#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "base/error.h"
#include "shell/items/item_texts.h"
#include "shell/panels/spellmaker_authority.h"
#include "shell/panels/spellmaker_panel.h"

namespace vuldo::VuldoSpellmakerRowsV01 {
namespace {

namespace spellmaker = VuldoSpellmakerRuntimeV01;
using Authority = VuldoSourceSpellmakerAuthorityV01;
using Kind = VuldoSpellmakerRowKindV01;
using Subtype = VuldoSpellmakerSubtypeDefinitionV01;

// The pointers lead into the slot passed in, so a write through one changes that slot, and they
// are valid only as long as it lives. The position in the array is the ParameterIndex that the
// formula rules use.
std::array<std::uint16_t*, 6> Parameters(VuldoSpellEffectSlotV01& slot) {
  return {&slot.P0, &slot.P1, &slot.P2, &slot.P3, &slot.P4, &slot.P5};
}

// The reading counterpart of Parameters for a const slot; an index outside 0 to 5 reads as 0
// instead of running past the array.
std::uint16_t Parameter(const VuldoSpellEffectSlotV01& slot, std::int32_t index) {
  const std::array<std::uint16_t, 6> values{slot.P0, slot.P1, slot.P2, slot.P3, slot.P4, slot.P5};
  return index >= 0 && index < 6 ? values[static_cast<std::size_t>(index)] : 0;
}

// A slot stores no formula of its own: its effect and subtype lead to the subtype definition,
// whose FormulaId selects the profile. Changing either can therefore change which parameters and
// flags apply.
const VuldoSpellmakerFormulaProfileV01& ProfileOf(const VuldoGlobalRpgRegistryV01& registry,
                                                  const VuldoSpellEffectSlotV01& slot) {
  return spellmaker::FormulaProfile(spellmaker::Subtype(registry, slot.EffectId, slot.Subtype).FormulaId);
}

// The index is checked while still signed, because the cast to size_t would turn -1 into a huge
// position. The result refers into the draft's own list, so adding or removing effects can
// invalidate it.
VuldoSpellEffectSlotV01& EffectAt(VuldoCustomSpellSpecificationV01& draft, std::int32_t index) {
  RequireInRange(index >= 0 && index < static_cast<std::int32_t>(draft.Effects.size()), "effectIndex");
  return draft.Effects[static_cast<std::size_t>(index)];
}

// Answers for one direction only, so a caller that needs mutual agreement asks twice with the ids
// swapped. An effect without an entry in the table is compatible with nothing.
bool Compatible(const VuldoGlobalRpgRegistryV01& registry, std::uint8_t a, std::uint8_t b) {
  const auto found = registry.EffectCompatibility.find(a);
  return found != registry.EffectCompatibility.end() && found->second.contains(b);
}

// The position of `value` in `values` moved `direction` steps, wrapping; a value not in the list counts as
// standing before the first.
template <typename T>
T Stepped(const std::vector<T>& values, T value, std::int32_t direction) {
  // The list must not be empty, or the wrap would get the range 0 to -1; both callers return early
  // in that case. With values 2, 5, 9, a step of 1 from 5 gives 9, and from an unlisted value
  // gives 2, since -1 + 1 is the first position.
  const auto found = std::find(values.begin(), values.end(), value);
  const auto position = found == values.end() ? -1 : static_cast<std::int32_t>(found - values.begin());
  const auto count = static_cast<std::int32_t>(values.size());
  return values[static_cast<std::size_t>(ItemTexts::Wrap(position + direction, 0, count - 1))];
}

// These ids are compared with a slot's EffectId and Subtype to decide whether it has a subject
// row, so they have to agree with the ids in the registry.
constexpr std::uint8_t RestoreEffect = 12;
constexpr std::uint8_t RestoreAttributeSubtype = 3;
constexpr std::uint8_t TransferEffect = 13;
constexpr std::uint8_t TransferAttributeSubtype = 0;
constexpr std::uint8_t TransferResourceSubtype = 1;
constexpr std::int32_t AttributeCount = 8;
// What a transfer of a resource moves, by the low four bits of its selector.
constexpr std::array<std::string_view, 3> ResourceNames{"Health", "Fatigue", "Spell Points"};

bool TransfersResource(const VuldoSpellEffectSlotV01& effect) {
  return effect.EffectId == TransferEffect && effect.Subtype == TransferResourceSubtype;
}

// How many subjects the effect chooses among: the attributes, the three resources, or none.
std::int32_t SubjectCount(const VuldoGlobalRpgRegistryV01& registry, const VuldoSpellEffectSlotV01& effect) {
  // This has to be tested before ChoosesSubject, which is also true for a transfer of a resource
  // and would give it the attribute count instead of three.
  if (TransfersResource(effect)) return static_cast<std::int32_t>(ResourceNames.size());
  if (!ChoosesSubject(effect)) return 0;
  // The smaller count keeps a stepped id inside the registry's attribute list. An empty list gives
  // 0, which the stepping treats as nothing to choose.
  return std::min<std::int32_t>(AttributeCount, static_cast<std::int32_t>(registry.Attributes.size()));
}

std::string SubjectName(const VuldoGlobalRpgRegistryV01& registry, const VuldoSpellEffectSlotV01& effect) {
  // Four bits can hold up to 15, more than there are names, so an id beyond the list is shown as
  // its number. A selector of 0x35 gives id 5.
  const std::size_t id = effect.AuxiliarySelector & 0x0F;
  if (TransfersResource(effect))
    return id < ResourceNames.size() ? std::string(ResourceNames[id]) : std::to_string(id);
  return id < registry.Attributes.size() ? registry.Attributes[id] : std::to_string(id);
}

}  // namespace

std::vector<VuldoSpellmakerRowV01> BuildSourceSpellmakerRows(const VuldoGlobalRpgRegistryV01& registry,
                                                             const VuldoCustomSpellSpecificationV01& draft) {
  std::vector<VuldoSpellmakerRowV01> rows;
  // An empty draft skips the loop and leaves at most the rows for adding an effect and for leaving
  // the editor. Those closing rows keep an EffectIndex of -1, as they belong to no effect.
  const auto count = static_cast<std::int32_t>(draft.Effects.size());
  for (std::int32_t i = 0; i < count; ++i) {
    const VuldoSpellEffectSlotV01& effect = draft.Effects[static_cast<std::size_t>(i)];
    const Subtype& subtype = spellmaker::Subtype(registry, effect.EffectId, effect.Subtype);
    const VuldoSpellmakerFormulaProfileV01& profile = spellmaker::FormulaProfile(subtype.FormulaId);
    // The label counts effects from 1 for the player, while the row carries the index from 0 that
    // the stepping functions expect.
    rows.push_back({fmt::format("EFFECT {}: {}", i + 1, registry.Effect(effect.EffectId).OriginalName),
                    Kind::Effect, i});
    rows.push_back(
        {"  SUBTYPE: " + (subtype.OriginalName.empty() ? std::string("DEFAULT") : subtype.OriginalName),
         Kind::Subtype, i});
    if (ChoosesSubject(effect))
      rows.push_back(
          {(TransfersResource(effect) ? "  RESOURCE: " : "  ATTRIBUTE: ") + SubjectName(registry, effect),
           Kind::Subject, i});
    for (const VuldoSpellmakerParameterRuleV01& rule : profile.Parameters)
      rows.push_back({fmt::format("  {}: {}",
                                  Authority::SpellmakerParameterLabel(subtype.DescriptionTemplateId,
                                                                      rule.ParameterIndex),
                                  Parameter(effect, rule.ParameterIndex)),
                      Kind::Parameter, i, rule.ParameterIndex});
    // The flags are stored once for the whole draft and not per effect, so two effects whose
    // formulas allow the same bit show the same setting, and changing it in one row changes both.
    if (profile.BehaviorFlagsLowMask != 0)
      rows.push_back({std::string("  LIGHT: ") + ((draft.BehaviorFlagsLow & profile.BehaviorFlagsLowMask) != 0
                                                      ? "PROJECTILE"
                                                      : "FOLLOWS CASTER"),
                      Kind::LowFlag, i});
    if (profile.BehaviorFlagsHighMask != 0)
      rows.push_back({std::string("  BREAK ON HOSTILE HIT: ") +
                          ((draft.BehaviorFlagsHigh & profile.BehaviorFlagsHighMask) != 0 ? "YES" : "NO"),
                      Kind::HighFlag, i});
  }
  // Three effects are the limit, and it is tested first so that a full draft skips the search.
  // Passing -1 leaves no effect out, so a newcomer has to agree with all those present.
  if (count < 3 && !CompatibleSpellmakerEffectIds(registry, draft, -1).empty())
    rows.push_back({"ADD EFFECT", Kind::AddEffect});
  if (count > 0) rows.push_back({"REMOVE LAST EFFECT", Kind::RemoveEffect});
  rows.push_back({"DONE EDITING", Kind::Return});
  return rows;
}

std::vector<std::uint8_t> CompatibleSpellmakerEffectIds(const VuldoGlobalRpgRegistryV01& registry,
                                                        const VuldoCustomSpellSpecificationV01& draft,
                                                        std::int32_t replaced_effect_index) {
  std::vector<std::uint8_t> retained;
  // The effect being replaced is left out, so it neither restricts its successor nor is rejected
  // as a duplicate. Its own id can thus be among the candidates, which gives the cycling its
  // starting position.
  for (std::size_t i = 0; i < draft.Effects.size(); ++i)
    if (static_cast<std::int32_t>(i) != replaced_effect_index) retained.push_back(draft.Effects[i].EffectId);
  std::vector<std::uint8_t> ids;
  for (const VuldoEffectDefinitionV01& effect : registry.Effects) {
    const std::uint8_t id = effect.OriginalId;
    // An effect without subtypes could not be given a default slot, and one already retained would
    // appear twice in the spell.
    if (effect.Subtypes.empty() || std::find(retained.begin(), retained.end(), id) != retained.end())
      continue;
    // With nothing retained the test holds for every id, so an empty draft is offered each effect
    // that has a subtype.
    if (std::all_of(retained.begin(), retained.end(), [&](std::uint8_t other) {
          return Compatible(registry, other, id) && Compatible(registry, id, other);
        }))
      ids.push_back(id);
  }
  // Sorting makes the stepping order depend on the ids and not on the order of the registry.
  std::sort(ids.begin(), ids.end());
  return ids;
}

void CycleSpellmakerEffect(const VuldoGlobalRpgRegistryV01& registry, VuldoCustomSpellSpecificationV01& draft,
                           std::int32_t index, std::int32_t direction) {
  VuldoSpellEffectSlotV01& effect = EffectAt(draft, index);
  const std::vector<std::uint8_t> candidates = CompatibleSpellmakerEffectIds(registry, draft, index);
  if (candidates.empty()) return;
  // The whole slot is replaced and only its slot number carries over, since the old parameters
  // belonged to another formula. When the current effect is the sole candidate, the step lands on
  // it again and still resets its subtype and parameters.
  effect = spellmaker::CreateDefaultEffectSlot(registry, effect.Slot,
                                               Stepped(candidates, effect.EffectId, direction), 0);
  // The old effect's formula may have been the only one to allow a flag that is set, so the flags
  // are filtered again once the new slot is in place.
  NormalizeSpellmakerBehaviorFlags(registry, draft);
}

void CycleSpellmakerSubtype(const VuldoGlobalRpgRegistryV01& registry,
                            VuldoCustomSpellSpecificationV01& draft, std::int32_t index,
                            std::int32_t direction) {
  VuldoSpellEffectSlotV01& effect = EffectAt(draft, index);
  std::vector<std::uint8_t> ids;
  for (const Subtype& subtype : registry.Effect(effect.EffectId).Subtypes) ids.push_back(subtype.OriginalId);
  if (ids.empty()) return;
  std::sort(ids.begin(), ids.end());
  // A subtype can have a different formula, so the parameters start again from the defaults even
  // though the effect stays the same.
  effect = spellmaker::CreateDefaultEffectSlot(registry, effect.Slot, effect.EffectId,
                                               Stepped(ids, effect.Subtype, direction));
  NormalizeSpellmakerBehaviorFlags(registry, draft);
}

bool ChoosesSubject(const VuldoSpellEffectSlotV01& effect) {
  // The editor rows, the stepping and the summary all rely on this test, so a further effect with
  // a subject also needs a matching count and name in SubjectCount and SubjectName.
  return (effect.EffectId == RestoreEffect && effect.Subtype == RestoreAttributeSubtype) ||
         (effect.EffectId == TransferEffect && effect.Subtype == TransferAttributeSubtype) ||
         TransfersResource(effect);
}

void CycleSpellmakerSubject(const VuldoGlobalRpgRegistryV01& registry,
                            VuldoCustomSpellSpecificationV01& draft, std::int32_t index,
                            std::int32_t direction) {
  VuldoSpellEffectSlotV01& effect = EffectAt(draft, index);
  const std::int32_t count = SubjectCount(registry, effect);
  // Without this return an effect with no subject would be wrapped over the range 0 to -1.
  if (count == 0) return;
  // Only the low four bits take part in the step and the high four are put back. With eight
  // attributes, a selector of 0x27 stepped by 1 goes from 7 round to 0 and becomes 0x20.
  const std::int32_t id = ItemTexts::Wrap((effect.AuxiliarySelector & 0x0F) + direction, 0, count - 1);
  effect.AuxiliarySelector = static_cast<std::uint8_t>((effect.AuxiliarySelector & 0xF0) | id);
}

void AdjustSpellmakerParameter(const VuldoGlobalRpgRegistryV01& registry,
                               VuldoCustomSpellSpecificationV01& draft, std::int32_t index,
                               std::int32_t parameter, std::int32_t direction) {
  // The work is done on a copy that is stored at the end, so a failed check leaves the draft as it
  // was.
  VuldoSpellEffectSlotV01 effect = EffectAt(draft, index);
  const VuldoSpellmakerFormulaProfileV01& profile = ProfileOf(registry, effect);
  const auto matching = std::count_if(profile.Parameters.begin(), profile.Parameters.end(),
                                      [&](const auto& rule) { return rule.ParameterIndex == parameter; });
  // Exactly one match also guarantees that the search below finds a rule to dereference, and that
  // the parameter index is one the formula really has.
  RequireData(matching == 1, "SPELLMAKER_PARAMETER_RULE_NOT_UNIQUE:{}", parameter);
  const VuldoSpellmakerParameterRuleV01& rule =
      *std::find_if(profile.Parameters.begin(), profile.Parameters.end(),
                    [&](const auto& candidate) { return candidate.ParameterIndex == parameter; });
  // std::clamp is undefined when its lower limit exceeds the upper one, so the limits are checked
  // before it is called.
  RequireData(rule.Minimum <= rule.Maximum, "SPELLMAKER_PARAMETER_RULE_INVALID:{}", parameter);
  const std::array<std::uint16_t*, 6> p = Parameters(effect);
  // The sum is taken in 64 bits, so no step of 16-bit values can overflow it.
  const std::int64_t moved = std::int64_t{*p[static_cast<std::size_t>(parameter)]} +
                             std::int64_t{direction} * std::int64_t{rule.Step};
  // Clamping comes before the narrowing, so a step below zero stops at the minimum instead of
  // wrapping to a large value. With a minimum of 1, a value of 3 and a step of 5 downwards, -2
  // becomes 1.
  const auto value = static_cast<std::uint16_t>(
      std::clamp<std::int64_t>(moved, std::int64_t{rule.Minimum}, std::int64_t{rule.Maximum}));
  *p[static_cast<std::size_t>(parameter)] = value;
  // The parameter just moved wins and its partner follows. From P0 = 5 and P1 = 5, raising P0 to 6
  // takes P1 to 6, while lowering P1 to 4 takes P0 to 4. A step of any other parameter leaves the
  // pair alone.
  const auto keep_ordered = [&](bool enforced, std::int32_t low, std::int32_t high) {
    if (!enforced) return;
    std::uint16_t& lower = *p[static_cast<std::size_t>(low)];
    std::uint16_t& upper = *p[static_cast<std::size_t>(high)];
    if (parameter == high && upper < lower) lower = upper;
    if (parameter == low && lower > upper) upper = lower;
  };
  keep_ordered(profile.EnforceP0AtMostP1, 0, 1);
  keep_ordered(profile.EnforceP2AtMostP3, 2, 3);
  EffectAt(draft, index) = effect;
}

void NormalizeSpellmakerBehaviorFlags(const VuldoGlobalRpgRegistryV01& registry,
                                      VuldoCustomSpellSpecificationV01& draft) {
  std::uint8_t low = 0;
  std::uint8_t high = 0;
  for (const VuldoSpellEffectSlotV01& effect : draft.Effects) {
    const VuldoSpellmakerFormulaProfileV01& profile = ProfileOf(registry, effect);
    // The masks of all effects are united first, so a flag survives as long as one effect still
    // allows it.
    low |= profile.BehaviorFlagsLowMask;
    high |= profile.BehaviorFlagsHighMask;
  }
  // The masks can only clear bits, never set them: flags of 0x03 under a united mask of 0x01
  // become 0x01. A draft without effects has masks of 0 and loses every flag.
  draft.BehaviorFlagsLow &= low;
  draft.BehaviorFlagsHigh &= high;
}

VuldoSpellTargetV01 CycledTarget(const VuldoGlobalRpgRegistryV01& registry,
                                 const VuldoCustomSpellSpecificationV01& draft, std::int32_t direction) {
  std::int32_t minimum = 0;
  for (const VuldoSpellEffectSlotV01& effect : draft.Effects) {
    const std::uint16_t needed = spellmaker::Subtype(registry, effect.EffectId, effect.Subtype).MinimumTarget;
    // The strictest effect decides for the whole spell. NoMinimumTarget marks the absence of a
    // demand and is no target itself, so it must stay out of the maximum.
    if (needed != Subtype::NoMinimumTarget) minimum = std::max(minimum, std::int32_t{needed});
  }
  // Returning here keeps the remainder below from dividing by zero, as a minimum of 5 would make
  // the span 0.
  if (minimum > 4) return static_cast<VuldoSpellTargetV01>(minimum);
  const std::int32_t span = 5 - minimum;
  const std::int32_t offset = static_cast<std::int32_t>(draft.Target) - minimum + direction;
  // The remainder of a negative number is negative in C++, hence the added span. With a minimum of
  // 2 the span is 3: from target 2 a step of -1 gives offset -1, then 2, and so target 4; from 4 a
  // step of 1 returns to 2.
  return static_cast<VuldoSpellTargetV01>(minimum + ((offset % span) + span) % span);
}

std::string BuildCompactSpellmakerEffectSummary(const VuldoGlobalRpgRegistryV01& registry,
                                                const VuldoSpellEffectSlotV01& effect,
                                                const VuldoCustomSpellSpecificationV01& draft) {
  const Subtype& subtype = spellmaker::Subtype(registry, effect.EffectId, effect.Subtype);
  const VuldoSpellmakerFormulaProfileV01& profile = spellmaker::FormulaProfile(subtype.FormulaId);
  std::vector<std::string> parts;
  // The parts follow the order of the editor's rows, with the subject first, then the parameters,
  // then the flags.
  if (ChoosesSubject(effect)) parts.push_back(SubjectName(registry, effect));
  for (const VuldoSpellmakerParameterRuleV01& rule : profile.Parameters)
    parts.push_back(fmt::format(
        "{}: {}",
        Authority::SpellmakerCompactParameterLabel(subtype.DescriptionTemplateId, rule.ParameterIndex),
        Parameter(effect, rule.ParameterIndex)));
  // The setting is read from the draft because the slot does not hold it, and it is shown only
  // where this effect's formula allows the flag.
  if (profile.BehaviorFlagsLowMask != 0)
    parts.emplace_back((draft.BehaviorFlagsLow & profile.BehaviorFlagsLowMask) != 0 ? "Projectile"
                                                                                    : "Caster");
  if (profile.BehaviorFlagsHighMask != 0)
    parts.push_back(std::string("Break:") +
                    ((draft.BehaviorFlagsHigh & profile.BehaviorFlagsHighMask) != 0 ? "Y" : "N"));
  // Joining puts the separator only between parts, so an effect with a single part has no trailing
  // semicolon and one with none gives an empty text.
  return fmt::format("{}", fmt::join(parts, "; "));
}

}  // namespace vuldo::VuldoSpellmakerRowsV01
