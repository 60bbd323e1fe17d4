// Every picture that the first-person view and the spell effects draw, for one source session: the weapon
// families, the recoloured hands of race 1, the bow and world arrow frames, the twelve spell families and
// the five casting hands, the world material of spell sprites, and the blood splash of a hit.
//
// Weapon families and spell frames are routes of the release pack, loaded through the source texture cache
// (which keeps them); hands, arrows and blood are made here from the player's classic files, read through
// the session, and kept for the life of this object. Made once the player's copy is active and shared by the
// runtimes that `Bind` connects to it: their providers hold it. Nothing is kept of a failed request. Main
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/render/material.h"
#include "rules/rpg/definitions.h"
#include "scene/actors/player/spell_effect_records.h"
#include "scene/actors/population_visuals.h"

namespace vuldo {

class IVuldoSourceSession;
class VuldoFirstPersonViewmodelRuntime;
class VuldoHydratedMapAssetSessionV01;
class VuldoSpellVfxRuntime;

class VuldoHydratedPlayerPresentationAssetsV01
    : public std::enable_shared_from_this<VuldoHydratedPlayerPresentationAssetsV01> {
 public:
  static constexpr std::string_view ViewmodelRoot = "Vuldo/ClassicOriginal/PlayableRuntime/Viewmodels";
  static constexpr std::string_view SpellTextureRoot = "Vuldo/ClassicOriginal/Magic/Textures";
  static constexpr std::int32_t ViewmodelFrameCount = 187;
  static constexpr std::int32_t SpellFrameCount = 262;
  static constexpr std::string_view CombatBloodSource = "BLOODEXP.CFA";
  static constexpr std::int32_t CombatBloodFrameCount = 5;
  static constexpr std::int32_t CombatBloodWidth = 51;
  static constexpr std::int32_t CombatBloodHeight = 44;
  static constexpr std::array<std::int32_t, 12> SpellProjectileFrameCounts = {10, 5, 5, 4, 5, 5,
                                                                              5,  5, 5, 5, 5, 9};
  static constexpr std::array<std::int32_t, 12> SpellExplosionFrameCounts = {12, 12, 16, 10, 14, 12,
                                                                             14, 14, 12, 9,  12, 12};

  struct ViewmodelFamily {
    std::string_view Identity;
    std::string_view Folder;
    std::int32_t Frames;
    // The classic file whose frames the race 1 hands are drawn from; empty for none.
    std::string_view HandFile;
  };
  // The seven weapon families of the release pack; the bow comes from the classic files.
  static constexpr std::array<ViewmodelFamily, 7> ViewmodelFamilies = {{
      {"SWORD", "sword", 33, "SWORD.CIF"},
      {"STAFF", "staff", 33, "STAFF.CIF"},
      {"HAMMER", "hammer", 33, "HAMMER.CIF"},
      {"UNARMED", "unarmed", 13, "HAND.CIF"},
      {"MACE", "mace", 33, "MACE.CIF"},
      {"ARROWS", "arrows", 9, ""},
      {"AXE", "axe", 33, "AXE.CIF"},
  }};

  // Argument-null "session" for none.
  VuldoHydratedPlayerPresentationAssetsV01(std::shared_ptr<const IVuldoSourceSession> session,
                                           VuldoHydratedMapAssetSessionV01& map_assets);

  // Empties the runtime's families and gives it `LoadViewmodelFamily`.
  void Bind(VuldoFirstPersonViewmodelRuntime& runtime);
  // Gives the runtime `LoadSpellFamily`, `LoadSpellOverlay` and `BuildSpellWorldMaterial`. Invalid data
  // "HYDRATED_SPELL_FRAME_DENOMINATOR_MISMATCH" unless the frame counts are one per family code and add up
  // to 217.
  void Bind(VuldoSpellVfxRuntime& runtime);

  // Frame `index` of a weapon folder: "<root>/sword/sword_07_logical_320x200.png".
  static std::string ViewmodelFrameKey(std::string_view folder, std::int32_t index);
  // Frame `index` of a spell folder: "<folder>/<prefix>frame007.png".
  static std::string SpellFrameKey(std::string_view folder, std::string_view prefix, std::int32_t index);

  // A weapon family's frames, every one 320×200; "BOW" gives the first-person bow frames. Invalid data
  // "HYDRATED_VIEWMODEL_FAMILY_UNOWNED:" + identity for any other name (case counts),
  // "HYDRATED_VIEWMODEL_DIMENSIONS_MISMATCH:" + folder for a family of another count or size.
  VuldoSpriteFrames LoadViewmodelFamily(std::string_view family);
  // The frames to draw for a race: `current` itself unless the race is 1 and the family has a hand file,
  // else the hands recoloured with the skin of the character background. Invalid data
  // "RACIAL_VIEWMODEL_FAMILY_UNOWNED:" + identity, "RACIAL_VIEWMODEL_SOURCE_INVALID".
  const VuldoSpriteFrames& RacialViewmodelFrames(std::string_view family, bool female, std::int32_t race_id,
                                                 const VuldoSpriteFrames& current);
  // The two 320×200 bow frames of ARROWHLF.CFA, or the six world arrow frames of ARROW02.CFA at their own
  // size. Invalid data "ARROW_SOURCE_FRAME_COUNT_INVALID".
  const VuldoSpriteFrames& LoadOriginalArrowFrames(bool first_person);
  // Invalid data "HYDRATED_SPELL_FAMILY_INDEX_INVALID:" + index outside 0..11.
  VuldoSpellVfxFamilyBindingV01 LoadSpellFamily(std::int32_t family_index);
  // Invalid data "HYDRATED_SPELL_OVERLAY_UNOWNED:" + element for None, and
  // "HYDRATED_SPELL_OVERLAY_DIMENSIONS_MISMATCH:" + element for frames of another size than its geometry.
  VuldoSpellOverlayBindingV01 LoadSpellOverlay(VuldoSpellElementV01 element);
  // The classic cut-out material of spell sprites, drawn in queue 2451. Invalid data
  // "HYDRATED_SPELL_WORLD_MATERIAL_SEED_REQUIRED", invalid operation
  // "HYDRATED_SPELL_PRESENTATION_PROFILE_REQUIRED".
  std::shared_ptr<engine::Material> BuildSpellWorldMaterial(const std::shared_ptr<engine::Texture>& seed);
  // Five 51×44 frames of BLOODEXP.CFA. Invalid data "COMBAT_BLOOD_SOURCE_GEOMETRY_MISMATCH".
  const VuldoSpriteFrames& LoadCombatBloodFrames();

 private:
  VuldoSpriteFrames LoadSpellFrames(std::string_view folder, std::string_view prefix, std::int32_t count);
  VuldoSpriteFrames LoadRoutes(const std::vector<std::string>& keys);
  const std::vector<std::uint8_t>& ClassicPalette();

  std::shared_ptr<const IVuldoSourceSession> session_;
  VuldoHydratedMapAssetSessionV01& map_assets_;
  std::vector<std::uint8_t> palette_;
  std::map<std::pair<bool, std::string>, VuldoSpriteFrames, std::less<>> hands_;
  VuldoSpriteFrames bow_frames_;
  VuldoSpriteFrames arrow_frames_;
  VuldoSpriteFrames blood_frames_;
};

}  // namespace vuldo
