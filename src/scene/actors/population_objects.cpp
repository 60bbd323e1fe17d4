/*
 * Builds scene nodes for actors, entities, containers, fixed items and citizens out of population
 * records. Each build looks up its picture in the shared catalog, stands it on the record's place
 * as a camera-facing quad, adds colliders or a body, fills a runtime or interaction component, and
 * activates the node last. Actors and citizens get a plain node at their feet with the picture on
 * a child; the others carry picture, collider and interaction on one node that is scaled to the
 * picture. An entity without a picture may still become a bare node, reported as deferred.
 */
#include "scene/actors/population_objects.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "engine/collision/body.h"
#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "engine/scene/mesh.h"
#include "engine/scene/scene.h"
#include "population/dialogue/dialogue_bridge.h"
#include "rules/commerce/service_npc.h"
#include "scene/actors/fixed_npc_animation.h"
#include "scene/actors/population_billboard.h"
#include "scene/actors/population_collision.h"
#include "scene/actors/sprite_directions.h"
#include "scene/presentation/classic_shaders.h"
#include "scene/presentation/prism_coordinate_bridge.h"

namespace vuldo {
namespace {

namespace Geometry = VuldoPopulationVisualGeometryV01;
namespace Vocabulary = VuldoPopulationVocabularyV01;
using Factory = VuldoPopulationObjectFactoryV01;
using Kind = VuldoPopulationInteractionKind;

constexpr std::string_view TreasurePileFamily = "VULDO-CONTAINER-TREASURE-PILE-V01";
constexpr std::string_view EquipmentRemnantFamily = "VULDO-CONTAINER-EQUIPMENT-REMNANT-V01";

// The prefix goes in front of whatever it is given, so a weapon overlay's name holds both this
// prefix and the overlay's own.
std::string EntityName(std::string_view id) { return std::string(Factory::EntityPrefix) + std::string(id); }

// Switches the node off before placing it, so that the caller can add and fill components first;
// the caller must activate it when done.
engine::Node& CreateInactive(engine::Node& parent, std::string name, engine::Vec3 local_position) {
  engine::Node& node = parent.GetScene().CreateNode(std::move(name), &parent);
  node.SetActive(false);
  node.SetLocalPosition(local_position);
  return node;
}

// Fills just the fields that every kind shares and copies the views into strings, so the
// interaction does not depend on the record's lifetime. Callers set the rest before they activate
// the node.
VuldoPopulationInteractionRuntime& AddInteraction(engine::Node& node, std::string_view stable_id,
                                                  std::string_view source_record_id, Kind kind) {
  auto& interaction = node.AddComponent<VuldoPopulationInteractionRuntime>();
  interaction.StableInstanceId = std::string(stable_id);
  interaction.SourceRecordId = std::string(source_record_id);
  interaction.Kind = kind;
  return interaction;
}

}  // namespace

// The frozen flag is handed on to each actor and citizen built here; entities, containers and
// fixed items do not receive it.
VuldoPopulationObjectFactoryV01::VuldoPopulationObjectFactoryV01(
    std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog, engine::Node& coordinate_root,
    bool simulation_starts_frozen)
    : catalog_(std::move(catalog)),
      coordinate_root_(coordinate_root),
      simulation_starts_frozen_(simulation_starts_frozen) {
  RequireOperation(catalog_ != nullptr, "Population asset catalog is required.");
}

// The result is where the feet stand: the origin of an actor's node, or the `foot` given to
// `CreateQuad`, which does its own lifting to the picture's middle.
engine::Vec3 VuldoPopulationObjectFactoryV01::MapLocalPosition(const VuldoPopulationInstanceBase& record) {
  return VuldoPrismCoordinateBridgeV01::CanonicalCellSubcellToPrismMapLocal(
      record.Cell.X, record.Cell.Y, record.SubcellPosition.X, record.SubcellPosition.Y, record.Elevation);
}

// Sizes the node to the frame in world scale and lifts it by half its height, because the quad is
// centred on its node: a foot at y 2 and a height of 1 put the node at y 2.5. Since the node
// itself carries that scale, collider sizes set on it later are shares of the picture. The node
// comes back active, so callers that add more to it switch it off first.
engine::Node& VuldoPopulationObjectFactoryV01::CreateQuad(engine::Node& parent, std::string name,
                                                          const VuldoPopulationVisualBindingV01& visual,
                                                          const engine::Texture& frame, bool animated_height,
                                                          engine::Vec3 foot, bool held) {
  engine::Node& node = parent.GetScene().CreateNode(std::move(name), &parent);
  const float width = Geometry::Width(frame.Width(), visual.WorldScale);
  const float height = animated_height ? Geometry::AnimatedHeight(frame.Height(), visual.WorldScale)
                                       : Geometry::StaticHeight(frame.Height(), visual.WorldScale);
  node.SetLocalPosition({foot.x, foot.y + height * 0.5f, foot.z});
  node.SetLocalScale({width, height, 1});
  engine::Node* drawn = &node;
  // The child inherits the node's size and turn, so a local scale of 1 draws it at full size. The
  // billboard can then move and grow the picture while the node and its collider stay put.
  if (held) drawn = &node.GetScene().CreateNode(node.Name() + std::string(HeldPictureSuffix), &node);
  auto& renderer = drawn->AddComponent<engine::Renderer>();
  renderer.SetMesh(engine::Mesh::UnitQuad());
  if (visual.BaseMaterial) {
    // The material belongs to the visual binding, not to this quad, so a texture already set on it
    // is kept. The first frame fills in only where there is none.
    if (!visual.BaseMaterial->GetTexture(VuldoClassicShaderNamesV01::MainTexture) && visual.InitialFrame())
      visual.BaseMaterial->SetTexture(VuldoClassicShaderNamesV01::MainTexture, visual.InitialFrame());
    renderer.SetMaterial(visual.BaseMaterial);
  }
  // The billboard sits on the node even when a child draws, so that the collider turns with the
  // picture.
  auto& billboard = node.AddComponent<VuldoPopulationBillboardRuntime>();
  if (held) billboard.HeldPicture = engine::Handle<engine::Node>(*drawn);
  return node;
}

// Finds the picture first and the profile second, since the profile lookup needs the picture's
// stable id. A blank presentation asset falls back to the source record as the key.
Factory::ActorPresentation VuldoPopulationObjectFactoryV01::ResolveActorPresentation(
    const VuldoActorInstance& actor) {
  ActorPresentation presentation;
  const std::string& key =
      IsBlank(actor.PresentationSourceAssetId) ? actor.SourceRecordId : actor.PresentationSourceAssetId;
  // All three conditions must hold for the layered humanoid presentation. The status is matched by
  // its beginning, so one with a further suffix passes too.
  if (actor.ActorKind == Vocabulary::HumanoidClassKind &&
      actor.PresentationResolverId == HumanoidResolverId &&
      actor.PresentationAuthorityStatus.starts_with("SOURCE_SELECTOR_EXACT")) {
    presentation.Humanoid = catalog_->ResolveHumanoidPresentationRuntimeBinding(actor);
    presentation.Visual = presentation.Humanoid->Anchor().Visual;
  }
  // Serves every actor that is not drawn as a humanoid, and also a humanoid whose anchor brought
  // no picture; the latter keeps its humanoid binding and so may still get overlays.
  if (!presentation.Visual) presentation.Visual = catalog_->Resolve(key);
  presentation.Profile = catalog_->ResolveActorProfile(actor, presentation.Visual->StableVisualId);
  return presentation;
}

// Puts body and runtime on an unscaled node at the feet, and the sprite and overlays on children
// that turn to the camera. The body therefore keeps its measures whatever the size of the picture.
VuldoPopulationActorRuntime& VuldoPopulationObjectFactoryV01::CreateActor(const VuldoActorInstance& actor,
                                                                          engine::Node& parent) {
  const ActorPresentation presentation = ResolveActorPresentation(actor);
  const std::shared_ptr<engine::Texture> first = presentation.Visual->InitialFrame();
  // Checked before any node is made, and needed because `CreateQuad` reads its size from this
  // frame.
  RequireOperation(first != nullptr, "Actor visual has no initial frame: {}", actor.SourceRecordId);
  const std::string& id = actor.StableInstanceId;
  engine::Node& node = CreateInactive(parent, EntityName(id), MapLocalPosition(actor));
  engine::Node& sprite = CreateQuad(node, EntityName(id), *presentation.Visual, *first, true, {0, 0, 0});
  // Renamed so that the picture does not share its parent's name.
  sprite.SetName(std::string(VisualPrefix) + id);
  sprite.GetComponent<engine::Renderer>()->SetSortingOrder(0);
  engine::Node* weapon = nullptr;
  engine::Node* shield = nullptr;
  if (presentation.Humanoid) {
    // Gives null when the component, its visual or its first frame is absent, and the actor then
    // goes without that overlay. Each overlay is sized by its own frame but shares the sprite's
    // foot point; sorting orders 0, 1 and 2 rank sprite, weapon and shield, which stand in the
    // same place.
    const auto overlay = [&](const std::optional<VuldoHumanoidPresentationComponentBindingV01>& component,
                             std::string_view prefix, int order) -> engine::Node* {
      if (!component || !component->Visual || !component->Visual->InitialFrame()) return nullptr;
      engine::Node& quad = CreateQuad(node, EntityName(std::string(prefix) + id), *component->Visual,
                                      *component->Visual->InitialFrame(), true, {0, 0, 0});
      quad.GetComponent<engine::Renderer>()->SetSortingOrder(order);
      // Overlays start hidden, and nothing in this factory shows them; the runtime gets handles to
      // them below.
      quad.SetActive(false);
      return &quad;
    };
    weapon = overlay(presentation.Humanoid->AttackWeaponOverlay, WeaponOverlayPrefix, 1);
    shield = overlay(presentation.Humanoid->ShieldOverlay, ShieldOverlayPrefix, 2);
  }
  ConfigurePopulationCollision(node.AddComponent<engine::Body>());

  auto& runtime = node.AddComponent<VuldoPopulationActorRuntime>();
  runtime.CoordinateMapRoot = coordinate_root_;
  // A reference into the runtime, so the lines below fill the live simulation and not a copy. They
  // must come before `InitializeRuntimeProjection`.
  VuldoActorSimulationV01& source = runtime.Simulation;
  const VuldoActorProfileV01& profile = presentation.Profile;
  source.StableInstanceId = id;
  source.SourceRecordId = actor.SourceRecordId;
  source.ActorTemplateId = actor.ActorTemplateId;
  source.ActivationState = actor.ActivationState;
  source.HostilityFaction = actor.HostilityFaction;
  source.SourceProfileBound = true;
  source.SourceSpeedRaw = profile.SpeedRaw;
  source.SourceMinimumHealth = profile.MinimumHealth;
  source.SourceMaximumHealth = profile.MaximumHealth;
  source.SourceDamageMinimumInclusive = profile.DamageMinimumInclusive;
  source.SourceDamageMaximumExclusive = profile.DamageMaximumExclusive;
  source.SourceOriginalDynamicActorType = profile.OriginalDynamicActorType;
  source.SourceExperienceReward = profile.SourceExperienceReward;
  source.SourceLevelRaw = profile.LevelRaw;
  source.SourceAgilityRaw = profile.AgilityRaw;
  source.SourceWillpowerRaw = profile.WillpowerRaw;
  source.SourceRaceId = profile.RaceId;
  // -1 stands for an actor without a class; a humanoid cannot have it, because its class is
  // required just below.
  source.SourceOriginalClassId = actor.OriginalClassId.value_or(-1);
  if (actor.ActorKind == Vocabulary::HumanoidClassKind) {
    // The three optionals are dereferenced right after this, so all must be present. The actor's
    // kind alone decides, whether or not a humanoid presentation was resolved for it.
    RequireOperation(actor.OriginalClassId && actor.SourceActorLevel && actor.CombatGenerationRngPrestate,
                     "Humanoid actor generation inputs are incomplete: {}", id);
    VuldoHumanoidGenerationInputsV01 inputs(*actor.OriginalClassId, *actor.SourceActorLevel,
                                            *actor.CombatGenerationRngPrestate,
                                            actor.SourceActorLevelAuthority);
    inputs.GenerationProfileId = actor.CombatGenerationProfileId;
    source.SourceHumanoidGenerationInputs = std::move(inputs);
  }
  source.SourceGeneratedEquipment = actor.FixedEquipmentItems;
  source.SourceGeneratedGoldAmount = actor.GeneratedGoldAmount;
  runtime.Visual = presentation.Visual;
  runtime.PrimaryPresentationObject = engine::Handle<engine::Node>(sprite);
  runtime.HumanoidPresentation = presentation.Humanoid;
  // Without an overlay the runtime's handle stays empty.
  if (weapon != nullptr) runtime.HumanoidWeaponOverlayObject = engine::Handle<engine::Node>(*weapon);
  if (shield != nullptr) runtime.HumanoidShieldOverlayObject = engine::Handle<engine::Node>(*shield);
  runtime.SimulationFrozen = simulation_starts_frozen_;
  // Runs once every field above is set and before the node goes active; a new field that it should
  // see belongs above it.
  runtime.InitializeRuntimeProjection();
  node.SetActive(true);
  return runtime;
}

// Takes one of two ways to a node, bare or pictured, then gives both the same interaction data.
// The outcome tells the caller which way was taken.
Factory::Outcome VuldoPopulationObjectFactoryV01::CreateEntity(const VuldoEntityInstance& entity,
                                                               engine::Node& parent) {
  const std::string& source = entity.SourceRecordId;
  // Here a missing picture is an expected result, unlike in the other builders, so null is handled
  // instead of required away.
  const VuldoPopulationVisual visual = catalog_->TryResolve(source);
  Outcome outcome;
  engine::Node* node = nullptr;
  if (!visual) {
    // Quest items, captives and palace rulers may not go without a picture. Any other entity
    // becomes a node with an interaction but no renderer or collider.
    RequireOperation(entity.RuntimeAction != QuestItemAction && entity.RuntimeAction != CaptiveAction,
                     "QUEST_ITEM_PRESENTATION_REQUIRED:{}", source);
    RequireOperation(entity.SemanticRole != PalaceRulerRole, "PALACE_RULER_PRESENTATION_REQUIRED:{}", source);
    node = &CreateInactive(parent, EntityName(entity.StableInstanceId), MapLocalPosition(entity));
    outcome.Deferred = true;
  } else {
    const std::shared_ptr<engine::Texture> first = visual->InitialFrame();
    RequireOperation(first != nullptr, "Source NPC visual has no frame: {}", source);
    // A count of 0 marks a source that does not animate. One that animates but has a fixed sprite
    // height still gets the animation component below, though its quad is sized by the static
    // rule.
    const std::int32_t frames = VuldoFixedNpcAnimationSourcesV01::ExpectedFrameCount(source);
    const bool animated = frames != 0 && !VuldoFixedNpcAnimationSourcesV01::UsesFixedSpriteHeight(source);
    node = &CreateQuad(parent, EntityName(entity.StableInstanceId), *visual, *first, animated,
                       MapLocalPosition(entity));
    // `CreateQuad` returns the node active, so it is switched off while the remaining components
    // are added.
    node->SetActive(false);
    if (frames != 0) {
      node->AddComponent<VuldoFixedNpcAnimationRuntimeV01>().Initialize(
          node->GetComponent<engine::Renderer>(), visual, source);
    }
    auto& box = node->AddComponent<engine::BoxCollider>();
    // In shares of the picture, since the node is scaled to it: for one 0.5 wide and 1 tall, the
    // box is 0.3 wide and 1 tall.
    box.SetSize({0.6f, 1, 0.1f});
    box.SetTrigger(true);
    outcome.Visible = true;
  }
  const std::int32_t index = entity.OriginalEntityIndex.value_or(-1);
  // The fallback for any action not matched below. A service action whose role has no binding also
  // ends here, with `service` left empty.
  Kind kind = Kind::TriggerHook;
  std::optional<VuldoServiceNpcBindingV01> service;
  if (entity.RuntimeAction == QuestItemAction) {
    kind = Kind::QuestItemAnchor;
  } else if (entity.RuntimeAction == VuldoServiceNpcAuthorityV01::RuntimeAction &&
             (service = VuldoServiceNpcAuthorityV01::TryResolve(entity.SemanticRole))) {
    kind = Kind::ServiceNpc;
  } else if (entity.RuntimeAction == VuldoCitizenDialogueBridgeV01::RuntimeAction) {
    kind = Kind::CitizenNpc;
  }
  // A keeper, a guest or a ruler stands in the way: the player's body stops before the picture, so that the
  // view, which stands on the body's axis or behind it, never comes into it. What stops it is an upright
  // capsule about the picture's middle, the picture's height tall, which is the same whichever way the
  // picture turns; the picture's own box turns to face the view and, solid, would swing through a player
  // standing beside the person. The box stays what E and inspection find.
  if (node->GetComponent<engine::BoxCollider>() != nullptr &&
      (kind == Kind::ServiceNpc || kind == Kind::CitizenNpc)) {
    auto& body = node->AddComponent<engine::CapsuleCollider>();
    const engine::Vec3 scale = glm::abs(node->LossyScale());
    const float stand_off = kind == Kind::ServiceNpc ? KeeperStandOffRadius : PersonStandOffRadius;
    // Divided by the node's scale so that the stand-off holds in world units: a keeper's 0.8 on a
    // picture 1.6 wide and 1 deep gives a local 0.5, which scales back to 0.8. The absolute values
    // above keep a mirrored, negative x scale from spoiling the comparison.
    body.SetRadius(stand_off / std::max(scale.x, scale.z));
    body.SetHeight(1.0f);
  }
  auto& interaction = AddInteraction(*node, entity.StableInstanceId, source, kind);
  interaction.RuntimeAction = entity.RuntimeAction;
  interaction.SemanticRole = entity.SemanticRole;
  interaction.OriginalEntityIndex = index;
  interaction.SourceLevelIndex = entity.Level;
  interaction.SourceCellX = entity.Cell.X;
  interaction.SourceCellY = entity.Cell.Y;
  // The same number as the original entity index, -1 if the record has none.
  interaction.SourceItemId = index;
  if (kind == Kind::QuestItemAnchor) interaction.InventoryBackendPresent = true;
  // Holds a value just when the kind is a service person.
  if (service) {
    interaction.ServiceProfileId = service->ServiceProfileId;
    interaction.ServiceFamily = service->Family;
  }
  node->SetActive(true);
  outcome.Object = node;
  return outcome;
}

// Whether the container is a pile decides three things together: the picture is held on a child,
// the box is a trigger, and the node hides once looted. Others draw on their own node and have a
// solid box.
engine::Node& VuldoPopulationObjectFactoryV01::CreateContainer(const VuldoContainerInstance& container,
                                                               engine::Node& parent) {
  const VuldoPopulationVisual visual = catalog_->Resolve(container.SourceRecordId);
  const std::shared_ptr<engine::Texture> first = visual->InitialFrame();
  RequireOperation(first != nullptr, "Container visual has no frame: {}", container.SourceRecordId);
  const bool pile = container.ContainerFamilyId == TreasurePileFamily ||
                    container.ContainerFamilyId == EquipmentRemnantFamily;
  // A pile lies low: at the player's feet it would be under the view's bottom edge, within reach but unseen.
  engine::Node& node = CreateQuad(parent, EntityName(container.StableInstanceId), *visual, *first, false,
                                  MapLocalPosition(container), pile);
  node.SetActive(false);
  auto& box = node.AddComponent<engine::BoxCollider>();
  // Covers the picture's full width and height. For a pile it stays where the pile lies, even
  // while the held picture is drawn elsewhere.
  box.SetSize({1, 1, 0.1f});
  box.SetTrigger(pile);
  auto& interaction =
      AddInteraction(node, container.StableInstanceId, container.SourceRecordId, Kind::Container);
  interaction.HideWhenLooted = pile;
  interaction.LootAuthorityStatus = container.LootAuthorityStatus;
  interaction.LootTableReference = container.LootTableReference.value_or("");
  interaction.InventoryBackendPresent = true;
  // Taken from the contents at the time of building; later changes to the record do not reach it
  // from here.
  interaction.IsEmpty = container.RuntimeContents.empty();
  if (interaction.IsSourceClosedChest()) {
    // Copied into a local so that the callback captures the catalog and not this factory. The
    // catalog then lives as long as the callback, and the open picture is looked up when the
    // callback is called.
    std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog = catalog_;
    const std::string open = interaction.OpenChestSourceRecordId();
    interaction.BindSourceChestPresentation([catalog, open] { return catalog->Resolve(open); });
  }
  node.SetActive(true);
  return node;
}

// An item that opens no door passes -1 as its key.
engine::Node& VuldoPopulationObjectFactoryV01::CreateFixedItem(const VuldoFixedItemInstance& item,
                                                               engine::Node& parent) {
  return CreateFixedItemAt(item.StableInstanceId, item.SourceRecordId, item.ItemId,
                           item.DoorKeyId.value_or(-1), MapLocalPosition(item), parent);
}

// Takes loose values instead of a record, so an item can be placed without one. `map_local` must
// already be a map-local foot position, as no conversion is done here.
engine::Node& VuldoPopulationObjectFactoryV01::CreateFixedItemAt(
    std::string_view stable_id, std::string_view source_record_id, std::string_view item_id,
    std::int32_t door_key_id, engine::Vec3 map_local, engine::Node& parent) {
  const VuldoPopulationVisual visual = catalog_->Resolve(source_record_id);
  const std::shared_ptr<engine::Texture> first = visual->InitialFrame();
  RequireOperation(first != nullptr, "Fixed item visual has no frame: {}", source_record_id);
  engine::Node& node = CreateQuad(parent, EntityName(stable_id), *visual, *first, false, map_local);
  node.SetActive(false);
  // In the units of the scaled node, so the sphere grows with the picture.
  node.AddComponent<engine::SphereCollider>().SetRadius(0.14f);
  auto& interaction = AddInteraction(node, stable_id, source_record_id, Kind::FixedItem);
  interaction.ItemId = std::string(item_id);
  interaction.InventoryBackendPresent = true;
  interaction.DoorKeyId = door_key_id;
  node.SetActive(true);
  return node;
}

// Builds the same arrangement as an actor, an unscaled node with the body and a child with the
// picture, but adds an interaction as well. The state is shared and must carry an identity.
VuldoCitizenRuntimeV01& VuldoPopulationObjectFactoryV01::CreateCitizen(
    std::shared_ptr<VuldoCitizenStateV01> state, float elevation, engine::Node& parent) {
  RequireArgument(state != nullptr && state->Identity != nullptr, "state");
  const VuldoCitizenIdentityV01& identity = *state->Identity;
  const std::string& asset = identity.PresentationSourceAssetId;
  const VuldoPopulationVisual living = catalog_->Resolve(asset);
  // Looked up now, together with the living picture, so that the citizen holds both from the
  // start.
  const VuldoPopulationVisual corpse = catalog_->Resolve(VuldoPopulationAssetCatalogV01::DeathBodySource);
  const std::shared_ptr<engine::Texture> first = living->InitialFrame();
  RequireOperation(first != nullptr, "Citizen visual has no initial frame: {}", asset);
  const std::string& id = identity.StableCitizenId;
  // The state gives the ground position in its own units; the height comes from the caller.
  engine::Node& node =
      CreateInactive(parent, std::string(CitizenPrefix) + id,
                     VuldoPrismCoordinateBridgeV01::VuldoUnitsToPrismMapLocal(state->X, state->Y, elevation));
  engine::Node& sprite = CreateQuad(node, std::string(VisualPrefix) + id, *living, *first, true, {0, 0, 0});
  (void)sprite;
  ConfigurePopulationCollision(node.AddComponent<engine::Body>());
  auto& interaction = AddInteraction(node, id, asset, Kind::CitizenNpc);
  interaction.RuntimeAction = std::string(VuldoCitizenDialogueBridgeV01::RuntimeAction);
  interaction.SemanticRole = "ORDINARY_TRANSIENT_CITIZEN";
  // No entity record stands behind a citizen, hence the -1 and the fixed role above.
  interaction.OriginalEntityIndex = -1;
  auto& citizen = node.AddComponent<VuldoCitizenRuntimeV01>();
  citizen.CoordinateMapRoot = coordinate_root_;
  // Moved only now, after its position has been read. `identity` and `id` point into the state's
  // data, not into this pointer, so the citizen's hold keeps them valid.
  citizen.State = std::move(state);
  citizen.LivingVisual = living;
  citizen.CorpseVisual = corpse;
  citizen.SimulationFrozen = simulation_starts_frozen_;
  // Needs the state, both pictures and the map root in place, so it comes after them and before
  // activation.
  citizen.InitializeProjection();
  node.SetActive(true);
  return citizen;
}

}  // namespace vuldo
