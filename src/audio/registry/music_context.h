// Music by situation: the audio context of play, and the static rules that turn it into a music context id
// and a settlement jingle. The registry maps an id to its music (`ResourceForContext`).
//
// Pure rules. An empty id means no context music.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "world/weather/weather_presentation.h"

namespace vuldo {

// The situation of the player, rebuilt by the shell only when one of its values changed.
struct VuldoOriginalAudioContextV01 {
  std::string MapId;
  std::string MapFamily;
  std::string DisplayName;
  std::string LocationId;
  std::int64_t WorldMinutes = 0;
  VuldoOriginalWeatherVisualV01 WeatherVisual = VuldoOriginalWeatherVisualV01::None;
  // A hostile creature is near the player.
  bool HostileCombat = false;
  // The open in-game panel; empty when none.
  std::string ProductPanel;

  bool operator==(const VuldoOriginalAudioContextV01&) const = default;
};

namespace VuldoOriginalAudioContextRuntimeV01 {

inline constexpr std::int32_t NightStartsMinuteOfDay = 1080;
inline constexpr std::int32_t NightEndsMinuteOfDay = 360;

// "COMBAT", "PALACE", a service ("EQUIPMENT_STORE", "MAGES_GUILD", "TAVERN", "TEMPLE"),
// "DUNGEON_VARIANT_<1-5>", a day weather ("WEATHER_CLEAR_DAY", ...) or "OUTDOOR_NIGHT"; empty otherwise.
// Argument "AUDIO_MAP_ID_REQUIRED" ("mapId") for a dungeon without a map id.
std::string ResolveMusicContext(const VuldoOriginalAudioContextV01& context);
// "SETTLEMENT_CITY", "SETTLEMENT_TOWN" or "SETTLEMENT_VILLAGE", with "_SUNDRAL" in province 1; else empty,
// as for a settlement without a location id.
std::string ResolveSettlementJingleContext(const VuldoOriginalAudioContextV01& context);
// 1 to 5, the same for a map id in any letter case. Argument "AUDIO_MAP_ID_REQUIRED" ("mapId") when blank.
std::int32_t StableDungeonVariant(std::string_view map_id);

}  // namespace VuldoOriginalAudioContextRuntimeV01
}  // namespace vuldo
