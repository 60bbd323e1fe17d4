#include "release/measure.h"

namespace vuldo {

std::string PictureNormalizationRule(std::int32_t width, std::int32_t height) {
  return "RGBA8_PIXELS_" + std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace vuldo
