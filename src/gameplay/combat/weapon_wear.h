// What the player's strikes do to the weapons that make them: the condition a weapon loses by its
// material, and what follows when the weapon in hand breaks.
//
// A weapon that breaks in mid-swing stops the running attack from handing the weapon back: the attack ends
// sheathed, as the broken weapon does, and not ready with nothing drawn. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "gameplay/controller/session.h"
#include "rules/combat/player_attack.h"

namespace vuldo {

struct VuldoRpgItemStateV01;
struct VuldoItemDefinitionV01;

class WeaponWear {
 public:
  // The first-person weapon view hides the broken weapon; none in a scene without one.
  using HideWeaponView = std::function<void(std::string_view weapon_item_id)>;

  WeaponWear(Session& session, VuldoPlayerAttackRuntimeV01& attack, HideWeaponView hide_weapon_view);

  // The item's explicit quality below 8, else its material: "IRON" 0, "STEEL" 1, "SILVER" 2, "ELVEN" 3,
  // "DWARVEN" 4, "MITHRIL" 5, "ADAMANTIUM" 6, "EBONY" 7, anything else 1.
  static std::int32_t ResolveEquippedWeaponMaterialIndex(const VuldoRpgItemStateV01& item,
                                                         const VuldoItemDefinitionV01* definition);

  // The instance loses condition for a hit of `damage`, through an inventory transaction. Nothing below 1
  // damage, without a character, or without both the instance and its character item. A weapon in hand that
  // reaches 0 is sheathed and hidden, with "WEAPON BROKEN".
  void CommitWeaponConditionLoss(std::string_view instance_id, std::int32_t damage);
  // The same for the weapon in the weapon hand.
  void CommitEquippedWeaponConditionLoss(std::int32_t damage);

 private:
  Session& session_;
  VuldoPlayerAttackRuntimeV01& attack_;
  HideWeaponView hide_weapon_view_;
};

}  // namespace vuldo
