/*
 * Keeps a raster size and hands it to the scene's drawing for the camera on the same node:
 * enabling, or Configure while live, sets it, and disabling clears it.
 */
#include "shell/frame/point_scaled_world.h"

#include <optional>

#include "engine/render/scene_drawing.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace vuldo {

void VuldoPointScaledWorldPresentationV01::Configure(std::int32_t width, std::int32_t height) {
  raster_width_ = width < 2 ? 1 : width;
  raster_height_ = height < 2 ? 1 : height;
  // Before the component is live only the size is stored, and OnEnabled applies it later.
  if (IsLive()) Apply(true);
}

std::unique_ptr<engine::Component> VuldoPointScaledWorldPresentationV01::Copy() const {
  auto copy = std::make_unique<VuldoPointScaledWorldPresentationV01>();
  copy->raster_width_ = raster_width_;
  copy->raster_height_ = raster_height_;
  return copy;
}

void VuldoPointScaledWorldPresentationV01::Apply(bool on) {
  const engine::Camera* camera = GetNode().GetComponent<engine::Camera>();
  if (camera == nullptr) return;
  if (on) {
    GetScene().System<engine::SceneDrawing>().SetRasterSize(
        *camera, engine::ScreenSize{raster_width_, raster_height_});
  } else if (engine::SceneDrawing* drawing = GetScene().FindSystem<engine::SceneDrawing>()) {
    // Clearing looks the drawing up without requiring it, so a scene that has none is left alone.
    drawing->SetRasterSize(*camera, std::nullopt);
  }
}

}  // namespace vuldo
