/*
 * Decides whether a building can be entered at a given world time and whether its lock may be
 * picked. A building family gives a source type code, the code gives a policy, and the policy
 * fills a binding with its hours, calendar day and lockpick text. Evaluate and CanAttemptLockpick
 * validate the binding before they use it, so one made elsewhere meets the same rules as one from
 * CreateExteriorEntryBinding. Time is a count of minutes from zero, reduced to a minute of the day
 * or year where a policy needs it.
 */
#include "maps/model/building_access.h"

#include <array>

#include "base/error.h"
#include "base/text/strings.h"
#include "maps/model/provenance_texts.h"

namespace vuldo {

namespace Policy = VuldoBuildingAccessPolicyIdV01;
namespace Outcome = VuldoBuildingAccessOutcomeV01;
namespace Runtime = VuldoBuildingAccessPolicyRuntimeV01;

namespace {

// Ties a family name to the type code that indexes kPolicyOfType. Several families may share a
// code, as the three palace families share 1.
struct FamilyRule {
  std::string_view Family;
  std::int32_t SourceTypeCode;
};

constexpr std::array kFamilies{
    FamilyRule{"PALACE", 1}, FamilyRule{"TOWNPAL", 1}, FamilyRule{"VILPAL", 1},
    FamilyRule{"BS", 2},     FamilyRule{"NOBLE", 3},   FamilyRule{"TAVERN", 4},
    FamilyRule{"TEMPLE", 5}, FamilyRule{"EQUIP", 6},   FamilyRule{"MAGE", 7},
};

// The policy each source type requires, by type code 1 to 7.
constexpr std::array<std::string_view, 8> kPolicyOfType{
    "",
    Policy::Daytime,
    Policy::OrdinaryStaticLock,
    Policy::OrdinaryStaticLock,
    Policy::AlwaysOpen,
    Policy::Daytime,
    Policy::DaytimeEquipmentCalendar,
    Policy::Daytime,
};

// Both policies keep the daily hours; the equipment one adds a closed day. Validation, creation
// and the decision all rely on this grouping.
bool IsDaytime(std::string_view policy) {
  return policy == Policy::Daytime || policy == Policy::DaytimeEquipmentCalendar;
}

// The policies that follow from a type code. The remaining known ones may go with any valid code,
// which is why Validate checks the type table only for these.
bool IsSourceTypePolicy(std::string_view policy) {
  return IsDaytime(policy) || policy == Policy::AlwaysOpen || policy == Policy::OrdinaryStaticLock;
}

// A new policy needs an entry here, or Validate refuses it, and a branch in Decide, or it ends as
// unresolved.
bool IsKnownPolicy(std::string_view policy) {
  return IsSourceTypePolicy(policy) || policy == Policy::KeyRequired || policy == Policy::SpecialRestricted ||
         policy == Policy::Nonenterable;
}

// Expects a validated binding and a time of zero or more, since a negative time would give
// negative remainders. Returns the outcome and its reason as views of constants, so they outlive
// the call.
std::pair<std::string_view, std::string_view> Decide(const VuldoBuildingAccessBindingV01& binding,
                                                     std::int64_t world_minutes) {
  const std::string_view policy = binding.PolicyId;
  if (policy == Policy::AlwaysOpen) return {Outcome::OpenAndEnterable, "SOURCE_TYPE_ALWAYS_OPEN"};
  if (IsDaytime(policy)) {
    // Tested before the daily hours, so on the closed day the calendar is the reason given at any
    // minute, even at night.
    if (policy == Policy::DaytimeEquipmentCalendar) {
      const std::int64_t minute_of_year = world_minutes % Runtime::MinutesPerSourceYear;
      // The day of the year counts from zero here: day 0 would start at minute 0. The closure
      // covers one whole day, up to but not including the first minute of the next.
      const std::int64_t closed_from =
          std::int64_t{Runtime::EquipmentCalendarClosedDayOfYear} * Runtime::MinutesPerDay;
      if (minute_of_year >= closed_from && minute_of_year < closed_from + Runtime::MinutesPerDay)
        return {Outcome::ClosedByTimePolicy, "SOURCE_EQUIPMENT_CALENDAR_CLOSURE_DAY_199"};
    }
    const std::int64_t minute_of_day = world_minutes % Runtime::MinutesPerDay;
    // The opening minute is already open and the closing minute is already closed.
    if (minute_of_day >= Runtime::OpeningMinuteOfDay && minute_of_day < Runtime::ClosingMinuteOfDay)
      return {Outcome::OpenAndEnterable, "SOURCE_DAYTIME_WINDOW_OPEN"};
    return {Outcome::ClosedByTimePolicy, "SOURCE_DAYTIME_WINDOW_CLOSED"};
  }
  if (policy == Policy::OrdinaryStaticLock)
    return {Outcome::OrdinaryLocked, "SOURCE_STATIC_LOCK_REQUIRES_STEAL_MODE_LOCKPICK"};
  if (policy == Policy::KeyRequired) return {Outcome::KeyRequired, "SOURCE_EXACT_KEY_REQUIRED"};
  if (policy == Policy::SpecialRestricted)
    return {Outcome::SpecialAccessRestricted, "SOURCE_SPECIAL_ACCESS_RESTRICTION"};
  if (policy == Policy::Nonenterable)
    return {Outcome::NonenterableSourceStructure, "SOURCE_NONENTERABLE_STRUCTURE"};
  // No known policy gets here. A binding with an unknown one is refused entry rather than treated
  // as open.
  return {Outcome::UnresolvedFailClosed, "BUILDING_ACCESS_POLICY_UNRESOLVED"};
}

}  // namespace

// Checks the fields one by one first, then how they agree with each other. The range check on the
// type code must stay ahead of the last check, which uses the code as an index into an eight-entry
// table.
void VuldoBuildingAccessBindingV01::Validate() const {
  RequireData(!IsBlank(PolicyId) && !IsBlank(BuildingInstanceId) && !IsBlank(BuildingFamily) &&
                  !IsBlank(LockpickEligibility) && !IsBlank(TrespassHook) && !IsBlank(Authority) &&
                  SourceTypeCode >= 1 && SourceTypeCode <= 7 && SourceMenuSlot >= 0 && SourceMenuSlot <= 15 &&
                  (!LockLevel || *LockLevel >= 0) && (!RequiredKeyItemId || !IsBlank(*RequiredKeyItemId)),
              "Building-access binding identity is invalid.");
  const bool source_hours =
      OpeningMinuteOfDay == Runtime::OpeningMinuteOfDay && ClosingMinuteOfDay == Runtime::ClosingMinuteOfDay;
  // Works both ways: a daytime policy must have exactly the source hours, and a policy without
  // daytime hours must not have that pair.
  RequireData(IsDaytime(PolicyId) == source_hours, "Building-access time boundary is not source exact.");
  RequireData((PolicyId == Policy::DaytimeEquipmentCalendar) ==
                  (CalendarClosedDayOfYear == Runtime::EquipmentCalendarClosedDayOfYear),
              "Building-access calendar boundary is not source exact.");
  // This check and the next make a key id present exactly when the policy is KeyRequired.
  RequireData(PolicyId == Policy::KeyRequired || !RequiredKeyItemId,
              "A non-key building policy acquired a key identity.");
  RequireData(PolicyId != Policy::KeyRequired || (RequiredKeyItemId && !IsBlank(*RequiredKeyItemId)),
              "A key-required building policy lacks its exact key identity.");
  RequireData(IsKnownPolicy(PolicyId), "Building-access policy identity is unknown.");
  // For example, type 4 accepts AlwaysOpen but not Daytime, while KeyRequired passes with any type
  // from 1 to 7.
  RequireData(
      !IsSourceTypePolicy(PolicyId) || kPolicyOfType[static_cast<std::size_t>(SourceTypeCode)] == PolicyId,
      "Building-access source type and policy disagree.");
}

// Every outcome but OpenAndEnterable refuses entry, including the unresolved one. The constant is
// written with its full namespace because the member named Outcome hides the file's alias here.
bool VuldoBuildingAccessDecisionV01::AllowsEntry() const {
  return Outcome == VuldoBuildingAccessOutcomeV01::OpenAndEnterable;
}

namespace VuldoBuildingAccessPolicyRuntimeV01 {

const std::string_view OriginalAuthority = MapProvenanceTexts::BuildingAccess;

// Looks the family up by exact, case-sensitive name and derives the rest from its type code.
// "MAGE" gives 7, then Daytime, so the hours are set; "NOBLE" gives 3, then OrdinaryStaticLock, so
// only the lockpick text differs from the plain case.
VuldoBuildingAccessBindingV01 CreateExteriorEntryBinding(std::string_view building_instance_id,
                                                         std::string_view building_family,
                                                         std::int32_t source_menu_slot,
                                                         std::string_view source_authority) {
  RequireData(!IsBlank(building_instance_id) && !IsBlank(source_authority),
              "Exterior building-access source identity is incomplete.");
  const FamilyRule* rule = nullptr;
  // Iterates by reference so that the kept pointer refers to the table entry and not to a loop
  // copy.
  for (const auto& family : kFamilies) {
    if (family.Family == building_family) rule = &family;
  }
  RequireData(rule != nullptr, "Exterior building family has no original access policy: {}", building_family);

  VuldoBuildingAccessBindingV01 binding;
  binding.PolicyId = std::string(kPolicyOfType[static_cast<std::size_t>(rule->SourceTypeCode)]);
  binding.BuildingInstanceId = std::string(building_instance_id);
  binding.BuildingFamily = std::string(building_family);
  binding.SourceTypeCode = rule->SourceTypeCode;
  binding.SourceMenuSlot = source_menu_slot;
  if (IsDaytime(binding.PolicyId)) {
    binding.OpeningMinuteOfDay = OpeningMinuteOfDay;
    binding.ClosingMinuteOfDay = ClosingMinuteOfDay;
  }
  if (binding.PolicyId == Policy::DaytimeEquipmentCalendar)
    binding.CalendarClosedDayOfYear = EquipmentCalendarClosedDayOfYear;
  binding.LockpickEligibility =
      std::string(binding.PolicyId == Policy::OrdinaryStaticLock ? SourceOrdinaryLockpickEligibility
                                                                 : std::string_view("NOT_APPLICABLE"));
  binding.TrespassHook = std::string(SourceTrespassDisposition);
  binding.Authority = std::string(OriginalAuthority) + std::string(source_authority);
  // Also the only check on source_menu_slot, which must be from 0 to 15.
  binding.Validate();
  return binding;
}

VuldoBuildingAccessDecisionV01 Evaluate(const VuldoBuildingAccessBindingV01& binding,
                                        std::int64_t world_minutes) {
  binding.Validate();
  RequireInRange(world_minutes >= 0, "worldMinutes");
  const auto [outcome, reason] = Decide(binding, world_minutes);
  return {std::string(outcome), binding.PolicyId,          binding.BuildingInstanceId, binding.BuildingFamily,
          binding.LockLevel,    binding.RequiredKeyItemId, std::string(reason),        binding.Authority};
}

// An ordinary static lock may be tried at any time, even an unknown one. Other buildings need a
// time and qualify only with type 5 to 7 while closed by their hours or calendar. A palace, type
// 1, is therefore refused even when its hours have closed it.
bool CanAttemptLockpick(const VuldoBuildingAccessBindingV01& binding,
                        std::optional<std::int64_t> world_minutes) {
  binding.Validate();
  RequireInRange(!world_minutes || *world_minutes >= 0, "worldMinutes");
  if (binding.PolicyId == Policy::OrdinaryStaticLock) return true;
  if (!world_minutes) return false;
  if (binding.SourceTypeCode < 5 || binding.SourceTypeCode > 7) return false;
  // A key-required or restricted building of type 5 to 7 is refused here, because its outcome is
  // never a closure by time.
  return Evaluate(binding, *world_minutes).Outcome == Outcome::ClosedByTimePolicy;
}

}  // namespace VuldoBuildingAccessPolicyRuntimeV01
}  // namespace vuldo
