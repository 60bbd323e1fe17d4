// The thin GL half of drawing: uploads what changed and issues the calls of a draw list or an interface.
//
// Made when the loop attaches a context, and destroyed while it is still current. Meshes, textures and
// shaders are uploaded at their first draw and again when they change; their GL objects are freed in
// `Sweep`, on the main thread, once their last holder let go. A shader that fails to compile is reported
// once, at its first draw, and its draws are skipped from then on.
//
// Needs only OpenGL ES 3.0.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

#include "base/png/png_reader.h"
#include "engine/render/draw_list.h"
#include "engine/render/global_values.h"
#include "engine/render/graphics.h"
#include "engine/render/interface_draw_data.h"

namespace vuldo::engine {

// Takes an error of one draw, such as a shader that does not compile; the other draws go on.
using DrawErrorSink = std::function<void(std::exception_ptr)>;

class GlDevice {
 public:
  GlDevice();
  ~GlDevice();
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;

  // Clears the whole screen to black.
  void BeginScreen(ScreenSize screen, DrawCounters& counters);
  void DrawScene(const DrawList& list, const GlobalValues& globals, ScreenSize screen, DrawCounters& counters,
                 const DrawErrorSink& errors);
  void DrawInterface(const InterfaceDrawData& data, ScreenSize screen, DrawCounters& counters);
  // Rows from the top, alpha set to opaque.
  RgbaImage ReadScreen(ScreenSize screen, DrawCounters& counters);
  // Waits until the driver has finished every call made so far (glFinish).
  void Finish();
  void Sweep();

  // What is uploaded, for tests of freeing.
  std::size_t UploadedTextures() const;
  std::size_t UploadedMeshes() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vuldo::engine
