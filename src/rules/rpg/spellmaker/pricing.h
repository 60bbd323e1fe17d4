// The spellmaker's rules: the custom spell a player designs, the seventeen cost formulas with the parameter
// limits of each, validation with stable codes, canonicalisation for a class, and the three prices: the point
// cost stored with the spell, its magicka cost and the guild's price.
//
// All of it is pure over the rules registry: each effect subtype names its formula, three cost coefficients
// and the smallest target it allows. Pricing reproduces the classic 16-bit arithmetic, wrapping included.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "rules/rpg/definitions.h"
#include "rules/rpg/registry.h"

namespace vuldo {

// The spell as the spellmaker panel edits it, the guild sells it and the rules price it.
struct VuldoCustomSpellSpecificationV01 {
  // Plain ASCII, 1..31 characters once valid.
  std::string Name;
  VuldoSpellTargetV01 Target = VuldoSpellTargetV01::Caster;
  VuldoSpellElementV01 Element = VuldoSpellElementV01::Fire;
  std::uint16_t StoredPointCost = 0;
  // Bit 7: a light spell flies as a projectile.
  std::uint8_t BehaviorFlagsLow = 0;
  // Bit 0: the effect breaks when its bearer takes a hostile hit.
  std::uint8_t BehaviorFlagsHigh = 0;
  // One to three.
  std::vector<VuldoSpellEffectSlotV01> Effects;

  bool operator==(const VuldoCustomSpellSpecificationV01&) const = default;
};

struct VuldoSpellmakerParameterRuleV01 {
  // Which of P0..P5.
  std::int32_t ParameterIndex = 0;
  std::uint16_t Minimum = 0;
  std::uint16_t Maximum = 0;
  std::uint16_t Step = 1;

  bool Allows(std::uint16_t value) const {
    return value >= Minimum && value <= Maximum && (value - Minimum) % Step == 0;
  }
  bool operator==(const VuldoSpellmakerParameterRuleV01&) const = default;
};

// Parameters that no rule names must be 0.
struct VuldoSpellmakerFormulaProfileV01 {
  std::uint8_t FormulaId = 0;
  std::vector<VuldoSpellmakerParameterRuleV01> Parameters;
  // The behaviour flag bits an effect of this formula permits.
  std::uint8_t BehaviorFlagsLowMask = 0;
  std::uint8_t BehaviorFlagsHighMask = 0;
  bool EnforceP0AtMostP1 = false;
  bool EnforceP2AtMostP3 = false;

  bool operator==(const VuldoSpellmakerFormulaProfileV01&) const = default;
};

namespace VuldoSpellmakerRuntimeV01 {

inline constexpr std::int32_t OriginalFormulaCallbackCount = 17;

const std::map<std::uint8_t, VuldoSpellmakerFormulaProfileV01>& FormulaProfiles();
// Invalid data "UNKNOWN_SPELLMAKER_FORMULA" for an id that is no formula.
const VuldoSpellmakerFormulaProfileV01& FormulaProfile(std::uint8_t formula_id);
// The effect's subtype of that id: invalid data "UNKNOWN_EFFECT_SUBTYPE" when there is none.
const VuldoSpellmakerSubtypeDefinitionV01& Subtype(const VuldoGlobalRpgRegistryV01& registry,
                                                   std::uint8_t effect_id, std::uint8_t subtype_id);
// A slot whose parameters are the minima of the subtype's formula (0 for the others).
VuldoSpellEffectSlotV01 CreateDefaultEffectSlot(const VuldoGlobalRpgRegistryV01& registry, std::int32_t slot,
                                                std::uint8_t effect_id, std::uint8_t subtype_id);

// Every code that the custom spell earns, in a fixed order; empty when it is valid.
std::vector<std::string> ValidateCustomSpell(const VuldoGlobalRpgRegistryV01& registry,
                                             const VuldoCustomSpellSpecificationV01& specification);
// The custom spell itself when valid; else invalid data whose message is the codes joined by ",".
const VuldoCustomSpellSpecificationV01& CreateCustomSpell(
    const VuldoGlobalRpgRegistryV01& registry, const VuldoCustomSpellSpecificationV01& specification);
// A valid copy put in order for a class: slots numbered, the element settled by the effects, the target
// raised to the effects' minimum, and the point cost priced.
VuldoCustomSpellSpecificationV01 CreateCanonicalCustomSpell(
    const VuldoGlobalRpgRegistryV01& registry, std::int32_t class_id,
    const VuldoCustomSpellSpecificationV01& specification);

// 0..32767: the effects' costs (scaled by the class's coefficients), times the target reach above each
// effect's minimum, halved.
std::uint16_t CalculateStoredPointCost(const VuldoGlobalRpgRegistryV01& registry,
                                       const VuldoClassDefinitionV01& character_class,
                                       const VuldoCustomSpellSpecificationV01& specification);
// One effect's cost by its formula. A formula outside 1..17 is an argument-out-of-range error ("formulaId");
// a zero divisor is invalid data "SPELLMAKER_ZERO_DIVISOR".
std::uint16_t CalculateLocalEffectCost(std::int32_t formula_id, const VuldoSpellEffectSlotV01& parameters,
                                       std::uint16_t c0, std::uint16_t c1, std::uint16_t c2,
                                       std::uint8_t behavior_flags_low, std::uint8_t behavior_flags_high);
std::int32_t CalculateCustomSpellMagickaCost(const VuldoCustomSpellSpecificationV01& specification,
                                             std::uint8_t stored_level);
// Gold at the guild: twice the point cost.
std::uint16_t CalculateCustomSpellServiceCost(const VuldoCustomSpellSpecificationV01& specification);

}  // namespace VuldoSpellmakerRuntimeV01
}  // namespace vuldo
