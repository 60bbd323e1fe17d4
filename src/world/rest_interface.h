// A plain rest of a number of recovery periods, with the classic safety refusals. The clock is not touched
// here; refusals are results.
#pragma once

#include <cstdint>
#include <string>

#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

struct VuldoRestResultV01 {
  bool Executed = false;
  std::string Message;

  bool operator==(const VuldoRestResultV01&) const = default;
};

namespace VuldoRestInterfaceV01 {

// "You cannot rest safely here." when unsafe or a hostile is near (tested first), "Choose a rest
// duration." for 0 ticks, else the recovery of `ticks` periods and "You have rested.".
VuldoRestResultV01 Rest(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& state,
                        std::uint16_t ticks, bool safe, bool hostile_actor_nearby);

}  // namespace VuldoRestInterfaceV01
}  // namespace vuldo
