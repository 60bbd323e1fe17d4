// The palace of one settlement, derived from the world location registry (palace_registry.h).
#pragma once

#include <cstdint>
#include <string>

#include "base/json/fields.h"
#include "source/world/world_locations.h"

namespace vuldo {

struct VuldoPalaceDefinitionV01 {
  std::string LocationId;
  std::string LocationName;
  std::string ProvinceId;
  // 0..8.
  std::int32_t ProvinceIndex = 0;
  // 0..31.
  std::int32_t SourceSlot = 0;
  // City-state, town or village.
  VuldoWorldLocationClassV02 SettlementClass = VuldoWorldLocationClassV02::CityState;
  // SourceSlot + ProvinceIndex * 32.
  std::int32_t PackedLocationSelector = 0;
  // "PALACE", "TOWNPAL" or "VILPAL".
  std::string PalaceFamily;
  // 1..3.
  std::int32_t PalaceVariant = 1;
  // Family, variant and ".MIF": PALACE2.MIF.
  std::string SourceMifName;
  std::string ExteriorMapId;
  std::string PalaceMapId;
  std::string PalaceLocationId;
  std::string ExteriorProfile;
  std::string GateProfile;
  std::string InteriorProfile;
  std::string RulerRoleId;
  std::string MainQuestRoleId;
  std::uint32_t RulerSeed = 0;
  bool RulerIsMale = false;
  // 0..13.
  std::int32_t RulerTitleIndex = 0;
  std::string RulerTitle;
  std::string AccessPolicyId;
  std::int32_t OpeningMinuteOfDay = 0;
  std::int32_t ClosingMinuteOfDay = 0;
  std::string PopulationProfile;
  std::string QuestProfile;
  std::string Authority;

  bool operator==(const VuldoPalaceDefinitionV01&) const = default;
};
// The registry's document writes the class as its number.
VULDO_FIELDS(VuldoPalaceDefinitionV01, LocationId, LocationName, ProvinceId, ProvinceIndex, SourceSlot,
             SettlementClass, PackedLocationSelector, PalaceFamily, PalaceVariant, SourceMifName,
             ExteriorMapId, PalaceMapId, PalaceLocationId, ExteriorProfile, GateProfile, InteriorProfile,
             RulerRoleId, MainQuestRoleId, RulerSeed, RulerIsMale, RulerTitleIndex, RulerTitle,
             AccessPolicyId, OpeningMinuteOfDay, ClosingMinuteOfDay, PopulationProfile, QuestProfile,
             Authority)

}  // namespace vuldo
