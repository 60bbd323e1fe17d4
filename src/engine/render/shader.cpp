/*
 * Checks each shader description and numbers it, then keeps shaders in a map by name, where a
 * lookup that misses gives null or an error.
 */
#include "engine/render/shader.h"

#include <atomic>

#include "base/error.h"

namespace vuldo::engine {
namespace {

std::atomic<std::uint64_t> last_serial{0};

}  // namespace

Shader::Shader(ShaderDescription description) : description_(std::move(description)), serial_(++last_serial) {
  // The checks read the member, because the parameter was moved from in the initializer list; a
  // failed one throws, so no such shader reaches the library.
  RequireArgument(!description_.Name.empty(), "Name", "SHADER_NAME_EMPTY");
  RequireArgument(!description_.VertexSource.empty() && !description_.FragmentSource.empty(), "VertexSource",
                  "SHADER_SOURCE_EMPTY");
}

const ShaderProperty* Shader::FindProperty(std::string_view name) const {
  for (const ShaderProperty& property : description_.Properties)
    if (property.Name == name) return &property;
  return nullptr;
}

std::shared_ptr<const Shader> ShaderLibrary::Register(ShaderDescription description) {
  auto shader = std::make_shared<const Shader>(std::move(description));
  // An earlier shader of this name leaves the map but lives on for whoever still holds it.
  shaders_[shader->Name()] = shader;
  return shader;
}

std::shared_ptr<const Shader> ShaderLibrary::Find(std::string_view name) const {
  const auto found = shaders_.find(std::string(name));
  return found == shaders_.end() ? nullptr : found->second;
}

std::shared_ptr<const Shader> ShaderLibrary::Require(std::string_view name) const {
  auto shader = Find(name);
  if (!shader) throw Error(ErrorKind::KeyNotFound, fmt::format("SHADER_NOT_FOUND:{}", name));
  return shader;
}

}  // namespace vuldo::engine
