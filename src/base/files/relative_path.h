// Relative paths that come from outside input, such as a file name that a description gives.
#pragma once

#include <string_view>

namespace vuldo {

// Whether the path stays below the folder it is taken from: "/"-separated names, none empty, "." or "..",
// and no backslash, ":" or NUL anywhere, so that it is neither absolute nor climbs out.
bool IsPlainRelativePath(std::string_view path);

}  // namespace vuldo
