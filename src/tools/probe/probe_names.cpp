/*
 * Cuts a path at its last separator, then the remaining name at its last dot.
 */
#include "tools/probe/probe_names.h"

#include "base/text/case.h"

namespace vuldo {

std::string_view ProbeFileName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string ProbeExtension(std::string_view file_name) {
  // Dropping the folders first keeps their dots from counting: "A.B/FILE" has no extension.
  const std::string_view name = ProbeFileName(file_name);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos ? std::string() : ToUpper(name.substr(dot + 1));
}

}  // namespace vuldo
