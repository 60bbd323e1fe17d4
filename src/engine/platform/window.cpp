#include "engine/platform/window.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "base/error.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// On a desktop SDL talks to the session bus, whose library keeps a message buffer for the life of the
// process. It is none of ours, and the early leak check below would end every windowed run on it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace vuldo::engine {

struct Window::Controllers {
  std::map<SDL_JoystickID, SDL_GameController*> Open;
  SDL_Joystick* Virtual = nullptr;
  int VirtualIndex = -1;
};

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK;

// Our mouse buttons are 0 left, 1 right, 2 middle, then the others; SDL counts 1 left, 2 middle, 3 right.
int SdlMouseButton(int button) {
  switch (button) {
    case 0:
      return SDL_BUTTON_LEFT;
    case 1:
      return SDL_BUTTON_RIGHT;
    case 2:
      return SDL_BUTTON_MIDDLE;
    default:
      return button + 1;
  }
}

int OurMouseButton(int sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return sdl_button - 1;
  }
}

// SDL's controller buttons by ours; the triggers are axes.
constexpr SDL_GameControllerButton kSdlButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};

bool OurControllerButton(int sdl_button, ControllerButton& button) {
  for (std::size_t i = 0; i < std::size(kSdlButtons); ++i)
    if (kSdlButtons[i] == sdl_button) {
      button = static_cast<ControllerButton>(i);
      return true;
    }
  return false;
}

Sint16 AxisOf(float value) {
  return static_cast<Sint16>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

[[noreturn]] void SdlFailed(std::string_view what) {
  Throw(ErrorKind::InvalidOperation, fmt::format("{}:{}", what, SDL_GetError()));
}

void Push(SDL_Event& event) {
  event.common.timestamp = SDL_GetTicks();
  if (SDL_PushEvent(&event) < 0) SdlFailed("WINDOW_EVENT_PUSH_FAILED");
}

}  // namespace

void HoldGlLibraryLoaded() {
  // The handle is never closed, and the library would outlive a close anyway.
  [[maybe_unused]] static void* const held = dlopen("libEGL.so.1", RTLD_NOW | RTLD_NODELETE);
}

Window::Window(const WindowSetup& setup)
    : headless_(setup.Headless),
      vertical_sync_(setup.VerticalSync),
      full_screen_(setup.FullScreen),
      controllers_(std::make_unique<Controllers>()) {
  RequireOperation(SDL_WasInit(SDL_INIT_VIDEO) == 0, "WINDOW_ALREADY_OPEN");
  HoldGlLibraryLoaded();
  if (headless_) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(kSubsystems) != 0) SdlFailed("WINDOW_VIDEO_UNAVAILABLE");

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!headless_) flags |= SDL_WINDOW_RESIZABLE;
  if (full_screen_ && !headless_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const std::string title = setup.Title;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, setup.Size.Width,
                             setup.Size.Height, flags);
  if (window_ == nullptr) {
    const std::string reason = SDL_GetError();
    SDL_QuitSubSystem(kSubsystems);
    Throw(ErrorKind::InvalidOperation, "WINDOW_CREATE_FAILED:" + reason);
  }
}

Window::~Window() {
#if defined(__SANITIZE_ADDRESS__)
  // Mesa's software driver leaks as SDL unloads it with the window. Check the program's own memory while the
  // driver is still loaded; the leak checker runs once, so later windows of the process go unchecked.
  __lsan_do_leak_check();
#endif
  DestroyContext();
  for (const auto& [id, controller] : controllers_->Open) SDL_GameControllerClose(controller);
  if (controllers_->Virtual != nullptr) {
    SDL_JoystickClose(controllers_->Virtual);
    SDL_JoystickDetachVirtual(controllers_->VirtualIndex);
  }
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(kSubsystems);
}

ScreenSize Window::DrawableSize() const {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  if (width == 0 || height == 0) SDL_GetWindowSize(window_, &width, &height);
  return {width, height};
}

Vec2 Window::PixelScale() const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const ScreenSize drawable = DrawableSize();
  if (width <= 0 || height <= 0) return Vec2{1.0f};
  return {static_cast<float>(drawable.Width) / width, static_cast<float>(drawable.Height) / height};
}

void Window::SetFullScreen(bool full_screen) {
  if (full_screen == full_screen_) return;
  if (!headless_ && SDL_SetWindowFullscreen(window_, full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    SdlFailed("WINDOW_FULL_SCREEN_FAILED");
  full_screen_ = full_screen;
}

void Window::SetWindowedSize(ScreenSize size) {
  RequireInRange(size.Width > 0 && size.Height > 0, "size");
  const Vec2 scale = PixelScale();
  SDL_SetWindowSize(window_, static_cast<int>(std::lround(size.Width / scale.x)),
                    static_cast<int>(std::lround(size.Height / scale.y)));
}

void Window::EnsureContext() {
  if (context_ != nullptr) return;
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr)
    Throw(ErrorKind::NotSupported, std::string("WINDOW_GL_CONTEXT_FAILED:") + SDL_GetError());
  SDL_GL_MakeCurrent(window_, context_);
  // A headless run draws only screenshots and never waits for a display.
  SDL_GL_SetSwapInterval(vertical_sync_ && !headless_ ? 1 : 0);
}

void Window::DestroyContext() {
  if (context_ == nullptr) return;
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
  context_ = nullptr;
}

void Window::Present() {
  if (context_ != nullptr) SDL_GL_SwapWindow(window_);
}

namespace {

// Closing, resizing, focus and minimising; a headless window has no focus or minimising of its own.
void NoteWindowEvent(const SDL_WindowEvent& window, bool headless, bool& minimized, WindowEvents& events) {
  switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      events.Closed = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      events.Resized = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (headless) break;
      events.FocusChanged = true;
      events.Focused = window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      if (headless) break;
      minimized = window.event == SDL_WINDOWEVENT_MINIMIZED;
      events.MinimizeChanged = true;
      events.Minimized = minimized;
      break;
    default:
      break;
  }
}

// Keys, text and dropped files; false for any other event.
bool ForwardKeyboard(const SDL_Event& event, InputState& input) {
  switch (event.type) {
    case SDL_KEYDOWN:
      input.OnKeyDown(event.key.keysym.sym, event.key.repeat != 0);
      return true;
    case SDL_KEYUP:
      input.OnKeyUp(event.key.keysym.sym);
      return true;
    case SDL_TEXTINPUT:
      input.OnText(event.text.text);
      return true;
    case SDL_DROPFILE:
      if (event.drop.file != nullptr) {
        input.OnFileDropped(event.drop.file);
        SDL_free(event.drop.file);
      }
      return true;
    default:
      return false;
  }
}

// The mouse, its positions scaled from window coordinates to drawable pixels; false for any other event.
bool ForwardMouse(const SDL_Event& event, Vec2 scale, InputState& input) {
  const auto pixels = [scale](float x, float y) { return Vec2{x * scale.x, y * scale.y}; };
  switch (event.type) {
    case SDL_MOUSEMOTION:
      input.OnMouseMotion(
          pixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)),
          pixels(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel)));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      input.OnMouseButton(OurMouseButton(event.button.button), event.type == SDL_MOUSEBUTTONDOWN,
                          pixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      return true;
    case SDL_MOUSEWHEEL: {
      const float notches =
          event.wheel.preciseY != 0.0f ? event.wheel.preciseY : static_cast<float>(event.wheel.y);
      input.OnWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
      return true;
    }
    default:
      return false;
  }
}

void ForwardControllerAxis(const SDL_ControllerAxisEvent& axis, InputState& input) {
  const int id = axis.which;
  const int value = axis.value;
  switch (axis.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      input.OnStickAxis(id, Stick::Left, false, value);
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      input.OnStickAxis(id, Stick::Left, true, value);
      break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      input.OnStickAxis(id, Stick::Right, false, value);
      break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      input.OnStickAxis(id, Stick::Right, true, value);
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      input.OnTriggerAxis(id, Trigger::Left, value);
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      input.OnTriggerAxis(id, Trigger::Right, value);
      break;
    default:
      break;
  }
}

// Controllers coming and going, their buttons and axes; the open ones are kept in `open`.
void ForwardController(const SDL_Event& event, std::map<SDL_JoystickID, SDL_GameController*>& open,
                       InputState& input) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (controller == nullptr) break;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      if (!open.emplace(id, controller).second) SDL_GameControllerClose(controller);
      input.OnControllerAdded(id);
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      if (const auto found = open.find(event.cdevice.which); found != open.end()) {
        SDL_GameControllerClose(found->second);
        open.erase(found);
      }
      input.OnControllerRemoved(event.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      ControllerButton button{};
      if (OurControllerButton(event.cbutton.button, button))
        input.OnControllerButton(event.cbutton.which, button, event.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      ForwardControllerAxis(event.caxis, input);
      break;
    default:
      break;
  }
}

// A key, mouse button or pad button pressed afresh (no auto-repeat), and whether it already went down in
// this frame; nullopt for any other event.
std::optional<bool> FreshPress(const SDL_Event& event, const InputState& input) {
  switch (event.type) {
    case SDL_KEYDOWN:
      if (event.key.repeat != 0) return std::nullopt;
      return input.KeyWentDown(event.key.keysym.sym);
    case SDL_MOUSEBUTTONDOWN: {
      const int button = OurMouseButton(event.button.button);
      if (button < 0) return std::nullopt;
      return input.MouseWentDown(button);
    }
    case SDL_CONTROLLERBUTTONDOWN: {
      ControllerButton button{};
      if (!OurControllerButton(event.cbutton.button, button)) return std::nullopt;
      return input.ControllerWentDown(button);
    }
    default:
      return std::nullopt;
  }
}

// A key, mouse button or pad button let go that went down in this frame: a tap begun and ended in it.
bool TapEnded(const SDL_Event& event, const InputState& input) {
  switch (event.type) {
    case SDL_KEYUP:
      return input.KeyWentDown(event.key.keysym.sym);
    case SDL_MOUSEBUTTONUP: {
      const int button = OurMouseButton(event.button.button);
      return button >= 0 && input.MouseWentDown(button);
    }
    case SDL_CONTROLLERBUTTONUP: {
      ControllerButton button{};
      return OurControllerButton(event.cbutton.button, button) && input.ControllerWentDown(button);
    }
    default:
      return false;
  }
}

// Puts `first` and every event still queued back in the queue, in their order, for the next frame.
void HoldOver(const SDL_Event& first) {
  std::vector<SDL_Event> held{first};
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) held.push_back(event);
  SDL_PeepEvents(held.data(), static_cast<int>(held.size()), SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace

WindowEvents Window::Poll(InputState& input) {
  WindowEvents events;
  const Vec2 scale = PixelScale();
  SDL_Event event;
  // A tap of a key or button, pressed and let go, ended in this frame.
  bool tapped = false;
  while (SDL_PollEvent(&event) != 0) {
    // Every press counts, in its order: the second press of a key in one frame, or any press after a tap
    // that ended in it, and all that came after it, wait for the next frame. The polled state holds one
    // press of each a frame and not their order, so a slow frame would swallow the second press of a key
    // tapped quickly, and would read Tab then Escape as Escape then Tab.
    if (const std::optional<bool> again = FreshPress(event, input); again && (*again || tapped)) {
      HoldOver(event);
      break;
    }
    tapped = tapped || TapEnded(event, input);
    if (event.type == SDL_QUIT)
      events.Closed = true;
    else if (event.type == SDL_WINDOWEVENT)
      NoteWindowEvent(event.window, headless_, minimized_, events);
    else if (!ForwardKeyboard(event, input) && !ForwardMouse(event, scale, input))
      ForwardController(event, controllers_->Open, input);
  }
  input.SetScreenHeight(DrawableSize().Height);
  ApplyCursor(input);
  return events;
}

void Window::WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

void Window::ApplyCursor(const InputState& input) {
  if (input.CursorVisible() != cursor_visible_) {
    cursor_visible_ = input.CursorVisible();
    SDL_ShowCursor(cursor_visible_ ? SDL_ENABLE : SDL_DISABLE);
  }
  if (input.CursorCaptured() != cursor_captured_) {
    cursor_captured_ = input.CursorCaptured();
    // Some drivers refuse relative mode; the flag stays as the game set it.
    SDL_SetRelativeMouseMode(cursor_captured_ ? SDL_TRUE : SDL_FALSE);
  }
}

std::string Window::Clipboard() const {
  char* text = SDL_GetClipboardText();
  std::string result = text != nullptr ? text : "";
  SDL_free(text);
  return result;
}

void Window::PushKey(std::string_view name, bool down) {
  const SDL_Keycode key = KeyFromName(name);
  RequireArgument(key != SDLK_UNKNOWN, "name", "WINDOW_KEY_UNKNOWN");
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = SDL_GetWindowID(window_);
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  Push(event);
}

void Window::PushDrop(std::string_view path) {
  SDL_Event event{};
  event.type = SDL_DROPFILE;
  event.drop.windowID = SDL_GetWindowID(window_);
  // Poll frees it, as it frees the ones that SDL makes.
  event.drop.file = SDL_strdup(std::string(path).c_str());
  Push(event);
}

void Window::PushText(std::string_view utf8) {
  // A text event holds at most 31 bytes; split between characters.
  constexpr std::size_t kMaxBytes = sizeof(SDL_TextInputEvent::text) - 1;
  while (!utf8.empty()) {
    std::size_t length = std::min(utf8.size(), kMaxBytes);
    while (length < utf8.size() && length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
      --length;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(window_);
    std::memcpy(event.text.text, utf8.data(), length);
    Push(event);
    utf8.remove_prefix(length);
  }
}

void Window::PushMotion(Vec2 position, Vec2 relative) {
  const Vec2 scale = PixelScale();
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = SDL_GetWindowID(window_);
  event.motion.state = scripted_buttons_;
  event.motion.x = static_cast<Sint32>(std::lround(position.x / scale.x));
  event.motion.y = static_cast<Sint32>(std::lround(position.y / scale.y));
  event.motion.xrel = static_cast<Sint32>(std::lround(relative.x / scale.x));
  event.motion.yrel = static_cast<Sint32>(std::lround(relative.y / scale.y));
  Push(event);
}

void Window::PushMouseMove(Vec2 position) {
  const Vec2 relative = position - scripted_pointer_;
  scripted_pointer_ = position;
  PushMotion(position, relative);
}

void Window::PushLook(Vec2 motion) { PushMotion(scripted_pointer_, motion); }

void Window::PushMouseButton(int button, bool down) {
  RequireInRange(button >= 0 && button < kMouseButtonCount, "button");
  const Vec2 scale = PixelScale();
  const int sdl_button = SdlMouseButton(button);
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = SDL_GetWindowID(window_);
  event.button.button = static_cast<Uint8>(sdl_button);
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = static_cast<Sint32>(std::lround(scripted_pointer_.x / scale.x));
  event.button.y = static_cast<Sint32>(std::lround(scripted_pointer_.y / scale.y));
  if (down)
    scripted_buttons_ |= SDL_BUTTON(sdl_button);
  else
    scripted_buttons_ &= ~SDL_BUTTON(sdl_button);
  Push(event);
}

void Window::PushWheel(float notches) {
  const Vec2 scale = PixelScale();
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.windowID = SDL_GetWindowID(window_);
  event.wheel.y = static_cast<Sint32>(std::lround(notches));
  event.wheel.preciseY = notches;
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  event.wheel.mouseX = static_cast<Sint32>(std::lround(scripted_pointer_.x / scale.x));
  event.wheel.mouseY = static_cast<Sint32>(std::lround(scripted_pointer_.y / scale.y));
  Push(event);
}

void* Window::VirtualPad() {
  if (controllers_->Virtual != nullptr) return controllers_->Virtual;
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) SdlFailed("WINDOW_VIRTUAL_CONTROLLER_FAILED");
  controllers_->VirtualIndex = index;
  controllers_->Virtual = SDL_JoystickOpen(index);
  if (controllers_->Virtual == nullptr) SdlFailed("WINDOW_VIRTUAL_CONTROLLER_FAILED");
  // Opened as a controller now, before its first update, so that the presses set from here on become
  // controller events; its arrival event then finds it open.
  if (SDL_GameController* controller = SDL_GameControllerOpen(index))
    controllers_->Open.emplace(SDL_JoystickInstanceID(controllers_->Virtual), controller);
  return controllers_->Virtual;
}

void Window::PushPadButton(ControllerButton button, bool down) {
  auto* pad = static_cast<SDL_Joystick*>(VirtualPad());
  int result = 0;
  if (button == ControllerButton::LeftTrigger || button == ControllerButton::RightTrigger) {
    const int axis = button == ControllerButton::LeftTrigger ? SDL_CONTROLLER_AXIS_TRIGGERLEFT
                                                             : SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // A virtual controller's triggers rest at the bottom of the axis.
    result = SDL_JoystickSetVirtualAxis(pad, axis, down ? SDL_JOYSTICK_AXIS_MAX : SDL_JOYSTICK_AXIS_MIN);
  } else {
    result = SDL_JoystickSetVirtualButton(pad, kSdlButtons[static_cast<int>(button)], down ? 1 : 0);
  }
  if (result != 0) SdlFailed("WINDOW_VIRTUAL_CONTROLLER_FAILED");
}

void Window::PushStick(Stick stick, Vec2 value) {
  auto* pad = static_cast<SDL_Joystick*>(VirtualPad());
  const bool left = stick == Stick::Left;
  // SDL's y runs downward.
  if (SDL_JoystickSetVirtualAxis(pad, left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX,
                                 AxisOf(value.x)) != 0 ||
      SDL_JoystickSetVirtualAxis(pad, left ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY,
                                 AxisOf(-value.y)) != 0)
    SdlFailed("WINDOW_VIRTUAL_CONTROLLER_FAILED");
}

}  // namespace vuldo::engine
