/*
 * Opens a hidden window on SDL's offscreen video driver and makes a GL ES context in it; on
 * failure the context stays null and SDL's message is kept.
 */
#include <SDL.h>

#include "support/render/offscreen_context.h"

#include "engine/platform/window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace vuldo::engine::testing {

OffscreenContext::OffscreenContext(int width, int height) {
  HoldGlLibraryLoaded();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    failure_ = SDL_GetError();
    return;
  }
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  window_ = window;
  if (window != nullptr) context_ = SDL_GL_CreateContext(window);
  // Without a window no context is tried, so this one test covers both failures.
  if (context_ == nullptr) failure_ = SDL_GetError();
}

OffscreenContext::~OffscreenContext() {
#if defined(__SANITIZE_ADDRESS__)
  // The software driver trips the leak check when it is unloaded.
  __lsan_do_leak_check();
#endif
  // The context goes before its window, and both before the video subsystem.
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace vuldo::engine::testing
