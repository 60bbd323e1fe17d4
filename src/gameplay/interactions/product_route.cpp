/*
 * Passes a trigger contact to the scene's `ProductRouteContacts`, which runs the route only for a
 * collider that the bound test accepts as the player's.
 */
#include "gameplay/interactions/product_route.h"

#include <utility>

namespace vuldo {

std::unique_ptr<engine::Component> VuldoUniversalProductRouteV02::Copy() const {
  return std::make_unique<VuldoUniversalProductRouteV02>(*this);
}

void VuldoUniversalProductRouteV02::OnTriggerEnter(engine::Collider& other) {
  if (auto* contacts = GetScene().FindSystem<ProductRouteContacts>()) contacts->Touch(*this, other);
}

void ProductRouteContacts::Bind(PlayerTest is_player, RouteRunner run) {
  is_player_ = std::move(is_player);
  run_ = std::move(run);
}

void ProductRouteContacts::Unbind() {
  is_player_ = nullptr;
  run_ = nullptr;
}

bool ProductRouteContacts::Touch(VuldoUniversalProductRouteV02& route, const engine::Collider& other) {
  if (!route.TriggerOnPlayerContact || !route.SourceAuthorityAccepted) return false;
  // An unbound system stops here, since calling an empty `std::function` would throw.
  if (!is_player_ || !run_ || !is_player_(other)) return false;
  return run_(route);
}

}  // namespace vuldo
