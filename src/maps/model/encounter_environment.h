// The classic random-encounter environment of a map: which encounter mode the game runs there, which table
// it draws from, the interior subtype, and five flags of the classic encounter logic.
//
// Every package carries one in its identity, and the encounter dispatcher validates it again before use. A
// profile that cannot be resolved is never guessed: it carries -1 in its numbers and "FAIL_CLOSED" in its
// disposition. The factories make the profile of each map family; composers that know the climate class of
// a wilderness window or the subtype of an interior call `WildernessMode1` or `InteriorMode4` themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoNormalizedEncounterEnvironmentProfileV01 {
  std::string ProfileId;
  // 0 settlement, 1 wilderness, 2 fixed dungeon, 3 random dungeon, 4 interior; -1 unresolved.
  std::int32_t EnvironmentMode05E6 = -1;
  // 0 to 7: 6 for settlements, the climate class for wilderness, 7 for dungeons and interiors; -1 unresolved.
  std::int32_t EnvironmentTable0A50 = -1;
  // The interior subtype in mode 4; -1 none or unresolved.
  std::int32_t InteriorSubtype0D48 = -1;
  bool SourceFlag1013 = false;
  bool Mode4Availability191D = false;
  bool SourceBitC3980004 = false;
  bool SourceBitC39A0200 = false;
  bool SourceBit05C80020 = false;
  std::string ProductDisposition;
  std::string Authority;

  // Fails with an invalid-data error on the first rule it breaks.
  void Validate() const;

  bool operator==(const VuldoNormalizedEncounterEnvironmentProfileV01&) const = default;
};
VULDO_FIELDS(VuldoNormalizedEncounterEnvironmentProfileV01, ProfileId, EnvironmentMode05E6,
             EnvironmentTable0A50, InteriorSubtype0D48, SourceFlag1013, Mode4Availability191D,
             SourceBitC3980004, SourceBitC39A0200, SourceBit05C80020, ProductDisposition, Authority)

namespace VuldoNormalizedEncounterEnvironmentProfilesV01 {

// The authority of every profile made here.
extern const std::string_view SourceAuthority;

VuldoNormalizedEncounterEnvironmentProfileV01 SettlementMode0();
// Unbound and fail-closed without a climate class. The value is not range-checked here; `Validate` does.
VuldoNormalizedEncounterEnvironmentProfileV01 WildernessMode1(std::optional<std::int32_t> climate_class);
VuldoNormalizedEncounterEnvironmentProfileV01 FixedDungeonMode2();
VuldoNormalizedEncounterEnvironmentProfileV01 DungeonMode3();
// Unbound and fail-closed without a subtype.
VuldoNormalizedEncounterEnvironmentProfileV01 InteriorMode4(std::optional<std::int32_t> interior_subtype,
                                                            bool mode4_availability191d,
                                                            bool source_flag1013);
VuldoNormalizedEncounterEnvironmentProfileV01 FailClosed(std::optional<std::string_view> map_family);
// The profile of a map family, compared exactly; any other family fails closed under
// `source_kind + "-" + map_family`.
VuldoNormalizedEncounterEnvironmentProfileV01 ForMapFamily(std::optional<std::string_view> map_family,
                                                           std::optional<std::string_view> source_kind);

// The value upper-cased, every character that is not a letter or a digit made "-", and "-" trimmed from
// both ends; "UNSPECIFIED" for none.
std::string Stable(std::optional<std::string_view> value);

}  // namespace VuldoNormalizedEncounterEnvironmentProfilesV01
}  // namespace vuldo
