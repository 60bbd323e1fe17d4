// Global values: uniforms by name that every shader which declares them reads, and the scene's lighting.
//
// Floats, colours, integers and arrays of up to 128 four-float vectors, readable again. A value that was
// never set reads as 0 (an empty array). The ambient colour, the fog and the directional light are only
// stored and read back for the game; no shader reads them unless the game copies them into globals.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/math.h"

namespace vuldo::engine {

inline constexpr std::size_t kMaxGlobalArray = 128;

struct SceneLighting {
  Color Ambient{0.0f, 0.0f, 0.0f, 1.0f};
  bool Fog = false;
  Color FogColor{0.0f, 0.0f, 0.0f, 1.0f};
  float FogDensity = 0.0f;
  float FogStart = 0.0f;
  float FogEnd = 0.0f;
  Vec3 LightDirection{0.0f, -1.0f, 0.0f};
  Color LightColor{1.0f, 1.0f, 1.0f, 1.0f};
  float LightIntensity = 0.0f;
};

class GlobalValues {
 public:
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, Color value) { colors_[std::string(name)] = value; }
  int GetInt(std::string_view name) const;
  void SetInt(std::string_view name, int value) { ints_[std::string(name)] = value; }
  // An array longer than `kMaxGlobalArray` is an argument error.
  const std::vector<Vec4>& GetArray(std::string_view name) const;
  void SetArray(std::string_view name, std::vector<Vec4> values);

  const std::unordered_map<std::string, float>& Floats() const { return floats_; }
  const std::unordered_map<std::string, Color>& Colors() const { return colors_; }
  const std::unordered_map<std::string, int>& Ints() const { return ints_; }
  const std::unordered_map<std::string, std::vector<Vec4>>& Arrays() const { return arrays_; }

  SceneLighting& Lighting() { return lighting_; }
  const SceneLighting& Lighting() const { return lighting_; }

 private:
  std::unordered_map<std::string, float> floats_;
  std::unordered_map<std::string, Color> colors_;
  std::unordered_map<std::string, int> ints_;
  std::unordered_map<std::string, std::vector<Vec4>> arrays_;
  SceneLighting lighting_;
};

}  // namespace vuldo::engine
