// Measuring the pictures of a copy: the size and normalized RGBA hash of every routed frame.
//
// One task a file: the file is decoded once, then each frame is composed and hashed in turn, and a PNG is
// encoded only where its digest is carried. Frames are composed with the real key, so the frame index and
// transparency that the decoder will read from the key are the ones measured. The signed films must have
// their exact frame counts, and the direct film decoder must give the same hashes as the indexed one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "source/archive/source_file.h"

namespace vuldo {

struct VuldoReleaseMeasuredPicture {
  std::string Key;
  // The file it was drawn from, as the session opens it.
  std::string Member;
  std::vector<std::string> SourceMembers;
  std::int32_t FrameIndex = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool Transparent = false;
  // 64 lower-case hex digits.
  std::string NormalizedHash;
  // The PNG and its digest, only where a catalog, the plan or a supplemental route carries the digest.
  std::optional<VuldoBytes> Png;
  std::string PngSha256;
  std::string Family;
  std::string Group;

  bool operator==(const VuldoReleaseMeasuredPicture&) const = default;
};

struct VuldoReleaseMeasurements {
  // In the expansion's order: file by file, use by use, frame by frame.
  std::vector<VuldoReleaseMeasuredPicture> Pictures;
  // Position in `Pictures` by key.
  std::map<std::string, std::size_t, std::less<>> ByKey;

  // The picture of `key`, or null.
  const VuldoReleaseMeasuredPicture* Find(std::string_view key) const {
    const auto found = ByKey.find(key);
    return found == ByKey.end() ? nullptr : &Pictures[found->second];
  }
};

// The normalization rule of a picture: "RGBA8_PIXELS_" + width + "x" + height.
std::string PictureNormalizationRule(std::int32_t width, std::int32_t height);

}  // namespace vuldo
