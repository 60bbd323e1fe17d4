// What a decode of a routed classic picture yields: one composed frame, or the unchanged bytes of a member
// that is served as it stands.
//
// Both are immutable values that the content service caches and shares; their byte arrays are shared, not
// copied. The group result of a materialized group is the content side's `VuldoRuntimeVisualGroupResultV01`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "source/archive/source_file.h"

namespace vuldo {

struct VuldoRuntimeVisualProductV01 {
  static constexpr std::string_view Schema = "VULDO_RUNTIME_VISUAL_PRODUCT_V01";

  std::string SchemaId;
  std::string SourceSessionIdentity;
  // As spelled in the route.
  std::string AssetKey;
  // The decoded member's file name in upper case, without folder or archive prefix.
  std::string SourceMember;
  // "IMG", "CIF", "FLC" ...
  std::string SourceFormat;
  std::int32_t FrameIndex = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // Width × Height × 4 bytes: rows from the top, red, green, blue, alpha.
  VuldoSharedBytes Rgba32;
  // 64 lower-case hex digits; equals the route's normalized hash.
  std::string NormalizedRgbaSha256;
  bool IndexZeroTransparent = false;

  // What the content service charges to its byte budget.
  std::int64_t EstimatedBytes() const {
    return (Rgba32 ? static_cast<std::int64_t>(Rgba32->size()) : 0) + 512;
  }

  bool operator==(const VuldoRuntimeVisualProductV01&) const = default;
};

struct VuldoRuntimeVisualBinaryProductV01 {
  static constexpr std::string_view Schema = "VULDO_RUNTIME_VISUAL_BINARY_PRODUCT_V01";

  std::string SchemaId;
  std::string SourceSessionIdentity;
  std::string AssetKey;
  // As selected, without the archive prefix.
  std::string SourceMember;
  std::string SourceFormat;
  VuldoSharedBytes Payload;
  // 64 lower-case hex digits; equals the route's artifact digest.
  std::string ArtifactSha256;

  std::int64_t EstimatedBytes() const {
    return (Payload ? static_cast<std::int64_t>(Payload->size()) : 0) + 384;
  }

  bool operator==(const VuldoRuntimeVisualBinaryProductV01&) const = default;
};

}  // namespace vuldo
