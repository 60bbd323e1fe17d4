// The world flow on the sample world: the starting dungeon's gate to the home town, a shop entered and left
// across a save and a load, the name told on walking into a building, a dungeon's humanoids across a save
// and a load, a temple's opening hours, the shared texts and numbers of the transitions, and the doors of
// the palaces walked into.
#include <algorithm>
#include <cctype>
#include <chrono>

#include <fmt/format.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "base/random/rpg_rng.h"
#include "base/time/clock.h"
#include "classic_ui/hydrated_assets.h"
#include "classic_ui/menu_focus.h"
#include "classic_ui/renderer.h"
#include "engine/collision/body.h"
#include "engine/input/input_state.h"
#include "frontend/input/input_router.h"
#include "gameplay/controller/playable_controller.h"
#include "gameplay/controller/player_placing.h"
#include "gameplay/people/conversation.h"
#include "maps/model/entrance_approach.h"
#include "maps/model/map_ids.h"
#include "maps/model/package.h"
#include "maps/model/transitions.h"
#include "maps/settlements/exact_source_index.h"
#include "maps/settlements/interior_records.h"
#include "maps/state/destinations.h"
#include "maps/state/shift_gate.h"
#include "maps/state/terrain_mutations.h"
#include "maps/state/transition_traces.h"
#include "newgame/game_state.h"
#include "rules/combat/actor_state.h"
#include "rules/combat/ai_geometry.h"
#include "rules/play/player_state.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/transition_set.h"
#include "scene/loader/map_loader.h"
#include "scene/loader/map_preparation.h"
#include "settings/game_settings.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/map_world_session.h"
#include "shell/quests/citizen_dialogue_context.h"
#include "shell/save_slots.h"
#include "shell/world/automap_panel.h"
#include "shell/world/interior_lookahead.h"
#include "shell/world/map_router.h"
#include "shell/world/transition_director.h"
#include "shell/world/world_map_panel.h"
#include "shell/world/world_travel.h"
#include "source/coordinate_bridge.h"
#include "support/error_matchers.h"
#include "support/release/sample_release.h"
#include "world/automap/automap_compiler.h"
#include "world/automap/automap_records.h"
#include "world/calendar/world_clock.h"
#include "world/travel/travel_runtime.h"
#include "world/weather/weather.h"
#include "world_flow_fixture.h"

namespace vuldo {
namespace {

TEST_F(WorldFlowTest, TheGateLeadsHomeAndAShopIsLeftFacingAwayFromItsDoorAfterALoad) {
  NewGame();
  VuldoMapTransitionRuntimeV01* gate = nullptr;
  for (VuldoMapTransitionRuntimeV01* runtime : Transitions())
    if (runtime->Binding().TransitionId == VuldoStartingDungeonShiftGateIdentityV01::TransitionId)
      gate = runtime;
  ASSERT_NE(gate, nullptr);
  const VuldoStartingDungeonShiftGateStateV01 preselected = session.game->Universal.ShiftGate;
  ASSERT_TRUE(Use(*gate));
  ASSERT_EQ(world->Loader()->CurrentMapId(), preselected.DestinationMapId) << session.Status;
  EXPECT_EQ(session.ScreenState, VuldoGameStartScreenV01::Gameplay);
  EXPECT_FALSE(session.transitionInProgress);
  EXPECT_TRUE(session.game->Universal.ShiftGate.ActivationCommitted);
  EXPECT_TRUE(session.game->Dungeon.ExitActivated);
  EXPECT_EQ(session.game->Universal.WorldMap.CurrentLocationId, preselected.DestinationLocationId);
  EXPECT_TRUE(session.Status.starts_with("SHIFT GATE ARRIVAL — ")) << session.Status;
  // The gate's trace went through every phase of its own and ended with no failure.
  using Trace = VuldoSettlementTransitionTraceV01;
  const Trace& trace = Trace::Current();
  EXPECT_FALSE(trace.Active());
  EXPECT_EQ(trace.FirstFailure(), "");
  EXPECT_EQ(trace.DestinationMapId(), preselected.DestinationMapId);
  for (const std::string_view phase :
       {Trace::Phase01, Trace::Phase02, Trace::Phase03, Trace::Phase16, Trace::Phase17})
    EXPECT_TRUE(trace.PassedPhases().contains(std::string(phase))) << phase;

  // A shop at noon: the door chosen from outside leads in, and the player turns away from the way out.
  VuldoMapTransitionRuntimeV01* shop = Entrance("EQUIP");
  ASSERT_NE(shop, nullptr);
  const std::string shop_entrance = shop->Binding().TransitionId;
  const std::string town = world->Loader()->CurrentMapId();
  shop->SelectInteractionApproach(ProxyOf(shop_entrance));
  const std::optional<VuldoBuildingReturnPlacementV01> outside = shop->TryResolveSelectedReciprocalReturn();
  ASSERT_TRUE(outside.has_value());
  ASSERT_TRUE(Use(*shop));
  const std::string interior = world->Loader()->CurrentMapId();
  ASSERT_NE(interior, town) << session.Status;
  const VuldoWorldRuntimeStateV01& inside = session.game->Universal.WorldRuntime;
  ASSERT_TRUE(inside.ReturnContextByDestinationMapId.contains(interior));
  EXPECT_EQ(inside.ReturnContextByDestinationMapId.at(interior).SourceFacing, outside->FacingHeading512);
  EXPECT_EQ(inside.Maps.at(town).TransitionStateById.at(shop_entrance), "LAST_COMMITTED:" + interior);
  // Where the player stood outside when going in.
  const VuldoMapPositionV01 stood = inside.ReturnContextByDestinationMapId.at(interior).SourcePosition;

  // Saved inside and loaded in a new session: still inside, and the exit leads back out.
  world->CaptureForSave(session);
  const VuldoNewGameStateV01 saved = *session.game;
  world->Unload();
  session.ResetForSession();
  session.game = std::make_shared<VuldoNewGameStateV01>(saved);
  // As in a new run, the body stands at the scene's origin before the load.
  world->Rig()->GetNode().SetPosition({0.0f, 0.0f, 0.0f});
  world->EnterLoadedGame(session);
  Frames(2);
  ASSERT_EQ(world->Loader()->CurrentMapId(), interior);
  // Where the game was saved, facing as it was.
  EXPECT_EQ(session.game->Dungeon.Player.Position, saved.Dungeon.Player.Position);
  EXPECT_EQ(session.game->Dungeon.Player.FacingHeading, saved.Dungeon.Player.FacingHeading);
  VuldoMapTransitionRuntimeV01* exit = nullptr;
  for (VuldoMapTransitionRuntimeV01* runtime : Transitions())
    if (runtime->Binding().Kind == Vocabulary::InteriorExit) exit = runtime;
  ASSERT_NE(exit, nullptr);
  ASSERT_TRUE(Use(*exit));
  ASSERT_EQ(world->Loader()->CurrentMapId(), town) << session.Status;
  EXPECT_FALSE(session.game->Universal.WorldRuntime.ReturnContextByDestinationMapId.contains(interior));
  EXPECT_EQ(session.game->Dungeon.Player.FacingHeading, outside->FacingHeading512);
  EXPECT_NEAR(session.game->Dungeon.Player.Position.X, stood.X, 64);
  EXPECT_NEAR(session.game->Dungeon.Player.Position.Y, stood.Y, 64);
  EXPECT_EQ(session.Status, "RETURNED — " + town);
}

// A door whose other side is ready keeps the view in the transition's first frame instead of showing
// "Preparing game": a building of the town walked into, and the street once it is built whole while the
// player is inside. The gate out of the starting dungeon, and a door out whose street was not built
// ahead, show the caption; the flag is gone once the transition ends.
TEST_F(WorldFlowTest, ADoorWhoseOtherSideIsReadyKeepsTheViewInItsFirstFrame) {
  NewGame();
  VuldoMapTransitionRuntimeV01* gate = nullptr;
  for (VuldoMapTransitionRuntimeV01* runtime : Transitions())
    if (runtime->Binding().TransitionId == VuldoStartingDungeonShiftGateIdentityV01::TransitionId)
      gate = runtime;
  ASSERT_NE(gate, nullptr);
  // Activates the transition and tells whether its first frame keeps the view, then runs its frames.
  const auto keeps_view = [&](VuldoMapTransitionRuntimeV01& transition) {
    EXPECT_TRUE(world->Transitions()->TryActivateMapTransition(transition, Player()));
    const bool kept = session.transitionKeepsView;
    Frames(3);
    EXPECT_FALSE(session.transitionInProgress);
    EXPECT_FALSE(session.transitionKeepsView);
    return kept;
  };
  const auto exit_of_interior = [&]() -> VuldoMapTransitionRuntimeV01& {
    VuldoMapTransitionRuntimeV01* exit = nullptr;
    for (VuldoMapTransitionRuntimeV01* runtime : Transitions())
      if (runtime->Binding().Kind == Vocabulary::InteriorExit) exit = runtime;
    EXPECT_NE(exit, nullptr);
    return *exit;
  };
  EXPECT_FALSE(keeps_view(*gate));
  const std::string town = world->Loader()->CurrentMapId();
  ASSERT_EQ(town, session.game->Universal.ShiftGate.DestinationMapId) << session.Status;

  VuldoMapTransitionRuntimeV01* temple = Entrance("TEMPLE");
  ASSERT_NE(temple, nullptr);
  temple->SelectInteractionApproach(ProxyOf(temple->Binding().TransitionId));
  EXPECT_TRUE(keeps_view(*temple));
  const std::string interior = world->Loader()->CurrentMapId();
  ASSERT_NE(interior, town) << session.Status;
  VuldoMapPreparerV01& preparer = world->Loader()->Preparer();
  // Frames of play, with the step before the player's input that the shell's frame takes.
  for (int frame = 0; frame < 5000 && !preparer.AheadFinished(); ++frame) {
    Frames(1);
    world->BeforeGameplayInput(session);
  }
  ASSERT_TRUE(preparer.AheadFinished());
  EXPECT_TRUE(keeps_view(exit_of_interior()));
  ASSERT_EQ(world->Loader()->CurrentMapId(), town) << session.Status;

  // In again, saved and loaded there: the street outside is left to the door out, which builds it.
  temple = Entrance("TEMPLE");
  ASSERT_NE(temple, nullptr);
  temple->SelectInteractionApproach(ProxyOf(temple->Binding().TransitionId));
  EXPECT_TRUE(keeps_view(*temple));
  ASSERT_EQ(world->Loader()->CurrentMapId(), interior) << session.Status;
  world->CaptureForSave(session);
  const VuldoNewGameStateV01 saved = *session.game;
  world->Unload();
  session.ResetForSession();
  session.game = std::make_shared<VuldoNewGameStateV01>(saved);
  world->EnterLoadedGame(session);
  Frames(2);
  ASSERT_EQ(world->Loader()->CurrentMapId(), interior);
  ASSERT_FALSE(preparer.AheadFinished());
  EXPECT_FALSE(keeps_view(exit_of_interior()));
  EXPECT_EQ(world->Loader()->CurrentMapId(), town) << session.Status;
}

// A door's routine that waits for its second frame when the game ends is stopped with the session: it hands
// nothing back, and the game loaded after it walks through the same door as any other.
TEST_F(WorldFlowTest, ADoorWaitingWhenTheSessionEndsIsStoppedAndTheLoadedGameUsesItAgain) {
  NewGame();
  VuldoMapTransitionRuntimeV01* gate = nullptr;
  for (VuldoMapTransitionRuntimeV01* runtime : Transitions())
    if (runtime->Binding().TransitionId == VuldoStartingDungeonShiftGateIdentityV01::TransitionId)
      gate = runtime;
  ASSERT_NE(gate, nullptr);
  const std::string dungeon = world->Loader()->CurrentMapId();
  world->CaptureForSave(session);
  const VuldoNewGameStateV01 saved = *session.game;
  ASSERT_TRUE(world->Transitions()->TryActivateMapTransition(*gate, Player()));
  ASSERT_TRUE(world->Transitions()->RoutineRunning());

  world->Unload();
  EXPECT_FALSE(world->Transitions()->RoutineRunning());
  EXPECT_EQ(session.ScreenState, VuldoGameStartScreenV01::Transition);
  session.ResetForSession();
  session.game = std::make_shared<VuldoNewGameStateV01>(saved);
  world->EnterLoadedGame(session);
  Frames(2);
  ASSERT_EQ(world->Loader()->CurrentMapId(), dungeon) << session.Status;
  gate = nullptr;
  for (VuldoMapTransitionRuntimeV01* runtime : Transitions())
    if (runtime->Binding().TransitionId == VuldoStartingDungeonShiftGateIdentityV01::TransitionId)
      gate = runtime;
  ASSERT_NE(gate, nullptr);
  ASSERT_TRUE(world->Transitions()->TryActivateMapTransition(*gate, Player()));
  Frames(3);
  EXPECT_FALSE(session.transitionInProgress);
  EXPECT_EQ(world->Loader()->CurrentMapId(), session.game->Universal.ShiftGate.DestinationMapId)
      << session.Status;
}

// The interior behind the door that the player stands before and faces is made ahead, and entering builds
// it from what was made; turned away, or inside, nothing is held.
TEST_F(WorldFlowTest, TheInteriorBeforeThePlayerIsMadeAheadAndEnteredFromWhatWasMade) {
  NewGame();
  LeaveTheStartingDungeon();
  VuldoMapTransitionRuntimeV01* shop = Entrance("EQUIP");
  ASSERT_NE(shop, nullptr);
  const VuldoMapTransitionTriggerBindingV01 binding = shop->Binding();
  VuldoBuildingEntranceInteractionProxyV01* proxy = ProxyOf(binding.TransitionId);
  const std::string interior =
      VuldoMapTransitionDestinationRuntimeV01::ParseMapArrival(binding.DestinationId).MapId;
  InteriorLookahead& ahead = *world->Lookahead();
  const VuldoPoint2 at{proxy->ApproachX * 128 + 64, proxy->ApproachY * 128 + 64};
  const std::int32_t toward =
      VuldoOriginalAiMath::Heading(at, {binding.SourceX * 128 + 64, binding.SourceY * 128 + 64});

  // A frame of play, with the step before the player's input that the shell's frame takes.
  const auto play = [&] {
    Frames(1);
    world->BeforeGameplayInput(session);
  };

  world->Gameplay()->Placing->RestorePlayerTransform(at, (toward + 256) & 511);
  play();
  EXPECT_EQ(ahead.MapId(), "");
  world->Gameplay()->Placing->RestorePlayerTransform(at, toward);
  play();
  ASSERT_EQ(ahead.MapId(), interior);
  const VuldoRuntimeMapProductPtr made = ahead.Product();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->MapId, interior);

  shop->SelectInteractionApproach(proxy);
  ASSERT_TRUE(Use(*shop));
  ASSERT_EQ(world->Loader()->CurrentMapId(), interior) << session.Status;
  EXPECT_EQ(world->Loader()->CurrentGenerator()->LoadedPackage().get(), &*made->Package);
  play();
  EXPECT_EQ(ahead.MapId(), "");
}

// The creatures of a dungeon are made for the character's level on the first visit; a game saved among them
// loads with them as they were.
TEST_F(WorldFlowTest, AGameSavedAmongADungeonsHumanoidsLoads) {
  NewGame();
  LeaveTheStartingDungeon();
  const VuldoWorldLocationDefinitionV02& home =
      world->Locations()->Require(session.game->Universal.WorldMap.CurrentLocationId);
  const VuldoWorldLocationDefinitionV02* dungeon = nullptr;
  for (const VuldoWorldLocationDefinitionV02& location : world->Locations()->Locations)
    if (location.SourceSlot == 32 && location.ProvinceIndex == home.ProvinceIndex) dungeon = &location;
  ASSERT_NE(dungeon, nullptr);
  session.game->Universal.WorldMap.RevealedLocationIds.insert(dungeon->LocationId);
  world->Travel()->ExecuteWorldTravel(*dungeon, true);
  frame.Panels().CloseSourcePanel();
  ASSERT_EQ(world->Loader()->CurrentMapId(), dungeon->DestinationMapId) << session.Status;
  // The quests hear where the journey ended: the location, its map and the level it loaded.
  ASSERT_FALSE(quests.Events.empty());
  EXPECT_EQ(quests.Events.back(), fmt::format("PlayerTraveled|{}|{}|{}", dungeon->LocationId,
                                              dungeon->DestinationMapId, world->Loader()->CurrentLevelId()));
  Frames(2);

  world->CaptureForSave(session);
  const VuldoNewGameStateV01 saved = *session.game;
  std::size_t humanoids = 0;
  for (const auto& [id, text] :
       saved.Universal.WorldRuntime.Maps.at(dungeon->DestinationMapId).ActorStateById)
    humanoids += json::Read<VuldoActorRuntimeStateV01>(text).HumanoidGenerationInputs.has_value();
  ASSERT_GT(humanoids, 0u);
  world->Unload();
  session.ResetForSession();
  session.game = std::make_shared<VuldoNewGameStateV01>(saved);
  world->EnterLoadedGame(session);
  Frames(2);
  EXPECT_EQ(world->Loader()->CurrentMapId(), dungeon->DestinationMapId);
  EXPECT_EQ(session.ScreenState, VuldoGameStartScreenV01::Gameplay);
}

TEST_F(WorldFlowTest, ATempleAdmitsAtNoonAndIsClosedAtSixInTheEvening) {
  NewGame();
  for (VuldoMapTransitionRuntimeV01* runtime : Transitions()) {
    if (runtime->Binding().TransitionId == VuldoStartingDungeonShiftGateIdentityV01::TransitionId) {
      ASSERT_TRUE(Use(*runtime));
      break;
    }
  }
  VuldoMapTransitionRuntimeV01* temple = Entrance("TEMPLE");
  ASSERT_NE(temple, nullptr);
  temple->SelectInteractionApproach(ProxyOf(temple->Binding().TransitionId));
  const std::string town = world->Loader()->CurrentMapId();

  // The player is told which building is shut and when it opens, by the name its door bears on the map.
  const std::string building = temple->Binding().BuildingAccess->BuildingInstanceId;
  std::optional<std::string> sign;
  for (const VuldoAutomapBuildingLabelV02& label : world->Controller()->GetConversation().BuildingLabels(
           *world->Loader()
                ->RequireRegisteredProduct(town, session.game->Universal.WorldRuntime)
                ->Package.Shared()))
    if (label.BuildingId == building) sign = label.Text;
  ASSERT_TRUE(sign.has_value());

  session.game->Universal.WorldMap.WorldMinutes = SixInTheEvening;
  EXPECT_FALSE(Use(*temple));
  EXPECT_EQ(world->Loader()->CurrentMapId(), town);
  ASSERT_FALSE(frame.Messages().Messages().empty());
  EXPECT_EQ(frame.Messages().Messages().back(),
            *sign + " is closed. It is open from 6:00 in the morning to 6:00 in the evening.");

  session.game->Universal.WorldMap.WorldMinutes = Noon;
  EXPECT_TRUE(Use(*temple));
  EXPECT_NE(world->Loader()->CurrentMapId(), town) << session.Status;
}

// Walking into an inn, a shop or a temple names it as the town's map names its door; walking out says
// nothing.
TEST_F(WorldFlowTest, AnInnAShopAndATempleAreNamedOnEntering) {
  NewGame();
  LeaveTheStartingDungeon();
  const std::string town = world->Loader()->CurrentMapId();
  Conversation& talk = world->Controller()->GetConversation();
  quests.Refresh = [&] {
    talk.ClearCitizenDirectionsParentContext();
    if (const std::shared_ptr<const VuldoSettlementExactSourceIndexV01> index =
            world->Gameplay()->Settlements())
      BindCitizenDirectionsFromInterior(talk, *index, *world->Loader(), session.game->Universal.WorldRuntime,
                                        world->Loader()->CurrentMapId(), town);
  };
  const std::vector<VuldoAutomapBuildingLabelV02> labels =
      talk.BuildingLabels(*world->Loader()
                               ->RequireRegisteredProduct(town, session.game->Universal.WorldRuntime)
                               ->Package.Shared());

  for (const std::string_view family : {"TAVERN", "EQUIP", "TEMPLE"}) {
    SCOPED_TRACE(family);
    VuldoMapTransitionRuntimeV01* door = Entrance(family);
    ASSERT_NE(door, nullptr);
    const VuldoMapTransitionTriggerBindingV01 binding = door->Binding();
    std::optional<std::string> sign;
    for (const VuldoAutomapBuildingLabelV02& label : labels)
      if (label.LevelId == binding.LevelId && label.X == binding.SourceX && label.Y == binding.SourceY)
        sign = label.Text;
    ASSERT_TRUE(sign.has_value());
    door->SelectInteractionApproach(ProxyOf(binding.TransitionId));
    const std::vector<std::string> before = frame.Messages().Messages();
    ASSERT_TRUE(Use(*door));
    ASSERT_NE(world->Loader()->CurrentMapId(), town) << session.Status;
    ASSERT_EQ(frame.Messages().Messages().size(), before.size() + 1);
    EXPECT_EQ(frame.Messages().Messages().back(), *sign + ".");

    VuldoMapTransitionRuntimeV01* exit = nullptr;
    for (VuldoMapTransitionRuntimeV01* runtime : Transitions())
      if (runtime->Binding().Kind == Vocabulary::InteriorExit) exit = runtime;
    ASSERT_NE(exit, nullptr);
    const std::size_t inside = frame.Messages().Messages().size();
    ASSERT_TRUE(Use(*exit));
    ASSERT_EQ(world->Loader()->CurrentMapId(), town) << session.Status;
    EXPECT_EQ(frame.Messages().Messages().size(), inside);
  }
}

// An inn that the game remembers from another world, as a save of an older sample holds it, with a chest
// that the world's inn no longer has: its door refuses the player in words, the code stays on the status
// line, and what the game remembers of the inn is kept as it was.
TEST_F(WorldFlowTest, ABuildingRememberedFromAnotherWorldIsRefusedInWords) {
  NewGame();
  LeaveTheStartingDungeon();
  const std::string town = world->Loader()->CurrentMapId();
  const auto enter_inn = [&] {
    VuldoMapTransitionRuntimeV01* door = Entrance("TAVERN");
    if (door == nullptr) return false;
    door->SelectInteractionApproach(ProxyOf(door->Binding().TransitionId));
    return Use(*door);
  };
  ASSERT_TRUE(enter_inn());
  const std::string inn = world->Loader()->CurrentMapId();
  ASSERT_NE(inn, town) << session.Status;
  VuldoMapTransitionRuntimeV01* exit = nullptr;
  for (VuldoMapTransitionRuntimeV01* runtime : Transitions())
    if (runtime->Binding().Kind == Vocabulary::InteriorExit) exit = runtime;
  ASSERT_NE(exit, nullptr);
  ASSERT_TRUE(Use(*exit));
  ASSERT_EQ(world->Loader()->CurrentMapId(), town) << session.Status;

  VuldoPersistentMapStateV01& remembered = session.game->Universal.WorldRuntime.Maps.at(inn);
  remembered.PackageSha256 = std::string(64, '0');
  remembered.ContainerStateById[inn + ":L000:anchor:loot:99:99:map1:flat:99"] = "{}";
  const VuldoPersistentMapStateV01 before = remembered;
  enter_inn();
  EXPECT_EQ(world->Loader()->CurrentMapId(), town);
  ASSERT_FALSE(frame.Messages().Messages().empty());
  EXPECT_EQ(frame.Messages().Messages().back(), AnotherWorldPlaceText);
  EXPECT_NE(session.Status.find("PERSISTENT_MAP_PACKAGE_REBIND_INCOMPATIBLE:CONTAINER_MISSING"),
            std::string::npos)
      << session.Status;
  EXPECT_EQ(session.game->Universal.WorldRuntime.Maps.at(inn), before);
}

// The same for a journey by the world map back to a town remembered from another world: the player stays
// where the journey began, and no time passes.
TEST_F(WorldFlowTest, AJourneyToATownRememberedFromAnotherWorldIsRefusedInWords) {
  NewGame();
  LeaveTheStartingDungeon();
  const std::string town = world->Loader()->CurrentMapId();
  VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
  const VuldoWorldLocationDefinitionV02& home = world->Locations()->Require(map.CurrentLocationId);
  const VuldoWorldLocationDefinitionV02* dungeon = nullptr;
  for (const VuldoWorldLocationDefinitionV02& location : world->Locations()->Locations)
    if (location.SourceSlot == 32 && location.ProvinceIndex == home.ProvinceIndex) dungeon = &location;
  ASSERT_NE(dungeon, nullptr);
  map.RevealedLocationIds.insert(dungeon->LocationId);
  world->Travel()->ExecuteWorldTravel(*dungeon, false);
  frame.Panels().CloseSourcePanel();
  ASSERT_EQ(world->Loader()->CurrentMapId(), dungeon->DestinationMapId) << session.Status;

  VuldoPersistentMapStateV01& remembered = session.game->Universal.WorldRuntime.Maps.at(town);
  remembered.PackageSha256 = std::string(64, '0');
  remembered.ContainerStateById[town + ":L000:anchor:loot:99:99:map1:flat:99"] = "{}";
  const VuldoPersistentMapStateV01 before = remembered;
  const std::int64_t minutes = map.WorldMinutes;
  world->Travel()->ExecuteWorldTravel(home, false);
  EXPECT_EQ(world->Loader()->CurrentMapId(), dungeon->DestinationMapId);
  EXPECT_EQ(map.CurrentLocationId, dungeon->LocationId);
  EXPECT_EQ(map.WorldMinutes, minutes);
  ASSERT_FALSE(frame.Messages().Messages().empty());
  EXPECT_EQ(frame.Messages().Messages().back(), AnotherWorldPlaceText) << session.Status;
  EXPECT_NE(session.Status.find("PERSISTENT_MAP_PACKAGE_REBIND_INCOMPATIBLE:CONTAINER_MISSING"),
            std::string::npos)
      << session.Status;
  EXPECT_EQ(session.game->Universal.WorldRuntime.Maps.at(town), before);
}

TEST_F(WorldFlowTest, TheWorldMapOpensOnlyInTownAndAJourneyFoundBySearchArrivesAtTheQuotedDate) {
  NewGame();
  WorldMapPanel& map_panel = *world->WorldMap();
  map_panel.TryOpenWorldMap();
  EXPECT_FALSE(frame.Panels().AnyOpen());
  ASSERT_FALSE(frame.Messages().Messages().empty());
  EXPECT_EQ(frame.Messages().Messages().back(), "You cannot travel from here.");

  LeaveTheStartingDungeon();
  map_panel.TryOpenWorldMap();
  ASSERT_TRUE(frame.Panels().IsOpen(PanelId::WorldMap));
  VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
  EXPECT_EQ(map.State, VuldoWorldMapStateV01::ContinentalMap);

  // The home province, and a search for another of its revealed places by the first letters of its name.
  const VuldoWorldLocationDefinitionV02& home = world->Locations()->Require(map.CurrentLocationId);
  map.SelectedProvinceId = home.ProvinceId;
  map.State = VuldoWorldMapStateV01::ProvinceMap;
  map_panel.BeginWorldMapSearch(map, 1);
  const std::vector<const VuldoWorldLocationDefinitionV02*> all =
      world->Locations()->Search(home.ProvinceId, "", &map.RevealedLocationIds);
  const VuldoWorldLocationDefinitionV02* target = nullptr;
  for (const VuldoWorldLocationDefinitionV02* location : all)
    if (location->LocationId != home.LocationId &&
        location->LocationClass != VuldoWorldLocationClassV02::DungeonOrSpecial)
      target = location;
  ASSERT_NE(target, nullptr);
  const std::string query = target->DisplayName().substr(0, 4);
  for (const char letter : query) {
    VuldoClassicEventV01 key{.Kind = VuldoClassicEventKindV01::KeyDown,
                             .Character = static_cast<char32_t>(letter)};
    EXPECT_TRUE(map_panel.ApplyWorldMapSearchKey(map, all, key, 2));
  }
  EXPECT_EQ(map.SearchText, query);
  const std::vector<const VuldoWorldLocationDefinitionV02*> found =
      world->Locations()->Search(home.ProvinceId, map.SearchText, &map.RevealedLocationIds);
  std::size_t index = 0;
  while (index < found.size() && found[index] != target) ++index;
  ASSERT_LT(index, found.size());
  map.SearchResultIndex = static_cast<std::int32_t>(index);
  ASSERT_TRUE(map_panel.SelectWorldMapSearchResult(map, found));
  EXPECT_EQ(map.SelectedLocationId, target->LocationId);

  // The quoted arrival, then the journey.
  map.State = VuldoWorldMapStateV01::TravelConfirmation;
  const std::string quoted = map_panel.WorldMapTravelInformation(target);
  const std::size_t arrive = quoted.find("Arrive ");
  ASSERT_NE(arrive, std::string::npos) << quoted;
  const std::int64_t before = map.WorldMinutes;
  ASSERT_TRUE(map_panel.DispatchWorldMapTravelConfirmation(map, target));
  EXPECT_EQ(world->Loader()->CurrentMapId(), target->DestinationMapId) << session.Status;
  EXPECT_EQ(map.CurrentLocationId, target->LocationId);
  EXPECT_GT(map.WorldMinutes, before);
  EXPECT_NE(quoted.find(VuldoOriginalWorldClockRuntimeV01::FormatDateTime(map.WorldMinutes)),
            std::string::npos)
      << quoted;
  // The arrival notice is shown over the new place, and its lines are the player's messages.
  EXPECT_TRUE(frame.Panels().IsOpen(PanelId::EntryNotice));
  EXPECT_FALSE(world->Travel()->PendingArrivalMessages().has_value());
  EXPECT_EQ(session.Status, "WORLD TRAVEL ARRIVAL — " + target->DisplayName());
}

// Escape inside the world map is the map's own; only the continent's closes the map.
TEST_F(WorldFlowTest, EscapeInsideTheWorldMapIsTheMapsOwnAndOnlyTheContinentsCloses) {
  NewGame();
  LeaveTheStartingDungeon();
  VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
  const VuldoWorldLocationDefinitionV02& home = world->Locations()->Require(map.CurrentLocationId);
  const VuldoGameSettingsV01 settings;
  const engine::KeyCode escape = engine::KeyFromName("Escape");
  std::int64_t number = 100;
  const auto press = [&] {
    for (const bool down : {true, false}) {
      ++number;
      input.BeginFrame();
      if (down)
        input.OnKeyDown(escape, false);
      else
        input.OnKeyUp(escape);
      router.BeginFrame(number, 1.0 / 30.0, settings, VuldoBindingContextV01::Gameplay);
      const double now = static_cast<double>(number) / 30.0;
      frame.Frame(settings, number, 1.0 / 30.0, now, now, nullptr, 640, 400);
    }
  };
  // Inside the map the panel takes Escape to step back one state; play neither closes it nor pauses.
  for (const VuldoWorldMapStateV01 state :
       {VuldoWorldMapStateV01::ProvinceMap, VuldoWorldMapStateV01::LocationSelection,
        VuldoWorldMapStateV01::LocationInformation, VuldoWorldMapStateV01::TravelConfirmation,
        VuldoWorldMapStateV01::TravelExecution, VuldoWorldMapStateV01::LocationSearch}) {
    world->WorldMap()->TryOpenWorldMap();
    ASSERT_TRUE(frame.Panels().IsOpen(PanelId::WorldMap));
    map.State = state;
    map.SelectedProvinceId = home.ProvinceId;
    press();
    EXPECT_EQ(frame.Panels().ActivePanel(), PanelId::WorldMap) << static_cast<int>(state);
  }
  // On the continent Escape closes the map, and the next opens the pause menu.
  map.State = VuldoWorldMapStateV01::ContinentalMap;
  press();
  EXPECT_FALSE(frame.Panels().AnyOpen()) << frame.Panels().ActivePanel();
  press();
  EXPECT_EQ(frame.Panels().ActivePanel(), PanelId::Pause);
}

// With the pointer alone the horse takes the journey: the first press asks to confirm, a second sets out.
TEST_F(WorldFlowTest, TheHorsePressedTwiceSetsOutWithNoKey) {
  NewGame();
  LeaveTheStartingDungeon();
  WorldMapPanel& map_panel = *world->WorldMap();
  map_panel.TryOpenWorldMap();
  ASSERT_TRUE(frame.Panels().IsOpen(PanelId::WorldMap));
  VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
  const VuldoWorldLocationDefinitionV02& home = world->Locations()->Require(map.CurrentLocationId);
  const VuldoWorldLocationDefinitionV02* target = nullptr;
  for (const VuldoWorldLocationDefinitionV02* location :
       world->Locations()->Search(home.ProvinceId, "", &map.RevealedLocationIds))
    if (location->LocationId != home.LocationId &&
        location->LocationClass != VuldoWorldLocationClassV02::DungeonOrSpecial)
      target = location;
  ASSERT_NE(target, nullptr);
  map.SelectedProvinceId = home.ProvinceId;
  map.SelectedLocationId = target->LocationId;
  map.State = VuldoWorldMapStateV01::LocationSelection;

  auto resources =
      std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
  resources->Load();
  VuldoClassicGameStartRendererV01 renderer(resources);
  VuldoClassicInputOwnershipV01 ownership;
  std::int64_t number = 100;
  // One pass with a left press on the horse, at its logical (54, 167) on a 1280 x 800 screen, where the
  // picture stands at 4:3 in the middle, 1066 pixels wide from x 107 and four pixels high a logical one.
  const auto press_horse = [&] {
    ++number;
    frame.Panels().BeginFrame(number, static_cast<double>(number));
    const engine::Vec2 at{107.0f + 54.0f * 1066.0f / 320.0f, 167 * 4 + 2};
    engine::InterfaceEvent event{.Kind = engine::InterfaceEventKind::MouseDown, .Pointer = at};
    renderer.Presenter().BeginCall(&event, number, 0.0, 0.0, at, 1280, 800);
    ownership.ObservePointer(false);
    PanelDrawContext context{&renderer, renderer.Input().Pass(), frame.Panels(), &ownership};
    frame.Panels().DrawPanel(context);
    renderer.Presenter().EndCall();
  };
  press_horse();
  EXPECT_EQ(map.State, VuldoWorldMapStateV01::TravelConfirmation);
  EXPECT_EQ(map.CurrentLocationId, home.LocationId);
  press_horse();
  EXPECT_EQ(map.CurrentLocationId, target->LocationId) << session.Status;
  EXPECT_EQ(world->Loader()->CurrentMapId(), target->DestinationMapId) << session.Status;
}

// Played by keys, the continent opens on the player's own province, wherever it stands in the list; with a
// pointer, or once a province is chosen, or off the continent, nothing is chosen for them; with no known
// place, the first province.
TEST_F(WorldFlowTest, TheContinentOpensOnTheOwnProvinceForKeys) {
  NewGame();
  LeaveTheStartingDungeon();
  WorldMapPanel& panel = *world->WorldMap();
  panel.TryOpenWorldMap();
  VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
  const VuldoWorldLocationRegistryV02& registry = *world->Locations();
  ASSERT_TRUE(map.SelectedProvinceId.empty());
  // A place of the last province stands for the player's own.
  const std::string home = registry.Provinces.back().ProvinceId;
  ASSERT_NE(registry.Provinces.front().ProvinceId, home);
  const auto far =
      std::find_if(registry.Locations.begin(), registry.Locations.end(),
                   [&home](const VuldoWorldLocationDefinitionV02& at) { return at.ProvinceId == home; });
  ASSERT_NE(far, registry.Locations.end());
  map.CurrentLocationId = far->LocationId;

  EXPECT_EQ(panel.PreselectOwnProvince(map, true), nullptr);
  EXPECT_TRUE(map.SelectedProvinceId.empty());
  map.State = VuldoWorldMapStateV01::ProvinceMap;
  EXPECT_EQ(panel.PreselectOwnProvince(map, false), nullptr);
  map.State = VuldoWorldMapStateV01::ContinentalMap;
  const VuldoProvinceDefinitionV01* own = panel.PreselectOwnProvince(map, false);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->ProvinceId, home);
  EXPECT_EQ(map.SelectedProvinceId, home);

  map.SelectedProvinceId = registry.Provinces.front().ProvinceId;
  EXPECT_EQ(panel.PreselectOwnProvince(map, false), nullptr);
  EXPECT_EQ(map.SelectedProvinceId, registry.Provinces.front().ProvinceId);
  map.SelectedProvinceId.clear();
  map.CurrentLocationId = "NOWHERE";
  ASSERT_NE(panel.PreselectOwnProvince(map, false), nullptr);
  EXPECT_EQ(map.SelectedProvinceId, registry.Provinces.front().ProvinceId);
}

// On the province's map an arrow chooses a place as a press on it does, so that its name and its outline
// show at once: Down the first of the province, Up the last; the arrows then step on from it.
TEST_F(WorldFlowTest, AnArrowOnTheProvincesMapChoosesAPlace) {
  NewGame();
  LeaveTheStartingDungeon();
  WorldMapPanel& panel = *world->WorldMap();
  panel.TryOpenWorldMap();
  ASSERT_TRUE(frame.Panels().IsOpen(PanelId::WorldMap));
  VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
  const VuldoWorldLocationDefinitionV02& home = world->Locations()->Require(map.CurrentLocationId);
  const VuldoProvinceDefinitionV01* province = nullptr;
  for (const VuldoProvinceDefinitionV01& candidate : world->Locations()->Provinces)
    if (candidate.ProvinceId == home.ProvinceId) province = &candidate;
  ASSERT_NE(province, nullptr);
  const std::vector<const VuldoWorldLocationDefinitionV02*> visible =
      world->Locations()->Search(home.ProvinceId, "", &map.RevealedLocationIds);
  ASSERT_GE(visible.size(), 3u);
  std::int64_t number = 20;
  const auto arrow = [&](std::string_view key) {
    input.BeginFrame();
    input.OnKeyDown(engine::KeyFromName(key), false);
    input.OnKeyUp(engine::KeyFromName(key));
    router.BeginFrame(++number, 1.0 / 30.0, VuldoGameSettingsV01{}, VuldoBindingContextV01::Menu);
    const VuldoWorldLocationDefinitionV02* selected = world->Locations()->Find(map.SelectedLocationId);
    panel.HandleNavigation(map, province, visible, selected, nullptr, number);
    return map.SelectedLocationId;
  };
  const struct {
    std::string_view Key;
    const VuldoWorldLocationDefinitionV02* Chosen;
    const VuldoWorldLocationDefinitionV02* Next;
  } cases[] = {{"Down", visible.front(), visible[1]}, {"Up", visible.back(), visible[visible.size() - 2]}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    map.SelectedProvinceId = home.ProvinceId;
    map.SelectedLocationId.clear();
    map.State = VuldoWorldMapStateV01::ProvinceMap;
    EXPECT_EQ(arrow(c.Key), c.Chosen->LocationId);
    EXPECT_EQ(map.State, VuldoWorldMapStateV01::LocationSelection);
    EXPECT_EQ(arrow(c.Key), c.Next->LocationId);
  }
}

// The search types every letter of a name, also the S and W that step through the results when they go down,
// whether the player types one letter a frame or, as at a low frame rate, several in one frame.
TEST_F(WorldFlowTest, TheSearchTypesTheLettersThatAlsoWalk) {
  NewGame();
  LeaveTheStartingDungeon();
  WorldMapPanel& panel = *world->WorldMap();
  panel.TryOpenWorldMap();
  ASSERT_TRUE(frame.Panels().IsOpen(PanelId::WorldMap));
  VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
  const VuldoWorldLocationDefinitionV02& home = world->Locations()->Require(map.CurrentLocationId);
  // A revealed place of the province with an S or a W after its first letter.
  std::string name;
  for (const VuldoWorldLocationDefinitionV02* location :
       world->Locations()->Search(home.ProvinceId, "", &map.RevealedLocationIds))
    if (const std::string& candidate = location->DisplayName();
        name.empty() && candidate.find_first_of("swSW", 1) != std::string::npos &&
        candidate.find(' ') == std::string::npos)
      name = candidate;
  ASSERT_FALSE(name.empty());
  map.SelectedProvinceId = home.ProvinceId;
  map.State = VuldoWorldMapStateV01::ProvinceMap;
  std::int64_t number = 10;
  // One frame of the menu in which the letters go down, delivered as the interface pass does: each key
  // event, then the repaint.
  const auto type = [&](std::string_view letters) {
    ++number;
    const auto results = [&] {
      return world->Locations()->Search(home.ProvinceId, map.SearchText, &map.RevealedLocationIds);
    };
    for (VuldoClassicEventV01& event : TypeMenuFrame(letters, number))
      panel.HandleWorldMapSearchEntry(map, results(), &event, number);
    panel.HandleWorldMapSearchEntry(map, results(), nullptr, number);
  };
  for (const bool one_frame : {false, true}) {
    panel.BeginWorldMapSearch(map, number);
    if (one_frame) {
      type(name);
    } else {
      for (const char letter : name) type(std::string(1, letter));
    }
    EXPECT_EQ(map.SearchText, name) << (one_frame ? "in one frame" : "a letter a frame");
    EXPECT_EQ(map.SearchResultIndex, 0);
    EXPECT_EQ(map.State, VuldoWorldMapStateV01::LocationSearch);
  }
}

// The search typed into the game's text field: the field's text is the search's, Up and Down step through
// the results, its submit takes the result under the cursor or, with none, keeps the search open on its
// text; its cancel leaves the search, and leaving the map for the automap ends the field until the return.
class TypedWorldFlowTest : public WorldFlowTest {
 protected:
  TypedWorldFlowTest() : WorldFlowTest(false, true) {}
};

TEST_F(TypedWorldFlowTest, TheSearchIsTypedInTheTextField) {
  NewGame();
  LeaveTheStartingDungeon();
  WorldMapPanel& panel = *world->WorldMap();
  panel.TryOpenWorldMap();
  ASSERT_TRUE(frame.Panels().IsOpen(PanelId::WorldMap));
  VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
  const VuldoWorldLocationDefinitionV02& home = world->Locations()->Require(map.CurrentLocationId);
  const auto results = [&] {
    return world->Locations()->Search(home.ProvinceId, map.SearchText, &map.RevealedLocationIds);
  };
  const std::vector<const VuldoWorldLocationDefinitionV02*> all = results();
  ASSERT_GE(all.size(), 2u);
  map.SelectedProvinceId = home.ProvinceId;
  std::int64_t number = 10;
  const auto pass = [&](std::optional<VuldoClassicEventV01> event) {
    panel.HandleWorldMapSearchEntry(map, results(), event ? &*event : nullptr, ++number);
  };
  const auto key = [](VuldoClassicKeyV01 k) {
    return VuldoClassicEventV01{.Kind = VuldoClassicEventKindV01::KeyDown, .Key = k};
  };
  const auto type = [&](std::string_view letters) {
    for (const char c : letters) text.Type(static_cast<unsigned char>(c));
  };
  const struct {
    const char* Name;
    std::function<void()> Give;
    VuldoWorldMapStateV01 State;
    // The location taken; none when no result was.
    const VuldoWorldLocationDefinitionV02* Taken;
  } cases[] = {
      {"the second result by Down and submit",
       [&] {
         pass(key(VuldoClassicKeyV01::Down));
         text.Submit();
       },
       VuldoWorldMapStateV01::LocationSelection, all[1]},
      {"a name typed and submit",
       [&] {
         type(all.back()->DisplayName());
         pass(std::nullopt);
         text.Submit();
       },
       VuldoWorldMapStateV01::LocationSelection, all.back()},
      {"nothing found", [&] { type("~~~"), text.Submit(); }, VuldoWorldMapStateV01::LocationSearch, nullptr},
      {"left", [&] { type("a"), text.Cancel(); }, VuldoWorldMapStateV01::ProvinceMap, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    map.State = VuldoWorldMapStateV01::ProvinceMap;
    map.SelectedLocationId.clear();
    panel.BeginWorldMapSearch(map, ++number);
    ASSERT_EQ(text.Context(), VuldoTextEntryContextV01::MapSearch);
    pass(std::nullopt);
    // A key that comes to the panel types nothing of its own.
    pass(VuldoClassicEventV01{.Kind = VuldoClassicEventKindV01::KeyDown, .Character = U'q'});
    EXPECT_EQ(map.SearchText, "");
    c.Give();
    pass(std::nullopt);
    EXPECT_EQ(map.State, c.State);
    if (c.Taken != nullptr) {
      EXPECT_EQ(map.SelectedLocationId, c.Taken->LocationId);
    }
    if (c.State == VuldoWorldMapStateV01::LocationSearch) {
      EXPECT_EQ(text.Context(), VuldoTextEntryContextV01::MapSearch);
      EXPECT_EQ(text.Text(), "~~~");
      EXPECT_EQ(map.SearchText, "~~~");
      // To the automap and back: the field closes and opens again on the search.
      frame.Panels().SwitchSourcePanel(PanelId::Automap);
      EXPECT_FALSE(text.Active());
      frame.Panels().SwitchSourcePanel(PanelId::WorldMap);
      pass(std::nullopt);
      EXPECT_EQ(text.Text(), "~~~");
      text.Cancel();
      pass(std::nullopt);
    }
    EXPECT_FALSE(text.Active());
  }
}

TEST_F(WorldFlowTest, ALethalJourneyEndsInDeathAtTheOrigin) {
  NewGame();
  LeaveTheStartingDungeon();
  const std::string town = world->Loader()->CurrentMapId();
  VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
  const VuldoWorldLocationDefinitionV02& home = world->Locations()->Require(map.CurrentLocationId);
  const VuldoWorldLocationDefinitionV02* target = nullptr;
  for (const VuldoWorldLocationDefinitionV02* location :
       world->Locations()->Search(home.ProvinceId, "", &map.RevealedLocationIds))
    if (location->LocationId != home.LocationId) target = location;
  ASSERT_NE(target, nullptr);
  // 10 health every 20 minutes: a character of 50 dies 100 minutes into any journey of days.
  VuldoGlobalRpgStateV01& rpg = session.game->Rpg;
  rpg.Health = 50;
  rpg.ActiveEffects.push_back({.EffectId = 0,
                               .ResourceSubtype = 1,
                               .ElementId = 1,
                               .Magnitude = -10,
                               .RemainingTicks = 100000,
                               .PeriodicIntervalMinutes = 20,
                               .MinutesUntilNextPulse = 20,
                               .SourceKind = "POISON"});
  // The moment of death, as the travel rules project it on copies.
  VuldoGlobalRpgStateV01 copy = rpg;
  const VuldoOriginalTravelPlanV03 plan = VuldoOriginalTravelRuntimeV03::Plan(
      map, copy, *world->Locations(), *world->Terrain(), target->LocationId);
  const auto death = VuldoOriginalTravelRuntimeV03::ProjectLethalInterruption(map, copy, plan);
  ASSERT_TRUE(death.has_value());
  ASSERT_LT(death->ProjectedWorldMinutes, plan.ProjectedWorldMinutes);
  world->WorldMap()->TryOpenWorldMap();
  world->Travel()->ExecuteWorldTravel(*target, true);
  EXPECT_EQ(world->Loader()->CurrentMapId(), town);
  EXPECT_EQ(map.CurrentLocationId, home.LocationId);
  EXPECT_EQ(map.WorldMinutes, death->ProjectedWorldMinutes);
  EXPECT_EQ(rpg.Health, 0);
  EXPECT_FALSE(frame.Panels().IsOpen(PanelId::WorldMap));
  EXPECT_EQ(frame.Messages().Messages().back(), "You did not survive the journey.");
  EXPECT_EQ(session.Status, "WORLD TRAVEL INTERRUPTED BY DEATH");
}

TEST_F(WorldFlowTest, TheSearchTakesSixtyFourPrintableCharactersAndOneEnterConfirmsOnce) {
  NewGame();
  WorldMapPanel& panel = *world->WorldMap();
  VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
  panel.BeginWorldMapSearch(map, 1);
  for (int i = 0; i < 65; ++i) {
    VuldoClassicEventV01 key{.Kind = VuldoClassicEventKindV01::KeyDown, .Character = U'a'};
    panel.ApplyWorldMapSearchKey(map, {}, key, 2);
  }
  EXPECT_EQ(map.SearchText, std::string(64, 'a'));
  VuldoClassicEventV01 control{.Kind = VuldoClassicEventKindV01::KeyDown, .Character = U'\t'};
  EXPECT_FALSE(panel.ApplyWorldMapSearchKey(map, {}, control, 2));
  VuldoClassicEventV01 enter{.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::Return};
  EXPECT_TRUE(panel.ApplyWorldMapSearchKey(map, {}, enter, 3));
  EXPECT_EQ(map.State, VuldoWorldMapStateV01::LocationSearch);

  VuldoClassicEventV01 again{.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::Return};
  EXPECT_TRUE(panel.ConsumeWorldMapConfirm(&again, false, 4));
  EXPECT_FALSE(panel.ConsumeWorldMapConfirm(&again, true, 4));
  EXPECT_TRUE(panel.ConsumeWorldMapConfirm(nullptr, true, 5));
}

TEST_F(WorldFlowTest, AStoryDungeonsStairsChangeLevelWithoutBouncingBackAndItsExitOpensTheWorldMap) {
  NewGame();
  const VuldoWorldLocationDefinitionV02* dungeon = nullptr;
  for (const VuldoWorldLocationDefinitionV02& location : world->Locations()->Locations)
    if (location.RequiresQuestDiscovery() && location.Active() && dungeon == nullptr) dungeon = &location;
  ASSERT_NE(dungeon, nullptr);
  VuldoWorldRuntimeStateV01& state = session.game->Universal.WorldRuntime;
  world->Loader()->CaptureCurrentState(state);
  MapLoadOrder order;
  order.MapId = dungeon->DestinationMapId;
  ASSERT_EQ(world->Router()->Load(state, order).Result, "PASS");
  Frames(2);

  // The exit of the first level: the player is set back before it and the world map opens.
  VuldoMapTransitionRuntimeV01* exit = nullptr;
  for (VuldoMapTransitionRuntimeV01* runtime : Transitions())
    if (runtime->Binding().Kind == Vocabulary::DungeonExit) exit = runtime;
  ASSERT_NE(exit, nullptr);
  ASSERT_TRUE(Use(*exit));
  EXPECT_TRUE(frame.Panels().IsOpen(PanelId::WorldMap)) << session.Status;
  EXPECT_EQ(session.game->Universal.WorldMap.State, VuldoWorldMapStateV01::ContinentalMap);
  EXPECT_EQ(session.Status, "DUNGEON EXIT — WORLD MAP");
  EXPECT_EQ(world->Loader()->CurrentMapId(), dungeon->DestinationMapId);
  frame.Panels().CloseSourcePanel();

  VuldoMapTransitionRuntimeV01* stairs = nullptr;
  for (VuldoMapTransitionRuntimeV01* runtime : Transitions())
    if (runtime->Binding().Kind == Vocabulary::LevelDown || runtime->Binding().Kind == Vocabulary::LevelUp)
      stairs = runtime;
  ASSERT_NE(stairs, nullptr);
  const VuldoMapTransitionTriggerBindingV01 used = stairs->Binding();
  const std::string to = VuldoMapTransitionDestinationRuntimeV01::ParseCell(used.DestinationId).LevelId;
  ASSERT_NE(world->Loader()->CurrentLevelId(), to);
  ASSERT_TRUE(Use(*stairs));
  EXPECT_EQ(world->Loader()->CurrentLevelId(), to) << session.Status;
  EXPECT_EQ(session.Status, used.Kind + " — " + to);
  EXPECT_EQ(state.Maps.at(dungeon->DestinationMapId).TransitionStateById.at(used.TransitionId),
            "COMMITTED:" + used.DestinationId);
  // Standing on the arrival's own stairs does not send the player back.
  Frames(30);
  EXPECT_EQ(world->Loader()->CurrentLevelId(), to);
  EXPECT_FALSE(session.transitionInProgress);
  // Nor does the shell take them when asked directly before the player has stepped off: nothing changes.
  VuldoMapTransitionRuntimeV01* back = nullptr;
  for (VuldoMapTransitionRuntimeV01* runtime : Transitions())
    if (runtime->Trigger().Arming() == VuldoMapTransitionArmingV01::Suppressed) back = runtime;
  ASSERT_NE(back, nullptr);
  const std::string status = session.Status;
  EXPECT_FALSE(Use(*back));
  EXPECT_EQ(world->Loader()->CurrentLevelId(), to);
  EXPECT_EQ(session.ScreenState, VuldoGameStartScreenV01::Gameplay);
  EXPECT_EQ(session.Status, status);
  EXPECT_FALSE(session.transitionInProgress);
}

TEST_F(WorldFlowTest, ACompletedCampaignReturnsThePlayerFromTheFinalPalaceToTheCapitalOnce) {
  NewGame();
  VuldoWorldRuntimeStateV01& state = session.game->Universal.WorldRuntime;
  world->Loader()->CaptureCurrentState(state);
  MapLoadOrder order;
  order.MapId = VuldoQuestPalaceMapCompilerV01::MapId;
  ASSERT_EQ(world->Router()->Load(state, order).Result, "PASS");
  Frames(2);
  EXPECT_FALSE(world->Transitions()->MainQuestEndingReturnRequired());

  session.game->QuestRuntime().MainCampaign.CampaignComplete = true;
  ASSERT_TRUE(world->Transitions()->MainQuestEndingReturnRequired());
  EXPECT_TRUE(world->TryBeginMainQuestEndingReturn(session));
  EXPECT_EQ(session.ScreenState, VuldoGameStartScreenV01::Transition);
  Frames(3);
  EXPECT_EQ(world->Loader()->CurrentMapId(), VuldoQuestPalaceMapCompilerV01::CastrelCityMapId)
      << session.Status;
  EXPECT_EQ(session.ScreenState, VuldoGameStartScreenV01::Gameplay);
  EXPECT_EQ(session.Status, "RETURNED TO CASTREL CITY");
  EXPECT_EQ(session.game->Universal.WorldMap.State, VuldoWorldMapStateV01::Closed);
  EXPECT_EQ(state.Maps.at(std::string(VuldoQuestPalaceMapCompilerV01::MapId))
                .TransitionStateById.at(std::string(TransitionDirector::EndingReturnMarker)),
            "LAST_COMMITTED:" + std::string(VuldoQuestPalaceMapCompilerV01::CastrelCityMapId));
  EXPECT_FALSE(world->Transitions()->MainQuestEndingReturnRequired());
}

TEST_F(WorldFlowTest, TheArrivalCellIsTheWalkableCellUnderThePointOrOneThatMagicOpened) {
  NewGame();
  const VuldoNormalizedMapPackage& package = *world->Loader()->CurrentGenerator()->LoadedPackage();
  const VuldoNormalizedCell* open = nullptr;
  const VuldoNormalizedCell* solid = nullptr;
  for (const VuldoNormalizedCell& cell : package.CellRegistry()) {
    if (open == nullptr && VuldoMapTransitionDestinationRuntimeV01::IsWalkable(cell)) open = &cell;
    if (solid == nullptr && cell.Solid) solid = &cell;
  }
  ASSERT_TRUE(open != nullptr && solid != nullptr);
  const auto centre = [](const VuldoNormalizedCell& cell) {
    return VuldoMapPositionV01{cell.X * 128 + 64, cell.Y * 128 + 64};
  };
  EXPECT_EQ(MapRouter::CellIdAt(package, open->LevelId, centre(*open), nullptr), open->CellId);
  EXPECT_THROW((void)MapRouter::CellIdAt(package, solid->LevelId, centre(*solid), nullptr), Error);
  EXPECT_THROW((void)MapRouter::CellIdAt(package, open->LevelId, {-200, 64}, nullptr), Error);

  VuldoPersistentMapStateV01 state;
  state.MapId = "ANOTHER-MAP";
  EXPECT_THROW((void)MapRouter::CellIdAt(package, open->LevelId, centre(*open), &state), Error);
  state.MapId = package.Identity.MapId;
  EXPECT_THROW((void)MapRouter::CellIdAt(package, solid->LevelId, centre(*solid), &state), Error);
  // A wall that magic took away can be stood in.
  state.TerrainMutationByKey.insert_or_assign(
      VuldoTerrainMagicRuntimeV01::MutationKey(solid->LevelId, solid->X, solid->Y, "WALL"), "ABSENT");
  EXPECT_EQ(MapRouter::CellIdAt(package, solid->LevelId, centre(*solid), &state), solid->CellId);
}

TEST(WorldMapPanelHits, TheNearestBoxWinsThenTheLowerSlotAndTheRightEdgeIsOutside) {
  VuldoWorldLocationDefinitionV02 a;
  a.WorldX = 100;
  a.WorldY = 50;
  a.SourceSlot = 3;
  VuldoWorldLocationDefinitionV02 b = a;
  b.SourceSlot = 1;
  VuldoWorldLocationDefinitionV02 c = a;
  c.WorldX = 104;
  c.SourceSlot = 0;
  EXPECT_EQ(WorldMapPanel::SelectVisibleWorldLocationAt({&a, &b}, {100, 50}), &b);
  EXPECT_EQ(WorldMapPanel::SelectVisibleWorldLocationAt({&a, &c}, {101, 50}), &a);
  EXPECT_EQ(WorldMapPanel::SelectVisibleWorldLocationAt({&a}, {109, 50}), nullptr);
  EXPECT_EQ(WorldMapPanel::SelectVisibleWorldLocationAt({&a}, {91, 43}), &a);
  EXPECT_EQ(WorldMapPanel::SelectVisibleWorldLocationAt({&a}, {100, 56}), nullptr);
}

TEST(InteriorLookahead, TheNearestDoorOfTheLevelWithinReachThatThePlayerFacesIsAhead) {
  using Door = InteriorLookahead::Door;
  const std::vector<Door> doors = {{"L", 9, 10, "EAST"},
                                   {"L", 11, 10, "WEST"},
                                   {"L", 10, 11, "NEAR"},
                                   {"M", 10, 11, "BELOW"},
                                   {"L", 20, 20, "FAR"}};
  // Headings: 0 along +Y, 128 along +X, 256 along -Y, 384 along -X.
  const struct {
    const char* Level;
    std::int32_t X, Y, Heading;
    const char* Ahead;
  } cases[] = {
      {"L", 10, 12, 256, "NEAR"},   // straight ahead, nearer than the two beside it
      {"L", 10, 12, 0, ""},         // turned away
      {"M", 10, 12, 256, "BELOW"},  // another level's door
      {"L", 10, 8, 0, "EAST"},      // two doors as near and as much ahead: the first of them
      {"L", 10, 8, 80, "WEST"},     // turned toward the one to the west
      {"L", 10, 14, 256, ""},       // three cells off
      {"L", 20, 22, 256, "FAR"},    // two cells off
      {"L", 23, 20, 384, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} {},{} {}", c.Level, c.X, c.Y, c.Heading));
    const VuldoLoaderPlayerPoseV01 pose{{c.X * 128 + 64, c.Y * 128 + 64}, c.Heading};
    const Door* door = InteriorLookahead::DoorAhead(doors, c.Level, pose);
    EXPECT_EQ(door != nullptr ? door->MapId : "", c.Ahead);
  }
}

TEST(TransitionTexts, CellIdsHeadingsAndAccessMessages) {
  EXPECT_EQ(TransitionDirector::TransitionCellId("L", 5, 48), "L:cell:05:48");
  EXPECT_EQ(TransitionDirector::TransitionCellId("M:L000", "M:L000:transition:dungeon-exit:46:48"),
            "M:L000:cell:46:48");
  EXPECT_EQ(TransitionDirector::SourceCellId("L", {5 * 128 + 64, 48 * 128}), "L:cell:05:48");
  for (const auto& [level, x] : {std::pair{"", 1}, std::pair{"L", -1}}) {
    SCOPED_TRACE(x);
    EXPECT_THROW((void)TransitionDirector::TransitionCellId(level, x, 0), Error);
  }
  // A return cell is taken only from a transition of the level the player left, at a real cell.
  const struct {
    const char* Level;
    const char* TransitionId;
    const char* Code;
  } refused[] = {
      {"M:L001", "M:L000:transition:interior-enter:46:48", "INTERIOR_TRANSITION_ID_INVALID"},
      {"M:L000", "M:L000:wilderness-gate:046:048:GATE", "INTERIOR_TRANSITION_ID_INVALID"},
      {"M:L000", "M:L000:transition:46:48", "INTERIOR_TRANSITION_ID_INVALID"},
      {"", ":transition:interior-enter:46:48", "INTERIOR_TRANSITION_ID_INVALID"},
      {"M:L000", "M:L000:transition:interior-enter:46:x", "INTERIOR_TRANSITION_COORDINATES_INVALID"},
      {"M:L000", "M:L000:transition:interior-enter:-1:48", "INTERIOR_TRANSITION_COORDINATES_INVALID"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.TransitionId);
    EXPECT_VULDO_ERROR(TransitionDirector::TransitionCellId(c.Level, c.TransitionId),
                       ErrorKind::InvalidOperation, c.Code);
  }
  for (const auto& [level, position] :
       {std::pair{"", VuldoMapPositionV01{64, 64}}, std::pair{"L", VuldoMapPositionV01{-1, 64}}}) {
    SCOPED_TRACE(position.X);
    EXPECT_VULDO_ERROR(TransitionDirector::SourceCellId(level, position), ErrorKind::InvalidOperation,
                       "INTERIOR_RETURN_SOURCE_POSITION_INVALID");
  }

  const struct {
    float Yaw;
    std::int32_t Heading;
  } headings[] = {{0.0f, 0}, {90.0f, 128}, {-90.0f, 384}, {359.9f, 0}, {720.0f + 180.0f, 256}};
  for (const auto& [yaw, heading] : headings) {
    SCOPED_TRACE(yaw);
    EXPECT_EQ(TransitionDirector::HeadingOfYaw(yaw), heading);
  }

  const struct {
    const char* Outcome;
    const char* Message;
  } messages[] = {
      {"CLOSED_BY_TIME_POLICY", "CLOSED"},
      {"ORDINARY_LOCKED", "LOCKED"},
      {"KEY_REQUIRED", "KEY REQUIRED"},
      {"SPECIAL_ACCESS_RESTRICTED", "ENTRY RESTRICTED"},
      {"NONENTERABLE_SOURCE_STRUCTURE", "That structure cannot be entered."},
      {"UNRESOLVED_FAIL_CLOSED", "That passage cannot be entered."},
  };
  for (const auto& [outcome, message] : messages) {
    VuldoBuildingAccessDecisionV01 decision;
    decision.Outcome = outcome;
    EXPECT_EQ(TransitionDirector::ProjectBuildingAccessMessage(decision), message);
  }
  VuldoBuildingAccessDecisionV01 open;
  open.Outcome = "OPEN_AND_ENTERABLE";
  EXPECT_THROW((void)TransitionDirector::ProjectBuildingAccessMessage(open), Error);

  // A building shut by its hours: its name when known, and the hours in the clock's words.
  const VuldoBuildingAccessBindingV01 temple =
      VuldoBuildingAccessPolicyRuntimeV01::CreateExteriorEntryBinding("temple-1", "TEMPLE", 3, "test");
  const VuldoBuildingAccessBindingV01 store =
      VuldoBuildingAccessPolicyRuntimeV01::CreateExteriorEntryBinding("store-1", "EQUIP", 4, "test");
  const VuldoBuildingAccessBindingV01 guild =
      VuldoBuildingAccessPolicyRuntimeV01::CreateExteriorEntryBinding("guild-1", "MAGE", 5, "test");
  VuldoBuildingAccessBindingV01 hourless = temple;
  hourless.OpeningMinuteOfDay.reset();
  hourless.ClosingMinuteOfDay.reset();
  constexpr std::int64_t ClosedDayNoon = 199 * 1440 + 720;
  const struct {
    const VuldoBuildingAccessBindingV01& Binding;
    std::int64_t Minutes;
    std::optional<std::string_view> Name;
    std::string_view Message;
  } closed[] = {
      {temple, SixInTheEvening, "The Lantern Shrine",
       "The Lantern Shrine is closed. It is open from 6:00 in the morning to 6:00 in the evening."},
      {temple, 300, std::nullopt, "Closed. Open from 6:00 in the morning to 6:00 in the evening."},
      {temple, 300, " ", "Closed. Open from 6:00 in the morning to 6:00 in the evening."},
      {store, ClosedDayNoon, "Brannock's Wares",
       "Brannock's Wares is closed today. It is open from 6:00 in the morning to 6:00 in the evening on "
       "other days."},
      {store, SixInTheEvening, "Brannock's Wares",
       "Brannock's Wares is closed. It is open from 6:00 in the morning to 6:00 in the evening."},
      {hourless, SixInTheEvening, "The Lantern Shrine", "The Lantern Shrine is closed."},
      // Known only by its family's word, a building is "the" one.
      {guild, SixInTheEvening, "Mages Guild",
       "The Mages Guild is closed. It is open from 6:00 in the morning to 6:00 in the evening."},
      {temple, SixInTheEvening, "Temple",
       "The temple is closed. It is open from 6:00 in the morning to 6:00 in the evening."},
      {hourless, SixInTheEvening, "Temple", "The temple is closed."},
  };
  for (const auto& c : closed) {
    SCOPED_TRACE(c.Message);
    // A binding without hours is not a sound one to evaluate: the temple's decides for it.
    const VuldoBuildingAccessDecisionV01 decision = VuldoBuildingAccessPolicyRuntimeV01::Evaluate(
        c.Binding.OpeningMinuteOfDay ? c.Binding : temple, c.Minutes);
    ASSERT_EQ(decision.Outcome, "CLOSED_BY_TIME_POLICY");
    EXPECT_EQ(TransitionDirector::ClosedBuildingMessage(c.Binding, decision, c.Name), c.Message);
  }

  // The den seed packs the continental corner: x in the high half, y's low 16 bits in the low half.
  EXPECT_EQ(MapRouter::ProvinceSeed(2, 3, 4), ((2u << 16) | 3u) * 4u);
  EXPECT_EQ(MapRouter::ProvinceSeed(1, -1, 1), (1u << 16) | 0xFFFFu);
}

TEST_F(WorldFlowTest, AClickThatComesDownAndUpBetweenTwoFramesStillSwings) {
  session.ResetForSession();
  auto game = std::make_shared<VuldoNewGameStateV01>();
  game->Rpg.Derived.MaximumHealth = game->Rpg.Health = 30;
  game->Rpg.Derived.MaximumFatigueStored = game->Rpg.FatigueStored = 40;
  session.game = game;
  world->EnterNewGame(session);
  frame.BindWorld(world->Gameplay(), world->Rig());
  frame.ApplySimulationPause(false);
  const VuldoGameSettingsV01 settings;
  std::int64_t number = 0;
  // One frame of the game's own, with what the player did since the last.
  const auto step = [&](const auto& events) {
    ++number;
    input.BeginFrame();
    events();
    router.BeginFrame(number, 1.0 / 30.0, settings, VuldoBindingContextV01::Gameplay);
    const double now = static_cast<double>(number) / 30.0;
    frame.Frame(settings, number, 1.0 / 30.0, now, now, nullptr, 640, 400);
    Frames(1);
  };
  const auto nothing = [] {};
  const engine::KeyCode ready = engine::KeyFromName("Q");
  step([&] {
    input.OnKeyDown(ready, false);
    input.OnKeyUp(ready);
  });
  for (int i = 0; i < 30; ++i) step(nothing);
  const VuldoPlayerStateV01& player = session.game->Dungeon.Player;
  ASSERT_EQ(player.WeaponState, VuldoWeaponState::ReadyIdle);

  step([&] {
    input.OnMouseButton(0, true, {320, 200});
    input.OnMouseButton(0, false, {320, 200});
  });
  step(nothing);
  EXPECT_EQ(player.WeaponState, VuldoWeaponState::Attacking);
}

// The Escape that skips the vision or a film ends it in the frame in which play goes on; play does not take
// the same press for the pause menu.
TEST_F(WorldFlowTest, TheEscapeThatEndsAFilmDoesNotAlsoPauseTheGame) {
  session.ResetForSession();
  auto game = std::make_shared<VuldoNewGameStateV01>();
  game->Rpg.Derived.MaximumHealth = game->Rpg.Health = 30;
  game->Rpg.Derived.MaximumFatigueStored = game->Rpg.FatigueStored = 40;
  session.game = game;
  world->EnterNewGame(session);
  frame.BindWorld(world->Gameplay(), world->Rig());
  frame.ApplySimulationPause(false);
  const VuldoGameSettingsV01 settings;
  const engine::KeyCode escape = engine::KeyFromName("Escape");
  std::int64_t number = 100;
  const auto press = [&](bool taken_by_the_film) {
    ++number;
    input.BeginFrame();
    input.OnKeyDown(escape, false);
    router.BeginFrame(number, 1.0 / 30.0, settings, VuldoBindingContextV01::Gameplay);
    if (taken_by_the_film) {
      ASSERT_TRUE(router.ConsumeSourceMenuBack());
    }
    const double now = static_cast<double>(number) / 30.0;
    frame.Frame(settings, number, 1.0 / 30.0, now, now, nullptr, 640, 400);
    input.BeginFrame();
    input.OnKeyUp(escape);
    ++number;
    router.BeginFrame(number, 1.0 / 30.0, settings, VuldoBindingContextV01::Gameplay);
    frame.Frame(settings, number, 1.0 / 30.0, now, now, nullptr, 640, 400);
  };
  press(true);
  EXPECT_FALSE(frame.Panels().AnyOpen()) << frame.Panels().ActivePanel();
  press(false);
  EXPECT_EQ(frame.Panels().ActivePanel(), PanelId::Pause);
}

class ArrivingWorldFlowTest : public WorldFlowTest {
 protected:
  ArrivingWorldFlowTest() : WorldFlowTest(true) {}
};

// Each door of a palace, the front on the town's rim and the gate before it, walked into from the street
// until the body stops, opens to the interact key: a front or gate is an edge whose door the body reaches
// inside its own cell, past where the door of a shop would answer. A city, a town and a village.
TEST_F(ArrivingWorldFlowTest, APalaceDoorWalkedIntoOpensToTheInteractKey) {
  NewGame(30);
  LeaveTheStartingDungeon();
  IAtlasReview* review = world->AtlasReview();
  ASSERT_NE(review, nullptr);
  for (const std::string_view town :
       {"VULDO-MAP-LOCATION-P07-S05", "VULDO-MAP-LOCATION-P00-S08", "VULDO-MAP-LOCATION-P00-S16"}) {
    SCOPED_TRACE(town);
    std::string result;
    ASSERT_TRUE(review->TryArriveAtMap(town, result)) << result;
    std::vector<std::string> doors;
    for (VuldoMapTransitionRuntimeV01* runtime : Transitions()) {
      const VuldoMapTransitionTriggerBindingV01& binding = runtime->Binding();
      if (binding.Kind == Vocabulary::InteriorEnter && binding.BuildingAccess &&
          VuldoSettlementInteriorInstanceCompilerV01::IsPalaceFamily(binding.BuildingAccess->BuildingFamily))
        doors.push_back(binding.TransitionId);
    }
    // Two cards of the front and two of the gate.
    EXPECT_EQ(doors.size(), 4u);
    for (const std::string& door : doors) {
      SCOPED_TRACE(door);
      if (world->Loader()->CurrentMapId() != town) {
        ASSERT_TRUE(review->TryArriveAtMap(town, result)) << result;
      }
      const VuldoBuildingEntranceInteractionProxyV01* proxy = ProxyOf(door);
      ASSERT_NE(proxy, nullptr);
      namespace Resolver = VuldoBuildingEntranceApproachResolverV01;
      namespace Bridge = VuldoCoordinateBridgeV01;
      const std::int32_t toward = (Resolver::FacingAwayFromFacadeHeading512(proxy->Direction) + 256) & 511;
      const VuldoPoint2 street{proxy->ApproachX * Bridge::VuldoUnitsPerCell + Bridge::HalfCellVuldoUnits,
                               proxy->ApproachY * Bridge::VuldoUnitsPerCell + Bridge::HalfCellVuldoUnits};
      session.game->Dungeon.Player.Position = street;
      world->Gameplay()->Placing->RestorePlayerTransform(street, toward);
      Frames(2);
      for (int i = 0; i < 45; ++i) {
        world->Adapter()->Move(0.0f, 1.0f, false, 1.0f / 30.0f, false, 8, false);
        Frames(1);
      }
      world->Aim()->TryInteract(false);
      Frames(3);
      EXPECT_TRUE(world->Loader()->CurrentMapId().ends_with("-PALACE")) << session.Status;
    }
  }
}

}  // namespace
}  // namespace vuldo
