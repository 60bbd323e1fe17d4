// The on-demand cache store: its folder layout, the session marker that claims it, the ownership and safety
// rules for every folder and file it touches, the per-key lock files, and staging.
//
// Layout below the cache root: ".session-v01" (the marker), "l/" lock files, "r/a" and "r/g" receipts, "rr/"
// replaced receipts, "a/hh/" asset artifacts, "g/hh/" group manifests, "s/shard/" staging and "v/hh/" visual
// artifacts. Nothing in the cache is a link: entries are looked at with lstat, and a link among the folders
// is refused. Files are written fresh and flushed, verified, then moved to a name that must not exist yet.
// Nothing here removes files. Paths are lexical full paths, compared case-sensitively.
//
// Lock files exclude other threads and other processes for the produce-and-publish step of one key; each
// take opens a fresh descriptor, so that the threads of one process exclude each other too.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vuldo {

class VuldoContentContext;

// An exclusive hold on one key's lock file, released when destroyed. The file stays on disk.
class VuldoCacheKeyLock {
 public:
  explicit VuldoCacheKeyLock(int descriptor) : descriptor_(descriptor) {}
  ~VuldoCacheKeyLock();
  VuldoCacheKeyLock(VuldoCacheKeyLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  VuldoCacheKeyLock(const VuldoCacheKeyLock&) = delete;
  VuldoCacheKeyLock& operator=(const VuldoCacheKeyLock&) = delete;

 private:
  int descriptor_;
};

namespace VuldoDirectContentRequestV01 {

inline constexpr std::size_t LegacySafePathCharacterLimit = 240;
inline constexpr int OwnedDirectoryCreateAttempts = 8;
inline constexpr std::size_t SourceSessionShardCharacters = 4;
inline constexpr std::string_view CacheSessionMarkerName = ".session-v01";
inline constexpr std::string_view CacheSessionMarkerSchema = "QUORVANE_0_9_0_DIRECT_CACHE_SESSION_V01";
inline constexpr int KeyLockWaitMilliseconds = 180000;
inline constexpr int KeyLockPollMilliseconds = 50;

// Creates the folder, checks its path length and claims it for the identity (upper-case hex is accepted).
void EnsurePreparedCache(VuldoContentContext& context, std::string_view cache_root,
                         std::string_view source_identity);
// The same checks, creating nothing: "DIRECT_CONTENT_CACHE_SESSION_MARKER_MISSING" for an unclaimed folder.
void RequirePreparedCache(VuldoContentContext& context, std::string_view cache_root,
                          std::string_view source_identity);
// Path-too-long "DIRECT_CONTENT_CACHE_PATH_TOO_LONG:<label>:<length>:240" for a root over 157 characters.
void RequireCachePathPreflight(std::string_view cache_root);
// Claims the folder, or checks the claim: "DIRECT_CONTENT_CACHE_SESSION_COLLISION" for another identity.
void RequireCacheSessionOwner(VuldoContentContext& context, std::string_view cache_root,
                              std::string_view source_identity, bool allow_create);
std::vector<std::uint8_t> CacheSessionMarkerBytes(std::string_view source_identity);
std::string SourceSessionShard(std::string_view source_identity);

std::string RequireSourceSessionStagingDirectory(VuldoContentContext& context, std::string_view cache_root,
                                                 std::string_view source_identity);
// suffix ".artifact" or ".json"; returns the verified staged file.
std::string WriteSourceSessionStagedFile(VuldoContentContext& context, std::string_view cache_root,
                                         std::string_view source_identity, std::string_view key_hash,
                                         std::string_view suffix, std::span<const std::uint8_t> payload);
void RequireStagedFile(VuldoContentContext& context, std::string_view cache_root,
                       std::string_view source_identity, std::string_view path, std::int64_t expected_bytes,
                       std::string_view expected_sha256);
// `key` is kind + ":" + request key. Input-output "DIRECT_CONTENT_KEY_LOCK_TIMEOUT:<key>" after the wait.
VuldoCacheKeyLock AcquireExclusiveLock(VuldoContentContext& context, std::string_view cache_root,
                                       std::string_view lock_path, std::string_view key,
                                       int wait_milliseconds = KeyLockWaitMilliseconds);

// Creates `relative_path` below the owner folder, every folder on the way a plain folder.
std::string RequireOwnedWriteDirectory(VuldoContentContext& context, std::string_view owner_root,
                                       std::string_view relative_path, std::string_view error);
std::string RequireOwnedDirectory(std::string_view owner_root, std::string_view candidate,
                                  std::string_view error);
void RequireOwnedDirectoryChain(std::string_view owner_root, std::string_view target, std::string_view error);
void RequireOwnedRegularFile(std::string_view owner_root, std::string_view path, std::string_view error);
void RequireDirectoryEntry(std::string_view path, std::string_view error);
void RequireSafePath(std::string_view path, std::string_view error);
std::string RequireSafeOwnedPath(std::string_view root, std::string_view relative_path,
                                 std::string_view error);
bool IsWithin(std::string_view candidate, std::string_view owner_root);
// 32 random hex digits, for names that must not collide with another writer's.
std::string RandomHex();
// Any entry, a link included.
bool PathEntryExists(std::string_view path);
bool IsGroupReceiptKind(std::string_view kind);

}  // namespace VuldoDirectContentRequestV01
}  // namespace vuldo
