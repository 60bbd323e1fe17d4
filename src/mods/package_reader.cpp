/*
 * Turns a folder or a ZIP archive into one loaded mod package. `LoadFromPath` picks the loader,
 * each loader gathers the files into a map of normalised path to bytes under entry and size
 * limits, and `ParseNormalizedEntries` reads the manifest, hashes the map and sorts the contents
 * by folder. A broken limit or unsafe path is thrown as `PackageStop` and becomes an invalid
 * package with one diagnostic. Problems found after the manifest has parsed are collected instead,
 * so one load can report several. Paths must be normalised before they are checked or looked up,
 * because the map, the hash and the prefix tests share that form.
 */
#include "mods/package_reader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <fmt/core.h>

#include "base/error.h"
#include "base/files/file_error.h"
#include "base/files/files.h"
#include "base/files/input_file.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/pack/zip_reader.h"
#include "base/text/case.h"
#include "base/text/showable.h"
#include "base/text/strings.h"

namespace vuldo {
namespace VuldoVulpakPackageReaderV01 {
namespace {

namespace fs = std::filesystem;
using namespace VuldoModApiAuthorityV01;

// Used for the manifest and for converting patch trees: names match in any case and the last of a
// repeated name wins.
constexpr json::ReadOptions kLenient{.Lenient = true,
                                     .IgnoreCase = true,
                                     .RepeatedNames = json::Duplicates::LastWins,
                                     .Names = json::KeyCase::Camel};
// The same rules as `kLenient` plus a size cap, applied where the raw text of a patch file is
// parsed. The later conversions work on the finished tree and use `kLenient`.
constexpr json::ReadOptions kDataPatchRead{.Lenient = true,
                                           .IgnoreCase = true,
                                           .RepeatedNames = json::Duplicates::LastWins,
                                           .Names = json::KeyCase::Camel,
                                           .MaxBytes = MaxDataPatchBytes};
// Repeated names are kept here, so they reach `ParseStringMapFile` in turn and its
// `insert_or_assign` lets the later one win.
constexpr json::ReadOptions kStrictMap{.RepeatedNames = json::Duplicates::Keep};
constexpr std::size_t kReadBlock = 65536;

// A rule that ends the reading of a package: it comes back invalid with this one diagnostic.
struct PackageStop {
  // Code and message are handed on to `InvalidPackage`. The type does not derive from `Error`, so
  // a handler for `Error` does not take it and each loader catches it by name.
  std::string Code;
  std::string Message;
};

// The severity is fixed to "ERROR", so a single diagnostic from this reader, even for one bad
// patch record, makes `IsValid` false for the whole package. Id and message pass through
// `ShowableText` here, which lets callers put raw paths and manifest text into their messages.
VuldoModDiagnosticV01 Diagnostic(std::string_view code, std::string_view mod_id, std::string_view message) {
  return {std::string(code), "ERROR", ShowableText(mod_id), ShowableText(message)};
}

// Trailing separators go first, so a folder given as "mods/foo/" yields "foo" and not an empty
// name. Both kinds of slash count. The result is a view into the argument and must not outlive it.
std::string_view FileNameOf(std::string_view path) {
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  const std::size_t slash = path.find_last_of("/\\");
  return slash == path.npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot: "ui.dark.json" becomes "ui.dark", and a name without a dot comes back
// whole.
std::string_view WithoutExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == name.npos ? name : name.substr(0, dot);
}

// The id comes from the path, since no manifest is available at this point: "mods/foo.vulpak"
// gives id "foo" and name "foo.vulpak". `SourcePath` keeps the path exactly as given, while id and
// name are made showable.
VuldoLoadedModPackageV01 InvalidPackage(std::string_view path, bool is_archive, std::string_view code,
                                        std::string_view message) {
  const std::string_view file_name = FileNameOf(path);
  const std::string_view id = WithoutExtension(file_name);
  VuldoLoadedModPackageV01 package;
  package.Manifest.Id = ShowableText(id);
  package.Manifest.Name = ShowableText(file_name);
  package.SourcePath = std::string(path);
  package.IsArchive = is_archive;
  package.Diagnostics.push_back(Diagnostic(code, id, message));
  return package;
}

// Borrows the bytes without copying, so the vector must stay alive and unchanged while the view is
// in use.
std::string_view AsText(const VuldoModBytesV01& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Runs through all members without stopping at the first match, so that the last one wins, in line
// with `Duplicates::LastWins`. The pointer leads into the tree itself, which lets the caller move
// the value out; null means no such member.
json::Value* FindIgnoringCase(json::Value& object, std::string_view name) {
  json::Value* found = nullptr;
  for (json::Member& member : object.Members()) {
    if (EqualsIgnoreCase(member.Name, name)) found = &member.Value;
  }
  return found;
}

bool IsReservedModId(std::string_view id) {
  return std::any_of(std::begin(ReservedModIds), std::end(ReservedModIds),
                     [&](std::string_view reserved) { return EqualsIgnoreCase(reserved, id); });
}

// The folder's files as normalised relative paths, in ordinal order. Listing stops at the entry limit, and
// anything inside that is not a plain file or folder is refused.
std::vector<std::pair<std::string, fs::path>> ListFolderPackage(const fs::path& root) {
  std::vector<std::pair<std::string, fs::path>> files;
  std::size_t folders = 0;
  // The error-code forms of the iterator report a failure here instead of throwing a standard
  // exception.
  std::error_code error;
  fs::recursive_directory_iterator it(root, fs::directory_options::none, error);
  // A failed increment also ends the loop, so the test of `error` after it is what tells a broken
  // listing from a complete one.
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::directory_entry& entry = *it;
    const std::string relative = NormalizeEntryPath(entry.path().lexically_relative(root).generic_string());
    // Looks at the entry itself and does not follow a link. With `status` a link would show the
    // type of its target and pass the checks below.
    const fs::file_status status = entry.symlink_status(error);
    if (error) ThrowFileError(error.value(), "MOD_FOLDER_LIST_FAILED", entry.path());
    if (!IsSafeRelativePath(relative) || fs::is_symlink(status) ||
        !(fs::is_regular_file(status) || fs::is_directory(status))) {
      throw PackageStop{"SECURITY_PATH_TRAVERSAL", "Unsafe relative path: " + relative};
    }
    const bool folder = fs::is_directory(status);
    // Files and folders are counted apart, each against the same limit. The test runs before the
    // entry is added, so with a limit of 4096 the 4096th file is accepted and the 4097th stops the
    // listing.
    if ((folder ? folders : files.size()) == MaxArchiveEntries) {
      throw PackageStop{"MOD_ENTRY_LIMIT", "Mod folder exceeds maximum entry limit."};
    }
    if (folder) {
      ++folders;
    } else {
      files.emplace_back(relative, entry.path());
    }
  }
  if (error) ThrowFolderError(error.value(), "MOD_FOLDER_LIST_FAILED", root);
  // Directory iteration has no specified order; sorting makes the reading order the same on every
  // file system.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return CompareOrdinal(a.first, b.first) < 0; });
  return files;
}

// Reads in blocks, so that a file that grows, or lies about its size, stops at the budget.
void ReadWithinBudget(const fs::path& path, std::uint64_t& total, VuldoModBytesV01& bytes) {
  InputFile file(path);
  std::uint8_t block[kReadBlock];
  while (const std::size_t count = file.Read(block)) {
    total += count;
    // The test comes before the insert, so a block that crosses the limit is never stored. A total
    // exactly at the limit passes.
    if (total > MaxUncompressedBytes)
      throw PackageStop{"MOD_SIZE_LIMIT", "Mod folder exceeds maximum size limit."};
    bytes.insert(bytes.end(), block, block + count);
  }
}

VuldoLoadedModPackageV01 LoadDirectory(std::string_view path) {
  VuldoModFileMapV01 files;
  // Just the package rules are caught here. An `Error` from listing or reading passes on to the
  // caller, whereas `LoadArchive` turns it into a diagnostic.
  try {
    std::uint64_t total = 0;
    for (const auto& [relative, full] : ListFolderPackage(fs::path(path))) {
      // `files[relative]` creates the map entry before a byte is read, so an empty file is still
      // present for the content hash and the lookups.
      ReadWithinBudget(full, total, files[relative]);
    }
  } catch (const PackageStop& stop) {
    return InvalidPackage(path, false, stop.Code, stop.Message);
  }
  return ParseNormalizedEntries(files, path, false);
}

VuldoModFileMapV01 ReadArchiveEntries(std::string_view path) {
  const std::uint64_t size = FileSize(fs::path(path));
  // Checked before the archive is opened, so an empty or oversized file never reaches the ZIP
  // reader.
  if (size < 1 || size > MaxArchiveBytes) {
    throw PackageStop{
        "ARCHIVE_SIZE_LIMIT",
        fmt::format("Archive size {} bytes violates allowed bounds (1..{}).", size, MaxArchiveBytes)};
  }
  // Repeated names are let through by the ZIP reader because they are refused below, after
  // normalisation and with a diagnostic code of their own.
  ZipReader zip(fs::path(path), ZipRepeatedNames::Allow);
  const std::size_t count = zip.Entries().size();
  // This count includes folder entries, unlike the folder loader, which counts files and folders
  // apart.
  if (count < 1 || count > MaxArchiveEntries) {
    throw PackageStop{"ARCHIVE_ENTRY_LIMIT", fmt::format("Archive entry count {} exceeds bounds (1..{}).",
                                                         count, MaxArchiveEntries)};
  }
  VuldoModFileMapV01 files;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const ZipEntry& entry = zip.Entries()[i];
    std::string normalized = NormalizeEntryPath(entry.Name);
    // Tested before the folder check below. Blank names are refused here, so `back()` never sees
    // an empty string, and a folder entry with an unsafe path still rejects the archive.
    if (!IsSafeRelativePath(normalized)) {
      throw PackageStop{"SECURITY_ZIP_SLIP", "Unsafe archive entry path rejected: " + entry.Name};
    }
    // A trailing slash marks a folder entry, which has no content to keep and stays out of the
    // hash.
    if (normalized.back() == '/') continue;
    // What is left for this entry and all later ones: with a limit of 256 MiB and 200 MiB already
    // read, 56 MiB remain. The limit passed to `Read` keeps `total` from passing the maximum, so
    // the subtraction does not wrap.
    const std::uint64_t budget = MaxUncompressedBytes - total;
    // The declared size serves as an early refusal before any inflating. It is not relied on, as
    // `Read` gets the same budget and stops an entry that inflates beyond it.
    if (entry.DeclaredSize > budget) {
      throw PackageStop{"ARCHIVE_UNCOMPRESSED_LIMIT", "Uncompressed archive payload exceeds safety limit."};
    }
    VuldoModBytesV01 bytes;
    try {
      bytes = zip.Read(i, static_cast<std::size_t>(budget));
    } catch (const Error& error) {
      // The match is on the start of the ZIP reader's message text. If that text changes, the
      // error is rethrown and `LoadArchive` reports it as "ARCHIVE_MALFORMED" instead.
      if (error.Kind() == ErrorKind::InvalidData && error.Message().starts_with("ZIP_ENTRY_TOO_LARGE")) {
        throw PackageStop{"ARCHIVE_UNCOMPRESSED_LIMIT", "Decompressed archive stream exceeded safety limit."};
      }
      throw;
    }
    total += bytes.size();
    // Compares normalised names, so "data\a.json" and "data/a.json" count as the same entry.
    if (files.contains(normalized)) {
      throw PackageStop{"ARCHIVE_DUPLICATE_ENTRY", "Duplicate archive entry rejected: " + normalized};
    }
    files.emplace(std::move(normalized), std::move(bytes));
  }
  return files;
}

// Both `PackageStop` and `Error` end here as an invalid package. An `Error` of kind `InvalidData`
// means the archive's content is bad; the other kinds are reported as a failed read.
VuldoLoadedModPackageV01 LoadArchive(std::string_view path) {
  VuldoModFileMapV01 files;
  try {
    files = ReadArchiveEntries(path);
  } catch (const PackageStop& stop) {
    return InvalidPackage(path, true, stop.Code, stop.Message);
  } catch (const Error& error) {
    if (error.Kind() == ErrorKind::InvalidData) {
      return InvalidPackage(path, true, "ARCHIVE_MALFORMED",
                            "Corrupt .vulpak ZIP archive: " + error.Message());
    }
    return InvalidPackage(path, true, "ARCHIVE_READ_FAILED", error.Message());
  }
  return ParseNormalizedEntries(files, path, true);
}

// Works in two passes: the whole file is converted first, and records are handed to `patches`
// afterwards. Malformed JSON anywhere therefore drops every record of the file, while a blank
// target drops just its own record.
void ParseDataPatchFile(std::string_view mod_id, std::string_view path, const VuldoModBytesV01& bytes,
                        std::vector<VuldoModDataPatchRecordV01>& patches,
                        std::vector<VuldoModDiagnosticV01>& diagnostics) {
  VuldoModDataPatchFileV01 file;
  try {
    json::Value root = json::Parse(AsText(bytes), kDataPatchRead);
    json::Value* list = root.IsObject() ? FindIgnoringCase(root, "patches") : nullptr;
    // A null document or a null list is reported as empty. A file with no "patches" member at all
    // is not caught by this test.
    if (root.IsNull() || (list != nullptr && list->IsNull())) {
      diagnostics.push_back(
          Diagnostic("INVALID_PATCH_FILE", mod_id, fmt::format("Empty patch file: {}", path)));
      return;
    }
    file = json::FromTree<VuldoModDataPatchFileV01>(root, kLenient);
    if (list != nullptr) {
      RequireData(list->IsArray(), "JSON_WRONG_TYPE:patches: expected an array");
      // Each payload is moved out of the file's tree, so that it is held once.
      for (json::Value& element : list->Items()) {
        VuldoModDataPatchRecordV01& record =
            file.Patches.emplace_back(json::FromTree<VuldoModDataPatchRecordV01>(element, kLenient));
        // Comes after the record has been converted, because the move empties the element's own
        // payload.
        if (json::Value* payload = FindIgnoringCase(element, "payload")) record.Payload = std::move(*payload);
      }
    }
  } catch (const Error& error) {
    diagnostics.push_back(Diagnostic("INVALID_PATCH_JSON", mod_id,
                                     fmt::format("Malformed JSON patch in {}: {}", path, error.Message())));
    return;
  }
  for (VuldoModDataPatchRecordV01& record : file.Patches) {
    if (IsBlank(record.TargetId)) {
      diagnostics.push_back(
          Diagnostic("INVALID_PATCH_TARGET", mod_id, fmt::format("Patch in {} is missing targetId.", path)));
      continue;
    }
    // A record that says `Items` takes the file's domain, just as one that says nothing.
    if (record.Domain == VuldoModDomainV01::Items) record.Domain = file.Domain;
    patches.push_back(std::move(record));
  }
}

// Adds one file's members to a map shared by all files of the same kind. The file is parsed
// completely before `target` is touched, so a malformed one contributes nothing.
void ParseStringMapFile(std::string_view mod_id, std::string_view path, const VuldoModBytesV01& bytes,
                        SortedIgnoreCaseMap<std::string>& target,
                        std::vector<VuldoModDiagnosticV01>& diagnostics) {
  std::vector<json::WrittenMember> members;
  try {
    members = json::ParseRootMembers(AsText(bytes), kStrictMap);
  } catch (const Error& error) {
    // This prefix stands for valid JSON whose root is not an object; it gets its own code, apart
    // from text that does not parse.
    if (error.Message().starts_with("JSON_WRONG_TYPE")) {
      diagnostics.push_back(
          Diagnostic("INVALID_OVERRIDE_MAP", mod_id, fmt::format("Expected JSON object in {}.", path)));
    } else {
      diagnostics.push_back(
          Diagnostic("INVALID_OVERRIDE_JSON", mod_id,
                     fmt::format("Malformed JSON override map in {}: {}", path, error.Message())));
    }
    return;
  }
  for (const json::WrittenMember& member : members) {
    // A later member replaces an earlier one with the same key ignoring case, within a file and
    // across files, so the last path in map order wins. Strings are stored decoded; other values
    // are stored as their JSON text, so `true` becomes "true".
    target.insert_or_assign(member.Name,
                            member.Value.IsString() ? member.Value.AsString() : std::string(member.Text));
  }
}

// Folder and extension are dropped: "assets/textures/ui/Button.png" gives "BUTTON". Files of the
// same name in different subfolders share a key, and the later path replaces the earlier.
std::string AssetKey(std::string_view path) { return ToUpper(WithoutExtension(FileNameOf(path))); }

}  // namespace

bool IsWellFormedModId(std::string_view id) {
  const auto lower_or_digit = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  // One leading character plus 2 to 63 more gives the bounds 3 and 64: "ab" fails, "a.b" passes
  // and ".ab" fails on its first character.
  if (id.size() < 3 || id.size() > 64 || !lower_or_digit(id.front())) return false;
  return std::all_of(id.begin() + 1, id.end(),
                     [&](char c) { return lower_or_digit(c) || c == '.' || c == '_' || c == '-'; });
}

std::string NormalizeEntryPath(std::string_view path) {
  std::string normalized(path);
  std::replace(normalized.begin(), normalized.end(), '\\', '/');
  // For a path of nothing but slashes the search returns `npos`, and the erase then empties the
  // string, which `IsSafeRelativePath` refuses as blank.
  normalized.erase(0, normalized.find_first_not_of('/'));
  return normalized;
}

// Expects the output of `NormalizeEntryPath`, since segments are split at forward slashes alone. A
// segment must equal ".." to be refused, so "a..b/c.json" passes.
bool IsSafeRelativePath(std::string_view normalized) {
  if (IsBlank(normalized) || normalized.front() == '/' || Contains(normalized, ":") ||
      normalized.find('\0') != normalized.npos) {
    return false;
  }
  const std::vector<std::string_view> segments = Split(normalized, '/');
  return std::none_of(segments.begin(), segments.end(), [](std::string_view s) { return s == ".."; });
}

// Depends on paths, lengths and contents but not on where they came from, so a folder and an
// archive with the same files give the same hash. The map's fixed order is essential: another
// order would give another digest.
std::string ComputeDeterministicHash(const VuldoModFileMapV01& files) {
  Sha256Hasher hasher;
  for (const auto& [path, bytes] : files) {
    hasher.Update(fmt::format("{}:{}:{}\n", path, bytes.size(), Sha256HexLower(bytes)));
  }
  return hasher.FinishHexLower();
}

// Runs through all checks without stopping at the first failure. `mod_id` is the trimmed id that
// the rest of the package uses, and is tested in place of the raw `manifest.Id`.
void ValidateManifest(const VuldoModManifestV01& manifest, std::string_view mod_id,
                      std::vector<VuldoModDiagnosticV01>& diagnostics) {
  const auto add = [&](std::string_view code, std::string_view message) {
    diagnostics.push_back(Diagnostic(code, mod_id, message));
  };
  if (manifest.SchemaId != ManifestSchemaId || manifest.SchemaVersion != ManifestSchemaVersion) {
    add("INVALID_SCHEMA", fmt::format("Expected {} v{}.", ManifestSchemaId, ManifestSchemaVersion));
  }
  // Reserved ids are tested first, so that an upper-case "VANILLA" is named as reserved.
  if (IsReservedModId(mod_id)) {
    add("RESERVED_MOD_ID", fmt::format("Mod id is reserved for core game: {}", mod_id));
  } else if (!IsWellFormedModId(mod_id)) {
    add("INVALID_MOD_ID", "Mod id must match ^[a-z0-9][a-z0-9._-]{2,63}$.");
  }
  if (!VuldoSemVerV01::TryParse(manifest.Version)) {
    add("INVALID_VERSION", "Mod version must be valid SemVer (Major.Minor.Patch): " + manifest.Version);
  }
  if (IsBlank(manifest.Name)) add("MISSING_NAME", "Mod name is required.");

  // Dereferenced without a test, so `CurrentGameVersion` must always be a version that parses.
  const VuldoSemVerV01 current = *VuldoSemVerV01::TryParse(CurrentGameVersion);
  if (const auto minimum = VuldoSemVerV01::TryParse(manifest.MinGameVersion); !minimum) {
    add("INVALID_GAME_VERSION", "Invalid minGameVersion: " + manifest.MinGameVersion);
  } else {
    // Both bounds are inclusive: a game at 1.2.0 meets a minimum of 1.2.0 and a maximum of 1.2.0.
    if (current.CompareTo(*minimum) < 0) {
      add("GAME_VERSION_TOO_OLD",
          fmt::format("Requires game >= {}, current is {}.", minimum->ToString(), current.ToString()));
    }
    // A missing or blank maximum means no upper bound. It is examined only once the minimum has
    // parsed.
    if (manifest.MaxGameVersion && !IsBlank(*manifest.MaxGameVersion)) {
      if (const auto maximum = VuldoSemVerV01::TryParse(*manifest.MaxGameVersion); !maximum) {
        add("INVALID_GAME_VERSION", "Invalid maxGameVersion: " + *manifest.MaxGameVersion);
      } else if (current.CompareTo(*maximum) > 0) {
        add("GAME_VERSION_TOO_NEW",
            fmt::format("Supports game <= {}, current is {}.", maximum->ToString(), current.ToString()));
      }
    }
  }

  for (const VuldoModDependencyV01& dependency : manifest.Dependencies) {
    // The checks on a dependency are independent, so one entry can add several diagnostics.
    if (!IsWellFormedModId(dependency.Id))
      add("INVALID_DEPENDENCY", "Invalid dependency id: " + dependency.Id);
    if (EqualsIgnoreCase(dependency.Id, mod_id)) add("SELF_DEPENDENCY", "Mod cannot depend on itself.");
    if (!VuldoSemVerV01::TryParse(dependency.MinVersion)) {
      add("INVALID_DEPENDENCY_VERSION", "Invalid dependency minVersion: " + dependency.MinVersion);
    }
    if (dependency.MaxVersion && !VuldoSemVerV01::TryParse(*dependency.MaxVersion)) {
      add("INVALID_DEPENDENCY_VERSION", "Invalid dependency maxVersion: " + *dependency.MaxVersion);
    }
  }
}

VuldoLoadedModPackageV01 ParseNormalizedEntries(const VuldoModFileMapV01& files, std::string_view source_path,
                                                bool is_archive) {
  const auto manifest_file = files.find("mod.json");
  if (manifest_file == files.end()) {
    return InvalidPackage(source_path, is_archive, "MISSING_MANIFEST",
                          "Package does not contain top-level mod.json.");
  }
  VuldoLoadedModPackageV01 package;
  try {
    // Reading into an optional lets a document that is just `null` be told apart from one that
    // fails to parse.
    auto manifest = json::Read<std::optional<VuldoModManifestV01>>(AsText(manifest_file->second), kLenient);
    if (!manifest) {
      return InvalidPackage(source_path, is_archive, "INVALID_MANIFEST_JSON",
                            "mod.json deserialized to null.");
    }
    package.Manifest = std::move(*manifest);
  } catch (const Error& error) {
    return InvalidPackage(source_path, is_archive, "INVALID_MANIFEST_JSON",
                          "Failed to parse mod.json: " + error.Message());
  }
  const VuldoModManifestV01& manifest = package.Manifest;
  const std::string mod_id = package.Id();
  std::vector<VuldoModDiagnosticV01>& diagnostics = package.Diagnostics;
  const auto add = [&](std::string_view code, std::string_view message) {
    diagnostics.push_back(Diagnostic(code, mod_id, message));
  };
  // Errors found here do not end the load. Hash and contents are still filled in, so callers must
  // ask `IsValid` before using the package.
  ValidateManifest(manifest, mod_id, diagnostics);
  package.SourcePath = std::string(source_path);
  package.IsArchive = is_archive;
  package.ContentSha256 = ComputeDeterministicHash(files);

  using enum VuldoModCapabilityV01;
  for (const auto& [path, bytes] : files) {
    // With the default empty suffix, any file under the prefix matches. Letter case is ignored, so
    // "Data/Items.JSON" counts as a data patch.
    const auto under = [&](std::string_view prefix, std::string_view suffix = {}) {
      return StartsWithIgnoreCase(path, prefix) && EndsWithIgnoreCase(path, suffix);
    };
    const auto undeclared = [&](std::string_view what, std::string_view capability) {
      add("UNDECLARED_CAPABILITY",
          fmt::format("Mod includes {} '{}' without declaring {} capability.", what, path, capability));
    };
    if (EqualsIgnoreCase(path, "mod.json")) continue;
    // The first matching branch takes the file, and its content is read only if the manifest
    // declares the capability. A file that fits no branch, such as "data/notes.txt", adds no
    // diagnostic but still counts in the content hash.
    if (under("data/", ".json")) {
      if (!manifest.HasCapability(DataPatch)) {
        undeclared("data patch", "DataPatch");
      } else {
        ParseDataPatchFile(mod_id, path, bytes, package.DataPatches, diagnostics);
      }
    } else if (under("rules/", ".json")) {
      if (!manifest.HasCapability(RulesOverride)) {
        undeclared("rules override", "RulesOverride");
      } else {
        ParseStringMapFile(mod_id, path, bytes, package.RuleOverrides, diagnostics);
      }
    } else if (under("ui/", ".json")) {
      if (!manifest.HasCapability(UiOverride)) {
        undeclared("UI override", "UiOverride");
      } else {
        ParseStringMapFile(mod_id, path, bytes, package.UiStringOverrides, diagnostics);
      }
    } else if (under("assets/textures/")) {
      if (!manifest.HasCapability(AssetOverride)) {
        undeclared("texture asset", "AssetOverride");
      } else {
        package.TextureOverrides.insert_or_assign(AssetKey(path), bytes);
      }
    } else if (under("assets/audio/")) {
      if (!manifest.HasCapability(AssetOverride)) {
        undeclared("audio asset", "AssetOverride");
      } else {
        package.AudioOverrides.insert_or_assign(AssetKey(path), bytes);
      }
    }
  }

  if (manifest.EntryAssembly && !IsBlank(*manifest.EntryAssembly)) {
    // Normalised like the map's keys, so an entry written as "bin\mod.dll" finds "bin/mod.dll".
    const std::string entry = NormalizeEntryPath(*manifest.EntryAssembly);
    // An unsafe path is treated as not found and ends in the same diagnostic as a missing file.
    const auto assembly = IsSafeRelativePath(entry) ? files.find(entry) : files.end();
    // Tested before the lookup result, so without the capability `ScriptAssemblyBytes` stays unset
    // even when the file is there.
    if (!manifest.HasCapability(GameplayEvents)) {
      add("UNDECLARED_CAPABILITY", "Mod declares entryAssembly without GameplayEvents capability.");
    } else if (assembly == files.end()) {
      add("MISSING_ENTRY_ASSEMBLY",
          "Declared entryAssembly not found in package: " + *manifest.EntryAssembly);
    } else {
      package.ScriptAssemblyBytes = assembly->second;
      // The bytes are already stored at this point; the added error is what marks the package
      // invalid.
      if (!manifest.EntryType || IsBlank(*manifest.EntryType)) {
        add("MISSING_ENTRY_TYPE", "entryAssembly requires non-empty entryType.");
      }
    }
  }
  return package;
}

VuldoLoadedModPackageV01 LoadFromPath(std::string_view path) {
  if (IsBlank(path)) return InvalidPackage("", false, "MOD_PATH_EMPTY", "Mod path cannot be empty.");
  std::error_code error;
  // `status` follows links, so the given path may itself be a link to a folder or an archive,
  // although links inside a folder package are refused.
  const fs::file_status status = fs::status(fs::path(path), error);
  if (fs::is_directory(status)) return LoadDirectory(path);
  if (fs::exists(status)) return LoadArchive(path);
  // There is no file to inspect, so the extension alone decides whether the package is marked as
  // an archive.
  return InvalidPackage(path, EndsWithIgnoreCase(path, PackageExtension), "MOD_PATH_NOT_FOUND",
                        fmt::format("Mod path does not exist: {}", path));
}

}  // namespace VuldoVulpakPackageReaderV01
}  // namespace vuldo
