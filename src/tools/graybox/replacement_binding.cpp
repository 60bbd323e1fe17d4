/*
 * Gathers replacement candidates, has them validated, and keeps the accepted paths under a key of
 * normalized kind and filename. A later step joins that map to the material bindings of a finished
 * runtime, so a material key leads straight to a path. The join works because both sides build
 * their keys with the same two normalizers. The marker makers reduce the validation and the audio
 * plans to counts and joined text. No state is kept between calls.
 */
#include "tools/graybox/replacement_binding.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo::VuldoGrayboxReplacementBinding {
namespace {

namespace reader = VuldoReplacementCatalogProfileReader;

// The joiner follows the replacement filename and the caller adds the reasons. For a Sound entry
// A.VOC replaced by B.WAV, the error text has "Sound:A.VOC->B.WAV [", while the marker passes ":"
// instead.
std::string RejectedText(const VuldoReplacementCatalogValidationEntryMetadata& e, std::string_view joiner) {
  return e.Kind + ":" + e.OriginalFilename + "->" + e.ReplacementFilename + std::string(joiner);
}

}  // namespace

// Trims and ignores case, so " Voxel " gives "VoxelTexture". An unknown kind gives an empty string
// instead of failing, and a key made from it starts with the colon.
std::string NormalizeReplacementKind(std::string_view kind) {
  const std::string lower = ToLower(Trim(kind));
  if (lower == "voxeltexture" || lower == "voxel") return "VoxelTexture";
  if (lower == "flattexture" || lower == "flat") return "FlatTexture";
  if (lower == "sound") return "Sound";
  return {};
}

std::string NormalizeReplacementFilename(std::string_view filename) {
  return ToUpper(reader::GetLastPathSegment(filename));
}

std::string MakeReplacementCatalogKey(std::string_view kind, std::string_view filename) {
  return NormalizeReplacementKind(kind) + ":" + NormalizeReplacementFilename(filename);
}

// Names the first eight entries at most, but the leading number is the full count: ten rejections
// read "10 entries" followed by eight items.
std::string MakeReplacementCatalogValidationError(
    const std::vector<VuldoReplacementCatalogValidationEntryMetadata>& rejected) {
  std::vector<std::string> listed;
  for (std::size_t i = 0; i < rejected.size() && i < 8; ++i)
    listed.push_back(RejectedText(rejected[i], " [") + Join(rejected[i].RejectionReasons, ",") + "]");
  return "Replacement catalog validation rejected " + std::to_string(rejected.size()) + " entr" +
         (rejected.size() == 1 ? "y" : "ies") + ": " + Join(listed, "; ");
}

// An accepted plan entry is matched by the hash of its path, not the path itself, so each
// candidate is hashed again after the validator's own path normalization. Kind and filename in the
// entry are compared as they stand and match only if they are already in normalized form.
std::map<std::string, std::string> BuildAcceptedReplacementPathsByCatalogKey(
    const VuldoReplacementCatalogValidationPlanMetadata& plan,
    const std::vector<VuldoReplacementPathCandidate>& candidates) {
  std::set<std::tuple<std::string, std::string, std::string>> accepted;
  for (const auto& entry : plan.Entries)
    if (entry.Status == "Accepted")
      accepted.emplace(entry.Kind, entry.OriginalFilename, entry.ReplacementPathSha256);
  std::map<std::string, std::string> paths;
  for (const VuldoReplacementPathCandidate& candidate : candidates) {
    const std::string kind = NormalizeReplacementKind(candidate.Kind);
    const std::string name = NormalizeReplacementFilename(candidate.OriginalFilename);
    const std::string digest =
        Sha256Hex(VuldoReplacementCatalogValidator::NormalizePathForHash(candidate.ReplacementPath));
    // The first accepted candidate for a key wins, so the order in which candidates were gathered
    // decides between two accepted files for the same original.
    if (accepted.contains({kind, name, digest}))
      paths.try_emplace(kind + ":" + name, candidate.ReplacementPath);
  }
  return paths;
}

// The settings' own catalog entries that are not empty, in list order, with the values as typed.
std::vector<VuldoReplacementPathCandidate> BuildInspectorReplacementCandidates(
    const VuldoGrayboxSettings& settings) {
  std::vector<VuldoReplacementPathCandidate> candidates;
  for (const VuldoGrayboxReplacementCatalogEntry& entry : settings.ReplacementCatalogEntries)
    if (!entry.IsEmpty()) candidates.push_back({entry.Kind, entry.OriginalFilename, entry.ReplacementPath});
  return candidates;
}

VuldoGrayboxReplacementValidation ValidateReplacementCatalog(const VuldoGrayboxSettings& settings) {
  VuldoGrayboxReplacementValidation v;
  if (!IsBlank(settings.ReplacementCatalogProfilePath))
    v.Profile = reader::Load(settings.ReplacementCatalogProfilePath);
  v.Bridge =
      VuldoPrismTextureExportBridge::LoadPrismTextureExportBridge(settings.PrismTextureExportManifestPath);

  std::vector<VuldoReplacementPathCandidate> candidates;
  const auto add_inspector = [&] {
    const std::vector<VuldoReplacementPathCandidate> entries = BuildInspectorReplacementCandidates(settings);
    candidates.insert(candidates.end(), entries.begin(), entries.end());
  };
  // Without a profile the settings' own entries are used whatever the merge flag says. With one,
  // they join only when the flag is set, and go ahead of the profile's so that they win a shared
  // key.
  if (v.Profile) {
    if (settings.MergeReplacementCatalogProfileWithInspectorEntries) add_inspector();
    candidates.insert(candidates.end(), v.Profile->Candidates.begin(), v.Profile->Candidates.end());
  } else {
    add_inspector();
  }
  if (v.Bridge) candidates.insert(candidates.end(), v.Bridge->Candidates.begin(), v.Bridge->Candidates.end());

  v.Plan = VuldoReplacementCatalogValidator::Validate(candidates, settings.VuldoDirectory);
  v.AcceptedPathByCatalogKey = BuildAcceptedReplacementPathsByCatalogKey(v.Plan, candidates);
  // When the flag is off, rejected entries stay in the plan for the markers and the build goes on
  // with the accepted ones.
  if (settings.FailOnInvalidReplacementCatalog) {
    std::vector<VuldoReplacementCatalogValidationEntryMetadata> rejected;
    for (const auto& entry : v.Plan.Entries)
      if (entry.Status == "Rejected") rejected.push_back(entry);
    if (!rejected.empty())
      Throw(ErrorKind::InvalidOperation, MakeReplacementCatalogValidationError(rejected));
  }
  return v;
}

std::map<std::string, std::string> BuildReplacementPathsByMaterialKey(
    const VuldoFoundationRuntimeResult& runtime, const std::map<std::string, std::string>& accepted) {
  std::map<std::string, std::string> paths;
  for (const VuldoMaterialBindingPlanMetadata& plan : runtime.MaterialBindingPlans)
    for (const VuldoMaterialBindingMetadata& binding : plan.Bindings) {
      // Bindings that were not resolved to a replacement, or lack a filename or key, are passed
      // over; so is one whose file has no accepted path.
      if (binding.ResolutionMode != "Replacement" || !binding.Filename || IsBlank(*binding.Filename) ||
          IsBlank(binding.Key))
        continue;
      const auto found = accepted.find(MakeReplacementCatalogKey(binding.AssetKind, *binding.Filename));
      // Plain assignment: a material key bound in several plans ends with the last match.
      if (found != accepted.end()) paths[binding.Key] = found->second;
    }
  return paths;
}

VuldoGrayboxReplacementCatalogValidationMarker MakeValidationMarker(
    const VuldoGrayboxReplacementValidation& v, std::int32_t material_key_count, bool merged) {
  const VuldoReplacementCatalogValidationSummaryMetadata summary = v.Plan.ToSummary();
  VuldoGrayboxReplacementCatalogValidationMarker m;
  m.Scheme = summary.Scheme;
  m.EntryCount = summary.EntryCount;
  m.AcceptedCount = summary.AcceptedCount;
  m.RejectedCount = summary.RejectedCount;
  m.DataBoundary = summary.DataBoundary;
  m.ReplacementMaterialKeyCount = material_key_count;
  std::vector<std::string> accepted;
  std::vector<std::string> rejected;
  for (const auto& entry : v.Plan.Entries) {
    if (entry.Status == "Accepted") accepted.push_back(entry.Kind + ":" + entry.OriginalFilename);
    if (entry.Status == "Rejected")
      rejected.push_back(RejectedText(entry, ":") + Join(entry.RejectionReasons, ","));
  }
  std::sort(accepted.begin(), accepted.end());
  std::sort(rejected.begin(), rejected.end());
  m.AcceptedOriginalFilenames = Join(accepted, ",");
  m.RejectedEntries = Join(rejected, " | ");
  // Without a profile these fields keep their defaults, and the merge flag is not recorded even if
  // it was set.
  if (v.Profile) {
    m.ProfileScheme = v.Profile->Scheme;
    m.ProfileFilename = v.Profile->ProfileFilename;
    m.ProfilePathSha256 = v.Profile->ProfilePathSha256;
    m.ProfileEntryCount = v.Profile->EntryCount();
    m.ProfileMergedWithInspectorEntries = merged;
  }
  return m;
}

VuldoGrayboxReplacementAudioMarker MakeAudioMarker(
    const std::vector<VuldoAudioReplacementPlanMetadata>& plans) {
  VuldoGrayboxReplacementAudioMarker m;
  m.LevelCount = static_cast<std::int32_t>(plans.size());
  // The set sorts the names and drops repeats, while the counts add up over the plans: a sound
  // replaced on three levels is named once here.
  std::set<std::string> names;
  for (const VuldoAudioReplacementPlanMetadata& plan : plans) {
    const VuldoAudioReplacementSummaryMetadata summary = plan.ToSummary();
    m.EntryCount += summary.EntryCount;
    m.ReplacementCount += summary.ReplacementCount;
    m.LocalInstallFallbackInMemoryCount += summary.LocalInstallFallbackInMemoryCount;
    for (const VuldoAudioReplacementMetadata& entry : plan.Entries)
      if (entry.Mode == "Replacement") names.insert(entry.Filename);
  }
  m.ReplacementFilenames = Join(names, ",");
  return m;
}

}  // namespace vuldo::VuldoGrayboxReplacementBinding
