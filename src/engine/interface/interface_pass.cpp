/*
 * Runs the interface once a frame on top of ImGui. BeginPhase sorts the due hooks by depth, hands
 * them the unused input events through Deliver, then calls every hook once more in Repaint, inside
 * one ImGui frame whose draw data goes to the graphics device. The hooks' calls are tied to the
 * pass by current_ and calling_, which are set around them. Two flags from one repaint, pointer
 * over a widget and keyboard taken, decide which events of the next frame count as used, because
 * widgets exist only while the repaint runs.
 */
#include "engine/interface/interface_pass.h"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "base/error.h"
#include "engine/interface/painter.h"
#include "engine/interface/painter_frame.h"
#include "engine/render/gl_device.h"
#include "engine/render/graphics.h"
#include "engine/render/scene_drawing.h"

namespace vuldo::engine {
namespace {

constexpr int kMouseButtons = 5;
// SDL numbers the keys without a character from this bit on, by their scan codes.
constexpr KeyCode kScancodeKeys = 1 << 30;

// The index of a key in the library's key table.
int KeyIndex(KeyCode key) {
  // Character keys keep their own number and scan-code keys follow from 256, so the two ranges
  // can't collide: 'a' gives 97, and the left arrow, scan code 80, gives 336. Key 0 and a
  // character from 256 up give -1, which callers must test before indexing.
  if (key > 0 && key < 256) return key;
  if ((key & kScancodeKeys) != 0 && (key & ~kScancodeKeys) < 256) return 256 + (key & ~kScancodeKeys);
  return -1;
}

constexpr KeyCode ScancodeKey(int scancode) { return kScancodeKeys | scancode; }

// The keys that the text field and the set-up window use, as SDL numbers them.
const struct {
  ImGuiKey_ Library;
  KeyCode Key;
} kKeyMap[] = {
    {ImGuiKey_Tab, 9},
    {ImGuiKey_LeftArrow, ScancodeKey(80)},
    {ImGuiKey_RightArrow, ScancodeKey(79)},
    {ImGuiKey_UpArrow, ScancodeKey(82)},
    {ImGuiKey_DownArrow, ScancodeKey(81)},
    {ImGuiKey_Home, ScancodeKey(74)},
    {ImGuiKey_End, ScancodeKey(77)},
    {ImGuiKey_Delete, 127},
    {ImGuiKey_Backspace, 8},
    {ImGuiKey_Space, ' '},
    {ImGuiKey_Enter, 13},
    {ImGuiKey_Escape, 27},
    {ImGuiKey_A, 'a'},
    {ImGuiKey_C, 'c'},
    {ImGuiKey_V, 'v'},
    {ImGuiKey_X, 'x'},
    {ImGuiKey_Z, 'z'},
};

const char* ReadClipboard(void* user_data) {
  auto* reader = static_cast<std::pair<std::function<std::string()>*, std::string>*>(user_data);
  // The text is stored beside the reader because the library gets a bare pointer, which has to
  // stay valid after the return. It lasts until the next paste overwrites it. With no reader set,
  // the paste is empty.
  reader->second = *reader->first ? (*reader->first)() : std::string();
  return reader->second.c_str();
}

}  // namespace

// The widget library's side of the pass: its context, and the presses that it still has to see released.
struct InterfacePass::Widgets {
  ImGuiContext* Context = nullptr;
  std::array<bool, kMouseButtons> MouseHeld{};
  std::array<bool, kMouseButtons> MouseReleaseNext{};
  std::vector<int> KeysReleaseNext;
  std::pair<std::function<std::string()>*, std::string> Clipboard;

  explicit Widgets(std::function<std::string()>* read_clipboard) {
    Context = ImGui::CreateContext(InterfaceFontAtlas());
    ImGui::SetCurrentContext(Context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Promises that the renderer handles vertex offsets, so one draw list may pass the reach of
    // 16-bit indices. PainterFrame::Collect keeps the promise by adding each command's offset.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    for (const auto& entry : kKeyMap) io.KeyMap[entry.Library] = KeyIndex(entry.Key);
    // Holds the address of the pass's function, not a copy, so a reader that is set after
    // construction is used too.
    Clipboard.first = read_clipboard;
    io.ClipboardUserData = &Clipboard;
    io.GetClipboardTextFn = ReadClipboard;
    ImGui::StyleColorsDark();
  }
  ~Widgets() { ImGui::DestroyContext(Context); }
  Widgets(const Widgets&) = delete;
  Widgets& operator=(const Widgets&) = delete;

  // Tells the library this frame's input. A press and release within one frame stays down for this frame and
  // comes up in the next, since the library sees one state a frame.
  void Feed(const InterfaceInput& input, const std::vector<InterfaceEvent>& events, ScreenSize screen) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(std::max(screen.Width, 1)), float(std::max(screen.Height, 1)));
    // The library needs a time step above zero, so a frame without one counts as a sixtieth of a
    // second.
    io.DeltaTime = input.Delta > 0.0 ? static_cast<float>(input.Delta) : 1.0f / 60.0f;
    // Releases put off by the last frame come first, so that a new press of the same button in
    // this frame is not undone by them.
    for (int b = 0; b < kMouseButtons; ++b)
      if (MouseReleaseNext[b]) {
        MouseHeld[b] = false;
        MouseReleaseNext[b] = false;
      }
    for (const int key : KeysReleaseNext) io.KeysDown[key] = false;
    KeysReleaseNext.clear();

    std::array<bool, kMouseButtons> pressed{};
    io.MousePos = ImVec2(input.Pointer.x, input.Pointer.y);
    io.MouseWheel = 0.0f;
    io.KeyShift = false;
    io.KeyCtrl = false;
    for (const InterfaceEvent& e : events) {
      const bool button = e.Button >= 0 && e.Button < kMouseButtons;
      switch (e.Kind) {
        case InterfaceEventKind::MouseDown:
          if (!button) break;
          // The pointer is moved back to where the button first went down in this frame, so a
          // quick press and drag still hits the widget under the press. Later presses of the same
          // button leave it there.
          if (!pressed[e.Button]) io.MousePos = ImVec2(e.Pointer.x, e.Pointer.y);
          pressed[e.Button] = true;
          MouseHeld[e.Button] = true;
          MouseReleaseNext[e.Button] = false;
          break;
        case InterfaceEventKind::MouseUp:
          if (!button) break;
          // For a press and release in one frame, MouseHeld stays true now and the next Feed
          // clears it. A release of a button held since an earlier frame takes effect at once.
          if (pressed[e.Button])
            MouseReleaseNext[e.Button] = true;
          else
            MouseHeld[e.Button] = false;
          break;
        case InterfaceEventKind::Wheel:
          // The sign turns round: a positive Delta.y lowers MouseWheel, which the library takes as
          // scrolling down.
          io.MouseWheel -= e.Delta.y;
          break;
        case InterfaceEventKind::KeyDown: {
          io.KeyShift = e.Shift;
          io.KeyCtrl = e.Control;
          if (const int index = KeyIndex(e.Key); index >= 0) {
            io.KeysDown[index] = true;
            // A key stays down for one frame only, with no wait for its release. If KeyDown comes
            // again in the next frame, the key is cleared and set before NewFrame, so the library
            // sees it held throughout.
            KeysReleaseNext.push_back(index);
          }
          // Control characters act through the key table alone. Enter, 13, would otherwise also
          // arrive as text.
          if (e.Character >= 0x20 && e.Character != 0x7F)
            io.AddInputCharacter(static_cast<unsigned>(e.Character));
          break;
        }
        default:
          break;
      }
    }
    for (int b = 0; b < kMouseButtons; ++b) io.MouseDown[b] = MouseHeld[b];
  }
};

InterfacePass::InterfacePass(Scene& scene)
    : scene_(scene),
      painter_(std::make_unique<Painter>()),
      widgets_(std::make_unique<Widgets>(&read_clipboard_)) {}

// Defined here because the header only declares Painter and Widgets, and unique_ptr needs the full
// types to delete them.
InterfacePass::~InterfacePass() = default;

void InterfacePass::SetFrameInput(InterfaceInput input) { input_ = std::move(input); }

bool InterfacePass::IsRepaint() const {
  return current_ != nullptr && current_->Kind == InterfaceEventKind::Repaint;
}

void InterfacePass::SetDepth(int depth) {
  // The depth goes to the component in calling_, so a call from outside a hook has no owner. The
  // hooks are already sorted by then, so a new depth takes effect from the next pass.
  RequireOperation(calling_ != nullptr, "INTERFACE_DEPTH_OUTSIDE_PASS");
  depths_[calling_] = depth;
}

Painter& InterfacePass::Paint() { return *painter_; }

const InterfaceDrawData& InterfacePass::LastDrawing() const { return painter_->frame_->Data; }

int InterfacePass::DepthOf(const Component& component) const {
  const auto found = depths_.find(&component);
  return found == depths_.end() ? 0 : found->second;
}

void InterfacePass::Deliver(InterfaceEvent& event, const std::vector<Component*>& hooks) {
  current_ = &event;
  // Events go to the top of the paint order first: the lowest depth, and the last painted within one.
  for (auto it = hooks.rbegin(); it != hooks.rend() && !event.Used; ++it) {
    calling_ = *it;
    scene_.CallInterfaceHook(**it);
  }
  calling_ = nullptr;
}

void InterfacePass::Repaint(const std::vector<Component*>& hooks) {
  PainterFrame& frame = painter_->Frame();
  // The library's current context is global, so each repaint selects its own before any other
  // library call.
  ImGui::SetCurrentContext(widgets_->Context);
  frame.Uses.clear();
  frame.Data.Clear();
  frame.WidgetCounter = 0;
  frame.RowCounter = 0;
  frame.ScrollCounter = 0;
  frame.Layout.clear();
  frame.Scrolls.clear();
  frame.OverWidget = false;
  // Uses was just emptied, so the font image gets its texture number afresh. It must be set before
  // NewFrame, since text drawn in the frame refers to it.
  ImGui::GetIO().Fonts->SetTexID(frame.Use(InterfaceFontImage(), true));

  widgets_->Feed(input_, events_, scene_.Screen());
  ImGui::NewFrame();
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::Begin("##interface", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing);
  // Begin has already taken the padding and border for the full-screen window. Popping them here
  // keeps them from the windows that the hooks open.
  ImGui::PopStyleVar(2);

  InterfaceEvent repaint;
  repaint.Kind = InterfaceEventKind::Repaint;
  repaint.Pointer = input_.Pointer;
  current_ = &repaint;
  painter_->active_ = true;
  for (Component* hook : hooks) {
    calling_ = hook;
    scene_.CallInterfaceHook(*hook);
    // Closes what a hook left open, so the next hook does not draw into its window, row or scroll
    // view.
    painter_->CloseOpenWindow();
  }
  calling_ = nullptr;
  painter_->active_ = false;
  current_ = nullptr;

  ImGui::End();
  ImGui::Render();
  pointer_over_widget_ = frame.OverWidget;
  keyboard_taken_ = io.WantTextInput;
  // Comes after Render, which is what makes the draw data ready to read.
  frame.Collect();
}

void InterfacePass::BeginPhase(FramePhase phase) {
  if (phase == FramePhase::Freeing) {
    // Looks into the component through its pointer, so it has to run while destroyed components
    // still exist.
    std::erase_if(depths_, [](const auto& entry) { return entry.first->IsDestroyed(); });
    return;
  }
  if (phase != FramePhase::InterfacePass) return;
  std::vector<Component*> hooks;
  scene_.DueInterfaceHooks(hooks);
  std::stable_sort(hooks.begin(), hooks.end(),
                   [this](const Component* a, const Component* b) { return DepthOf(*a) > DepthOf(*b); });

  events_ = std::move(input_.Events);
  // A moved-from vector has no promised content. Clearing it keeps old events from being delivered
  // again if no new input is set.
  input_.Events.clear();
  std::stable_partition(events_.begin(), events_.end(),
                        [](const InterfaceEvent& e) { return e.Kind == InterfaceEventKind::MouseDown; });
  // This frame's widgets are not laid out yet, so the last repaint's flags stand in. Events marked
  // here are skipped by Deliver, but Feed still gets the whole list, so the widgets themselves see
  // them.
  for (InterfaceEvent& event : events_) {
    if (event.IsMouse() || event.Kind == InterfaceEventKind::Wheel)
      event.Used = event.Used || pointer_over_widget_;
    if (event.Kind == InterfaceEventKind::KeyDown) event.Used = event.Used || keyboard_taken_;
  }
  for (InterfaceEvent& event : events_) {
    if (!event.Used) Deliver(event, hooks);
  }
  current_ = nullptr;
  // The world that the drawing phase held back goes under the interface, unless the interface covers it.
  const auto draw_held_world = [this] {
    if (SceneDrawing* drawing = scene_.FindSystem<SceneDrawing>()) drawing->DrawHeld();
  };
  try {
    Repaint(hooks);
    draw_held_world();
    // Undrawn frames can be counted too, so the counting is apart from the GL call below.
    if (graphics_ != nullptr && (graphics_->Drawing() || graphics_->Frame().CountUndrawn)) {
      DrawCounters& counters = graphics_->MutableCounters();
      for (const InterfaceBatch& batch : painter_->Frame().Data.Batches) {
        ++counters.DrawCalls;
        counters.Triangles += batch.IndexCount / 3;
      }
    }
    if (graphics_ != nullptr && graphics_->Drawing())
      graphics_->Device().DrawInterface(painter_->Frame().Data, graphics_->Frame().Screen,
                                        graphics_->MutableCounters());
  } catch (...) {
    // An exception may have left Repaint midway, so its markers are reset by hand. The held world
    // is then drawn even though the interface failed.
    painter_->active_ = false;
    current_ = nullptr;
    calling_ = nullptr;
    scene_.ReportError(std::current_exception(), "the interface pass");
    draw_held_world();
  }
}

}  // namespace vuldo::engine
