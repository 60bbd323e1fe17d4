/*
 * Picks the newest passing attempt of each required map out of a results folder, then checks that
 * attempt against its own recorded hashes before its package and manifest are parsed.
 * SelectLatestPassingResults leaves a map without a passing attempt out of the Selection, so
 * RequireExactSelection has to run next to turn that gap into a failure. LoadVerified then takes
 * one selected entry and rereads its artifacts from disk. The steps share no mutable state. The
 * Messages table passed in sets the wording of most failures and, through OwnedIds, switches on an
 * extra check of id prefixes.
 */
#include "tools/map_packages/result_selection.h"

#include <algorithm>
#include <charconv>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "base/text/utf.h"
#include "maps/model/canonical_json.h"
#include "tools/map_packages/map_package_compiler.h"

namespace vuldo::VuldoMapBuildResultSelectionV01 {
namespace {

namespace fs = std::filesystem;

// Size limits handed to the file readers: 64 MiB for a result file, 2 GiB for a package or
// manifest. The 64-bit operands matter for the second, since 1 << 31 does not fit a 32-bit signed
// int as a positive number.
constexpr std::uint64_t kMaxResultBytes = std::uint64_t{64} << 20;
constexpr std::uint64_t kMaxArtifactBytes = std::uint64_t{1} << 31;

// Borrows the bytes without copying, so the view must not outlive the vector or a change to it.
std::string_view View(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

const Messages& DirectStoreMessages() {
  // Built on the first call and kept for the life of the program, so callers may hold the
  // reference. OwnedIds is left at false here.
  static const Messages messages{
      .ResultNull = "Map build result is null: ",
      .UnexpectedPass = "Unexpected PASS result in selected store input: ",
      .FileName = "Map result filename does not match immutable attempt identity: ",
      .AttemptInvalid = "Map result attempt identity is invalid: ",
      .NotAccepted = "Selected map result is not an accepted immutable package: ",
      .ArtifactName = "Artifact filename is not an owned top-level path: ",
      .ArtifactReplay = "Map artifact hash replay failed: ",
      .ManifestAbsent = "Map package manifest is absent from artifact authority: ",
      .PackageHash = "Normalized package content hash does not match its result: ",
      .PackageNull = "Normalized package is null: ",
      .ManifestNull = "Map manifest is null: ",
      .Identity = "Package/manifest/catalog identity mismatch: ",
  };
  return messages;
}

const Messages& SharedStoreMessages() { return DirectStoreMessages(); }

const Messages& ExtensionMessages() {
  // Setting OwnedIds makes this table change behaviour as well as wording: LoadVerified then
  // refuses ids that lack the map's prefix.
  static const Messages messages{
      .ResultNull = "Direct-map result is null: ",
      .UnexpectedPass = "Unexpected PASS result in direct-map extension input: ",
      .FileName = "Direct-map result filename does not match immutable attempt: ",
      .AttemptInvalid = "Direct-map result attempt identity is invalid: ",
      .NotAccepted = "Selected direct-map result is not an accepted immutable package: ",
      .ArtifactName = "Direct-map artifact filename is not an owned top-level path: ",
      .ArtifactReplay = "Direct-map artifact hash replay failed: ",
      .ManifestAbsent = "Direct-map package manifest is absent: ",
      .PackageHash = "Direct-map package hash does not match result: ",
      .PackageNull = "Direct-map package is null: ",
      .ManifestNull = "Direct-map manifest is null: ",
      .Identity = "Direct-map package/manifest/catalog identity mismatch: ",
      .OwnedIds = true,
  };
  return messages;
}

std::int32_t AttemptNumber(std::string_view attempt_id, const Messages& messages) {
  std::int32_t number = 0;
  bool valid = attempt_id.starts_with("attempt-");
  if (valid) {
    // Digits only: the compiler writes no sign or blanks around the number.
    const std::string_view digits = attempt_id.substr(8);
    // "attempt-12" gives 12. from_chars accepts a minus sign, so "attempt--1" parses and is
    // refused by number > 0, as is "attempt-0". "attempt-3x" stops before the end, and
    // "attempt-2147483648" reports an out-of-range error.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    valid = !digits.empty() && error == std::errc() && end == digits.data() + digits.size() && number > 0;
  }
  RequireData(valid, "{}{}", messages.AttemptInvalid, attempt_id);
  return number;
}

Selection SelectLatestPassingResults(const fs::path& results_root, const IdSet& required,
                                     const IdSet& allowed, const Messages& messages) {
  std::vector<fs::path> files;
  for (const FolderEntry& entry : ListFolder(results_root)) {
    if (!entry.IsFolder && entry.Name.ends_with(".json"))
      files.push_back(FullPath(results_root / entry.Name));
  }
  // Sorting makes the order of reading, and so which bad file is reported first, independent of
  // the folder listing.
  std::ranges::sort(files);
  std::map<std::string, std::vector<std::pair<fs::path, VuldoMapBuildResultV01>>, std::less<>> groups;
  for (const fs::path& path : files) {
    const auto result =
        json::Read<std::optional<VuldoMapBuildResultV01>>(ReadFileText(path, kMaxResultBytes));
    RequireData(result.has_value(), "{}{}", messages.ResultNull, path.string());
    // Results other than PASS leave before the map id and file name checks, so a failed attempt
    // cannot block the selection. It must still parse, however.
    if (result->Result != "PASS") continue;
    RequireData(allowed.contains(result->MapId), "{}{}", messages.UnexpectedPass, result->MapId);
    if (!required.contains(result->MapId)) continue;
    // Map "m1" with attempt "attempt-3" has to sit in "m1--attempt-3.json". A renamed or copied
    // result file is refused here instead of competing under a false identity.
    RequireData(path.stem().string() == result->MapId + "--" + result->AttemptId, "{}{}", messages.FileName,
                path.string());
    groups[result->MapId].emplace_back(path, *result);
  }
  Selection selection;
  for (auto& [map_id, group] : groups) {
    const std::pair<fs::path, VuldoMapBuildResultV01>* best = nullptr;
    std::int32_t best_number = 0;
    for (const auto& candidate : group) {
      // Superseded candidates are parsed too, so one malformed attempt id fails the selection even
      // when a newer attempt is valid.
      const std::int32_t number = AttemptNumber(candidate.second.AttemptId, messages);
      // Numbers are compared, not text: attempt-10 beats attempt-9, which a string order would get
      // wrong. Leading zeros can produce a tie, as "attempt-2" and "attempt-02" both give 2; the
      // greater path then wins, here "attempt-2".
      if (!best || number > best_number || (number == best_number && candidate.first > best->first)) {
        best = &candidate;
        best_number = number;
      }
    }
    // A group comes into being together with its first candidate, so best is not null here.
    selection.emplace(map_id, *best);
  }
  return selection;
}

void RequireExactSelection(const IdSet& expected, const Selection& selection, std::string_view prefix) {
  std::vector<std::string> missing;
  std::vector<std::string> unexpected;
  // Both differences are gathered before failing, so one message shows the whole mismatch.
  for (const auto& id : expected) {
    if (!selection.contains(id)) missing.push_back(id);
  }
  for (const auto& [id, chosen] : selection) {
    if (!expected.contains(id)) unexpected.push_back(id);
  }
  RequireData(missing.empty() && unexpected.empty(), "{}missing={}; unexpected={}", prefix,
              Join(missing, ","), Join(unexpected, ","));
}

fs::path OwnedArtifactPath(const fs::path& directory, std::string_view file_name, const Messages& messages) {
  // Backslash is refused along with slash, so the rule for names is the same whichever separator
  // the platform uses.
  const bool top_level = !IsBlank(file_name) && file_name.find_first_of("/\\") == std::string_view::npos &&
                         file_name != "." && file_name != "..";
  RequireData(top_level, "{}{}", messages.ArtifactName, file_name);
  std::string root = FullPathText(directory.string());
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  const std::string path = FullPathText(root + "/" + std::string(file_name));
  // The slash belongs to the compared prefix: with root "/a/b", a path such as "/a/bc/x" does not
  // pass as a child.
  RequireData(path.starts_with(root + "/"), "Artifact path escapes its immutable attempt: {}", file_name);
  return path;
}

VerifiedPackageSource LoadVerified(const std::pair<fs::path, VuldoMapBuildResultV01>& selected,
                                   const VuldoWorldMapSourceRecordV01& descriptor, const Messages& m) {
  const VuldoMapBuildResultV01& result = selected.second;
  const std::string& map_id = descriptor.MapId;
  // These are the attempt's own recorded claims, compared with the expected record before any
  // artifact is opened.
  RequireData(result.MapId == map_id && result.LocationId == descriptor.LocationId &&
                  result.CompilerId == VuldoMapPackageCompilerV02::CompilerId && result.Result == "PASS" &&
                  result.HashReplay && result.DualExportByteMatch,
              "{}{}", m.NotAccepted, map_id);
  const fs::path directory(result.ArtifactDirectory);
  Require(IsFolder(directory), ErrorKind::DirectoryNotFound, "{}", result.ArtifactDirectory);
  VerifiedPackageSource source;
  source.Descriptor = descriptor;
  std::vector<std::string> packages;
  for (const auto& [name, hash] : result.ArtifactHashes) {
    const fs::path path = OwnedArtifactPath(directory, name, m);
    // All recorded artifacts are hashed again, including those not loaded below. The comparison is
    // exact text, so the recorded hash must be lower-case hex.
    RequireData(IsFile(path) && Sha256FileHexLower(path) == hash, "{}{}:{}", m.ArtifactReplay, map_id, name);
    ++source.ArtifactHashReplayCount;
    if (Contains(name, "_NORMALIZED_MAP_") && !Contains(name, "_SCHEMA_")) packages.push_back(name);
  }
  RequireData(packages.size() == 1, "Map result does not own exactly one normalized package artifact: {}",
              map_id);
  RequireData(result.ArtifactHashes.contains(std::string(VuldoMapPackageCompilerV02::ManifestFileName)),
              "{}{}", m.ManifestAbsent, map_id);
  // Both store builds take the bytes as stored: the compiler writes no byte-order mark to drop.
  source.PackageUtf8 = ReadFileBytes(OwnedArtifactPath(directory, packages.front(), m), kMaxArtifactBytes);
  source.ManifestUtf8 = ReadFileBytes(
      OwnedArtifactPath(directory, VuldoMapPackageCompilerV02::ManifestFileName, m), kMaxArtifactBytes);
  RequireData(IsValidUtf8(View(source.PackageUtf8)) && IsValidUtf8(View(source.ManifestUtf8)),
              "Map package or manifest artifact is not UTF-8: {}", map_id);
  // The hash is taken from the bytes now in memory, the same ones that are parsed and stored
  // later, and compared with the result's separate package hash.
  source.PackageSha256 = Sha256HexLower(source.PackageUtf8);
  RequireData(source.PackageSha256 == result.PackageSha256, "{}{}", m.PackageHash, map_id);
  // A file holding just the JSON word null and a newline gets its own message before the readers
  // see it.
  RequireData(View(source.PackageUtf8) != "null\n", "{}{}", m.PackageNull, map_id);
  RequireData(View(source.ManifestUtf8) != "null\n", "{}{}", m.ManifestNull, map_id);
  source.Package = VuldoNormalizedMapImporterV02::ReadPackage(View(source.PackageUtf8));
  source.Manifest = VuldoMapPackageCompilerV02::ReadManifest(View(source.ManifestUtf8));
  // The colon keeps similar ids apart: "m10:L0" does not begin with "m1:".
  const std::string prefix = map_id + ":";
  bool identity = source.Package.Identity.MapId == map_id && source.Manifest.MapId == map_id &&
                  source.Manifest.LocationId == descriptor.LocationId && !source.Package.Levels.empty() &&
                  !source.Package.PlayerStartAnchors.empty();
  if (m.OwnedIds) {
    identity = identity &&
               std::ranges::all_of(source.Package.Levels,
                                   [&](const auto& l) { return l.LevelId.starts_with(prefix); }) &&
               std::ranges::all_of(source.Package.PlayerStartAnchors,
                                   [&](const auto& a) { return a.AnchorId.starts_with(prefix); });
  }
  RequireData(identity, "{}{}", m.Identity, map_id);
  return source;
}

}  // namespace vuldo::VuldoMapBuildResultSelectionV01
