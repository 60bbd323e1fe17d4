// Compiling and linking the device's GL programs, and the interface's own shader. Used by the device alone.
//
// The names are GL's own object names and uniform locations, held in fixed-width integers so that this
// header needs no GL header.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace vuldo::engine::gl {

// The attribute slots that every program binds.
inline constexpr std::uint32_t kPositionAttribute = 0;
inline constexpr std::uint32_t kUvAttribute = 1;
// A mat4 takes four attribute slots.
inline constexpr std::uint32_t kModelAttribute = 2;
// The interface's programs have no model matrix, and take their tint in its first slot.
inline constexpr std::uint32_t kTintAttribute = 2;

// The interface's shader: pixel positions from the top left, a texture and a tint for each vertex.
extern const char* const kInterfaceVertex;
extern const char* const kInterfaceFragment;

struct ProgramUpload {
  std::uint32_t Program = 0;
  // The text did not compile; reported once, at its first draw.
  bool Failed = false;
  std::unordered_map<std::string, std::int32_t> Locations;
  // The camera draw whose camera and globals the program's uniforms hold; 0 for none. A program keeps its
  // uniforms from draw to draw, so they are set once a camera draw.
  std::uint64_t CameraDraw = 0;

  // The uniform's location, looked up once.
  std::int32_t Location(const std::string& name);
};

// Compiles both stages and links them, binding the attribute slots: the tint's for an interface program, the
// model matrix's otherwise. A failure throws SHADER_COMPILE_FAILED with the shader's name and log.
std::uint32_t LinkProgram(const std::string& vertex, const std::string& fragment, const std::string& name,
                          bool interface);

}  // namespace vuldo::engine::gl
