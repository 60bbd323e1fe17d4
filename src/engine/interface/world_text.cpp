/*
 * Turns a string into a centred mesh of glyph quads and shows it through a renderer on the
 * component's node. The setters store their value at any time; those for the text and the two
 * sizes then go through `Rebuild`, which lays out all lines again, while a colour change touches
 * only the material. Before `OnCreated` there is no material or renderer, so what is set until
 * then waits in the fields and is applied there. The shader is shared by all texts, the material
 * belongs to one.
 */
#include "engine/interface/world_text.h"

#include <imgui.h>

#include <string_view>
#include <vector>

#include "base/text/utf.h"
#include "engine/interface/painter_frame.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/node.h"

namespace vuldo::engine {
namespace {

constexpr std::string_view kVertex = R"(#version 300 es
precision highp float;
in vec3 a_position;
in vec2 a_uv;
in mat4 a_model;
uniform mat4 u_view;
uniform mat4 u_projection;
out vec2 v_uv;

void main() {
  v_uv = a_uv;
  gl_Position = u_projection * u_view * a_model * vec4(a_position, 1.0);
}
)";

constexpr std::string_view kFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 o_color;

void main() {
  vec4 glyph = texture(_MainTex, v_uv);
  if (glyph.a < 0.02) discard;
  o_color = vec4(_Color.rgb * glyph.rgb, _Color.a * glyph.a);
}
)";

// After the opaque scene, so that the glyphs blend over it.
constexpr int kTextQueue = 3000;

// Built at the first call and kept for the process, so each text's material refers to the same
// shader object.
const std::shared_ptr<const Shader>& TextShader() {
  static const std::shared_ptr<const Shader> shader = [] {
    ShaderDescription d;
    d.Name = "Engine/WorldText";
    d.VertexSource = std::string(kVertex);
    d.FragmentSource = std::string(kFragment);
    d.Properties = {{.Name = "_MainTex", .Kind = PropertyKind::Texture},
                    {.Name = "_Color", .Kind = PropertyKind::Color}};
    d.Queue = kTextQueue;
    d.State.Cull = StateValue::Of(kCullOff);
    // Glyph quads are mostly see-through, so they leave the depth buffer alone; writing it would
    // let their soft edges hide things drawn later behind them.
    d.State.DepthWrite = StateValue::Of(0.0f);
    d.State.SourceBlend = StateValue::Of(kBlendSourceAlpha);
    d.State.DestinationBlend = StateValue::Of(kBlendOneMinusSourceAlpha);
    return std::make_shared<const Shader>(std::move(d));
  }();
  return shader;
}

// The pieces are views into `text`, which must outlive them. There is at least one line: an empty
// text gives one empty line, and "a\n" gives "a" and an empty line, which counts towards the
// block's height.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

WorldText::WorldText() : mesh_(std::make_shared<Mesh>()) {}

WorldText::WorldText(std::string text, Color color, float character_size, float font_size)
    : text_(std::move(text)),
      color_(color),
      character_size_(character_size),
      font_size_(font_size),
      mesh_(std::make_shared<Mesh>()) {}

void WorldText::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Rebuild();
}

void WorldText::SetColor(Color color) {
  color_ = color;
  if (material_) material_->SetColor("_Color", color_);
}

void WorldText::SetCharacterSize(float size) {
  character_size_ = size;
  Rebuild();
}

void WorldText::SetFontSize(float size) {
  font_size_ = size;
  Rebuild();
}

// The renderer has to be found or added before `Rebuild`, since `Rebuild` hands over its mesh only
// when `renderer_` is set.
void WorldText::OnCreated() {
  material_ = std::make_shared<Material>(TextShader(), "world text");
  material_->SetTexture("_MainTex", InterfaceFontImage());
  material_->SetColor("_Color", color_);
  renderer_ = GetNode().GetComponent<Renderer>();
  if (renderer_ == nullptr) renderer_ = &GetNode().AddComponent<Renderer>();
  Rebuild();
  renderer_->SetMaterial(material_);
}

// The baked face's size cancels out of the final height: at font size 20 and character size 1 with
// a 16 pixel face, the scale is 20 / 16 / 10 = 0.125, and a line of 16 font pixels comes to 2
// units. The nearest face thus affects sharpness, not size.
void WorldText::Rebuild() {
  const ImFont* font = NearestFont(font_size_);
  // Font pixels of the baked face to local units, y turned upward.
  const float scale = font_size_ / font->FontSize * character_size_ / 10.0f;
  const float line_height = font->FontSize;
  const std::vector<std::string_view> lines = Lines(text_);
  const float block_height = line_height * static_cast<float>(lines.size());

  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indexes;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::string_view line = lines[l];
    float width = 0.0f;
    std::vector<const ImFontGlyph*> glyphs;
    // The loop has no step of its own: `NextCodePoint` moves `at` past what it read. Code points
    // above 0xFFFF become a question mark, because the library's character type may be 16 bits
    // wide.
    for (std::size_t at = 0; at < line.size();) {
      const char32_t code_point = NextCodePoint(line, at);
      const ImFontGlyph* glyph =
          font->FindGlyph(static_cast<ImWchar>(code_point <= 0xFFFF ? code_point : '?'));
      if (glyph == nullptr) continue;
      glyphs.push_back(glyph);
      width += glyph->AdvanceX;
    }
    // The width is summed first so that the pen can start half of it left of the origin. For two
    // lines of 16 pixels the block is 32 high, and their tops lie at 16 and 0.
    float pen = -width * 0.5f;
    const float top = block_height * 0.5f - line_height * static_cast<float>(l);
    for (const ImFontGlyph* glyph : glyphs) {
      if (glyph->Visible) {
        const auto first = static_cast<std::uint32_t>(positions.size());
        const float left = (pen + glyph->X0) * scale;
        const float right = (pen + glyph->X1) * scale;
        const float upper = (top - glyph->Y0) * scale;
        const float lower = (top - glyph->Y1) * scale;
        positions.insert(
            positions.end(),
            {{left, lower, 0.0f}, {right, lower, 0.0f}, {right, upper, 0.0f}, {left, upper, 0.0f}});
        // The font picture's V0 belongs to a glyph's top and V1 to its bottom, so the two lower
        // corners take V1.
        uvs.insert(
            uvs.end(),
            {{glyph->U0, glyph->V1}, {glyph->U1, glyph->V1}, {glyph->U1, glyph->V0}, {glyph->U0, glyph->V0}});
        // Clockwise as seen from -z: lower left, upper left, upper right.
        indexes.insert(indexes.end(), {first, first + 3, first + 2, first, first + 2, first + 1});
      }
      pen += glyph->AdvanceX;
    }
  }
  // A new mesh replaces the old one instead of rewriting it, so whoever still holds the earlier
  // mesh keeps it unchanged.
  auto mesh = std::make_shared<Mesh>();
  mesh->SetPositions(std::move(positions));
  mesh->SetUvs(std::move(uvs));
  mesh->SetSubmesh(0, Topology::Triangles, std::move(indexes));
  mesh_ = std::move(mesh);
  if (renderer_ != nullptr) renderer_->SetMesh(mesh_);
}

}  // namespace vuldo::engine
