/*
 * Works out from a scene object's material key and cell whether it marks a rat or a goblin,
 * whether that enemy is active from the start, and in which sector it stands.
 * ResolveFirstDungeonEnemyPlan combines the texture, key and sector helpers into a plan, which
 * MakeEnemyMarker then copies into a record along with the object's identity. The plan's enemy
 * kind is also what TuningFor looks up. The two summary markers come later in the flow, since they
 * compare finished counts with expected ones to pick a status. Nothing is kept between calls:
 * results depend on the arguments and constant tables.
 */
#include "tools/graybox/first_dungeon_plan.h"

#include <algorithm>
#include <array>

#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo::VuldoFirstDungeonPlanner {
namespace {

// Entries must be spelled just as MakeFirstDungeonEnemyKey builds them, in upper case and without
// spaces, because the lookup compares whole strings. The size of the table is also the active
// count MakeRebuildPlanMarker demands.
constexpr std::array<std::string_view, 9> FirstDungeonPocActiveEnemyKeys = {
    "RAT.DFA@1,4",      "RAT.DFA@4,7",      "RAT.DFA@23,11",   "RAT.DFA@28,34",   "RAT.DFA@17,43",
    "GOBLIN.DFA@16,13", "GOBLIN.DFA@23,32", "GOBLIN.DFA@4,38", "GOBLIN.DFA@42,40"};

// Both ends of each range belong to the sector.
struct Sector {
  std::string_view Id;
  std::int32_t MinX, MaxX, MinZ, MaxZ;
};

// Tested in order, the first match winning.
constexpr std::array<Sector, 8> kSectors = {{
    {"FD-00", 0, 6, 20, 27},
    {"FD-01", 0, 10, 20, 30},
    {"FD-02", 0, 10, 0, 10},
    {"FD-03", 10, 29, 10, 20},
    {"FD-05", 20, 39, 30, 39},
    {"FD-06", 30, 49, 0, 20},
    {"FD-07", 0, 19, 30, 49},
    {"FD-08", 30, 49, 38, 49},
}};

bool SameIgnoringCase(std::string_view a, std::string_view b) { return ToUpper(a) == ToUpper(b); }

}  // namespace

std::string MakeFirstDungeonEnemyKey(std::string_view asset, std::int32_t x, std::int32_t z) {
  return ToUpper(asset) + "@" + std::to_string(x) + "," + std::to_string(z);
}

bool IsPocActiveEnemyKey(std::string_view key) {
  return std::find(FirstDungeonPocActiveEnemyKeys.begin(), FirstDungeonPocActiveEnemyKeys.end(), key) !=
         FirstDungeonPocActiveEnemyKeys.end();
}

// FD-00 lies wholly inside FD-01 and so must be tested first: cell (3,20) fits both and gives
// FD-00, while (8,20) gives FD-01. A cell outside every rectangle, such as (12,25), falls to
// FD-09, as do negative cells.
std::string ResolveFirstDungeonSectorId(std::int32_t x, std::int32_t z) {
  for (const Sector& sector : kSectors)
    if (x >= sector.MinX && x <= sector.MaxX && z >= sector.MinZ && z <= sector.MaxZ)
      return std::string(sector.Id);
  return "FD-09";
}

std::string ExtractFlatTextureFilename(const std::optional<std::string>& material_key) {
  constexpr std::string_view kMarker = "asset:FlatTexture:";
  if (!material_key || IsBlank(*material_key)) return {};
  // Searches from the end, so a key holding the marker more than once yields the last name. The
  // rest of the key is returned whole and in its own case.
  const std::size_t at = material_key->rfind(kMarker);
  if (at == std::string::npos) return {};
  return material_key->substr(at + kMarker.size());
}

// Has three outcomes: NotEnemy for an object without the spawn component, a full plan for a rat or
// goblin, and a plan with a sector but no kind for any other spawn. A texture "rat.dfa" at (4,7)
// gives an active Rat in FD-02; at (5,5) it gives a dormant one there.
VuldoFirstDungeonEnemyPlan ResolveFirstDungeonEnemyPlan(const VuldoPrismSceneObjectMetadata& o) {
  const auto& kinds = o.ComponentKinds;
  if (std::find(kinds.begin(), kinds.end(), "EntitySpawnIntent") == kinds.end()) return NotEnemy;
  const std::string asset = ExtractFlatTextureFilename(o.MaterialKey);
  const std::string sector = ResolveFirstDungeonSectorId(o.X, o.Z);
  for (const auto& [logical, kind] :
       {std::pair<std::string_view, std::string_view>{"RAT.DFA", "Rat"},
        std::pair<std::string_view, std::string_view>{"GOBLIN.DFA", "Goblin"}}) {
    if (!SameIgnoringCase(asset, logical)) continue;
    const bool active = IsPocActiveEnemyKey(MakeFirstDungeonEnemyKey(logical, o.X, o.Z));
    return {true, active, std::string(logical), std::string(kind), sector};
  }
  return {false, false, IsBlank(asset) ? std::string("UnknownFlatOrProp") : asset, {}, sector};
}

VuldoGrayboxFirstDungeonEnemyMarker MakeEnemyMarker(const VuldoPrismSceneObjectMetadata& o,
                                                    const VuldoFirstDungeonEnemyPlan& plan) {
  VuldoGrayboxFirstDungeonEnemyMarker m;
  m.SourceId = o.Id;
  m.Source = o.Source;
  m.CellX = o.X;
  m.CellZ = o.Z;
  m.LogicalAsset = plan.LogicalAsset;
  m.EnemyKind = plan.EnemyKind;
  m.SectorId = plan.SectorId;
  m.IsOriginalEnemy = plan.IsOriginalEnemy;
  m.IsPocActive = plan.IsPocActive;
  // A spawn that is neither rat nor goblin is not dormant either; both flags stay false for it.
  m.IsDormant = plan.IsOriginalEnemy && !plan.IsPocActive;
  m.CombatEnabledAtLoad = plan.IsPocActive;
  return m;
}

// The values are positional and follow the member order of the struct, so a member inserted in the
// middle shifts them all. A kind other than the two known ones, the empty one included, gets the
// goblin's numbers with SetsHealth off.
VuldoFirstDungeonEnemyTuning TuningFor(std::string_view kind) {
  if (kind == "Rat") return {true, 12, 2.5f, "CautiousMelee", 6, 10, 13, 1.35f, 1.05f, 3, 1.25f};
  VuldoFirstDungeonEnemyTuning goblin{true, 24, 4, "AggressiveMelee", 8, 14, 17, 1.85f, 0.9f, 6, 2};
  if (kind != "Goblin") goblin.SetsHealth = false;
  return goblin;
}

VuldoGrayboxFirstDungeonActivationMarker MakeActivationMarker(const VuldoGrayboxReadinessCounts& c,
                                                              const VuldoGrayboxExpectedCounts& e) {
  VuldoGrayboxFirstDungeonActivationMarker m;
  // One active enemy is enough here as long as the rat and goblin totals match; the dormant count
  // plays no part in this status.
  m.Status = c.PocActiveEnemyCount > 0 && c.OriginalRatMarkerCount == e.OriginalRatMarkerCount &&
                     c.OriginalGoblinMarkerCount == e.OriginalGoblinMarkerCount
                 ? "ReadyForSectorActivatedFirstDungeonProof"
                 : "NeedsFirstDungeonMarkerInspection";
  m.DesignPacketPath = std::string(FirstDungeonDesignPacketPath);
  m.RoomPlanPath = std::string(FirstDungeonRoomPlanPath);
  m.OriginalEnemyMarkerCount = c.OriginalEnemyMarkerCount;
  m.OriginalRatMarkerCount = c.OriginalRatMarkerCount;
  m.OriginalGoblinMarkerCount = c.OriginalGoblinMarkerCount;
  m.PocActiveEnemyCount = c.PocActiveEnemyCount;
  m.PocRatEnemyCount = c.PocRatEnemyCount;
  m.PocGoblinEnemyCount = c.PocGoblinEnemyCount;
  m.DormantEnemyMarkerCount = c.DormantEnemyMarkerCount;
  // Means that at least one dormant marker was counted, not that the number matches the expected
  // one. The props flag below works the same way.
  m.DormantOriginalMarkersPreserved = c.DormantEnemyMarkerCount > 0;
  m.PropsExcludedFromCombat = c.FirstDungeonPropMarkerCount > 0;
  return m;
}

VuldoGrayboxFirstDungeonRebuildPlanMarker MakeRebuildPlanMarker(const VuldoGrayboxReadinessCounts& c,
                                                                const VuldoGrayboxExpectedCounts& e) {
  VuldoGrayboxFirstDungeonRebuildPlanMarker m;
  // Stricter than the activation status: the active count must equal the size of the key table,
  // and the dormant count must match too. With eight active enemies and correct rat and goblin
  // totals, the activation marker reads ready and this one asks for inspection.
  m.Status = c.PocActiveEnemyCount == static_cast<std::int32_t>(FirstDungeonPocActiveEnemyKeys.size()) &&
                     c.DormantEnemyMarkerCount == e.DormantEnemyMarkerCount &&
                     c.OriginalRatMarkerCount == e.OriginalRatMarkerCount &&
                     c.OriginalGoblinMarkerCount == e.OriginalGoblinMarkerCount
                 ? "ReadyForFirstDungeonRoomEncounterPlanProof"
                 : "NeedsFirstDungeonRoomPlanInspection";
  m.DesignPacketPath = std::string(FirstDungeonDesignPacketPath);
  m.RoomPlanPath = std::string(FirstDungeonRoomPlanPath);
  m.TextureVaultPath = std::string(FirstDungeonTextureVaultPath);
  m.OriginalEnemyMarkerCount = c.OriginalEnemyMarkerCount;
  m.OriginalRatMarkerCount = c.OriginalRatMarkerCount;
  m.OriginalGoblinMarkerCount = c.OriginalGoblinMarkerCount;
  m.PocActiveEnemyCount = c.PocActiveEnemyCount;
  m.DormantEnemyMarkerCount = c.DormantEnemyMarkerCount;
  return m;
}

}  // namespace vuldo::VuldoFirstDungeonPlanner
