/*
 * Holds the folders that content is read from and turns relative names into full paths that stay
 * inside them. The two stored roots share one mutex, which the member functions lock for
 * themselves, so a method that holds it must not call another that takes it. Asset and artifact
 * paths are built through ResolveOwnedPath. Storing an artifact takes two steps: work out its
 * address from a hash, which creates nothing, then have RequireAddressedArtifactParent make and
 * check its folders.
 */
#include "content/runtime/content_roots.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "base/error.h"
#include "base/files/file_error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/text/strings.h"
#include "content/context.h"

namespace vuldo {
namespace {

namespace fs = std::filesystem;

// lstat does not follow a final link, so a link to a folder is no plain folder. A path that cannot
// be looked up is none either.
bool IsPlainFolder(const std::string& path) {
  struct stat entry {};
  return ::lstat(path.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode);
}

// Only the first character of allowed_letters_end is read, as the last letter allowed: "f" admits
// hex digits, "z" the whole lower-case alphabet. An empty text passes, so callers check the length
// themselves.
bool IsLowerHexOrDigitName(std::string_view text, std::string_view allowed_letters_end) {
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    const bool letter = c >= 'a' && c <= allowed_letters_end[0];
    if (!digit && !letter) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> VuldoContentRoots::InstallRootOverride() const {
  const std::lock_guard lock(sync_);
  return install_root_override_;
}

void VuldoContentRoots::SetInstallRootOverride(std::string_view root) {
  std::optional<std::string> value;
  if (!IsBlank(root)) value = FullPathText(root);
  const std::lock_guard lock(sync_);
  install_root_override_ = std::move(value);
}

std::string VuldoContentRoots::ResolveInstallRoot() const {
  {
    // The inner block releases the lock before the program folder is looked up, which needs no
    // shared state.
    const std::lock_guard lock(sync_);
    if (install_root_override_) return *install_root_override_;
  }
  return ProgramFolder().string();
}

bool VuldoContentRoots::OnDemandCacheActive() const {
  const std::lock_guard lock(sync_);
  return on_demand_cache_root_.has_value();
}

std::string VuldoContentRoots::OnDemandCacheRoot() const {
  const std::lock_guard lock(sync_);
  RequireOperation(on_demand_cache_root_.has_value(), "ON_DEMAND_CACHE_NOT_ACTIVE");
  return *on_demand_cache_root_;
}

std::string VuldoContentRoots::OnDemandAssetsRoot() const {
  return VuldoRuntimeContentRootV01::ResolveOwnedPath(OnDemandCacheRoot(),
                                                      VuldoRuntimeContentRootV01::HydratedAssetsRelativePath);
}

void VuldoContentRoots::ActivateOnDemandCache(std::string_view cache_root) {
  RequireArgument(!IsBlank(cache_root), "cacheRoot", "On-demand cache root is required.");
  const std::string full = FullPathText(cache_root);
  Require(IsFolder(full), ErrorKind::DirectoryNotFound, "ON_DEMAND_CACHE_ROOT_MISSING:{}", full);
  const std::lock_guard lock(sync_);
  // Compares full path texts, so the same folder reached through a link counts as a different root
  // and is refused until a reset.
  RequireOperation(!on_demand_cache_root_ || *on_demand_cache_root_ == full,
                   "ON_DEMAND_CACHE_ALREADY_ACTIVE");
  on_demand_cache_root_ = full;
}

void VuldoContentRoots::ActivateHydratedStore(std::string_view) {
  Throw(ErrorKind::InvalidOperation, "PUBLIC_LEGACY_HYDRATED_STORE_ACTIVATION_FORBIDDEN");
}

std::string VuldoContentRoots::ResolveStreamingAssets(std::string_view) const {
  const std::lock_guard lock(sync_);
  // Reads the member directly, since OnDemandCacheRoot would lock the mutex a second time.
  RequireOperation(on_demand_cache_root_.has_value(), "PUBLIC_STREAMING_ASSETS_FALLBACK_FORBIDDEN");
  return VuldoRuntimeContentRootV01::ResolveOwnedPath(*on_demand_cache_root_,
                                                      "Hydrated/Assets/StreamingAssets");
}

std::string VuldoContentRoots::ResolveHydratedAsset(std::string_view relative_to_assets) const {
  // Asked first so that this method fails with its own code. The path is then held below the
  // assets folder, not just below the cache: "../x" is refused although "Hydrated/x" lies in the
  // cache.
  RequireOperation(OnDemandCacheActive(), "HYDRATED_RUNTIME_STORE_NOT_ACTIVE");
  return VuldoRuntimeContentRootV01::ResolveOwnedPath(OnDemandAssetsRoot(), relative_to_assets);
}

void VuldoContentRoots::ResetForSourceReconfiguration() {
  const std::lock_guard lock(sync_);
  on_demand_cache_root_.reset();
}

namespace VuldoRuntimeContentRootV01 {

std::string ResolveOwnedPath(std::string_view root, std::string_view relative_path) {
  RequireArgument(!IsBlank(root), "root", "Root is required.");
  RequireData(!IsBlank(relative_path) && relative_path.front() != '/',
              "HYDRATED_RUNTIME_PATH_NOT_RELATIVE:{}", relative_path);
  const std::string full_root = FullPathText(root);
  const std::string candidate = FullPathText(full_root + "/" + std::string(relative_path));
  // The closing slash keeps out neighbours with a longer name: below "/data/cache", "../cache2/x"
  // becomes "/data/cache2/x", which starts with the root's text but not with "/data/cache/". The
  // root "/" already ends in its slash.
  const std::string prefix = full_root == "/" ? "/" : full_root + "/";
  RequireData(candidate.size() > prefix.size() && std::string_view(candidate).starts_with(prefix),
              "HYDRATED_RUNTIME_PATH_ESCAPES_STORE:{}", relative_path);
  return candidate;
}

std::string ResolveAddressedArtifact(std::string_view cache_root, std::string_view namespace_id,
                                     std::string_view authenticated_identity, std::string_view suffix) {
  RequireData(!IsBlank(authenticated_identity), "HYDRATED_RUNTIME_ADDRESS_IDENTITY_INVALID");
  // Hashing lets an identity of any length or characters serve as a file name, and the same text
  // leads to the same path again.
  return ResolveAddressedArtifactFromHash(cache_root, namespace_id, Sha256HexLower(authenticated_identity),
                                          suffix);
}

std::string ResolveAddressedArtifactFromHash(std::string_view cache_root, std::string_view namespace_id,
                                             std::string_view identity_sha256, std::string_view suffix) {
  RequireData(!namespace_id.empty() && namespace_id.size() <= 4 && IsLowerHexOrDigitName(namespace_id, "z"),
              "HYDRATED_RUNTIME_ADDRESS_NAMESPACE_INVALID");
  RequireData(identity_sha256.size() == 64 && IsLowerHexOrDigitName(identity_sha256, "f"),
              "HYDRATED_RUNTIME_ADDRESS_HASH_INVALID");
  RequireData(suffix.size() >= 2 && suffix.size() <= 4 && suffix.front() == '.' &&
                  IsLowerHexOrDigitName(suffix.substr(1), "z"),
              "HYDRATED_RUNTIME_ADDRESS_SUFFIX_INVALID");
  // Namespace "img", a hash starting "ab12" and suffix ".png" give "img/ab/ab12....png". The
  // checks above admit no slash in these parts. The longest relative path is 4 + 1 + 2 + 1 + 64 +
  // 4 = 76 characters, so with the joining slash a root of up to 163 characters stays within the
  // limit of 240.
  const std::string relative = std::string(namespace_id) + "/" + std::string(identity_sha256.substr(0, 2)) +
                               "/" + std::string(identity_sha256) + std::string(suffix);
  std::string path = ResolveOwnedPath(cache_root, relative);
  Require(path.size() <= LegacySafePathCharacterLimit, ErrorKind::PathTooLong,
          "HYDRATED_RUNTIME_ADDRESS_PATH_TOO_LONG:{}:{}", path.size(), LegacySafePathCharacterLimit);
  return path;
}

void RequireAddressedArtifactParent(std::string_view cache_root, std::string_view artifact_path) {
  const std::string root = FullPathText(cache_root);
  const std::string artifact = FullPathText(artifact_path);
  RequireData(artifact.size() > root.size() + 1 && std::string_view(artifact).starts_with(root + "/"),
              "HYDRATED_RUNTIME_ADDRESS_ESCAPES_CACHE");
  RequireData(IsPlainFolder(root), "HYDRATED_RUNTIME_CACHE_ROOT_UNSAFE");
  const auto slash = artifact.rfind('/');
  RequireData(slash != std::string::npos, "HYDRATED_RUNTIME_ADDRESS_PARENT_INVALID");
  // With root "/c" and artifact "/c/img/ab/x.png" the last slash is at 9, and 6 characters from
  // position 3 give "img/ab". An artifact directly in the root gives ".", which the loop refuses,
  // so an artifact needs a folder of its own.
  const std::string_view relative_parent =
      slash <= root.size() ? std::string_view(".")
                           : std::string_view(artifact).substr(root.size() + 1, slash - root.size() - 1);
  std::string current = root;
  for (const std::string_view part : Split(relative_parent, '/', SplitOptions::RemoveEmpty)) {
    RequireData(part != "." && part != "..", "HYDRATED_RUNTIME_ADDRESS_PARENT_ESCAPE");
    current += "/" + std::string(part);
    // One level at a time, so that each folder is checked before anything is made inside it. An
    // existing entry is no error here; the check that follows decides whether it is a plain
    // folder, a file or a link.
    if (::mkdir(current.c_str(), 0755) != 0 && errno != EEXIST)
      ThrowFolderError(errno, "FOLDER_CREATE_FAILED", current);
    RequireData(IsPlainFolder(current), "HYDRATED_RUNTIME_ADDRESS_PARENT_UNSAFE:{}", part);
  }
}

// The reference belongs to the context that is current at the call; fetch it again after an
// activation installs another.
VuldoContentRoots& Current() { return VuldoContentContext::Current().Roots(); }

}  // namespace VuldoRuntimeContentRootV01
}  // namespace vuldo
