// The one reader of creature templates, humanoid class records and humanoid sprite component headers from
// the player's copy of the classic game.
//
// The provider takes the source session and the session's one unpacked executable module, whose identity the
// shared module reader has already checked against the release profile. It decodes a record from the module
// (or, for a sprite component, from the CFA file's header) the first time it is asked and keeps it; several
// threads may ask at once. Before every read it checks that the session's files are unchanged.
//
// Table offsets are bytes into the unpacked module; values are little-endian and unsigned; a string table is
// a run of zero-terminated ASCII strings. Creature index i (0..23) is creature type i + 1. The final creature
// (index 23) is never found by name: only its own stable id reaches it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "population/actors/actor_records.h"
#include "source/archive/source_file.h"

namespace vuldo {

class IVuldoSourceSession;

class VuldoDirectSourcePopulationRecordProviderV01 {
 public:
  static constexpr std::string_view KvdAssetId = "KVD.EXE";
  static constexpr std::int32_t UnpackedKvdLength = 305520;
  static constexpr std::int32_t CreatureCount = 24;
  static constexpr std::int32_t HumanoidClassCount = 18;
  static constexpr std::int32_t CreatureAttributeOffset = 221835;
  static constexpr std::int32_t CreatureAttributeWidth = 8;
  static constexpr std::int32_t CreatureWillpowerColumn = 2;
  static constexpr std::int32_t CreatureNameOffset = 224702;
  static constexpr std::int32_t CreatureAnimationOffset = 255999;
  static constexpr std::int32_t CreatureHitPointOffset = 255666;
  static constexpr std::int32_t CreatureScaleOffset = 255546;
  static constexpr std::int32_t CreatureDamageOffset = 255882;
  static constexpr std::int32_t HumanoidClassCodeOffset = 255056;
  static constexpr std::int32_t HumanoidClassNameOffset = 255074;
  static constexpr std::int32_t HumanoidClassHitDieOffset = 255445;

  static constexpr std::string_view CreatureKind = "CREATURE";
  static constexpr std::string_view HumanoidKind = "HUMANOID_CLASS";
  static constexpr std::string_view PresentationResolverId = "VULDO_HUMANOID_PRESENTATION_RESOLVER_V01";
  static constexpr std::string_view PresentationComponentRegistryId =
      "VULDO_HUMANOID_PRESENTATION_COMPONENT_REGISTRY_V01";
  static constexpr std::string_view CombatGenerationProfileId =
      "VULDO_HUMANOID_COMBAT_GENERATION_PROFILE_V01";
  static constexpr std::string_view HumanoidClassAuthorityStatus =
      "SOURCE_CLASS_ID_CODE_AND_PRESENTATION_SELECTOR_EXACT_COMBAT_GENERATION_SEPARATE_OWNER";
  static constexpr std::string_view HumanoidBodyWalk = "HUMANOID_BODY_WALK";
  static constexpr std::string_view HumanoidBodyAction = "HUMANOID_BODY_ACTION";
  static constexpr std::string_view HumanoidWeaponOverlay = "HUMANOID_WEAPON_OVERLAY";

  // Argument errors ("sourceSession", "module") for a missing session or module; invalid data
  // "DIRECT_SOURCE_KVD_UNPACKED_IDENTITY_MISMATCH" for a module of another length.
  VuldoDirectSourcePopulationRecordProviderV01(std::shared_ptr<const IVuldoSourceSession> source_session,
                                               VuldoSharedBytes module);

  // A creature template by its stable id, or a humanoid class template by "VULDO-HUMANOID-CLASS-nnn-V01";
  // the id is trimmed and upper-cased first. "LAZY_ACTOR_TEMPLATE_ROUTE_MISSING:" + id for an unknown id, a
  // blank one ("<EMPTY>") or one holding a slash or backslash.
  VuldoSourceActorTemplateRecordV01 RequireActorTemplate(std::string_view stable_id) const;
  // The raw willpower byte of creature type 1..24; "LAZY_CREATURE_CLASS_TYPE_MISSING:" + type outside.
  std::uint8_t RequireCreatureWillpowerRaw(std::int32_t original_class_type_id) const;
  // The creature whose flat file is the name (any case), never the final creature; nothing when none is.
  std::optional<std::string> FindActorTemplateIdForSource(std::string_view source_asset_id) const;
  // "LAZY_HUMANOID_CLASS_ROUTE_MISSING:" + id outside 0..17.
  VuldoSourceHumanoidClassRecordV01 RequireHumanoidClass(std::int32_t class_id) const;
  // The header of a humanoid CFA component, or nothing when the name is of no component group (the session is
  // then not touched). "DIRECT_SOURCE_CFA_HEADER_TRUNCATED:" + name for a file under 10 bytes.
  std::optional<VuldoSourceHumanoidComponentRecordV01> FindComponent(std::string_view source_asset_id) const;

  // The n-th of `count` zero-terminated strings from `start`. Invalid data
  // "DIRECT_SOURCE_CSTRING_INDEX_OUT_OF_RANGE", "DIRECT_SOURCE_KVD_FIELD_OUT_OF_RANGE:CSTRING_START",
  // "DIRECT_SOURCE_CSTRING_UNTERMINATED" and "DIRECT_SOURCE_CSTRING_EMPTY" (blank).
  static std::string ReadCStringAtIndex(std::span<const std::uint8_t> module, std::int32_t start,
                                        std::int32_t index, std::int32_t count);
  // Upper case, letters and digits kept, each run of anything else one "_" between them ("Giant  Rat!" gives
  // GIANT_RAT); "DIRECT_SOURCE_ACTOR_DISPLAY_NAME_UNQUALIFIED" when nothing is left.
  static std::string Slug(std::string_view text);
  static std::string CreatureStableId(std::string_view display_name);
  static std::string HumanoidStableId(std::int32_t class_id);
  static std::string CreatureSlugFromStableId(std::string_view stable_id);
  // FIRE_DAEMON gives "Fire Daemon".
  static std::string DisplayNameFromCreatureStableId(std::string_view stable_id);
  // "MAG" for classes 0 to 6, "MNK" for 12, "BAR" for 15, "UNA" for the others.
  static std::string_view HumanoidBodyPrefix(std::int32_t class_id);
  // The component group of a file name, or nothing.
  static std::optional<std::string_view> ClassifyComponent(std::string_view normalized_name);
  // Invalid data "DIRECT_SOURCE_KVD_FIELD_OUT_OF_RANGE:" + field unless [offset, offset + length) is inside.
  static void RequireModuleRange(std::span<const std::uint8_t> module, std::int64_t offset,
                                 std::int64_t length, std::string_view field_name);
  static std::uint16_t ReadUInt16(std::span<const std::uint8_t> bytes, std::int64_t offset);

 private:
  VuldoSourceActorTemplateRecordV01 ParseActor(const std::string& stable_id) const;
  VuldoSourceActorTemplateRecordV01 ParseCreatureActor(std::int32_t index, std::string display_name,
                                                       const std::string& stable_id) const;
  VuldoSourceActorTemplateRecordV01 ParseHumanoidActor(std::int32_t class_id) const;
  std::span<const std::uint8_t> Module() const { return *module_; }

  std::shared_ptr<const IVuldoSourceSession> session_;
  VuldoSharedBytes module_;
  mutable std::mutex sync_;
  mutable std::map<std::string, VuldoSourceActorTemplateRecordV01, std::less<>> templates_;
  mutable std::map<std::int32_t, VuldoSourceHumanoidClassRecordV01> classes_;
  mutable std::map<std::string, VuldoSourceHumanoidComponentRecordV01, std::less<>> components_;
};

}  // namespace vuldo
