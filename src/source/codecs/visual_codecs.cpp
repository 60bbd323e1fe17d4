/*
 * Reduces a member name to its upper-case leaf, picks a codec by the extension and wraps the
 * resulting frames in one shared, read-only list. Codecs that return a single frame are fitted
 * into the same list, so callers handle one shape.
 */
#include "source/codecs/visual_codecs.h"

#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/text/case.h"
#include "source/codecs/animations.h"
#include "source/codecs/flic_indexed.h"
#include "source/codecs/still_images.h"

namespace vuldo::VuldoRuntimeVisualCodecsV01 {

std::string UpperLeaf(std::string_view source_member) {
  const std::size_t slash = source_member.find_last_of("/\\");
  return ToUpper(slash == std::string_view::npos ? source_member : source_member.substr(slash + 1));
}

VuldoDecodedVisualSourceV01 Decode(std::string_view source_member, std::span<const std::uint8_t> bytes) {
  const std::string leaf = UpperLeaf(source_member);
  const std::size_t dot = leaf.find_last_of('.');
  // The dot stays in the extension: "art/a.flc" gives ".FLC". A name without a dot gives an empty
  // extension, which matches no branch and ends in the unsupported error.
  const std::string extension = dot == std::string::npos ? std::string() : leaf.substr(dot);

  std::vector<VuldoIndexedVisualFrameV01> frames;
  if (extension == ".IMG" || extension == ".MNU") {
    frames.push_back(DecodeImg(leaf, bytes));
  } else if (extension == ".SET") {
    frames = DecodeSet(leaf, bytes);
  } else if (extension == ".RCI") {
    frames = DecodeRci(bytes);
  } else if (extension == ".CIF") {
    frames = DecodeCif(bytes);
  } else if (extension == ".CFA") {
    frames = DecodeCfa(bytes);
  } else if (extension == ".DFA") {
    frames = DecodeDfa(bytes);
  } else if (extension == ".FLC" || extension == ".CEL") {
    frames = DecodeFlic(bytes);
  } else {
    Throw(ErrorKind::InvalidData, "VISUAL_SOURCE_FORMAT_UNSUPPORTED:" + extension);
  }
  RequireData(!frames.empty(), "VISUAL_SOURCE_HAS_NO_FRAMES:{}", leaf);
  // The search for the first non-dot always succeeds here, because only the extensions listed
  // above reach this line.
  return {extension.substr(extension.find_first_not_of('.')), leaf,
          std::make_shared<const std::vector<VuldoIndexedVisualFrameV01>>(std::move(frames))};
}

}  // namespace vuldo::VuldoRuntimeVisualCodecsV01
