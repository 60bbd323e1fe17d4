// Which classic animation files draw a humanoid: a body file chosen by armour, class, sex and action, and for
// some bodies a weapon overlay and a shield overlay, each in five view directions.
//
// A template is a lower-case file name with "@" standing for the direction; the resolved names are upper
// case ("01PLTWLK.CFA"). Whether a file exists in the player's data is for the presentation to find out.
// Static tables; safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"
#include "rules/combat/humanoid_generation.h"

namespace vuldo {

enum class VuldoHumanoidBodyFamilyV01 : std::int32_t {
  Plate = 0,
  Chain = 1,
  Leather = 2,
  Unarmored = 3,
  Mage = 4,
  Monk = 5,
  Barbarian = 6,
};
VULDO_ENUM(VuldoHumanoidBodyFamilyV01, Plate, Chain, Leather, Unarmored, Mage, Monk, Barbarian)

enum class VuldoHumanoidActionFamilyV01 : std::int32_t {
  Walk = 0,
  Attack = 1,
  Bow = 2,
  MageSword = 3,
  MageStaff = 4,
  MageSpell = 5,
  MonkKick = 6,
};
VULDO_ENUM(VuldoHumanoidActionFamilyV01, Walk, Attack, Bow, MageSword, MageStaff, MageSpell, MonkKick)

enum class VuldoHumanoidWeaponOverlayV01 : std::int32_t { None = 0, Sword = 1, Axe = 2, Mace = 3 };
VULDO_ENUM(VuldoHumanoidWeaponOverlayV01, None, Sword, Axe, Mace)

struct VuldoHumanoidPresentationInputV01 {
  std::int32_t OriginalClassId = 0;
  VuldoHumanoidSexV01 Sex = VuldoHumanoidSexV01::Male;
  bool PlateArmorEquipped = false;
  bool ChainArmorEquipped = false;
  bool LeatherArmorEquipped = false;
  VuldoHumanoidWeaponOverlayV01 Weapon = VuldoHumanoidWeaponOverlayV01::None;
  bool ShieldEquipped = false;
  VuldoHumanoidActionFamilyV01 Action = VuldoHumanoidActionFamilyV01::Walk;

  bool operator==(const VuldoHumanoidPresentationInputV01&) const = default;
};

struct VuldoHumanoidPresentationSelectionV01 {
  std::string ResolverId;
  std::int32_t OriginalClassId = 0;
  std::int32_t FullClassCode = 0;
  VuldoHumanoidBodyFamilyV01 BodyFamily = VuldoHumanoidBodyFamilyV01::Unarmored;
  std::string BodyToken;
  std::int32_t SexFilenamePrefix = 0;  // 1 for a woman, except in plate
  std::string BodySourceTemplate;
  std::optional<std::string> WeaponOverlaySourceTemplate;
  std::optional<std::string> ShieldOverlaySourceTemplate;
  std::string AuthorityStatus;
  std::vector<std::string> SourceAddresses;

  // The templates at a direction 1..5; an overlay the selection lacks is absent.
  std::string ResolveBodyAsset(std::int32_t direction) const;
  std::optional<std::string> ResolveWeaponOverlayAsset(std::int32_t direction) const;
  std::optional<std::string> ResolveShieldOverlayAsset(std::int32_t direction) const;

  bool operator==(const VuldoHumanoidPresentationSelectionV01&) const = default;
};

struct VuldoHumanoidPresentationBundleV01 {
  std::string ResolverId;
  VuldoHumanoidPresentationSelectionV01 Walk;
  VuldoHumanoidPresentationSelectionV01 Attack;
  VuldoHumanoidActionFamilyV01 SourceAttackAction = VuldoHumanoidActionFamilyV01::Attack;
  std::int32_t OriginalWeaponId = 0;
  std::array<std::string, 5> WalkBodySourceAssets;  // directions 1..5
  std::string AttackBodySourceAsset;                // direction 1
  std::optional<std::string> AttackWeaponOverlaySourceAsset;
  std::optional<std::string> ShieldOverlaySourceAsset;
  std::string AuthorityStatus;
  std::vector<std::string> SourceAddresses;

  bool operator==(const VuldoHumanoidPresentationBundleV01&) const = default;
};

namespace VuldoHumanoidPresentationResolverV01 {

inline constexpr std::string_view ResolverId = "VULDO_HUMANOID_PRESENTATION_RESOLVER_V01";
inline constexpr std::array<std::string_view, 7> BodyTokens{"plt", "chn", "ltr", "una", "mag", "mnk", "bar"};

// Class 0..17 ("Vuldo humanoid class ID must be 0..17.").
std::int32_t FullClassCode(std::int32_t original_class_id);
VuldoHumanoidPresentationSelectionV01 Resolve(const VuldoHumanoidPresentationInputV01& input);
// Walk and attack files of a generated humanoid; its equipment must hold exactly one weapon.
VuldoHumanoidPresentationBundleV01 ResolveCombatBundle(const VuldoHumanoidCombatProfileV01& generated);
// The Walk selection of an unarmoured, unarmed, shieldless man of the class.
VuldoHumanoidPresentationSelectionV01 ResolveSourceBoundedSpawnDefault(std::int32_t original_class_id);
VuldoHumanoidActionFamilyV01 SourceAttackAction(VuldoHumanoidBodyFamilyV01 body, std::int32_t weapon_id);

VuldoHumanoidBodyFamilyV01 SelectBody(const VuldoHumanoidPresentationInputV01& input,
                                      std::int32_t full_class_code);
// A special action on another body fails ("Special humanoid action is incompatible with the selected body
// family.").
std::string BodyTemplate(std::int32_t prefix, std::string_view token, VuldoHumanoidBodyFamilyV01 body,
                         VuldoHumanoidActionFamilyV01 action);
std::optional<std::string> WeaponTemplate(std::int32_t prefix, VuldoHumanoidBodyFamilyV01 body,
                                          VuldoHumanoidWeaponOverlayV01 weapon);
std::optional<std::string> ShieldTemplate(std::int32_t prefix, VuldoHumanoidBodyFamilyV01 body, bool shield);
// Every "@" becomes the direction digit, then all is upper case. Direction 1..5 ("Vuldo humanoid
// presentation direction must be 1..5.").
std::string ResolveDirectionalAsset(std::string_view source_template, std::int32_t direction);

}  // namespace VuldoHumanoidPresentationResolverV01

namespace VuldoHumanoidCombatProfileGeneratorV01 {

// Weapons 1..10 Sword, 11..13 Mace, 14..15 Axe, every other id None.
VuldoHumanoidWeaponOverlayV01 PresentationWeapon(std::int32_t weapon_id);

}  // namespace VuldoHumanoidCombatProfileGeneratorV01
}  // namespace vuldo
