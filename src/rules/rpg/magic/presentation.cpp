/*
 * Maps a spell's element to its overlay and to an index into `FamilyCodes`, from which the
 * projectile and explosion file names are built. A caster's state is needed just once, in
 * `ConsumeFamilyIndex`, which draws the random bit; the index it returns should be kept and used
 * for both names, since a second call draws again and may pick another poison family.
 */
#include "rules/rpg/magic/presentation.h"

#include "base/error.h"
#include "rules/rpg/character_stream.h"

namespace vuldo::VuldoSpellPresentationAuthorityV01 {

bool UsesProjectile(VuldoSpellTargetV01 target) {
  return target == VuldoSpellTargetV01::Ranged || target == VuldoSpellTargetV01::AreaRanged;
}

bool HasPlayerOverlay(VuldoSpellElementV01 element) { return element < VuldoSpellElementV01::None; }

const VuldoSpellOverlayGeometryV01& OverlayGeometry(VuldoSpellElementV01 element) {
  for (const auto& geometry : OverlayGeometries)
    if (geometry.Element == element) return geometry;
  Throw(ErrorKind::InvalidOperation, "SPELL_OVERLAY_NOT_DEFINED:" + EnumToString(element));
}

std::int32_t FamilyIndex(VuldoSpellElementV01 element, std::int32_t source_random_bit) {
  // The bit is checked for every element, though only poison reads it: 1 gives index 1 ("AD"), 0
  // gives index 7 ("GD").
  RequireInRange(source_random_bit == 0 || source_random_bit == 1, "sourceRandomBit");
  switch (element) {
    case VuldoSpellElementV01::Fire:
      return 4;
    case VuldoSpellElementV01::Cold:
      return 9;
    case VuldoSpellElementV01::Poison:
      return source_random_bit == 1 ? 1 : 7;
    case VuldoSpellElementV01::Shock:
      return 3;
    case VuldoSpellElementV01::Magic:
      return 11;
    case VuldoSpellElementV01::None:
      return 5;
  }
  RequireInRange(false, "element");
  return 0;
}

std::int32_t ConsumeFamilyIndex(VuldoSpellElementV01 element, VuldoGlobalRpgStateV01& state) {
  // Same index as `FamilyIndex` gives for None, returned before the stream is opened so that no
  // draw is taken.
  if (element == VuldoSpellElementV01::None) return 5;
  RequireInRange(element < VuldoSpellElementV01::None, "element");
  CharacterStream stream(state);
  // Fire, cold, shock and magic take the draw as well and ignore it; skipping it would shift the
  // character's later rolls.
  return FamilyIndex(element, stream.Rng().NextBelow(2));
}

std::string_view FamilyCode(VuldoSpellElementV01 element, std::int32_t source_random_bit) {
  return FamilyCodeAt(FamilyIndex(element, source_random_bit));
}

std::string_view FamilyCodeAt(std::int32_t family_index) {
  RequireInRange(family_index >= 0 && family_index < static_cast<std::int32_t>(FamilyCodes.size()),
                 "familyIndex");
  return FamilyCodes[static_cast<std::size_t>(family_index)];
}

std::string ProjectileFilename(std::int32_t family_index) {
  // Index 4, the fire family, gives "FX_FB.CFA".
  return "FX_" + std::string(FamilyCodeAt(family_index)) + ".CFA";
}

std::string ExplosionFilename(std::int32_t family_index) {
  return "EXP_" + std::string(FamilyCodeAt(family_index)) + ".CFA";
}

}  // namespace vuldo::VuldoSpellPresentationAuthorityV01
