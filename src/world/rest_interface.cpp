/*
 * Turns a request to rest into either a refusal, returned before the state is touched, or a single
 * recovery advance over all the requested ticks at once.
 */
#include "world/rest_interface.h"

#include "rules/rpg/recovery_runtime.h"

namespace vuldo::VuldoRestInterfaceV01 {

VuldoRestResultV01 Rest(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& state,
                        std::uint16_t ticks, bool safe, bool hostile_actor_nearby) {
  if (!safe || hostile_actor_nearby) return {false, "You cannot rest safely here."};
  if (ticks == 0) return {false, "Choose a rest duration."};
  VuldoRecoveryRuntimeV01::Advance(registry, state, ticks, 0);
  return {true, "You have rested."};
}

}  // namespace vuldo::VuldoRestInterfaceV01
