/*
 * Decides whether a finished settlement plan, or a whole catalog of them, is consistent, and finds
 * one plan by its location id. Catalog validation goes from the outside in: identity, counts,
 * unique ids, then each plan through `ValidatePlan`. A plan's checks stop at the first failure, so
 * later ones build on what earlier ones proved, and their order also decides which message is
 * reported. Plans and catalogs are only read here.
 */
#include "maps/settlements/location_plan.h"

#include <algorithm>
#include <set>
#include <string>

#include "base/error.h"
#include "base/text/ordinal.h"
#include "base/text/strings.h"
#include "maps/settlements/location_compiler.h"

namespace vuldo {

namespace Compiler = VuldoSettlementLocationCompilerV01;

namespace VuldoSettlementLocationCompilerV01 {
namespace {

[[noreturn]] void FailPlan(std::string_view message, const VuldoSettlementLocationPlanV01& plan) {
  Throw(ErrorKind::InvalidData, fmt::format("{}{}.", message, plan.MapId));
}

void Check(bool ok, std::string_view message, const VuldoSettlementLocationPlanV01& plan) {
  if (!ok) FailPlan(message, plan);
}

// Outside climate group "D" all four INF files must be available. In "D" exactly one must be
// absent, and it has to be the snow table with an empty digest. The neutral INF must be among the
// available ones, because an absent entry never sets `neutral`.
bool EnvironmentIsBound(const VuldoSettlementEnvironmentProfileV01& environment) {
  if (environment.InfSources.size() != 4) return false;
  int unavailable = 0;
  bool neutral = false;
  for (const auto& source : environment.InfSources) {
    if (source.SourceAvailable) {
      // A SHA-256 digest written in hex has 64 characters.
      if (source.Sha256.size() != 64) return false;
      if (source.InfName == environment.NeutralInfName) neutral = true;
      continue;
    }
    ++unavailable;
    if (environment.ClimateGroup != "D" || source.InfName != AbsentDesertSnowInf ||
        source.WeatherSuffix != "S" || !source.Sha256.empty() ||
        source.SourceDisposition != InfAbsentDisposition)
      return false;
  }
  return unavailable == (environment.ClimateGroup == "D" ? 1 : 0) && neutral;
}

bool DistantLandIsValid(const VuldoSettlementDistantLandProfileV01& land) {
  if (land.StaticCardCount < 2 || land.StaticCardCount > 5) return false;
  // The range test above comes first, so a negative count never reaches this cast to an unsigned
  // size.
  if (land.StaticCards.size() != static_cast<std::size_t>(land.StaticCardCount)) return false;
  for (std::size_t i = 0; i < land.StaticCards.size(); ++i) {
    const auto& card = land.StaticCards[i];
    // Cards must be stored in index order without gaps. Angles run from 0 to 511, since step 512
    // would be a full turn and the same direction as 0.
    if (card.CardIndex != static_cast<std::int32_t>(i) || card.Angle512 < 0 || card.Angle512 > 511 ||
        card.RadiusVuldoUnits != DistantLandRadiusVuldoUnits ||
        card.TransparencyMode != DistantLandTransparencyMode || IsBlank(card.TextureIdentity))
      return false;
  }
  // The generator must have drawn once for the profile plus twice for each card: 5 draws for 2
  // cards, 11 for 5.
  return land.GeneratorDrawCount == 2 * land.StaticCardCount + 1 &&
         land.GeneratorIsolationPolicy == DistantLandGeneratorIsolationPolicy &&
         land.PlacementPolicy == DistantLandPlacementPolicy &&
         land.TransparencyMode == DistantLandTransparencyMode;
}

// Any class other than 1, 3, 4 and 5 falls through to the "TEMP" family, so an unknown value is
// not rejected here.
std::string_view CardPrefixForClimate(std::int32_t climate_class) {
  if (climate_class == 1 || climate_class == 4) return "MOUNT";
  if (climate_class == 3 || climate_class == 5) return "DESERT";
  return "TEMP";
}

bool VolcanoIsValid(const VuldoSettlementDistantLandVolcanoV01& volcano) {
  const auto frames = volcano.FrameTextureIdentities.size();
  return volcano.Angle512 >= 0 && volcano.Angle512 <= 511 &&
         volcano.RadiusVuldoUnits == DistantLandRadiusVuldoUnits && (frames == 1 || frames == 7) &&
         (volcano.FrameRate == 0 || volcano.FrameRate == QeldmoorVolcanoFrameRate);
}

}  // namespace

void ValidatePlan(const VuldoSettlementLocationPlanV01& plan) {
  const auto dimension = plan.MacroDimension;
  // The dimension is tested before it is squared, so the grid holds 16, 25 or 36 entries. Equal
  // sizes for grid and cells are what make the indexing in the category check below stay in range.
  Check(plan.Result == "PASS" && plan.Schema == PlanSchema && dimension >= 4 && dimension <= 6 &&
            plan.CategoryGrid.size() == static_cast<std::size_t>(dimension * dimension) &&
            plan.MacroCells.size() == plan.CategoryGrid.size(),
        "Settlement plan structure is invalid: ", plan);

  bool grid_ok = true;
  for (const auto category : plan.CategoryGrid) grid_ok = grid_ok && category >= 1 && category <= 8;
  // The plan is const and its cells may come in any order, so a copy is sorted by cell index.
  // Cells stored as 2, 0, 1 are then compared with grid entries 2, 0, 1 as 0, 1, 2.
  auto cells = plan.MacroCells;
  std::stable_sort(cells.begin(), cells.end(),
                   [](const auto& a, const auto& b) { return a.CellIndex < b.CellIndex; });
  for (std::size_t i = 0; grid_ok && i < cells.size(); ++i)
    grid_ok = cells[i].CategoryId == plan.CategoryGrid[i];
  Check(grid_ok, "Settlement category grid is invalid: ", plan);

  // The offset addresses two-byte pairs, X first, in rows of 256 bytes. Origin X 3, Y 2 must give
  // 2 * 256 + 3 * 2 = 518.
  Check(plan.ExteriorGeometryPolicy == CompositeExteriorGeometryPolicy &&
            plan.ExteriorOriginX == plan.SourcePair.FirstByte &&
            plan.ExteriorOriginY == plan.SourcePair.SecondByte &&
            plan.ExteriorOriginByteOffset == plan.ExteriorOriginY * 256 + plan.ExteriorOriginX * 2 &&
            plan.SourcePair.SemanticDisposition == SourcePairDisposition,
        "Settlement compositor origin is invalid: ", plan);

  // The cell rules run as three separate loops, so a wrong geometry disposition in any cell is
  // reported before an incomplete binding in an earlier one.
  for (const auto& cell : plan.MacroCells) {
    const auto expected = cell.CategoryId == 1 ? BaseGeometryDisposition : DetailGeometryDisposition;
    Check(cell.ExteriorGeometryDisposition == expected,
          "Settlement cell geometry disposition is invalid: ", plan);
  }
  for (const auto& cell : plan.MacroCells) {
    // The grid check has already limited categories to 1 through 8, so this skips just the
    // reserved cells. The ordinal only has to be present; 0 is accepted.
    if (cell.CategoryId <= 1) continue;
    Check(!IsBlank(cell.SourceTemplateMifName) && cell.SourceTemplateSha256.size() == 64 &&
              cell.SourceTemplateOrdinal.has_value() && cell.SourceOrientation.size() == 1,
          "Settlement interior binding is incomplete: ", plan);
  }
  for (const auto& cell : plan.MacroCells) {
    if (cell.CategoryId != 1) continue;
    Check(cell.BindingDisposition == ReservedDisposition && cell.SourceTemplateMifName.empty(),
          "Settlement source-reserved cell is invalid: ", plan);
  }

  Check(EnvironmentIsBound(plan.Environment), "Settlement environment binding is incomplete: ", plan);
  const auto& land = plan.DistantLand;
  Check(DistantLandIsValid(land), "Settlement distant-land profile is invalid: ", plan);
  const auto prefix = CardPrefixForClimate(plan.Environment.ClimateClass);
  for (const auto& card : land.StaticCards)
    Check(card.TextureIdentity.starts_with(prefix),
          "Settlement distant-land climate family is invalid: ", plan);
  // This works both ways: province 3 without a volcano fails, and so does any other province with
  // one.
  Check(land.QeldmoorVolcano.has_value() == (plan.ProvinceIndex == 3),
        "Settlement Qeldmoor volcano ownership is invalid: ", plan);
  if (land.QeldmoorVolcano)
    Check(VolcanoIsValid(*land.QeldmoorVolcano), "Settlement Qeldmoor volcano profile is invalid: ", plan);
}

}  // namespace VuldoSettlementLocationCompilerV01

void VuldoSettlementLocationCatalogV01::Validate() const {
  RequireData(Schema == Compiler::CatalogSchema && Result == "PASS" && CompilerId == Compiler::CompilerId,
              "Settlement catalog identity is invalid.");
  RequireData(SettlementSlotDenominator == Compiler::SettlementSlotCount &&
                  ActivePlanCount == static_cast<std::int32_t>(Plans.size()) &&
                  UnusedSlotCount == static_cast<std::int32_t>(UnusedSlots.size()) &&
                  ActivePlanCount + UnusedSlotCount == SettlementSlotDenominator,
              "Settlement catalog denominator is invalid.");
  // The sums above would also hold for 256 plans and 32 unused slots; this pins the split to 257
  // and 31.
  RequireData(Plans.size() == static_cast<std::size_t>(Compiler::SettlementCount) &&
                  UnusedSlots.size() == static_cast<std::size_t>(Compiler::UnusedSettlementSlotCount),
              "Settlement catalog active/unused source denominator changed.");
  // Plans and unused slots share one id space. A repeated id collapses in its set, so a single
  // duplicate leaves 287 entries instead of 288.
  std::set<std::string, OrdinalLess> location_ids;
  std::set<std::string, OrdinalLess> map_ids;
  for (const auto& plan : Plans) {
    location_ids.insert(plan.LocationId);
    map_ids.insert(plan.MapId);
  }
  for (const auto& slot : UnusedSlots) {
    location_ids.insert(slot.LocationId);
    map_ids.insert(slot.MapId);
  }
  RequireData(location_ids.size() == static_cast<std::size_t>(SettlementSlotDenominator),
              "Settlement catalog contains duplicate location IDs.");
  RequireData(map_ids.size() == static_cast<std::size_t>(SettlementSlotDenominator),
              "Settlement catalog contains duplicate map IDs.");
  for (const auto& plan : Plans) Compiler::ValidatePlan(plan);
}

// The scan does not stop at the first match, because a second plan with the same id must fail just
// as a missing one does. The returned reference points into `Plans` and lasts only while that
// vector is left unchanged.
const VuldoSettlementLocationPlanV01& VuldoSettlementLocationCatalogV01::Require(
    std::string_view location_id) const {
  const VuldoSettlementLocationPlanV01* found = nullptr;
  int count = 0;
  for (const auto& plan : Plans) {
    if (plan.LocationId != location_id) continue;
    found = &plan;
    ++count;
  }
  RequireOperation(count == 1, "SETTLEMENT_PLAN_NOT_UNIQUE:{}", location_id);
  return *found;
}

}  // namespace vuldo
