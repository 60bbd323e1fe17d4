/*
 * Fills the citizen pool around the player and later replaces citizens that have drifted away.
 * Generate and RematerializeOutOfRange both validate the request, then call PlaceOne for each
 * slot, which draws candidates until one passes the map and occupancy tests. Everything random
 * comes from the caller's generator, so the number and order of draws decide the outcome and must
 * not change. Both results record the generator state before and after, and the draws consumed.
 */
#include "population/citizens/citizen_pool.h"

#include <algorithm>
#include <set>
#include <vector>

#include <fmt/core.h>

#include "base/error.h"

namespace vuldo::VuldoCitizenAuthorityV01 {
namespace {

// One filled slot; Rejected counts the failed candidates before the successful one.
struct Placement {
  VuldoCitizenStateV01 Citizen;
  float Elevation = 0.0f;
  std::int32_t Rejected = 0;
};

// One axis of a candidate: the player's coordinate plus the sine times 2,048..3,071, shifted down 16 bits.
std::int64_t CandidateAxis(std::int32_t player, std::int32_t direction, std::uint16_t distance_draw) {
  // The masked draw stays below 2048, so the OR acts as an addition. At full sine the offset runs
  // from 1023 to 1535 units.
  const std::int64_t scale = 2048 | (distance_draw & 1023);
  return player + ((std::int64_t{SourceDirectionComponent(direction)} * scale) >> 16);
}

// Exact equality suffices for freshly placed citizens, which stand on cell centres. One walking
// between centres does not block a cell.
bool Occupied(std::span<const VuldoCitizenStateV01> occupied, std::int32_t x, std::int32_t y) {
  for (const auto& citizen : occupied) {
    if (citizen.X == x && citizen.Y == y) return true;
  }
  return false;
}

// An unset callback counts as not in sight, leaving the decision to distance alone.
bool InSight(const VuldoCitizenPoolRequestV01& request, std::int32_t x, std::int32_t y) {
  return request.InPlayerSight && request.InPlayerSight(x, y);
}

// Each attempt takes three draws, and the accepted one two more, so a slot with 2 rejected
// candidates uses 3 * 3 + 2 = 11.
Placement PlaceOne(const VuldoCitizenPoolRequestV01& request, VuldoCitizenRngV01& rng, std::int32_t ordinal,
                   std::span<const VuldoCitizenStateV01> occupied, bool require_active_range) {
  RequireInRange(ordinal >= 0 && ordinal < CitizenPoolCapacity, "ordinal");
  const std::int64_t width = std::int64_t{request.MapWidthCells} * CellSize;
  const std::int64_t height = std::int64_t{request.MapHeightCells} * CellSize;
  std::int32_t rejected = 0;
  for (std::int32_t attempt = 0; attempt < PlacementAttemptLimit; ++attempt) {
    // The draws are separate statements to fix their order. One value sets the direction for both
    // axes, with 128 added for the cosine on X, while each axis has its own distance draw. With p
    // and q both 0, X moves by 1023 and Y not at all.
    const std::uint16_t p = rng.NextUInt16();
    const std::uint16_t q = rng.NextUInt16();
    const std::uint16_t r = rng.NextUInt16();
    const std::int64_t x = CandidateAxis(request.PlayerX, (p + 128) & 511, q);
    const std::int64_t y = CandidateAxis(request.PlayerY, p & 511, r);
    // Bounds are tested in 64 bits, before narrowing and before the cell callback can see a
    // position off the map.
    if (x < 0 || x >= width || y < 0 || y >= height) {
      ++rejected;
      continue;
    }
    const auto raw_x = static_cast<std::int32_t>(x);
    const auto raw_y = static_cast<std::int32_t>(y);
    // Raw X 1000 lies in cell 7 and snaps to 960, the centre of that same cell.
    const std::int32_t snapped_x = CenterOnCell(raw_x);
    const std::int32_t snapped_y = CenterOnCell(raw_y);
    const std::int32_t cell_x = (raw_x >> 7) & 511;
    const std::int32_t cell_y = (raw_y >> 7) & 511;
    // Occupancy, range and sight use the snapped point, where the citizen will really stand. Range
    // and sight apply to replacements only, so that none appears in view; an initial pool may.
    if (!request.CellAcceptsCitizen(cell_x, cell_y) || Occupied(occupied, snapped_x, snapped_y) ||
        (require_active_range && (ApproximateDistance(snapped_x, snapped_y, request.PlayerX,
                                                      request.PlayerY) >= ActiveRangeThreshold ||
                                  InSight(request, snapped_x, snapped_y)))) {
      ++rejected;
      continue;
    }

    const float elevation = request.SurfaceElevation(cell_x, cell_y);
    // These draws come only after acceptance; taking them earlier would shift the sequence for
    // every rejected candidate.
    const std::uint16_t n = rng.NextUInt16();
    const std::uint16_t g = rng.NextUInt16();
    const bool female = (g & 1) != 0;
    const auto gender = female ? VuldoCitizenGenderV01::Female : VuldoCitizenGenderV01::Male;
    const auto flags = static_cast<std::uint16_t>(BaseFlags | (female ? FemaleFlag : 0));
    // Bits 7 and 8 give 0, 128, 256 or 384, the only angles Move accepts. The name seed shares
    // them: n = 0x8123 gives angle 256 and seed 291.
    const auto angle = static_cast<std::uint16_t>(n & 0x180);
    auto identity = std::make_shared<const VuldoCitizenIdentityV01>(VuldoCitizenIdentityV01{
        .StableCitizenId = CitizenStableId(request.MapId, request.LevelIndex, ordinal),
        .Gender = gender,
        .SourceAssetIndex = female ? FemaleAssetIndex : MaleAssetIndex,
        .PresentationSourceAssetId =
            ResolvePresentationSource(gender, request.ClimateFamily, request.WeatherDisplayCode),
        .Flags = flags,
        .NameSeed = static_cast<std::uint16_t>(n & 0x7FFF),
        .InitialAngle = angle,
        .PoolOrdinal = ordinal,
    });
    VuldoCitizenStateV01 citizen;
    citizen.Identity = std::move(identity);
    citizen.X = snapped_x;
    citizen.Y = snapped_y;
    citizen.Angle = angle;
    citizen.Flags = flags;
    return {std::move(citizen), elevation, rejected};
  }
  // Failure abandons the whole call, including slots already placed, but the generator stays
  // advanced.
  Throw(ErrorKind::InvalidOperation, "CITIZEN_SOURCE_PLACEMENT_EXHAUSTED");
}

// Runs before the first draw, so a request refused here leaves the generator untouched. The sight
// callback is optional and not checked.
void RequireMapRequest(const VuldoCitizenPoolRequestV01& request) {
  RequireInRange(request.MapWidthCells >= 1 && request.MapHeightCells >= 1, "request",
                 "Map dimensions must be positive.");
  RequireArgument(static_cast<bool>(request.CellAcceptsCitizen), "request", "CITIZEN_CELL_TEST_REQUIRED");
  RequireArgument(static_cast<bool>(request.SurfaceElevation), "request",
                  "CITIZEN_SURFACE_ELEVATION_REQUIRED");
}

}  // namespace

// Map "M12", level 3 and ordinal 4 give "M12:L003:citizen:04". A replacement on the same map and
// level therefore takes over the ID of the citizen it replaces.
std::string CitizenStableId(std::string_view map_id, std::int32_t level_index, std::int32_t pool_ordinal) {
  return fmt::format("{}:L{:03}:citizen:{:02}", map_id, level_index, pool_ordinal);
}

VuldoCitizenMaterializationV01 Generate(const VuldoCitizenPoolRequestV01& request, VuldoCitizenRngV01& rng) {
  RequireMapRequest(request);
  VuldoCitizenMaterializationV01 result;
  result.RngPrestate = rng.State;
  const std::uint64_t count_before = rng.ConsumptionCount;
  for (std::int32_t ordinal = 0; ordinal < Count(request.Mode); ++ordinal) {
    // Passing the citizens placed so far keeps two from sharing a cell. Citizens and Elevations
    // grow together, so index i of both belongs to ordinal i.
    Placement placement = PlaceOne(request, rng, ordinal, result.Citizens, false);
    result.Citizens.push_back(std::move(placement.Citizen));
    result.Elevations.push_back(placement.Elevation);
    result.RejectedPlacementCandidates += placement.Rejected;
  }
  result.RngPoststate = rng.State;
  result.RngConsumptionCount = rng.ConsumptionCount - count_before;
  return result;
}

// The request's mode is not consulted: the slots come from the current citizens. Disposition is
// ignored too, so corpses leave by the same rule as walkers.
VuldoCitizenRematerializationV01 RematerializeOutOfRange(const VuldoCitizenPoolRequestV01& request,
                                                         std::span<const VuldoCitizenStateV01> current,
                                                         VuldoCitizenRngV01& rng) {
  RequireMapRequest(request);
  // Ordinals must be unique because each names a slot; two citizens with the same one would yield
  // two replacements with one ID.
  std::set<std::int32_t> ordinals;
  for (const auto& citizen : current) {
    RequireArgument(citizen.Identity != nullptr, "current", "CITIZEN_IDENTITY_REQUIRED");
    RequireOperation(ordinals.insert(citizen.Identity->PoolOrdinal).second, "CITIZEN_POOL_ORDINAL_DUPLICATE");
  }

  VuldoCitizenRematerializationV01 result;
  result.RngPrestate = rng.State;
  const std::uint64_t count_before = rng.ConsumptionCount;
  std::vector<VuldoCitizenStateV01> occupied;
  std::vector<std::int32_t> leaving;
  // Everyone who stays is collected before any placement, so a replacement cannot land on a
  // citizen later in the list. At distance 3072 a citizen leaves unless the player sees it.
  for (const auto& citizen : current) {
    if (ApproximateDistance(citizen.X, citizen.Y, request.PlayerX, request.PlayerY) < ActiveRangeThreshold ||
        InSight(request, citizen.X, citizen.Y)) {
      occupied.push_back(citizen);
    } else {
      leaving.push_back(citizen.Identity->PoolOrdinal);
    }
  }
  // Sorting makes the draws independent of the order in which the caller lists its citizens.
  std::sort(leaving.begin(), leaving.end());
  for (const std::int32_t ordinal : leaving) {
    Placement placement = PlaceOne(request, rng, ordinal, occupied, true);
    // The copy must precede the move below, which may empty the placement's citizen; later
    // replacements then avoid this cell.
    occupied.push_back(placement.Citizen);
    result.Replacements.push_back(std::move(placement.Citizen));
    result.Elevations.push_back(placement.Elevation);
    result.RejectedPlacementCandidates += placement.Rejected;
  }
  result.RngPoststate = rng.State;
  result.RngConsumptionCount = rng.ConsumptionCount - count_before;
  return result;
}

}  // namespace vuldo::VuldoCitizenAuthorityV01
