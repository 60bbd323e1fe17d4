// The paper doll: the dressed figure behind the equipment screen and the character sheets.
//
// A composition of the character's sex, race and portrait with one picture layer for each visible piece of
// equipment, drawn first to last over the body, the base garments and the head. The shell resolves it from
// the equipment worn; the screens only draw it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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

// The picture families of the doll's base: the body of race 0..7 ("CHARBK03", "CHRBKF03"), the two
// garments, and the head family of the race ("FACES13", "FACESF13"). Other races are clamped.
std::string PaperDollBodySource(bool female, std::int32_t race_id);
std::string_view PaperDollPantsSource(bool female);
std::string_view PaperDollShirtSource(bool female);
std::string PaperDollHeadSource(bool female, std::int32_t race_id);

}  // namespace vuldo
