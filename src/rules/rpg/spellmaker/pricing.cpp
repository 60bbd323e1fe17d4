/*
 * Limits what a custom spell may contain and computes what it costs. An effect and subtype lead to
 * a registry entry, whose formula id selects both the parameter limits used in validation and the
 * arithmetic used in pricing, so the formula table and the cost switch must be changed together. A
 * canonical spell is validated first, then has its element and target settled, and is priced last.
 * Costs are 16-bit unsigned values that wrap on overflow, and divisions drop the remainder.
 */
#include "rules/rpg/spellmaker/pricing.h"

#include <algorithm>
#include <array>
#include <set>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo::VuldoSpellmakerRuntimeV01 {
namespace {

using u16 = std::uint16_t;

// Limits of one parameter; Index 0 to 5 selects P0 to P5. Minimum is also the value a new default
// slot starts with.
struct Rule {
  std::int32_t Index;
  u16 Minimum;
  u16 Maximum;
  u16 Step = 1;
};

// A parameter that has no rule in the row must be zero in a valid spell. The masks hold the
// behaviour flag bits that the formula permits, and the two booleans ask for ordered pairs, P0 up
// to P1 and P2 up to P3.
struct FormulaRow {
  std::uint8_t Id;
  std::vector<Rule> Rules;
  std::uint8_t LowMask = 0;
  std::uint8_t HighMask = 0;
  bool P0AtMostP1 = false;
  bool P2AtMostP3 = false;
};

// Every parameter that CalculateLocalEffectCost divides by has a minimum of at least 1 in its
// formula's row, so a slot within these limits cannot meet a zero divisor. Only formulas 8 and 10
// permit a flag, the same bits their cost formulas read. The order of rules within a row sets the
// order of the reported range codes.
const std::vector<FormulaRow>& FormulaTable() {
  static const std::vector<FormulaRow> table = {
      {1, {{0, 1, 100}, {1, 1, 100}, {2, 1, 100}, {3, 1, 100}, {4, 1, 20}}, 0, 0, true, true},
      {2, {{0, 1, 100}, {1, 1, 100}, {2, 1, 100}, {3, 1, 100}, {4, 1, 20}, {5, 5, 99}}, 0, 0, true, true},
      {3, {{0, 1, 100}, {1, 1, 100}, {4, 1, 20}}},
      {4, {{0, 1, 100}, {1, 1, 100}, {4, 1, 20}, {2, 1, 100}, {3, 1, 24}, {5, 6, 24, 6}}},
      {5, {{0, 1, 100}, {1, 1, 100}, {4, 1, 20}, {5, 1, 24}, {2, 1, 20}}},
      {6, {{0, 1, 100}, {5, 5, 99, 5}, {1, 1, 10}, {4, 1, 10}}},
      {7, {{0, 1, 100}}},
      {8, {{0, 1, 10}, {5, 5, 99}}, 0x80},
      {9, {{0, 1, 100}, {1, 1, 99}, {4, 1, 3}}},
      {10, {{0, 1, 100}, {1, 1, 99}, {4, 1, 20}, {5, 1, 99}, {2, 1, 20}}, 0, 0x01},
      {11, {{0, 1, 99}, {1, 1, 99}, {4, 1, 20}}},
      {12, {{0, 1, 100}, {1, 1, 100}, {4, 1, 20}, {5, 1, 10}}},
      {13, {{0, 1, 10}}},
      {14, {{0, 1, 100}, {1, 1, 100}, {4, 1, 20}, {5, 1, 99}, {2, 1, 20}}},
      {15, {{0, 1, 99}, {1, 5, 60, 5}, {4, 30, 60, 30}}},
      {16, {{0, 1, 100}, {1, 1, 100}, {4, 1, 20}, {2, 1, 100}, {3, 1, 24}, {5, 5, 60, 5}}},
      {17, {{0, 1, 100}, {5, 15, 95, 5}, {1, 1, 10}, {4, 1, 10}}},
  };
  return table;
}

// The effect cost coefficients of the three class codes that have them, by effect id.
constexpr std::array<std::uint8_t, 25> kCoefficients229 = {1, 4, 2, 2, 2, 1, 2, 0, 0, 2, 2, 2, 2,
                                                           2, 2, 1, 1, 2, 1, 1, 2, 2, 2, 2, 2};
constexpr std::array<std::uint8_t, 25> kCoefficients36 = {2, 4, 2, 1, 4, 2, 2, 0, 0, 1, 1, 1, 1,
                                                          1, 0, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2};
constexpr std::array<std::uint8_t, 25> kCoefficients34 = {1, 1, 2, 4, 1, 2, 2, 0, 0, 1, 1, 4, 4,
                                                          2, 0, 2, 2, 2, 2, 2, 4, 1, 2, 2, 2};

// The coefficient counts halves: 1 halves the effect's cost, 2 leaves it alone, 4 doubles it. A 0
// means no adjustment, not a free effect; class codes without a table and effect ids above 24 get
// it too.
std::uint8_t ClassEffectCoefficient(std::uint8_t class_code, std::uint8_t effect_id) {
  if (effect_id >= 25) return 0;
  switch (class_code) {
    case 229:
      return kCoefficients229[effect_id];
    case 36:
      return kCoefficients36[effect_id];
    case 34:
      return kCoefficients34[effect_id];
    default:
      return 0;
  }
}

// The index is not checked and must be 0 to 5.
u16 Parameter(const VuldoSpellEffectSlotV01& slot, std::int32_t index) {
  const std::array<u16, 6> p = {slot.P0, slot.P1, slot.P2, slot.P3, slot.P4, slot.P5};
  return p[static_cast<std::size_t>(index)];
}

// Wraps at 65536: 65000 + 1000 gives 464.
u16 Add(u16 a, u16 b) { return static_cast<u16>(a + b); }
// Widened to unsigned 32 bits first, because 65535 x 65535 would overflow the int that both
// operands are promoted to. The result is then cut, so 400 x 200 gives 14464.
u16 Mul(u16 a, u16 b) { return static_cast<u16>(std::uint32_t{a} * b); }
u16 Div(u16 a, u16 b) {
  RequireData(b != 0, "SPELLMAKER_ZERO_DIVISOR");
  return static_cast<u16>(a / b);
}
// The product keeps all 32 bits until after the division; only the quotient is cut. 1000 x 100 /
// 50 gives 2000, whereas Mul followed by Div would give 689.
u16 MulDiv(u16 a, u16 b, u16 d) {
  RequireData(d != 0, "SPELLMAKER_ZERO_DIVISOR");
  return static_cast<u16>(std::uint32_t{a} * b / d);
}
// Average rounded down: 5 and 10 give 7.
u16 Half(u16 a, u16 b) { return static_cast<u16>(Add(a, b) >> 1); }

// Characters of a name, counting each UTF-8 sequence once.
std::size_t CharacterCount(const std::string& text) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so a two-byte letter counts
  // once.
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

const std::map<std::uint8_t, VuldoSpellmakerFormulaProfileV01>& FormulaProfiles() {
  // Built once on first use and kept until the program ends, so references to the profiles stay
  // valid.
  static const auto profiles = [] {
    std::map<std::uint8_t, VuldoSpellmakerFormulaProfileV01> map;
    for (const FormulaRow& row : FormulaTable()) {
      VuldoSpellmakerFormulaProfileV01 profile{row.Id,        {}, row.LowMask, row.HighMask, row.P0AtMostP1,
                                               row.P2AtMostP3};
      for (const Rule& rule : row.Rules)
        profile.Parameters.push_back({rule.Index, rule.Minimum, rule.Maximum, rule.Step});
      map.emplace(row.Id, std::move(profile));
    }
    return map;
  }();
  return profiles;
}

const VuldoSpellmakerFormulaProfileV01& FormulaProfile(std::uint8_t formula_id) {
  const auto& profiles = FormulaProfiles();
  const auto it = profiles.find(formula_id);
  RequireData(it != profiles.end(), "UNKNOWN_SPELLMAKER_FORMULA");
  return it->second;
}

// Goes on searching after a match so that a repeated id is reported instead of silently taking the
// first. The reference points into the registry and lives no longer than the registry's own entry.
const VuldoSpellmakerSubtypeDefinitionV01& Subtype(const VuldoGlobalRpgRegistryV01& registry,
                                                   std::uint8_t effect_id, std::uint8_t subtype_id) {
  const VuldoSpellmakerSubtypeDefinitionV01* found = nullptr;
  for (const auto& subtype : registry.Effect(effect_id).Subtypes) {
    if (subtype.OriginalId != subtype_id) continue;
    RequireOperation(found == nullptr, "EFFECT_SUBTYPE_AMBIGUOUS");
    found = &subtype;
  }
  RequireData(found != nullptr, "UNKNOWN_EFFECT_SUBTYPE");
  return *found;
}

VuldoSpellEffectSlotV01 CreateDefaultEffectSlot(const VuldoGlobalRpgRegistryV01& registry, std::int32_t slot,
                                                std::uint8_t effect_id, std::uint8_t subtype_id) {
  VuldoSpellEffectSlotV01 result;
  result.Slot = slot;
  result.EffectId = effect_id;
  result.Subtype = subtype_id;
  // Pointers let a rule's index choose the field to write. Formula 4, for example, sets P0 to P4
  // to 1 and P5 to 6; a parameter without a rule keeps its initial value.
  std::array<u16*, 6> p = {&result.P0, &result.P1, &result.P2, &result.P3, &result.P4, &result.P5};
  for (const auto& rule : FormulaProfile(Subtype(registry, effect_id, subtype_id).FormulaId).Parameters)
    *p[static_cast<std::size_t>(rule.ParameterIndex)] = rule.Minimum;
  return result;
}

// Gathers the codes of all failed checks instead of stopping at the first, so a caller can show
// them together; an empty list means valid. A code can appear more than once, for instance when
// two effects break the same rule.
std::vector<std::string> ValidateCustomSpell(const VuldoGlobalRpgRegistryV01& registry,
                                             const VuldoCustomSpellSpecificationV01& specification) {
  std::vector<std::string> codes;
  const std::string& name = specification.Name;
  if (IsBlank(name)) codes.emplace_back("NAME_REQUIRED");
  if (CharacterCount(name) > 31) codes.emplace_back("NAME_TOO_LONG");
  if (std::any_of(name.begin(), name.end(),
                  [](char c) { return c == 0 || static_cast<unsigned char>(c) > 127; }))
    codes.emplace_back("NAME_NOT_SOURCE_ASCII");
  const auto& effects = specification.Effects;
  if (effects.empty() || effects.size() > 3) codes.emplace_back("EFFECT_COUNT_OUT_OF_RANGE");
  if (std::any_of(effects.begin(), effects.end(), [](const auto& e) { return e.EffectId > 24; }))
    codes.emplace_back("UNKNOWN_EFFECT");
  for (std::size_t i = 0; i < effects.size(); ++i) {
    if (effects[i].Slot != static_cast<std::int32_t>(i)) {
      codes.emplace_back("NONCANONICAL_EFFECT_SLOT_ORDER");
      break;
    }
  }
  std::set<std::uint8_t> seen;
  for (const auto& effect : effects) {
    if (!seen.insert(effect.EffectId).second) {
      codes.emplace_back("DUPLICATE_EFFECT");
      break;
    }
  }
  for (std::size_t i = 0; i < effects.size(); ++i) {
    for (std::size_t k = i + 1; k < effects.size(); ++k) {
      // Only the earlier effect's entry is consulted, and it must list the later one. A pair
      // allowed in either order therefore needs an entry on both sides. Three effects make three
      // pairs, each able to add its own code.
      const auto entry = registry.EffectCompatibility.find(effects[i].EffectId);
      const bool compatible =
          entry != registry.EffectCompatibility.end() && entry->second.contains(effects[k].EffectId);
      if (!compatible) codes.emplace_back("INCOMPATIBLE_EFFECTS");
    }
  }
  if (static_cast<std::uint8_t>(specification.Target) > 4) codes.emplace_back("UNKNOWN_TARGET");
  if (static_cast<std::uint8_t>(specification.Element) > 5) codes.emplace_back("UNKNOWN_ELEMENT");

  // The permitted flags are the union over all effects, so one effect that supports a flag is
  // enough for the whole spell.
  std::uint8_t low_permitted = 0;
  std::uint8_t high_permitted = 0;
  for (const auto& effect : effects) {
    // Already reported as UNKNOWN_EFFECT above; skipping it avoids a registry lookup with an id
    // out of range.
    if (effect.EffectId > 24) continue;
    const auto& subtypes = registry.Effect(effect.EffectId).Subtypes;
    // Searched here and not through Subtype, which would throw and lose the codes gathered so far.
    const auto subtype = std::find_if(subtypes.begin(), subtypes.end(),
                                      [&](const auto& s) { return s.OriginalId == effect.Subtype; });
    if (subtype == subtypes.end()) {
      codes.emplace_back("UNKNOWN_EFFECT_SUBTYPE");
      continue;
    }
    const auto& profile = FormulaProfile(subtype->FormulaId);
    low_permitted |= profile.BehaviorFlagsLowMask;
    high_permitted |= profile.BehaviorFlagsHighMask;
    // Marks the parameters that have a rule; the loop after the range checks requires the others
    // to be zero and reports at most one code per effect.
    std::array<bool, 6> named{};
    for (const auto& rule : profile.Parameters) {
      named[static_cast<std::size_t>(rule.ParameterIndex)] = true;
      if (!rule.Allows(Parameter(effect, rule.ParameterIndex)))
        codes.push_back(fmt::format("EFFECT_{:02}_P{}_OUT_OF_RANGE", effect.EffectId, rule.ParameterIndex));
    }
    for (std::int32_t p = 0; p < 6; ++p) {
      if (!named[static_cast<std::size_t>(p)] && Parameter(effect, p) != 0) {
        codes.push_back(fmt::format("EFFECT_{:02}_UNUSED_PARAMETER_NONZERO", effect.EffectId));
        break;
      }
    }
    if (profile.EnforceP0AtMostP1 && effect.P1 < effect.P0) codes.emplace_back("P0_MUST_NOT_EXCEED_P1");
    if (profile.EnforceP2AtMostP3 && effect.P3 < effect.P2) codes.emplace_back("P2_MUST_NOT_EXCEED_P3");
  }
  // Any bit outside the permitted set counts: with 0x80 permitted, flags of 0xC0 leave 0x40 and
  // fail.
  if ((specification.BehaviorFlagsLow & ~low_permitted) != 0)
    codes.emplace_back("UNSUPPORTED_LOW_BEHAVIOR_FLAG");
  if ((specification.BehaviorFlagsHigh & ~high_permitted) != 0)
    codes.emplace_back("UNSUPPORTED_HIGH_BEHAVIOR_FLAG");
  return codes;
}

// Acts as a gate and builds nothing: it returns the very object passed in, so the reference is
// valid only as long as that object. The codes go in as an argument to "{}", not as the format
// text itself.
const VuldoCustomSpellSpecificationV01& CreateCustomSpell(
    const VuldoGlobalRpgRegistryV01& registry, const VuldoCustomSpellSpecificationV01& specification) {
  const std::vector<std::string> codes = ValidateCustomSpell(registry, specification);
  RequireData(codes.empty(), "{}", Join(codes, ","));
  return specification;
}

VuldoCustomSpellSpecificationV01 CreateCanonicalCustomSpell(
    const VuldoGlobalRpgRegistryV01& registry, std::int32_t class_id,
    const VuldoCustomSpellSpecificationV01& specification) {
  CreateCustomSpell(registry, specification);
  VuldoCustomSpellSpecificationV01 canonical = specification;
  for (std::size_t i = 0; i < canonical.Effects.size(); ++i)
    canonical.Effects[i].Slot = static_cast<std::int32_t>(i);

  // The element matters only if some effect asks for one. Otherwise it is reset to None, and a
  // needed but absent element becomes Magic.
  const bool selects_element =
      std::any_of(canonical.Effects.begin(), canonical.Effects.end(),
                  [&](const auto& e) { return registry.Effect(e.EffectId).ElementSelectorRequired; });
  if (!selects_element) {
    canonical.Element = VuldoSpellElementV01::None;
  } else if (canonical.Element == VuldoSpellElementV01::None) {
    canonical.Element = VuldoSpellElementV01::Magic;
  }
  // The strictest effect decides: minimum targets 1 and 3 raise a chosen target of 2 to 3. A
  // target already at or above the minimum is kept.
  std::uint16_t minimum = 0;
  for (const auto& effect : canonical.Effects) {
    const std::uint16_t target = Subtype(registry, effect.EffectId, effect.Subtype).MinimumTarget;
    if (target != VuldoSpellmakerSubtypeDefinitionV01::NoMinimumTarget) minimum = std::max(minimum, target);
  }
  if (static_cast<std::uint16_t>(canonical.Target) < minimum)
    canonical.Target = static_cast<VuldoSpellTargetV01>(minimum);
  // Must come last, because the price depends on the target settled above.
  canonical.StoredPointCost = CalculateStoredPointCost(registry, registry.Class(class_id), canonical);
  return canonical;
}

std::uint16_t CalculateStoredPointCost(const VuldoGlobalRpgRegistryV01& registry,
                                       const VuldoClassDefinitionV01& character_class,
                                       const VuldoCustomSpellSpecificationV01& specification) {
  u16 total = 0;
  // Counted in halves, so 2 means a factor of one. Each effect adds the steps by which the target
  // exceeds its own minimum, or the whole target value if it has none. After
  // CreateCanonicalCustomSpell no effect can lower it below 2.
  std::int32_t reach = 2;
  for (const auto& effect : specification.Effects) {
    const auto& subtype = Subtype(registry, effect.EffectId, effect.Subtype);
    const u16 cost =
        CalculateLocalEffectCost(subtype.FormulaId, effect, subtype.C0, subtype.C1, subtype.C2,
                                 specification.BehaviorFlagsLow, specification.BehaviorFlagsHigh);
    const std::uint8_t k = ClassEffectCoefficient(character_class.FullClassCode, effect.EffectId);
    // The class adjustment is rounded down per effect, before summing. Costs of 40 with
    // coefficient 4 and 30 with coefficient 0 give 80 + 30 = 110.
    total = Add(total, k == 0 ? cost : static_cast<u16>((std::uint32_t{cost} * k) >> 1));
    reach += static_cast<std::uint8_t>(specification.Target);
    if (subtype.MinimumTarget != VuldoSpellmakerSubtypeDefinitionV01::NoMinimumTarget)
      reach -= subtype.MinimumTarget;
  }
  // The product is cut to 16 bits before it is halved. A total of 110 with target 2 and minimums
  // of 1 and none has reach 2 + 1 + 2 = 5, so 550 / 2 = 275; a total of 20000 with reach 4 wraps
  // to 14464 and gives 7232.
  return static_cast<u16>(
      static_cast<u16>(static_cast<std::uint32_t>(total) * static_cast<std::uint32_t>(reach)) >> 1);
}

std::uint16_t CalculateLocalEffectCost(std::int32_t formula_id, const VuldoSpellEffectSlotV01& p,
                                       std::uint16_t c0, std::uint16_t c1, std::uint16_t c2,
                                       std::uint8_t behavior_flags_low, std::uint8_t behavior_flags_high) {
  RequireInRange(formula_id >= 1 && formula_id <= 17, "formulaId",
                 fmt::format("Original spellmaker formula ID must be 1..17. ({})", formula_id));
  // A lambda, so that the division by P4 runs only for formulas that use it. Formulas 7, 8 and 13
  // require P4 to be zero, and computing this up front would make them fail with
  // SPELLMAKER_ZERO_DIVISOR.
  const auto base34 = [&] { return Add(Mul(c0, p.P0), Mul(c1, Div(p.P1, p.P4))); };
  switch (formula_id) {
    case 1:
      return Add(Mul(c0, Half(p.P0, p.P1)), Mul(c1, Div(Half(p.P2, p.P3), p.P4)));
    case 2:
      return Add(Add(Mul(c0, Half(p.P0, p.P1)), Mul(c1, Div(Half(p.P2, p.P3), p.P4))), Mul(c2, p.P5));
    case 3:
    case 11:
      return base34();
    case 4:
    case 16:
      // With coefficients 2, 4, 3 and P0 to P5 of 10, 10, 50, 5, 2, 12, the base is 20 + 4 x 5 =
      // 40, the P5 part adds 3 x 2 = 6, and 46 x 50 / 5 gives 460.
      return MulDiv(Add(base34(), Mul(c2, static_cast<u16>(p.P5 / 6))), p.P2, p.P3);
    case 5:
      return MulDiv(base34(), p.P5, p.P2);
    case 6:
    case 17:
      return MulDiv(Add(Mul(c0, p.P0), Mul(c1, static_cast<u16>(p.P5 / 5))), p.P4, p.P1);
    case 7:
    case 13:
      return Mul(c0, p.P0);
    case 8:
      // The flag doubles the cost here, whereas in formula 10 the flag spares the spell a fourfold
      // cost.
      return Mul(Add(Mul(c0, p.P0), Mul(c1, p.P5)), (behavior_flags_low & 0x80) != 0 ? 2 : 1);
    case 9:
      return Mul(base34(), 2);
    case 10:
      return MulDiv(Mul(base34(), (behavior_flags_high & 0x01) != 0 ? 1 : 4), p.P5, p.P2);
    case 12:
      return Add(base34(), Mul(c2, p.P5));
    case 14:
      return Add(base34(), Mul(c2, Div(p.P5, p.P2)));
    default:  // 15
      // A smaller P1 costs more: 5 counts as 55 / 5 = 11 steps and 60 as none. The row's maximum
      // of 60 keeps the subtraction from wrapping.
      return Add(Add(Mul(c0, p.P0), Mul(c1, static_cast<u16>(static_cast<u16>(60 - p.P1) / 5))),
                 Mul(c2, static_cast<u16>(p.P4 / 30)));
  }
}

std::int32_t CalculateCustomSpellMagickaCost(const VuldoCustomSpellSpecificationV01& specification,
                                             std::uint8_t stored_level) {
  // Adding 1 happens in int, so the divisor runs from 1 to 256 and is never zero. A stored cost of
  // 275 at level 4 gives 55; a cost below the divisor gives 0.
  return specification.StoredPointCost / (stored_level + 1);
}

std::uint16_t CalculateCustomSpellServiceCost(const VuldoCustomSpellSpecificationV01& specification) {
  // Wraps like the other costs: 275 gives 550, but 40000 gives 14464.
  return static_cast<u16>(specification.StoredPointCost * 2);
}

}  // namespace vuldo::VuldoSpellmakerRuntimeV01
