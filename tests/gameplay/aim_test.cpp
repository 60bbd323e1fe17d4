#include "gameplay/body/aim.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "body_scene.h"
#include "gameplay/body/eye.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/actors/population_collision.h"
#include "scene/actors/population_fixture.h"
#include "scene/actors/population_objects.h"
#include "scene/actors/quests/quest_actor_binding.h"
#include "scene/builder/prism_generator.h"

namespace vuldo {
namespace {

using engine::Vec3;

class RecordingInteractions final : public IVuldoInteractionHostV01 {
 public:
  bool HandleUniversalProductRoute(VuldoUniversalProductRouteV02&) override { return Record("route"); }
  bool HandleInteraction(VuldoPopulationInteractionRuntime& i) override {
    return Record("use " + i.StableInstanceId);
  }
  bool HandleStealInteraction(VuldoPopulationInteractionRuntime& i) override {
    return Record("steal " + i.StableInstanceId);
  }
  bool InteractWithActor(VuldoPopulationActorRuntime&) override { return Record("actor"); }
  bool InteractWithCorpse(VuldoPopulationActorRuntime&) override { return Record("corpse"); }
  bool RemainsHoldNothing(const VuldoPopulationActorRuntime&) const override { return EmptyRemains; }
  bool TryOpenDoorFromReview(std::int32_t, Vec3) override { return Record("door"); }
  VuldoTheftTransactionReceiptV01 TryLockpickDoorFromReview(std::int32_t, Vec3) override {
    Record("lockpick");
    return {};
  }
  bool TryLockpickBuildingTransition(VuldoMapTransitionRuntimeV01&) override { return Record("building"); }
  std::optional<std::int64_t> CurrentWorldMinute() const override { return 600; }
  std::optional<std::string> InspectDoorState(std::string_view) override { return std::nullopt; }
  std::optional<std::string> ItemSourceName(std::string_view item_id) const override {
    if (item_id == "VULDO-ITEM-LONGSWORD") return "LONG_SWORD";
    return std::nullopt;
  }

  bool Record(std::string call) {
    Calls.push_back(std::move(call));
    return true;
  }
  std::vector<std::string> Calls;
  // Whether remains not yet searched would give nothing to a search.
  bool EmptyRemains = false;
};

class AimTest : public testing::BodySceneTest {
 protected:
  AimTest() : rig(Rig({0, 0, 0})), adapter(&rig, &body_host, 0, 0, nullptr), aim(adapter, interactions) {}

  // A population object with a box collider of `size` at `at`.
  VuldoPopulationInteractionRuntime& Object(Vec3 at, VuldoPopulationInteractionKind kind, std::string id,
                                            float size = 0.3f) {
    engine::Node& node = Box(at, Vec3(size));
    auto& interaction = node.AddComponent<VuldoPopulationInteractionRuntime>();
    interaction.Kind = kind;
    interaction.StableInstanceId = std::move(id);
    return interaction;
  }
  // A living rat with its body, standing at `feet`.
  VuldoPopulationActorRuntime& Foe(Vec3 feet) {
    VuldoActorInstance rat;
    rat.StableInstanceId = "crypt:L000:rat";
    rat.MapId = "crypt";
    rat.SourceRecordId = "RAT.DFA#flat:3";
    rat.ActorTemplateId = "VULDO-ACTOR-RAT-V01";
    rat.PresentationSourceAssetId = "RAT.DFA";
    rat.HostilityFaction = "HOSTILE_CREATURE";
    rat.ActivationState = "ACTIVE_HOSTILE";
    VuldoPopulationObjectFactoryV01 factory(testing::CryptCatalog(), map_root, true);
    VuldoPopulationActorRuntime& foe = factory.CreateActor(rat, map_root);
    foe.GetNode().SetPosition(feet);
    return foe;
  }
  Vec3 Eye() const { return rig.ViewCamera()->GetNode().Position(); }
  // The creature lies dead where it stands, as its remains, searched or not: its body no longer stands in the
  // way, and its remains take the press.
  static void Slay(VuldoPopulationActorRuntime& actor, bool searched) {
    VuldoActorRuntimeStateV01 remains = *actor.FoundationState();
    remains.State = VuldoAiState::CorpseOrRemnant;
    remains.CorpseLooted = searched;
    const Vec3 at = actor.GetNode().Position();
    actor.RestoreFoundationState(&remains);
    actor.GetNode().SetPosition(at);
  }

  engine::Node& map_root = scene.CreateNode("GENERATED_MAP");
  testing::FakeBodyHost body_host;
  RecordingInteractions interactions;
  DevRoomOperatorController& rig;
  VuldoGameStartGameplayAdapterV06 adapter;
  VuldoPlayerAimV01 aim;
};

TEST_F(AimTest, InspectionNamesWhatIsOnTheRay) {
  struct Case {
    VuldoPopulationInteractionKind Kind;
    const char* Record;
    const char* Item;
    std::int32_t Key;
    const char* Message;
  };
  using K = VuldoPopulationInteractionKind;
  for (const Case& c :
       {Case{K::Container, "CHESTC.IMG", "", -1, "You see a Chest..."},
        Case{K::Container, "CHESTO.IMG", "", -1, "You see a Container..."},
        Case{K::FixedItem, "KEY.IMG", "", 3, "You see a Key..."},
        Case{K::FixedItem, "SWORD.IMG", "VULDO-ITEM-LONGSWORD", -1, "You see a Long Sword..."},
        Case{K::FixedItem, "X.IMG", "VULDO-ITEM-UNKNOWN", -1, "You see an Item..."},
        Case{K::QuestItemAnchor, "X.IMG", "", -1, "You see a Quest Item..."},
        Case{K::CitizenNpc, "", "", -1, "You see a Citizen..."}}) {
    auto& object = Object(Eye() + Vec3{0, 0, 1.0f}, c.Kind, "OBJ");
    object.SourceRecordId = c.Record;
    object.ItemId = c.Item;
    object.DoorKeyId = c.Key;
    EXPECT_TRUE(aim.TryInspect());
    EXPECT_EQ(aim.LastInspectionMessage(), c.Message);
    scene.Destroy(object.GetNode());
  }
  // Nothing in reach.
  EXPECT_FALSE(aim.TryInspect());
  EXPECT_EQ(aim.LastInspectionMessage(), "");
}

TEST_F(AimTest, InteractingRoutesTheTargetAndRecordsIt) {
  Object(Eye() + Vec3{0, 0, 1.0f}, VuldoPopulationInteractionKind::Container, "MAP:L000:CHEST");
  EXPECT_TRUE(aim.TryInteract(false));
  EXPECT_EQ(aim.LastInteractionTargetKind(), "CONTAINER");
  EXPECT_EQ(aim.LastInteractionTargetId(), "MAP:L000:CHEST");
  EXPECT_TRUE(aim.TryInteract(true));
  EXPECT_EQ(interactions.Calls, (std::vector<std::string>{"use MAP:L000:CHEST", "steal MAP:L000:CHEST"}));
  EXPECT_EQ(aim.InteractionTransactionCount(), 2);
}

TEST_F(AimTest, SwimmingParalysedOrOutsideTheViewNothingIsBegun) {
  Object(Eye() + Vec3{0, 0, 1.0f}, VuldoPopulationInteractionKind::Container, "CHEST");
  body_host.Player.Wet = true;
  EXPECT_FALSE(aim.TryInteract(false));
  EXPECT_FALSE(aim.TryInspect());
  body_host.Player.Wet = false;
  body_host.Paralysed = true;
  EXPECT_FALSE(aim.TryInteract(false));
  body_host.Paralysed = false;
  EXPECT_FALSE(aim.TryInteract(false, engine::Vec2{640, 10}));
  EXPECT_FALSE(aim.TryInteract(false, engine::Vec2{-1, 10}));
  EXPECT_EQ(aim.InteractionTransactionCount(), 0);
  EXPECT_EQ(aim.LastInteractionTargetKind(), "NONE");
  EXPECT_TRUE(aim.TryInteract(false, engine::Vec2{320, 200}));
}

TEST_F(AimTest, TheForgivingSearchReachesSmallThingsBesideTheRayInClearSight) {
  struct Case {
    float Side;
    bool Reached;
  };
  for (const Case& c : {Case{0.6f, true}, Case{0.7f, false}}) {
    auto& chest =
        Object(Eye() + Vec3{c.Side, 0, 1.5f}, VuldoPopulationInteractionKind::Container, "SMALL", 0.001f);
    EXPECT_EQ(aim.TryInteract(false), c.Reached) << c.Side;
    scene.Destroy(chest.GetNode());
  }
  // On a map, a wall between the eye and a chest 1.2 ahead stops both the sweep and the search.
  body_host.Generator = &scene.CreateNode("map host").AddComponent<NormalizedMapPrismGenerator>();
  Object(Eye() + Vec3{0, 0, 1.2f}, VuldoPopulationInteractionKind::Container, "BEHIND");
  Box(Eye() + Vec3{0, 0, 0.6f}, {2, 2, 0.05f});
  const auto before = interactions.Calls.size();
  EXPECT_FALSE(aim.TryInteract(false));
  EXPECT_EQ(interactions.Calls.size(), before);
}

TEST_F(AimTest, ACitizenAtThePlayersBackOrShoulderDoesNotTakeThePressFromWhatIsFaced) {
  using K = VuldoPopulationInteractionKind;
  struct Case {
    const char* Where;
    Vec3 Citizen;
    bool Faced;        // the shop's door, ahead on the line of sight
    const char* Call;  // null: nothing is taken
    float SetBack = 0.0f;
  };
  // A citizen's body touches the eye's sweep at the back and at the shoulder; the ray meets neither. With the
  // view set back behind the body, the one at the shoulder is in view, but the ray still points past it. She
  // takes the press only with her middle in the view, not as a sliver at its edge.
  for (const Case& c :
       {Case{"behind", {0, 0, -0.35f}, true, "use DOOR"}, Case{"beside", {0.38f, 0, 0.05f}, true, "use DOOR"},
        Case{"ahead, nearer", {0, 0, 0.6f}, true, "use CITIZEN"},
        Case{"behind, nothing faced", {0, 0, -0.35f}, false, nullptr},
        Case{"beside, nothing faced", {0.38f, 0, 0.05f}, false, nullptr},
        Case{"beside, seen", {0.38f, 0, 0.05f}, true, "use DOOR", 0.35f},
        Case{"beside, seen, nothing faced", {0.34f, 0, 0.05f}, false, "use CITIZEN", 0.35f},
        // Stepped aside a body's width: the most of her lies past the view's edge.
        Case{"beside, a sliver at the view's edge, nothing faced", {0.38f, 0, 0.05f}, false, nullptr, 0.35f},
        Case{"beside, a sliver behind the shoulder, nothing faced",
             {0.42f, 0, -0.05f},
             false,
             nullptr,
             0.35f}}) {
    SCOPED_TRACE(c.Where);
    rig.ViewCamera()->GetNode().SetLocalPosition({0.0f, 0.46875f, -c.SetBack});
    const Vec3 eye = BodyEyePoint(*rig.ViewCamera());
    auto& citizen = Object(eye + c.Citizen, K::CitizenNpc, "CITIZEN");
    citizen.GetNode().GetComponent<engine::BoxCollider>()->SetSize({0.5f, 1.6f, 0.4f});
    VuldoPopulationInteractionRuntime* door =
        c.Faced ? &Object(eye + Vec3{0, 0, 1.2f}, K::Container, "DOOR", 0.4f) : nullptr;
    const auto before = interactions.Calls.size();
    if (c.Call != nullptr) {
      EXPECT_TRUE(aim.TryInteract(false));
      ASSERT_EQ(interactions.Calls.size(), before + 1);
      EXPECT_EQ(interactions.Calls.back(), c.Call);
    } else {
      EXPECT_FALSE(aim.TryInteract(false));
      EXPECT_EQ(interactions.Calls.size(), before);
    }
    scene.Destroy(citizen.GetNode());
    if (door != nullptr) scene.Destroy(door->GetNode());
  }
}

TEST_F(AimTest, ACitizenWhoseBodyHoldsTheViewIsTakenOnlyWithItsPictureAhead) {
  // A citizen walking through the player stands with its body round the eye, and the view, hemmed in by
  // it, stands on the body's axis. Its picture stands upright at its feet, across the view: ahead it fills
  // the view, a little behind the player sees nothing of it. One standing at the player's own point, as a
  // keeper the player is placed on, is found.
  rig.ViewCamera()->GetNode().SetLocalPosition({0.0f, 0.46875f, 0.0f});
  struct Case {
    float Ahead;  // from the body's axis to the citizen's feet
    bool Reached;
  };
  for (const Case& c : {Case{0.05f, true}, Case{0.0f, true}, Case{-0.05f, false}, Case{-0.15f, false}}) {
    engine::Node& node = scene.CreateNode("citizen", &map_root);
    node.SetPosition({0.0f, 0.0f, c.Ahead});
    ConfigurePopulationCollision(node.AddComponent<engine::Body>());
    auto& citizen = node.AddComponent<VuldoPopulationInteractionRuntime>();
    citizen.Kind = VuldoPopulationInteractionKind::CitizenNpc;
    citizen.StableInstanceId = "CITIZEN";
    const auto before = interactions.Calls.size();
    EXPECT_EQ(aim.TryInteract(false), c.Reached) << c.Ahead;
    EXPECT_EQ(interactions.Calls.size(), before + (c.Reached ? 1 : 0)) << c.Ahead;
    scene.Destroy(node);
  }
}

TEST_F(AimTest, APileOrAnItemUnderfootIsTakenWhereNoRayMeetsIt) {
  struct Case {
    VuldoPopulationInteractionKind Kind;
    bool Pile;
    Vec3 At;
    bool Reached;
  };
  using K = VuldoPopulationInteractionKind;
  for (const Case& c : {Case{K::Container, true, {0.1f, 0.1f, -0.2f}, true},
                        Case{K::FixedItem, false, {-0.3f, 0.05f, 0.0f}, true},
                        // Walked on past it, out of sight behind.
                        Case{K::Container, true, {0.0f, 0.1f, -0.6f}, true},
                        Case{K::Container, true, {0.0f, 0.1f, -0.8f}, false},
                        Case{K::Container, true, {0.0f, 1.2f, -0.1f}, false},
                        Case{K::Container, false, {0.0f, 0.1f, -0.2f}, false}}) {
    auto& pile = Object(c.At, c.Kind, "PILE", 0.1f);
    pile.HideWhenLooted = c.Pile;
    const auto before = interactions.Calls.size();
    EXPECT_EQ(aim.TryInteract(false), c.Reached) << c.At.x << " " << c.At.y << " " << c.At.z;
    EXPECT_EQ(interactions.Calls.size(), before + (c.Reached ? 1 : 0));
    scene.Destroy(pile.GetNode());
  }
  // Nothing beyond a wall is reached.
  auto& beyond = Object({0.0f, 0.1f, -0.7f}, K::Container, "PILE", 0.1f);
  beyond.HideWhenLooted = true;
  EXPECT_TRUE(aim.TryInteract(false));
  engine::Node& wall = Box({0.0f, 0.0f, -0.35f}, {2, 2, 0.05f});
  EXPECT_FALSE(aim.TryInteract(false));
  scene.Destroy(wall);
  scene.Destroy(beyond.GetNode());
  // Something in sight ahead goes first.
  Object(Eye() + Vec3{0, 0, 1.0f}, K::Container, "AHEAD");
  Object({0.1f, 0.1f, -0.2f}, K::Container, "PILE", 0.1f).HideWhenLooted = true;
  EXPECT_TRUE(aim.TryInteract(false));
  EXPECT_EQ(interactions.Calls.back(), "use AHEAD");
}

TEST_F(AimTest, AKeeperWalkedIntoIsFoundFromTheViewBehindTheBodysEye) {
  struct Case {
    float SetBack;
    float Behind;
    bool Reached;
  };
  // The keeper between the view and the body's eye fills the view; one behind the view is out of it.
  for (const Case& c : {Case{0.35f, 0.28f, true}, Case{0.35f, 0.45f, false}, Case{0.0f, 0.28f, false}}) {
    engine::Node& view = rig.ViewCamera()->GetNode();
    view.SetLocalPosition({0.0f, 0.46875f, -c.SetBack});
    auto& smith = Object(BodyEyePoint(*rig.ViewCamera()) - Vec3{0, 0, c.Behind},
                         VuldoPopulationInteractionKind::ServiceNpc, "SMITH");
    auto& body = *smith.GetNode().GetComponent<engine::BoxCollider>();
    body.SetSize({0.6f, 1.0f, 0.1f});
    body.SetTrigger(true);
    const auto before = interactions.Calls.size();
    EXPECT_EQ(aim.TryInteract(false), c.Reached) << c.SetBack << " " << c.Behind;
    EXPECT_EQ(interactions.Calls.size(), before + (c.Reached ? 1 : 0));
    if (c.Reached) {
      EXPECT_EQ(interactions.Calls.back(), "use SMITH");
    }
    scene.Destroy(smith.GetNode());
  }
}

TEST_F(AimTest, ALivingFoeGivesWayToWhatLiesBeyondItOrUnderfoot) {
  using K = VuldoPopulationInteractionKind;
  auto& foe = Foe({0, 0, 0.6f});
  struct Case {
    Vec3 At;
    bool Pile;
    bool Steal;
    const char* Call;
  };
  for (const Case& c : {Case{Eye() + Vec3{0, 0, 1.3f}, false, false, "use BEYOND"},
                        // Beside the ray, seen past the foe's body.
                        Case{Eye() + Vec3{0.3f, 0, 1.4f}, false, false, "use BEYOND"},
                        Case{{0.1f, 0.1f, -0.2f}, true, false, "use BEYOND"},
                        Case{{0.1f, 0.1f, -0.2f}, true, true, "steal BEYOND"}}) {
    auto& thing = Object(c.At, K::Container, "BEYOND", c.Pile ? 0.1f : 0.001f);
    thing.HideWhenLooted = c.Pile;
    EXPECT_TRUE(aim.TryInteract(c.Steal));
    EXPECT_EQ(interactions.Calls.back(), c.Call) << c.At.x << " " << c.At.z;
    EXPECT_EQ(aim.LastInteractionTargetKind(), "CONTAINER");
    scene.Destroy(thing.GetNode());
  }
  // With nothing else in reach the foe takes the press, as it does when a quest asks to capture it.
  EXPECT_TRUE(aim.TryInteract(false));
  EXPECT_EQ(interactions.Calls.back(), "actor");
  EXPECT_EQ(aim.LastInteractionTargetKind(), "ACTOR");
  foe.GetNode().AddComponent<VuldoQuestActorProductBindingV01>().ObjectiveKind =
      VuldoGeneratedQuestObjectiveKindV01::CaptureTargetActor;
  Object(Eye() + Vec3{0, 0, 1.3f}, K::Container, "BEYOND");
  EXPECT_TRUE(aim.TryInteract(false));
  EXPECT_EQ(interactions.Calls.back(), "actor");
  EXPECT_TRUE(aim.TryInteract(true));
  EXPECT_EQ(interactions.Calls.back(), "steal BEYOND");
}

TEST_F(AimTest, RemainsUnderfootAreSearchedAsAPileIs) {
  // A slain rat's remains at the feet, where no ray from the eye meets them; searched ones, a living rat and
  // remains beyond the reach are not taken, and a pile nearer the feet goes first.
  using K = VuldoPopulationInteractionKind;
  struct Case {
    Vec3 At;
    bool Dead;
    bool Searched;
    bool Steal;
    const char* Call;  // null: nothing is taken
  };
  // Beside and behind the feet, clear of the eye's sweep, which meets only what lies ahead.
  for (const Case& c : {Case{{0.3f, 0.0f, -0.4f}, true, false, false, "actor"},
                        Case{{0.3f, 0.0f, -0.4f}, true, false, true, "corpse"},
                        Case{{0.0f, 0.0f, -0.7f}, true, false, false, "actor"},
                        Case{{0.0f, 0.0f, -0.9f}, true, false, false, nullptr},
                        Case{{0.3f, 0.0f, -0.4f}, true, true, false, nullptr},
                        Case{{0.3f, 0.0f, -0.4f}, false, false, false, nullptr}}) {
    SCOPED_TRACE(::testing::Message() << c.At.z << (c.Dead ? " dead" : " alive")
                                      << (c.Searched ? " searched" : "") << (c.Steal ? " steal" : ""));
    auto& rat = Foe(c.At);
    if (c.Dead) Slay(rat, c.Searched);
    const auto before = interactions.Calls.size();
    if (c.Call != nullptr) {
      EXPECT_TRUE(aim.TryInteract(c.Steal));
      ASSERT_EQ(interactions.Calls.size(), before + 1);
      EXPECT_EQ(interactions.Calls.back(), c.Call);
      EXPECT_EQ(aim.LastInteractionTargetKind(), "CORPSE");
    } else {
      EXPECT_FALSE(aim.TryInteract(c.Steal));
      EXPECT_EQ(interactions.Calls.size(), before);
    }
    scene.Destroy(rat.GetNode());
  }
  // Remains nearer the feet than a pile are searched first, unless their search would find nothing.
  for (const bool empty : {false, true}) {
    interactions.EmptyRemains = empty;
    auto& rat = Foe({0.3f, 0.0f, -0.4f});
    Slay(rat, false);
    auto& pile = Object({0.0f, 0.1f, -0.6f}, K::Container, "PILE", 0.1f);
    pile.HideWhenLooted = true;
    EXPECT_TRUE(aim.TryInteract(false));
    EXPECT_EQ(interactions.Calls.back(), empty ? "use PILE" : "actor");
    scene.Destroy(pile.GetNode());
    scene.Destroy(rat.GetNode());
  }
  interactions.EmptyRemains = false;
  Slay(Foe({0.0f, 0.0f, -0.5f}), false);
  Object({0.05f, 0.1f, -0.1f}, K::Container, "PILE", 0.1f).HideWhenLooted = true;
  EXPECT_TRUE(aim.TryInteract(false));
  EXPECT_EQ(interactions.Calls.back(), "use PILE");
}

TEST_F(AimTest, EmptyRemainsGiveWayToAPileBesideThemOrUnderfoot) {
  // A slain rat ahead on the line of sight, nearer than a pile that lies beside it or at the feet: remains
  // still to be searched that may hold something take the press; searched ones, and those whose search
  // would find nothing, pass it on to the pile; with no pile they take it once more.
  using K = VuldoPopulationInteractionKind;
  struct Case {
    bool Searched;
    bool Empty;
    bool Steal;
    std::optional<Vec3> Pile;
    const char* Call;
  };
  const Vec3 beside{0.3f, 0.1f, 0.9f};
  const Vec3 underfoot{0.1f, 0.1f, -0.2f};
  for (const Case& c :
       {Case{false, false, false, beside, "actor"}, Case{true, false, false, beside, "use PILE"},
        Case{true, false, false, underfoot, "use PILE"}, Case{true, false, true, beside, "corpse"},
        Case{true, false, false, std::nullopt, "actor"}, Case{false, true, false, beside, "use PILE"},
        Case{false, true, false, underfoot, "use PILE"}, Case{false, true, true, beside, "corpse"},
        Case{false, true, false, std::nullopt, "actor"}}) {
    SCOPED_TRACE(::testing::Message() << (c.Searched ? "searched" : "unsearched") << (c.Empty ? " empty" : "")
                                      << (c.Steal ? " steal" : "") << (c.Pile ? "" : " no pile"));
    interactions.EmptyRemains = c.Empty;
    auto& rat = Foe({0.0f, 0.0f, 0.7f});
    Slay(rat, c.Searched);
    VuldoPopulationInteractionRuntime* pile = nullptr;
    if (c.Pile) {
      pile = &Object(*c.Pile, K::Container, "PILE", 0.1f);
      pile->HideWhenLooted = true;
    }
    EXPECT_TRUE(aim.TryInteract(c.Steal));
    EXPECT_EQ(interactions.Calls.back(), c.Call);
    EXPECT_EQ(aim.LastInteractionTargetKind(),
              c.Call == std::string_view("use PILE") ? "CONTAINER" : "CORPSE");
    if (pile != nullptr) scene.Destroy(pile->GetNode());
    scene.Destroy(rat.GetNode());
  }
}

TEST_F(AimTest, ActorsAreNamedForMessagesByTheBoundRegistry) {
  EXPECT_THROW(aim.BindInspectionRegistry(nullptr), Error);
  EXPECT_EQ(aim.ActorDisplayName("VULDO-ACTOR-GIANT_SPIDER-V01", -1, ""), "Giant Spider");
  EXPECT_EQ(aim.ActorDisplayName("VULDO-HUMANOID-CLASS-016-V01", -1, ""), "person");
}

}  // namespace
}  // namespace vuldo
