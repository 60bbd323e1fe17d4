/*
 * Pins down how a street citizen moves, reacts to violence and is carried into a neighbouring map
 * window, with literal expected values. Move reads a citizen, the player's position and control
 * state, a collision flag and a turn value, and returns a decision that the tests compare field by
 * field. ApplyViolence instead changes the citizen it is given, so its calls build on one another
 * and on one shared generator. The last test chains the parts: a time band sets the mode, Generate
 * fills a pool, and Move or the window hand-off then works on those citizens.
 */
#include "population/citizens/citizen_movement.h"
#include "population/citizens/citizen_pool.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Authority = VuldoCitizenAuthorityV01;

// Builds the common starting citizen. Ordinal 4 agrees with the "04" that ends the ID, which the
// hand-off test relies on when the ID is rebuilt. Flags 0x2008 is the walking value; an idling
// citizen has 0x2009, so bit 0 is the only difference between the two.
VuldoCitizenStateV01 Citizen(std::int32_t x, std::int32_t y, std::uint16_t angle, std::uint8_t frame = 0) {
  VuldoCitizenStateV01 citizen;
  citizen.Identity = std::make_shared<const VuldoCitizenIdentityV01>(
      VuldoCitizenIdentityV01{.StableCitizenId = "OLD:L000:citizen:04", .PoolOrdinal = 4});
  citizen.X = x;
  citizen.Y = y;
  citizen.Angle = angle;
  citizen.Frame = frame;
  citizen.Flags = 0x2008;
  return citizen;
}

constexpr VuldoCitizenControlV01 Browsing{.InteractionCursorActive = true};
constexpr VuldoCitizenControlV01 Walking{.PlayerTargetMoveSpeed = 3, .PrimaryActionPressed = true};

TEST(CitizenMovement, StandsNearAQuietPlayerAndWalksOtherwise) {
  // The limit is exclusive: at 199 units the citizen stands, at 200 it walks. Closeness alone is
  // not enough, since a moving player at distance 0, a drawn weapon or invisibility each make it
  // walk on. The last row shows that the interaction cursor isn't needed as long as no primary
  // action is pressed.
  const struct {
    std::int32_t Distance;
    VuldoCitizenControlV01 Control;
    bool Idles;
  } cases[] = {
      {199, Browsing, true},
      {200, Browsing, false},
      {0, Walking, false},
      {199, VuldoCitizenControlV01{.InteractionCursorActive = true, .PlayerWeaponDrawn = true}, false},
      {199, VuldoCitizenControlV01{.InteractionCursorActive = true, .PlayerInvisible = true}, false},
      {50, VuldoCitizenControlV01{}, true},  // no primary action
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Distance);
    const auto citizen = Citizen(1000, 960, 128, 3);
    // The player shares the citizen's row, Y 960, so the whole distance lies along X and equals
    // the table value.
    const auto decision = Authority::Move(citizen, 1000 + c.Distance, 960, c.Control, false, 0);
    EXPECT_EQ(decision.IsIdling, c.Idles);
    if (c.Idles) {
      // Fields run X, Y, angle, frame, flags, idling, turned. Idling keeps position and angle,
      // switches frame 3 to 6 and sets bit 0 of the flags.
      EXPECT_EQ(decision, (VuldoCitizenMovementDecisionV01{1000, 960, 128, 6, 0x2009, true, false}));
    } else {
      // A step at angle 128 adds 16 to X. Frame 3 comes back unchanged, so Move does not advance
      // the walking animation; AdvanceWalkingFrame is tested separately for that.
      EXPECT_EQ(decision, (VuldoCitizenMovementDecisionV01{1016, 960, 128, 3, 0x2008, false, false}));
    }
  }
}

TEST(CitizenMovement, StepsCentresAndTurnsOnlyInsideTheCollisionWindow) {
  // The player stands at (20000, 20000), far beyond the 200-unit limit, so these citizens always
  // walk. They start in the idle look, frame 7 with bit 0 set, which is why the results show frame
  // 0 and flags 0x2008: setting off resets both.
  const auto far = [](std::int32_t x, std::int32_t y, std::uint16_t angle, bool collision,
                      std::uint16_t turn) {
    auto citizen = Citizen(x, y, angle, 7);
    citizen.Flags = 0x2009;
    return Authority::Move(citizen, 20000, 20000, Browsing, collision, turn);
  };
  // Offset 104 is outside the window: the step is taken even with a collision.
  EXPECT_EQ(far(1000, 1000, 128, true, 0),
            (VuldoCitizenMovementDecisionV01{1016, 960, 128, 0, 0x2008, false, false}));
  // Offset 64 turns: a non-negative turn value a quarter clockwise, a negative one the other way.
  EXPECT_EQ(far(960, 1000, 128, true, 0x7FFF),
            (VuldoCitizenMovementDecisionV01{960, 960, 256, 0, 0x2008, false, true}));
  // Offsets are positions within a 128-unit cell: 960 = 7 * 128 + 64, the centre. The turn value
  // is read as signed 16 bits, so 0x8000 is negative and takes 128 down to 0, while 0x7FFF took it
  // up to 256. A turning citizen doesn't step in the same move: X stays at 960.
  EXPECT_EQ(far(960, 1000, 128, true, 0x8000),
            (VuldoCitizenMovementDecisionV01{960, 960, 0, 0, 0x2008, false, true}));
  // The window's edges are 50 and 78.
  EXPECT_TRUE(far(1000, 128 + 50, 0, true, 0).TurnedForObstacle);
  // Angles 0 and 256 travel along Y, so here the window is measured on Y, not on X as above. Both
  // edges belong to it, and 79 is the first offset past it.
  EXPECT_TRUE(far(1000, 128 + 78, 256, true, 0).TurnedForObstacle);
  EXPECT_FALSE(far(1000, 128 + 79, 256, true, 0).TurnedForObstacle);
  // Each cardinal angle steps 16 units its own way, centred across it.
  EXPECT_EQ(far(1000, 1000, 0, false, 0).Y, 1016);
  // 1000 lies in the cell from 896 to 1023, whose centre is 960. Only the axis across the heading
  // is centred; the travelled axis keeps its offset and moves by 16.
  EXPECT_EQ(far(1000, 1000, 0, false, 0).X, 960);
  EXPECT_EQ(far(1000, 1000, 256, false, 0).Y, 984);
  EXPECT_EQ(far(1000, 1000, 384, false, 0).X, 984);

  // 64 and 129 are not multiples of 128; 512 is one, but lies past the last heading, 384.
  for (const std::uint16_t bad : {64, 512, 129}) {
    EXPECT_VULDO_ERROR(Authority::ValidateCardinal(bad), ErrorKind::ArgumentOutOfRange,
                       "ARGUMENT_OUT_OF_RANGE");
  }
  // The walking cycle covers frames 0 to 5, so 5 wraps to 0 and does not reach the idle frame 6.
  EXPECT_EQ(Authority::AdvanceWalkingFrame(5), 0);
  EXPECT_EQ(Authority::AdvanceWalkingFrame(2), 3);
}

// The headings agree with the steps Move takes: 0 is +Y, 128 is +X, 256 is -Y and 384 is -X. Equal
// differences such as (3, 3) choose Y. When both points coincide there is no direction, and the
// last argument, the current angle 7, comes back unchecked.
TEST(CitizenMovement, HeadsTowardTheLargerAxisWithTiesToY) {
  EXPECT_EQ(Authority::CardinalHeadingToward(0, 0, 5, 2, 7), 128);
  EXPECT_EQ(Authority::CardinalHeadingToward(0, 0, -5, 2, 7), 384);
  EXPECT_EQ(Authority::CardinalHeadingToward(0, 0, 3, 3, 7), 0);
  EXPECT_EQ(Authority::CardinalHeadingToward(0, 0, 3, -3, 7), 256);
  EXPECT_EQ(Authority::CardinalHeadingToward(4, 4, 4, 4, 7), 7);
}

TEST(CitizenViolence, FleesFromAWoundAndDropsGoldOnceWhenKilled) {
  auto citizen = Citizen(0, 0, 0);
  // Two bits beyond the walking value are set, 0x20 and 0x01, so that the later checks can show
  // which outcome clears which.
  citizen.Flags = 0x2029;
  VuldoCitizenRngV01 rng(0x12345678, 0);
  EXPECT_EQ(Authority::ApplyViolence(citizen, VuldoCitizenViolenceOutcomeV01::None, rng).PresentationState,
            "ALIVE");

  const auto wounded = Authority::ApplyViolence(citizen, VuldoCitizenViolenceOutcomeV01::NonlethalHit, rng);
  EXPECT_EQ(wounded, (VuldoCitizenViolenceResultV01{VuldoCitizenViolenceOutcomeV01::NonlethalHit,
                                                    VuldoCitizenDispositionV01::Fleeing, false, 0,
                                                    "BLOOD_AND_FLIGHT"}));
  // A wound clears bit 0, the standing bit, and leaves 0x20 set. It takes no draw, so the kill
  // below still gets the generator's first value.
  EXPECT_EQ(citizen.Flags, 0x2028);
  EXPECT_EQ(rng.ConsumptionCount, 0u);

  // From 0x12345678 the draw is 1099: gold (1099 & 3) + 1 = 4.
  const auto killed = Authority::ApplyViolence(citizen, VuldoCitizenViolenceOutcomeV01::LethalHit, rng);
  EXPECT_EQ(killed, (VuldoCitizenViolenceResultV01{VuldoCitizenViolenceOutcomeV01::LethalHit,
                                                   VuldoCitizenDispositionV01::Corpse, true, 4,
                                                   "SOURCE_CORPSE_FLAT_69_FRAME_255"}));
  EXPECT_EQ(citizen.Frame, 255);
  // Death clears 0x20 as well. The gold is stored on the citizen, which is what lets a later hit
  // report the same amount.
  EXPECT_EQ(citizen.Flags, 0x2008);
  EXPECT_EQ(citizen.CorpseGold, 4);
  EXPECT_EQ(rng.ConsumptionCount, 1u);

  // A second lethal hit on the corpse must not pay again: it returns the stored 4 pieces, queues
  // no guards and leaves the draw count at 1.
  const auto again = Authority::ApplyViolence(citizen, VuldoCitizenViolenceOutcomeV01::LethalHit, rng);
  EXPECT_EQ(again.CorpseGold, 4);
  EXPECT_FALSE(again.QueueGuardResponse);
  EXPECT_EQ(again.PresentationState, "CORPSE");
  EXPECT_EQ(rng.ConsumptionCount, 1u);
}

TEST(CitizenHandOff, RenamesAndShiftsCopiesAcrossOneWindow) {
  const std::vector<VuldoCitizenStateV01> citizens{Citizen(100, 500, 0)};
  // The window moves by (-1, 0), so positions shift the opposite way: 100 - (-1 * 8192) = 8292.
  // The ID is rebuilt from the new map, the level and the kept ordinal. The result is a copy, and
  // since identities are held by shared pointer, the old one must be replaced and not edited; the
  // checks on citizens[0] guard that.
  const auto moved = Authority::RebaseAdjacentWildernessWindow(citizens, "WILD-7", 0, -1, 0, 8192);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].X, 8292);
  EXPECT_EQ(moved[0].Y, 500);
  EXPECT_EQ(moved[0].Identity->StableCitizenId, "WILD-7:L000:citizen:04");
  EXPECT_EQ(moved[0].Identity->PoolOrdinal, 4);
  EXPECT_EQ(citizens[0].X, 100);
  EXPECT_EQ(citizens[0].Identity->StableCitizenId, "OLD:L000:citizen:04");

  EXPECT_EQ(Authority::RebaseAdjacentWildernessWindow(citizens, "W", 2, 0, 1, 8192)[0].Y, 500 - 8192);
  // Exactly one axis may change, by exactly one window: a diagonal, no shift at all and a double
  // shift are refused alike.
  for (const auto& [dx, dy] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{2, 0}}) {
    EXPECT_VULDO_ERROR(Authority::RebaseAdjacentWildernessWindow(citizens, "W", 0, dx, dy, 8192),
                       ErrorKind::ArgumentOutOfRange,
                       "Citizen handoff requires one cardinal wilderness-window shift.");
  }
  EXPECT_VULDO_ERROR(Authority::RebaseAdjacentWildernessWindow(citizens, " ", 0, 1, 0, 8192),
                     ErrorKind::Argument, "Destination map ID is required.");
  EXPECT_VULDO_ERROR(Authority::RebaseAdjacentWildernessWindow(citizens, "W", 0, 1, 0, 0),
                     ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  // INT32_MIN + 10 - 8192 doesn't fit in 32 bits, so the shift has to throw instead of wrapping to
  // a far positive X.
  const std::vector<VuldoCitizenStateV01> edge{Citizen(INT32_MIN + 10, 0, 0)};
  EXPECT_THROW(Authority::RebaseAdjacentWildernessWindow(edge, "W", 0, 1, 0, 8192), Error);
  std::vector<VuldoCitizenStateV01> faceless{Citizen(0, 0, 0)};
  faceless[0].Identity = nullptr;
  EXPECT_VULDO_ERROR(Authority::RebaseAdjacentWildernessWindow(faceless, "W", 0, 1, 0, 8192),
                     ErrorKind::InvalidOperation, "WILDERNESS_CITIZEN_HANDOFF_STATE_INVALID");
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

// Turns a projected time band into a pool request, so that the hour reaches Generate only through
// the mode. The player stands in the middle of a 64-cell map, 64 * 128 = 8192 units wide.
VuldoCitizenPoolRequestV01 StreetOf(const VuldoCitizenTimeProjectionV01& band, std::string map_id) {
  VuldoCitizenPoolRequestV01 request;
  request.MapId = std::move(map_id);
  request.Mode = band.GenerationMode;
  request.PlayerX = 4096;
  request.PlayerY = 4096;
  request.MapWidthCells = 64;
  request.MapHeightCells = 64;
  // Refuses every third column, so placement has to cope with rejected candidates.
  request.CellAcceptsCitizen = [](std::int32_t x, std::int32_t) { return x % 3 != 0; };
  request.SurfaceElevation = [](std::int32_t, std::int32_t) { return 0.0f; };
  return request;
}

TEST(CitizenDay, FillsTownsByDayVillagesAlwaysAndTheWildernessAcrossAHandOff) {
  namespace Authority = VuldoCitizenAuthorityV01;
  VuldoCitizenRngV01 rng(0x5EED, 0);
  const std::int64_t noon = 3 * 1440 + 12 * 60;
  // 19:00 is minute 1140, the first minute at which town streets are empty.
  const std::int64_t evening = 3 * 1440 + 19 * 60;

  const auto town =
      Authority::Generate(StreetOf(Authority::ProjectTimeBand("SETTLEMENT_TOWN", noon), "TOWN"), rng);
  ASSERT_EQ(town.Citizens.size(), 15u);
  // Citizens within 200 units of this quiet player stand still, so the test asks only that
  // somebody walks, not everybody.
  std::size_t walked = 0;
  for (const auto& citizen : town.Citizens) {
    const auto step = Authority::Move(citizen, 4096, 4096, {}, false, 0);
    walked += (step.X != citizen.X || step.Y != citizen.Y) ? 1 : 0;
  }
  EXPECT_GT(walked, 0u);
  EXPECT_TRUE(
      Authority::Generate(StreetOf(Authority::ProjectTimeBand("SETTLEMENT_TOWN", evening), "TOWN"), rng)
          .Citizens.empty());
  EXPECT_EQ(
      Authority::Generate(StreetOf(Authority::ProjectTimeBand("SETTLEMENT_VILLAGE", evening), "VIL"), rng)
          .Citizens.size(),
      15u);

  const auto wild =
      Authority::Generate(StreetOf(Authority::ProjectTimeBand("WILDERNESS", evening), "W0"), rng);
  ASSERT_EQ(wild.Citizens.size(), 7u);
  const auto next = Authority::RebaseAdjacentWildernessWindow(wild.Citizens, "W1", 0, 1, 0,
                                                              Authority::WildernessWindowShiftVuldoUnits);
  ASSERT_EQ(next.size(), 7u);
  // The name seed survives the hand-off while the ID changes to the new map. Using i as the
  // ordinal also checks that both pools are in ordinal order.
  for (std::size_t i = 0; i < next.size(); ++i) {
    EXPECT_EQ(next[i].X, wild.Citizens[i].X - 8192);
    EXPECT_EQ(next[i].Y, wild.Citizens[i].Y);
    EXPECT_EQ(next[i].Identity->NameSeed, wild.Citizens[i].Identity->NameSeed);
    EXPECT_EQ(next[i].Identity->StableCitizenId,
              Authority::CitizenStableId("W1", 0, static_cast<std::int32_t>(i)));
  }
}

}  // namespace
}  // namespace vuldo
