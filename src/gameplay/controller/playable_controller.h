// The gameplay controller: the one component that makes whichever map the loader has committed playable.
// There is one for the session, on the scene's gameplay object; the loader binds it to each map it makes
// current (`BindActiveMapRuntime`) and unbinds it when none is, and the shell resets, enables and drives it
// through the operations below.
//
// It is a thin owner: the session record (`Session`), the bound map (`BoundMap`), the persistent-state
// store (`MapStateStore`), and the collaborators of combat, magic, people and items, each given what it
// needs. It is the loader's gameplay controller and the world journeys' `PlayerPlacing`; its `View` is the
// player's view (camera and rig) for the rest of the game.
//
// Each frame while enabled and holding a record, in order: the player's position and heading into the
// record, the dungeon's creature slots around the player (unless frozen), the review keys (standalone scene
// only), a finished draw or sheathe of the weapon view, the player's exposure, and the generator back into
// the record. The collaborators add their steps between these. A frame runs the shell first, then this
// controller, then the actors, effects and weapon view, trigger events and billboards, then the interface
// pass.
//
// Refusals are `Status` texts; calls that must not happen fail with invalid-operation errors whose message
// is an upper snake code. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "gameplay/actors/navigation.h"
#include "gameplay/combat/enemy_effects.h"
#include "gameplay/combat/weapon_wear.h"
#include "gameplay/controller/aim_host.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/camera_view.h"
#include "gameplay/controller/map_state_store.h"
#include "gameplay/controller/player_placing.h"
#include "gameplay/controller/review_save.h"
#include "gameplay/controller/session.h"
#include "gameplay/interactions/doors.h"
#include "gameplay/interactions/interactions.h"
#include "gameplay/interactions/product_routes.h"
#include "gameplay/items/inventory.h"
#include "gameplay/magic/actor_magic.h"
#include "gameplay/magic/spellcasting.h"
#include "gameplay/people/conversation.h"
#include "gameplay/quests/quest_projection.h"
#include "gameplay/rest/rest.h"
#include "gameplay/trade/lockpicks.h"
#include "gameplay/trade/services.h"
#include "gameplay/trade/theft.h"
#include "rules/combat/attack_families.h"
#include "rules/combat/player_attack.h"
#include "rules/items/item_registry_loader.h"
#include "scene/loader/gameplay_controller.h"

namespace vuldo {

namespace engine {
class InputState;
}  // namespace engine
class ActorHost;
class Defeats;
class Encounters;
class MapPlay;
class PlayerCombat;
class StrikeConsequences;
class Street;
class VuldoFirstPersonViewmodelRuntime;
class VuldoSpellVfxRuntime;
class VuldoSettlementExactSourceIndexV01;

class VuldoStartingDungeonPlayableController : public engine::Component,
                                               public IVuldoMapLoaderGameplayControllerV01,
                                               public PlayerPlacing {
 public:
  static constexpr std::string_view ReviewSaveFileName =
      "vuldo-starting-dungeon-playable-runtime-v01.review-save.json";
  static constexpr std::string_view StartingDungeonMapId = "VULDO-MAP-STARTING-DUNGEON-0001";
  static constexpr std::string_view ReviewWeaponId = "VULDO-ITEM-WEAPON-STAFF-V01";
  static constexpr std::string_view PlayerDropPrefix = "PLAYER_DROP__";
  static constexpr std::int32_t SourceDungeonCreatureCapacity = 8;
  static constexpr std::string_view DroppedEquipmentSourceRecord = "EQUIPMEN.IMG#flat:8";
  // The title of the review scene's inventory box.
  static constexpr std::string_view ReviewBanner =
      "TEMPORARY PLAYABLE-RUNTIME REVIEW UI — FINAL VULDO HUD/INVENTORY UI PENDING";

  VuldoStartingDungeonPlayableController();
  ~VuldoStartingDungeonPlayableController() override;

  // Configuration. The product sets both review flags false, `ExternalProductInput` true and
  // `PersistentDataFolder` empty.
  bool ReviewOnlyLoadoutEnabled = true;
  bool ReviewPresentationEnabled = true;
  bool ExternalProductInput = false;
  bool InventoryVisible = false;
  bool CombatTelemetryVisible = false;
  // Where the review save file goes; empty for none.
  std::filesystem::path PersistentDataFolder;
  // The camera of the player's eye; the scene's main camera when not set before the first enable.
  engine::Handle<engine::Camera> PlayerCamera;
  // The first-person weapon view; none in a scene without one.
  engine::Handle<VuldoFirstPersonViewmodelRuntime> Viewmodel;
  // The spell effects of the world: hands, missiles, arrows and blood; none in a scene without them.
  engine::Handle<VuldoSpellVfxRuntime> SpellVfx;
  // Where the item registry and the creature loot profiles are read, by resource id; the catalogs the shell
  // puts into the session are kept.
  VuldoItemPrismAdapterV01::RegistrySource ItemRegistrySource;
  // The keys of the standalone review scene; read only while `ExternalProductInput` is false.
  const engine::InputState* ReviewInput = nullptr;
  // The creatures' view of the game, bound to every actor of the roster; the controller's own enemy effects
  // unless replaced, and none leaves them unbound.
  ActorHost* Actors = nullptr;

  // The release's digest of the encounter selector matrix, which the encounter tables must match; empty takes
  // the registry's own declared digest. Read when a map is bound.
  std::string ReleaseRandSelectorSha256;
  // The active copy's settlement index, which tells an inn inside a settlement its building's classic
  // record; unset or empty leaves every inn a derived seed.
  std::function<std::shared_ptr<const VuldoSettlementExactSourceIndexV01>()> SettlementSourceIndex;
  // A navigation grid built ahead for a package, which binding a map of that package takes instead of
  // building its own; unset or null builds it on the first query.
  std::function<std::shared_ptr<const NavigationGrid>(const VuldoNormalizedMapPackage&)> BuiltNavigation;

  VuldoAttackFamilyV02 SelectedAttackFamily = VuldoAttackFamilyV02::ForwardThrust;
  std::int32_t GameplayEnableCountSinceUnboundReset = 0;

  // Where the player stands and looks, over the camera and the rig.
  const CameraView& View() const override { return view_; }
  Session& GetSession() { return session_; }
  const Session& GetSession() const { return session_; }
  // The bound map, or null.
  const BoundMap* Map() const { return map_ ? &*map_ : nullptr; }
  const MapStateStore& Store() const { return store_; }
  Inventory& GetInventory() { return inventory_; }
  // The creature slots and encounters of the bound map, or null.
  Encounters* GetEncounters();
  // The street of the bound map: citizens and guards; null unbound.
  Street* GetStreet();
  // The player's blows on the bound map, or null.
  PlayerCombat* GetCombat();
  // The defeats of creatures on the bound map, or null.
  const Defeats* GetDefeats() const;
  // What the player's strikes do to doors, chests, citizens and the hammer's targets on the bound map, or
  // null.
  StrikeConsequences* GetStrikeConsequences();
  EnemyEffects& GetEnemyEffects() { return enemy_effects_; }
  Doors& GetDoors() { return doors_; }
  Services& GetServices() { return services_; }
  // The citizen conversation; the shell binds its world context and automap notes.
  Conversation& GetConversation() { return conversation_; }
  Interactions& GetInteractions() { return interactions_; }
  Theft& GetTheft() { return theft_; }
  Lockpicks& GetLockpicks() { return lockpicks_; }
  Rest& GetRest() { return rest_; }
  QuestProjection& GetQuestProjection() { return quest_projection_; }
  Spellcasting& GetSpellcasting() { return spellcasting_; }
  VuldoPlayerAttackRuntimeV01& PlayerAttack() { return player_attack_; }
  const std::string& ActiveMapId() const;
  const std::string& ActiveLevelId() const;
  bool HasCompleteActiveMapBinding() const { return map_ && map_->Complete(); }
  // The loaded package's family is one of the three dungeon families.
  bool UsesDungeonCreatureSlots() const;

  // A camera and the three item services, each made where it is missing: the scene's main camera, the
  // catalog and creature loot profiles from `ItemRegistrySource`, a loot compiler over the catalog.
  void EnsureRootIndependentRuntimeInitialized();
  bool RootIndependentRuntimeInitialized() const;
  // The selected family as the legacy intent number, and set from one.
  std::int32_t SelectedAttackIntent() const;
  void SetSelectedAttackIntent(std::int32_t intent);
  // Dynamic actors the population has made on the bound map; 0 unbound.
  std::int32_t ActiveDynamicEncounterActorCount() const;

  // The map loader's controller.
  void BindActiveMapRuntime(NormalizedMapPrismGenerator& builder,
                            VuldoPopulationCompilerRuntimeV01& population, VuldoPersistentMapStateV01& state,
                            bool restore_existing_state, bool enable_controller_after_bind,
                            const std::vector<VuldoCitizenStateV01>* citizen_handoff) override;
  void UnbindActiveMapRuntime() override;
  void CaptureActiveMapState(VuldoPersistentMapStateV01& state) override;
  void SynchronizePlayerTransformProjection() override;
  std::optional<std::vector<VuldoCitizenStateV01>> CaptureWildernessCitizenHandoff(
      std::string_view destination_map_id, std::int32_t destination_level_index) override;
  void ApplyWorldClockProjection(const VuldoWorldClockProjectionV02& projection) override;
  std::optional<VuldoLoaderPlayerPoseV01> PlayerPose() const override;

  // What aiming at the world does, through the interactions, the theft, the lock-picks and the doors.
  IVuldoInteractionHostV01& AimTargets() { return aim_host_; }

  // Session start and the player's rig.

  // "PLAYABLE_RUNTIME_ALREADY_ENABLED", then "PLAYABLE_RUNTIME_COMPLETE_MAP_BINDING_REQUIRED"; projects the
  // player and enables.
  void EnableBoundGameplayRuntime();
  // Disables, counts enables from 0 again and resets without moving the player or the map.
  void ResetPlayableRuntimeWithoutMapProjection();
  // A fresh record built from the bound scene and a fresh attack; with `project_initial_transform` the
  // player goes back to where they started and the built map to its first look.
  void ResetPlayableRuntime(bool project_initial_transform = true);
  // A new record from the scene: map and level, player, containers, loose items, actors and their corpses,
  // doors, and the review staff when that loadout is on.
  VuldoStartingDungeonStateV01 BuildInitialState();
  // Moves the rig (the camera's parent, else the camera) to the point at its map-local height, facing the
  // heading, with its body switched off meanwhile. Nothing without a camera.
  void RestorePlayerTransform(VuldoPoint2 point, std::int32_t heading) override;
  void RestoreCanonicalPlayerTransformProjection() override;
  void SetSimulationFrozen(bool frozen);
  // Whether this frame's input walks the player on, as the view tells the street.
  void SetWalkingOn(bool walking) { view_.SetWalkingOn(walking); }
  // Both required; the commerce and theft runtimes are rebuilt over the new engines.
  void BindUniversalProductState(const VuldoGlobalRpgRegistryV01* registry,
                                 VuldoUniversalEngineStateV01* engines);

  // What the settlement index says of the building that `map_id` is the interior of: whether it is one, and
  // a tavern's classic record word.
  SettlementBuildingRecord SettlementInnRecord(std::string_view map_id) const;

  // The session's product projection; a weapon that changed hides the weapon view.
  void SynchronizeProductProjection();

  // The review save file, which the shell also hands a loaded game's record through; its path is set from
  // `PersistentDataFolder` on the first update.
  ReviewSave& GetReviewSave() { return review_save_; }
  void ToggleReviewWeaponEquipment();

 protected:
  void OnCreated() override;
  void OnFirstUpdate() override;
  void OnUpdate() override;
  // The review overlay: state, status line, inventory and combat telemetry, while
  // `ReviewPresentationEnabled`.
  void OnInterfacePass() override;

 private:
  engine::Camera* Camera() const { return PlayerCamera.Get(); }
  void RefreshActiveActorBindings();
  void ResetPerMapSession();
  // A fresh attack with no targets or telemetry, and the weapon sheathed: the hand takes the view.
  void CancelWeaponActionForSpell();
  // New slots, encounters, street and combat for the bound map.
  void MakeEncounters();

  // The collaborators' hooks back into the controller, made as each collaborator is.
  Services::Hooks ServicesHooks();
  Conversation::Hooks ConversationHooks();
  Interactions::Hooks InteractionsHooks();
  Theft::Hooks TheftHooks();
  Rest::Hooks RestHooks();
  QuestProjection::Hooks QuestProjectionHooks();
  Inventory::Hooks InventoryHooks();
  ActorMagic::Hooks ActorMagicHooks();
  Spellcasting::Hooks SpellcastingHooks();

  Session session_;
  MapStateStore store_{session_};
  std::optional<BoundMap> map_;
  CameraView view_{PlayerCamera, map_, *this};
  // Its cache is kept for a package and level across binds.
  Navigation navigation_;
  Doors doors_{session_, map_};
  Services services_;
  Conversation conversation_;
  Interactions interactions_;
  Theft theft_;
  Lockpicks lockpicks_;
  Rest rest_;
  QuestProjection quest_projection_;
  ProductRoutes product_routes_;
  AimHost aim_host_{{session_, product_routes_, interactions_, theft_, lockpicks_, doors_}};
  Inventory inventory_;
  ActorMagic actor_magic_;
  Spellcasting spellcasting_;
  EnemyEffects enemy_effects_{
      session_, map_, view_, navigation_, doors_, actor_magic_, SpellVfx, [this]() -> const engine::Body* {
        return Camera() != nullptr ? Camera()->GetNode().GetComponentInParent<engine::Body>() : nullptr;
      }};
  VuldoPlayerAttackRuntimeV01 player_attack_;
  ReviewSave review_save_{session_, map_, view_, inventory_, player_attack_, Viewmodel};
  WeaponWear weapon_wear_;
  // Made with the bound map and dropped with it.
  std::unique_ptr<MapPlay> play_;
  // The creatures that hunt the player out of a wilderness window into its neighbour: taken out of the
  // window as the hand-off is captured and admitted by the next bind, into the destination moved by the
  // window step, or back into the source when the commit fell back to it.
  struct CreatureHandoff {
    std::string SourceMapId;
    std::string DestinationMapId;
    VuldoPoint2 Offset;
    std::vector<CarriedCreature> Creatures;
  };
  std::optional<CreatureHandoff> creature_handoff_;
  void AdmitCreatureHandoff();
  VuldoPoint2 initial_player_point_;
  std::int32_t initial_player_heading_ = 0;
  bool started_ = false;
};

}  // namespace vuldo
