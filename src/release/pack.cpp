/*
 * Stores finished packs as folders named by digests, and hands a caller one whose files have been
 * checked and whose lock is held. FindOrBuild reads a pack through ReadPack; when there is none,
 * or its data is damaged, it calls the builder and Publish and then goes round again, so a new
 * pack is read back like an old one. The files to publish need the profile that Seal adds, because
 * ReadPack compares the folder with it. Processes meet only through folder locks: shared for use,
 * exclusive for staging and removal, which RemoveStale relies on too.
 */
#include "release/pack.h"

#include <algorithm>
#include <set>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/log/log.h"
#include "base/text/hex.h"
#include "content/ondemand/cache_store.h"
#include "content/runtime/source_identity.h"

namespace vuldo::VuldoReleasePackStoreV01 {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPartLength = 12;
// Cannot be confused with a digest part: it has four characters, not twelve, and "n" and "o" are
// not hex digits.
constexpr std::string_view kNoDescription = "none";
// 64 MiB, the limit handed to each read of a profile.
constexpr std::uint64_t kProfileMaxBytes = std::uint64_t{64} << 20;

bool IsHexPart(std::string_view part) { return IsLowerHex(part, kPartLength); }

// A plain folder, not a link to one.
bool IsPlainFolder(const fs::path& path) {
  std::error_code error;
  // symlink_status looks at a link itself, and its error_code form does not throw, so a missing or
  // unreadable path simply counts as no folder.
  return fs::symlink_status(path, error).type() == fs::file_type::directory;
}

std::vector<std::string> PlainFolders(const fs::path& folder) {
  std::vector<std::string> names;
  // A folder that does not exist yet gives an empty list, so cleaning works before the first pack
  // or cache is made.
  if (!IsPlainFolder(folder)) return names;
  for (const FolderEntry& entry : ListFolder(folder))
    if (IsPlainFolder(folder / entry.Name)) names.push_back(entry.Name);
  return names;
}

// Removes a folder that nobody uses; false when someone holds it.
bool RemoveUnused(const fs::path& folder) {
  try {
    const auto lock = FolderLock::TryLock(folder, FolderLock::Mode::Exclusive);
    if (!lock) return false;
    // The lock is still held here, so nobody can start to use the folder while it is being
    // removed.
    RemoveTree(folder);
    return true;
  } catch (const Error& error) {
    LogWarning("RELEASE_PACK_CLEANUP_FAILED:" + folder.string() + ": " + error.Message());
    // RemoveStale treats a failed removal like a held folder: the pack may remain, so it goes on
    // to read its profile.
    return false;
  }
}

void SyncFoldersBelow(const fs::path& root) {
  std::vector<fs::path> folders;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_directory()) folders.push_back(entry.path());
  // A parent's path sorts before the paths below it, so descending order syncs "a/b" before "a",
  // and each folder after its subfolders.
  std::ranges::sort(folders, std::greater<>());
  for (const auto& folder : folders) SyncFolder(folder);
  SyncFolder(root);
}

}  // namespace

}  // namespace vuldo::VuldoReleasePackStoreV01

namespace vuldo {

VuldoReleasePackName VuldoReleasePackName::For(const VuldoReleaseCopyDigests& copy, std::string_view stamp) {
  // The order, names and separators of this text are part of the pack's name: any change to them
  // renames the pack of every copy.
  const std::string files = "GLOBAL.QDA\t" + copy.GlobalQdaSha256 + "\nSTART.MIF\t" + copy.StartMifSha256 +
                            "\nKVD.EXE\t" + copy.KvdExeSha256 + "\n";
  using VuldoReleasePackStoreV01::kNoDescription;
  using VuldoReleasePackStoreV01::kPartLength;
  return {
      Sha256HexLower(files).substr(0, kPartLength),
      copy.DescriptionSha256 ? copy.DescriptionSha256->substr(0, kPartLength) : std::string(kNoDescription),
      Sha256HexLower(stamp).substr(0, kPartLength)};
}

std::optional<VuldoReleasePackName> VuldoReleasePackName::Parse(std::string_view text) {
  using VuldoReleasePackStoreV01::IsHexPart;
  using VuldoReleasePackStoreV01::kNoDescription;
  const auto first = text.find('-');
  const auto last = text.rfind('-');
  if (first == std::string_view::npos || first == last) return std::nullopt;
  // For "0123456789ab-none-ba9876543210" the dashes are at 12 and 17, so the middle part is the 4
  // characters from 13. A further dash would end up in the middle part and fail the check below.
  VuldoReleasePackName name{std::string(text.substr(0, first)),
                            std::string(text.substr(first + 1, last - first - 1)),
                            std::string(text.substr(last + 1))};
  const bool description_valid = name.Description == kNoDescription || IsHexPart(name.Description);
  if (!IsHexPart(name.Copy) || !description_valid || !IsHexPart(name.Stamp)) return std::nullopt;
  return name;
}

namespace VuldoReleasePackStoreV01 {

fs::path PacksFolder(const fs::path& user_data_root) { return user_data_root / ReleasePacksFolder; }

VuldoReleasePackFiles Seal(VuldoReleasePackFiles files, ReleaseProfile profile) {
  // Entries that the caller left in the profile are dropped, so the list describes exactly the
  // files given here.
  profile.Content.PackFiles.clear();
  for (const auto& [path, bytes] : files)
    profile.Content.PackFiles.push_back(
        {path, static_cast<std::int64_t>(bytes.size()), Sha256HexLower(bytes)});
  const std::string text = WriteReleaseProfile(profile);
  // The profile joins the files only after the list is made, as it cannot hold its own digest. A
  // caller that already supplied a file of this name gets an error instead of a silent choice
  // between the two.
  RequireOperation(
      files.emplace(std::string(ReleaseProfileFileName), VuldoBytes(text.begin(), text.end())).second,
      "RELEASE_DRAFT_FILE_REPEATED:{}", ReleaseProfileFileName);
  return files;
}

ReleaseProfile ReadPack(const fs::path& pack_root) {
  ReleaseProfile profile;
  try {
    profile = ReadReleaseProfile(ReadFileText(pack_root / ReleaseProfileFileName, kProfileMaxBytes));
  } catch (const Error& error) {
    // A profile that is missing or cannot be read becomes invalid data as well, which is the one
    // kind of error that FindOrBuild answers by building again.
    Throw(ErrorKind::InvalidData,
          "RELEASE_PACK_DAMAGED:" + std::string(ReleaseProfileFileName) + ": " + error.Message());
  }
  // With an empty list the loop below would check nothing and any folder would pass.
  RequireData(!profile.Content.PackFiles.empty(), "RELEASE_PACK_DAMAGED:{}: no files",
              ReleaseProfileFileName);
  for (const ReleaseProfileDocument& file : profile.Content.PackFiles) {
    const fs::path path = pack_root / file.Key;
    RequireData(IsFile(path), "RELEASE_PACK_DAMAGED:{}: missing", file.Key);
    // The length is compared first, so a file of the wrong size is refused without hashing it. A
    // negative length turns into a huge unsigned number and matches no file.
    RequireData(
        FileSize(path) == static_cast<std::uint64_t>(file.Length) && Sha256FileHexLower(path) == file.Sha256,
        "RELEASE_PACK_DAMAGED:{}: changed", file.Key);
  }
  return profile;
}

bool Publish(const fs::path& packs_folder, const VuldoReleasePackName& name,
             const VuldoReleasePackFiles& files) {
  return PublishFolder(packs_folder / name.Text(), files);
}

bool PublishFolder(const fs::path& target, const VuldoReleasePackFiles& files) {
  const fs::path parent = target.parent_path();
  CreateFolders(parent);
  // The random end lets two processes stage the same target side by side, and the prefix is how
  // RemoveStale recognises a staging folder.
  const fs::path staging = parent / (std::string(ReleaseStagingPrefix) + target.filename().string() + "-" +
                                     VuldoDirectContentRequestV01::RandomHex());
  CreateFolders(staging);
  try {
    // Held until the folder is in place, so that cleaning never takes it for an abandoned one.
    const FolderLock lock = FolderLock::Lock(staging, FolderLock::Mode::Exclusive);
    for (const auto& [relative, bytes] : files) {
      const fs::path path = staging / relative;
      CreateFolders(path.parent_path());
      CreateFileExclusive(path, bytes);
    }
    // Contents are synced before the rename, so that the final name does not appear ahead of them
    // after a crash.
    SyncFoldersBelow(staging);
    try {
      RenameNoReplace(staging, target);
    } catch (const Error& error) {
      // Only this error means that another process published first; any other goes on to the outer
      // handler.
      if (!error.Message().starts_with("FILE_EXISTS")) throw;
      RemoveTree(staging);
      return false;
    }
    // The rename is an entry in the parent folder, so the parent needs its own sync to make it
    // last.
    SyncFolder(parent);
    return true;
  } catch (...) {
    RemoveTree(staging);
    throw;
  }
}

VuldoReleasePack FindOrBuild(const fs::path& user_data_root, const VuldoReleasePackName& name,
                             const std::function<VuldoReleasePackFiles()>& build) {
  const fs::path packs = PacksFolder(user_data_root);
  const fs::path root = packs / name.Text();
  bool built = false;
  bool removed_damaged = false;
  for (;;) {
    if (IsPlainFolder(root)) {
      {
        FolderLock lock = FolderLock::Lock(root, FolderLock::Mode::Shared);
        try {
          ReleaseProfile profile = ReadPack(root);
          // The lock moves into the result, so the pack stays held from before the check until the
          // caller lets it go.
          return {root, std::move(profile), built, std::move(lock)};
        } catch (const Error& error) {
          if (removed_damaged || error.Kind() != ErrorKind::InvalidData) throw;
          LogWarning("RELEASE_PACK_REBUILT: " + error.Message());
        }
      }
      // The shared lock ended with the block above; while this call still held it, the exclusive
      // one could not be had.
      const auto exclusive = FolderLock::TryLock(root, FolderLock::Mode::Exclusive);
      RequireOperation(exclusive.has_value(), "RELEASE_PACK_DAMAGED_IN_USE:{}", name.Text());
      RemoveTree(root);
      removed_damaged = true;
    }
    const VuldoReleasePackFiles files = build();
    // When another process was faster this is false, and the next turn reads that process's pack.
    built = Publish(packs, name, files);
  }
}

void RemoveStale(const fs::path& user_data_root, const VuldoReleasePackName& current) {
  const fs::path packs = PacksFolder(user_data_root);
  // Holds names in the form "c/<folder>", so the packs must be walked before the caches are
  // compared with it.
  std::set<std::string> caches_in_use;
  try {
    for (const std::string& entry : PlainFolders(packs)) {
      const fs::path folder = packs / entry;
      if (entry.starts_with(ReleaseStagingPrefix)) {
        RemoveUnused(folder);
        continue;
      }
      const auto name = VuldoReleasePackName::Parse(entry);
      // A folder whose name does not parse was not named by this code, and is left alone.
      if (!name) continue;
      const bool stale = name->Stamp != current.Stamp ||
                         (name->Copy == current.Copy && name->Description != current.Description);
      // A stale pack that is still in use falls through to the code below, so that its cache is
      // kept as well.
      if (stale && RemoveUnused(folder)) continue;
      try {
        const ReleaseProfile profile =
            ReadReleaseProfile(ReadFileText(folder / ReleaseProfileFileName, kProfileMaxBytes));
        caches_in_use.insert(VuldoPublicDirectSourceGateV01::CacheFolderName(profile));
      } catch (const Error& error) {
        LogWarning("RELEASE_PACK_CLEANUP_SKIPPED:" + entry + ": " + error.Message());
      }
    }
    const fs::path caches = user_data_root / ReleaseCachesFolder;
    for (const std::string& entry : PlainFolders(caches)) {
      if (caches_in_use.contains(std::string(ReleaseCachesFolder) + "/" + entry)) continue;
      RemoveUnused(caches / entry);
    }
  } catch (const Error& error) {
    LogWarning("RELEASE_PACK_CLEANUP_FAILED:" + user_data_root.string() + ": " + error.Message());
  }
}

}  // namespace VuldoReleasePackStoreV01
}  // namespace vuldo
