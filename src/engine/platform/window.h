// The window: SDL's video, its OpenGL ES 3.0 context, its event queue and the controllers.
//
// A windowed run opens a resizable window, or a borderless full screen at the display's size, which can
// change at run time. A headless run uses SDL's `offscreen` driver: no display is needed, and the window
// always has focus. Either way the GL context is made only on request (`EnsureContext`), so that a headless
// run that takes no screenshot makes none; it asks for OpenGL ES 3.0, a 24-bit depth buffer and double
// buffering.
//
// Sizes and positions are drawable pixels, whatever the display's scale: SDL's window coordinates are turned
// into them on the way in.
//
// `Poll` drains the event queue into the input state and reports what happened to the window. Scripted input
// (the `Push...` calls) goes through the same queue: keys, text and the mouse as pushed SDL events, the
// controller as a virtual joystick that SDL reports like a real one; joystick events reach a window without
// focus too. The cursor's flags are kept by the input state and
// applied here; a driver that refuses relative mode leaves them as they were set.
//
// One window at a time, on the main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/input/input_state.h"
#include "engine/scene/scene.h"

struct SDL_Window;

namespace vuldo::engine {

struct WindowSetup {
  std::string Title = "Vuldo";
  ScreenSize Size{1280, 720};
  bool FullScreen = false;
  bool Headless = false;
  bool VerticalSync = true;
};

// What happened to the window during one `Poll`.
struct WindowEvents {
  // The window was asked to close.
  bool Closed = false;
  // Set when focus changed; the window has focus unless `Focused` says otherwise.
  bool FocusChanged = false;
  bool Focused = true;
  // Set when the window was minimized or restored.
  bool MinimizeChanged = false;
  bool Minimized = false;
  bool Resized = false;
};

// Loads the system's EGL and keeps it for the life of the process. SDL loads and unloads it with every GL
// window, and each load takes one of the process's 1,024 thread-local keys for good. Held, it is loaded once,
// and a game that makes its window anew never runs out. A window calls this before it starts; so must any
// other code that opens a GL window through SDL.
void HoldGlLibraryLoaded();

class Window {
 public:
  // Starts SDL's video, events and controllers. A failure is an invalid-operation error with SDL's reason.
  explicit Window(const WindowSetup& setup);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool Headless() const { return headless_; }
  ScreenSize DrawableSize() const;
  bool Minimized() const { return minimized_; }
  // Whether the game holds the pointer with relative motion, as the last poll applied it.
  bool CursorCaptured() const { return cursor_captured_; }

  void SetFullScreen(bool full_screen);
  bool FullScreen() const { return full_screen_; }
  // The size of the window when it is not full screen.
  void SetWindowedSize(ScreenSize size);

  // Makes the GL context and makes it current, if there is none; a failure is a not-supported error.
  void EnsureContext();
  bool HasContext() const { return context_ != nullptr; }
  // Destroys the context; the renderer has freed its objects before.
  void DestroyContext();
  void Present();

  // Drains the event queue into `input` and applies its cursor flags. A key or button pressed a second time
  // stops the drain: that press and the events after it are the next frame's, so that no press is lost.
  WindowEvents Poll(InputState& input);
  // Blocks until an event arrives or `milliseconds` pass, for a minimized window.
  void WaitForEvent(int milliseconds);

  // Scripted input into this window's queue. Key names are SDL's; positions are drawable pixels from the top
  // left, motion is pixels with y down, stick values -1 to 1 with y up.
  void PushKey(std::string_view name, bool down);
  void PushText(std::string_view utf8);
  void PushDrop(std::string_view path);
  void PushMouseMove(Vec2 position);
  void PushLook(Vec2 motion);
  void PushMouseButton(int button, bool down);
  void PushWheel(float notches);
  void PushPadButton(ControllerButton button, bool down);
  void PushStick(Stick stick, Vec2 value);

  // The system clipboard's text, or empty.
  std::string Clipboard() const;

 private:
  struct Controllers;

  // The scale from SDL's window coordinates to drawable pixels.
  Vec2 PixelScale() const;
  void ApplyCursor(const InputState& input);

  void PushMotion(Vec2 position, Vec2 relative);
  // The scripted controller, attached at its first use.
  void* VirtualPad();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool headless_ = false;
  bool vertical_sync_ = true;
  bool full_screen_ = false;
  bool minimized_ = false;
  bool cursor_visible_ = true;
  bool cursor_captured_ = false;
  std::unique_ptr<Controllers> controllers_;
  // The scripted pointer, in drawable pixels, and the mouse buttons that scripts hold.
  Vec2 scripted_pointer_{0.0f};
  unsigned scripted_buttons_ = 0;
};

}  // namespace vuldo::engine
