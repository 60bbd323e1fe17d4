// The stamp of this build's release packs: a digest over all code and data that feed a pack, computed by the
// build. A pack made by other code carries another stamp in its name, and is made again.
#pragma once

#include <string_view>

namespace vuldo {

// 64 lower-case hex digits.
std::string_view ReleasePackStamp();

}  // namespace vuldo
