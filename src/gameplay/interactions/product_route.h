// A scripted route on a world object: a lock, switch, trap, hazard, water or passage that moves between
// named states, a paid service point, a dialogue mark, a quest or campaign change, or a cinematic trigger.
//
// The component only holds what the route is; the game runs it when the player uses the object or, for a
// contact route, walks into its trigger. Nothing in the game makes routes: authored scenes may carry them,
// with the defaults below. A route that needs a world spell is a target of spells and is not run by use.
//
// Contact reaches the game through the scene's `ProductRouteContacts`, which the game binds; without it, or
// for a collider that is not the player's, a contact does nothing. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/collision/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "rules/play/universal/rule_state.h"

namespace vuldo {

enum class VuldoUniversalProductRouteKindV02 : std::int32_t {
  Interaction = 0,
  Service = 1,
  Dialogue = 2,
  Quest = 3,
  Cinematic = 4,
  Campaign = 5,
};

class VuldoUniversalProductRouteV02 : public engine::Component {
 public:
  bool SourceAuthorityAccepted = false;
  std::string StableId;
  std::string SourceRecordId;
  VuldoUniversalProductRouteKindV02 RouteKind = VuldoUniversalProductRouteKindV02::Interaction;
  VuldoUniversalInteractionKindV01 InteractionKind = VuldoUniversalInteractionKindV01::Lock;
  bool TriggerOnPlayerContact = false;
  std::string ExpectedState = "INITIAL";
  std::string DestinationState = "ACTIVE";
  std::int32_t EnvironmentalDamage = 0;
  // -1: no spell needed.
  std::int32_t RequiredWorldSpellEffectId = -1;
  VuldoUniversalServiceKindV01 ServiceKind = VuldoUniversalServiceKindV01::ShopPurchase;
  std::int32_t ServicePrice = 0;
  std::string ServiceItemDefinitionId;
  std::string ServiceTargetItemInstanceId;
  std::int32_t ServiceQuantity = 1;
  bool ServiceRestoresHealth = false;
  bool ServiceCuresActiveEffects = false;
  std::int64_t InnRoomDurationMinutes = 0;
  std::string DialogueVariableId;
  std::string DialogueValue = "SEEN";
  std::string QuestId;
  std::string QuestExpectedState = "UNSTARTED";
  std::string QuestDestinationState = "ACTIVE";
  std::string CinematicEventId;
  std::string CinematicPostAction;
  std::string CampaignStateId;
  std::string CampaignExpectedState = "UNSTARTED";
  std::string CampaignDestinationState = "ACTIVE";

  std::unique_ptr<engine::Component> Copy() const override;

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

// Where contact routes of one scene go: the game tells it which colliders are the player's and what runs a
// route.
class ProductRouteContacts : public engine::SceneSystem {
 public:
  using PlayerTest = std::function<bool(const engine::Collider&)>;
  using RouteRunner = std::function<bool(VuldoUniversalProductRouteV02&)>;

  explicit ProductRouteContacts(engine::Scene& scene) { (void)scene; }

  void Bind(PlayerTest is_player, RouteRunner run);
  void Unbind();
  // Runs an accepted contact route that the player's collider entered; whether it ran and did something.
  bool Touch(VuldoUniversalProductRouteV02& route, const engine::Collider& other);

 private:
  PlayerTest is_player_;
  RouteRunner run_;
};

}  // namespace vuldo
