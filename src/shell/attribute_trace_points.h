// The fixed points of character creation, saving, restoring and level-up at which the character's attributes
// may be traced for development. Each point hands over the states it has at hand; nothing is captured until
// a sink is bound, and only the development build binds one, and only when its trace is switched on. The game
// itself therefore captures and writes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/time/clock.h"
#include "newgame/attribute_trace.h"

namespace vuldo {

class AttributeTracePoints {
 public:
  // Takes one captured event and the identity of the transaction it belongs to.
  using Sink = std::function<void(const VuldoAttributeTraceEventV01& event, std::string_view transaction)>;

  // What a point has at hand; every state may be null.
  struct Sources {
    const VuldoCharacterCreationChoiceV01* Choice = nullptr;
    const VuldoGlobalRpgStateV01* Candidate = nullptr;
    const VuldoGlobalRpgStateV01* Canonical = nullptr;
    const VuldoLevelUpAllocationStateV01* Pending = nullptr;
    std::int32_t RemainingPool = 0;
    // The state a screen shows.
    const VuldoGlobalRpgStateV01* Shown = nullptr;
    std::string_view TransactionId;
  };

  // Events are stamped with `build_identity` and the clock's time, and numbered from 1.
  void Bind(std::string build_identity, std::shared_ptr<const WallClock> clock, Sink sink);
  bool Enabled() const { return static_cast<bool>(sink_); }

  // Captures one event and hands it to the sink; nothing without one. The transaction identity is the
  // event's transaction with the fingerprints of its states, so that a point reached again over the same
  // states, such as a sheet drawn every frame, is written once. Broken attribute maps and the sink's own
  // failures pass on.
  void Record(std::string_view event_id, std::string_view source_owner, std::string_view source_method,
              const Sources& sources);

 private:
  std::string build_identity_;
  std::shared_ptr<const WallClock> clock_;
  Sink sink_;
  std::int64_t sequence_ = 0;
};

}  // namespace vuldo
