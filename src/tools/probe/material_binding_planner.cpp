/*
 * Derives, for each level, a sorted list of material bindings from its layer references: one
 * binding per texture reference, and one more for a flat if the reference has one. Build first
 * indexes the texture resolutions by normalized filename; BuildBindings then looks each reference
 * up there, and MakeBinding fills in resolved or fallback values. A reference that matches nothing
 * still gets a binding, so it shows in the summary's counts. The index and the lookups must both
 * go through NormalizeFilename, or matches are lost.
 */
#include "tools/probe/material_binding_planner.h"

#include <algorithm>
#include <initializer_list>

#include <fmt/core.h>

#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

constexpr std::string_view kBoundary =
    "metadata only; material bindings store deterministic keys, roles, filenames, modes, dimensions, and "
    "notes but "
    "no pixels, texels, palette RGB values, Prism materials, or Vuldo asset bytes";

using ResolutionIndex = std::map<std::string, const VuldoTextureResolutionMetadata*>;

const VuldoTextureResolutionMetadata* Resolve(const std::optional<std::string>& filename,
                                              const ResolutionIndex& index) {
  // Null covers a missing name, a blank one and one that no resolution matches; MakeBinding treats
  // all three alike. The pointer refers to the summaries passed to Build.
  if (!filename || IsBlank(*filename)) return nullptr;
  const auto found = index.find(VuldoMaterialBindingPlanner::NormalizeFilename(*filename));
  return found == index.end() ? nullptr : found->second;
}

std::string MakeKey(const LayerReferenceMetadata& reference, std::string_view role,
                    std::string_view asset_kind, const std::optional<std::string>& filename,
                    std::int32_t numeric_id) {
  // The last part is the normalized filename, or the number when there is no filename:
  // "art/wall.pcx" ends the key in WALL.PCX, a nameless reference with id 7 ends it in 7.
  return fmt::format(
      "material:v1:level:{}:layer:{}:value:{}:kind:{}:role:{}:asset:{}:{}", reference.LevelIndex,
      reference.LayerTag, reference.HexValue, reference.Kind, role, asset_kind,
      filename ? VuldoMaterialBindingPlanner::NormalizeFilename(*filename) : std::to_string(numeric_id));
}

std::optional<std::string> CombineNotes(std::initializer_list<std::optional<std::string>> notes) {
  std::vector<std::string_view> kept;
  // Iterating by reference matters: the kept views point into the notes themselves, and a copy per
  // turn would leave them dangling before Join reads them. If no note has text, the result is
  // absent, not an empty string.
  for (const auto& note : notes)
    if (note && !IsBlank(*note)) kept.push_back(*note);
  if (kept.empty()) return std::nullopt;
  return Join(kept, " ");
}

std::string ResolveFallbackMaterialKind(std::string_view asset_kind, std::string_view source_kind) {
  if (asset_kind == "FlatTexture") return "FlatSpriteOrBillboard";
  if (source_kind == "Door") return "VoxelTextureDoor";
  if (source_kind == "Floor" || source_kind == "DryChasm" || source_kind == "WetChasm" ||
      source_kind == "LavaChasm")
    return "VoxelTextureFloor";
  return "VoxelTextureImage";
}

std::string Or(const VuldoTextureResolutionMetadata* resolution,
               std::string VuldoTextureResolutionMetadata::*field, std::string fallback) {
  return resolution != nullptr && !(resolution->*field).empty() ? resolution->*field : std::move(fallback);
}

VuldoMaterialBindingMetadata MakeBinding(const LayerReferenceMetadata& reference,
                                         const VuldoTextureResolutionMetadata* resolution, std::string key,
                                         std::string role, std::string asset_kind,
                                         std::optional<std::string> filename,
                                         std::optional<std::string> note) {
  // asset_kind is copied, not moved, because ResolveFallbackMaterialKind reads it further down,
  // and a braced list is evaluated from top to bottom.
  VuldoMaterialBindingMetadata binding{
      .Key = std::move(key),
      .LevelIndex = reference.LevelIndex,
      .SourceLayer = reference.LayerTag,
      .SourceKind = reference.Kind,
      .SourceValueHex = reference.HexValue,
      .SourceCount = reference.Count,
      .Role = std::move(role),
      .AssetKind = asset_kind,
      .Filename = std::move(filename),
      .ResolutionMode = Or(resolution, &VuldoTextureResolutionMetadata::Mode, "Unresolved"),
      .MaterialKind = Or(resolution, &VuldoTextureResolutionMetadata::MaterialKind,
                         ResolveFallbackMaterialKind(asset_kind, reference.Kind)),
      .PaletteStrategy =
          Or(resolution, &VuldoTextureResolutionMetadata::PaletteStrategy, "UnavailableNoTextureMetadata"),
      .Note = std::move(note)};
  if (resolution != nullptr) {
    binding.TextureCount = resolution->TextureCount;
    binding.UniformWidth = resolution->UniformWidth;
    binding.UniformHeight = resolution->UniformHeight;
  }
  return binding;
}

void BuildBindings(const LayerReferenceMetadata& reference, const ResolutionIndex& index,
                   std::vector<VuldoMaterialBindingMetadata>& bindings) {
  for (const TextureReferenceMetadata& texture : reference.Textures) {
    const std::optional<std::string> filename =
        texture.Entry ? std::optional<std::string>(texture.Entry->Filename) : std::nullopt;
    // The clamped id, when present, stands for the texture in the key, while the binding stores
    // both ids. With TextureId 300 and a clamped id of 255, a nameless reference ends its key in
    // 255.
    const std::int32_t id = texture.ClampedTextureId.value_or(texture.TextureId);
    VuldoMaterialBindingMetadata binding = MakeBinding(
        reference, Resolve(filename, index), MakeKey(reference, texture.Role, "VoxelTexture", filename, id),
        texture.Role, "VoxelTexture", filename,
        CombineNotes({reference.Note, texture.Note,
                      filename ? std::nullopt
                               : std::optional<std::string>("Texture reference has no resolved filename.")}));
    binding.TextureId = texture.TextureId;
    binding.ClampedTextureId = texture.ClampedTextureId;
    binding.SetIndex = texture.Entry ? texture.Entry->SetIndex : std::nullopt;
    bindings.push_back(std::move(binding));
  }
  if (!reference.Flat) return;
  const FlatReferenceMetadata& flat = *reference.Flat;
  const std::optional<std::string> filename =
      flat.Entry ? std::optional<std::string>(flat.Entry->Filename) : std::nullopt;
  VuldoMaterialBindingMetadata binding = MakeBinding(
      reference, Resolve(filename, index),
      MakeKey(reference, "Flat", "FlatTexture", filename, flat.FlatIndex), "Flat", "FlatTexture", filename,
      CombineNotes({reference.Note, flat.Note,
                    filename ? std::nullopt
                             : std::optional<std::string>("Flat reference has no resolved filename.")}));
  binding.FlatIndex = flat.FlatIndex;
  binding.ItemId = flat.Entry ? flat.Entry->ItemId : std::nullopt;
  bindings.push_back(std::move(binding));
}

}  // namespace

namespace VuldoMaterialBindingPlanner {

std::string NormalizeFilename(std::string_view filename) {
  // Cuts after the last slash of either kind and so drops the directory: "art/wall.pcx" becomes
  // "WALL.PCX". Files of the same name in different directories therefore count as one.
  const std::size_t slash = filename.find_last_of("/\\");
  return ToUpper(slash == std::string_view::npos ? filename : filename.substr(slash + 1));
}

std::vector<VuldoMaterialBindingPlanMetadata> Build(
    const std::vector<LayerReferenceMetadata>& layer_references,
    const std::vector<VuldoTextureResolutionSummaryMetadata>& texture_resolution_summaries) {
  // On a repeated filename the first resolution wins, across summaries too. The index points into
  // the caller's vector, so it must not outlive this call.
  ResolutionIndex index;
  for (const VuldoTextureResolutionSummaryMetadata& summary : texture_resolution_summaries)
    for (const VuldoTextureResolutionMetadata& resolution : summary.Resolutions)
      index.try_emplace(NormalizeFilename(resolution.Filename), &resolution);
  // The ordered map gives the plans by rising level index. operator[] creates a level's entry even
  // when its references yield no bindings, so that level still gets a plan, with an empty list.
  std::map<std::int32_t, std::vector<VuldoMaterialBindingMetadata>> by_level;
  for (const LayerReferenceMetadata& reference : layer_references)
    BuildBindings(reference, index, by_level[reference.LevelIndex]);
  std::vector<VuldoMaterialBindingPlanMetadata> plans;
  for (auto& [level, bindings] : by_level) {
    // Keys compare as text, so nameless flats that differ only in index put 10 before 9. Equal
    // keys, such as one role and file used twice by a reference, are all kept, in reference order.
    std::stable_sort(bindings.begin(), bindings.end(),
                     [](const auto& a, const auto& b) { return a.Key < b.Key; });
    plans.push_back({level, std::string(Scheme), std::move(bindings)});
  }
  return plans;
}

}  // namespace VuldoMaterialBindingPlanner

VuldoMaterialBindingSummaryMetadata VuldoMaterialBindingPlanMetadata::ToSummary() const {
  VuldoMaterialBindingSummaryMetadata summary{
      .LevelIndex = LevelIndex, .Scheme = Scheme, .BindingCount = static_cast<std::int32_t>(Bindings.size())};
  for (const VuldoMaterialBindingMetadata& binding : Bindings) {
    const std::string& mode = binding.ResolutionMode;
    // A mode outside these six still appears in ModeCounts, so the six counters may add up to less
    // than BindingCount. MakeBinding sets Unresolved when there is no resolution or its mode is
    // empty.
    summary.ReplacementCount += mode == "Replacement" ? 1 : 0;
    summary.LocalInstallFallbackInMemoryCount += mode == "LocalInstallFallbackInMemory" ? 1 : 0;
    summary.MissingCount += mode == "Missing" ? 1 : 0;
    summary.UnsupportedCount += mode == "Unsupported" ? 1 : 0;
    summary.MetadataOnlyCount += mode == "MetadataOnly" ? 1 : 0;
    summary.UnresolvedCount += mode == "Unresolved" ? 1 : 0;
    ++summary.SourceLayerCounts[binding.SourceLayer];
    ++summary.SourceKindCounts[binding.SourceKind];
    ++summary.RoleCounts[binding.Role];
    ++summary.ModeCounts[mode];
  }
  summary.Bindings = Bindings;
  summary.DataBoundary = std::string(kBoundary);
  return summary;
}

}  // namespace vuldo
