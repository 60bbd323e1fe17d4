/*
 * Decides for each probed texture where a material should come from: a replacement, the local
 * install or a placeholder. Build puts the catalog names and the texture names into the same form,
 * matches them by use, and settles the mode first, because the palette strategy and the closing
 * note are both derived from it. The modes are plain strings passed between the helpers, so a
 * renamed mode must be changed in each helper that compares it. The input records are copied from,
 * not altered.
 */
#include "tools/probe/texture_resolution_planner.h"

#include <algorithm>
#include <set>
#include <string>

#include "base/text/case.h"
#include "tools/probe/probe_names.h"

namespace vuldo::VuldoTextureResolutionPlanner {
namespace {

// Catalog names and probed names must both go through this, or wall.set and WALL.SET would not
// match in the case-sensitive sets.
std::string NormalizeFilename(std::string_view name) { return ToUpper(ProbeFileName(name)); }

std::set<std::string> MakeFilenameSet(const std::vector<std::string>& names) {
  std::set<std::string> set;
  for (const std::string& name : names) set.insert(NormalizeFilename(name));
  return set;
}

bool Has(const std::vector<std::string>& kinds, std::string_view kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The order of the tests is the priority. A replacement wins even when the local file is missing
// or its format is unsupported, and an unsupported file that is also missing counts as
// Unsupported. MetadataOnly is left for a file that exists but failed its checks.
std::string_view ResolveMode(const VuldoTextureFileMetadata& texture, bool has_replacement) {
  if (has_replacement) return "Replacement";
  if (!texture.IsSupportedForTextureMetadata) return "Unsupported";
  if (!texture.File.Exists) return "Missing";
  if (texture.IsValidForTextureUse) return "LocalInstallFallbackInMemory";
  return "MetadataOnly";
}

// Depends on extension and use, not on the mode. When a texture has both uses, the flat use
// decides for DFA and the voxel use decides for IMG.
std::string_view ResolveMaterialKind(const VuldoTextureFileMetadata& texture) {
  const bool voxel = Has(texture.DependencyKinds, "VoxelTexture");
  const bool flat = Has(texture.DependencyKinds, "FlatTexture");
  const std::string& extension = texture.Extension;
  if (extension == "DFA") return flat ? "AnimatedFlatSpriteUnsupported" : "AnimatedTextureUnsupported";
  if (extension == "SET") return voxel ? "VoxelTextureSetAtlas" : "TextureSetAtlas";
  if (extension == "IMG") {
    if (voxel) return "VoxelTextureImage";
    return flat ? "FlatSpriteOrBillboard" : "Texture";
  }
  if (extension == "MNU") return "MenuImage";
  return "Texture";
}

// The first four tests leave just the local fallback, where the palette matters. An embedded
// palette outranks a shared one, and an unset flag counts as no embedded palette.
std::string_view ResolvePaletteStrategy(std::string_view mode, const VuldoTextureFileMetadata& texture,
                                        bool shared_palette) {
  if (mode == "Replacement") return "ReplacementMaterialOwnsPalette";
  if (mode == "Unsupported") return "UnavailableUnsupportedFormat";
  if (mode == "Missing") return "UnavailableMissingSource";
  if (mode == "MetadataOnly") return "UnavailableInvalidTextureMetadata";
  if (texture.HasEmbeddedPaletteFlag.value_or(false)) return "EmbeddedPaletteMetadata";
  return shared_palette ? "SharedVuldoPaletteMetadataAvailable" : "SharedVuldoPaletteRequired";
}

// The last text serves MetadataOnly, but it would also be returned for a mode name not tested
// above, so a new mode needs its own branch.
std::string_view ModeNote(std::string_view mode) {
  if (mode == "Replacement") {
    return "Replacement/remaster catalog has a matching texture filename; local Vuldo texture bytes are not "
           "required by this resolution.";
  }
  if (mode == "LocalInstallFallbackInMemory") {
    return "Fallback requires the user's local Vuldo install at runtime; this plan stores metadata only.";
  }
  if (mode == "Unsupported") {
    return "Texture format is not yet supported for Prism material generation and should use a placeholder "
           "or "
           "replacement.";
  }
  if (mode == "Missing") {
    return "Texture file is missing from loose files and GLOBAL.QDA and should use a placeholder or "
           "replacement.";
  }
  return "Texture metadata is available but not valid enough for direct Prism texture use; use metadata-only "
         "placeholder behavior.";
}

}  // namespace

VuldoTextureResolutionPlanMetadata Build(const std::vector<VuldoTextureFileMetadata>& texture_metadata,
                                         const std::vector<VuldoPaletteFileMetadata>& palette_metadata,
                                         const VuldoReplacementCatalog& replacement_catalog) {
  // The two uses stay in separate sets, so a flat replacement does not stand in for a voxel
  // texture of the same name.
  const std::set<std::string> voxel = MakeFilenameSet(replacement_catalog.VoxelTextureFilenames);
  const std::set<std::string> flat = MakeFilenameSet(replacement_catalog.FlatTextureFilenames);
  // One valid palette file is enough for the whole plan; an empty list gives false.
  const bool shared_palette = std::any_of(palette_metadata.begin(), palette_metadata.end(),
                                          [](const auto& palette) { return palette.IsValidForPaletteUse; });
  VuldoTextureResolutionPlanMetadata plan;
  plan.Scheme = std::string(Scheme);
  for (const VuldoTextureFileMetadata& texture : texture_metadata) {
    const std::string name = NormalizeFilename(texture.Filename);
    // The use and the catalog list must agree. If WALL.IMG is listed just under flat textures and
    // the levels use it just as a voxel texture, it has no replacement.
    const bool has_replacement = (Has(texture.DependencyKinds, "VoxelTexture") && voxel.contains(name)) ||
                                 (Has(texture.DependencyKinds, "FlatTexture") && flat.contains(name));
    VuldoTextureResolutionMetadata resolution;
    resolution.Filename = texture.Filename;
    resolution.Extension = texture.Extension;
    resolution.DependencyKinds = texture.DependencyKinds;
    resolution.Mode = std::string(ResolveMode(texture, has_replacement));
    resolution.MaterialKind = std::string(ResolveMaterialKind(texture));
    resolution.HasReplacement = has_replacement;
    resolution.LocalFileExists = texture.File.Exists;
    resolution.IsSupportedForTextureMetadata = texture.IsSupportedForTextureMetadata;
    resolution.IsValidForTextureUse = texture.IsValidForTextureUse;
    resolution.TextureCount = texture.TextureCount;
    resolution.UniformWidth = texture.UniformWidth;
    resolution.UniformHeight = texture.UniformHeight;
    resolution.MinWidth = texture.MinWidth;
    resolution.MaxWidth = texture.MaxWidth;
    resolution.MinHeight = texture.MinHeight;
    resolution.MaxHeight = texture.MaxHeight;
    resolution.Compression = texture.Compression;
    resolution.HasEmbeddedPaletteFlag = texture.HasEmbeddedPaletteFlag;
    // Reads the mode stored above, so this has to come after that assignment.
    resolution.PaletteStrategy =
        std::string(ResolvePaletteStrategy(resolution.Mode, texture, shared_palette));
    resolution.Parser = texture.Parser;
    resolution.Notes = texture.Notes;
    // The reader's notes come first and the mode's note is added last.
    resolution.Notes.emplace_back(ModeNote(resolution.Mode));
    plan.Resolutions.push_back(std::move(resolution));
  }
  // Mode breaks ties between records whose extension and name are equal apart from case; records
  // that still tie keep their input order.
  std::stable_sort(plan.Resolutions.begin(), plan.Resolutions.end(), [](const auto& a, const auto& b) {
    if (a.Extension != b.Extension) return a.Extension < b.Extension;
    if (const int order = CompareIgnoreCase(a.Filename, b.Filename); order != 0) return order < 0;
    return a.Mode < b.Mode;
  });
  return plan;
}

}  // namespace vuldo::VuldoTextureResolutionPlanner
