/*
 * Turns a humanoid's class, sex, armour, weapon, shield and action into file-name templates, and
 * those into names for one view direction. Resolve settles the body first, since the sex prefix,
 * the name token and both overlays depend on it. ResolveCombatBundle reads the same inputs out of
 * generated equipment and calls Resolve twice: the attack action is chosen from the body that the
 * walk pass found. No file is opened here, and the only shared state is constant text.
 */
#include "population/actors/humanoid_presentation.h"

#include <algorithm>

#include <fmt/core.h>

#include "base/error.h"
#include "base/text/case.h"
#include "population/actors/humanoid_combat_profile.h"

namespace vuldo {
namespace {

using Body = VuldoHumanoidBodyFamilyV01;
using Action = VuldoHumanoidActionFamilyV01;
using Overlay = VuldoHumanoidWeaponOverlayV01;

constexpr std::string_view SelectionAuthority = "EXACT_UNPACKED_KVD_SELECTOR_SEMANTICS";
constexpr std::string_view BundleAuthority = "EXACT_UNPACKED_KVD_WALK_ACTION_EQUIPMENT_BUNDLE";
// Indexed by the overlay's enum value less one, so the order must follow Sword = 1, Axe = 2, Mace
// = 3. None has no entry.
constexpr std::array<std::string_view, 3> OverlayNames{"sword", "axe", "mace"};

const std::vector<std::string>& SelectionAddresses() {
  static const std::vector<std::string> addresses{
      "body selector: armour before class",      "body selector: mage bit of the class code",
      "body selector: monk and barbarian codes", "sex file-name prefix, men's files in plate",
      "body file-name table by action",          "weapon overlay file-name table",
      "shield overlay file-name table",
  };
  return addresses;
}

const std::vector<std::string>& BundleAddresses() {
  static const std::vector<std::string> addresses{
      "walk selection of the generated equipment", "attack action by body and weapon",
      "walk files of the five directions",         "attack files of direction one",
      "weapon overlay of the weapon item",
  };
  return addresses;
}

// These actions have file names with the body spelled in, so the body token plays no part in them.
// Bow is not among them: it takes the token of whichever body is drawn.
bool IsSpecial(Action action) {
  return action == Action::MageSword || action == Action::MageStaff || action == Action::MageSpell ||
         action == Action::MonkKick;
}

}  // namespace

namespace VuldoHumanoidCombatProfileGeneratorV01 {

// Ids 16 and 17, which SourceAttackAction turns into Bow, fall to None here, so a bow attack
// carries no weapon overlay.
VuldoHumanoidWeaponOverlayV01 PresentationWeapon(std::int32_t weapon_id) {
  if (weapon_id >= 1 && weapon_id <= 10) return Overlay::Sword;
  if (weapon_id >= 11 && weapon_id <= 13) return Overlay::Mace;
  if (weapon_id >= 14 && weapon_id <= 15) return Overlay::Axe;
  return Overlay::None;
}

}  // namespace VuldoHumanoidCombatProfileGeneratorV01

std::string VuldoHumanoidPresentationSelectionV01::ResolveBodyAsset(std::int32_t direction) const {
  return VuldoHumanoidPresentationResolverV01::ResolveDirectionalAsset(BodySourceTemplate, direction);
}

std::optional<std::string> VuldoHumanoidPresentationSelectionV01::ResolveWeaponOverlayAsset(
    std::int32_t direction) const {
  // A missing template returns before the direction is looked at, so a direction outside 1..5
  // fails only when there is an overlay to resolve.
  if (!WeaponOverlaySourceTemplate) return std::nullopt;
  return VuldoHumanoidPresentationResolverV01::ResolveDirectionalAsset(*WeaponOverlaySourceTemplate,
                                                                       direction);
}

std::optional<std::string> VuldoHumanoidPresentationSelectionV01::ResolveShieldOverlayAsset(
    std::int32_t direction) const {
  if (!ShieldOverlaySourceTemplate) return std::nullopt;
  return VuldoHumanoidPresentationResolverV01::ResolveDirectionalAsset(*ShieldOverlaySourceTemplate,
                                                                       direction);
}

namespace VuldoHumanoidPresentationResolverV01 {

std::int32_t FullClassCode(std::int32_t original_class_id) {
  return VuldoHumanoidCombatProfileGeneratorV01::FullClassCode(original_class_id);
}

// The order of the tests is the rule: armour beats class, and plate beats chain, which beats
// leather. A class with the mage bit that wears leather is drawn as Leather and so loses the mage
// actions too.
Body SelectBody(const VuldoHumanoidPresentationInputV01& input, std::int32_t full_class_code) {
  if (input.PlateArmorEquipped) return Body::Plate;
  if (input.ChainArmorEquipped) return Body::Chain;
  if (input.LeatherArmorEquipped) return Body::Leather;
  // Neither 76 (0x4C) nor 15 (0x0F) has bit 0x20 set, so the three class tests cannot overlap.
  if ((full_class_code & 0x20) != 0) return Body::Mage;
  if (full_class_code == 76) return Body::Monk;
  if (full_class_code == 15) return Body::Barbarian;
  return Body::Unarmored;
}

std::string BodyTemplate(std::int32_t prefix, std::string_view token, Body body, Action action) {
  // Checked before the switch because the special names ignore the token: without this, a plate
  // wearer asked for MageSpell would get the mage's file.
  RequireOperation(
      !IsSpecial(action) || (action == Action::MonkKick ? body == Body::Monk : body == Body::Mage),
      "Special humanoid action is incompatible with the selected body family.");
  switch (action) {
    case Action::Walk:
      return fmt::format("{}@{}wlk.cfa", prefix, token);
    case Action::Bow:
      return fmt::format("{}@{}bow.cfa", prefix, token);
    case Action::MageSword:
      return fmt::format("{}@magswd.cfa", prefix);
    case Action::MageStaff:
      return fmt::format("{}@magstf.cfa", prefix);
    case Action::MageSpell:
      return fmt::format("{}@magspl.cfa", prefix);
    case Action::MonkKick:
      return fmt::format("{}@mnkkic.cfa", prefix);
    default:
      return fmt::format("{}@{}att.cfa", prefix, token);
  }
}

std::optional<std::string> WeaponTemplate(std::int32_t prefix, Body body, Overlay weapon) {
  // Mage and Monk bodies have no overlay even when a weapon is passed in.
  if (weapon == Overlay::None || body == Body::Mage || body == Body::Monk) return std::nullopt;
  const auto index = static_cast<std::int32_t>(weapon);
  // Keeps the table index below in bounds if a number outside the enum was cast to Overlay.
  RequireInRange(index >= 1 && index <= 3, "weapon");
  const std::string_view body_letter = body == Body::Plate ? "p" : body == Body::Barbarian ? "b" : "";
  return fmt::format("{}@{}{}.cfa", prefix, body_letter, OverlayNames[static_cast<std::size_t>(index - 1)]);
}

std::optional<std::string> ShieldTemplate(std::int32_t prefix, Body body, bool shield) {
  // Unlike the weapon overlay, the shield is also refused for Barbarian.
  if (!shield || body == Body::Mage || body == Body::Monk || body == Body::Barbarian) return std::nullopt;
  return fmt::format("{}@{}.cfa", prefix, body == Body::Plate ? "pshld" : "shield");
}

std::string ResolveDirectionalAsset(std::string_view source_template, std::int32_t direction) {
  // The limit also keeps '0' + direction a single digit character.
  RequireInRange(direction >= 1 && direction <= 5, "direction",
                 "Vuldo humanoid presentation direction must be 1..5.");
  std::string name(source_template);
  std::replace(name.begin(), name.end(), '@', static_cast<char>('0' + direction));
  return ToUpper(name);
}

VuldoHumanoidPresentationSelectionV01 Resolve(const VuldoHumanoidPresentationInputV01& input) {
  const std::int32_t code = FullClassCode(input.OriginalClassId);
  const Body body = SelectBody(input, code);
  // BodyTokens is indexed by the enum value, so a new body family needs its token at the same
  // position.
  const std::string_view token = BodyTokens[static_cast<std::size_t>(body)];
  const std::int32_t prefix = input.Sex == VuldoHumanoidSexV01::Female && body != Body::Plate ? 1 : 0;

  VuldoHumanoidPresentationSelectionV01 selection;
  selection.ResolverId = ResolverId;
  selection.OriginalClassId = input.OriginalClassId;
  selection.FullClassCode = code;
  selection.BodyFamily = body;
  selection.BodyToken = token;
  selection.SexFilenamePrefix = prefix;
  selection.BodySourceTemplate = BodyTemplate(prefix, token, body, input.Action);
  selection.WeaponOverlaySourceTemplate = WeaponTemplate(prefix, body, input.Weapon);
  selection.ShieldOverlaySourceTemplate = ShieldTemplate(prefix, body, input.ShieldEquipped);
  selection.AuthorityStatus = SelectionAuthority;
  selection.SourceAddresses = SelectionAddresses();
  return selection;
}

// Goes by the drawn body, not the class: a mage in leather with weapon 0 gets plain Attack, not
// MageStaff. A Monk body kicks whatever the weapon. Special actions are returned only for the body
// that BodyTemplate accepts them with.
Action SourceAttackAction(Body body, std::int32_t weapon_id) {
  if (body == Body::Monk) return Action::MonkKick;
  if (body == Body::Mage && weapon_id == 0) return Action::MageStaff;
  if (body == Body::Mage && weapon_id >= 1 && weapon_id <= 10) return Action::MageSword;
  if (weapon_id == 16 || weapon_id == 17) return Action::Bow;
  return Action::Attack;
}

VuldoHumanoidPresentationBundleV01 ResolveCombatBundle(const VuldoHumanoidCombatProfileV01& generated) {
  const auto& items = generated.GeneratedEquipment;
  const auto is_weapon = [](const VuldoGeneratedHumanoidItemV01& item) {
    return item.ItemFamily == "WEAPON";
  };
  // Must come before the find_if below, whose result is dereferenced without a test against the
  // end.
  RequireOperation(std::count_if(items.begin(), items.end(), is_weapon) == 1,
                   "HUMANOID_PRESENTATION_REQUIRES_ONE_WEAPON:{}", generated.StableInstanceId);
  const VuldoGeneratedHumanoidItemV01& weapon = *std::find_if(items.begin(), items.end(), is_weapon);
  const auto armour_of = [&](std::string_view material) {
    return std::any_of(items.begin(), items.end(), [&](const VuldoGeneratedHumanoidItemV01& item) {
      return item.ItemFamily == "ARMOR" && item.Material == material;
    });
  };

  VuldoHumanoidPresentationInputV01 input;
  input.OriginalClassId = generated.OriginalClassId;
  input.Sex = generated.Sex;
  input.PlateArmorEquipped = armour_of("PLATE");
  input.ChainArmorEquipped = armour_of("CHAIN");
  input.LeatherArmorEquipped = armour_of("LEATHER");
  input.Weapon = VuldoHumanoidCombatProfileGeneratorV01::PresentationWeapon(weapon.OriginalItemId);
  input.ShieldEquipped =
      std::any_of(items.begin(), items.end(),
                  [](const VuldoGeneratedHumanoidItemV01& item) { return item.ItemFamily == "SHIELD"; });

  VuldoHumanoidPresentationBundleV01 bundle;
  bundle.ResolverId = ResolverId;
  // The action is still the default Walk at this point.
  bundle.Walk = Resolve(input);
  bundle.SourceAttackAction = SourceAttackAction(bundle.Walk.BodyFamily, weapon.OriginalItemId);
  // Only the action changes between the two passes, so body, prefix and overlays are the same in
  // both selections.
  input.Action = bundle.SourceAttackAction;
  bundle.Attack = Resolve(input);
  bundle.OriginalWeaponId = weapon.OriginalItemId;
  // Direction d is stored in slot d - 1.
  for (std::int32_t d = 1; d <= 5; ++d)
    bundle.WalkBodySourceAssets[static_cast<std::size_t>(d - 1)] = bundle.Walk.ResolveBodyAsset(d);
  bundle.AttackBodySourceAsset = bundle.Attack.ResolveBodyAsset(1);
  bundle.AttackWeaponOverlaySourceAsset = bundle.Attack.ResolveWeaponOverlayAsset(1);
  bundle.ShieldOverlaySourceAsset = bundle.Attack.ResolveShieldOverlayAsset(1);
  bundle.AuthorityStatus = BundleAuthority;
  bundle.SourceAddresses = BundleAddresses();
  return bundle;
}

// With no armour set, the class code alone decides the body.
VuldoHumanoidPresentationSelectionV01 ResolveSourceBoundedSpawnDefault(std::int32_t original_class_id) {
  VuldoHumanoidPresentationInputV01 input;
  input.OriginalClassId = original_class_id;
  return Resolve(input);
}

}  // namespace VuldoHumanoidPresentationResolverV01
}  // namespace vuldo
