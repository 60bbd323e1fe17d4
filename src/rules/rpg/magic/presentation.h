// How a spell looks and flies: the classic animation families of each element, the hand overlay drawn over
// the player's view, the projectile's speed and steps, and the two classic sounds. Reads no classic data; the
// effects presentation loads the files it names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/rpg/definitions.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

struct VuldoSpellOverlayGeometryV01 {
  VuldoSpellElementV01 Element = VuldoSpellElementV01::Fire;
  std::string_view SourceFilename;
  // Classic screen pixels.
  std::int32_t XOffset = 0;
  std::int32_t YOffset = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;

  bool operator==(const VuldoSpellOverlayGeometryV01&) const = default;
};

namespace VuldoSpellPresentationAuthorityV01 {

inline constexpr std::string_view Contract = "VULDO_SOURCE_MAGIC_PRESENTATION_V01";
inline constexpr std::int32_t SourceFramesPerSecond = 12;
inline constexpr std::int32_t SourceProjectileSlotCount = 12;
inline constexpr std::int32_t VuldoUnitsPerCell = 128;
inline constexpr std::int32_t ProjectileSpawnOffsetVuldoUnits = 200;
inline constexpr std::int32_t ProjectileSubstepVuldoUnits = 50;
inline constexpr std::int32_t ProjectileSubstepsPerTick = 2;
inline constexpr std::int32_t ProjectileReleaseSoundSelector = 7;
inline constexpr std::int32_t ProjectileImpactSoundSelector = 8;
inline constexpr std::string_view ProjectileReleaseSourceAudio = "SLOWBALL.VOC";
inline constexpr std::string_view ProjectileImpactSourceAudio = "EXPLODE.VOC";
inline constexpr std::int32_t LogicalViewportWidth = 320;
inline constexpr std::int32_t LogicalWorldHeight = 147;
inline constexpr std::int32_t OverlayHalfViewportX = 160;

inline constexpr std::array<std::string_view, 12> FamilyCodes = {"AB", "AD", "EB", "ED", "FB", "FD",
                                                                 "GB", "GD", "IB", "ID", "MB", "MD"};
inline constexpr std::array<VuldoSpellOverlayGeometryV01, 5> OverlayGeometries = {{
    {VuldoSpellElementV01::Fire, "FIRE.CFA", 6, 45, 155, 102},
    {VuldoSpellElementV01::Cold, "ICE.CFA", 57, 87, 103, 60},
    {VuldoSpellElementV01::Poison, "ACID.CFA", 0, 0, 160, 147},
    {VuldoSpellElementV01::Shock, "SHOCK.CFA", 0, 0, 160, 147},
    {VuldoSpellElementV01::Magic, "MAGIC.CFA", 0, 3, 160, 144},
}};

// Seconds of one classic animation frame, and the projectile's distances in engine units (one a cell).
constexpr double SourceFrameSeconds() { return 1.0 / SourceFramesPerSecond; }
constexpr double ProjectileSubstepPrismUnits() {
  return double{ProjectileSubstepVuldoUnits} / VuldoUnitsPerCell;
}
constexpr double ProjectileSpawnOffsetPrismUnits() {
  return double{ProjectileSpawnOffsetVuldoUnits} / VuldoUnitsPerCell;
}
constexpr double ProjectilePrismUnitsPerSecond() {
  return double{ProjectileSubstepVuldoUnits} * ProjectileSubstepsPerTick * SourceFramesPerSecond /
         VuldoUnitsPerCell;
}

// Ranged and area-ranged spells fly.
bool UsesProjectile(VuldoSpellTargetV01 target);
bool HasPlayerOverlay(VuldoSpellElementV01 element);
// Invalid operation "SPELL_OVERLAY_NOT_DEFINED:" and the element's name for an element without one.
const VuldoSpellOverlayGeometryV01& OverlayGeometry(VuldoSpellElementV01 element);
// A poison spell's family depends on the random bit (0 or 1).
std::int32_t FamilyIndex(VuldoSpellElementV01 element, std::int32_t source_random_bit);
// Takes the random bit from the state's stream for every element but None.
std::int32_t ConsumeFamilyIndex(VuldoSpellElementV01 element, VuldoGlobalRpgStateV01& state);
std::string_view FamilyCode(VuldoSpellElementV01 element, std::int32_t source_random_bit);
std::string_view FamilyCodeAt(std::int32_t family_index);
std::string ProjectileFilename(std::int32_t family_index);
std::string ExplosionFilename(std::int32_t family_index);

}  // namespace VuldoSpellPresentationAuthorityV01
}  // namespace vuldo
