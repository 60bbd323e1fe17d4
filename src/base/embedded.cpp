/*
 * Looks up embedded files by path, throwing when none matches.
 */
#include "base/embedded.h"

#include <string>

#include "base/error.h"

namespace vuldo {

const EmbeddedFile& RequireEmbedded(std::span<const EmbeddedFile* const> files, std::string_view path) {
  for (const EmbeddedFile* file : files) {
    // The comparison is exact: case and separators must match.
    if (file->Path == path) return *file;
  }
  Throw(ErrorKind::FileNotFound, "EMBEDDED_FILE_MISSING:" + std::string(path));
}

}  // namespace vuldo
