/*
 * Answers each read from the material's own values first, then from the shader's property
 * defaults, then from a fixed fallback. Whether it blends is worked out on demand and cached, so
 * whatever can change the answer must drop the cache.
 */
#include "engine/render/material.h"

#include <atomic>

#include "base/error.h"

namespace vuldo::engine {
namespace {

// Incremented before use, so the first material gets 1; atomic, so materials made on different
// threads still get different serials.
std::atomic<std::uint64_t> last_serial{0};

}  // namespace

Material::Material(std::shared_ptr<const Shader> shader, std::string name)
    : name_(std::move(name)), serial_(++last_serial), shader_(std::move(shader)) {
  RequireArgument(shader_ != nullptr, "shader", "MATERIAL_SHADER_MISSING");
  queue_ = shader_->Description().Queue;
}

// The copy gets its own serial but shares the shader and the textures. The blend cache is left out
// and is worked out again on first use; a new field must be added to this list by hand.
Material::Material(const Material& other)
    : name_(other.name_),
      serial_(++last_serial),
      shader_(other.shader_),
      queue_(other.queue_),
      depth_bias_(other.depth_bias_),
      wrap_(other.wrap_),
      floats_(other.floats_),
      colors_(other.colors_),
      textures_(other.textures_) {}

void Material::SetShader(std::shared_ptr<const Shader> shader) {
  RequireArgument(shader != nullptr, "shader", "MATERIAL_SHADER_MISSING");
  shader_ = std::move(shader);
  // The new shader may have another blend state or other defaults. The queue stays as it was, even
  // if the new shader names a different one.
  blends_.reset();
  ++revision_;
}

void Material::SetQueue(int queue) {
  if (queue == queue_) return;
  queue_ = queue;
  ++revision_;
}

float Material::DepthBias() const {
  if (depth_bias_) return *depth_bias_;
  return queue_ >= kCutOutQueue ? 1.0f : 0.0f;
}

float Material::GetFloat(std::string_view name) const {
  if (const auto found = floats_.find(name); found != floats_.end()) return found->second;
  const ShaderProperty* property = shader_->FindProperty(name);
  return property != nullptr ? property->DefaultFloat : 0.0f;
}

void Material::SetFloat(std::string_view name, float value) {
  floats_[std::string(name)] = value;
  // A blend factor may be read from this very property.
  blends_.reset();
}

Color Material::GetColor(std::string_view name) const {
  if (const auto found = colors_.find(name); found != colors_.end()) return found->second;
  const ShaderProperty* property = shader_->FindProperty(name);
  return property != nullptr ? property->DefaultColor : Color{1.0f, 1.0f, 1.0f, 1.0f};
}

void Material::SetColor(std::string_view name, Color value) { colors_[std::string(name)] = value; }

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  const auto found = textures_.find(name);
  return found != textures_.end() ? found->second.Image : nullptr;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  // Read first so that a new slot starts with the shader's default tiling; an existing slot keeps
  // its own, since try_emplace leaves it alone.
  const Vec4 tiling = GetTiling(name);
  auto [slot, added] = textures_.try_emplace(std::string(name), TextureSlot{nullptr, tiling});
  slot->second.Image = std::move(texture);
}

Vec4 Material::GetTiling(std::string_view name) const {
  if (const auto found = textures_.find(name); found != textures_.end()) return found->second.Tiling;
  const ShaderProperty* property = shader_->FindProperty(name);
  return property != nullptr ? property->DefaultTiling : Vec4{1.0f, 1.0f, 0.0f, 0.0f};
}

// May create a slot without an image; GetTexture then still gives null, and a later SetTexture
// keeps this tiling.
void Material::SetTiling(std::string_view name, Vec4 tiling) { textures_[std::string(name)].Tiling = tiling; }

float Material::StateOf(const StateValue& value) const {
  return value.Property.empty() ? value.Fixed : GetFloat(value.Property);
}

bool Material::Blends() const {
  if (!blends_) {
    const RenderState& state = shader_->Description().State;
    // Source times one plus destination times zero just overwrites the target, so only that pair
    // counts as not blending.
    blends_ = StateOf(state.SourceBlend) != kBlendOne || StateOf(state.DestinationBlend) != kBlendZero;
  }
  return *blends_;
}

}  // namespace vuldo::engine
