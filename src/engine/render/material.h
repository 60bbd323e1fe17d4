// Materials: a shader with its property values, a queue and a depth bias.
//
// A material starts with its shader's defaults and queue. Setting a property that the shader lacks is stored
// all the same (a shader swapped later may have it); `HasProperty` asks the shader. Changing a value or the
// texture rebuilds no geometry: merged chunks refer to the material and read it at each draw. Changing the
// shader or the queue, which move the material between draw orders, counts as a change of material for the
// renderers that use it (`Revision`).
//
// The depth bias is in steps of polygon offset toward the eye: 0 by default, 1 from queue 2450 on, settable
// for layered surfaces; each sorting order of a renderer adds one more step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/text/text_map.h"

#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace vuldo::engine {

inline constexpr int kCutOutQueue = 2450;

struct TextureSlot {
  std::shared_ptr<Texture> Image;
  Vec4 Tiling{1.0f, 1.0f, 0.0f, 0.0f};
};

class Material {
 public:
  explicit Material(std::shared_ptr<const Shader> shader, std::string name = {});
  // A copy with a new serial number.
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  std::uint64_t Serial() const { return serial_; }
  // Goes up when the shader or queue changes.
  std::uint64_t Revision() const { return revision_; }

  const std::shared_ptr<const Shader>& GetShader() const { return shader_; }
  void SetShader(std::shared_ptr<const Shader> shader);
  int Queue() const { return queue_; }
  void SetQueue(int queue);
  float DepthBias() const;
  void SetDepthBias(float steps) { depth_bias_ = steps; }
  // Overrides the wrap mode of every texture that this material draws with.
  std::optional<TextureWrap> WrapOverride() const { return wrap_; }
  void SetWrapOverride(std::optional<TextureWrap> wrap) { wrap_ = wrap; }

  bool HasProperty(std::string_view name) const { return shader_->FindProperty(name) != nullptr; }
  // The value set, or the shader's default, or 0 / white / null for a property that neither has.
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, Color value);
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  Vec4 GetTiling(std::string_view name) const;
  void SetTiling(std::string_view name, Vec4 tiling);

  // A state of the shader's render state, with a bound property read from this material.
  float StateOf(const StateValue& value) const;
  // The source and destination factors are other than one and zero; read again after the shader or a float
  // changed.
  bool Blends() const;

 private:
  std::string name_;
  std::uint64_t serial_;
  std::uint64_t revision_ = 1;
  std::shared_ptr<const Shader> shader_;
  int queue_;
  std::optional<float> depth_bias_;
  std::optional<TextureWrap> wrap_;
  mutable std::optional<bool> blends_;
  // Looked up by the name as it is given, without a text made for each lookup.
  TextMap<float> floats_;
  TextMap<Color> colors_;
  TextMap<TextureSlot> textures_;
};

}  // namespace vuldo::engine
