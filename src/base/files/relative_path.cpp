/*
 * Checks text alone, touching no file system.
 */
#include "base/files/relative_path.h"

namespace vuldo {

bool IsPlainRelativePath(std::string_view path) {
  // The explicit length keeps the NUL in the set.
  constexpr std::string_view Refused("\\:\0", 3);
  if (path.empty() || path.find_first_of(Refused) != std::string_view::npos) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find('/', start);
    const std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
    // Empty parts catch "/a", "a//b" and "a/" alike.
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace vuldo
