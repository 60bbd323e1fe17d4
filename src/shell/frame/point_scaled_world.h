// The world seen with the classic interface's coarse pixels. On a borderless full screen of exactly 320×200
// or 640×400 the picture of the camera beside this component is shrunk to a raster of that size (at most the
// screen's) and scaled up to the screen again, both with point sampling. While the component is enabled the
// camera draws through the raster; disabled or destroyed, it draws straight to the screen again.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/component.h"

namespace vuldo {

class VuldoPointScaledWorldPresentationV01 final : public engine::Component {
 public:
  std::int32_t RasterWidth() const { return raster_width_; }
  std::int32_t RasterHeight() const { return raster_height_; }
  // The raster's size; a value below 2 becomes 1.
  void Configure(std::int32_t width, std::int32_t height);

 protected:
  void OnEnabled() override { Apply(true); }
  void OnDisabled() override { Apply(false); }
  std::unique_ptr<Component> Copy() const override;

 private:
  // Asks the scene's drawing to render the node's camera through the raster, or no longer.
  void Apply(bool on);

  std::int32_t raster_width_ = 320;
  std::int32_t raster_height_ = 200;
};

}  // namespace vuldo
