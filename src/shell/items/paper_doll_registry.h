// Which equipped items the paper doll shows, and with which picture: one layer a visible piece of equipment,
// bottom to top legs, feet, torso, hands, the two pauldrons, head, shield and the weapon hand.
//
// The pictures are the classic equipment families "0EQUIP" (male) and "1EQUIP" (female), 43 frames each:
// weapons 0-17, plate armour 18-24, shields 25-28, chain armour 29-35, leather armour 36-42. Race 7 wears its
// own helmet ("0SLVHELM", "1SLVHELM"). The renderer draws the body, the base garments and the head under
// the layers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "classic_ui/screens/paper_doll.h"
#include "rules/items/item_definition.h"
#include "rules/items/item_state.h"

namespace vuldo {

class VuldoClassicUiResourcesV01;

namespace VuldoPaperDollPresentationRegistryV01 {

inline constexpr std::string_view MaleEquipmentSource = "0EQUIP";
inline constexpr std::string_view FemaleEquipmentSource = "1EQUIP";
inline constexpr std::int32_t EquipmentFrameCount = 43;
inline constexpr std::int32_t HelmetRace = 7;

// The slots that show, in drawing order.
inline constexpr std::array<VuldoEquipmentSlotV01, 9> SlotOrder = {
    VuldoEquipmentSlotV01::Legs,  VuldoEquipmentSlotV01::Feet,         VuldoEquipmentSlotV01::Torso,
    VuldoEquipmentSlotV01::Hands, VuldoEquipmentSlotV01::LeftPauldron, VuldoEquipmentSlotV01::RightPauldron,
    VuldoEquipmentSlotV01::Head,  VuldoEquipmentSlotV01::Shield,       VuldoEquipmentSlotV01::WeaponHand};

// The doll of a character wearing what `items` equips. An equipped id that no inventory item carries, or an
// item without a picture, adds no layer; a definition the catalog does not know fails as `Require` does. The
// race is clamped to 0..7 and the portrait to 0..9.
VuldoPaperDollCompositionV01 Resolve(bool female, std::int32_t race_id, std::int32_t portrait_index,
                                     const VuldoItemRuntimeStateV01& items,
                                     const VuldoItemCatalogV01& catalog);

// The picture of an item worn in its definition's slot; false when it has none.
bool TrySourceFrame(bool female, std::int32_t race_id, const VuldoItemDefinitionV01& definition,
                    std::string& source_name, std::int32_t& frame_index);

// Invalid operation "Original male/female paper-doll frame families are incomplete." unless both equipment
// families have exactly 43 frames; "Missing original paper-doll source asset <name>." for a garment or
// helmet without a first frame.
void Validate(VuldoClassicUiResourcesV01& resources);

}  // namespace VuldoPaperDollPresentationRegistryV01

}  // namespace vuldo
