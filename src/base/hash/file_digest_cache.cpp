/*
 * Answers from a remembered digest when the entry is trusted and the file's present identity
 * equals the stored one; otherwise streams the file through a `Sha256Hasher` and stores the
 * result. The mutex guards the map and the counter, and is not held while the file is read.
 */
#include "base/hash/file_digest_cache.h"

#include <time.h>

#include "base/files/files.h"
#include "base/text/hex.h"

namespace vuldo {
namespace {

// The clock that the kernel stamps files with.
std::int64_t StampClockNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

Sha256Digest FileDigestCache::Digest(const std::filesystem::path& path) {
  std::string key = FullPath(path).native();
  const FileIdentity seen = ReadFileIdentity(key);
  {
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it != entries_.end() && it->second.Trusted && it->second.Identity == seen) return it->second.Digest;
  }

  // A change after this moment gets a stamp of at least this moment.
  const std::int64_t started = StampClockNanoseconds();
  InputFile file(key);
  // Taken from the open file before the first read and compared after the last one, so that a
  // change during hashing shows.
  const FileIdentity before = file.Identity();
  Sha256Hasher hasher;
  std::uint8_t buffer[65536];
  for (std::size_t count; (count = file.Read(buffer)) > 0;) hasher.Update(std::span(buffer, count));
  const Sha256Digest digest = hasher.Finish();
  const bool unchanged = file.Identity() == before;
  // Strictly less: with `started` at 5000, a stamp of 4000 is settled, but one of 5000 could be
  // shared by a later change.
  const bool settled = before.ChangedNanoseconds < started && before.ModifiedNanoseconds < started;

  const std::lock_guard lock(mutex_);
  ++hash_count_;
  if (unchanged) {
    entries_.insert_or_assign(std::move(key), Entry{before, digest, settled});
  } else {
    // Also drops an older entry for the same path.
    entries_.erase(key);
  }
  return digest;
}

std::string FileDigestCache::Hex(const std::filesystem::path& path) {
  return ToHex(Digest(path), LetterCase::Upper);
}

std::string FileDigestCache::HexLower(const std::filesystem::path& path) {
  return ToHex(Digest(path), LetterCase::Lower);
}

std::uint64_t FileDigestCache::HashCount() const {
  const std::lock_guard lock(mutex_);
  return hash_count_;
}

}  // namespace vuldo
