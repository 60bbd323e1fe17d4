// How a crime calls the town guard: which map families have guards, the classic city type of a family, and
// the street's side of the alarm, which the crimes of the game raise.
//
// The street (its citizens, the guard queue and the guards it places) answers the alarm; thefts and
// killings only raise it. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

namespace vuldo {

// Why the guard queue was armed.
enum class GuardResponseCallbackKindV01 : std::int32_t {
  None = 0,
  LethalCitizenViolence = 1,
  NoticedTheft = 2,
};

// "SETTLEMENT_CITY", "SETTLEMENT_TOWN" and "SETTLEMENT_VILLAGE".
bool SupportsSourceGuardResponse(std::string_view map_family);
// 0 for a city, 1 for a town, 2 for a village; "GUARD_CITY_TYPE_REQUIRED:" and the family for any other.
std::int32_t SourceCityTypeIndex(std::string_view map_family);

class GuardAlarm {
 public:
  virtual ~GuardAlarm() = default;
  // Living encounter creatures and guards that are present: while there are any, a crime arms nothing.
  virtual std::int32_t SourceActiveGuardResponseActorCount() const = 0;
  // Arms the queue: guards come to the cell after the delay.
  virtual void ArmGuardResponse(GuardResponseCallbackKindV01 kind, std::int32_t origin_cell_x,
                                std::int32_t origin_cell_y) = 0;
  // The queue is armed: guards are already on their way.
  virtual bool GuardResponseQueued() const = 0;
  // Drops a pending call, as on a map that has no guards.
  virtual void DropGuardResponse() = 0;
};

}  // namespace vuldo
