/*
 * Counts how the plans use each combination of material key, role and mode, then lays the result
 * out as a grid of small cubes. Scene objects and mesh buffers are counted in two passes into one
 * map, so a material used by both gets a single entry with both counts. The entries are then
 * sorted into a repeatable order, and that order decides each cube's place. Cubes take their
 * materials from the cache the caller passes in.
 */
#include "tools/graybox/material_legend.h"

#include <algorithm>
#include <map>

#include "base/text/strings.h"
#include "engine/render/renderer.h"
#include "tools/graybox/gameplay_assembly.h"
#include "tools/graybox/material_rules.h"

namespace vuldo::VuldoGrayboxMaterialLegend {
namespace {

namespace rules = VuldoGrayboxMaterialRules;

// Sorting data kept beside the public entry: the hash as a number, and the position of creation as
// the last tie-breaker.
struct VuldoMaterialLegendEntryData {
  VuldoGrayboxMaterialLegendEntryData Data;
  std::uint32_t Hash = 0;
  std::size_t Order = 0;
};

// Finds or creates the entry and leaves the counting to the caller. The returned reference stays
// valid while others are added, because map nodes do not move.
VuldoMaterialLegendEntryData& AddMaterialLegendCount(
    std::map<std::string, VuldoMaterialLegendEntryData>& entries, const std::string& key,
    const std::string& role, const std::string& mode) {
  const std::string legend_key = "key:" + key + "|role:" + role + "|mode:" + mode;
  auto [found, added] = entries.try_emplace(legend_key);
  if (added) {
    found->second.Data.MaterialKey = key;
    found->second.Data.MaterialRole = role;
    found->second.Data.MaterialResolutionMode = mode;
    found->second.Hash = rules::ComputeStableHash(legend_key);
    found->second.Data.StableHash = rules::Hex8(found->second.Hash);
    // The size already includes the new entry, so the first gets 1 and no two entries share a
    // number.
    found->second.Order = entries.size();
  }
  return found->second;
}

}  // namespace

std::string ResolveDominantStructuralKind(const VuldoGrayboxMeshBufferMetadata& buffer) {
  const std::string* best = nullptr;
  std::int32_t best_count = 0;
  // The strict comparison keeps the earlier kind on a tie: Door 2 and StaticWall 2 give "Door".
  // The null test lets the first kind in even with a count of 0.
  for (const auto& [kind, count] : buffer.ObjectKindCounts)
    if (best == nullptr || count > best_count) {
      best = &kind;
      best_count = count;
    }
  return best == nullptr || best->empty() ? std::string("StaticWall") : *best;
}

std::vector<VuldoGrayboxMaterialLegendEntryData> BuildMaterialLegendEntries(
    const VuldoFoundationRuntimeResult& r) {
  std::map<std::string, VuldoMaterialLegendEntryData> entries;
  for (const auto& plan : r.PrismScenePlans)
    for (const auto& o : plan.SceneObjects) {
      // Objects without a key are coloured by role alone and get no entry.
      if (!o.MaterialKey || IsBlank(*o.MaterialKey)) continue;
      ++AddMaterialLegendCount(entries, *o.MaterialKey, o.MaterialRole.value_or(o.Kind),
                               o.MaterialResolutionMode.value_or(""))
            .Data.SceneObjectCount;
    }
  for (const auto& plan : r.GrayboxMeshBufferPlans)
    for (const auto& buffer : plan.Buffers) {
      // A buffer built from no objects is left out, so it cannot create an entry of its own.
      if (buffer.SourceObjectCount == 0 || !buffer.MaterialKey || IsBlank(*buffer.MaterialKey)) continue;
      VuldoMaterialLegendEntryData& entry = AddMaterialLegendCount(
          entries, *buffer.MaterialKey, buffer.MaterialRole.value_or(ResolveDominantStructuralKind(buffer)),
          buffer.MaterialResolutionMode.value_or(""));
      ++entry.Data.MeshBufferCount;
      entry.Data.MeshSourceObjectCount += buffer.SourceObjectCount;
    }
  std::vector<VuldoMaterialLegendEntryData> sorted;
  // Moves the values out, leaving the map's entries hollow; it must not be read after this.
  for (auto& [key, entry] : entries) sorted.push_back(std::move(entry));
  // `std::sort` does not preserve the order of equal elements, but `Order` is unique, so no two
  // compare equal and the result is fixed.
  std::sort(sorted.begin(), sorted.end(),
            [](const VuldoMaterialLegendEntryData& a, const VuldoMaterialLegendEntryData& b) {
              return std::tie(a.Data.MaterialRole, a.Data.MaterialResolutionMode, a.Hash, a.Order) <
                     std::tie(b.Data.MaterialRole, b.Data.MaterialResolutionMode, b.Hash, b.Order);
            });
  std::vector<VuldoGrayboxMaterialLegendEntryData> result;
  for (VuldoMaterialLegendEntryData& entry : sorted) result.push_back(std::move(entry.Data));
  return result;
}

// A blank mode reads "None": role "Floor" used by 3 objects and 1 buffer gives
// "MaterialLegend_Floor_None_", the hash, then "_scene3_mesh1".
std::string MakeMaterialLegendName(const VuldoGrayboxMaterialLegendEntryData& e) {
  return "MaterialLegend_" + rules::SanitizeNameToken(e.MaterialRole) + "_" +
         rules::SanitizeNameToken(e.MaterialResolutionMode) + "_" + e.StableHash + "_scene" +
         std::to_string(e.SceneObjectCount) + "_mesh" + std::to_string(e.MeshBufferCount);
}

std::int32_t CreateMaterialLegendObjects(engine::Scene& scene, VuldoGrayboxMaterialCache& materials,
                                         engine::Node& root, const VuldoFoundationRuntimeResult& runtime) {
  const std::vector<VuldoGrayboxMaterialLegendEntryData> entries = BuildMaterialLegendEntries(runtime);
  // Returns before the parent node is created, so an empty legend leaves nothing in the scene.
  if (entries.empty()) return 0;
  engine::Node& legend = scene.CreateNode("QYRN Vuldo Material Legend", &root);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const VuldoGrayboxMaterialLegendEntryData& e = entries[i];
    engine::Node& cube =
        VuldoGrayboxGameplayAssembly::CreateCube(scene, MakeMaterialLegendName(e), legend, false);
    // Columns of 12, filled upwards. The integer division must come before the cast: entry 25 is
    // column 2, row 1, at x 0.9 and y 0.35.
    cube.SetLocalPosition({static_cast<float>(i / 12) * 0.45f, static_cast<float>(i % 12) * 0.35f, -4.0f});
    cube.SetLocalScale({0.25f, 0.25f, 0.25f});
    // Resolves as any surface does, so an override colour shows here too, and entries in one
    // overridden group look alike.
    cube.GetComponent<engine::Renderer>()->SetMaterial(
        materials.ResolveMaterial(e.MaterialKey, e.MaterialRole, e.MaterialResolutionMode));
    AddGrayboxMarker(cube, "VuldoGrayboxMaterialLegendEntry", e);
  }
  return static_cast<std::int32_t>(entries.size());
}

}  // namespace vuldo::VuldoGrayboxMaterialLegend
