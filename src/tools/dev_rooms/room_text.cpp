/*
 * Paints a component's optional backdrop and then its wrapped text, and does nothing on calls of
 * the interface pass that are not its repaint.
 */
#include "tools/dev_rooms/room_text.h"

#include "engine/interface/interface_pass.h"
#include "engine/scene/scene.h"

namespace vuldo::dev_room_catalog {

DevRoomInterfaceText::DevRoomInterfaceText() : Component({.InterfacePass = true}) {}

void DevRoomInterfaceText::OnInterfacePass() {
  engine::InterfacePass* pass = GetScene().FindSystem<engine::InterfacePass>();
  if (pass == nullptr || !pass->IsRepaint()) return;
  engine::Painter& painter = pass->Paint();
  if (Backdrop.A > 0.0f) painter.FillRect(Rect, Backdrop);
  // At the default size of 18 the pad is 9, so the wrapping width is 18 pixels less than the box.
  const float pad = Size * 0.5f;
  painter.WrappedBox({Rect.X + pad, Rect.Y + pad, Rect.Width - 2.0f * pad, Rect.Height - 2.0f * pad}, Text,
                     Size, Colour);
}

}  // namespace vuldo::dev_room_catalog
