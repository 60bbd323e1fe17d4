// How one weather code looks at a place: the snapshot that the map presentation, gameplay and audio read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/containers/enum_names.h"
#include "base/json/fields.h"

namespace vuldo {

enum class VuldoOriginalWeatherVisualV01 : std::int32_t {
  None = 0,
  Clear = 1,
  Overcast = 2,
  Rain = 3,
  Snow = 4,
  SnowCoveredOvercast = 5,
};
VULDO_ENUM(VuldoOriginalWeatherVisualV01, None, Clear, Overcast, Rain, Snow, SnowCoveredOvercast)

inline constexpr std::string_view VuldoClearPaletteResourceId = "DAYTIME.COL";
inline constexpr std::string_view VuldoDrearyPaletteResourceId = "DREARY.COL";
inline constexpr std::string_view VuldoNoPaletteResourceId = "NONE";

// Built by `VuldoOriginalWeatherRuntimeV01::ResolvePresentation` or `NonePresentation`; the defaults are
// the none presentation.
struct VuldoOriginalWeatherPresentationV01 {
  // 0..7.
  std::uint8_t SourceWeatherCode = 0;
  // -1..6; -1 when the place's terrain is unknown.
  std::int32_t TerrainFamily = -1;
  std::int32_t DisplayCode = 0;
  VuldoOriginalWeatherVisualV01 Visual = VuldoOriginalWeatherVisualV01::None;
  std::string PaletteResourceId = std::string(VuldoNoPaletteResourceId);
  // Rain streaks or snow flakes on screen; 0 without precipitation.
  std::int32_t PrecipitationCount = 0;
  // -1 without precipitation.
  std::int32_t PrecipitationPaletteIndex = -1;

  bool UsesDrearyPalette() const { return PaletteResourceId == VuldoDrearyPaletteResourceId; }
  bool HasPrecipitation() const { return PrecipitationCount != 0; }

  bool operator==(const VuldoOriginalWeatherPresentationV01&) const = default;
};
VULDO_FIELDS(VuldoOriginalWeatherPresentationV01, SourceWeatherCode, TerrainFamily, DisplayCode, Visual,
             PaletteResourceId, PrecipitationCount, PrecipitationPaletteIndex)

}  // namespace vuldo
