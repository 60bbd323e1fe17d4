/*
 * Drives the transition trigger by itself, with cells, directions and two callbacks in place of a
 * scene. An attempt passes through the trigger's arming, its policy and the position tests, and
 * the shell's answer then decides whether the trigger becomes spent. Bind has to come first and
 * resets the arming when it succeeds; suppression, exit and re-arming move between the ready,
 * suppressed and spent states. The later tests cover building entrances: who owns the access
 * binding, the lockpick authorization that works once, and the chosen approach that gives the way
 * back out.
 */
#include "scene/builder/transition_trigger.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Cell = VuldoCoordinateBridgeCellV01;

// A stair reached by walking into it: the wall at (10, 5), its approach to the west.
VuldoNormalizedTransition SpecialWall(std::string kind = "LEVEL_DOWN") {
  // Valid as it stands, so a test can spoil one field and know what caused a refusal.
  VuldoNormalizedTransition t;
  t.TransitionId = "M:L000:stair:010:005";
  t.LevelId = "M:L000";
  t.X = 10;
  t.Y = 5;
  t.Kind = std::move(kind);
  t.DestinationId = "M:L001:cell:010:005";
  t.ActivationPolicy = "FORWARD_COLLISION_SPECIAL_WALL";
  // The approach (9, 5) is one step west of the wall at (10, 5), in agreement with direction W.
  t.SourceApproachX = 9;
  t.SourceApproachY = 5;
  t.SourceApproachDirection = "W";
  // Must not be 0, or binding fails.
  t.HeadingDelta512 = 256;
  return t;
}

// A transition without approach data; the policy decides whether contact or interaction fires it.
VuldoNormalizedTransition Contact(std::string policy = "CONTACT_TRIGGER_ON_ENTER") {
  VuldoNormalizedTransition t;
  t.TransitionId = "M:L000:exit:003:004";
  t.LevelId = "M:L000";
  t.X = 3;
  t.Y = 4;
  t.Kind = "INTERIOR_EXIT";
  t.ActivationPolicy = std::move(policy);
  return t;
}

// The shell as seen by the trigger: whether the entrant is the player and whether it accepts.
struct Shell {
  bool Player = true;
  bool Accepts = true;
  // Counts calls to Accept's callback, which shows whether an attempt got as far as the shell.
  int Asked = 0;

  auto IsPlayer() {
    // The callbacks hold a pointer to this Shell and read its fields when called, so the Shell
    // must outlive them and a later change to a field takes effect.
    return [this] { return Player; };
  }
  auto Accept() {
    return [this] {
      ++Asked;
      return Accepts;
    };
  }
};

// Returns a bound trigger that is ready to fire; metadata that Bind refuses makes this throw.
VuldoMapTransitionTriggerV01 Bound(const VuldoNormalizedTransition& t) {
  VuldoMapTransitionTriggerV01 trigger;
  trigger.Bind(t);
  return trigger;
}

TEST(TransitionTrigger, AContactFiresOnceUntilRearmedAfterAFailure) {
  Shell shell;
  auto trigger = Bound(Contact());
  EXPECT_TRUE(trigger.OnContact(std::nullopt, shell.IsPlayer(), shell.Accept()));
  // Spent follows from the shell's acceptance. The two later contacts are turned away before the
  // shell is asked, which is why Asked stays at 1.
  EXPECT_EQ(trigger.Arming(), VuldoMapTransitionArmingV01::Spent);
  EXPECT_FALSE(trigger.OnContact(std::nullopt, shell.IsPlayer(), shell.Accept()));
  // Leaving does not re-arm a spent trigger.
  trigger.OnExit(shell.IsPlayer());
  EXPECT_FALSE(trigger.OnContact(std::nullopt, shell.IsPlayer(), shell.Accept()));
  EXPECT_EQ(shell.Asked, 1);
  // For the case where the shell accepted but the change of map then failed; it makes a spent
  // trigger ready again.
  trigger.RearmAfterFailedActivation();
  EXPECT_TRUE(trigger.OnContact(std::nullopt, shell.IsPlayer(), shell.Accept()));
  // Two accepted contacts, and the two made while the trigger was spent are not counted as
  // attempts.
  EXPECT_EQ(trigger.ActivationAttemptCount(), 2);
  EXPECT_EQ(trigger.AcceptedActivationCount(), 2);
}

TEST(TransitionTrigger, OnlyThePlayerCountsAndARefusalStaysReady) {
  Shell stranger{.Player = false};
  auto trigger = Bound(Contact());
  EXPECT_FALSE(trigger.OnContact(std::nullopt, stranger.IsPlayer(), stranger.Accept()));
  // The player test comes before the count, and the shell's Accept is not called for a stranger.
  EXPECT_EQ(trigger.ActivationAttemptCount(), 0);
  EXPECT_EQ(stranger.Asked, 0);

  Shell refusing{.Accepts = false};
  EXPECT_FALSE(trigger.OnContact(std::nullopt, refusing.IsPlayer(), refusing.Accept()));
  EXPECT_EQ(trigger.ActivationAttemptCount(), 1);
  EXPECT_EQ(trigger.AcceptedActivationCount(), 0);
  // A refusal counts as an attempt but leaves the trigger ready, so the player can try again
  // without leaving.
  EXPECT_EQ(trigger.Arming(), VuldoMapTransitionArmingV01::Ready);

  // A stranger leaving a suppressed trigger does not re-arm it.
  trigger.SuppressUntilPlayerExit();
  trigger.OnExit(stranger.IsPlayer());
  EXPECT_EQ(trigger.Arming(), VuldoMapTransitionArmingV01::Suppressed);
}

TEST(TransitionTrigger, ArrivingOnATriggerSuppressesItUntilThePlayerLeaves) {
  Shell shell;
  auto contact = Bound(Contact());
  contact.SuppressUntilPlayerExit();
  EXPECT_FALSE(contact.OnContact(std::nullopt, shell.IsPlayer(), shell.Accept()));
  // This call lifts the spent state but not suppression; otherwise a player who had just arrived
  // could be sent straight back.
  contact.RearmAfterFailedActivation();
  EXPECT_EQ(contact.Arming(), VuldoMapTransitionArmingV01::Suppressed);
  // Unlike a spent trigger, a suppressed one becomes ready on the player's exit.
  contact.OnExit(shell.IsPlayer());
  EXPECT_TRUE(contact.OnContact(std::nullopt, shell.IsPlayer(), shell.Accept()));

  // A special wall re-arms once the player is seen outside its approach cells.
  auto wall = Bound(SpecialWall());
  wall.SuppressUntilPlayerExit();
  // Cell (9, 5) is the approach itself, so the player has not left yet. Cell (8, 5) is one step
  // further away and re-arms the wall.
  wall.RefreshSpecialWallRearm(Cell{9, 5}, shell.IsPlayer());
  EXPECT_EQ(wall.Arming(), VuldoMapTransitionArmingV01::Suppressed);
  wall.RefreshSpecialWallRearm(Cell{8, 5}, shell.IsPlayer());
  EXPECT_EQ(wall.Arming(), VuldoMapTransitionArmingV01::Ready);
}

TEST(TransitionTrigger, WalkingIntoASpecialWallFiresWithin45Degrees) {
  // From (9, 5) the wall lies due east, +x in the map frame.
  const auto toward = [](double degrees) {
    // The direction is (cos, sin) in map x and z, so 0 degrees faces the wall. The limit of 45
    // degrees is a cosine of 0.7071: 44 gives 0.7193 and passes, 46 gives 0.6947 and fails.
    const double r = degrees * std::numbers::pi / 180.0;
    return VuldoMapGroundDirectionV01{static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r))};
  };
  // The rows that fail start from the first row's approach cell and change one thing. The one
  // looking down has a ground direction of length 0.0007, too short to give a heading, and an
  // empty direction also refuses without an error.
  const struct {
    const char* Name;
    std::optional<Cell> Where;
    std::optional<VuldoMapGroundDirectionV01> Forward;
    float Intent;
    bool Fires;
  } cases[] = {
      {"facing 44 degrees off", Cell{9, 5}, toward(44), 1.0f, true},
      {"facing 44 degrees off the other way", Cell{9, 5}, toward(-44), 0.5f, true},
      {"facing 46 degrees off", Cell{9, 5}, toward(46), 1.0f, false},
      {"no forward intent", Cell{9, 5}, toward(0), 0.0f, false},
      {"looking straight down", Cell{9, 5}, VuldoMapGroundDirectionV01{0.0005f, 0.0005f}, 1.0f, false},
      {"outside the approach cell", Cell{9, 6}, toward(0), 1.0f, false},
      {"without a map frame", Cell{9, 5}, std::nullopt, 1.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Shell shell;
    // A new trigger for each row, since one that has fired would refuse the rows after it.
    auto wall = Bound(SpecialWall());
    EXPECT_EQ(wall.OnForwardCollision(c.Where, c.Forward, c.Intent, true, shell.IsPlayer(), shell.Accept()),
              c.Fires);
  }
}

TEST(TransitionTrigger, EachKindOfTransitionAnswersOnlyItsOwnWayToFire) {
  // An empty cell is enough for plain contact and interaction, which do not look at the position.
  // Special walls need the entrant's cell, and a wall touched from a cell that is no approach does
  // nothing.
  const struct {
    const char* Name;
    VuldoNormalizedTransition Transition;
    std::optional<Cell> Where;
    bool ByContact;
    bool ByInteraction;
  } cases[] = {
      {"contact trigger", Contact(), std::nullopt, true, false},
      {"interaction", Contact("CONTACT_INTERACT"), std::nullopt, false, true},
      {"level-change wall from its approach", SpecialWall(), Cell{9, 5}, true, false},
      {"level-change wall from elsewhere", SpecialWall(), Cell{10, 6}, false, false},
      // A dungeon exit answers interaction from its approach cell without a facing test.
      {"dungeon exit wall from its approach", SpecialWall("DUNGEON_EXIT"), Cell{9, 5}, true, true},
      {"dungeon exit wall from elsewhere", SpecialWall("DUNGEON_EXIT"), Cell{8, 5}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Shell shell;
    EXPECT_EQ(Bound(c.Transition).OnContact(c.Where, shell.IsPlayer(), shell.Accept()), c.ByContact);
    // Binds a second trigger because the contact attempt above may have spent the first.
    EXPECT_EQ(Bound(c.Transition).OnInteraction(c.Where, shell.IsPlayer(), shell.Accept()), c.ByInteraction);
  }
}

TEST(TransitionTrigger, AdditionalApproachCellsCountAsApproaches) {
  auto t = SpecialWall();
  // The extra approach (10, 4) is north of the wall and works in addition to (9, 5). The cell to
  // the south, (10, 6), is not listed, and an unknown cell is no approach.
  t.AdditionalSourceApproaches = std::vector<VuldoSourceApproachCellV01>{{10, 4}};
  auto wall = Bound(t);
  EXPECT_TRUE(wall.IsSourceApproachCell(Cell{9, 5}));
  EXPECT_TRUE(wall.IsSourceApproachCell(Cell{10, 4}));
  EXPECT_FALSE(wall.IsSourceApproachCell(Cell{10, 6}));
  EXPECT_FALSE(wall.IsSourceApproachCell(std::nullopt));
}

TEST(TransitionTrigger, BindingRefusesInconsistentMetadata) {
  auto east_but_west = SpecialWall();
  // The approach now lies east of the wall while the direction still says W.
  east_but_west.SourceApproachX = 11;
  auto no_turn = SpecialWall();
  no_turn.HeadingDelta512 = 0;
  auto missing_approach = SpecialWall();
  // The x stays set, so this is an approach with half its coordinates.
  missing_approach.SourceApproachY.reset();
  auto odd_reciprocity = SpecialWall();
  odd_reciprocity.ReciprocityPolicy = "ANY";
  auto contact_with_more = Contact();
  // Extra approach cells belong to special walls, so a contact trigger that carries them is
  // refused.
  contact_with_more.AdditionalSourceApproaches = std::vector<VuldoSourceApproachCellV01>{{3, 5}};
  auto policy = Contact("CONTACT_WISH");

  const struct {
    const char* Name;
    VuldoNormalizedTransition Transition;
    std::string Message;
  } cases[] = {
      {"approach east, direction west", east_but_west,
       "MAP_TRANSITION_SOURCE_WALL_METADATA_INVALID:M:L000:stair:010:005"},
      {"no heading turn", no_turn, "MAP_TRANSITION_SOURCE_WALL_METADATA_INVALID:M:L000:stair:010:005"},
      {"missing approach", missing_approach,
       "MAP_TRANSITION_SOURCE_WALL_METADATA_INVALID:M:L000:stair:010:005"},
      {"unknown reciprocity", odd_reciprocity,
       "MAP_TRANSITION_SOURCE_WALL_METADATA_INVALID:M:L000:stair:010:005"},
      {"contact with more approaches", contact_with_more,
       "MAP_TRANSITION_SOURCE_WALL_METADATA_INVALID:M:L000:exit:003:004"},
      {"unknown policy", policy, "MAP_TRANSITION_ACTIVATION_POLICY_UNSUPPORTED:CONTACT_WISH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new trigger for each row, so the binding read after the failure can come only from this
    // row.
    VuldoMapTransitionTriggerV01 trigger;
    EXPECT_VULDO_ERROR(trigger.Bind(c.Transition), ErrorKind::InvalidOperation, c.Message);
    // The fields are copied before the check.
    EXPECT_EQ(trigger.Binding().TransitionId, c.Transition.TransitionId);
  }
}

TEST(TransitionTrigger, AFailedBindKeepsTheArmingAndAGoodOneResetsIt) {
  Shell shell;
  auto trigger = Bound(Contact());
  ASSERT_TRUE(trigger.OnContact(std::nullopt, shell.IsPlayer(), shell.Accept()));
  // Bind throws before it resets the arming, so a trigger that has fired cannot be made ready by
  // bad data.
  EXPECT_THROW(trigger.Bind(Contact("CONTACT_WISH")), Error);
  EXPECT_EQ(trigger.Arming(), VuldoMapTransitionArmingV01::Spent);
  trigger.Bind(Contact());
  EXPECT_EQ(trigger.Arming(), VuldoMapTransitionArmingV01::Ready);
  // The counters belong to the trigger and not to the binding; a successful Bind leaves them as
  // they were.
  EXPECT_EQ(trigger.AcceptedActivationCount(), 1);
}

// Makes an entrance whose access binding is fixed to the building at X012-Y007, while the caller
// picks the destination and so can make the two disagree.
VuldoNormalizedTransition Entrance(std::string family, std::string destination) {
  auto t = Contact("CONTACT_INTERACT");
  t.TransitionId = "CITY:L000:entrance:012:007";
  t.LevelId = "CITY:L000";
  t.Kind = "INTERIOR_ENTER";
  t.DestinationId = std::move(destination);
  t.BuildingAccess = VuldoBuildingAccessPolicyRuntimeV01::CreateExteriorEntryBinding(
      "VULDO-MAP-INTERIOR-P00-S00-L000-X012-Y007", family, 0, "TEST");
  return t;
}

TEST(TransitionTrigger, AnEntranceBelongsToTheBuildingItLeadsInto) {
  VuldoMapTransitionTriggerV01 trigger;
  // The destination names X099, but the access binding belongs to X012. The owner is the part of
  // the destination before :arrival:.
  EXPECT_VULDO_ERROR(trigger.Bind(Entrance("TAVERN", "VULDO-MAP-INTERIOR-P00-S00-L000-X099-Y007:arrival:X")),
                     ErrorKind::InvalidOperation,
                     "MAP_TRANSITION_BUILDING_ACCESS_OWNER_INVALID:CITY:L000:entrance:012:007");
  trigger.Bind(Entrance("TAVERN", "VULDO-MAP-INTERIOR-P00-S00-L000-X012-Y007:arrival:INTERIOR_ENTRY"));
  EXPECT_TRUE(trigger.EvaluateBuildingAccess(0).AllowsEntry());
}

TEST(TransitionTrigger, ALockpickAuthorizesOneEntryOnlyWhereALockCanBePicked) {
  VuldoMapTransitionTriggerV01 tavern;
  tavern.Bind(Entrance("TAVERN", "VULDO-MAP-INTERIOR-P00-S00-L000-X012-Y007:arrival:INTERIOR_ENTRY"));
  // Arming throws here and does not just return false, so a caller must know beforehand that the
  // building's lock can be picked.
  EXPECT_VULDO_ERROR(tavern.ArmOneShotBuildingLockpickAuthorization(0), ErrorKind::InvalidOperation,
                     "MAP_TRANSITION_BUILDING_LOCKPICK_AUTHORITY_INVALID:CITY:L000:entrance:012:007");

  VuldoMapTransitionTriggerV01 house;
  house.Bind(Entrance("BS", "VULDO-MAP-INTERIOR-P00-S00-L000-X012-Y007:arrival:INTERIOR_ENTRY"));
  house.ArmOneShotBuildingLockpickAuthorization(std::nullopt);
  // The first call uses up the authorization, so the second one finds none and a single pick
  // cannot open the door twice.
  EXPECT_TRUE(house.ConsumeOneShotBuildingLockpickAuthorization());
  EXPECT_FALSE(house.ConsumeOneShotBuildingLockpickAuthorization());

  // A transition without an access binding throws when asked about access; it does not count as
  // open.
  EXPECT_VULDO_ERROR(Bound(SpecialWall()).EvaluateBuildingAccess(0), ErrorKind::InvalidOperation,
                     "MAP_TRANSITION_BUILDING_ACCESS_NOT_BOUND:M:L000:stair:010:005");
}

TEST(TransitionTrigger, ChoosingAFacadeFaceRearmsAnEntranceAndGivesTheWayBackOut) {
  Shell shell;
  auto trigger = Bound(Contact("CONTACT_INTERACT"));
  // Before an approach is chosen there is no way back to compute, and the result is empty.
  EXPECT_FALSE(trigger.TryResolveSelectedReciprocalReturn());
  trigger.SuppressUntilPlayerExit();
  // NE is not one of the four facade directions; the next call has a valid direction but another
  // transition's id.
  EXPECT_VULDO_ERROR(
      trigger.SelectInteractionApproach("M:L000:exit:003:004", "M:L000", "NE", 3, 5, "M:L000:C"),
      ErrorKind::InvalidOperation, "BUILDING_INTERACTION_APPROACH_IDENTITY_INVALID:M:L000:exit:003:004");
  EXPECT_VULDO_ERROR(trigger.SelectInteractionApproach("M:L000:other", "M:L000", "S", 3, 5, "M:L000:C"),
                     ErrorKind::InvalidOperation,
                     "BUILDING_INTERACTION_APPROACH_IDENTITY_INVALID:M:L000:exit:003:004");
  // Neither refused choice touched the arming.
  EXPECT_EQ(trigger.Arming(), VuldoMapTransitionArmingV01::Suppressed);

  // Id and level must match the bound transition. A valid choice also lifts the suppression set
  // above.
  trigger.SelectInteractionApproach("M:L000:exit:003:004", "M:L000", "S", 3, 5, "M:L000:cell:003:005");
  EXPECT_EQ(trigger.Arming(), VuldoMapTransitionArmingV01::Ready);
  const auto placement = trigger.TryResolveSelectedReciprocalReturn();
  ASSERT_TRUE(placement);
  // The centre of the approach cell in classic units, facing away from the facade (south: heading 0).
  EXPECT_EQ(placement->VuldoX, 3 * 128 + 64);
  EXPECT_EQ(placement->VuldoY, 5 * 128 + 64);
  EXPECT_EQ(placement->FacingHeading512, 0);
  EXPECT_EQ(placement->ApproachCellId, "M:L000:cell:003:005");
}

}  // namespace
}  // namespace vuldo
