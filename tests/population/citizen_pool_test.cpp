/*
 * Checks how a pool of citizens is created and kept filled around the player. ProjectTimeBand
 * turns a location family and a clock time into a generation mode; Generate then places citizens
 * on accepted cells, and RematerializeOutOfRange replaces those who have strayed too far. All
 * placement draws come from one generator passed by the caller, so the tests compare its state and
 * draw count as strictly as the citizens themselves. The geometry helpers and sprite choice are
 * tested with literal values.
 */
#include "population/citizens/citizen_pool.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Authority = VuldoCitizenAuthorityV01;
using Mode = VuldoCitizenGenerationModeV01;
using Band = VuldoCitizenTimeBandV01;

// A map that accepts every cell, with the player in the middle by default. Individual tests then
// override single fields.
VuldoCitizenPoolRequestV01 OpenMap(Mode mode, std::int32_t player_x = 4096, std::int32_t player_y = 4096) {
  VuldoCitizenPoolRequestV01 request;
  request.MapId = "VULDO-MAP-TEST";
  request.LevelIndex = 0;
  request.Mode = mode;
  request.PlayerX = player_x;
  request.PlayerY = player_y;
  request.MapWidthCells = 64;
  request.MapHeightCells = 64;
  request.CellAcceptsCitizen = [](std::int32_t, std::int32_t) { return true; };
  // Encodes the cell in the height, so a test can tell from one number which cell was passed, and
  // in which axis order.
  request.SurfaceElevation = [](std::int32_t x, std::int32_t y) { return static_cast<float>(x + 100 * y); };
  return request;
}

TEST(CitizenTimeBand, GivesEachFamilyItsModeBandAndCount) {
  // Cities and towns are populated from minute 360 up to and including 1139; villages and
  // wilderness ignore the hour. Family names match in any letter case, and unknown or empty ones
  // are suppressed as not applicable. The third row adds a full day to show that only the minute
  // within the day counts.
  const struct {
    const char* Family;
    std::int64_t Minutes;
    Mode ExpectedMode;
    Band ExpectedBand;
    std::int32_t Count;
  } cases[] = {
      {"SETTLEMENT_CITY", 359, Mode::Suppressed, Band::SuppressedNight, 0},
      {"SETTLEMENT_CITY", 360, Mode::Settlement, Band::DaytimeStreet, 15},
      {"settlement_town", 1440 + 1139, Mode::Settlement, Band::DaytimeStreet, 15},
      {"SETTLEMENT_TOWN", 1140, Mode::Suppressed, Band::SuppressedNight, 0},
      {"SETTLEMENT_VILLAGE", 0, Mode::Settlement, Band::VillageContinuous, 15},
      {"SETTLEMENT_VILLAGE", 1200, Mode::Settlement, Band::VillageContinuous, 15},
      {"Wilderness_Window", 1200, Mode::WildernessStaticBranch, Band::WildernessContinuous, 7},
      {"DUNGEON_FIXED", 600, Mode::Suppressed, Band::NotApplicable, 0},
      {"", 600, Mode::Suppressed, Band::NotApplicable, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Family);
    const auto projection = Authority::ProjectTimeBand(c.Family, c.Minutes);
    EXPECT_EQ(projection.GenerationMode, c.ExpectedMode);
    EXPECT_EQ(projection.TimeBand, c.ExpectedBand);
    EXPECT_EQ(projection.ActiveCitizenCount, c.Count);
    EXPECT_EQ(projection.MinuteOfDay, c.Minutes % 1440);
  }
  EXPECT_VULDO_ERROR(Authority::ProjectTimeBand("SETTLEMENT_CITY", -1), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
}

TEST(CitizenGeometry, MeasuresSnapsAndReadsTheClassicSine) {
  // An approximation, not the straight-line distance, which would be about 107.7. 110 fits the
  // larger difference plus a quarter of the smaller: 100 + 40 / 4. Swapping the points changes
  // nothing.
  EXPECT_EQ(Authority::ApproximateDistance(0, 0, 100, 40), 110);
  EXPECT_EQ(Authority::ApproximateDistance(100, 40, 0, 0), 110);
  EXPECT_VULDO_ERROR(Authority::ApproximateDistance(0, 0, INT32_MIN, INT32_MAX), ErrorKind::Overflow,
                     "CITIZEN_DISTANCE_OVERFLOW");
  EXPECT_EQ(Authority::CenterOnCell(300), 320);
  // The coordinate is first cut to 16 bits: 70000 - 65536 = 4464, which lies in cell 34, and 34 *
  // 128 + 64 = 4416. For 300 the cell is 2, so 2 * 128 + 64 = 320.
  EXPECT_EQ(Authority::CenterOnCell(70000), 4416);

  // A full circle has 512 steps, with the peak at 128 and the trough at 384. The values aren't
  // perfectly symmetrical: 257 gives -402 but 511 gives -401, and 260 gives -1608 but 508 gives
  // -1607. Replacing the lookup with a plainly rounded or mirrored sine would break these rows.
  const struct {
    std::int32_t Direction;
    std::int16_t Value;
  } sines[] = {
      {0, 0},      {1, 402},     {128, 32767},  {129, 32766},  {174, 27684}, {255, 402},   {256, 0},
      {257, -402}, {260, -1608}, {384, -32768}, {383, -32766}, {511, -401},  {508, -1607},
  };
  for (const auto& s : sines) {
    SCOPED_TRACE(s.Direction);
    EXPECT_EQ(Authority::SourceDirectionComponent(s.Direction), s.Value);
  }
  EXPECT_VULDO_ERROR(Authority::SourceDirectionComponent(512), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(Authority::SourceDirectionComponent(-1), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");

  // The low word of the direction is signed: 0xFFFF is -1.
  EXPECT_EQ(Authority::SignedHighWord(65536, 0xFFFF), -1);
  // The product is shifted down by 16 bits: 3 * 32767 = 98301, which holds 65536 once. The next
  // case gives -1 and not 0, so the shift must keep the sign.
  EXPECT_EQ(Authority::SignedHighWord(3, 0x7FFF), 1);
  EXPECT_EQ(Authority::SignedHighWord(1, 0xFFFF), -1);  // rounds down
  EXPECT_EQ(Authority::SourceTargetRecordOffset(2), 2795);
  EXPECT_VULDO_ERROR(Authority::SourceTargetRecordOffset(15), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
}

TEST(CitizenPresentation, ChoosesTheSpriteBySexClimateAndSnow) {
  using Gender = VuldoCitizenGenderV01;
  // For women snow comes first: weather 2 gives the W sprite even in a desert. For men only the
  // climate counts, so DESERT with weather 2 stays D. 130 is 2 with the top bit of the byte set
  // and has the same effect as 2. Climate names match in any case, and a missing one falls back to
  // the plain or T sprite.
  const struct {
    Gender Sex;
    std::optional<std::string> Climate;
    std::int32_t Weather;
    const char* Sprite;
  } cases[] = {
      {Gender::Female, "temperate", 130, "FMGENW01.CFA"}, {Gender::Female, "DESERT", 2, "FMGENW01.CFA"},
      {Gender::Female, "desert", 0, "FMGEND01.CFA"},      {Gender::Female, std::nullopt, 0, "FMGEN01.CFA"},
      {Gender::Male, "MOUNTAIN", 2, "MLGEN01W.CFA"},      {Gender::Male, "mount", 0, "MLGEN01W.CFA"},
      {Gender::Male, "DESERT", 2, "MLGEN01D.CFA"},        {Gender::Male, std::nullopt, 130, "MLGEN01T.CFA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sprite);
    EXPECT_EQ(Authority::ResolvePresentationSource(c.Sex, c.Climate, c.Weather), c.Sprite);
  }
  // The weather must fit in a byte, so 256 is the first value refused.
  EXPECT_VULDO_ERROR(Authority::ResolvePresentationSource(Gender::Male, std::nullopt, 256),
                     ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

TEST(CitizenPool, ReproducesTheWorkedSettlementPool) {
  VuldoCitizenRngV01 rng(0x12345678, 0);
  const auto pool = Authority::Generate(OpenMap(Mode::Settlement), rng);
  ASSERT_EQ(pool.Citizens.size(), 15u);
  ASSERT_EQ(pool.Elevations.size(), 15u);

  const auto& first = pool.Citizens[0];
  // 4928 = 38 * 128 + 64: citizens start at the centre of a cell, here (38, 38), the same cell the
  // elevation check below decodes.
  EXPECT_EQ(first.X, 4928);
  EXPECT_EQ(first.Y, 4928);
  EXPECT_EQ(first.Identity->Gender, VuldoCitizenGenderV01::Male);
  EXPECT_EQ(first.Identity->NameSeed, 4026);
  EXPECT_EQ(first.Identity->InitialAngle, 384);
  EXPECT_EQ(first.Angle, 384);
  EXPECT_EQ(first.Identity->SourceAssetIndex, 52);
  EXPECT_EQ(first.Identity->Flags, 0x2008);
  EXPECT_EQ(first.Identity->StableCitizenId, "VULDO-MAP-TEST:L000:citizen:00");
  EXPECT_EQ(first.Identity->PresentationSourceAssetId, "MLGEN01T.CFA");
  EXPECT_EQ(pool.Elevations[0], 38.0f + 100.0f * 38.0f);  // cell (38, 38)

  const auto& tenth = pool.Citizens[10];
  EXPECT_EQ(tenth.X, 2880);
  EXPECT_EQ(tenth.Y, 3392);
  EXPECT_EQ(tenth.Identity->Gender, VuldoCitizenGenderV01::Female);
  // Differs from the man's 0x2008 by bit 0x1000, which goes with the female gender.
  EXPECT_EQ(tenth.Identity->Flags, 0x3008);
  EXPECT_EQ(tenth.Identity->SourceAssetIndex, 57);
  EXPECT_EQ(tenth.Identity->PoolOrdinal, 10);

  // Each placement candidate costs 3 draws and each placed citizen 2 more: 15 * 5 + 1 * 3 = 78.
  // The one rejection happens although the map accepts every cell, so accepting the cell is not
  // the only condition.
  EXPECT_EQ(pool.RngConsumptionCount, 78u);
  EXPECT_EQ(pool.RejectedPlacementCandidates, 1);
  EXPECT_EQ(pool.RngPrestate, 0x12345678u);
  EXPECT_EQ(pool.RngPoststate, 0x3DE305B8u);
  EXPECT_EQ(rng.State, 0x3DE305B8u);
  EXPECT_EQ(rng.ConsumptionCount, 78u);
}

TEST(CitizenPool, TakesFiveDrawsACitizenWhenEveryCandidateFitsAndNoneWhenSuppressed) {
  VuldoCitizenRngV01 rng(0x0BADF00D, 0);
  const auto wilderness = Authority::Generate(OpenMap(Mode::WildernessStaticBranch), rng);
  EXPECT_EQ(wilderness.Citizens.size(), 7u);
  // The same sum holds for any seed, so the test needs no fixed number of rejections.
  EXPECT_EQ(wilderness.RngConsumptionCount,
            5u * 7u + 3u * static_cast<std::uint64_t>(wilderness.RejectedPlacementCandidates));

  // A suppressed pool must leave the generator alone; otherwise an empty night street would change
  // everything drawn after it.
  VuldoCitizenRngV01 untouched(77, 0);
  const auto night = Authority::Generate(OpenMap(Mode::Suppressed), untouched);
  EXPECT_TRUE(night.Citizens.empty());
  EXPECT_EQ(untouched.State, 77u);
  EXPECT_EQ(untouched.ConsumptionCount, 0u);
}

TEST(CitizenPool, FailsWhenNoCellAcceptsAndKeepsTheDraws) {
  auto request = OpenMap(Mode::Settlement);
  request.CellAcceptsCitizen = [](std::int32_t, std::int32_t) { return false; };
  VuldoCitizenRngV01 rng(5, 0);
  EXPECT_VULDO_ERROR(Authority::Generate(request, rng), ErrorKind::InvalidOperation,
                     "CITIZEN_SOURCE_PLACEMENT_EXHAUSTED");
  // Placement gives up after 4096 candidates, at 3 draws each. The draws stay consumed after the
  // failure: the generator isn't rolled back.
  EXPECT_EQ(rng.ConsumptionCount, 3u * 4096u);

  request = OpenMap(Mode::Settlement);
  request.MapWidthCells = 0;
  VuldoCitizenRngV01 fresh(5, 0);
  EXPECT_VULDO_ERROR(Authority::Generate(request, fresh), ErrorKind::ArgumentOutOfRange,
                     "Map dimensions must be positive.");
  // Dimensions are checked before the first draw, so a bad request leaves the generator untouched.
  EXPECT_EQ(fresh.ConsumptionCount, 0u);
}

TEST(CitizenPool, ReplacesOnlyCitizensOutOfRangeWithTheirOrdinals) {
  VuldoCitizenRngV01 rng(0x12345678, 0);
  const auto request = OpenMap(Mode::Settlement);
  const auto pool = Authority::Generate(request, rng);

  // Everyone in range: nothing is drawn.
  const std::uint32_t state = rng.State;
  const auto none = Authority::RematerializeOutOfRange(request, pool.Citizens, rng);
  EXPECT_TRUE(none.Replacements.empty());
  EXPECT_EQ(rng.State, state);

  // Citizens 3 and 1 walked far off: both come back within range, in ascending ordinal.
  auto current = pool.Citizens;
  current[3].X = 4096 + 4000;
  // Puts citizen 1 exactly 3072 units away on Y alone. The limit itself already counts as out of
  // range, which is why replacements must come out strictly below it.
  current[1].Y = 4096 - 3072;
  const auto replaced = Authority::RematerializeOutOfRange(request, current, rng);
  ASSERT_EQ(replaced.Replacements.size(), 2u);
  EXPECT_EQ(replaced.Replacements[0].Identity->PoolOrdinal, 1);
  EXPECT_EQ(replaced.Replacements[1].Identity->PoolOrdinal, 3);
  for (const auto& citizen : replaced.Replacements) {
    EXPECT_LT(Authority::ApproximateDistance(citizen.X, citizen.Y, 4096, 4096), 3072);
  }
  EXPECT_EQ(replaced.RngPrestate, state);
  EXPECT_EQ(replaced.RngPoststate, rng.State);

  // Two citizens now share one identity and thus ordinal 2. A replacement is matched to its slot
  // by ordinal, so duplicates are refused.
  current[4].Identity = current[2].Identity;
  EXPECT_VULDO_ERROR(Authority::RematerializeOutOfRange(request, current, rng), ErrorKind::InvalidOperation,
                     "CITIZEN_POOL_ORDINAL_DUPLICATE");
}

// The player looks east: everything east of them is in sight.
TEST(CitizenPool, NobodyOutOfRangeVanishesInSightNorAppearsThere) {
  VuldoCitizenRngV01 rng(0x12345678, 0);
  auto request = OpenMap(Mode::Settlement);
  // The coordinates here are world units, not cells, so 4096 is the player's own X. The predicate
  // is asked both about citizens who might be removed and about places where new ones might
  // appear.
  request.InPlayerSight = [](std::int32_t x, std::int32_t) { return x > 4096; };
  auto current = Authority::Generate(request, rng).Citizens;

  // Citizen 3 walked off east, in sight, and stays; citizen 1 walked off west, out of sight, and goes.
  current[3].X = 4096 + 4000;
  current[1].X = 4096 - 4000;
  // One pass could land west by luck. The generator moves on between passes, so twenty different
  // placements are tried, and each must avoid the visible half.
  for (std::int32_t pass = 0; pass < 20; ++pass) {
    SCOPED_TRACE(pass);
    const auto replaced = Authority::RematerializeOutOfRange(request, current, rng);
    ASSERT_EQ(replaced.Replacements.size(), 1u);
    const VuldoCitizenStateV01& fresh = replaced.Replacements[0];
    EXPECT_EQ(fresh.Identity->PoolOrdinal, 1);
    EXPECT_LE(fresh.X, 4096) << "placed in sight";
    EXPECT_LT(Authority::ApproximateDistance(fresh.X, fresh.Y, 4096, 4096), 3072);
    // Walked off again, for the next pass to place anew.
    current[1].X = 4096 - 4000;
  }

  // Once the player looks away it goes too.
  request.InPlayerSight = {};
  // An empty sight function means that nothing is in view. Citizen 3, kept through all twenty
  // passes, is now replaced too, and comes second because replacements are in ordinal order.
  const auto away = Authority::RematerializeOutOfRange(request, current, rng);
  ASSERT_EQ(away.Replacements.size(), 2u);
  EXPECT_EQ(away.Replacements[1].Identity->PoolOrdinal, 3);
}

}  // namespace
}  // namespace vuldo
