/*
 * Checks an import request before its sources are used, then checks the sources themselves:
 * digests, the MIF's header and level count, and the INF files its levels refer to. Faults in the
 * request are raised as argument errors, while faults in the sources are raised as invalid data or
 * a missing file. ValidateRequest passes each transition rule to ValidateTransitionRule, and both
 * RequireHash forms end in RequireHashValue. INF names are compared through NormalizeInfoName, so
 * any new comparison has to use it as well.
 */
#include "maps/import/request_checks.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "source/maps/level_info_chooser.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {
namespace {

void FailArgument(std::string_view message) { Throw(ErrorKind::Argument, std::string(message)); }

// The match is exact and case-sensitive, so policy and source kind names must be spelled as
// listed.
bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

}  // namespace

void ValidateRequest(const VuldoNormalizedMapImportRequestV02& request) {
  if (IsBlank(request.VuldoDirectory) || IsBlank(request.MapId) || IsBlank(request.DisplayName) ||
      IsBlank(request.PackageVersion) || IsBlank(request.MifName)) {
    FailArgument("Vuldo directory, map ID, display name, package version and MIF name are required.");
  }
  // `all_of` is true for an empty list, so a request without INF sources passes this test.
  const bool digests = IsSha256(request.ExpectedMifSha256) && IsSha256(request.ExpectedGlobalQdaSha256) &&
                       std::all_of(request.InfSources.begin(), request.InfSources.end(),
                                   [](const auto& source) { return IsSha256(source.Sha256); });
  if (!digests) FailArgument("All declared source SHA-256 values are required.");
  IgnoreCaseSet names;
  for (const VuldoNormalizedSourceExpectation& source : request.InfSources) {
    // Normalizing first means that two spellings of one INF count as a duplicate, not as two
    // sources.
    if (!names.insert(NormalizeInfoName(source.Filename)).second) {
      FailArgument("INF source expectations must be unique by normalized filename.");
    }
  }
  if (IsBlank(request.TransitionCertification)) {
    FailArgument("Classification, transition and required-transition policies are required.");
  }
  request.EncounterEnvironmentProfile.Validate();
  for (const VuldoNormalizedTransitionRule& rule : request.TransitionRules) ValidateTransitionRule(rule);
  if (!IsOneOf(request.SourceKind, {"FIXED_MAP", "SOURCE_TEMPLATE", "PROCEDURAL_MAP_INSTANCE"}) ||
      IsBlank(request.MapFamily)) {
    FailArgument("A supported source kind and explicit map family are required.");
  }
  if (request.RequirePlayerStart && !request.PreservePlayerStartSubcell) {
    FailArgument("Player-start source subcells must be preserved.");
  }
  // Comparing the two blank tests refuses exactly one being given. Both blank is accepted and
  // leaves the facing without an authority.
  if (IsBlank(request.PlayerStartFacingAuthority) != IsBlank(request.PlayerStartFacingCertification)) {
    FailArgument("Player-start facing authority and certification must be supplied together.");
  }
  // The colon is part of the prefix, so map "M1" accepts "M1:start" but not "M10:start".
  if (!request.PlayerStartAnchorId.empty() && !request.PlayerStartAnchorId.starts_with(request.MapId + ":")) {
    FailArgument("Player-start anchor identity must be empty or map-owned.");
  }
}

void ValidateTransitionRule(const VuldoNormalizedTransitionRule& rule) {
  if (!IsOneOf(rule.ActivationPolicy,
               {"CONTACT_TRIGGER_ON_ENTER", "CONTACT_INTERACT", "FORWARD_COLLISION_SPECIAL_WALL"})) {
    FailArgument("Every transition rule requires a supported activation policy.");
  }
  if (!IsOneOf(rule.ReciprocityPolicy, {"RECIPROCAL_MARKER_REQUIRED", "SOURCE_VALID_ONE_WAY"})) {
    FailArgument("Every transition rule requires a supported reciprocity policy.");
  }
  // The approach cell and heading are checked only for special walls. The other policies return
  // here, and for them an empty list of additional approaches counts the same as an absent one.
  if (rule.ActivationPolicy != "FORWARD_COLLISION_SPECIAL_WALL") {
    if (rule.AdditionalSourceApproaches && !rule.AdditionalSourceApproaches->empty()) {
      FailArgument("Additional source approaches require a source special-wall transition.");
    }
    return;
  }
  // These tests must come before the arithmetic below, which dereferences the optionals. A full
  // turn is 512 units, so 256 is the half turn the message speaks of.
  if (!rule.LevelIndex || !rule.X || !rule.Y || !rule.SourceApproachX || !rule.SourceApproachY ||
      rule.HeadingDelta512 != 256) {
    FailArgument(
        "Source special-wall transitions require exact level, cell, approach and 180-degree heading "
        "metadata.");
  }
  // Widening to 64 bits keeps the subtraction from overflowing on extreme coordinates. For cell
  // (10, 5) and approach (9, 5), dx is -1 and dy is 0, which gives "W". Y grows southward, so the
  // northern neighbor has dy -1.
  const std::int64_t dx = std::int64_t{*rule.SourceApproachX} - *rule.X;
  const std::int64_t dy = std::int64_t{*rule.SourceApproachY} - *rule.Y;
  std::string_view side;
  if (dx == -1 && dy == 0) side = "W";
  if (dx == 1 && dy == 0) side = "E";
  if (dx == 0 && dy == -1) side = "N";
  if (dx == 0 && dy == 1) side = "S";
  // The side stays empty for the cell itself, a diagonal or anything further away. Otherwise the
  // direction written in the rule must agree with the one computed.
  if (side.empty() || rule.SourceApproachDirection != side) {
    FailArgument("Source special-wall transition approach must be one exact cardinal neighbor.");
  }
  if (!VuldoSourceApproachCellV01::AreValidAdditionalApproaches(
          *rule.X, *rule.Y, *rule.SourceApproachX, *rule.SourceApproachY, rule.AdditionalSourceApproaches)) {
    FailArgument("Additional source special-wall approaches must be unique cardinal neighbors.");
  }
}

bool IsSha256(std::string_view value) { return IsHexSha256(value); }

std::string Sha256FileLower(const std::filesystem::path& path) { return Sha256FileHexLower(path); }

std::string Sha256BytesLower(std::span<const std::uint8_t> bytes) { return Sha256HexLower(bytes); }

void RequireHash(const std::filesystem::path& path, std::string_view expected, std::string_view source_id) {
  // With an error code, `is_regular_file` returns false instead of throwing, so a path that cannot
  // be queried is reported as missing, just as a directory is.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    Throw(ErrorKind::FileNotFound, "Required source is missing.", std::string(source_id));
  }
  RequireHashValue(Sha256FileLower(path), expected, source_id);
}

void RequireHash(std::span<const std::uint8_t> bytes, std::string_view expected, std::string_view source_id) {
  RequireHashValue(Sha256BytesLower(bytes), expected, source_id);
}

// Digests may be written in either case, so the comparison ignores it. The message lowers both so
// that they can be compared by eye.
void RequireHashValue(std::string_view actual, std::string_view expected, std::string_view source_id) {
  if (EqualsIgnoreCase(actual, expected)) return;
  Throw(ErrorKind::InvalidData, "Source hash mismatch for " + std::string(source_id) + ": expected " +
                                    ToLower(expected) + ", actual " + ToLower(actual) + ".");
}

void ValidateMif(const MifMetadata& mif, std::string_view source_kind,
                 bool allow_implicit_single_level_as_concrete_location) {
  RequireData(mif.Header.Tag == "MHDR", "MIF header tag is not MHDR.");
  RequireData(mif.Header.MapWidth >= 1 && mif.Header.MapHeight >= 1, "MIF dimensions must be positive.");
  const auto parsed = static_cast<std::int64_t>(mif.Levels.size());
  const bool consistent = parsed > 0 && parsed == mif.Header.LevelCountInHeader;
  // A header count of zero is tolerated only with exactly one parsed level, and only for a source
  // template or when the caller allows it. Zero with two levels is refused, as is a count of 2
  // with one level parsed.
  const bool implicit_single =
      (source_kind == "SOURCE_TEMPLATE" || allow_implicit_single_level_as_concrete_location) &&
      mif.Header.LevelCountInHeader == 0 && parsed == 1;
  RequireData(consistent || implicit_single,
              "MIF level count is inconsistent with its declared source kind.");
  // Parse errors come last, so a wrong tag, size or level count is reported in preference to them.
  if (!mif.Errors.empty()) Throw(ErrorKind::InvalidData, "MIF parse errors: " + Join(mif.Errors, " | "));
}

std::string NormalizeInfoName(std::string_view file_name) {
  return ToUpper(LevelInfoChooser::NormalizeInfoName(file_name));
}

// Works in one direction only: a supplied INF that no level refers to is not an error.
void RequireReferencedInfoCoverage(const MifMetadata& mif, const std::vector<InfMetadata>& info_metadata) {
  IgnoreCaseSet supplied;
  for (const InfMetadata& inf : info_metadata) supplied.insert(NormalizeInfoName(inf.Filename));
  IgnoreCaseSet referenced;
  std::vector<std::string> missing;
  for (const MifLevelMetadata& level : mif.Levels) {
    for (const std::string& reference : level.InfoReferences) {
      std::string name = NormalizeInfoName(reference);
      // Later mentions of a name are skipped, so an INF shared by several levels is listed once if
      // it is missing. The set holds its own copy, which leaves `name` free to be moved below.
      if (!referenced.insert(name).second) continue;
      if (!supplied.contains(name)) missing.push_back(std::move(name));
    }
  }
  if (missing.empty()) return;
  // Sorting makes the message independent of the order in which the levels mention the names.
  std::stable_sort(missing.begin(), missing.end(),
                   [](const std::string& a, const std::string& b) { return CompareIgnoreCase(a, b) < 0; });
  Throw(ErrorKind::InvalidData, "Required per-level INF sources are missing: " + Join(missing, ", "));
}

// Removes at most one separator and never cuts into the root: "maps/" becomes "maps", "maps//"
// becomes "maps/", and "/" stays as it is because it is no longer than its own root.
std::string TrimEndingDirectorySeparatorCompat(std::string_view path) {
  if (path.empty()) return {};
  const std::filesystem::path as_path{std::string(path)};
  const std::size_t root = as_path.root_path().native().size();
  const char last = path.back();
  const bool separator = last == std::filesystem::path::preferred_separator || last == '/';
  if (path.size() > root && separator) path.remove_suffix(1);
  return std::string(path);
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02
