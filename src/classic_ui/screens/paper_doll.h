// The paper doll: the dressed figure behind the equipment screen and the character sheets.
//
// A composition of the character's sex, race and portrait with one picture layer for each visible piece of
// equipment, drawn first to last over the body, the base garments and the head. The shell resolves it from
// the equipment worn; the screens only draw it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/items/item_definition.h"

namespace vuldo {

struct VuldoPaperDollLayerV01 {
  VuldoEquipmentSlotV01 Slot = VuldoEquipmentSlotV01::None;
  std::string ItemInstanceId;
  std::string ItemDefinitionId;
  // The classic picture family, such as "0EQUIP".
  std::string SourceName;
  // The frame within that family.
  std::int32_t FrameIndex = 0;

  bool operator==(const VuldoPaperDollLayerV01&) const = default;
};

struct VuldoPaperDollCompositionV01 {
  bool Female = false;
  // 0..7; screens clamp other values.
  std::int32_t RaceId = 0;
  // 0..9; screens clamp other values.
  std::int32_t PortraitIndex = 0;
  // In drawing order, first drawn first.
  std::vector<VuldoPaperDollLayerV01> Layers;

  bool operator==(const VuldoPaperDollCompositionV01&) const = default;
};

}  // namespace vuldo
