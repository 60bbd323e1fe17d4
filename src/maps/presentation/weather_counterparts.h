// The rain and snow forms of the outdoor ground textures.
//
// The classic game draws a normal ground texture and, for many of them, a rain and a snow form from other
// image files. The table is keyed by the normal file's name, case-sensitive. Pure and safe from any thread;
// the weather surface component of the scene answers its counterpart question with it.
#pragma once

#include <string>
#include <string_view>

namespace vuldo::VuldoWeatherSurfaceCounterpartsV01 {

struct Counterparts {
  // Empty where the file has no such form (hedges have no rain form, the D and X files no snow form).
  std::string Rain;
  std::string Snow;
};

// The rain and snow identities of a normal identity "FILE#frame:n", each with the same "#frame:n" part, or
// false with both empty for an identity without a frame part, one that begins with it, or a file outside the
// table.
bool TryResolveCounterparts(std::string_view normal_identity, Counterparts& result);

}  // namespace vuldo::VuldoWeatherSurfaceCounterpartsV01
