/*
 * Maps result codes, spell targets and effect parameters to fixed texts and holds no state. Both
 * parameter label methods take one half of the pair that Labels picks, so the long and the short
 * name come from the same choice. Codes without a spellmaker text go on to the service panel's
 * wording.
 */
#include "shell/panels/spellmaker_authority.h"

#include <utility>

#include "base/containers/enum_names.h"
#include "shell/panels/shop_purchase_flow.h"

namespace vuldo {
namespace {

using Label = std::pair<std::string_view, std::string_view>;

bool AnyOf(std::int32_t value, std::initializer_list<std::int32_t> values) {
  for (const std::int32_t candidate : values)
    if (candidate == value) return true;
  return false;
}

// The long and the compact name of parameter `p` of an effect with description template `t`.
Label Labels(std::int32_t t, std::int32_t p) {
  // The groups of templates are tested in turn, and each one that matches answers for every
  // parameter. Templates in no group reach the last switch. The views point at string literals, so
  // they stay valid after the return.
  constexpr Label Amount{"Amount", "Amt"};
  constexpr Label RoundsPerLevel{"Rounds per level", "Rnds/lvl"};
  constexpr Label LevelsPerBonus{"Levels per bonus", "/Lvls"};
  // Here positions 0 to 5 have names of their own, and any other position reads "Amount".
  if (AnyOf(t, {6, 7, 8, 18, 19, 20, 24, 30})) {
    switch (p) {
      case 0:
        return {"Minimum amount", "Min"};
      case 1:
        return {"Maximum amount", "Max"};
      case 2:
        return {"Bonus minimum", "+Min"};
      case 3:
        return {"Bonus maximum", "+Max"};
      case 4:
        return LevelsPerBonus;
      case 5:
        return {"Duration (rounds)", "Dur"};
      default:
        return Amount;
    }
  }
  // The families whose first two parameters are named and whose others all count levels per bonus.
  const auto base_bonus = [&](Label first, Label second) {
    // For template 9, parameter 0 is "Hit points", 1 is "Bonus hit points", and 2 or higher is
    // "Levels per bonus".
    return p == 0 ? first : p == 1 ? second : LevelsPerBonus;
  };
  if (AnyOf(t, {9, 32})) return base_bonus({"Hit points", "HP"}, {"Bonus hit points", "+HP"});
  // These templates give one name to every parameter position.
  if (AnyOf(t, {10, 22})) return {"Walls", "Walls"};
  if (AnyOf(t, {11, 23})) return {"Floors", "Floors"};
  // Only positions 0, 1 and 4 are named here; 2, 3 and 5 read "Rounds per level".
  if (AnyOf(t, {27, 29})) {
    switch (p) {
      case 0:
        return {"Attribute points", "Pts"};
      case 1:
        return {"Recovery per interval", "Rec"};
      case 4:
        return {"Recovery interval (rounds)", "RecInt"};
      default:
        return RoundsPerLevel;
    }
  }
  if (t == 31) return {"Amount transferred", "Amt"};
  if (AnyOf(t, {33, 34})) return base_bonus({"Base rounds", "Base"}, {"Bonus rounds", "+Rnds"});
  if (t == 35) return p == 0 ? Label{"Light intensity", "Light"} : RoundsPerLevel;
  if (t == 38) {
    if (p == 0) return {"Health per pulse", "HP/pulse"};
    if (p == 1) return {"Rounds per pulse", "Rnds/pulse"};
    return RoundsPerLevel;
  }
  // The common layout, with exceptions by template inside the cases. Parameter 2 is "Attribute
  // loss" for templates 0 and 4, "Damage per pulse" for 1 and "Levels per duration" for the rest;
  // parameter 5 is a radius for template 26 alone.
  switch (p) {
    case 0:
      return t == 28 ? Label{"Resistance (%)", "Res%"} : Label{"Chance (%)", "Chance%"};
    case 1:
      return {"Bonus (%)", "+%"};
    case 2:
      if (t == 0 || t == 4) return {"Attribute loss", "Loss"};
      if (t == 1) return {"Damage per pulse", "Dmg/pulse"};
      return {"Levels per duration", "Lvls/dur"};
    case 3:
      return {"Interval (rounds)", "Int"};
    case 4:
      return LevelsPerBonus;
    case 5:
      if (t == 0 || t == 1 || t == 4) return RoundsPerLevel;
      if (t == 26) return {"Radius (meters)", "Rad"};
      return {"Duration (rounds)", "Dur"};
    default:
      return Amount;
  }
}

}  // namespace

VuldoCustomSpellSpecificationV01 VuldoSourceSpellmakerAuthorityV01::CreateBlankDraft() {
  VuldoCustomSpellSpecificationV01 draft;
  draft.Target = VuldoSpellTargetV01::Caster;
  draft.Element = VuldoSpellElementV01::None;
  return draft;
}

// The codes below the first two tests must match exactly. A longer message that merely contains
// one of them falls through to the service texts.
std::string VuldoSourceSpellmakerAuthorityV01::PlayerVisibleStatus(std::string_view code) {
  if (code.find("NAME_REQUIRED") != std::string_view::npos) return "You must name this spell!\r";
  if (code.find("EFFECT_COUNT_OUT_OF_RANGE") != std::string_view::npos)
    return "You must choose an effect first!\r";
  if (code == "CUSTOM_SPELL_CREATED") return "The spell has been inscribed\rin your spellbook.\r";
  if (code == "INSUFFICIENT_GOLD") return "You do not have enough money\rto purchase this spell\r";
  // The spellmaker panel answers the first of these codes with the replacement chooser when it
  // comes from a purchase preview, so there this text is not shown.
  if (code == "CUSTOM_SPELL_CAPACITY_REACHED" || code == "CUSTOM_SPELL_CAPACITY_EXCEEDED")
    return "Not enough room to store spell.\r";
  return VuldoSourceShopPurchaseFlowV01::PlayerVisibleServiceResult(code, "", "", 0);
}

std::string VuldoSourceSpellmakerAuthorityV01::SpellmakerTargetLabel(VuldoSpellTargetV01 target) {
  switch (target) {
    case VuldoSpellTargetV01::Caster:
      return "Caster only";
    case VuldoSpellTargetV01::Touch:
      return "1 Target, Touch";
    case VuldoSpellTargetV01::Ranged:
      return "1 Target at Range";
    case VuldoSpellTargetV01::AreaCaster:
      return "Area - Centered on Caster";
    case VuldoSpellTargetV01::AreaRanged:
      return "Area - at Range, Explosion";
    // Keeps a target without wording of its own readable instead of failing the drawing.
    default:
      return EnumToString(target);
  }
}

std::string_view VuldoSourceSpellmakerAuthorityV01::SpellmakerParameterLabel(std::int32_t template_id,
                                                                             std::int32_t parameter_index) {
  return Labels(template_id, parameter_index).first;
}

std::string_view VuldoSourceSpellmakerAuthorityV01::SpellmakerCompactParameterLabel(
    std::int32_t template_id, std::int32_t parameter_index) {
  return Labels(template_id, parameter_index).second;
}

}  // namespace vuldo
