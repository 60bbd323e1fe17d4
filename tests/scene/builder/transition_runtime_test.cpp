/*
 * Runs transition and wilderness gate components in a small scene and watches what reaches the
 * shell through a recording sink. A test places the player's body in map coordinates, lets a frame
 * pass or calls an activation method directly, and then reads the sink's list and the component's
 * counters. The sink decides who counts as an entrant and whether an activation is accepted, so
 * tests steer it through its fields. Arming carries over between steps: a fired or suppressed
 * transition stays quiet until it is bound again or the player has left.
 */
#include "scene/builder/transition_runtime.h"

#include <gtest/gtest.h>

#include "engine/collision/body.h"
#include "engine/collision/collider.h"
#include "scene/builder/wilderness_gate.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

// The shell's side of both sinks: the player is whatever lies under `Player`.
struct RecordingSink final : IVuldoMapTransitionActivationSinkV01, IVuldoWildernessGateActivationSinkV01 {
  // Not owned; the fixture points it at the player's root node before a collider is judged.
  engine::Node* Player = nullptr;
  // When false, an activation is refused and leaves Fired unchanged, so Fired lists accepted
  // activations in the order they came.
  bool Accepts = true;
  std::vector<std::string> Fired;

  bool IsMapTransitionEntrant(const engine::Collider& collider) override {
    // The test is membership in the hierarchy under Player, so a collider on a child node such as
    // the fixture's body counts as the player.
    return VuldoMapTransitionRuntimeV01::IsOwnedByCanonicalPlayerHierarchy(Player, &collider);
  }
  bool TryActivateMapTransition(VuldoMapTransitionRuntimeV01& transition, const engine::Collider&) override {
    if (Accepts) Fired.push_back(transition.Binding().TransitionId);
    return Accepts;
  }
  bool IsWildernessGateEntrant(const engine::Collider& collider) override {
    return VuldoMapTransitionRuntimeV01::IsOwnedByCanonicalPlayerHierarchy(Player, &collider);
  }
  bool TryActivateWildernessGate(VuldoWildernessGateRuntimeV01& gate, const engine::Collider&) override {
    if (Accepts) Fired.push_back(gate.GateId);
    return Accepts;
  }
};

// A stair at cell (4, 4). ActivationPolicy keeps its default, with which the stair fires on
// contact in the tests below.
VuldoNormalizedTransition Stair() {
  VuldoNormalizedTransition t;
  t.TransitionId = "M:L000:stair:004:004";
  t.LevelId = "M:L000";
  t.X = 4;
  t.Y = 4;
  t.Kind = "LEVEL_DOWN";
  t.DestinationId = "M:L001:cell:004:004";
  return t;
}

// Builds the hierarchy the runtime expects: map root, then the transitions node, then one node per
// transition. The body hangs under a separate player root, outside the map.
class TransitionRuntime : public testing::SceneTest {
 protected:
  TransitionRuntime() {
    // The map root is moved, so that the cell test must go through its transform.
    root.SetPosition({100.0f, 0.0f, -50.0f});
    sink.Player = &player_root;
    body = &scene.CreateNode("body", &player_root).AddComponent<engine::Body>();
  }

  // A transition object at its cell with a trigger box as the builder makes for a stair wall.
  VuldoMapTransitionRuntimeV01& AddTransition(const VuldoNormalizedTransition& t) {
    engine::Node& node = scene.CreateNode(t.TransitionId, &transitions);
    // The box is centred at height 1 and is 2 high, so it spans heights 0 to 2 and holds the
    // body's 0.2. On the ground it covers 3.5 to 4.5 on both axes for cell (4, 4).
    node.SetLocalPosition({static_cast<float>(t.X), 1.0f, static_cast<float>(t.Y)});
    auto& trigger = node.AddComponent<engine::BoxCollider>();
    trigger.SetTrigger(true);
    trigger.SetSize({1.0f, 2.0f, 1.0f});
    auto& runtime = node.AddComponent<VuldoMapTransitionRuntimeV01>();
    runtime.Bind(t);
    // Tests that need a transition without a sink must clear this binding afterwards.
    runtime.BindActivationSink(&sink);
    return runtime;
  }

  void PlaceBodyAtCell(float x, float z) {
    // The position is given in the map frame and set in the world: with the root at (100, 0, -50),
    // cell (4, 4) becomes (104, 0.2, -46). The frame that follows lets the triggers notice the
    // move.
    body->GetNode().SetPosition(root.TransformPoint({x, 0.2f, z}));
    Frame();
  }

  // Members are initialised in declaration order, so root must stand before transitions, which
  // takes it as parent. The base class supplies the scene and is constructed before them.
  engine::Node& root = scene.CreateNode("GENERATED__M");
  engine::Node& transitions = scene.CreateNode("GENERATED_TRANSITIONS", &root);
  engine::Node& player_root = scene.CreateNode("player");
  engine::Body* body = nullptr;
  RecordingSink sink;
};

TEST_F(TransitionRuntime, AStairFiresOnceWhenWalkedIntoAndASuppressedOneOnlyAfterLeavingAndComingBack) {
  auto& runtime = AddTransition(Stair());
  // Starts outside the box, so the next move is a real entry.
  PlaceBodyAtCell(2.0f, 2.0f);
  PlaceBodyAtCell(4.0f, 4.0f);
  EXPECT_EQ(sink.Fired, std::vector<std::string>{"M:L000:stair:004:004"});
  // Leaving does not make a fired stair ready again, so the second entry adds nothing.
  PlaceBodyAtCell(2.0f, 2.0f);
  PlaceBodyAtCell(4.0f, 4.0f);
  EXPECT_EQ(sink.Fired.size(), 1u);

  // A successful Bind resets the arming to ready, which lets the same component go through the
  // suppressed case too.
  runtime.Bind(Stair());
  runtime.SuppressUntilPlayerExit();
  // The body is still inside the 3.5 to 4.5 box at z = 4.1, so this is no exit and the stair stays
  // suppressed.
  PlaceBodyAtCell(4.0f, 4.1f);
  EXPECT_EQ(sink.Fired.size(), 1u);
  PlaceBodyAtCell(2.0f, 2.0f);
  EXPECT_EQ(runtime.Trigger().Arming(), VuldoMapTransitionArmingV01::Ready);
  PlaceBodyAtCell(4.0f, 4.0f);
  EXPECT_EQ(sink.Fired.size(), 2u);
}

// Arrival by stairs puts the player beside the stairs back or on them; only the one on them is held back.
TEST_F(TransitionRuntime, AnArrivalHoldsAStairBackOnlyWhileThePlayerStandsInIt) {
  const struct {
    const char* name;
    float x, z;
    std::size_t fired_on_first_walk_in;
  } cases[] = {
      {"beside the stairs", 5.0f, 4.0f, 1u},
      {"on the stairs", 4.0f, 4.0f, 0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The sink is shared by both cases, so the first one's entry must be cleared.
    sink.Fired.clear();
    auto stair = Stair();
    stair.TransitionId += c.name;
    auto& runtime = AddTransition(stair);
    // The body is moved without running a frame, so that the arrival is handled before the trigger
    // can see the overlap. With PlaceBodyAtCell the stair would fire before it could be held back.
    body->GetNode().SetPosition(root.TransformPoint({c.x, 0.2f, c.z}));
    runtime.SuppressOnArrival(body);
    Frame();
    EXPECT_TRUE(sink.Fired.empty());
    // For the case on the stairs this is the exit that re-arms it; for the one beside them it is
    // just a step further away.
    PlaceBodyAtCell(6.0f, 4.0f);
    PlaceBodyAtCell(4.0f, 4.0f);
    EXPECT_EQ(sink.Fired.size(), 1u);
    // The next case puts another stair at the same cell, and this one must not answer there as
    // well.
    runtime.GetNode().SetActive(false);
    PlaceBodyAtCell(c.x, c.z);
  }
}

TEST_F(TransitionRuntime, AnArrivalHoldsASpecialWallBackUntilThePlayerLeavesItsApproach) {
  auto wall = Stair();
  wall.ActivationPolicy = "FORWARD_COLLISION_SPECIAL_WALL";
  wall.SourceApproachX = 4;
  wall.SourceApproachY = 5;
  wall.SourceApproachDirection = "S";
  // Binding refuses a special wall whose heading delta is 0.
  wall.HeadingDelta512 = 256;
  auto& runtime = AddTransition(wall);
  // At z = 5.4 the body still counts as standing in approach cell (4, 5); at 6.4 it does not.
  body->GetNode().SetPosition(root.TransformPoint({4.0f, 0.2f, 5.4f}));
  runtime.SuppressOnArrival(body);
  // The direction points from cell (4, 5) to the wall at (4, 4), which is -z, so suppression is
  // what refuses this attempt.
  EXPECT_FALSE(runtime.TryActivateFromForwardCollision(body, {0.0f, 0.0f, -1.0f}, 1.0f));
  body->GetNode().SetPosition(root.TransformPoint({4.0f, 0.2f, 6.4f}));
  // Leaving the approach has to be reported by this call; no frame runs here to bring an exit
  // event.
  runtime.RefreshForwardCollisionRearm(body);
  body->GetNode().SetPosition(root.TransformPoint({4.0f, 0.2f, 5.4f}));
  EXPECT_TRUE(runtime.TryActivateFromForwardCollision(body, {0.0f, 0.0f, -1.0f}, 1.0f));
}

TEST_F(TransitionRuntime, AColliderOutsideThePlayersRigNeitherFiresNorCounts) {
  auto& runtime = AddTransition(Stair());
  engine::Node& rat = scene.CreateNode("rat");
  rat.AddComponent<engine::Body>();
  rat.SetPosition(root.TransformPoint({4.0f, 0.2f, 4.0f}));
  Frame();
  EXPECT_TRUE(sink.Fired.empty());
  // An entrant the sink does not recognise is turned away before the attempt is counted.
  EXPECT_EQ(runtime.Trigger().ActivationAttemptCount(), 0);
}

TEST_F(TransitionRuntime, ASpecialWallFindsTheEntrantsCellThroughTheMapFrame) {
  auto wall = Stair();
  wall.ActivationPolicy = "FORWARD_COLLISION_SPECIAL_WALL";
  wall.SourceApproachX = 4;
  wall.SourceApproachY = 5;
  wall.SourceApproachDirection = "S";
  wall.HeadingDelta512 = 256;
  auto& runtime = AddTransition(wall);
  // Standing in the approach cell south of the wall: the wall lies toward -z of the map frame.
  body->GetNode().SetPosition(root.TransformPoint({4.2f, 0.2f, 5.1f}));
  // In the world the body stands at (104.2, 0.2, -44.9). Only after the root's offset is taken off
  // does that give cell (4, 5).
  EXPECT_TRUE(runtime.IsInSourceApproachCell(body));
  // Facing +z is facing away from the wall. The refusal does not spend the trigger, so the next
  // call can succeed.
  EXPECT_FALSE(runtime.TryActivateFromForwardCollision(body, {0.0f, 0.0f, 1.0f}, 1.0f));
  EXPECT_TRUE(runtime.TryActivateFromForwardCollision(body, {0.0f, 0.0f, -1.0f}, 1.0f));
  EXPECT_FALSE(runtime.TryActivateFromForwardCollision(nullptr, {0.0f, 0.0f, -1.0f}, 1.0f));
}

TEST_F(TransitionRuntime, WithoutASinkNothingFires) {
  auto t = Stair();
  t.Kind = "INTERIOR_EXIT";
  t.ActivationPolicy = "CONTACT_INTERACT";
  auto& runtime = AddTransition(t);
  // Undoes the binding made by AddTransition. The refusal that follows leaves the trigger ready,
  // as the accepted call after it shows.
  runtime.BindActivationSink(nullptr);
  EXPECT_FALSE(runtime.TryActivateFromInteraction(body));
  runtime.BindActivationSink(&sink);
  EXPECT_TRUE(runtime.TryActivateFromInteraction(body));
}

TEST_F(TransitionRuntime, TheMapFrameIsTheGrandparentWhenNoRootIsSet) {
  auto& runtime = AddTransition(Stair());
  // The transition's parent is the transitions node and that node's parent is the map root. An
  // explicit CoordinateMapRoot takes precedence over this.
  EXPECT_EQ(runtime.MapFrame(), &root);
  engine::Node& other = scene.CreateNode("other");
  runtime.CoordinateMapRoot = engine::Handle<engine::Node>(other);
  EXPECT_EQ(runtime.MapFrame(), &other);
}

TEST_F(TransitionRuntime, AProxyBindsOnlyToAnInteractionEntranceOneStepFromItsFacade) {
  VuldoNormalizedTransition t = Stair();
  t.Kind = "INTERIOR_ENTER";
  t.ActivationPolicy = "CONTACT_INTERACT";
  VuldoBuildingEntranceApproachV01 approach;
  approach.TransitionId = t.TransitionId;
  approach.LevelId = t.LevelId;
  approach.Direction = "S";
  approach.DeltaY = 1;
  approach.ApproachX = 4;
  approach.ApproachY = 5;
  approach.ApproachCellId = "M:L000:cell:004:005";

  auto& proxy = scene.CreateNode("proxy").AddComponent<VuldoBuildingEntranceInteractionProxyV01>();
  // With DeltaX and DeltaY both 1 the step is diagonal. Each of the two bad pairs breaks one
  // condition: this step, or the transition's kind.
  auto diagonal = approach;
  diagonal.DeltaX = 1;
  auto stair = t;
  stair.Kind = "LEVEL_DOWN";
  for (const auto& [transition, a] : {std::pair{t, diagonal}, std::pair{stair, approach}})
    EXPECT_VULDO_ERROR(proxy.Bind(transition, a), ErrorKind::InvalidOperation,
                       "BUILDING_ENTRANCE_INTERACTION_PROXY_BINDING_INVALID");
  // A refused Bind leaves the proxy unbound, without part of the rejected data.
  EXPECT_TRUE(proxy.TransitionId.empty());

  proxy.Bind(t, approach);
  auto& runtime = AddTransition(t);
  // Passes the approach held by the proxy on to the runtime's trigger, which then reports (4, 5),
  // one step south of the facade at (4, 4).
  runtime.SelectInteractionApproach(&proxy);
  EXPECT_EQ(runtime.Trigger().SelectedApproach().ApproachCellId, "M:L000:cell:004:005");
}

TEST_F(TransitionRuntime, AGateCountsWhatReachedItsSink) {
  auto& gate = scene.CreateNode("wall").AddComponent<VuldoWildernessGateRuntimeV01>();
  gate.Bind("M", "M:L000", 5, 7, "DLGT.IMG", VuldoWildernessGateDirectionV01::SettlementToWilderness, "TEST");
  // The id joins map, level, the cell padded to three digits and the gate image, so two gates on
  // one level differ by cell.
  EXPECT_EQ(gate.GateId, "M:M:L000:wilderness-gate:005:007:DLGT.IMG");

  // Without a sink the call fails before it counts as an attempt. With one, attempts count
  // whatever the answer, and the accepted count grows only on a yes.
  EXPECT_FALSE(gate.TryActivateFromInteraction(body));
  EXPECT_EQ(gate.ActivationAttemptCount, 0);
  gate.BindActivationSink(&sink);
  sink.Accepts = false;
  EXPECT_FALSE(gate.TryActivateFromInteraction(body));
  EXPECT_EQ(gate.ActivationAttemptCount, 1);
  EXPECT_EQ(gate.AcceptedActivationCount, 0);
  sink.Accepts = true;
  EXPECT_TRUE(gate.TryActivateFromInteraction(body));
  EXPECT_EQ(gate.AcceptedActivationCount, 1);
  EXPECT_EQ(sink.Fired, std::vector<std::string>{gate.GateId});
}

TEST_F(TransitionRuntime, AGateRefusesABindingThatNamesNoGateOfItsDirection) {
  auto& gate = scene.CreateNode("wall").AddComponent<VuldoWildernessGateRuntimeV01>();
  const auto out = VuldoWildernessGateDirectionV01::SettlementToWilderness;
  const struct {
    const char* Name;
    const char* Map;
    const char* Level;
    int X;
    const char* Asset;
    const char* Authority;
  } cases[] = {
      {"blank map", " ", "M:L000", 5, "DLGT.IMG", "TEST"},
      {"blank level", "M", "", 5, "DLGT.IMG", "TEST"},
      {"negative cell", "M", "M:L000", -1, "DLGT.IMG", "TEST"},
      {"no gate image", "M", "M:L000", 5, "WALL1.IMG", "TEST"},
      {"blank authority", "M", "M:L000", 5, "DLGT.IMG", ""},
  };
  // The gate is reused for all rows, so an id left behind by one refused binding would show in the
  // next check. A map name of one space counts as blank.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_VULDO_ERROR(gate.Bind(c.Map, c.Level, c.X, 7, c.Asset, out, c.Authority),
                       ErrorKind::InvalidOperation, "WILDERNESS_GATE_BINDING_INVALID");
    EXPECT_TRUE(gate.GateId.empty());
  }
}

}  // namespace
}  // namespace vuldo
