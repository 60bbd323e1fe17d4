// Entering and leaving interiors: a building of a settlement, the final palace, and the way back out to the
// place the player entered from, facing away from the door.
#include <limits>
#include <set>

#include "base/error.h"
#include "engine/scene/node.h"
#include "gameplay/body/player_rig.h"
#include "gameplay/controller/player_placing.h"
#include "maps/model/entrance_approach.h"
#include "maps/model/map_ids.h"
#include "maps/model/package.h"
#include "maps/model/transitions.h"
#include "maps/wilderness/interior_entrance.h"
#include "newgame/game_state.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/transition_set.h"
#include "scene/loader/map_loader.h"
#include "shell/game_session.h"
#include "shell/session_interfaces.h"
#include "shell/world/map_router.h"
#include "shell/world/street_ahead.h"
#include "shell/world/transition_director.h"
#include "shell/world/world_flow_host.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {
namespace {

namespace Vocabulary = VuldoMapTransitionVocabularyV01;
namespace palace = VuldoQuestPalaceMapCompilerV01;

// Goes before the id of the map reached in each transition state written here, so a state reads as
// the prefix followed by a map id.
constexpr std::string_view LastCommitted = "LAST_COMMITTED:";
constexpr std::string_view DoorOpenSound = "DOOR_OPEN";
// A den behind a wilderness entrance is a generated dungeon: its exit has no door to turn away from.
constexpr std::string_view DenKind = VuldoWildernessInteriorProductRuntimeV01::RandomDungeonKind;

// Replaces any earlier value for the transition and raises the map's mutation sequence, also when
// the value is the same as before.
void WriteTransitionState(VuldoPersistentMapStateV01& state, const std::string& transition_id,
                          std::string value) {
  state.TransitionStateById.insert_or_assign(transition_id, std::move(value));
  ++state.MutationSequence;
}

// Builds the way back from the source map's captured state, so the loader must have captured that
// state first: its level and position are where ActivateInteriorExit will put the player.
VuldoMapReturnContextV01 ReturnContext(std::string destination_map_id,
                                       const VuldoPersistentMapStateV01& source, std::string transition_id,
                                       std::int32_t facing) {
  VuldoMapReturnContextV01 context;
  context.DestinationMapId = std::move(destination_map_id);
  context.SourceMapId = source.MapId;
  context.SourceLocationId = source.LocationId;
  context.SourceLevelId = source.LastLevelId;
  context.SourceTransitionId = std::move(transition_id);
  context.SourcePosition = source.PlayerPosition;
  // Keeps the heading within 0 to 511: 512 becomes 0, and -1 becomes 511.
  context.SourceFacing = facing & 511;
  context.GameSessionGenerationId = source.GameSessionGenerationId;
  context.WorldGenerationId = source.WorldGenerationId;
  return context;
}

// Where the player stands outside a palace entered through `context`'s transition: its one selected approach.
VuldoBuildingReturnPlacementV01 PalaceReturnPlacement(const VuldoProductionMapLoaderV01& loader,
                                                      const VuldoWorldRuntimeStateV01& world,
                                                      const VuldoMapReturnContextV01& context) {
  // The pointer is held to the end of the function because `entrance` points into this product's
  // package.
  const VuldoRuntimeMapProductPtr parent = loader.RequireRegisteredProduct(context.SourceMapId, world);
  const VuldoNormalizedTransition* entrance = nullptr;
  for (const VuldoNormalizedTransition& transition : parent->Package->LevelTransitions()) {
    if (transition.TransitionId != context.SourceTransitionId || transition.LevelId != context.SourceLevelId)
      continue;
    // The search runs on after a match, so a second transition with the same id and level is
    // reported and not silently passed over.
    RequireOperation(entrance == nullptr, "INTERIOR_EXIT_PALACE_ENTRANCE_AMBIGUOUS");
    entrance = &transition;
  }
  RequireOperation(entrance != nullptr, "INTERIOR_EXIT_PALACE_ENTRANCE_NOT_FOUND");
  const VuldoBuildingEntranceApproachResolutionV01& resolution =
      VuldoBuildingEntranceApproachResolverV01::Resolve(parent->Package, *entrance);
  // With several selected approaches there would be no telling which cell to return to, so
  // anything but exactly one is an error.
  RequireOperation(resolution.SelectedApproaches.size() == 1, "INTERIOR_EXIT_PALACE_APPROACH_AMBIGUOUS");
  return VuldoBuildingEntranceApproachResolverV01::ResolveReciprocalReturnPlacement(
      resolution.SelectedApproaches.front());
}

}  // namespace

// Takes the player through a door into an interior. The steps are: settle the destination, capture
// the source map, load, then record the way back and the transition. The return context and the
// transition state are written only after the load has passed, so a failed load leaves neither
// behind.
void TransitionDirector::ActivateInteriorEnter(VuldoMapTransitionRuntimeV01& transition,
                                               bool lockpick_authorized) {
  VuldoProductionMapLoaderV01& loader = *services_.Loader;
  MapRouter& router = *services_.Router;
  RequireOperation(
      services_.Session->game != nullptr && services_.Player != nullptr && services_.Rig != nullptr,
      "INTERIOR_ENTER_PRODUCT_STATE_REQUIRED");
  VuldoNewGameStateV01& game = Game();
  VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
  // Copied because the load replaces the map that this transition belongs to, and the binding is
  // read again afterwards.
  const VuldoMapTransitionTriggerBindingV01 binding = transition.Binding();
  const VuldoMapArrivalDestinationV01 destination =
      VuldoMapTransitionDestinationRuntimeV01::ParseMapArrival(binding.DestinationId);
  // A current map id that parses as a wilderness window changes two rules below: the destination
  // need not be registered, and the doorway needs no selected approach.
  const bool from_window = VuldoWildernessProductRuntimeV01::TryParseMapId(world.CurrentMapId).has_value();
  const bool registered = loader.HasRegisteredMap(destination.MapId);
  RequireOperation(world.CurrentMapId == loader.CurrentMapId() && destination.MapId != world.CurrentMapId &&
                       (registered || from_window),
                   "INTERIOR_ENTER_DESTINATION_NOT_REGISTERED");
  const VuldoWildernessInteriorRuntimeMapV01* interior = nullptr;
  // An unregistered destination is an interior behind a wilderness entrance. One that the router
  // already has is used again, and it is compiled from the current window only when none is found.
  if (!registered) {
    interior = router.FindWildernessInterior(destination.MapId);
    if (interior == nullptr)
      interior =
          &router.CompileWildernessInterior(world.CurrentMapId, binding.TransitionId, destination.MapId);
  }

  // The player's transform is projected first, so that the state captured next holds where the
  // player stands now.
  services_.Player->SynchronizePlayerTransformProjection();
  loader.CaptureCurrentState(world);
  // A copy, since the load makes the interior the current map, and the source's id, level and
  // position are still needed after that.
  const VuldoPersistentMapStateV01 source = world.RequireCurrent();
  // Resolved before the load, while the transition's own map is still the one loaded.
  const std::optional<VuldoBuildingReturnPlacementV01> placement =
      transition.TryResolveSelectedReciprocalReturn();
  RequireOperation(from_window || placement.has_value(), "INTERIOR_ENTER_SELECTED_DOORWAY_APPROACH_REQUIRED");
  // The facing for the way back comes from the doorway's approach. A wilderness entrance without
  // one uses the facing the player had on entering.
  VuldoMapReturnContextV01 context =
      ReturnContext(destination.MapId, source, binding.TransitionId,
                    placement ? placement->FacingHeading512 : source.PlayerFacing);

  MapLoadOrder order;
  order.MapId = destination.MapId;
  // A compiled interior brings its own arrival anchor. For a registered map the door's whole
  // destination id serves as the arrival.
  order.ArrivalId = interior != nullptr ? interior->ArrivalAnchorId : binding.DestinationId;
  const VuldoProductionMapLoadResultPrismV01 result =
      interior != nullptr ? router.LoadWildernessInterior(world, *interior, order)
                          : router.Load(world, order);
  RequireOperation(result.Result == VuldoProductionMapLoadResultPrismV01::Pass,
                   "INTERIOR_ENTER_DESTINATION_LOAD_FAILED");

  services_.Audio->ClearTransientSounds();
  // The interior is the current map after the load, so this is its state and no longer the
  // source's.
  VuldoPersistentMapStateV01& entered = world.RequireCurrent();
  // Registered buildings are turned in each case. Dens are left out because
  // FaceAwayFromLoadedInteriorExit throws when it finds no exit proxy.
  if (interior == nullptr || interior->Entrance.InteriorKind != DenKind) FaceAwayFromLoadedInteriorExit();
  // The sequence is raised only when the value really changes, so entering again under the same
  // terms leaves the state as it was.
  if (entered.Mode4Availability191D != lockpick_authorized) {
    entered.Mode4Availability191D = lockpick_authorized;
    ++entered.MutationSequence;
  }
  // Kept under the interior's id, which is where ActivateInteriorExit looks for it.
  world.KeepReturnContext(destination.MapId, context);
  context.Validate(destination.MapId, world);
  // The transition is recorded on the map that was left, because the door belongs to that map.
  WriteTransitionState(world.Maps.at(source.MapId), binding.TransitionId,
                       std::string(LastCommitted) + destination.MapId);
  world.Validate();
  // Only for an interior behind a wilderness entrance: the window the player came from, and will
  // go back to, is prepared while they are inside.
  if (IWildernessWindows* windows = router.WildernessWindows(); interior != nullptr && windows != nullptr)
    windows->StartWildernessRuntimePreparation(source.MapId);
  // The street is started only for a source that is neither a wilderness window nor a bootstrap
  // map, using the level the player left from.
  if (services_.Street != nullptr && !from_window &&
      !VuldoProductionMapLoaderV01::IsBootstrapMap(source.MapId))
    services_.Street->Start(destination.MapId, source.MapId, source.LastLevelId, world);
  TellQuestsOfArrival(*services_.Quests, result);
  services_.Session->Status = "ENTERED — " + destination.MapId;
  services_.Audio->PlaySemanticSound(DoorOpenSound);
}

// Turns the player away from the nearest exit of the interior just loaded. The exits' transition
// ids are gathered first, and then the interaction proxies in the scene are matched against them,
// since a proxy may belong to some other kind of transition.
void TransitionDirector::FaceAwayFromLoadedInteriorExit() {
  NormalizedMapPrismGenerator* generator = services_.Loader->CurrentGenerator();
  RequireOperation(generator != nullptr && services_.Rig != nullptr && generator->GeneratedRoot() != nullptr,
                   "INTERIOR_DOORWAY_FACING_PRODUCT_STATE_REQUIRED");
  std::set<std::string, std::less<>> exits;
  if (const NormalizedMapTransitionSet* transitions = TransitionSetOf(*generator))
    for (const NormalizedMapTransitionRecord& record : transitions->Transitions())
      if (const VuldoMapTransitionRuntimeV01* runtime = record.Runtime.Get();
          runtime != nullptr && runtime->Binding().Kind == Vocabulary::InteriorExit)
        exits.insert(runtime->Binding().TransitionId);
  std::vector<VuldoBuildingEntranceInteractionProxyV01*> proxies;
  // Inactive nodes are included, so an exit whose proxy is switched off is still found.
  generator->GeneratedRoot()->GetComponentsInChildren(proxies, engine::Inactive::Include);
  const engine::Vec3 player = services_.Rig->GetNode().Position();
  const VuldoBuildingEntranceInteractionProxyV01* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const VuldoBuildingEntranceInteractionProxyV01* proxy : proxies) {
    if (!exits.contains(proxy->TransitionId)) continue;
    const engine::Vec3 offset = proxy->GetNode().Position() - player;
    // Squared distance is enough for a comparison. The strict test below keeps the first of two
    // equally near proxies.
    const float distance = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
    if (distance < best) {
      best = distance;
      nearest = proxy;
    }
  }
  RequireOperation(nearest != nullptr, "INTERIOR_EXIT_INTERACTION_PROXY_REQUIRED");
  services_.Rig->SetSourceHeading(
      VuldoBuildingEntranceApproachResolverV01::FacingAwayFromFacadeHeading512(nearest->Direction));
}

// A path of its own for the palace of the main quest: it also needs the palace to be revealed in
// the campaign and the transition to be its entrance. The order of capture, load and recording is
// the same as in ActivateInteriorEnter.
void TransitionDirector::ActivateFinalCastrelPalaceEnter(VuldoMapTransitionRuntimeV01& transition) {
  VuldoProductionMapLoaderV01& loader = *services_.Loader;
  // Worked out first because the condition below calls Game(), which is reached only when there is
  // a game and a player.
  const bool state = services_.Session->game != nullptr && services_.Player != nullptr;
  RequireOperation(state && Game().QuestRuntime().MainCampaign.CastrelPalaceRevealed &&
                       IsFinalCastrelPalaceEntrance(transition) && loader.HasRegisteredMap(palace::MapId),
                   "FINAL_CASTREL_PALACE_ENTRY_PRECONDITION_FAILED");
  VuldoWorldRuntimeStateV01& world = Game().Universal.WorldRuntime;
  const VuldoMapTransitionTriggerBindingV01 binding = transition.Binding();
  services_.Player->SynchronizePlayerTransformProjection();
  loader.CaptureCurrentState(world);
  const VuldoPersistentMapStateV01 source = world.RequireCurrent();
  const std::optional<VuldoBuildingReturnPlacementV01> placement =
      transition.TryResolveSelectedReciprocalReturn();
  RequireOperation(placement.has_value(), "FINAL_PALACE_SELECTED_DOORWAY_APPROACH_REQUIRED");
  VuldoMapReturnContextV01 context =
      ReturnContext(std::string(palace::MapId), source, binding.TransitionId, placement->FacingHeading512);

  MapLoadOrder order;
  order.MapId = palace::MapId;
  // The arrival is always the quest entry of the palace map, built from the map's id and not taken
  // from the door's destination id.
  order.ArrivalId = std::string(palace::MapId) + ":arrival:QUEST_ENTRY";
  const VuldoProductionMapLoadResultPrismV01 result = services_.Router->Load(world, order);
  // The location is compared as well as the map, so a palace loaded under another location counts
  // as a failure.
  RequireOperation(result.Result == VuldoProductionMapLoadResultPrismV01::Pass &&
                       result.MapId == palace::MapId && result.LocationId == palace::LocationId,
                   "FINAL_CASTREL_PALACE_LOAD_FAILED");
  services_.Audio->ClearTransientSounds();
  // This context lasts until the player leaves by the exit, or until RunEndingReturn removes it
  // after the campaign.
  world.KeepReturnContext(std::string(palace::MapId), context);
  context.Validate(palace::MapId, world);
  WriteTransitionState(world.Maps.at(source.MapId), binding.TransitionId,
                       std::string(LastCommitted) + std::string(palace::MapId));
  world.Validate();
  TellQuestsOfArrival(*services_.Quests, result);
  services_.Session->Status = "ENTERED — FINAL CASTREL PALACE";
  services_.Audio->PlaySemanticSound(DoorOpenSound);
}

// Brings the player back to the map and place held in the interior's return context. The context
// is checked against the exit's destination before the load and removed only after it, so a failed
// exit leaves the way back in place.
void TransitionDirector::ActivateInteriorExit(VuldoMapTransitionRuntimeV01& transition) {
  RequireOperation(services_.Session->game != nullptr && services_.Rig != nullptr,
                   "INTERIOR_EXIT_PRODUCT_STATE_REQUIRED");
  VuldoWorldRuntimeStateV01& world = Game().Universal.WorldRuntime;
  const VuldoMapTransitionTriggerBindingV01 binding = transition.Binding();
  const VuldoMapRuntimeReturnDestinationV01 destination =
      VuldoMapTransitionDestinationRuntimeV01::ParseRuntimeReturn(binding.DestinationId);
  // The lookup goes by the interior named in the exit's destination, which must also be the
  // current map. An interior entered without a kept context cannot be left this way.
  const auto found = world.ReturnContextByDestinationMapId.find(destination.InteriorMapId);
  RequireOperation(
      world.CurrentMapId == destination.InteriorMapId && found != world.ReturnContextByDestinationMapId.end(),
      "INTERIOR_EXIT_RETURN_CONTEXT_REQUIRED");
  // A copy, because the entry is erased below while the source map's id is still needed for the
  // status.
  const VuldoMapReturnContextV01 context = found->second;
  context.Validate(destination.InteriorMapId, world);

  std::int32_t facing = context.SourceFacing;
  // Some contexts ask for the player's present heading instead of the stored one. The projection
  // comes first so that the heading read is up to date.
  if (context.PreserveCurrentFacingOnReturn) {
    if (services_.Player != nullptr) services_.Player->SynchronizePlayerTransformProjection();
    facing = Game().Dungeon.Player.FacingHeading & 511;
  }

  const std::optional<VuldoWildernessProductRuntimeV01::WindowMapId> window =
      VuldoWildernessProductRuntimeV01::TryParseMapId(context.SourceMapId);
  namespace interiors = VuldoWildernessInteriorProductRuntimeV01;
  // An exit may name its parent by a stable id in place of a window's map id. Such an id is
  // compared with the one resolved from the window's location; in any other case the parent must
  // equal the source map exactly.
  const bool stable_parent = destination.ParentMapId.starts_with(interiors::StableRuntimeParentMapIdPrefix);
  const bool parent_matches =
      window && stable_parent
          ? destination.ParentMapId == interiors::ResolveStableRuntimeParentMapId(window->LocationId)
          : destination.ParentMapId == context.SourceMapId;
  RequireOperation(parent_matches && world.Maps.contains(destination.InteriorMapId) &&
                       world.Maps.contains(context.SourceMapId),
                   "INTERIOR_EXIT_PARENT_IDENTITY_MISMATCH");
  const std::string interior_family = world.Maps.at(destination.InteriorMapId).MapFamily;

  MapLoadOrder order;
  order.MapId = context.SourceMapId;
  order.LevelId = context.SourceLevelId;
  // The saved position is given twice, as the cell to arrive at and as the exact point within it.
  // The entrance's own cell is named as the transition to suppress on arrival.
  order.ArrivalId = SourceCellId(context.SourceLevelId, context.SourcePosition);
  order.ExplicitPoint = context.SourcePosition;
  order.SuppressTransitionCellId = TransitionCellId(context.SourceLevelId, context.SourceTransitionId);
  VuldoProductionMapLoadResultPrismV01 result;
  // A wilderness window gets one attempt, and its errors go straight to the caller. The second
  // attempt below is only for other maps.
  if (window) {
    result = services_.Router->Load(world, order);
  } else {
    try {
      result = services_.Router->Load(world, order);
    } catch (const Error& error) {
      // Only an invalid explicit arrival is worth a second attempt. Any other error is thrown on
      // unchanged.
      if (error.Kind() != ErrorKind::InvalidOperation ||
          error.Message() != "MAP_LOAD_EXPLICIT_ARRIVAL_INVALID")
        throw;
      // The saved place outside is no longer one to stand on: a palace's door leads back to the cell before
      // its facade, any other to the entrance's own cell.
      if (VuldoPalaceRegistryV01::IsPalaceMapFamily(interior_family)) {
        // The approach is worked out from the parent's registered product, so it can be found
        // although the parent's load has just failed.
        const VuldoBuildingReturnPlacementV01 placement =
            PalaceReturnPlacement(*services_.Loader, world, context);
        order.ArrivalId = placement.ApproachCellId;
        order.ExplicitPoint = VuldoMapPositionV01{placement.VuldoX, placement.VuldoY};
      } else {
        order.ArrivalId = order.SuppressTransitionCellId;
        // With the point cleared, the entrance's cell alone decides where the player arrives.
        order.ExplicitPoint.reset();
      }
      // The second attempt has no fallback of its own, and its error reaches the caller with the
      // return context still kept.
      result = services_.Router->Load(world, order);
    }
  }
  RequireOperation(result.Result == VuldoProductionMapLoadResultPrismV01::Pass,
                   "INTERIOR_EXIT_PARENT_LOAD_FAILED");

  services_.Audio->ClearTransientSounds();
  // Set after the load, so the heading chosen above is the one the player ends up with.
  services_.Rig->SetSourceHeading(facing);
  // Recorded on the interior, because the exit belongs to it, with the outside map as the one
  // reached.
  WriteTransitionState(world.Maps.at(destination.InteriorMapId), binding.TransitionId,
                       std::string(LastCommitted) + context.SourceMapId);
  // The context serves one exit. Entering the interior again writes a new one.
  world.ReturnContextByDestinationMapId.erase(destination.InteriorMapId);
  world.Validate();
  TellQuestsOfArrival(*services_.Quests, result);
  services_.Session->Status = "RETURNED — " + context.SourceMapId;
  services_.Audio->PlaySemanticSound(DoorOpenSound);
}

}  // namespace vuldo
