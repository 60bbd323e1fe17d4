/*
 * Builds the encounter profile for a map family and checks that a profile's mode, table and
 * subtype fit together. The factories all go through one helper, which sets the shared authority
 * and leaves the flags at false; the wilderness and interior factories then set the flags of their
 * mode. No factory calls `Validate`, so a number out of range passes through a factory and is
 * caught only by that later check. The disposition text is part of the rules: it decides whether
 * an unresolved number is accepted.
 */
#include "maps/model/encounter_environment.h"

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/number_format.h"
#include "base/text/strings.h"
#include "base/text/unicode.h"
#include "base/text/utf.h"
#include "maps/model/provenance_texts.h"

namespace vuldo {

namespace {

// `Validate` looks for this text anywhere in the disposition. The unbound wilderness, unbound
// interior and unresolved dispositions below all end with it, and rewording either side alone
// would make `Validate` reject those profiles.
constexpr std::string_view kFailClosedMarker = "FAIL_CLOSED";

// Mode, table and subtype are neighbouring integers, so swapping two of them at a call still
// compiles.
VuldoNormalizedEncounterEnvironmentProfileV01 Profile(std::string id, std::int32_t mode, std::int32_t table,
                                                      std::int32_t subtype, std::string_view disposition) {
  VuldoNormalizedEncounterEnvironmentProfileV01 profile;
  profile.ProfileId = std::move(id);
  profile.EnvironmentMode05E6 = mode;
  profile.EnvironmentTable0A50 = table;
  profile.InteriorSubtype0D48 = subtype;
  profile.ProductDisposition = std::string(disposition);
  profile.Authority = std::string(VuldoNormalizedEncounterEnvironmentProfilesV01::SourceAuthority);
  return profile;
}

}  // namespace

void VuldoNormalizedEncounterEnvironmentProfileV01::Validate() const {
  RequireData(!IsBlank(ProfileId) && !IsBlank(ProductDisposition) && !IsBlank(Authority),
              "Encounter environment profile identity is incomplete.");
  // These bounds hold for fail-closed profiles too, with -1 as the lowest number accepted. The
  // subtype has no upper bound.
  RequireData(EnvironmentMode05E6 >= -1 && EnvironmentMode05E6 <= 4 && EnvironmentTable0A50 >= -1 &&
                  EnvironmentTable0A50 <= 7 && InteriorSubtype0D48 >= -1,
              "Encounter environment profile contains a value outside its source domain.");
  const bool fail_closed = Contains(ProductDisposition, kFailClosedMarker);
  RequireData(EnvironmentMode05E6 >= 0 || fail_closed,
              "An unresolved encounter environment mode must fail closed.");
  RequireData(EnvironmentMode05E6 != 4 || InteriorSubtype0D48 >= 0 || fail_closed,
              "Source interior mode requires a proven subtype or fail-closed disposition.");
  // Table 7 passes the general range above but not this rule: `WildernessMode1(7)` builds a
  // profile that is rejected here, because 7 goes with modes 2, 3 and 4.
  RequireData(
      EnvironmentMode05E6 != 1 || (EnvironmentTable0A50 >= 0 && EnvironmentTable0A50 <= 6) || fail_closed,
      "Source wilderness mode requires a proven table index or fail-closed disposition.");
}

namespace VuldoNormalizedEncounterEnvironmentProfilesV01 {

const std::string_view SourceAuthority = MapProvenanceTexts::EncounterEnvironment;

VuldoNormalizedEncounterEnvironmentProfileV01 SettlementMode0() {
  return Profile("VULDO-ENCOUNTER-ENVIRONMENT-SETTLEMENT-MODE0-V01", 0, 6, -1,
                 "SOURCE_EXACT_CONNECTED_ZERO_CHANCE");
}

VuldoNormalizedEncounterEnvironmentProfileV01 WildernessMode1(std::optional<std::int32_t> climate_class) {
  // A bound climate class goes into both the profile id and the table, so the two agree.
  auto profile = climate_class ? Profile("VULDO-ENCOUNTER-ENVIRONMENT-WILDERNESS-MODE1-C" +
                                             FormatDigits(*climate_class, 2) + "-V01",
                                         1, *climate_class, -1, "SOURCE_EXACT_CONNECTED_HOUR_CALLBACK")
                               : Profile("VULDO-ENCOUNTER-ENVIRONMENT-WILDERNESS-MODE1-UNBOUND-V01", 1, -1,
                                         -1, "SOURCE_MODE1_CLIMATE_TABLE_UNRESOLVED_FAIL_CLOSED");
  // Both bits belong to mode 1 itself and are set whether or not the climate class is known.
  profile.SourceBitC3980004 = true;
  profile.SourceBitC39A0200 = true;
  return profile;
}

VuldoNormalizedEncounterEnvironmentProfileV01 FixedDungeonMode2() {
  return Profile("VULDO-ENCOUNTER-ENVIRONMENT-FIXED-DUNGEON-MODE2-V01", 2, 7, -1,
                 "SOURCE_EXACT_ZERO_WANDERING_REST_ENCOUNTERS");
}

VuldoNormalizedEncounterEnvironmentProfileV01 DungeonMode3() {
  return Profile("VULDO-ENCOUNTER-ENVIRONMENT-DUNGEON-MODE3-V01", 3, 7, -1,
                 "SOURCE_EXACT_CONNECTED_MINUTE_CALLBACK");
}

// The two flags are copied even when the subtype is missing. They are both `bool` and come in the
// opposite order to the struct's fields, so check the order at each call.
VuldoNormalizedEncounterEnvironmentProfileV01 InteriorMode4(std::optional<std::int32_t> interior_subtype,
                                                            bool mode4_availability191d,
                                                            bool source_flag1013) {
  auto profile = interior_subtype ? Profile("VULDO-ENCOUNTER-ENVIRONMENT-INTERIOR-MODE4-S" +
                                                FormatDigits(*interior_subtype, 2) + "-V01",
                                            4, 7, *interior_subtype, "SOURCE_EXACT_CONNECTED_MINUTE_CALLBACK")
                                  : Profile("VULDO-ENCOUNTER-ENVIRONMENT-INTERIOR-MODE4-UNBOUND-V01", 4, 7,
                                            -1, "SOURCE_MODE4_INTERIOR_SUBTYPE_UNRESOLVED_FAIL_CLOSED");
  profile.SourceFlag1013 = source_flag1013;
  profile.Mode4Availability191D = mode4_availability191d;
  return profile;
}

VuldoNormalizedEncounterEnvironmentProfileV01 FailClosed(std::optional<std::string_view> map_family) {
  return Profile("VULDO-ENCOUNTER-ENVIRONMENT-UNRESOLVED-" + Stable(map_family) + "-V01", -1, -1, -1,
                 "SOURCE_RUNTIME_CONTEXT_UNRESOLVED_FAIL_CLOSED");
}

VuldoNormalizedEncounterEnvironmentProfileV01 ForMapFamily(std::optional<std::string_view> map_family,
                                                           std::optional<std::string_view> source_kind) {
  const std::string_view family = map_family.value_or("");
  if (map_family) {
    if (family == "FIXED_STARTING_DUNGEON" || family == "FIXED_STORY_DUNGEON") return FixedDungeonMode2();
    if (family == "RANDOM_DUNGEON_INSTANCE") return DungeonMode3();
    if (family == "SETTLEMENT_CITY" || family == "SETTLEMENT_TOWN" || family == "SETTLEMENT_VILLAGE")
      return SettlementMode0();
    // The family alone tells neither climate class nor subtype, so wilderness and service or
    // palace interiors get their unbound, fail-closed profiles from here.
    if (family == "WILDERNESS_COMPOSITION_BASE") return WildernessMode1(std::nullopt);
    if (family == "LOCATION_OWNED_SERVICE_INTERIOR" || family == "LOCATION_OWNED_PALACE_INTERIOR")
      return InteriorMode4(std::nullopt, false, false);
  }
  // The joined text holds at least "-", so `FailClosed` is given a value even when both inputs are
  // missing. Kind "abc" with family "cave_a" ends up in the id as "ABC-CAVE-A".
  const std::string combined = std::string(source_kind.value_or("")) + "-" + std::string(family);
  return FailClosed(std::string_view(combined));
}

std::string Stable(std::optional<std::string_view> value) {
  const std::string upper = ToUpper(value.value_or("UNSPECIFIED"));
  std::string out;
  out.reserve(upper.size());
  for (std::size_t position = 0; position < upper.size();) {
    const std::size_t start = position;
    // Reading by code point turns a symbol of several bytes into one "-" instead of one for each
    // byte. Runs are not merged: " a__b " becomes "A--B".
    const char32_t code_point = NextCodePoint(upper, position);
    if (IsLetterOrDigit(code_point)) {
      out.append(upper, start, position - start);
    } else {
      out.push_back('-');
    }
  }
  const auto first = out.find_first_not_of('-');
  // Text without a letter or digit gives an empty result; `substr` would throw on `npos`.
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of('-') - first + 1);
}

}  // namespace VuldoNormalizedEncounterEnvironmentProfilesV01
}  // namespace vuldo
