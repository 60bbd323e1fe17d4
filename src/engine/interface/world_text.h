// Text in the 3D scene: lines of the interface's font drawn as a flat mesh on the node, for signs and labels
// of the developer scenes.
//
// The text lies in the node's local XY plane and reads from -z, as a camera looking along +z sees it, with
// +x to the right. Lines are split at line feeds, each centred, and the whole block is centred on the node's
// origin. `FontSize` picks the baked face and `CharacterSize` scales it: a line is FontSize × CharacterSize
// / 10 world units high, so a label of font size 10 and character size 1 stands one unit tall. The glyphs
// are tinted by the colour, unlit, blended over what lies behind and seen from both sides.
//
// The component puts a `Renderer` on its node when it is created (or uses the one there) and rebuilds the
// mesh when the text, the sizes or the colour change. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/mesh.h"

namespace vuldo::engine {

class Renderer;

class WorldText : public Component {
 public:
  WorldText();
  WorldText(std::string text, Color color, float character_size, float font_size = 48.0f);

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  Color GetColor() const { return color_; }
  void SetColor(Color color);
  float CharacterSize() const { return character_size_; }
  void SetCharacterSize(float size);
  float FontSize() const { return font_size_; }
  void SetFontSize(float size);

  // The mesh of the current text: two triangles a visible glyph, in local units.
  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }

 protected:
  void OnCreated() override;

 private:
  void Rebuild();

  std::string text_;
  Color color_{1.0f, 1.0f, 1.0f, 1.0f};
  float character_size_ = 1.0f;
  float font_size_ = 48.0f;
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
  Renderer* renderer_ = nullptr;
};

}  // namespace vuldo::engine
