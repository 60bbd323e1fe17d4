// Every classic picture member to indexed frames, chosen by the member's extension.
//
// IMG and MNU give one frame; SET, RCI, CIF, CFA, DFA, FLC and CEL give one or more. The entry works on the
// member's name (a path is allowed; case does not matter) and its bytes, and never returns a source without
// frames. Failures are invalid-data errors with upper snake codes: "VISUAL_SOURCE_FORMAT_UNSUPPORTED:" and
// the extension, or the codec's own. Stateless: any number of members may decode at once.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "source/codecs/visual_frames.h"

namespace vuldo::VuldoRuntimeVisualCodecsV01 {

VuldoDecodedVisualSourceV01 Decode(std::string_view source_member, std::span<const std::uint8_t> bytes);

// The file-name part of a member name or path, in upper case.
std::string UpperLeaf(std::string_view source_member);

}  // namespace vuldo::VuldoRuntimeVisualCodecsV01
