// A character's classic random stream, taken out of its rule state for one rule and written back however the
// rule ends.
//
//   CharacterStream stream(state);
//   const std::int32_t roll = stream.Rng().NextBelow(100);
//
// The next rule on the same state continues the stream, and a saved game resumes it where it stood.
#pragma once

#include "base/random/rpg_rng.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

class [[nodiscard]] CharacterStream {
 public:
  explicit CharacterStream(VuldoGlobalRpgStateV01& state) : state_(state), rng_(state.RngState) {
    rng_.ConsumptionCount = state.RngConsumptionCount;
  }
  ~CharacterStream() { Commit(); }
  CharacterStream(const CharacterStream&) = delete;
  CharacterStream& operator=(const CharacterStream&) = delete;

  VuldoRpgRngV01& Rng() { return rng_; }

  // Writes the stream back now; the rule goes on drawing from it.
  void Commit() {
    state_.RngState = rng_.State;
    state_.RngConsumptionCount = rng_.ConsumptionCount;
  }

 private:
  VuldoGlobalRpgStateV01& state_;
  VuldoRpgRngV01 rng_;
};

}  // namespace vuldo
