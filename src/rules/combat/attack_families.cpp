/*
 * Holds the fixed table of swing directions and translates between them and the older swing
 * intent. Entries owns the table, Require searches it by id, and the two legacy functions are
 * plain switches that never touch it.
 */
#include "rules/combat/attack_families.h"

#include "base/error.h"

namespace vuldo::VuldoAttackFamilyRegistryV02 {

const std::array<VuldoAttackFamilyAuthorityV02, 6>& Entries() {
  using enum VuldoAttackFamilyV02;
  // The strike falls on the first frame plus the offset, so VerticalChop strikes on frame 2 and
  // ForwardThrust on frame 27.
  static const std::array<VuldoAttackFamilyAuthorityV02, 6> entries = {{
      {VerticalChop, 0, 5, 2, -10, 4, "ORIGINAL_WEAPON_CIF_FRAMES_00_04;PLAYER_GUIDE_VERTICAL_CHOP"},
      {DiagonalDownLeft, 5, 5, 2, -5, 2, "ORIGINAL_WEAPON_CIF_FRAMES_05_09;PLAYER_GUIDE_DIAGONAL_SLASH"},
      {HorizontalLeft, 10, 5, 2, 0, 0, "ORIGINAL_WEAPON_CIF_FRAMES_10_14;PLAYER_GUIDE_HORIZONTAL_CUT"},
      {HorizontalRight, 15, 5, 2, 0, 0, "ORIGINAL_WEAPON_CIF_FRAMES_15_19;PLAYER_GUIDE_HORIZONTAL_CUT"},
      {DiagonalDownRight, 20, 5, 2, -5, 2, "ORIGINAL_WEAPON_CIF_FRAMES_20_24;PLAYER_GUIDE_DIAGONAL_SLASH"},
      {ForwardThrust, 25, 5, 2, 10, -4, "ORIGINAL_WEAPON_CIF_FRAMES_25_29;PLAYER_GUIDE_THRUST"},
  }};
  return entries;
}

const VuldoAttackFamilyAuthorityV02& Require(VuldoAttackFamilyV02 id) {
  // The table has to be searched, not indexed: VerticalChop has id 4 but sits in slot 0.
  for (const auto& entry : Entries())
    if (entry.AttackFamilyId == id) return entry;
  RequireOperation(false, "ATTACK_FAMILY_UNKNOWN: {}", static_cast<std::int32_t>(id));
  __builtin_unreachable();
}

VuldoAttackFamilyV02 FromLegacy(std::int32_t intent) {
  switch (intent) {
    case 1:
      return VuldoAttackFamilyV02::HorizontalLeft;
    case 2:
      return VuldoAttackFamilyV02::HorizontalRight;
    case 3:
      return VuldoAttackFamilyV02::VerticalChop;
    case 4:
      return VuldoAttackFamilyV02::DiagonalDownRight;
    default:
      return VuldoAttackFamilyV02::ForwardThrust;
  }
}

std::int32_t ToLegacy(std::int32_t family) {
  switch (family) {
    case 0:
      return 1;
    case 1:
      return 2;
    // A round trip loses the left diagonal: 2 becomes 4 here, and FromLegacy turns 4 into
    // DiagonalDownRight.
    case 2:
    case 3:
      return 4;
    case 4:
      return 3;
    default:
      return 0;
  }
}

}  // namespace vuldo::VuldoAttackFamilyRegistryV02
