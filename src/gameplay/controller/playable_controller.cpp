/*
 * Connects the gameplay collaborators to one shared session and to one bound map at a time, and
 * drives them from the engine's component callbacks. The collaborators reach one another through
 * tables of lambdas that capture the controller, so a target is looked up when a hook runs and not
 * when it is made. Session data outlives a map, while map_ and play_ are replaced by a bind and
 * dropped by an unbind. A bind restores the persistent map into the session state, and a frame
 * writes the player's pose and the random generator's position back to it. A capture has to come
 * before the unbind.
 */
#include "gameplay/controller/playable_controller.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/log/log.h"
#include "base/text/strings.h"
#include "engine/collision/body.h"
#include "engine/interface/interface_pass.h"
#include "engine/scene/scene.h"
#include "gameplay/body/eye.h"
#include "gameplay/controller/initial_state.h"
#include "gameplay/controller/map_play.h"
#include "gameplay/controller/review_scene.h"
#include "maps/model/map_ids.h"
#include "maps/settlements/citizen_building_names.h"
#include "maps/settlements/exact_source_index.h"
#include "population/citizens/citizen_movement.h"
#include "rules/items/item_definition.h"
#include "rules/items/loot_generator.h"
#include "rules/items/loot_profiles.h"
#include "rules/play/map_persistence.h"
#include "rules/rpg/magic/visibility.h"
#include "rules/rpg/rule_state.h"
#include "scene/actors/player/spell_effects.h"
#include "scene/actors/player/viewmodel.h"
#include "scene/actors/population_runtime.h"
#include "scene/builder/door_set.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/presentation/map_environment.h"

namespace vuldo {
namespace {

// Exact, case-sensitive comparison: an empty or unlisted family counts as no dungeon.
bool IsDungeonFamily(std::string_view family) {
  return family == "FIXED_STARTING_DUNGEON" || family == "FIXED_STORY_DUNGEON" ||
         family == "RANDOM_DUNGEON_INSTANCE";
}

// The getters below return references, so the "no map" answer needs a string that outlives the
// call; a local temporary would dangle.
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

// Members are built in the order of their declaration in the class, whatever the order of this
// list. The hook tables store just the controller's pointer, so a hook may name a collaborator
// that is built later, as long as nobody calls it before construction ends.
VuldoStartingDungeonPlayableController::VuldoStartingDungeonPlayableController()
    : engine::Component({.FirstUpdate = true, .Update = engine::UpdateBand::Logic, .InterfacePass = true}),
      services_(session_, map_, ServicesHooks()),
      conversation_(session_, map_, view_, ConversationHooks()),
      interactions_(session_, map_, view_, services_, doors_, InteractionsHooks()),
      theft_(session_, map_, services_, view_, TheftHooks()),
      lockpicks_(session_, map_, theft_, doors_, [this] { SynchronizeProductProjection(); }),
      rest_(session_, map_, RestHooks()),
      quest_projection_(session_, map_, store_, QuestProjectionHooks()),
      product_routes_(session_, ProductRoutes::Hooks{.SynchronizeProductProjection =
                                                         [this] { SynchronizeProductProjection(); }}),
      inventory_(session_, map_, InventoryHooks()),
      actor_magic_(session_, map_, ActorMagicHooks()),
      spellcasting_(session_, map_, view_, actor_magic_, doors_, Viewmodel, SpellVfx, SpellcastingHooks()),
      weapon_wear_(session_, player_attack_, [this](std::string_view weapon_item_id) {
        // The handle is resolved at the time of the call, so the hide is skipped when there is no
        // viewmodel.
        if (VuldoFirstPersonViewmodelRuntime* view = Viewmodel.Get()) view->Hide(weapon_item_id);
      }) {
  // RefreshActiveActorBindings hands this pointer to the live actors. If Actors is pointed
  // elsewhere, actors that are already bound keep the old target until the next refresh.
  Actors = &enemy_effects_;
}

Services::Hooks VuldoStartingDungeonPlayableController::ServicesHooks() {
  return Services::Hooks{
      .PriceFactors = {},
      .SettlementInnRecord = [this](std::string_view map_id) { return SettlementInnRecord(map_id); },
      .SynchronizeProductProjection = [this] { SynchronizeProductProjection(); },
  };
}

Conversation::Hooks VuldoStartingDungeonPlayableController::ConversationHooks() {
  return Conversation::Hooks{
      .Catalog = {},
      .WhereIsSections = {},
      .StreetCitizens =
          [this] {
            // Between maps there is no street, so the conversation gets an empty list instead of a
            // null to test for.
            return play_ != nullptr ? play_->GetStreet().Citizens() : std::vector<VuldoCitizenRuntimeV01*>{};
          },
      .BuildingNames =
          [this](std::string_view map_id) {
            // The local shared pointer keeps the index alive while the raw pointer is in use
            // below. Without a source, or with a source that returns nothing, the resolver is
            // called with null.
            const std::shared_ptr<const VuldoSettlementExactSourceIndexV01> index =
                SettlementSourceIndex ? SettlementSourceIndex() : nullptr;
            return ResolveCitizenBuildingNames(index.get(), map_id);
          },
      .SecondsSinceStart = [this] { return GetScene().RealTime(); },
      .CloseService = [this] { services_.CloseActiveService(); },
      .ActiveService = [this] { return services_.ActiveService(); },
  };
}

Interactions::Hooks VuldoStartingDungeonPlayableController::InteractionsHooks() {
  return Interactions::Hooks{
      .PlayerActionsSuppressed = [this] { return session_.PlayerActionsSuppressed(); },
      .Conversation = [this]() -> CitizenTalk* { return &conversation_; },
      .InteractWithQuestNpc =
          [this](VuldoPopulationInteractionRuntime& npc) {
            return quest_projection_.InteractWithQuestNpc(npc);
          },
      .InteractWithQuestActor =
          [this](VuldoPopulationActorRuntime& actor, VuldoQuestActorProductBindingV01& binding,
                 bool damage_committed) {
            return quest_projection_.InteractWithQuestActor(actor, binding, damage_committed);
          },
      .HandleUniversalProductRoute =
          [this](VuldoUniversalProductRouteV02& route) {
            return product_routes_.HandleUniversalProductRoute(&route);
          },
      .PlayerBody = [this]() -> const engine::Collider* {
        // The player's body is looked for from the camera's node upward, so the result is null
        // both without a camera and when no ancestor carries a body.
        return Camera() != nullptr ? Camera()->GetNode().GetComponentInParent<engine::Body>() : nullptr;
      },
      .SynchronizeProductProjection = [this] { SynchronizeProductProjection(); },
  };
}

Theft::Hooks VuldoStartingDungeonPlayableController::TheftHooks() {
  // The street serves as the guard alarm, and it is null while no map is bound. Interact leads
  // back into interactions_, so a theft runs the same interaction path as ordinary use.
  return Theft::Hooks{
      .Alarm = [this]() -> GuardAlarm* { return GetStreet(); },
      .Interact =
          [this](VuldoPopulationInteractionRuntime& interaction) {
            return interactions_.HandleInteraction(interaction);
          },
      .SynchronizeProductProjection = [this] { SynchronizeProductProjection(); },
  };
}

Rest::Hooks VuldoStartingDungeonPlayableController::RestHooks() {
  return Rest::Hooks{
      .Encounters = [this]() -> RestEncounterSource* {
        // The encounter source belongs to play_, so the pointer must be fetched anew for a later
        // rest and not kept over a map change.
        return play_ != nullptr ? &play_->GetRestEncounters() : nullptr;
      },
      .SynchronizeProductProjection = [this] { SynchronizeProductProjection(); },
      .SynchronizeMagicRecipients = [this] { actor_magic_.SynchronizeMagicRecipients(); },
  };
}

QuestProjection::Hooks VuldoStartingDungeonPlayableController::QuestProjectionHooks() {
  return QuestProjection::Hooks{
      .PlayerActionsSuppressed = [this] { return session_.PlayerActionsSuppressed(); },
      .RefreshActiveActorBindings = [this] { RefreshActiveActorBindings(); },
  };
}

Inventory::Hooks VuldoStartingDungeonPlayableController::InventoryHooks() {
  return Inventory::Hooks{
      .SurfaceElevation =
          [this](std::int32_t x, std::int32_t y) {
            // Without a bound map or package the elevation is reported as 0, which a caller can't
            // tell from real ground at height 0.
            const VuldoNormalizedMapPackage* package = map_ ? map_->Package.get() : nullptr;
            return package != nullptr ? navigation_.EncounterSurfaceElevation(*package, x, y) : 0.0f;
          },
      .SynchronizeProductProjection = [this] { SynchronizeProductProjection(); },
      .CharacterRebound = [this] { theft_.DropTheftRuntime(); },
      .EnsureRootIndependentRuntime = [this] { EnsureRootIndependentRuntimeInitialized(); },
  };
}

ActorMagic::Hooks VuldoStartingDungeonPlayableController::ActorMagicHooks() {
  return ActorMagic::Hooks{
      .TryCaptureQuestActorAfterDamage =
          [this](VuldoActorRuntimeStateV01& target) {
            // False here covers two cases: no map is bound, or the defeat code did not capture the
            // target.
            return play_ != nullptr && play_->GetDefeats().TryCaptureQuestActorAfterDamage(target);
          },
      .AwardDefeatExperience =
          [this](VuldoActorRuntimeStateV01& defeated) {
            if (play_ != nullptr) play_->GetDefeats().AwardDefeatExperience(defeated);
          },
  };
}

Spellcasting::Hooks VuldoStartingDungeonPlayableController::SpellcastingHooks() {
  return Spellcasting::Hooks{
      .CancelWeaponAction = [this] { CancelWeaponActionForSpell(); },
      .ToggleReady =
          [this] {
            if (play_ != nullptr) play_->GetCombat().ToggleReady();
          },
      .PlayerCollisionRoot = [this]() -> engine::Node* {
        // view_ returns its collision root by reference and so can't express "none"; the camera
        // test turns that case into a null.
        return Camera() != nullptr ? &view_.PlayerCollisionRoot() : nullptr;
      },
      .ScreenRay = [this](engine::Vec2 screen) -> std::optional<engine::Ray> {
        if (Camera() == nullptr) return std::nullopt;
        return PointerRay(*Camera(), screen);
      },
      .FeetPosition = [this]() -> std::optional<engine::Vec3> {
        if (Camera() == nullptr) return std::nullopt;
        // Prefers the body's node and falls back on the camera's own position, which is eye height
        // and not the feet. PlayerBodyPosition in MakeEncounters has a different fallback order.
        if (engine::Body* body = Camera()->GetNode().GetComponentInParent<engine::Body>())
          return body->GetNode().Position();
        return Camera()->GetNode().Position();
      },
      .SynchronizeProductProjection = [this] { SynchronizeProductProjection(); },
  };
}

// Defined where map_play.h is included, so that destroying play_ has the complete MapPlay type in
// view.
VuldoStartingDungeonPlayableController::~VuldoStartingDungeonPlayableController() = default;

// This accessor and the four below return null until a map is bound. Their pointers lead into
// play_, which a bind, an unbind and a reset with a map destroy, so fetch them again and don't
// store them.
Encounters* VuldoStartingDungeonPlayableController::GetEncounters() {
  return play_ ? &play_->GetEncounters() : nullptr;
}

Street* VuldoStartingDungeonPlayableController::GetStreet() { return play_ ? &play_->GetStreet() : nullptr; }

PlayerCombat* VuldoStartingDungeonPlayableController::GetCombat() {
  return play_ ? &play_->GetCombat() : nullptr;
}

const Defeats* VuldoStartingDungeonPlayableController::GetDefeats() const {
  return play_ ? &play_->GetDefeats() : nullptr;
}

StrikeConsequences* VuldoStartingDungeonPlayableController::GetStrikeConsequences() {
  return play_ ? &play_->GetStrikes() : nullptr;
}

// With a map bound, the reference points into map_ and ends with the next bind or unbind. Copy the
// string if it has to last longer.
const std::string& VuldoStartingDungeonPlayableController::ActiveMapId() const {
  return map_ ? map_->MapId : EmptyText();
}

const std::string& VuldoStartingDungeonPlayableController::ActiveLevelId() const {
  return map_ ? map_->LevelId : EmptyText();
}

// Answers from the package that the builder has loaded, not from map_->Package. A missing map,
// builder or loaded package gives false.
bool VuldoStartingDungeonPlayableController::UsesDungeonCreatureSlots() const {
  const NormalizedMapPrismGenerator* builder = map_ ? map_->Builder.Get() : nullptr;
  return builder != nullptr && builder->LoadedPackage() != nullptr &&
         IsDungeonFamily(builder->LoadedPackage()->Identity.MapFamily);
}

void VuldoStartingDungeonPlayableController::OnCreated() {
  // Stays enabled without an active classic source: the shell creates it only after activation, and tests
  // drive it over fixtures.
  if (!PlayerCamera) {
    // A camera that was set beforehand is kept; the scene's main camera is just the fallback.
    if (engine::Camera* main = GetScene().MainCamera()) PlayerCamera = engine::Handle<engine::Camera>(*main);
  }
  product_routes_.BindContacts(GetScene(),
                               [this](const engine::Collider& collider) { return view_.IsPlayer(collider); });
}

// Can be called repeatedly, because a step fills in just what is still missing. The loot compiler
// is made from the item catalog and so comes after it. Without ItemRegistrySource the catalog
// stays null, the compiler is then skipped too, and a later call with a source completes the set.
void VuldoStartingDungeonPlayableController::EnsureRootIndependentRuntimeInitialized() {
  if (!PlayerCamera) {
    if (engine::Camera* main = GetScene().MainCamera()) PlayerCamera = engine::Handle<engine::Camera>(*main);
  }
  if (session_.ItemCatalog == nullptr && ItemRegistrySource)
    session_.ItemCatalog = std::make_shared<const VuldoItemCatalogV01>(
        VuldoItemPrismAdapterV01::LoadCatalog(ItemRegistrySource));
  if (session_.LootCompiler == nullptr && session_.ItemCatalog != nullptr)
    session_.LootCompiler = std::make_shared<const VuldoWorldLootCompilerV02>(*session_.ItemCatalog);
  if (session_.CreatureLootProfiles == nullptr && ItemRegistrySource)
    session_.CreatureLootProfiles = std::make_shared<const VuldoCreatureLootProfileRegistryV01>(
        VuldoItemPrismAdapterV01::LoadCreatureLootProfiles(ItemRegistrySource));
}

// Reports without loading anything. One missing part, the camera included, makes the answer false.
bool VuldoStartingDungeonPlayableController::RootIndependentRuntimeInitialized() const {
  return PlayerCamera && session_.ItemCatalog != nullptr && session_.LootCompiler != nullptr &&
         session_.CreatureLootProfiles != nullptr;
}

// The family enum is the stored value; the legacy number is translated on the way out here and on
// the way in by the setter below.
std::int32_t VuldoStartingDungeonPlayableController::SelectedAttackIntent() const {
  return VuldoAttackFamilyRegistryV02::ToLegacy(static_cast<std::int32_t>(SelectedAttackFamily));
}

void VuldoStartingDungeonPlayableController::SetSelectedAttackIntent(std::int32_t intent) {
  SelectedAttackFamily = VuldoAttackFamilyRegistryV02::FromLegacy(intent);
}

std::int32_t VuldoStartingDungeonPlayableController::ActiveDynamicEncounterActorCount() const {
  const VuldoPopulationCompilerRuntimeV01* population = map_ ? map_->Population.Get() : nullptr;
  return population != nullptr ? population->GeneratedDynamicActorCount : 0;
}

void VuldoStartingDungeonPlayableController::OnFirstUpdate() {
  // Guards the start sequence, since a second run would overwrite the initial pose that a later
  // reset returns to.
  if (started_) return;
  started_ = true;
  EnsureRootIndependentRuntimeInitialized();
  // The player's point is captured just when a map with a coordinate root is bound; otherwise the
  // initial point keeps its earlier value. The heading is read in both cases. Both must be taken
  // before BuildInitialState, which copies them into the new state.
  if (map_ && map_->CoordinateRoot() != nullptr) initial_player_point_ = view_.PlayerPoint();
  initial_player_heading_ = view_.CameraHeading();
  // A state that is already there, for example one set up before the first update, is kept and not
  // replaced by the initial one.
  if (!session_.HasState())
    session_.State = std::make_shared<VuldoStartingDungeonStateV01>(BuildInitialState());
  // An empty folder gives an empty path, not a bare file name that would resolve against the
  // working directory.
  review_save_.ReviewSavePath =
      PersistentDataFolder.empty() ? std::string() : (PersistentDataFolder / ReviewSaveFileName).string();
  // Needs the state from above: the live generator takes its position from it.
  session_.ReseedFromState();
  RefreshActiveActorBindings();
  session_.Status = std::string(GameplayStatus::RuntimeReady);
}

void VuldoStartingDungeonPlayableController::OnUpdate() {
  // Runs ahead of the state test, so the effects begin a new frame even while there is no session
  // state.
  enemy_effects_.BeginFrame();
  if (!session_.HasState()) return;
  VuldoStartingDungeonStateV01& state = *session_.State;
  // The light spell pushes the darkness out indoors while it lasts.
  if (VuldoMapEnvironmentRuntimeV01* environment = VuldoMapEnvironmentRuntimeV01::ActiveOwner(GetScene()))
    environment->ApplyPlayerSpellLight(session_.Rpg);
  // The pose is written first because the creature slots below are refreshed around this position;
  // later it would make them lag by a frame.
  state.Player.Position = view_.PlayerPoint();
  state.Player.FacingHeading = view_.CameraHeading();
  // Slots stand still while the simulation is frozen. SynchronizePlayerTransformProjection makes
  // the same refresh without that condition.
  if (Encounters* encounters = GetEncounters();
      encounters != nullptr && encounters->UsesDungeonCreatureSlots() && !session_.SimulationFrozen)
    encounters->RefreshDungeonCreatureSlots(state.Player.Position);
  // With ExternalProductInput set, the review keys are ignored even if a source for them is
  // present.
  if (!ExternalProductInput && ReviewInput != nullptr) ApplyReviewKeys(*ReviewInput, *this);
  if (VuldoFirstPersonViewmodelRuntime* view = Viewmodel.Get()) {
    VuldoPlayerStateV01& player = state.Player;
    // The weapon state is tested first, so the completion is consumed just when the player is
    // really readying. The viewmodel decides when Readying ends; without one, this method leaves
    // the state as it is.
    if (player.WeaponState == VuldoWeaponState::Readying && view->ConsumeReadyCompletion()) {
      player.WeaponState = VuldoWeaponState::ReadyIdle;
      // A blank weapon id means bare hands, which go through the same readying and differ just in
      // the reported status.
      session_.Status = std::string(IsBlank(player.EquippedWeaponId) ? GameplayStatus::UnarmedHandsReady
                                                                     : GameplayStatus::WeaponReady);
    }
    // Mirrors the block above. One frame can finish one of the two at most, because a completed
    // readying leaves ReadyIdle and not Sheathing.
    if (player.WeaponState == VuldoWeaponState::Sheathing && view->ConsumeSheathCompletion()) {
      player.WeaponState = VuldoWeaponState::Sheathed;
      session_.Status = std::string(GameplayStatus::WeaponSheathed);
    }
  }
  // Exposure time stops with the world, and it also needs the rules state, which is null after a
  // reset.
  if (!session_.SimulationFrozen && session_.Rpg != nullptr)
    VuldoVisibilityRuntimeV01::AdvanceExposureSeconds(*session_.Rpg, GetScene().Time().Delta);
  // Called while frozen as well: the street gets the frozen flag through SetSimulationFrozen and
  // not through a skipped call.
  if (Street* street = GetStreet()) street->AdvanceCitizenRuntime(GetScene().Time().Delta);
  // A swing runs to its end also while the world is frozen.
  if (PlayerCombat* combat = GetCombat()) combat->AdvanceAttack(GetScene().Time().Delta);
  // Copied at the end of the frame, after the steps above that may draw numbers. A copy taken
  // earlier would leave the state behind the generator, and a save from it would repeat draws.
  state.RngState = session_.Rng.State;
  state.RngConsumptionCount = session_.Rng.ConsumptionCount;
}

void VuldoStartingDungeonPlayableController::OnInterfacePass() {
  if (!ReviewPresentationEnabled) return;
  engine::InterfacePass& pass = GetScene().System<engine::InterfacePass>();
  // The interface pass can run for reasons other than painting; drawing is limited to the repaint.
  if (!pass.IsRepaint()) return;
  DrawReviewOverlay(pass.Paint(), {.State = session_.State.get(),
                                   .Status = session_.Status,
                                   .SelectedAttackFamily = SelectedAttackFamily,
                                   .InventoryVisible = InventoryVisible,
                                   .CombatTelemetryVisible = CombatTelemetryVisible,
                                   .RngState = session_.Rng.State,
                                   .RngConsumptionCount = session_.Rng.ConsumptionCount,
                                   .ActorCount = map_ ? map_->LiveActors().size() : 0,
                                   .ScreenWidth = static_cast<float>(GetScene().Screen().Width)});
}

// The map loader's controller.

void VuldoStartingDungeonPlayableController::BindActiveMapRuntime(
    NormalizedMapPrismGenerator& builder, VuldoPopulationCompilerRuntimeV01& population,
    VuldoPersistentMapStateV01& persistent, bool restore_existing_state, bool enable_controller_after_bind,
    const std::vector<VuldoCitizenStateV01>* citizen_handoff) {
  // A bind needs an existing session state and rewrites it in place through this reference. The
  // player and the rest of the session data stay, and the per-map parts are replaced further down.
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  // The new binding is made as a local, so map_ still means the old map until the move below.
  BoundMap bound = BoundMap::Make(&builder, &population, &persistent);

  // Keeps updates from running on a half-bound map, and it stays off if
  // enable_controller_after_bind is false.
  SetEnabled(false);
  store_.PreserveLegacyMapStateForMigration(bound, persistent, restore_existing_state);
  // The level comes from the rules state; without one, this step is left out.
  if (session_.Rpg != nullptr)
    population.BindFixedHumanoidGeneration(*bound.Package, persistent, restore_existing_state,
                                           session_.Rpg->StoredLevel);
  // inventory_ works on map_, so the old map's drops must be cleared before map_ changes.
  inventory_.ClearDroppedWorldPresentation();
  // play_ was built with a reference to the bound map in map_, so it has to go before that object
  // is overwritten.
  play_.reset();
  map_ = std::move(bound);
  ResetPerMapSession();
  NavigationDoors doors;
  if (const NormalizedMapDoorSet* built = DoorSetOf(builder)) {
    for (const NormalizedMapDoorRecord& door : built->Doors()) doors.DoorIds.push_back(door.DoorId);
    // Captures the builder's handle and not its address, so a query after the builder is gone
    // finds null. A missing builder or door set is reported as a closed door.
    doors.IsOpen = [handle = map_->Builder](std::int32_t index) {
      const NormalizedMapPrismGenerator* generator = handle.Get();
      const NormalizedMapDoorSet* set = generator != nullptr ? DoorSetOf(*generator) : nullptr;
      return set != nullptr && set->IsDoorOpen(index);
    };
  }
  // The prepared grid is optional: without the callback or a package, navigation is bound with a
  // null grid.
  std::shared_ptr<const NavigationGrid> grid =
      BuiltNavigation && map_->Package != nullptr ? BuiltNavigation(*map_->Package) : nullptr;
  navigation_.Bind(map_->Package.get(), map_->LevelId, map_->Persistent, std::move(doors), std::move(grid));
  // Comes after map_ and navigation_ are in place, because the new MapPlay is handed both.
  MakeEncounters();
  // Leftover transient objects are cleared before the blueprints are restored; in the opposite
  // order the clearing could hit what was just restored.
  population.ClearTransientRuntimeObjects();
  store_.RestoreDynamicActorBlueprints(*map_, restore_existing_state);
  store_.RestoreDynamicEntityBlueprints(*map_, restore_existing_state);

  // These collections describe a single map. Left uncleared, the previous map's actors, items,
  // containers and doors would mix with the restored ones.
  state.Actors.clear();
  state.WorldItems.clear();
  state.Containers.clear();
  state.Doors.clear();
  state.ItemRuntime.WorldItems.clear();
  state.ItemRuntime.Containers.clear();
  VuldoStartingDungeonPersistenceV01::RebindLootProvenance(state, persistent.GameSessionGenerationId,
                                                           persistent.MapGenerationId);
  state.ItemRuntime.GameSessionGenerationId = persistent.GameSessionGenerationId;
  state.ItemRuntime.WorldGenerationId = persistent.WorldGenerationId;
  state.ItemRuntime.MapGenerationId = persistent.MapGenerationId;

  // The blueprints may have added actors, so the live list is rebuilt and bound before the actors
  // are restored.
  RefreshActiveActorBindings();
  store_.RestoreActors(*map_, restore_existing_state);
  store_.RestoreInteractions(*map_, restore_existing_state);
  store_.RestoreDoors(*map_);
  // Carried creatures join after the map's own actors, objects and doors have been restored.
  AdmitCreatureHandoff();

  // A saved random state of 0 counts as "nothing saved". For example, a restore with state 77 and
  // count 5 continues from 77 and 5, while a restore with state 0, or a bind without restore,
  // writes the session's current pair into the persistent map instead.
  if (restore_existing_state && persistent.RngState != 0) {
    state.RngState = persistent.RngState;
    state.RngConsumptionCount = persistent.RngConsumptionCount;
  } else {
    persistent.RngState = state.RngState;
    persistent.RngConsumptionCount = state.RngConsumptionCount;
  }
  // Moves the chosen pair into the live generator. Without it the next OnUpdate would copy the old
  // generator's position over the restored values.
  session_.ReseedFromState();
  // The loader places the player only after the bind, so the camera still stands where the last map left
  // it; the arrival point is already in the map's state.
  play_->GetStreet().MaterializeTransientCitizens({persistent.PlayerPosition.X, persistent.PlayerPosition.Y},
                                                  citizen_handoff);
  inventory_.RebuildDroppedWorldPresentation();
  if (VuldoSpellVfxRuntime* vfx = SpellVfx.Get(); vfx != nullptr && map_->CoordinateRoot() != nullptr)
    vfx->CoordinateMapRoot = engine::Handle<engine::Node>(*map_->CoordinateRoot());
  // If the bind leaves the controller disabled, EnableBoundGameplayRuntime turns it on later and
  // checks the binding first.
  if (enable_controller_after_bind) SetEnabled(true);
}

void VuldoStartingDungeonPlayableController::MakeEncounters() {
  // The old MapPlay is destroyed before the new one is made, so two of them don't exist side by
  // side. It also ensures that play_ is null whenever map_ is empty, which other methods rely on.
  play_.reset();
  if (!map_) return;
  // Holds *map_ by reference: whoever assigns a new map to map_ has to drop play_ first and call
  // this method afterwards.
  play_ = std::make_unique<MapPlay>(
      session_, *map_, navigation_, view_, store_, doors_, weapon_wear_, player_attack_, Viewmodel, SpellVfx,
      MapPlay::Hooks{
          .RefreshActors = [this] { RefreshActiveActorBindings(); },
          .GrantCreatureDefeatKey =
              [this](VuldoActorRuntimeStateV01& actor) { interactions_.GrantCreatureDefeatKey(actor); },
          .InteractWithQuestActor =
              [this](VuldoPopulationActorRuntime& actor, VuldoQuestActorProductBindingV01& binding,
                     bool damage_committed) {
                return quest_projection_.InteractWithQuestActor(actor, binding, damage_committed);
              },
          .PlayerCollisionRoot = [this]() -> engine::Node* {
            return Camera() != nullptr ? &view_.PlayerCollisionRoot() : nullptr;
          },
          .PlayerBodyPosition = [this]() -> engine::Vec3 {
            // Tries in turn: this controller's node without a camera, the body above the camera,
            // the camera's parent, and last the camera itself.
            if (Camera() == nullptr) return GetNode().Position();
            engine::Node& eye = Camera()->GetNode();
            if (engine::Body* body = eye.GetComponentInParent<engine::Body>())
              return body->GetNode().Position();
            return eye.Parent() != nullptr ? eye.Parent()->Position() : eye.Position();
          },
          .TheftGuardFamily = [this] { return conversation_.CitizenDirectionsParentFamily(); },
          .SynchronizeProductProjection = [this] { SynchronizeProductProjection(); },
          .CloseCitizenDialogue = [this] { conversation_.CloseCitizenDialogue(); },
          .ExpectedSelectorSha256 = ReleaseRandSelectorSha256,
      });
}

// Whatever a collaborator holds open on one map: the conversation and its directions, the container, the
// service, the last door's sound, a terrain spell waiting for its surfaces, and the effects in flight.
void VuldoStartingDungeonPlayableController::ResetPerMapSession() {
  // A bind and an unbind call this after play_ is gone, a reset while it still exists, so nothing
  // closed here may count on a street or combat being there.
  conversation_.CloseCitizenDialogue();
  conversation_.ForgetFixedCitizens();
  // The shell binds the parent settlement again once the new map is in place; the old binding's state may
  // not outlive the map states that the load added.
  conversation_.ClearCitizenDirectionsParentContext();
  interactions_.CloseActiveContainer();
  services_.CloseActiveService();
  doors_.ClearLastOpenedDoorSourceWord();
  spellcasting_.DropPendingTerrainMagic();
  if (VuldoSpellVfxRuntime* vfx = SpellVfx.Get()) vfx->ResetPresentation();
}

// Gives three kinds of answer. Without an index, or for a map that is no known interior, the
// record is the default one. For an interior that is no tavern, SettlementInterior is true and
// TavernRecord stays at its default. For a tavern, TavernRecord is filled as well.
SettlementBuildingRecord VuldoStartingDungeonPlayableController::SettlementInnRecord(
    std::string_view map_id) const {
  const std::shared_ptr<const VuldoSettlementExactSourceIndexV01> index =
      SettlementSourceIndex ? SettlementSourceIndex() : nullptr;
  if (index == nullptr || !index->CanProvideInterior(map_id)) return {};
  // RequireInterior is reached just after CanProvideInterior has said yes for the same id.
  const VuldoSettlementInteriorInstanceV01 interior = index->RequireInterior(map_id);
  // Names are resolved for the parent settlement, and the building is then looked up in them by
  // the interior's own id.
  const VuldoCitizenBuildingNamesV01 names = ResolveCitizenBuildingNames(index.get(), interior.ParentMapId);
  SettlementBuildingRecord record{.SettlementInterior = true};
  if (const auto found = names.find(map_id); found != names.end() && found->second.BuildingFamily == "TAVERN")
    record.TavernRecord = VuldoSettlementBuildingNameAuthorityV01::SourceBuildingRecordDword(found->second);
  return record;
}

void VuldoStartingDungeonPlayableController::CancelWeaponActionForSpell() {
  // The running attack belongs to the controller and is cleared even without a map; the flag and
  // telemetry that go with it live in the combat object.
  player_attack_ = VuldoPlayerAttackRuntimeV01{};
  if (PlayerCombat* combat = GetCombat()) {
    combat->ActiveAttackIsRanged = false;
    combat->ResetPlayerStrikeTelemetry();
  }
  // Goes straight to Sheathed and skips Sheathing, so no viewmodel completion is awaited.
  if (session_.HasState()) session_.State->Player.WeaponState = VuldoWeaponState::Sheathed;
}

// The drops and the population are cleared while map_ still leads to them, then play_ goes before
// the map it refers to. Whoever wants to keep the map's state must call CaptureActiveMapState
// before this, since that method does nothing once map_ is empty.
void VuldoStartingDungeonPlayableController::UnbindActiveMapRuntime() {
  SetEnabled(false);
  // Creatures waiting for a neighbouring map are given up here; they survive just a direct change
  // from one bind to the next.
  creature_handoff_.reset();
  // The population keeps its dynamic entities over an unbind, the drops among them.
  inventory_.ClearDroppedWorldPresentation();
  if (map_) {
    if (VuldoPopulationCompilerRuntimeV01* population = map_->Population.Get()) {
      population->ClearTransientRuntimeObjects();
      population->ClearDynamicActors();
    }
  }
  play_.reset();
  map_.reset();
  ResetPerMapSession();
}

void VuldoStartingDungeonPlayableController::CaptureActiveMapState(VuldoPersistentMapStateV01& state) {
  if (!map_) return;
  store_.Capture(*map_, state);
}

// Brings the state's pose up to date outside the frame loop. Unlike OnUpdate, it refreshes the
// dungeon slots even while the simulation is frozen.
void VuldoStartingDungeonPlayableController::SynchronizePlayerTransformProjection() {
  if (!session_.HasState()) return;
  session_.State->Player.Position = view_.PlayerPoint();
  session_.State->Player.FacingHeading = view_.CameraHeading();
  if (Encounters* encounters = GetEncounters();
      encounters != nullptr && encounters->UsesDungeonCreatureSlots())
    encounters->RefreshDungeonCreatureSlots(session_.State->Player.Position);
}

// Does two things: it returns the street's citizens, and it takes nearby creatures off the map and
// keeps them in creature_handoff_ for the next bind. Without a bound map the result is an empty
// list, not an empty optional.
std::optional<std::vector<VuldoCitizenStateV01>>
VuldoStartingDungeonPlayableController::CaptureWildernessCitizenHandoff(
    std::string_view destination_map_id, std::int32_t destination_level_index) {
  // play_ exists just while map_ does, so this test also covers the uses of map_ below.
  if (play_ == nullptr) return std::vector<VuldoCitizenStateV01>{};
  creature_handoff_.reset();
  // The shift has already put the player at the arrival in the destination, so the creatures are measured
  // there: moved by the window step, within the distance that refuses a rest.
  if (const std::optional<WindowStep> step = NeighbourWildernessWindowStep(map_->MapId, destination_map_id);
      step && session_.HasState()) {
    // The sign is reversed because coordinates count from the window: with a step of +1 in X and 0
    // in Y, the offset is minus one window shift in X and 0 in Y, as the same spot has a smaller X
    // in the new window.
    const VuldoPoint2 offset{-step->DeltaX * VuldoCitizenAuthorityV01::WildernessWindowShiftVuldoUnits,
                             -step->DeltaY * VuldoCitizenAuthorityV01::WildernessWindowShiftVuldoUnits};
    std::vector<CarriedCreature> creatures =
        store_.TakeCreaturesNear(*map_, session_.State->Player.Position, offset, Rest::HostileDistance);
    if (!creatures.empty()) {
      // The taken creatures are no longer the map's, so the live list is rebuilt before anything
      // walks it again.
      RefreshActiveActorBindings();
      creature_handoff_ =
          CreatureHandoff{map_->MapId, std::string(destination_map_id), offset, std::move(creatures)};
    }
  }
  return play_->GetStreet().CaptureWildernessCitizenHandoff(destination_map_id, destination_level_index);
}

void VuldoStartingDungeonPlayableController::AdmitCreatureHandoff() {
  if (!creature_handoff_) return;
  // Moved out and cleared before use, so one handoff can't be admitted twice, whatever the outcome
  // below.
  const CreatureHandoff handoff = std::move(*creature_handoff_);
  creature_handoff_.reset();
  // For a handoff from A to B: binding B applies the offset, binding A again passes no offset
  // because the creatures are back in their own coordinates, and binding another map C drops them.
  std::optional<VuldoPoint2> offset;
  if (map_->MapId == handoff.DestinationMapId)
    offset = handoff.Offset;
  else if (map_->MapId != handoff.SourceMapId)
    return;
  const std::int32_t admitted = store_.AdmitCarriedCreatures(*map_, handoff.Creatures, offset,
                                                             [this] { RefreshActiveActorBindings(); });
  LogInformation(fmt::format("WILDERNESS_CREATURE_HANDOFF from={} to={} taken={} admitted={}",
                             handoff.SourceMapId, map_->MapId, handoff.Creatures.size(), admitted));
}

void VuldoStartingDungeonPlayableController::ApplyWorldClockProjection(
    const VuldoWorldClockProjectionV02& projection) {
  // With a map bound, the street takes over the whole projection. The lines below keep just the
  // minutes and the weather code for a session without a street, and they require the minutes to
  // be 0 or more.
  if (Street* street = GetStreet()) {
    street->ApplyWorldClockProjection(projection);
    return;
  }
  RequireInRange(projection.WorldMinutes >= 0, "worldMinutes");
  session_.CanonicalWorldMinutes = projection.WorldMinutes;
  session_.CitizenWeatherDisplayCode = projection.WeatherPresentation.DisplayCode;
}

// Reads the stored state and not the camera, so the pose is as recent as the last update or
// SynchronizePlayerTransformProjection.
std::optional<VuldoLoaderPlayerPoseV01> VuldoStartingDungeonPlayableController::PlayerPose() const {
  if (!session_.HasState() || !map_) return std::nullopt;
  VuldoLoaderPlayerPoseV01 pose;
  pose.Position.X = session_.State->Player.Position.X;
  pose.Position.Y = session_.State->Player.Position.Y;
  pose.FacingHeading = session_.State->Player.FacingHeading;
  return pose;
}

// Has to run after actors are added or removed. It also passes on the frozen flag, so an actor
// that appears during a freeze starts out frozen.
void VuldoStartingDungeonPlayableController::RefreshActiveActorBindings() {
  if (!map_) return;
  map_->RefreshActors();
  for (VuldoPopulationActorRuntime* actor : map_->LiveActors()) {
    actor->BindPlayableController(Actors);
    actor->SetFrozen(session_.SimulationFrozen);
  }
}

// Session start.

void VuldoStartingDungeonPlayableController::EnableBoundGameplayRuntime() {
  // Enabling twice is refused, which keeps the counter below equal to real starts.
  RequireOperation(!Enabled(), "PLAYABLE_RUNTIME_ALREADY_ENABLED");
  RequireOperation(HasCompleteActiveMapBinding(), "PLAYABLE_RUNTIME_COMPLETE_MAP_BINDING_REQUIRED");
  // The loader places the player after the bind, so the state's pose is brought up to date before
  // the first update can use it.
  SynchronizePlayerTransformProjection();
  SetEnabled(true);
  ++GameplayEnableCountSinceUnboundReset;
}

// Leaves the controller disabled and the player where they stand; EnableBoundGameplayRuntime is
// the way back to a running game.
void VuldoStartingDungeonPlayableController::ResetPlayableRuntimeWithoutMapProjection() {
  EnsureRootIndependentRuntimeInitialized();
  SetEnabled(false);
  GameplayEnableCountSinceUnboundReset = 0;
  ResetPlayableRuntime(false);
}

void VuldoStartingDungeonPlayableController::ResetPlayableRuntime(bool project_initial_transform) {
  // Returns to the pose that OnFirstUpdate recorded.
  if (project_initial_transform) RestorePlayerTransform(initial_player_point_, initial_player_heading_);
  if (map_) {
    if (VuldoPopulationCompilerRuntimeV01* population = map_->Population.Get()) {
      population->ClearTransientRuntimeObjects();
      population->ClearDynamicActors();
    }
    // The dynamic actors were just removed, so the list is rebuilt first and the loop below resets
    // the remaining ones.
    RefreshActiveActorBindings();
    for (VuldoPopulationActorRuntime* actor : map_->LiveActors()) {
      actor->GetNode().SetActive(true);
      actor->ResetActor(session_.SimulationFrozen);
    }
    // Objects whose node name starts with PlayerDropPrefix are player drops. They are not reset in
    // place, since the rebuild below deals with them from the new state.
    for (VuldoPopulationInteractionRuntime* interaction : map_->Interactions())
      if (!interaction->GetNode().Name().starts_with(PlayerDropPrefix)) interaction->ResetInteraction();
  }
  session_.GuardEventSequence = 0;
  ResetPerMapSession();
  theft_.Reset();
  theft_.DropTheftRuntime();
  // A new object replaces the state, so a pointer or reference into the old one must not be used
  // past this line. The map's actors are reset beforehand because the initial state is built from
  // the map.
  session_.State = std::make_shared<VuldoStartingDungeonStateV01>(BuildInitialState());
  // Restarts the generator at the new state's seed with a count of 0, so the same start gives the
  // same draws.
  session_.Rng = VuldoRuntimeRng{session_.State->RngState, 0};
  if (map_) {
    inventory_.RebuildDroppedWorldPresentation();
    // A fresh MapPlay drops the progress that encounters, combat and street had gathered.
    MakeEncounters();
  }
  player_attack_ = VuldoPlayerAttackRuntimeV01{};
  spellcasting_.ForgetSpellPresentation();
  SelectedAttackFamily = VuldoAttackFamilyV02::ForwardThrust;
  if (VuldoFirstPersonViewmodelRuntime* view = Viewmodel.Get())
    view->Hide(session_.State->Player.EquippedWeaponId);
  session_.ActiveContainerId.clear();
  // The rules pointers are cleared, so BindUniversalProductState must run again before code that
  // needs the registry or engines.
  session_.Rpg = nullptr;
  session_.Registry = nullptr;
  session_.Engines = nullptr;
  // The builder's generated state is reset just for a full reset with a live builder; otherwise
  // the status reports the reset without a map root, even if a map is bound.
  if (project_initial_transform && map_ && map_->Builder) {
    map_->Builder->ResetGeneratedState();
    session_.Status = std::string(GameplayStatus::DeterministicReset);
  } else {
    session_.Status = std::string(GameplayStatus::RootIndependentReset);
  }
}

VuldoStartingDungeonStateV01 VuldoStartingDungeonPlayableController::BuildInitialState() {
  return BuildInitialPlayableState(map_ ? &*map_ : nullptr,
                                   {.PlayerPoint = initial_player_point_,
                                    .PlayerHeading = initial_player_heading_,
                                    .ReviewOnlyLoadoutEnabled = ReviewOnlyLoadoutEnabled});
}

void VuldoStartingDungeonPlayableController::RestorePlayerTransform(VuldoPoint2 point, std::int32_t heading) {
  view_.RestorePlayerTransform(point, heading);
}

// Works the opposite way to SynchronizePlayerTransformProjection: the state moves the player, not
// the player the state.
void VuldoStartingDungeonPlayableController::RestoreCanonicalPlayerTransformProjection() {
  const VuldoStartingDungeonStateV01& state = session_.RequireState();
  RestorePlayerTransform(state.Player.Position, state.Player.FacingHeading);
}

void VuldoStartingDungeonPlayableController::SetSimulationFrozen(bool frozen) {
  // Stored even without a map, so RefreshActiveActorBindings can give it to the actors of the next
  // one.
  session_.SimulationFrozen = frozen;
  if (!map_) return;
  for (VuldoPopulationActorRuntime* actor : map_->LiveActors()) actor->SetFrozen(frozen);
  if (Street* street = GetStreet()) street->SetSimulationFrozen(frozen);
}

// Stores plain pointers and takes no ownership: the caller must keep both objects alive until
// another bind or a reset. Both are checked before either is stored, so a null leaves the old pair
// intact. The theft runtime is dropped so that it isn't carried over to the new pair.
void VuldoStartingDungeonPlayableController::BindUniversalProductState(
    const VuldoGlobalRpgRegistryV01* registry, VuldoUniversalEngineStateV01* engines) {
  if (registry == nullptr) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "registry");
  if (engines == nullptr) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "engines");
  session_.Registry = registry;
  session_.Engines = engines;
  theft_.DropTheftRuntime();
}

void VuldoStartingDungeonPlayableController::SynchronizeProductProjection() {
  // A false result from the session ends the call before the viewmodel is touched, so the weapon
  // isn't hidden without need.
  if (!session_.SynchronizeProductProjection()) return;
  if (VuldoFirstPersonViewmodelRuntime* view = Viewmodel.Get())
    view->Hide(session_.State->Player.EquippedWeaponId);
}

void VuldoStartingDungeonPlayableController::ToggleReviewWeaponEquipment() {
  if (!ReviewOnlyLoadoutEnabled) {
    session_.Status = std::string(GameplayStatus::ReviewLoadoutDisabled);
    return;
  }
  VuldoPlayerStateV01& player = session_.RequireState().Player;
  // With the review weapon in hand, the call takes it off; with another weapon or none, it equips
  // it. Both ways end in Sheathed, so the weapon still has to be readied.
  if (player.EquippedWeaponId == ReviewWeaponId) {
    player.EquippedWeaponId.clear();
    player.WeaponState = VuldoWeaponState::Sheathed;
    if (VuldoFirstPersonViewmodelRuntime* view = Viewmodel.Get()) view->Hide("");
    session_.Status = std::string(GameplayStatus::ReviewStaffUnequipped);
    return;
  }
  // Without the weapon in the player's possession nothing changes, the status text included.
  if (player.Quantity(ReviewWeaponId) < 1) return;
  player.EquipWeapon(ReviewWeaponId);
  player.WeaponState = VuldoWeaponState::Sheathed;
  session_.Status = std::string(GameplayStatus::ReviewStaffEquipped);
}

}  // namespace vuldo
