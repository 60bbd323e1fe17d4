// The renderer as the loop drives it: one for a window, living across the scenes that it draws.
//
// The loop owns the window and its OpenGL ES 3.0 context; nothing here needs that context until the loop
// attaches one, so a headless run makes its context only for its first screenshot. Each frame the loop:
//
//   BeginFrame(settings)   says whether this frame is drawn and how large the screen is;
//   scene.RunFrame()       the scene's drawing phase clears the screen to black and draws its live cameras by
//                          depth; the interface pass then draws over them (see `ConnectScene`);
//   ReadScreen()           optionally, the whole frame for a screenshot, before presenting;
//   EndFrame()             frees the GL objects of textures, meshes and materials whose last holder went.
//
// A frame that is not drawn issues no GL call at all. Its draw list is still built when `CountUndrawn` is
// set, so that a headless run counts draw calls and triangles without a context.
//
// Used on the main thread only.
#pragma once

#include <cstddef>
#include <memory>

#include "base/png/png_reader.h"
#include "engine/scene/scene.h"

namespace vuldo::engine {

class GlDevice;

struct FrameSettings {
  // A context is current and this frame is drawn.
  bool Draw = false;
  // Build the draw list on a frame that is not drawn, for the counters.
  bool CountUndrawn = false;
  // The drawable size in pixels.
  ScreenSize Screen;
};

// What drawing did in the frame since `BeginFrame`.
struct DrawCounters {
  std::size_t DrawCalls = 0;
  std::size_t Triangles = 0;
  // Seconds spent inside GL calls, which the main thread's own time leaves out.
  double DriverSeconds = 0.0;
};

class Graphics {
 public:
  Graphics();
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // The context is current on this thread from now on. A context below ES 3.0 is a not-supported error.
  void AttachContext();
  // Frees every GL object while the context is still current; the loop then destroys it.
  void DetachContext();
  bool HasContext() const;

  void BeginFrame(const FrameSettings& settings);
  const FrameSettings& Frame() const { return frame_; }
  // Whether this frame issues GL calls: it is drawn and a context is attached.
  bool Drawing() const;
  const DrawCounters& Counters() const { return counters_; }
  DrawCounters& MutableCounters() { return counters_; }

  // The whole drawn frame, interface included, rows from the top. Invalid operation on a frame not drawn.
  RgbaImage ReadScreen();
  // Waits until the GL driver has finished every call made so far; nothing without a context. Untimed: the
  // caller counts the wait.
  void Finish();
  void EndFrame();

  // The thin GL half, for the drawing systems of the scenes; invalid operation without a context.
  GlDevice& Device();

 private:
  FrameSettings frame_;
  DrawCounters counters_;
  std::unique_ptr<GlDevice> device_;
};

// Makes `scene` draw its live cameras through `graphics` in its drawing phase, and run its interface pass
// (`InterfacePass`) with it. Call once for each scene, before its first frame; `graphics` outlives it.
void ConnectScene(Scene& scene, Graphics& graphics);

}  // namespace vuldo::engine
