/*
 * Holds the table that says what each of the 16 menu slots does, builds the identity strings of
 * surfaces, entrances, interiors and exits, and checks finished records against both. The checks
 * rebuild several ids with the same functions, so changing a format here also changes what a valid
 * catalog must contain. A whole-world catalog goes through ValidateCatalog, which needs the
 * measured totals; a single settlement's slice checks itself against its plan and needs none. A
 * failed check throws, and no check alters the records it reads.
 */
#include "maps/settlements/interior_records.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <unordered_map>

#include <fmt/core.h>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/ordinal.h"
#include "base/text/strings.h"
#include "maps/model/provenance_texts.h"
#include "maps/settlements/location_compiler.h"

namespace vuldo::VuldoSettlementInteriorInstanceCompilerV01 {
namespace {

namespace Texts = MapProvenanceTexts;

// The braces fill the row by position, and five of its six members are strings, so the order here
// has to follow the struct's declaration: two swapped texts would still compile.
VuldoSettlementMenuDispatchRuleV01 Entry(std::int32_t slot, std::string_view routine, std::string_view family,
                                         std::string_view variant) {
  return {slot,
          std::string(routine),
          std::string(EntryDisposition),
          std::string(family),
          std::string(variant),
          std::string(Texts::MenuDispatchTable)};
}

// Leaves the family empty. RequireSurfaceDispatch compares that text with the surface's own, so a
// gate surface has to carry an empty family too.
VuldoSettlementMenuDispatchRuleV01 Other(std::int32_t slot, std::string_view routine,
                                         std::string_view disposition, std::string_view variant) {
  return {slot, std::string(routine), std::string(disposition),
          "",   std::string(variant), std::string(Texts::MenuDispatchTable)};
}

// Slots 4 to 6 repeat one row, as do 11 to 13; they are still listed singly because
// RequireCatalogDenominators wants 16 distinct slot numbers. The palace rows all say "PALACE",
// even though a surface using them may carry "TOWNPAL" or "VILPAL".
std::array<VuldoSettlementMenuDispatchRuleV01, 16> MakeRules() {
  const auto ordinary = Texts::OrdinaryInteriorVariant;
  const auto palace = Texts::PalaceInteriorVariant;
  return {Entry(0, Texts::MenuRoutineEquipment, "EQUIP", ordinary),
          Entry(1, Texts::MenuRoutineTavern, "TAVERN", ordinary),
          Entry(2, Texts::MenuRoutineMagesGuild, "MAGE", ordinary),
          Entry(3, Texts::MenuRoutineTemple, "TEMPLE", ordinary),
          Entry(4, Texts::MenuRoutineHouse, "BS", ordinary),
          Entry(5, Texts::MenuRoutineHouse, "BS", ordinary),
          Entry(6, Texts::MenuRoutineHouse, "BS", ordinary),
          Other(7, Texts::MenuRoutineGate, GateDisposition, ContextActionAuthority),
          Other(8, Texts::MenuRoutineGate, GateDisposition, ContextActionAuthority),
          Entry(9, Texts::MenuRoutineNoble, "NOBLE", ordinary),
          Other(10, Texts::MenuRoutineNoOp, NoOpDisposition, NoOpDisposition),
          Entry(11, Texts::MenuRoutinePalace, "PALACE", palace),
          Entry(12, Texts::MenuRoutinePalace, "PALACE", palace),
          Entry(13, Texts::MenuRoutinePalace, "PALACE", palace),
          Other(14, Texts::MenuRoutineNoOp, NoOpDisposition, NoOpDisposition),
          Other(15, Texts::MenuRoutineNoOp, NoOpDisposition, NoOpDisposition)};
}

// Absent and zero are different: a total that is present but 0 passes here and is then compared
// like any other number.
std::int32_t RequireTotal(const std::optional<std::int32_t>& total, std::string_view name) {
  RequireData(total.has_value(), "SETTLEMENT_INTERIOR_WORLD_TOTAL_ABSENT:{}:{}", name,
              ReleaseWholeWorldSwitch);
  return *total;
}

// Empty values are skipped, so comparing the result with an expected count proves two things at
// once: no id repeats and none is missing. The ids "a", "b" and "" give 2, and so do "a", "b" and
// "b"; either list fails against 3.
template <class Range, class Key>
std::size_t DistinctCount(const Range& range, Key key) {
  std::set<std::string, OrdinalLess> seen;
  for (const auto& item : range) {
    const std::string& value = key(item);
    if (!value.empty()) seen.insert(value);
  }
  return seen.size();
}

}  // namespace

// The table is built on the first call and lives until the program ends. The static matters: the
// span only points at the rows and would dangle if they were an ordinary local.
std::span<const VuldoSettlementMenuDispatchRuleV01> Rules() {
  static const auto rules = MakeRules();
  return rules;
}

// The match is exact, case included. Besides the checks, this answer picks the id form in
// InteriorMapId and InteriorLocationId, so adding a family here merges all of its entrances in a
// settlement into one interior.
bool IsPalaceFamily(std::string_view family) {
  return family == "PALACE" || family == "TOWNPAL" || family == "VILPAL";
}

// The returned views point at string literals and stay valid for good. An unknown family gives an
// empty view instead of an error, so a caller has to test for it.
std::string_view ReturnAssetByFamily(std::string_view family) {
  if (family == "EQUIP") return "EQ_DOOR.IMG";
  if (family == "TAVERN") return "TAV_DOOR.IMG";
  if (family == "MAGE") return "MU_DOOR.IMG";
  if (family == "TEMPLE") return "TEP_DOOR.IMG";
  if (family == "BS") return "BS_CDOOR.IMG";
  if (family == "NOBLE" || IsPalaceFamily(family)) return "DCAS6.IMG";
  return {};
}

// A cell takes two bytes, so a row of 128 cells takes 256. The cell x=5, y=3 gives 3 * 256 + 10 =
// 778, and the last cell, 127/127, gives 32766.
std::int32_t ResolveSourceContactMapWordOffset(std::int32_t x, std::int32_t y) {
  // Has to come before the arithmetic: x=128, y=0 would otherwise give 256, which is the offset of
  // x=0, y=1.
  RequireInRange(x >= 0 && x < SourceGridExtent && y >= 0 && y < SourceGridExtent, "x",
                 "Settlement contact coordinates must be inside the 128x128 source grid.");
  return y * 256 + x * 2;
}

// Three digits cover every coordinate of the 128-cell grid, so for one parent the ordinal order of
// these ids is also the numeric order by x, then y.
std::string SurfaceBindingId(std::string_view parent_map_id, std::int32_t x, std::int32_t y) {
  return fmt::format("{}:L000:menu-surface:{:03}:{:03}", parent_map_id, x, y);
}

std::string EntranceTransitionId(std::string_view parent_map_id, std::int32_t x, std::int32_t y) {
  // Two digits are a minimum, not a limit: x=7, y=112 ends in "07:112". Ids stay distinct because
  // of the colon, but their text order is not numeric once a coordinate passes 99.
  return fmt::format("{}:L000:transition:interior-enter:{:02}:{:02}", parent_map_id, x, y);
}

std::string InteriorMapId(std::int32_t province, std::int32_t slot, std::string_view family, std::int32_t x,
                          std::int32_t y) {
  // The cell is left out for a palace, so every palace entrance of one settlement arrives at the
  // same id: province 3, slot 7 gives "VULDO-MAP-INTERIOR-P03-S07-PALACE" whatever x and y are.
  // The slot is the settlement's, not a menu slot.
  if (IsPalaceFamily(family)) return fmt::format("VULDO-MAP-INTERIOR-P{:02}-S{:02}-PALACE", province, slot);
  return fmt::format("VULDO-MAP-INTERIOR-P{:02}-S{:02}-L000-X{:03}-Y{:03}", province, slot, x, y);
}

std::string InteriorLocationId(std::int32_t province, std::int32_t slot, std::string_view family,
                               std::int32_t x, std::int32_t y) {
  // Has to branch just as InteriorMapId does. RequireStableIdentities expects as many distinct
  // location ids as interiors, so keeping the cell in one and dropping it in the other would break
  // the pairing.
  if (IsPalaceFamily(family))
    return fmt::format("VULDO-LOCATION-INTERIOR-P{:02}-S{:02}-PALACE", province, slot);
  return fmt::format("VULDO-LOCATION-INTERIOR-P{:02}-S{:02}-L000-X{:03}-Y{:03}", province, slot, x, y);
}

std::string ReturnTransitionId(std::string_view interior_map_id, std::int32_t level, std::int32_t x,
                               std::int32_t y) {
  // Level 2 at x=9, y=31 ends in ":L002:transition:interior-exit:09:31". The interior map id in
  // front keeps exits of different interiors apart even when they share a template and therefore a
  // cell.
  return fmt::format("{}:L{:03}:transition:interior-exit:{:02}:{:02}", interior_map_id, level, x, y);
}

std::string ReturnDestinationId(std::string_view parent_map_id, std::string_view interior_map_id) {
  // Names the two maps but no cell, so the text is the same whichever entrance the player used.
  return fmt::format("{}:runtime-return:{}", parent_map_id, interior_map_id);
}

// The mask keeps the low 16 bits, so the text has exactly four digits: -1 becomes "0xFFFF" and
// 0x12345 becomes "0x2345". Without it a negative word would be printed with a minus sign.
std::string SourceWordHex(std::int32_t word) { return fmt::format("0x{:04X}", word & 0xFFFF); }

namespace {

using Catalog = VuldoSettlementInteriorInstanceCatalogV01;

// The whole-world totals that the release profile promises the catalog holds.
struct InteriorTotals {
  std::int32_t Surfaces;
  std::int32_t Entrances;
  std::int32_t Gates;
  std::int32_t Interiors;
  // Has to equal Interiors less the number of settlements, since the catalog must hold one palace
  // for each of them.
  std::int32_t Ordinary;
  // Counts distinct template file names, not interiors; interiors may share a template.
  std::int32_t Templates;
};

// Reads all six before the catalog is looked at, so an absent total is reported ahead of any
// catalog error. If several are absent, the first in this order is named.
InteriorTotals TotalsOf(const ReleaseProfileWorld& world) {
  InteriorTotals totals{};
  totals.Surfaces = RequireTotal(world.MenuSurfaces, "MenuSurfaces");
  totals.Entrances = RequireTotal(world.Entrances, "Entrances");
  totals.Gates = RequireTotal(world.GateSurfaces, "GateSurfaces");
  totals.Interiors = RequireTotal(world.Interiors, "Interiors");
  totals.Ordinary = RequireTotal(world.OrdinaryInteriors, "OrdinaryInteriors");
  totals.Templates = RequireTotal(world.TemplatesInUse, "TemplatesInUse");
  return totals;
}

// Each total is tied down from both sides: the stored count must equal the expected one, and a
// fresh count over the lists must equal the stored one. A surface changed from entrance to gate
// leaves the stored counts right but is caught by the recount.
void RequireCatalogDenominators(const Catalog& catalog, const InteriorTotals& totals) {
  std::set<std::int32_t> slots;
  // A repeated slot shrinks the set: 16 rows with slot 4 listed twice give 15 and fail.
  for (const auto& rule : catalog.DispatchRules) slots.insert(rule.MenuSlot);
  std::int32_t entry_count = 0, gate_count = 0, no_op_count = 0, palace_count = 0;
  for (const auto& surface : catalog.MenuSurfaces) {
    // Each comparison adds 0 or 1. A disposition that is none of the three is counted nowhere, and
    // the sum then falls short of MenuSurfaceCount.
    entry_count += surface.DispatchDisposition == EntryDisposition;
    gate_count += surface.DispatchDisposition == GateDisposition;
    no_op_count += surface.DispatchDisposition == NoOpDisposition;
  }
  for (const auto& instance : catalog.InteriorInstances)
    palace_count += IsPalaceFamily(instance.InteriorFamily);
  // Shape: every settlement has one palace and the table 16 slots, none of which shows as a no-op surface.
  // The rest was measured; the two sums hold for any data.
  RequireData(
      catalog.Schema == CatalogSchema && catalog.Result == "PASS" && catalog.CompilerId == CompilerId &&
          catalog.GlobalQdaSha256.size() == 64 &&
          catalog.SettlementPlanCount == VuldoSettlementLocationCompilerV01::SettlementCount &&
          catalog.DispatchRules.size() == 16 && slots.size() == 16 &&
          catalog.MenuSurfaceCount == totals.Surfaces && catalog.InteriorEntranceCount == totals.Entrances &&
          catalog.SpecialGateSurfaceCount == totals.Gates && catalog.SourceNoOpSurfaceCount == 0 &&
          catalog.InteriorInstanceCount == totals.Interiors &&
          catalog.PalaceInstanceCount == VuldoSettlementLocationCompilerV01::SettlementCount &&
          catalog.OrdinaryInteriorInstanceCount == totals.Ordinary &&
          catalog.MenuSurfaces.size() == static_cast<std::size_t>(totals.Surfaces) &&
          catalog.InteriorInstances.size() == static_cast<std::size_t>(catalog.InteriorInstanceCount) &&
          catalog.InteriorEntranceCount == entry_count && catalog.SpecialGateSurfaceCount == gate_count &&
          catalog.SourceNoOpSurfaceCount == no_op_count && catalog.PalaceInstanceCount == palace_count &&
          catalog.PalaceInstanceCount + catalog.OrdinaryInteriorInstanceCount ==
              catalog.InteriorInstanceCount &&
          catalog.MenuSurfaceCount == entry_count + gate_count + no_op_count,
      "Settlement interior-instance catalog identity or denominator is invalid.");
}

// Relies on RequireCatalogDenominators having tied the stored counts to the list sizes. Surfaces
// that are no entrance leave the transition id empty and drop out of the count, which is why that
// one is compared with the entrances and not with all surfaces.
void RequireStableIdentities(const Catalog& catalog) {
  const auto instance_count = static_cast<std::size_t>(catalog.InteriorInstanceCount);
  RequireData(DistinctCount(catalog.MenuSurfaces,
                            [](const auto& s) -> const std::string& { return s.SurfaceBindingId; }) ==
                      static_cast<std::size_t>(catalog.MenuSurfaceCount) &&
                  DistinctCount(catalog.MenuSurfaces,
                                [](const auto& s) -> const std::string& { return s.EntranceTransitionId; }) ==
                      static_cast<std::size_t>(catalog.InteriorEntranceCount) &&
                  DistinctCount(catalog.InteriorInstances,
                                [](const auto& i) -> const std::string& { return i.InteriorMapId; }) ==
                      instance_count &&
                  DistinctCount(catalog.InteriorInstances,
                                [](const auto& i) -> const std::string& { return i.InteriorLocationId; }) ==
                      instance_count &&
                  DistinctCount(catalog.InteriorInstances,
                                [](const auto& i) -> const std::string& {
                                  return i.ReturnBinding.TransitionId;
                                }) == instance_count,
              "Settlement interior-instance catalog contains duplicate stable identities.");
}

// Code and index name the same texture one apart: code 12 goes with index 11. Code 0 is refused,
// so the index is never negative. A coordinate outside the grid makes the offset function throw
// its own range error, unless the level or code test before it has already failed.
void RequireSurfaceContact(const VuldoSettlementMenuSurfaceBindingV01& surface) {
  const bool ok =
      surface.LevelIndex == 0 && surface.SourceTextureCode >= 1 && surface.SourceTextureCode <= 63 &&
      surface.SourceContactMapWordOffset == ResolveSourceContactMapWordOffset(surface.X, surface.Y) &&
      surface.SourceTextureCode == surface.SourceTextureIndex + 1 &&
      (surface.SurfaceKind == "Wall" || surface.SurfaceKind == "Edge" ||
       surface.SurfaceKind == "TransparentWall") &&
      surface.MenuSlot >= 0 && surface.MenuSlot <= 15 && !IsBlank(surface.SourceAssetId) &&
      !IsBlank(surface.Authority);
  RequireData(ok, "Settlement menu surface violates the source contact-selection contract.");
}

// The set ignores case, so "BS1.MIF" and "bs1.mif" count as one template, in line with the name
// comparison in the slice's Validate.
void RequireTemplateCount(const Catalog& catalog, std::int32_t templates) {
  SortedIgnoreCaseSet template_names;
  for (const auto& instance : catalog.InteriorInstances) template_names.insert(instance.SourceMifName);
  RequireData(template_names.size() == static_cast<std::size_t>(templates),
              "Settlement interior source-template denominator changed.");
}

using InstancesById = std::unordered_map<std::string, const VuldoSettlementInteriorInstanceV01*>;

// A surface does what its slot's dispatch row says; only an entrance leads into an interior, and that
// interior lists the entrance.
void RequireSurfaceDispatch(const VuldoSettlementMenuSurfaceBindingV01& surface,
                            const VuldoSettlementMenuDispatchRuleV01& rule, const InstancesById& instances) {
  // A palace row accepts any of the three palace families, because the surface carries the one of
  // its settlement's class. Other rows need the same text, which for gates means both are empty.
  const bool family_ok = rule.InteriorFamily == "PALACE" ? IsPalaceFamily(surface.InteriorFamily)
                                                         : surface.InteriorFamily == rule.InteriorFamily;
  RequireData(surface.DispatchRoutine == rule.DispatchRoutine &&
                  surface.DispatchDisposition == rule.DispatchDisposition && family_ok,
              "Settlement menu surface does not match its executable dispatch row.");
  // From here on the two kinds part: a surface that is no entrance must have all three destination
  // fields unset, an entrance must have all three set.
  if (surface.DispatchDisposition != EntryDisposition) {
    RequireData(!surface.InteriorVariant.has_value() && surface.InteriorMapId.empty() &&
                    surface.EntranceTransitionId.empty(),
                "Non-interior settlement contact acquired an interior destination.");
    return;
  }
  const auto target = instances.find(surface.InteriorMapId);
  // The order of the tests matters: target is dereferenced only once it is known not to be the
  // end. The last test checks the link backwards, so an entrance naming an interior that does not
  // list it fails.
  const bool resolves =
      surface.InteriorVariant.has_value() && !surface.InteriorMapId.empty() &&
      !surface.EntranceTransitionId.empty() && target != instances.end() &&
      std::ranges::find(target->second->EntranceTransitionIds, surface.EntranceTransitionId) !=
          target->second->EntranceTransitionIds.end();
  RequireData(resolves, "Settlement interior entrance does not resolve to one concrete instance.");
}

// Both maps hold pointers into the catalog's own lists and are good only while those stay
// unchanged. A repeated key would keep its first entry, but by now the earlier checks have ruled
// repeats out.
void RequireSurfacesDispatched(const Catalog& catalog) {
  std::unordered_map<std::int32_t, const VuldoSettlementMenuDispatchRuleV01*> rules;
  for (const auto& rule : catalog.DispatchRules) rules.emplace(rule.MenuSlot, &rule);
  InstancesById instances;
  for (const auto& instance : catalog.InteriorInstances) instances.emplace(instance.InteriorMapId, &instance);
  for (const auto& surface : catalog.MenuSurfaces) {
    const auto found = rules.find(surface.MenuSlot);
    // Surface slots are already known to be 0 to 15, so a miss means that one of the 16 rows has a
    // number outside that range and some slot is left without a row.
    Require(found != rules.end(), ErrorKind::KeyNotFound, "SETTLEMENT_MENU_SLOT_WITHOUT_RULE:{}",
            surface.MenuSlot);
    RequireSurfaceDispatch(surface, *found->second, instances);
  }
}

// Ids are rebuilt from their parts and compared whole. The exit id is built with the starting
// level, so an exit naming another level fails. An interior without entrances fails, as does one
// listing an entrance twice, since the set is then smaller than the list.
void RequireInstanceComplete(const VuldoSettlementInteriorInstanceV01& instance) {
  const auto& ids = instance.EntranceTransitionIds;
  const auto& back = instance.ReturnBinding;
  const bool ok = instance.SourceMifSha256.size() == 64 && !ids.empty() &&
                  std::set<std::string>(ids.begin(), ids.end()).size() == ids.size() &&
                  instance.EntryArrivalAnchorId == instance.InteriorMapId + ":arrival:INTERIOR_ENTRY" &&
                  back.TransitionId == ReturnTransitionId(instance.InteriorMapId, instance.StartingLevelIndex,
                                                          back.X, back.Y) &&
                  back.DestinationId == ReturnDestinationId(instance.ParentMapId, instance.InteriorMapId) &&
                  back.ActivationMode == ReturnActivationMode &&
                  instance.PersistenceOwner == PersistenceOwner;
  RequireData(ok, "Settlement interior instance is structurally incomplete.");
}

}  // namespace

void ValidateCatalog(const VuldoSettlementInteriorInstanceCatalogV01& catalog,
                     const ReleaseProfileWorld& totals) {
  // Later steps lean on earlier ones: the counts are tied to the lists before the identity check
  // uses them, ids are known to be unique before the dispatch check looks them up, and slots are
  // in range before a rule is sought.
  const InteriorTotals expected = TotalsOf(totals);
  RequireCatalogDenominators(catalog, expected);
  RequireStableIdentities(catalog);
  for (const auto& surface : catalog.MenuSurfaces) RequireSurfaceContact(surface);
  RequireTemplateCount(catalog, expected.Templates);
  RequireSurfacesDispatched(catalog);
  for (const auto& instance : catalog.InteriorInstances) RequireInstanceComplete(instance);
}

}  // namespace vuldo::VuldoSettlementInteriorInstanceCompilerV01

namespace vuldo {

// The reference points into this catalog's list, so it ends with the catalog or with a change to
// that list.
const VuldoSettlementInteriorInstanceV01& VuldoSettlementInteriorInstanceCatalogV01::RequireInterior(
    std::string_view interior_map_id) const {
  const VuldoSettlementInteriorInstanceV01* found = nullptr;
  int count = 0;
  // Goes through the whole list instead of stopping at the first match, because a second match has
  // to be noticed.
  for (const auto& instance : InteriorInstances) {
    if (instance.InteriorMapId != interior_map_id) continue;
    found = &instance;
    ++count;
  }
  RequireOperation(count == 1, "SETTLEMENT_INTERIOR_NOT_UNIQUE:{}", interior_map_id);
  return *found;
}

// Empty lists pass, so a settlement without interiors is valid as long as its header fields match
// the plan.
void VuldoSettlementLocationInteriorSliceV01::Validate(const VuldoSettlementLocationPlanV01& plan) const {
  bool ok = Schema == VuldoSettlementInteriorInstanceCompilerV01::SliceSchema &&
            SourceSessionIdentity.size() == 64 && GlobalQdaSha256.size() == 64 && ParentMapId == plan.MapId &&
            Composite.Manifest.MapId == plan.MapId;
  // insert reports false for an id already present, which turns ok false. After that the remaining
  // inserts are skipped, which no longer matters as the result cannot turn true again.
  std::set<std::string> surface_ids, interior_ids, record_ids;
  for (const auto& surface : MenuSurfaces)
    ok = ok && surface.ParentMapId == plan.MapId && surface_ids.insert(surface.SurfaceBindingId).second;
  for (const auto& instance : InteriorInstances)
    ok = ok && instance.ParentMapId == plan.MapId && interior_ids.insert(instance.InteriorMapId).second;
  for (const auto& record : SourceRecords) ok = ok && record_ids.insert(record.SourceRecordId).second;
  // Has to throw before the next loop, which takes the first record with a matching id and depends
  // on there being just one.
  RequireData(ok, "SETTLEMENT_LOCATION_INTERIOR_SLICE_INVALID:{}", plan.MapId);
  for (const auto& instance : InteriorInstances) {
    const auto record = std::ranges::find_if(SourceRecords, [&](const auto& candidate) {
      return candidate.SourceRecordId == instance.SourceRecordId;
    });
    // The end test comes first, so a missing record is never read. File names may differ in case,
    // but the hashes must match exactly.
    RequireData(record != SourceRecords.end() && EqualsIgnoreCase(record->MifName, instance.SourceMifName) &&
                    record->MifSha256 == instance.SourceMifSha256,
                "SETTLEMENT_LOCATION_INTERIOR_SOURCE_IDENTITY_INVALID:{}", plan.MapId);
  }
}

}  // namespace vuldo
