#include "engine/render/gl_program.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"

namespace vuldo::engine::gl {
namespace {

GLuint CompileStage(GLenum stage, const std::string& source, const std::string& name) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  glDeleteShader(shader);
  throw Error(ErrorKind::InvalidData, fmt::format("SHADER_COMPILE_FAILED:{}:{}", name, log.c_str()));
}

}  // namespace

const char* const kInterfaceVertex = R"(#version 300 es
in vec2 a_position;
in vec2 a_uv;
in vec4 a_tint;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_tint;
void main() {
  v_uv = a_uv;
  v_tint = a_tint;
  gl_Position = vec4(a_position.x * 2.0 / u_screen.x - 1.0, 1.0 - a_position.y * 2.0 / u_screen.y, 0.0, 1.0);
}
)";

// A point-sampled picture stretched by a scale that is not whole, such as the 320×200 screen at 4.5 by 5.4,
// would show its pixels 4 and 5 screen pixels wide by turns, so that an even dither looks banded. Here each
// screen pixel takes the texels under it by how much of it each covers: a pixel that lies within one texel
// shows it as it is, and only a pixel across a texel's edge mixes the two, by premultiplied alpha. At a whole
// scale, or where the picture is shrunk to a texel a pixel or less, that is the texel under the pixel's
// centre, as point sampling gives it.
const char* const kInterfaceFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_tint;
uniform sampler2D u_texture;
uniform bool u_point;
out vec4 o_color;
vec4 Texel(vec2 centre, vec2 size) { return texture(u_texture, centre / size); }
void main() {
  if (!u_point) {
    o_color = texture(u_texture, v_uv) * v_tint;
    return;
  }
  vec2 size = vec2(textureSize(u_texture, 0));
  vec2 at = v_uv * size;
  // Texels across one screen pixel, and the texel edge nearest the pixel's centre.
  vec2 footprint = max(fwidth(at), vec2(1e-6));
  vec2 edge = floor(at + 0.5);
  // The share of the pixel that lies beyond the edge: 0 or 1 for a pixel within one texel; for a shrunk
  // picture, whose texels a pixel covers several of, the texel under the centre.
  vec2 beyond = footprint.x > 1.0 || footprint.y > 1.0 ? step(edge, at)
                                                       : clamp((at - edge) / footprint + 0.5, 0.0, 1.0);
  vec4 texels[4] = vec4[4](Texel(edge - 0.5, size), Texel(edge + vec2(0.5, -0.5), size),
                           Texel(edge + vec2(-0.5, 0.5), size), Texel(edge + 0.5, size));
  float weights[4] = float[4]((1.0 - beyond.x) * (1.0 - beyond.y), beyond.x * (1.0 - beyond.y),
                              (1.0 - beyond.x) * beyond.y, beyond.x * beyond.y);
  vec3 premultiplied = vec3(0.0);
  vec3 straight = vec3(0.0);
  float alpha = 0.0;
  for (int i = 0; i < 4; ++i) {
    premultiplied += texels[i].rgb * texels[i].a * weights[i];
    straight += texels[i].rgb * weights[i];
    alpha += texels[i].a * weights[i];
  }
  // Colours mix by their cover, so a clear texel darkens no edge; where all is clear they mix as they are.
  o_color = vec4(alpha > 0.0 ? premultiplied / alpha : straight, alpha) * v_tint;
}
)";

std::int32_t ProgramUpload::Location(const std::string& name) {
  const auto found = Locations.find(name);
  if (found != Locations.end()) return found->second;
  const GLint location = glGetUniformLocation(Program, name.c_str());
  Locations.emplace(name, location);
  return location;
}

std::uint32_t LinkProgram(const std::string& vertex, const std::string& fragment, const std::string& name,
                          bool interface) {
  const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, name);
  GLuint fs = 0;
  try {
    fs = CompileStage(GL_FRAGMENT_SHADER, fragment, name);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glBindAttribLocation(program, kPositionAttribute, "a_position");
  glBindAttribLocation(program, kUvAttribute, "a_uv");
  glBindAttribLocation(program, interface ? kTintAttribute : kModelAttribute,
                       interface ? "a_tint" : "a_model");
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetProgramInfoLog(program, length, nullptr, log.data());
  glDeleteProgram(program);
  throw Error(ErrorKind::InvalidData, fmt::format("SHADER_COMPILE_FAILED:{}:{}", name, log.c_str()));
}

}  // namespace vuldo::engine::gl
