// Runs the scripted routes of world objects (product_route.h) against the engine state: interaction states
// that move from one named state to the next, paid services, dialogue marks, quest and campaign changes and
// queued cinematics.
//
// A service works on a copy of the item runtime, which takes the place of the live one only when the whole
// service commits. Interaction states remember the map generation under which they were made: a one-way
// route fires once, and never again under another map generation. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/scene.h"
#include "gameplay/controller/session.h"
#include "gameplay/interactions/product_route.h"
#include "rules/play/universal/rule_state.h"

namespace vuldo {

class ProductRoutes {
 public:
  struct Hooks {
    // After the inventory or equipment changed.
    std::function<void()> SynchronizeProductProjection;
  };

  ProductRoutes(Session& session, Hooks hooks);

  // Sends the scene's contact routes here for colliders that `is_player` accepts.
  void BindContacts(engine::Scene& scene, ProductRouteContacts::PlayerTest is_player);

  // Runs the route as the player's use; the status tells the outcome.
  bool HandleUniversalProductRoute(VuldoUniversalProductRouteV02* route);
  // A paid service: an item sold, bought, repaired or recharged, a room, healing or a cure, all or nothing.
  bool ExecuteProductServiceRoute(const VuldoUniversalProductRouteV02& route,
                                  const std::string& transaction_id);

 private:
  class ServiceTrade;

  bool Refuse(std::string_view status);
  static std::int32_t ServiceQuantity(const VuldoUniversalProductRouteV02& route) {
    return std::max(1, route.ServiceQuantity);
  }
  // The steps of a paid service; a refusal sets the status and gives nothing.
  std::optional<VuldoUniversalServiceTransactionV01> SellItem(const VuldoUniversalProductRouteV02& route,
                                                              ServiceTrade& trade,
                                                              const std::string& transaction_id);
  std::optional<VuldoUniversalServiceTransactionV01> BuyService(const VuldoUniversalProductRouteV02& route,
                                                                ServiceTrade& trade,
                                                                const std::string& transaction_id);
  // Healing, a cure and an inn room's stay.
  void GrantServiceBenefits(const VuldoUniversalProductRouteV02& route);
  // Repairs or recharges the chosen item.
  void ServiceTargetItem(const VuldoUniversalProductRouteV02& route);

  Session& session_;
  Hooks hooks_;
};

}  // namespace vuldo
