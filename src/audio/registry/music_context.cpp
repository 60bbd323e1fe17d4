/*
 * Each resolver turns one snapshot of the situation into an id, keeps no state and returns an
 * empty string when no rule matches. The order of the tests is the priority: combat overrides
 * place, and place decides whether the service name, the map id or the clock and weather are
 * looked at.
 */
#include "audio/registry/music_context.h"

#include "base/error.h"
#include "base/hash/fnv1a.h"
#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo::VuldoOriginalAudioContextRuntimeV01 {
namespace {

constexpr std::string_view EmDash = "\xE2\x80\x94";
constexpr std::int64_t MinutesPerDay = 1440;

std::string ServiceContext(std::string_view display_name) {
  // Without a dash `find` gives npos and the whole name is kept, so "Tavern" and "Tavern — Red
  // Lion" both give "TAVERN".
  const std::size_t dash = display_name.find(EmDash);
  const std::string service = ToUpper(Trim(display_name.substr(0, dash)));
  if (service == "EQUIP") return "EQUIPMENT_STORE";
  if (service == "MAGE") return "MAGES_GUILD";
  if (service == "TAVERN") return "TAVERN";
  if (service == "TEMPLE") return "TEMPLE";
  return "";
}

std::string OutdoorContext(const VuldoOriginalAudioContextV01& context) {
  std::int64_t minute = context.WorldMinutes % MinutesPerDay;
  // The remainder keeps the sign of the minutes: -60 stays -60 and becomes 1380, which is night.
  if (minute < 0) minute += MinutesPerDay;
  // Night spans midnight, hence the "or": minutes 359 and 1080 are night, 360 and 1079 are day.
  // Weather counts only by day.
  if (minute < NightEndsMinuteOfDay || minute >= NightStartsMinuteOfDay) return "OUTDOOR_NIGHT";
  switch (context.WeatherVisual) {
    case VuldoOriginalWeatherVisualV01::Overcast:
      return "WEATHER_OVERCAST";
    case VuldoOriginalWeatherVisualV01::Rain:
      return "WEATHER_RAIN";
    case VuldoOriginalWeatherVisualV01::Snow:
      return "WEATHER_SNOW";
    case VuldoOriginalWeatherVisualV01::SnowCoveredOvercast:
      return "WEATHER_SNOW_COVERED_OVERCAST";
    default:
      return "WEATHER_CLEAR_DAY";
  }
}

}  // namespace

std::string ResolveMusicContext(const VuldoOriginalAudioContextV01& context) {
  const std::string& family = context.MapFamily;
  if (context.HostileCombat) return "COMBAT";
  if (family == "LOCATION_OWNED_PALACE_INTERIOR") return "PALACE";
  if (family == "LOCATION_OWNED_SERVICE_INTERIOR") return ServiceContext(context.DisplayName);
  // Combat has already returned here, so a blank map id raises its error only outside combat.
  if (Contains(family, "DUNGEON"))
    return "DUNGEON_VARIANT_" + std::to_string(StableDungeonVariant(context.MapId));
  if (family == "SETTLEMENT_CITY" || family == "SETTLEMENT_TOWN" || family == "SETTLEMENT_VILLAGE" ||
      family == "WILDERNESS_COMPOSITION_BASE")
    return OutdoorContext(context);
  return "";
}

std::string ResolveSettlementJingleContext(const VuldoOriginalAudioContextV01& context) {
  const std::string& family = context.MapFamily;
  if (family != "SETTLEMENT_CITY" && family != "SETTLEMENT_TOWN" && family != "SETTLEMENT_VILLAGE") return "";
  // Every settlement of the world has a location; one without is no settlement to greet.
  if (IsBlank(context.LocationId)) return "";
  const bool sundral = Contains(context.LocationId, "P01-");
  return sundral ? family + "_SUNDRAL" : family;
}

std::int32_t StableDungeonVariant(std::string_view map_id) {
  RequireArgument(!IsBlank(map_id), "mapId", "AUDIO_MAP_ID_REQUIRED");
  // Upper case comes before hashing, so letter case cannot change the result. A hash of 12 leaves
  // 2 and gives variant 3.
  return static_cast<std::int32_t>(Fnv1a32OverUtf16Units(ToUpper(map_id)) % 5U) + 1;
}

}  // namespace vuldo::VuldoOriginalAudioContextRuntimeV01
