// File names as the probe compares them: the last path segment of a name (slashes and backslashes alike)
// and its upper-case extension.
#pragma once

#include <string>
#include <string_view>

namespace vuldo {

// The part after the final slash or backslash; the whole name when it has none.
std::string_view ProbeFileName(std::string_view path);
// The text after the last dot of the file name, upper case, without the dot; empty when there is none.
std::string ProbeExtension(std::string_view file_name);

}  // namespace vuldo
