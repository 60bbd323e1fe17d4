// The distant land of a settlement: the mountain, desert or forest cards on its horizon, and the volcano
// seen from one province.
//
// Settlement composition fills the profile; the import request carries it and the package identity keeps it
// unchanged; the horizon presentation reads the cards. Each card and the volcano stand at their direction
// and radius around the viewer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoSettlementDistantLandCardV01 {
  std::int32_t CardIndex = 0;
  // "MOUNT{0:D3}.IMG#frame:0", "DESERT{0}.IMG#frame:0" or "TEMP{0:D2}.IMG#frame:0".
  std::string TextureIdentity;
  // 0 to 511, 512 steps a full turn.
  std::int32_t Angle512 = 0;
  std::int32_t RadiusVuldoUnits = 0;
  std::string TransparencyMode;
  std::string SourceAuthority;

  bool operator==(const VuldoSettlementDistantLandCardV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementDistantLandCardV01, CardIndex, TextureIdentity, Angle512, RadiusVuldoUnits,
             TransparencyMode, SourceAuthority)

struct VuldoSettlementDistantLandVolcanoV01 {
  std::string SourceFamilyId;
  std::vector<std::string> FrameTextureIdentities;
  std::int32_t Angle512 = 0;
  std::int32_t RadiusVuldoUnits = 0;
  // max(dx, dy) + min(dx, dy) / 4 in continental units.
  std::int32_t SourceDistanceMetric = 0;
  std::int32_t FrameRate = 0;
  std::string SourceAuthority;

  bool operator==(const VuldoSettlementDistantLandVolcanoV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementDistantLandVolcanoV01, SourceFamilyId, FrameTextureIdentities, Angle512,
             RadiusVuldoUnits, SourceDistanceMetric, FrameRate, SourceAuthority)

struct VuldoSettlementDistantLandProfileV01 {
  // "VULDO-SETTLEMENT-DISTANT-LAND-P{0:D2}-S{1:D2}" with the province index and the slot.
  std::string ProfileId;
  std::int32_t ContinentalX = 0;
  std::int32_t ContinentalY = 0;
  std::uint32_t SkySeed = 0;
  // "MOUNT", "DESERT" or "TEMPERATE".
  std::string ClimateFamily;
  std::int32_t StaticCardCount = 0;
  std::vector<VuldoSettlementDistantLandCardV01> StaticCards;
  std::optional<VuldoSettlementDistantLandVolcanoV01> QeldmoorVolcano;
  std::uint32_t GeneratorPostState = 0;
  std::int32_t GeneratorDrawCount = 0;
  std::string GeneratorIsolationPolicy;
  std::string PlacementPolicy;
  std::string TransparencyMode;
  std::string SourceAuthority;

  bool operator==(const VuldoSettlementDistantLandProfileV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementDistantLandProfileV01, ProfileId, ContinentalX, ContinentalY, SkySeed,
             ClimateFamily, StaticCardCount, StaticCards, QeldmoorVolcano, GeneratorPostState,
             GeneratorDrawCount, GeneratorIsolationPolicy, PlacementPolicy, TransparencyMode, SourceAuthority)

}  // namespace vuldo
