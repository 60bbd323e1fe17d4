#include "release/plan.h"

#include <map>
#include <set>

#include "base/error.h"
#include "release/catalogs.h"
#include "source/archive/source_session.h"

namespace vuldo {

namespace {

using Requirements = VuldoWildernessPresentationRequirementsV02;
namespace Catalog = VuldoPresentationMaterialCatalogV01;

std::string Identity(std::string_view file, std::int32_t frame) {
  return std::string(file) + "#frame:" + std::to_string(frame);
}

}  // namespace

bool RequireWildernessInfs(const IVuldoSourceSession& session, VuldoReleaseRecipeExpansion& expansion) {
  std::vector<std::string> missing;
  for (std::string_view inf : Requirements::InfFiles)
    if (!session.TryOpen(inf)) missing.emplace_back(inf);
  if (missing.size() == std::size(Requirements::InfFiles)) return false;
  expansion.MissingFiles.insert(expansion.MissingFiles.end(), missing.begin(), missing.end());
  return missing.empty();
}

VuldoWildernessPresentationRequirementsV02 MakeWildernessRequirements(
    const IVuldoSourceSession& session, const std::vector<VuldoPresentationMaterialRowV01>& catalog) {
  std::set<std::pair<std::string, std::string>> rows;
  for (const VuldoPresentationMaterialRowV01& row : catalog)
    rows.emplace(row.TextureIdentity, row.TransparencyMode);
  // (identity, mode) to the kinds that asked for it.
  std::map<std::pair<std::string, std::string>, std::set<std::string>> kinds;
  auto ask = [&](std::string identity, std::string_view mode, std::string_view kind) {
    std::pair<std::string, std::string> pair(std::move(identity), std::string(mode));
    if (!rows.contains(pair)) return false;
    kinds[pair].insert(std::string(kind));
    return true;
  };
  Requirements requirements;
  std::set<std::string> prefixes;
  for (std::string_view name : Requirements::InfFiles) {
    const InfMetadata inf = ReadCopyInf(session, name);
    for (const TextureEntryMetadata& texture : inf.VoxelTextureEntries) {
      const std::string identity = Identity(texture.Filename, texture.SetIndex.value_or(0));
      ask(identity, Catalog::Opaque, "Wall");
      ask(identity, Catalog::Cutout, "Wall");
    }
    for (const FlatEntryMetadata& flat : inf.FlatEntries) {
      const std::string identity = Identity(flat.Filename, 0);
      if (!ask(identity, Catalog::Cutout, "EntityOrFlat")) continue;
      const std::string prefix = flat.Filename + "#flat:" + std::to_string(flat.Index);
      if (!prefixes.insert(prefix).second) continue;
      requirements.Fixtures.push_back(
          {prefix, identity, flat.SourceYOffsetVuldoUnits, (flat.SourceFlatProperties.value_or(0) & 1) != 0});
    }
  }
  for (const auto& [pair, sources] : kinds)
    requirements.Requirements.push_back({pair.first, pair.second, {sources.begin(), sources.end()}});
  requirements.RequirementCount = static_cast<std::int32_t>(requirements.Requirements.size());
  requirements.FixtureCount = static_cast<std::int32_t>(requirements.Fixtures.size());
  return requirements;
}

}  // namespace vuldo
