// Turns one population record into its scene object: a creature or humanoid with its body and rules, a
// person or trigger, a container, a pick-up, a street citizen. Every sprite is a unit quad that stands on its
// point and turns to the viewer; its size is its first frame's, 128 texels to a cell.
//
// Objects are assembled inactive and activated once whole, so nothing runs half-built. A failure leaves what
// was made so far under the parent; the population removes it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "population/citizens/citizen_records.h"
#include "population/plans/population_instances.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/citizen_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/actors/population_asset_catalog.h"

namespace vuldo {

class VuldoPopulationObjectFactoryV01 {
 public:
  static constexpr std::string_view EntityPrefix = "ENTITY__";
  static constexpr std::string_view VisualPrefix = "VISUAL__";
  // The name of a held quad's picture is its node's with this after it.
  static constexpr std::string_view HeldPictureSuffix = ":picture";
  static constexpr std::string_view CitizenPrefix = "CITIZEN__";
  static constexpr std::string_view WeaponOverlayPrefix = "WEAPON_OVERLAY__";
  static constexpr std::string_view ShieldOverlayPrefix = "SHIELD_OVERLAY__";
  static constexpr std::string_view HumanoidResolverId = "VULDO_HUMANOID_PRESENTATION_RESOLVER_V01";
  static constexpr std::string_view QuestItemAction = "QUEST_ITEM_ANCHOR_INTERACTION_V01";
  static constexpr std::string_view CaptiveAction = "VULDO_QUEST_RESCUE_NPC_INTERACTION_V01";
  static constexpr std::string_view PalaceRulerRole = "PALACE_RULER_NPC_ANCHOR";

  VuldoPopulationObjectFactoryV01(std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog,
                                  engine::Node& coordinate_root, bool simulation_starts_frozen);

  // What creating a record added to the counts.
  struct Outcome {
    engine::Node* Object = nullptr;
    bool Visible = false;
    bool Deferred = false;
  };

  // The visual an actor is drawn with: its humanoid binding's anchor, else its presentation source (or, when
  // that is blank, its source record). Resolves the humanoid binding and the actor profile too, so that a
  // batch can be checked before anything is made.
  struct ActorPresentation {
    VuldoPopulationVisual Visual;
    std::optional<VuldoHumanoidPresentationRuntimeBindingV01> Humanoid;
    VuldoActorProfileV01 Profile;
  };
  ActorPresentation ResolveActorPresentation(const VuldoActorInstance& actor);

  VuldoPopulationActorRuntime& CreateActor(const VuldoActorInstance& actor, engine::Node& parent);
  Outcome CreateEntity(const VuldoEntityInstance& entity, engine::Node& parent);
  engine::Node& CreateContainer(const VuldoContainerInstance& container, engine::Node& parent);
  engine::Node& CreateFixedItem(const VuldoFixedItemInstance& item, engine::Node& parent);
  // A pick-up placed at a map-local point, for things that have no plan record.
  engine::Node& CreateFixedItemAt(std::string_view stable_id, std::string_view source_record_id,
                                  std::string_view item_id, std::int32_t door_key_id, engine::Vec3 map_local,
                                  engine::Node& parent);
  VuldoCitizenRuntimeV01& CreateCitizen(std::shared_ptr<VuldoCitizenStateV01> state, float elevation,
                                        engine::Node& parent);

  // The map-local point of a record's cell and subcell at its elevation.
  static engine::Vec3 MapLocalPosition(const VuldoPopulationInstanceBase& record);
  // A camera-facing quad named `name` under `parent`, standing on `foot` (map-local when the parent is the
  // population root). Animated sprites are squashed like the classic screen. A `held` quad draws its picture
  // on a child that stands no shallower in the view than the floor at the view's bottom edge (see
  // `VuldoPopulationBillboardRuntime::HeldPicture`); the node, with what it carries, stays on `foot`.
  static engine::Node& CreateQuad(engine::Node& parent, std::string name,
                                  const VuldoPopulationVisualBindingV01& visual, const engine::Texture& frame,
                                  bool animated_height, engine::Vec3 foot, bool held = false);

 private:
  std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog_;
  engine::Handle<engine::Node> coordinate_root_;
  bool simulation_starts_frozen_;
};

}  // namespace vuldo
