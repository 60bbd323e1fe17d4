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

const char* const kInterfaceFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_tint;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_tint; }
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
