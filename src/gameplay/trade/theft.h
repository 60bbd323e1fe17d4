// Stealing: a citizen's pocket, a row of a shop's stock, an inn room taken without paying, and the locks of
// doors and buildings. Each attempt is one transaction of the theft rules with an id of its own; a noticed
// attempt raises the guard alarm once a receipt.
//
// Taking from a container or from the ground is no theft and goes the ordinary way. Outside a city, town
// or village a pocket has no classic city type: the attempt goes to the rules with -1, which they refuse as
// "CITY_TYPE_DIFFICULTY_UNRESOLVED", so robbing an inn guest or a wanderer of the wilderness is a refusal,
// never an error. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/controller/session.h"
#include "gameplay/people/guard_alarm.h"
#include "gameplay/trade/services.h"
#include "rules/play/theft.h"
#include "scene/actors/interaction_runtime.h"

namespace vuldo {

class Theft {
 public:
  struct Hooks {
    // The bound map's street; null or empty where there is none.
    std::function<GuardAlarm*()> Alarm;
    // The ordinary use of a container or an item on the ground.
    std::function<bool(VuldoPopulationInteractionRuntime&)> Interact;
    // After the inventory or equipment changed.
    std::function<void()> SynchronizeProductProjection;
  };

  Theft(Session& session, const std::optional<BoundMap>& map, Services& services, const PlayerView& view,
        Hooks hooks);

  // Made at first use; "UNIVERSAL_PRODUCT_STATE_NOT_BOUND" without the character and engines.
  void EnsureTheftRuntime();
  // Forgets the runtime when the character or the inventory is bound anew.
  void DropTheftRuntime();
  // The next theft transaction's sequence number.
  std::int64_t NextSequence() { return ++sequence_; }
  // A playable reset: the sequence starts again.
  void Reset() { sequence_ = 0; }

  // The steal variant of a use: a citizen's pocket; containers and items are taken as usual; anything else
  // is "NOT STEALABLE". The status shows the outcome.
  bool HandleStealInteraction(VuldoPopulationInteractionRuntime* interaction);
  // A row of the open equipment store's or guild's stock; "ACTIVE_SERVICE_REQUIRED" with none open.
  VuldoTheftTransactionReceiptV01 AttemptActiveServiceStockTheft(std::string_view stock_entry_id);
  // A room of the open inn; "ACTIVE_SERVICE_REQUIRED" with none open.
  VuldoTheftTransactionReceiptV01 AttemptActiveInnRoomSneak(std::int32_t room_index, std::uint16_t days,
                                                            bool choose_room_on_success);
  // Raises the alarm for a noticed receipt, once an id: guards come to the player's cell unless hostile
  // creatures or guards are already about, or a call is already on its way. Whether the id was new.
  bool SubmitNoticedTheft(std::string_view receipt_id);

  // The rules and their state, for the lockpicks.
  const VuldoTheftRuntimeV01& Runtime() const { return *runtime_; }

 private:
  std::int64_t SessionId() const;
  void AfterAttempt(const VuldoTheftTransactionReceiptV01& receipt, bool project_vitals);

  Session& session_;
  const std::optional<BoundMap>& map_;
  Services& services_;
  const PlayerView& view_;
  Hooks hooks_;
  VuldoDefinitionEquipmentPermissionAuthorityV01 permissions_;
  std::unique_ptr<VuldoTheftRuntimeV01> runtime_;
  std::int64_t sequence_ = 0;
};

}  // namespace vuldo
