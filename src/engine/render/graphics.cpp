/*
 * Owns the GL device between attaching and detaching, and lets a frame reach it only through
 * checks made here. BeginFrame fixes the settings that Drawing and ReadScreen consult until the
 * next one.
 */
#include "engine/render/graphics.h"

#include "base/error.h"
#include "engine/interface/interface_pass.h"
#include "engine/render/gl_device.h"
#include "engine/render/scene_drawing.h"

namespace vuldo::engine {

Graphics::Graphics() = default;
// Defined here because destroying the device pointer needs the full GlDevice type, which the
// header only declares.
Graphics::~Graphics() = default;

void Graphics::AttachContext() {
  RequireOperation(!device_, "GRAPHICS_CONTEXT_ALREADY_ATTACHED");
  device_ = std::make_unique<GlDevice>();
}

void Graphics::DetachContext() { device_.reset(); }

bool Graphics::HasContext() const { return device_ != nullptr; }

void Graphics::BeginFrame(const FrameSettings& settings) {
  // The settings go in first because Drawing reads them, and the counters are zeroed before
  // BeginScreen receives them.
  frame_ = settings;
  counters_ = {};
  if (Drawing()) device_->BeginScreen(frame_.Screen, counters_);
}

bool Graphics::Drawing() const { return frame_.Draw && device_ != nullptr; }

RgbaImage Graphics::ReadScreen() {
  RequireOperation(Drawing(), "GRAPHICS_FRAME_NOT_DRAWN");
  return device_->ReadScreen(frame_.Screen, counters_);
}

void Graphics::Finish() {
  if (device_) device_->Finish();
}

void Graphics::EndFrame() {
  // Asks for a device only, so objects let go during an undrawn frame are swept too.
  if (device_) device_->Sweep();
}

GlDevice& Graphics::Device() {
  RequireOperation(device_ != nullptr, "GRAPHICS_NO_CONTEXT");
  return *device_;
}

void ConnectScene(Scene& scene, Graphics& graphics) {
  scene.System<SceneDrawing>().SetGraphics(&graphics);
  scene.System<InterfacePass>().SetGraphics(&graphics);
}

}  // namespace vuldo::engine
