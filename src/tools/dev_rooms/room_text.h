// A text of a developer room's interface: a box of wrapped lines over the 3D view, inset by half its text
// size, drawn while its node is active, so that a panel shows or hides with its node. The rooms' controllers
// write `Text`; the box and its look come with the scene.
#pragma once

#include <string>

#include "engine/interface/painter.h"
#include "engine/scene/component.h"

namespace vuldo::dev_room_catalog {

class DevRoomInterfaceText : public engine::Component {
 public:
  DevRoomInterfaceText();

  std::string Text;
  // Pixels, origin top left.
  engine::ScreenRect Rect;
  float Size = 18.0f;
  engine::Color Colour = engine::kWhite;
  // Painted behind the text when its alpha is above 0.
  engine::Color Backdrop{0.0f, 0.0f, 0.0f, 0.0f};

 protected:
  void OnInterfacePass() override;
};

}  // namespace vuldo::dev_room_catalog
