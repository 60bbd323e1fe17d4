// Replacement files that a developer offers for classic pictures and sounds.
//
// A replacement profile (a small JSON file of the developer's own) names, per entry, a kind, the classic file
// it replaces and the path of the new file. `VuldoReplacementCatalogProfileReader::Load` turns it into
// candidates with resolved paths and a metadata-only load plan; `VuldoReplacementCatalogValidator::Validate`
// judges candidates from any source and builds the catalog of accepted names that the probe's planners look
// up.
//
// Nothing here reads a replacement's bytes. Only file names, upper-case extensions, digests of normalised
// paths and flags reach the records; full paths stay in the candidates. The validator's entries digest paths
// by `VuldoReplacementCatalogValidator::NormalizePathForHash`, so everything that binds or caches a
// replacement by its path uses that function; the profile's load plan keeps its own form.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "tools/probe/probe_records.h"

namespace vuldo {

// One offered replacement: kind and classic name as their source wrote them, and the full replacement path.
struct VuldoReplacementPathCandidate {
  std::string Kind;
  std::string OriginalFilename;
  std::string ReplacementPath;

  bool operator==(const VuldoReplacementPathCandidate&) const = default;
};
VULDO_FIELDS(VuldoReplacementPathCandidate, Kind, OriginalFilename, ReplacementPath)

// One entry of a profile, without folders or full paths.
struct VuldoReplacementCatalogProfileEntryMetadata {
  std::int32_t EntryIndex = 0;
  // As the profile wrote it, not normalised.
  std::string Kind;
  // The last segment of the classic name, upper case.
  std::string OriginalFilename;
  std::string ReplacementFilename;
  std::string ReplacementExtension;
  std::string ReplacementPathSha256;
  bool ReplacementFileExists = false;
  bool ReplacementPathWasRelative = false;

  bool operator==(const VuldoReplacementCatalogProfileEntryMetadata&) const = default;
};
VULDO_FIELDS(VuldoReplacementCatalogProfileEntryMetadata, EntryIndex, Kind, OriginalFilename,
             ReplacementFilename, ReplacementExtension, ReplacementPathSha256, ReplacementFileExists,
             ReplacementPathWasRelative)

struct VuldoReplacementCatalogProfileLoadPlanMetadata {
  std::string Scheme;
  std::string ProfileFilename;
  std::string ProfilePathSha256;
  bool ProfileFileExists = false;
  std::vector<VuldoReplacementCatalogProfileEntryMetadata> Entries;
  // The same entries with their full paths, for validation; never printed.
  std::vector<VuldoReplacementPathCandidate> Candidates;
  std::string DataBoundary;

  std::int32_t EntryCount() const { return static_cast<std::int32_t>(Entries.size()); }

  bool operator==(const VuldoReplacementCatalogProfileLoadPlanMetadata&) const = default;
};
VULDO_FIELDS(VuldoReplacementCatalogProfileLoadPlanMetadata, Scheme, ProfileFilename, ProfilePathSha256,
             ProfileFileExists, Entries, DataBoundary)

// The verdict on one candidate.
struct VuldoReplacementCatalogValidationEntryMetadata {
  // "VoxelTexture", "FlatTexture", "Sound" or "Unsupported".
  std::string Kind;
  std::string OriginalFilename;
  std::string ReplacementFilename;
  std::string ReplacementExtension;
  std::string ReplacementPathSha256;
  bool ReplacementFileExists = false;
  // "Accepted" or "Rejected".
  std::string Status;
  // In the order of the checks; empty when accepted.
  std::vector<std::string> RejectionReasons;

  bool operator==(const VuldoReplacementCatalogValidationEntryMetadata&) const = default;
};
VULDO_FIELDS(VuldoReplacementCatalogValidationEntryMetadata, Kind, OriginalFilename, ReplacementFilename,
             ReplacementExtension, ReplacementPathSha256, ReplacementFileExists, Status, RejectionReasons)

struct VuldoReplacementCatalogValidationSummaryMetadata {
  std::string Scheme;
  std::int32_t EntryCount = 0;
  std::int32_t AcceptedCount = 0;
  std::int32_t RejectedCount = 0;
  // Keys in ordinal order.
  std::map<std::string, std::int32_t> KindCounts;
  std::map<std::string, std::int32_t> StatusCounts;
  std::map<std::string, std::int32_t> ReplacementExtensionCounts;
  std::vector<VuldoReplacementCatalogValidationEntryMetadata> Entries;
  std::string DataBoundary;

  bool operator==(const VuldoReplacementCatalogValidationSummaryMetadata&) const = default;
};
VULDO_FIELDS(VuldoReplacementCatalogValidationSummaryMetadata, Scheme, EntryCount, AcceptedCount,
             RejectedCount, KindCounts, StatusCounts, ReplacementExtensionCounts, Entries, DataBoundary)

struct VuldoReplacementCatalogValidationPlanMetadata {
  std::string Scheme;
  VuldoReplacementCatalog Catalog;
  // Sorted by kind, classic name and replacement name, ordinally; equal keys keep the candidates' order.
  std::vector<VuldoReplacementCatalogValidationEntryMetadata> Entries;

  VuldoReplacementCatalogValidationSummaryMetadata ToSummary() const;

  bool operator==(const VuldoReplacementCatalogValidationPlanMetadata&) const = default;
};
VULDO_FIELDS(VuldoReplacementCatalogValidationPlanMetadata, Scheme, Catalog, Entries)

namespace VuldoReplacementCatalogProfileReader {

inline constexpr std::string_view Scheme = "vuldo-replacement-catalog-profile-v1";

// The form of a path that the profile's load plan digests: empty for a blank path; a path rooted at a drive
// letter ("C:\", "C:/") or at a double separator stays as written; any other path becomes its full path by
// name alone, links not followed.
std::string NormalizePathForHash(std::string_view path);

// The text after the last "/" or "\", whichever comes later; the whole path without either; empty when blank.
std::string GetLastPathSegment(std::string_view path);

// The extension of a file name without its dot, upper case; empty without a dot or with the dot last.
std::string NormalizeExtension(std::string_view filename);

// A letter, a colon and a separator.
bool IsWindowsDriveRooted(std::string_view path);
// Rooted by this host's rules, drive-rooted, or beginning with a double separator.
bool IsAbsolutePath(std::string_view path);
// Empty for a blank path; the trimmed path when absolute; else its full path under the profile's folder.
std::string ResolveReplacementPath(std::string_view replacement_path, std::string_view profile_directory);

// Reads a profile. Failures: a blank path (invalid operation), an absent file (file not found, naming its
// file name), text that is no profile (invalid operation, caused by the parse error), and another scheme.
VuldoReplacementCatalogProfileLoadPlanMetadata Load(std::string_view profile_path);

}  // namespace VuldoReplacementCatalogProfileReader

namespace VuldoReplacementCatalogValidator {

inline constexpr std::string_view Scheme = "vuldo-replacement-catalog-validation-v1";

// The form of a path that the validation entries digest and that replacements are bound and cached by:
// empty for a blank path, else its full path by name alone, a drive-rooted or double-separator path too.
std::string NormalizePathForHash(std::string_view path);

// Judges the candidates in order against one another and, when `vuldo_directory` is not blank, against the
// classic install folder. It never fails for a bad candidate: every defect is a rejection reason.
VuldoReplacementCatalogValidationPlanMetadata Validate(
    const std::vector<VuldoReplacementPathCandidate>& candidates, std::string_view vuldo_directory);

}  // namespace VuldoReplacementCatalogValidator

}  // namespace vuldo
