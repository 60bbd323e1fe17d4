/*
 * Finds the rain and snow forms of a ground texture by splitting its identity at "#frame:",
 * looking the file name up in a constant table and putting the same frame part back on each form
 * found.
 */
#include "maps/presentation/weather_counterparts.h"

#include <array>

namespace vuldo::VuldoWeatherSurfaceCounterpartsV01 {

namespace {

struct Row {
  std::string_view Normal;
  std::string_view Rain;
  std::string_view Snow;
};

// In every row the N after the name's prefix (none, T_, TZ or X) becomes R for rain and S for snow.
constexpr std::array<Row, 24> Table{{
    {"NBRIDGE.IMG", "RBRIDGE.IMG", "SBRIDGE.IMG"},
    {"NBRIDGED.IMG", "RBRIDGED.IMG", ""},
    {"NFIELD.IMG", "RFIELD.IMG", "SFIELD.IMG"},
    {"NGRASS.IMG", "RGRASS.IMG", "SGRASS.IMG"},
    {"NGRASSD.IMG", "RGRASSD.IMG", ""},
    {"NGRATE.IMG", "RGRATE.IMG", "SGRATE.IMG"},
    {"NGRATED.IMG", "RGRATED.IMG", ""},
    {"NHEDGE.IMG", "", "SHEDGE.IMG"},
    {"NROAD.IMG", "RROAD.IMG", "SROAD.IMG"},
    {"NROADD.IMG", "RROADD.IMG", ""},
    {"T_NBRIDG.IMG", "T_RBRIDG.IMG", "T_SBRIDG.IMG"},
    {"T_NGRASS.IMG", "T_RGRASS.IMG", "T_SGRASS.IMG"},
    {"T_NGRATE.IMG", "T_RGRATE.IMG", "T_SGRATE.IMG"},
    {"T_NHEDGE.IMG", "", "T_SHEDGE.IMG"},
    {"T_NROAD.IMG", "T_RROAD.IMG", "T_SROAD.IMG"},
    {"T_NSDWLK.IMG", "T_RSDWLK.IMG", "T_SSDWLK.IMG"},
    {"TZNBRIDG.IMG", "TZRBRIDG.IMG", "TZSBRIDG.IMG"},
    {"TZNFIELD.IMG", "TZRFIELD.IMG", "TZSFIELD.IMG"},
    {"TZNGRASS.IMG", "TZRGRASS.IMG", "TZSGRASS.IMG"},
    {"TZNHEDGE.IMG", "", "TZSHEDGE.IMG"},
    {"TZNROAD.IMG", "TZRROAD.IMG", "TZSROAD.IMG"},
    {"XNBRIDGE.IMG", "XRBRIDGE.IMG", ""},
    {"XNGRASSD.IMG", "XRGRASSD.IMG", ""},
    {"XNROADD.IMG", "XRROADD.IMG", ""},
}};

}  // namespace

bool TryResolveCounterparts(std::string_view normal_identity, Counterparts& result) {
  // Cleared before any check, so a failed lookup never leaves the caller with names from an
  // earlier one.
  result = {};
  const std::size_t frame = normal_identity.find("#frame:");
  if (frame == std::string_view::npos || frame == 0) return false;
  const std::string_view file = normal_identity.substr(0, frame);
  // The suffix keeps its "#frame:", so "NROAD.IMG#frame:2" gives "RROAD.IMG#frame:2" and
  // "SROAD.IMG#frame:2". The frame number itself is not checked.
  const std::string_view suffix = normal_identity.substr(frame);
  for (const Row& row : Table) {
    if (row.Normal != file) continue;
    // An empty cell stays an empty string instead of becoming a bare "#frame:n";
    // "NHEDGE.IMG#frame:0" returns true with Rain empty and Snow "SHEDGE.IMG#frame:0".
    if (!row.Rain.empty()) result.Rain = std::string(row.Rain) + std::string(suffix);
    if (!row.Snow.empty()) result.Snow = std::string(row.Snow) + std::string(suffix);
    return true;
  }
  return false;
}

}  // namespace vuldo::VuldoWeatherSurfaceCounterpartsV01
