/*
 * Turns a JSON profile into candidates and judges candidates into a sorted catalog of accepted
 * names. `Load` checks the path, the file, the JSON and the scheme in that order, throwing at the
 * first failure, then resolves each entry against the profile's folder. Its `Candidates` can be
 * handed to `Validate`, which instead collects every defect as a reason and carries one set of
 * accepted names from candidate to candidate, so their order matters. `ToSummary` then counts the
 * resulting entries. The helpers in the unnamed namespace serve both halves, and the validator
 * borrows the reader's rules for file names and extensions.
 */
#include "tools/probe/replacement_catalog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <set>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

// Adjacent literals are joined with nothing between them, so each piece has to keep its own
// trailing space.
constexpr std::string_view kProfileBoundary =
    "metadata only; replacement profile loading resolves local user paths for validation but profile "
    "summaries "
    "store filenames, path hashes, existence flags, and relative-path flags only";
constexpr std::string_view kValidationBoundary =
    "metadata only; replacement catalog validation stores sanitized filenames, path hashes, existence flags, "
    "and "
    "rejection reasons but no full paths, replacement bytes, original Vuldo asset bytes, pixels, texels, "
    "palette "
    "RGB values, or audio samples";
// 16 shifted left by 20 is 16,777,216 bytes (16 MiB), the limit handed to `ReadFileText` for the
// profile itself, not for replacement files.
constexpr std::uint64_t kMaxProfileBytes = std::uint64_t{16} << 20;

// Extensions in these three lists are upper case without a dot, the form `NormalizeExtension`
// returns; `Holds` compares exactly, so "png" or ".PNG" would never match.
constexpr std::array<std::string_view, 6> TextureReplacementExtensions{"PNG",  "JPG", "JPEG",
                                                                       "WEBP", "TGA", "BMP"};
constexpr std::array<std::string_view, 4> SoundReplacementExtensions{"WAV", "OGG", "FLAC", "MP3"};
// None of these appears in the two lists above, so such a file would be refused anyway; this list
// gives it a more specific reason.
constexpr std::array<std::string_view, 10> OriginalVuldoAssetExtensions{"SET", "IMG", "MNU", "DFA", "VOC",
                                                                        "COL", "QDA", "MIF", "INF", "EXE"};

template <std::size_t N>
bool Holds(const std::array<std::string_view, N>& set, std::string_view extension) {
  return std::find(set.begin(), set.end(), extension) != set.end();
}

// Gives every malformed profile the same outer message, whether the text does not parse or a value
// has the wrong type, and keeps the detail as the cause.
[[noreturn]] void ThrowUnparsable(const Error& inner) {
  Error error(ErrorKind::InvalidOperation, "Replacement catalog profile JSON could not be parsed.");
  error.CausedBy(inner);
  throw error;
}

// The value of a profile key, matched ignoring case, the last one winning; null and absent read as empty.
std::string TextMember(const json::Value& object, std::string_view key) {
  const json::Value* found = nullptr;
  // There is no early exit, so with "kind" followed by "Kind" the later value is kept. A later
  // null also wins, and the result is then empty.
  for (const json::Member& member : object.Members())
    if (EqualsIgnoreCase(member.Name, key)) found = &member.Value;
  if (found == nullptr || found->IsNull()) return {};
  if (!found->IsString())
    ThrowUnparsable(Error(ErrorKind::Format, fmt::format("JSON_WRONG_TYPE:{} is no text", key)));
  return found->AsString();
}

// The result points into `object`, which must outlive it. Null stands for an absent or null
// member, and `Load` then returns a plan without entries.
const json::Value* ArrayMember(const json::Value& object, std::string_view key) {
  const json::Value* found = nullptr;
  for (const json::Member& member : object.Members())
    if (EqualsIgnoreCase(member.Name, key)) found = &member.Value;
  if (found == nullptr || found->IsNull()) return nullptr;
  if (!found->IsArray())
    ThrowUnparsable(Error(ErrorKind::Format, fmt::format("JSON_WRONG_TYPE:{} is no array", key)));
  return found;
}

json::Value ParseProfile(std::string_view text) {
  try {
    json::Value root =
        json::Parse(text, json::ReadOptions{.Lenient = true, .RepeatedNames = json::Duplicates::LastWins});
    // A document that is just `null` counts as an empty profile: it gets the default scheme and no
    // entries.
    if (root.IsNull()) return json::Value::EmptyObject();
    // Thrown inside the `try` on purpose of control flow: the handler below wraps it like a parse
    // error.
    if (!root.IsObject()) Throw(ErrorKind::Format, "JSON_WRONG_TYPE:the profile is no object");
    return root;
  } catch (const Error& error) {
    ThrowUnparsable(error);
  }
}

// The blank test comes first, so a blank path counts as missing without the file system being
// asked.
bool FileExists(std::string_view path) { return !IsBlank(path) && IsFile(std::filesystem::path(path)); }

// Ignores case and outer spaces, so " Voxel " gives "VoxelTexture"; empty means unsupported. The
// returned spellings are compared exactly in `IsAllowedReplacementExtension` and `Validate`, so a
// new or renamed kind must be changed there too.
std::string NormalizeKind(std::string_view kind) {
  const std::string lower = ToLower(Trim(kind));
  if (lower == "voxeltexture" || lower == "voxel") return "VoxelTexture";
  if (lower == "flattexture" || lower == "flat") return "FlatTexture";
  if (lower == "sound") return "Sound";
  return {};
}

bool IsAllowedReplacementExtension(std::string_view kind, std::string_view extension) {
  if (kind == "VoxelTexture" || kind == "FlatTexture") return Holds(TextureReplacementExtensions, extension);
  if (kind == "Sound") return Holds(SoundReplacementExtensions, extension);
  return false;
}

// Both paths must already be in the same full form. The added "/" keeps "/games/vuldo2/a.png" from
// counting as inside "/games/vuldo".
bool IsUnderDirectory(std::string_view path, std::string_view directory) {
  return EqualsIgnoreCase(path, directory) || StartsWithIgnoreCase(path, std::string(directory) + "/");
}

// Runs every check instead of stopping at the first defect. A blank replacement path alone yields
// four reasons: missing path, missing filename, missing file and missing extension.
// `accepted_keys` is both read and extended here.
VuldoReplacementCatalogValidationEntryMetadata ValidateCandidate(
    const VuldoReplacementPathCandidate& candidate, const std::string& vuldo_directory,
    std::set<std::string>& accepted_keys) {
  namespace reader = VuldoReplacementCatalogProfileReader;
  const std::string kind = NormalizeKind(candidate.Kind);
  const std::string original = IsBlank(candidate.OriginalFilename)
                                   ? std::string()
                                   : ToUpper(reader::GetLastPathSegment(candidate.OriginalFilename));
  const std::string filename = reader::GetLastPathSegment(candidate.ReplacementPath);
  const std::string extension = reader::NormalizeExtension(filename);
  // Uses the validator's own form, not the reader's function of the same name, because the install
  // folder is normalised the same way and the two are compared below.
  const std::string hash_path =
      VuldoReplacementCatalogValidator::NormalizePathForHash(candidate.ReplacementPath);
  const bool exists = FileExists(candidate.ReplacementPath);

  std::vector<std::string> reasons;
  if (kind.empty()) reasons.emplace_back("unsupported-kind");
  if (original.empty()) reasons.emplace_back("missing-original-filename");
  // Tests the name as written, since `original` has already lost its folders: "snd/door.voc" is
  // recorded as "DOOR.VOC" but still rejected.
  if (Contains(candidate.OriginalFilename, "/") || Contains(candidate.OriginalFilename, "\\"))
    reasons.emplace_back("original-filename-must-not-be-a-path");
  if (IsBlank(candidate.ReplacementPath)) reasons.emplace_back("missing-replacement-path");
  if (filename.empty()) reasons.emplace_back("missing-replacement-filename");
  if (!exists) reasons.emplace_back("replacement-file-missing");
  // At most one extension reason is given. An unsupported kind allows no extension, so "music"
  // with "a.ogg" gets both "unsupported-kind" and "unsupported-replacement-extension".
  if (extension.empty())
    reasons.emplace_back("missing-replacement-extension");
  else if (Holds(OriginalVuldoAssetExtensions, extension))
    reasons.emplace_back("replacement-path-uses-original-vuldo-asset-extension");
  else if (!IsAllowedReplacementExtension(kind, extension))
    reasons.emplace_back("unsupported-replacement-extension");
  if (!vuldo_directory.empty() && IsUnderDirectory(hash_path, vuldo_directory))
    reasons.emplace_back("replacement-path-inside-original-vuldo-install");
  // The kind is part of the key, so one classic name may be accepted once as a voxel texture and
  // once as a flat texture.
  const std::string key = kind + ":" + original;
  if (!kind.empty() && !original.empty() && accepted_keys.contains(key))
    reasons.emplace_back("duplicate-original-filename");

  const bool accepted = reasons.empty();
  // Only an accepted candidate claims its name. If the first offer for "DOOR.VOC" is rejected, a
  // later good one can still be accepted.
  if (accepted) accepted_keys.insert(key);
  return {.Kind = kind.empty() ? "Unsupported" : kind,
          .OriginalFilename = original,
          .ReplacementFilename = filename,
          .ReplacementExtension = extension,
          .ReplacementPathSha256 = Sha256Hex(hash_path),
          .ReplacementFileExists = exists,
          .Status = accepted ? "Accepted" : "Rejected",
          .RejectionReasons = std::move(reasons)};
}

}  // namespace

namespace VuldoReplacementCatalogProfileReader {

std::string GetLastPathSegment(std::string_view path) {
  if (IsBlank(path)) return {};
  // Both separators count on every host. A path that ends in one, such as "art/", gives an empty
  // name.
  const std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string NormalizeExtension(std::string_view filename) {
  // Expects a bare file name, as a dot in a folder name would be found too. "wall.old.png" and
  // ".png" both give "PNG", while "wall." gives an empty text.
  const std::size_t dot = filename.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == filename.size()) return {};
  return ToUpper(filename.substr(dot + 1));
}

bool IsWindowsDriveRooted(std::string_view path) {
  // The length test must come first to guard the indexing, and the cast is needed because
  // `std::isalpha` is undefined for negative values. "C:wall.png" has no separator after the colon
  // and does not count as rooted.
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 && path[1] == ':' &&
         (path[2] == '\\' || path[2] == '/');
}

namespace {
bool StartsWithDoubleSeparator(std::string_view path) {
  return path.starts_with("\\\\") || path.starts_with("//");
}
}  // namespace

bool IsAbsolutePath(std::string_view path) {
  return path.starts_with('/') || IsWindowsDriveRooted(path) || StartsWithDoubleSeparator(path);
}

std::string ResolveReplacementPath(std::string_view replacement_path, std::string_view profile_directory) {
  if (IsBlank(replacement_path)) return {};
  const std::string_view trimmed = Trim(replacement_path);
  // Returned before the join, so a drive-rooted path is not hung under the profile's folder on a
  // host that would see "C:/art/a.png" as relative.
  if (IsAbsolutePath(trimmed)) return std::string(trimmed);
  return FullPath(std::filesystem::path(std::string(profile_directory)) / std::string(trimmed)).string();
}

std::string NormalizePathForHash(std::string_view path) {
  if (IsBlank(path)) return {};
  if (IsWindowsDriveRooted(path) || StartsWithDoubleSeparator(path)) return std::string(path);
  return FullPathText(path);
}

VuldoReplacementCatalogProfileLoadPlanMetadata Load(std::string_view profile_path) {
  RequireOperation(!IsBlank(profile_path),
                   "Replacement catalog profile path is required when profile loading is enabled.");
  const std::string hash_path = NormalizePathForHash(profile_path);
  if (!FileExists(profile_path))
    Throw(ErrorKind::FileNotFound, "Replacement catalog profile file was not found.",
          GetLastPathSegment(profile_path));
  const json::Value document = ParseProfile(ReadFileText(std::string(profile_path), kMaxProfileBytes));

  // An absent, null or blank scheme means the current one. A given scheme is trimmed but must then
  // match exactly, case included.
  const std::string scheme = [&] {
    const std::string written = TextMember(document, "Scheme");
    const std::string given(Trim(written));
    return given.empty() ? std::string(Scheme) : given;
  }();
  RequireOperation(scheme == Scheme, "Unsupported replacement catalog profile scheme '{}'.", scheme);

  // Made absolute first, so relative replacements follow the profile and not the working
  // directory: for "mods/p.json" opened from "/home/a", "wall.png" becomes
  // "/home/a/mods/wall.png".
  const std::filesystem::path full = FullPath(std::string(profile_path));
  const std::string folder =
      full.has_parent_path() ? full.parent_path().string() : std::filesystem::current_path().string();

  VuldoReplacementCatalogProfileLoadPlanMetadata plan{.Scheme = std::string(Scheme),
                                                      .ProfileFilename = GetLastPathSegment(profile_path),
                                                      .ProfilePathSha256 = Sha256Hex(hash_path),
                                                      .ProfileFileExists = true,
                                                      .DataBoundary = std::string(kProfileBoundary)};
  if (const json::Value* entries = ArrayMember(document, "Entries")) {
    std::int32_t index = 0;
    for (const json::Value& element : entries->Items()) {
      // One element of the wrong type fails the whole load, unlike a poor but well-formed entry,
      // which is left for `Validate` to reject.
      if (!element.IsNull() && !element.IsObject())
        ThrowUnparsable(Error(ErrorKind::Format, "JSON_WRONG_TYPE:an entry is no object"));
      // A null element is read as an entry without members; it still takes an index and yields a
      // candidate. The object is named so that the reference below stays valid.
      const json::Value empty = json::Value::EmptyObject();
      const json::Value& entry = element.IsNull() ? empty : element;
      const std::string kind = TextMember(entry, "Kind");
      const std::string original = TextMember(entry, "OriginalFilename");
      const std::string raw_path = TextMember(entry, "ReplacementPath");
      const bool relative = !raw_path.empty() && !IsAbsolutePath(raw_path);
      std::string resolved = ResolveReplacementPath(raw_path, folder);
      const std::string filename = GetLastPathSegment(resolved);
      plan.Entries.push_back({.EntryIndex = index++,
                              .Kind = kind,
                              .OriginalFilename = ToUpper(GetLastPathSegment(original)),
                              .ReplacementFilename = filename,
                              .ReplacementExtension = NormalizeExtension(filename),
                              .ReplacementPathSha256 = Sha256Hex(NormalizePathForHash(resolved)),
                              .ReplacementFileExists = FileExists(resolved),
                              .ReplacementPathWasRelative = relative});
      // The classic name goes in as written, so `Validate` can still see separators in it.
      // `resolved` is moved here, after its last use in the record above.
      plan.Candidates.push_back({kind, original, std::move(resolved)});
    }
  }
  return plan;
}

}  // namespace VuldoReplacementCatalogProfileReader

namespace VuldoReplacementCatalogValidator {

std::string NormalizePathForHash(std::string_view path) {
  return IsBlank(path) ? std::string() : FullPathText(path);
}

VuldoReplacementCatalogValidationPlanMetadata Validate(
    const std::vector<VuldoReplacementPathCandidate>& candidates, std::string_view vuldo_directory) {
  // Blank turns the install folder check off; an empty text must not reach the prefix test, where
  // it would match every path beginning with "/".
  const std::string directory = IsBlank(vuldo_directory) ? std::string() : FullPathText(vuldo_directory);
  std::set<std::string> accepted_keys;
  VuldoReplacementCatalogValidationPlanMetadata plan{.Scheme = std::string(Scheme)};
  std::set<std::string> voxel, flat, sound;
  for (const VuldoReplacementPathCandidate& candidate : candidates) {
    VuldoReplacementCatalogValidationEntryMetadata entry =
        ValidateCandidate(candidate, directory, accepted_keys);
    // The names are copied into the sets before the entry is moved into the plan below.
    if (entry.Status == "Accepted") {
      if (entry.Kind == "VoxelTexture") voxel.insert(entry.OriginalFilename);
      if (entry.Kind == "FlatTexture") flat.insert(entry.OriginalFilename);
      if (entry.Kind == "Sound") sound.insert(entry.OriginalFilename);
    }
    plan.Entries.push_back(std::move(entry));
  }
  // std::set<std::string> orders by bytes, which is the ordinal order.
  plan.Catalog = {.VoxelTextureFilenames = {voxel.begin(), voxel.end()},
                  .FlatTextureFilenames = {flat.begin(), flat.end()},
                  .SoundFilenames = {sound.begin(), sound.end()}};
  // Sorting waits until all verdicts are made, so it cannot change which duplicate won. If "b.ogg"
  // was accepted before "a.ogg" for the same sound, the rejected "a.ogg" is listed first.
  std::stable_sort(plan.Entries.begin(), plan.Entries.end(), [](const auto& a, const auto& b) {
    return std::tie(a.Kind, a.OriginalFilename, a.ReplacementFilename) <
           std::tie(b.Kind, b.OriginalFilename, b.ReplacementFilename);
  });
  return plan;
}

}  // namespace VuldoReplacementCatalogValidator

VuldoReplacementCatalogValidationSummaryMetadata VuldoReplacementCatalogValidationPlanMetadata::ToSummary()
    const {
  VuldoReplacementCatalogValidationSummaryMetadata summary{
      .Scheme = Scheme, .EntryCount = static_cast<std::int32_t>(Entries.size())};
  for (const VuldoReplacementCatalogValidationEntryMetadata& entry : Entries) {
    summary.AcceptedCount += entry.Status == "Accepted" ? 1 : 0;
    summary.RejectedCount += entry.Status == "Rejected" ? 1 : 0;
    // `operator[]` starts a new key at zero. Rejected entries are counted as well, so
    // "Unsupported" can appear as a kind and an empty text as an extension.
    ++summary.KindCounts[entry.Kind];
    ++summary.StatusCounts[entry.Status];
    ++summary.ReplacementExtensionCounts[entry.ReplacementExtension];
  }
  summary.Entries = Entries;
  summary.DataBoundary = std::string(kValidationBoundary);
  return summary;
}

}  // namespace vuldo
