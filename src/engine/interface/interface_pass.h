// The interface pass: where components draw the interface over the 3D view and take clicks and keys.
//
// A component that asks for the interface pass in its schedule has its `OnInterfacePass` hook called once
// for each input event of the frame and then once more as the repaint, which alone draws. During a call,
// `Current()` is the event being delivered; outside the pass it is null. The frame's mouse-downs come first,
// before its other events in their order of arrival, so that a click lands where the pointer was pressed.
//
// Each hook has a depth, 0 until its component sets another during a call (`SetDepth`). The repaint runs the
// hooks from the highest depth to the lowest, and in order of serial number within one depth, so that what
// paints last lies on top; events go the other way round. A handler that marks an event used hides it from
// the hooks after it. A depth stays while its component lives, disabled or not, and goes with it.
//
// Widgets (labels, wrapped boxes, buttons, windows with rows and scroll views) are drawn with the same
// painter as textures, and act in the repaint only. Mouse events over a widget and key events while a text
// field has the keyboard reach the hooks already marked used.
//
// The pass runs in full on every frame, drawn or not; only on a drawn frame does it issue GL calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/interface/interface_event.h"
#include "engine/render/interface_draw_data.h"
#include "engine/scene/scene.h"

namespace vuldo::engine {

class Graphics;
class Painter;

class InterfacePass : public SceneSystem {
 public:
  explicit InterfacePass(Scene& scene);
  ~InterfacePass() override;

  // Set by `ConnectScene`; until then the pass runs and draws nothing.
  void SetGraphics(Graphics* graphics) { graphics_ = graphics; }
  // Reads the system clipboard for paste; empty text when unset.
  void SetClipboardReader(std::function<std::string()> read) { read_clipboard_ = std::move(read); }

  // The loop: the input of the coming frame.
  void SetFrameInput(InterfaceInput input);

  // During a call: the event being delivered, or null outside the pass.
  InterfaceEvent* Current() const { return current_; }
  bool IsRepaint() const;
  // The depth of the component whose hook is being called.
  void SetDepth(int depth);
  // The painter, which draws and acts in the repaint only (see `Painter`).
  Painter& Paint();
  // What the last repaint drew, for tests.
  const InterfaceDrawData& LastDrawing() const;
  // The components whose depths are held, for tests.
  std::size_t DepthsHeld() const { return depths_.size(); }

  // After the pass, and so for the next one: the pointer is over a widget, and a text field has the keyboard.
  bool PointerOverWidget() const { return pointer_over_widget_; }
  bool KeyboardTaken() const { return keyboard_taken_; }

  bool RunsInterfaceHooks() const override { return true; }
  void BeginPhase(FramePhase phase) override;

 private:
  struct Widgets;

  void Deliver(InterfaceEvent& event, const std::vector<Component*>& hooks);
  void Repaint(const std::vector<Component*>& hooks);
  int DepthOf(const Component& component) const;

  Scene& scene_;
  Graphics* graphics_ = nullptr;
  std::function<std::string()> read_clipboard_;
  InterfaceInput input_;
  std::vector<InterfaceEvent> events_;
  InterfaceEvent* current_ = nullptr;
  Component* calling_ = nullptr;
  // The depths set, by component. A destroyed component's depth goes as the freeing phase begins, before
  // the scene frees the component, so no entry outlives what it names.
  std::unordered_map<const Component*, int> depths_;
  std::unique_ptr<Painter> painter_;
  std::unique_ptr<Widgets> widgets_;
  bool painting_ = false;
  bool pointer_over_widget_ = false;
  bool keyboard_taken_ = false;
};

}  // namespace vuldo::engine
