// The release pack on disk: where packs lie, how they are named, published, checked and cleaned away.
//
// Packs lie in "packs" under the user's data folder, one folder each, named by three short hex parts: the
// three required files' digests, the description's digest (or "none"), and the stamp of the code that made
// it. A pack is the install root of the game, so nothing is copied at start-up. It is built into a staging
// folder beside its place, synced, and published by one rename that never replaces: a failed or cancelled
// build publishes nothing, and of two processes the loser uses the winner's pack.
//
// Every folder in use is held under a shared lock for as long as it is used; cleaning takes an exclusive lock
// without waiting and skips whatever it cannot lock, so no running game loses its pack or cache. Cleaning
// removes only below "packs" and "c", follows no link, and only logs what it could not remove: the saves,
// settings and mods beside them are never touched.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/files/folder_lock.h"
#include "source/archive/source_file.h"
#include "source/release_profile.h"

namespace vuldo {

inline constexpr std::string_view ReleasePacksFolder = "packs";
// The folder of the on-demand caches under the user's data folder.
inline constexpr std::string_view ReleaseCachesFolder = "c";
inline constexpr std::string_view ReleaseProfileFileName = "VULDO_RELEASE_PROFILE_V01.json";
inline constexpr std::string_view ReleaseStagingPrefix = ".staging-";

// The digests that name a copy: those of its three required files, and of its description's bytes.
struct VuldoReleaseCopyDigests {
  std::string GlobalQdaSha256;
  std::string StartMifSha256;
  std::string KvdExeSha256;
  std::optional<std::string> DescriptionSha256;

  bool operator==(const VuldoReleaseCopyDigests&) const = default;
};

// The three parts of a pack's folder name: 12 lower-case hex digits each, the middle one "none" for a copy
// without a description.
struct VuldoReleasePackName {
  std::string Copy;
  std::string Description;
  std::string Stamp;

  std::string Text() const { return Copy + "-" + Description + "-" + Stamp; }
  bool operator==(const VuldoReleasePackName&) const = default;

  static VuldoReleasePackName For(const VuldoReleaseCopyDigests& copy, std::string_view stamp);
  // The name of a pack's folder, or nothing for any other name.
  static std::optional<VuldoReleasePackName> Parse(std::string_view text);
};

// A pack in use: its folder, its profile, and the shared lock that keeps it while it is used.
struct VuldoReleasePack {
  std::filesystem::path Root;
  ReleaseProfile Profile;
  // Whether this call built it.
  bool Built = false;
  FolderLock Lock;
};

// The files of a pack, by their paths below its root; the profile among them.
using VuldoReleasePackFiles = std::map<std::string, VuldoBytes>;

namespace VuldoReleasePackStoreV01 {

std::filesystem::path PacksFolder(const std::filesystem::path& user_data_root);

// The files with the profile added, after the profile has been given every file's length and digest.
VuldoReleasePackFiles Seal(VuldoReleasePackFiles files, ReleaseProfile profile);

// The profile of a pack, once every file that it lists has its length and digest. Invalid data
// "RELEASE_PACK_DAMAGED:<detail>" for a profile that does not read or a file that differs or is missing.
ReleaseProfile ReadPack(const std::filesystem::path& pack_root);

// Writes the files into a new staging folder in `packs_folder`, syncs them, and renames the folder to the
// pack's name. False, with nothing left behind, when a pack of that name was there first. A failure removes
// the staging folder and passes on.
bool Publish(const std::filesystem::path& packs_folder, const VuldoReleasePackName& name,
             const VuldoReleasePackFiles& files);
// The same for any target folder, staged beside it.
bool PublishFolder(const std::filesystem::path& target, const VuldoReleasePackFiles& files);

// The pack of that name below the user's folder, built by `build` when there is none. A pack that is damaged
// is removed and built again, once; a second damaged read fails with its error. Invalid operation
// "RELEASE_PACK_DAMAGED_IN_USE:<name>" when a damaged pack cannot be removed because another process uses it.
VuldoReleasePack FindOrBuild(const std::filesystem::path& user_data_root, const VuldoReleasePackName& name,
                             const std::function<VuldoReleasePackFiles()>& build);

// After a successful activation: removes packs of another stamp, packs of the same copy with another
// description, abandoned staging folders, and caches that no remaining pack names. Other copies' packs of
// this stamp stay. Never fails: what cannot be locked at once is skipped, and a failed removal is logged.
void RemoveStale(const std::filesystem::path& user_data_root, const VuldoReleasePackName& current);

}  // namespace VuldoReleasePackStoreV01
}  // namespace vuldo
