// What the player is told about doors, and the refusals of a door operation without a built map.
#include "gameplay/interactions/doors.h"

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rules/play/thieving.h"
#include "support/error_matchers.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using OutcomeKind = VuldoDoorOpenOutcomeKindV01;

// The three refusal kinds collapse into one word, so the status alone doesn't tell a caller
// whether a key, an ordinary lock or a special lock kept the door shut.
TEST(DoorsTest, EveryDoorThatStaysShutIsLockedAndAnOpenedOneHasNoFailure) {
  for (const OutcomeKind kind :
       {OutcomeKind::KeyRequired, OutcomeKind::OrdinaryLocked, OutcomeKind::SourceSpecialLocked})
    EXPECT_EQ(Doors::DoorFailureStatus({.Kind = kind}), "LOCKED");
  // Asking for the failure of an opened door is a caller's error and throws, so callers must check
  // the kind first.
  EXPECT_VULDO_ERROR(Doors::DoorFailureStatus({.Kind = OutcomeKind::Opened}), ErrorKind::Argument,
                     "An opened door does not own a failure message.");
}

TEST(DoorsTest, AnInspectedDoorTellsItsStateAndALockIsAppraisedOnlyWithALevel) {
  Session session;
  std::optional<BoundMap> map;
  Doors doors(session, map);
  VuldoGlobalRpgStateV01 rpg;
  for (const auto& name : testing::TestRuleRegistry().Attributes) rpg.AttributesEncoded.insert({name, 128});

  // Both flags are set on purpose: open wins over locked, so the text is "It is open." and the
  // lock goes unmentioned.
  const VuldoDoorStateV01 open{.StableDoorId = "d", .Open = true, .Locked = true};
  const VuldoDoorStateV01 unlocked{.StableDoorId = "d"};
  const VuldoDoorStateV01 bare_lock{.StableDoorId = "d", .Locked = true};
  const VuldoDoorStateV01 weak{.StableDoorId = "d", .Locked = true, .LockLevel = 3};
  const VuldoDoorStateV01 held{.StableDoorId = "d", .Locked = true, .LockLevel = 20};
  EXPECT_EQ(doors.InspectDoorState(&open), "It is open.");
  EXPECT_EQ(doors.InspectDoorState(&unlocked), "It is unlocked.");
  EXPECT_EQ(doors.InspectDoorState(&bare_lock), "Locked.");
  // Without a character nobody can appraise the lock.
  EXPECT_EQ(doors.InspectDoorState(&weak), "Locked.");

  // The same `weak` door that read "Locked." above now gets an appraisal, because `doors` looks up
  // the session's character at each call.
  session.Rpg = &rpg;
  // The expected text comes from the rules themselves, so these two checks pin the arguments, not
  // the wording: level 3 goes with false, level 20 with true.
  EXPECT_EQ(doors.InspectDoorState(&weak),
            VuldoOriginalThievingRuntimeV01::LockAppraisalMessage(rpg, 3, false));
  EXPECT_EQ(doors.InspectDoorState(&held),
            VuldoOriginalThievingRuntimeV01::LockAppraisalMessage(rpg, 20, true));
  EXPECT_VULDO_ERROR(doors.InspectDoorState(nullptr), ErrorKind::Argument, ::testing::_);

  // No built map: nothing to open, and no sound word to name.
  EXPECT_FALSE(doors.TryOpenDoorFromReview(0, {}));
  // With no door opened yet the last word is simply empty, while requiring an active door's word
  // throws.
  EXPECT_EQ(doors.LastOpenedDoorSourceWord(), "");
  EXPECT_VULDO_ERROR(doors.RequireActiveDoorSourceWord("d"), ErrorKind::InvalidOperation,
                     "ACTIVE_DOOR_AUDIO_PACKAGE_REQUIRED");
}

}  // namespace
}  // namespace vuldo
