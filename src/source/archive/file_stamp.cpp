/*
 * Turns one `lstat` call into the stamp by which the provider and the archive later notice a
 * changed file.
 */
#include "source/archive/file_stamp.h"

#include <sys/stat.h>

#include "base/time/ticks.h"

namespace vuldo {

std::optional<FileStamp> ReadFileStamp(const std::filesystem::path& path) {
  struct stat status {};
  // Any failure gives `nullopt`, a folder that may not be searched as much as a missing file.
  if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
  FileStamp stamp;
  stamp.IsSymbolicLink = S_ISLNK(status.st_mode);
  stamp.IsRegularFile = S_ISREG(status.st_mode);
  stamp.Length = static_cast<std::int64_t>(status.st_size);
  stamp.LastWriteTimeUtcTicks = TicksFromUnix(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
  return stamp;
}

}  // namespace vuldo
