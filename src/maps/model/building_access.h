// Building access: whether the player may walk into a building at a given world minute.
//
// Palaces, temples and the mages guild open from 06:00 to 18:00; equipment stores keep the same hours and
// also close on day 199 of the year; taverns are always open; the families "BS" and "NOBLE" are locked and
// entered only by picking the lock in steal mode, which works on a closed temple, equipment store or mages
// guild too. A binding travels inside the entrance's transition. Pure rules over immutable records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoBuildingAccessBindingV01 {
  std::string PolicyId;
  // The building's interior map id; an entrance's destination begins with it.
  std::string BuildingInstanceId;
  std::string BuildingFamily;
  // 1 to 7.
  std::int32_t SourceTypeCode = 0;
  // 0 to 15.
  std::int32_t SourceMenuSlot = 0;
  std::optional<std::int32_t> OpeningMinuteOfDay;
  std::optional<std::int32_t> ClosingMinuteOfDay;
  std::optional<std::int32_t> CalendarClosedDayOfYear;
  std::optional<std::int32_t> LockLevel;
  // Only for "SOURCE_KEY_REQUIRED".
  std::optional<std::string> RequiredKeyItemId;
  std::string LockpickEligibility;
  std::string TrespassHook;
  std::string Authority;

  // Fails with an invalid-data error on the first rule the binding breaks.
  void Validate() const;

  bool operator==(const VuldoBuildingAccessBindingV01&) const = default;
};
VULDO_FIELDS(VuldoBuildingAccessBindingV01, PolicyId, BuildingInstanceId, BuildingFamily, SourceTypeCode,
             SourceMenuSlot, OpeningMinuteOfDay, ClosingMinuteOfDay, CalendarClosedDayOfYear, LockLevel,
             RequiredKeyItemId, LockpickEligibility, TrespassHook, Authority)

struct VuldoBuildingAccessDecisionV01 {
  std::string Outcome;
  std::string PolicyId;
  std::string BuildingInstanceId;
  std::string BuildingFamily;
  std::optional<std::int32_t> LockLevel;
  std::optional<std::string> RequiredKeyItemId;
  std::string Reason;
  std::string Authority;

  bool AllowsEntry() const;

  bool operator==(const VuldoBuildingAccessDecisionV01&) const = default;
};

namespace VuldoBuildingAccessPolicyIdV01 {
inline constexpr std::string_view AlwaysOpen = "SOURCE_ALWAYS_OPEN";
inline constexpr std::string_view Daytime = "SOURCE_DAYTIME_0600_TO_1800";
inline constexpr std::string_view DaytimeEquipmentCalendar = "SOURCE_DAYTIME_0600_TO_1800_EQUIPMENT_CALENDAR";
inline constexpr std::string_view OrdinaryStaticLock = "SOURCE_ORDINARY_STATIC_LOCK";
inline constexpr std::string_view KeyRequired = "SOURCE_KEY_REQUIRED";
inline constexpr std::string_view SpecialRestricted = "SOURCE_SPECIAL_RESTRICTED";
inline constexpr std::string_view Nonenterable = "SOURCE_NONENTERABLE";
}  // namespace VuldoBuildingAccessPolicyIdV01

namespace VuldoBuildingAccessOutcomeV01 {
inline constexpr std::string_view OpenAndEnterable = "OPEN_AND_ENTERABLE";
inline constexpr std::string_view ClosedByTimePolicy = "CLOSED_BY_TIME_POLICY";
inline constexpr std::string_view OrdinaryLocked = "ORDINARY_LOCKED";
inline constexpr std::string_view KeyRequired = "KEY_REQUIRED";
inline constexpr std::string_view SpecialAccessRestricted = "SPECIAL_ACCESS_RESTRICTED";
inline constexpr std::string_view NonenterableSourceStructure = "NONENTERABLE_SOURCE_STRUCTURE";
inline constexpr std::string_view UnresolvedFailClosed = "UNRESOLVED_FAIL_CLOSED";
}  // namespace VuldoBuildingAccessOutcomeV01

namespace VuldoBuildingAccessPolicyRuntimeV01 {

inline constexpr std::int32_t MinutesPerDay = 1440;
inline constexpr std::int32_t MinutesPerSourceYear = 518400;
inline constexpr std::int32_t SourceOpeningClockValue = 256;
inline constexpr std::int32_t SourceClosingClockValue = 768;
inline constexpr std::int32_t OpeningMinuteOfDay = 360;
inline constexpr std::int32_t ClosingMinuteOfDay = 1080;
inline constexpr std::int32_t EquipmentCalendarClosedDayOfYear = 199;
inline constexpr std::string_view SourceOrdinaryLockpickEligibility =
    "SOURCE_STEAL_MODE_LOCKPICK_TYPES_2_3_DIFFICULTY_1_TO_10";
inline constexpr std::string_view SourceTrespassDisposition =
    "SOURCE_GUARD_RESPONSE_ADMISSION_ONLY_NO_DEDICATED_TRESPASS_STATE";
extern const std::string_view OriginalAuthority;

// The binding of a family's exterior entrance ("PALACE", "TOWNPAL", "VILPAL", "BS", "NOBLE", "TAVERN",
// "TEMPLE", "EQUIP", "MAGE", exact case).
VuldoBuildingAccessBindingV01 CreateExteriorEntryBinding(std::string_view building_instance_id,
                                                         std::string_view building_family,
                                                         std::int32_t source_menu_slot,
                                                         std::string_view source_authority);

VuldoBuildingAccessDecisionV01 Evaluate(const VuldoBuildingAccessBindingV01& binding,
                                        std::int64_t world_minutes);

// An ordinary static lock at any time; a temple, equipment store or mages guild while closed by time; never
// without minutes otherwise.
bool CanAttemptLockpick(const VuldoBuildingAccessBindingV01& binding,
                        std::optional<std::int64_t> world_minutes);

}  // namespace VuldoBuildingAccessPolicyRuntimeV01
}  // namespace vuldo
