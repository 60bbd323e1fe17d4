/*
 * Draws a screen through OpenGL ES 3: the scene's draw list camera by camera, then the interface's
 * batches, with the option of reading the pixels back. Programs, mesh buffers and textures are
 * made at first use and kept in the device's state under weak keys, sent anew when a revision
 * changes, and deleted once their owners are gone and a sweep runs. A screen starts with
 * BeginScreen, whose count tells the texture cache which uploads this screen has already drawn
 * from; DrawScene and DrawInterface then add to it in the order they are called. Scene and
 * interface share one vertex array, so each sets the attributes and state it needs rather than
 * trusting what the other left. All of it needs the GL context to be current, the destructor and
 * the sweep included.
 */
#include "engine/render/gl_device.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "base/error.h"
#include "engine/render/gl_program.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace vuldo::engine {
namespace {

using gl::kModelAttribute;
using gl::kPositionAttribute;
using gl::kTintAttribute;
using gl::kUvAttribute;
using gl::LinkProgram;
using gl::ProgramUpload;

// Valid only where the driver has the anisotropic filtering extension: the constructor looks for
// it before asking for the limit, and Bind sets the parameter only when a limit was found.
constexpr GLenum kMaxAnisotropyExt = 0x84FF;
constexpr GLenum kTextureMaxAnisotropyExt = 0x84FE;

// Adds the time of a run of GL calls to the driver's share of the frame.
class DriverTimer {
 public:
  // The counters are held by reference and must outlive the timer. The clock runs for the whole
  // scope, so waits on the driver and the processor's own work between GL calls count too; two
  // timers nested in one another would count the same time twice.
  explicit DriverTimer(DrawCounters& counters)
      : counters_(counters), start_(std::chrono::steady_clock::now()) {}
  ~DriverTimer() {
    counters_.DriverSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  DriverTimer(const DriverTimer&) = delete;
  DriverTimer& operator=(const DriverTimer&) = delete;

 private:
  DrawCounters& counters_;
  std::chrono::steady_clock::time_point start_;
};

// The codes are compared exactly, so a material must hold one of the four constants. Anything else
// throws while the item's state is being set, before its draw call, and DrawCamera hands the error
// to its sink.
GLenum BlendFactor(float code) {
  if (code == kBlendZero) return GL_ZERO;
  if (code == kBlendOne) return GL_ONE;
  if (code == kBlendSourceAlpha) return GL_SRC_ALPHA;
  if (code == kBlendOneMinusSourceAlpha) return GL_ONE_MINUS_SRC_ALPHA;
  throw Error(ErrorKind::NotSupported, fmt::format("BLEND_FACTOR_UNSUPPORTED:{}", code));
}

struct MeshUpload {
  // The mesh's revision at the last upload; Upload sends the buffers again when the mesh's own
  // differs.
  std::uint64_t Revision = 0;
  GLuint Positions = 0;
  GLuint Uvs = 0;
  GLuint Indexes = 0;
  // The first index of each submesh.
  std::vector<std::size_t> Starts;
};

struct TextureUpload {
  GLuint Name = 0;
  // Weak, so the cache does not keep pixels alive on the processor's side. Together with the
  // revision it tells whether this copy holds the very pixels a draw asks for.
  std::weak_ptr<const std::vector<std::uint8_t>> Pixels;
  std::uint64_t Revision = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // The sampling and wrap last set on the GL texture, which keeps them itself, so that Bind sets
  // them again only on a change. The wrap is empty until it is first set.
  TextureSampling Sampling;
  std::optional<TextureWrap> Wrap;
  // The screen that last drew from it.
  std::uint64_t Screen = 0;
};

// A texture's uploads. A texture rewritten between two of a screen's draws, as the interface's canvas is
// under a panel over play, takes a second upload: writing the first anew would make the driver wait until
// the draws queued from it had been drawn.
struct TextureUploads {
  // Bounds the memory one texture can take. A fifth version within one screen is written over a
  // copy that the screen has already drawn from, at the cost of the wait the other copies avoid.
  static constexpr std::size_t CopiesMost = 4;
  std::vector<TextureUpload> Copies;
  // The copy uploaded last.
  std::size_t Last = 0;
};

struct RasterTarget {
  // 0 means that the target has not been made, which is what Raster and Full test.
  GLuint Framebuffer = 0;
  GLuint Color = 0;
  GLuint Depth = 0;
  int Width = 0;
  int Height = 0;
};

// The levels of a picture of `width` × `height` below its first, as the driver's own mipmap pass makes them,
// each read back in full. Levels given to a texture from the processor draw as the driver's would, and on the
// software renderer a texture whose levels the driver drew makes the first draw from it in every later frame
// wait until every draw queued before it has been filled. Leaves the 2D texture of the active unit unbound.
std::vector<std::vector<std::uint8_t>> DriverMipmaps(const std::uint8_t* pixels, GLsizei width,
                                                     GLsizei height) {
  // Levels may be made in the middle of a camera's draws, when a raster camera's framebuffer is
  // bound, so the read binding is put back at the end. The draw binding is not touched.
  GLint read_framebuffer = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_framebuffer);
  GLuint scratch = 0;
  GLuint framebuffer = 0;
  glGenTextures(1, &scratch);
  glBindTexture(GL_TEXTURE_2D, scratch);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glGenerateMipmap(GL_TEXTURE_2D);
  // The software renderer fills the levels on its own threads, and a read of a level does not always wait for
  // them: without this wait a level could come back empty and the picture draw black.
  glFinish();
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::vector<std::uint8_t>> levels;
  // Halves both sides, rounded down but not below 1, until both are 1: a picture of 8 × 2 gives 4
  // × 1, 2 × 1 and 1 × 1. A picture of 1 × 1 has no further level and gives an empty list.
  for (GLint level = 1; width > 1 || height > 1; ++level) {
    width = std::max(width / 2, 1);
    height = std::max(height / 2, 1);
    // GL reads pixels from a framebuffer, not from a texture, so each level in turn is attached to
    // the same one.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scratch, level);
    std::vector<std::uint8_t>& rgba = levels.emplace_back(static_cast<std::size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_framebuffer));
  glDeleteFramebuffers(1, &framebuffer);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &scratch);
  return levels;
}

// Gives the bound texture the levels below its first, those of `pixels`, `width` × `height`.
void SpecifyMipmaps(const std::uint8_t* pixels, GLsizei width, GLsizei height, GLuint texture) {
  const std::vector<std::vector<std::uint8_t>> levels = DriverMipmaps(pixels, width, height);
  // Making the levels left the unit with no texture bound, so the target has to be bound again
  // before its levels are given.
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLint level = 0;
  for (const std::vector<std::uint8_t>& rgba : levels) {
    ++level;
    // The same halving as in DriverMipmaps, so that each size matches the bytes read back for that
    // level.
    width = std::max(width / 2, 1);
    height = std::max(height / 2, 1);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
}

void DeleteTarget(RasterTarget& target) {
  glDeleteFramebuffers(1, &target.Framebuffer);
  glDeleteRenderbuffers(1, &target.Color);
  glDeleteRenderbuffers(1, &target.Depth);
  // Back to zeros, so that the target counts as not made and can be made again.
  target = {};
}

}  // namespace

// Everything the device keeps between calls: the GL objects, cached by what they were made from,
// and the marks that let a camera's draws skip state which the draw before them has set.
struct GlDevice::State {
  // A shader's programs by the set of its variants that hold, a bit a variant, each compiled at its first
  // draw.
  using ShaderPrograms = std::map<std::uint32_t, ProgramUpload>;
  // The three caches order their weak keys by owner, not by address. An expired key keeps its
  // place in the map, and a new object that happens to lie at an old one's address is not taken
  // for it.
  std::map<std::weak_ptr<const Shader>, ShaderPrograms, std::owner_less<>> programs;
  std::map<std::weak_ptr<Mesh>, MeshUpload, std::owner_less<>> meshes;
  std::map<std::weak_ptr<Texture>, TextureUploads, std::owner_less<>> textures;
  // By width and height, so cameras with rasters of the same size share a target. These stay until
  // the device is destroyed; Sweep leaves them alone.
  std::map<std::pair<int, int>, RasterTarget> rasters;
  // The screen-sized picture that a camera with a raster is drawn into before it is shrunk; one, remade
  // when the screen's size changes.
  RasterTarget full;
  // The one vertex array for scene and interface. It holds the attribute pointers, their divisors
  // and the index buffer's binding, so what one of the two sets is still there when the other
  // begins.
  GLuint vertex_array = 0;
  GLuint instances = 0;
  GLuint interface_vertices = 0;
  GLuint interface_indexes = 0;
  ProgramUpload interface_program;
  // Counts the camera draws, from 1.
  std::uint64_t camera_draws = 0;
  // Counts the screens begun, from 1.
  std::uint64_t screens = 0;
  // The material, its program and the mesh of the camera draw's last item. A camera's items are sorted by
  // material, so most follow one of their own material, which leaves its program, properties and textures as
  // they are; one of the same mesh leaves its vertex buffers bound too.
  const Material* drawn_material = nullptr;
  // Points into `programs`, whose elements stay in place while others are added. A camera draw
  // begins with `drawn_material` null, so this is set again before it is used, even if a sweep has
  // erased the program it pointed to.
  ProgramUpload* drawn_program = nullptr;
  const Mesh* drawn_mesh = nullptr;
  // The published spheres in the camera's view, found at a camera draw's first draw that takes them.
  struct SpheresSeen {
    // The camera draw the spheres were found for. It starts at 0 while camera draws count from 1,
    // so the first draw that takes lights finds them anew.
    std::uint64_t CameraDraw = 0;
    LightSpheres Names;
    std::vector<Vec4> Spheres;
  } spheres_seen;
  // The driver's most anisotropy; 0 without the extension.
  float most_anisotropy = 0.0f;

  ProgramUpload& Program(const std::shared_ptr<const Shader>& shader, const GlobalValues& globals,
                         const Material& material);
  MeshUpload& Upload(const std::shared_ptr<Mesh>& mesh);
  void Bind(const std::shared_ptr<Texture>& texture, const TexturePixels& pixels, std::uint64_t revision,
            std::optional<TextureWrap> wrap, GLuint unit);
  void UploadMipmapped(const DrawList& list);
  RasterTarget& Raster(int width, int height);
  RasterTarget& Full(int width, int height);
  void DrawCamera(const CameraDraw& camera, const GlobalValues& globals, Rect viewport,
                  const DrawErrorSink& errors);
  void DrawItem(const engine::DrawItem& item, const CameraDraw& camera, const GlobalValues& globals,
                Rect viewport);
  void SetMaterialProperties(ProgramUpload& program, const Material& material, const ShaderDescription& d);
  void SetLightUniforms(ProgramUpload& program, const ShaderDescription& d, const GlobalValues& globals,
                        const engine::DrawItem& item, const CameraDraw& camera);
  void DrawInstances(const engine::DrawItem& item);
};

namespace {

// The text with the defines after its first line, the version line.
std::string WithDefines(const std::string& text, const std::string& defines) {
  // GLSL wants the version line before anything else, so defines put at the very front would not
  // compile.
  const std::size_t line = text.find('\n');
  if (line == std::string::npos) return text + "\n" + defines;
  return text.substr(0, line + 1) + defines + text.substr(line + 1);
}

}  // namespace

// Picks the program for the variants that hold under these globals and this material, linking it
// at first need. DrawItem calls it only when the material changes, so variants are judged once for
// a run of items with one material. The reference stays valid until the shader's entry is swept.
ProgramUpload& GlDevice::State::Program(const std::shared_ptr<const Shader>& shader,
                                        const GlobalValues& globals, const Material& material) {
  const ShaderDescription& d = shader->Description();
  std::uint32_t held = 0;
  // Bit i stands for variant i: if the first and third of three hold, `held` is 1 + 4 = 5. A set
  // of 32 bits has room for at most 32 variants. A variant without a condition is not counted as
  // held.
  for (std::size_t i = 0; i < d.Variants.size(); ++i)
    if (d.Variants[i].When && d.Variants[i].When(globals, material)) held |= 1u << i;
  ProgramUpload& upload = programs[shader][held];
  // A failed link is remembered and not tried again. The error is thrown the first time only;
  // later draws get the failed entry back, and DrawItem skips them.
  if (upload.Program != 0 || upload.Failed) return upload;
  std::string defines;
  // The defines go in the order of the variants, so one set of bits gives one text.
  for (std::size_t i = 0; i < d.Variants.size(); ++i)
    if (held & (1u << i)) defines += d.Variants[i].Defines;
  try {
    upload.Program = held != 0 ? LinkProgram(WithDefines(d.VertexSource, defines),
                                             WithDefines(d.FragmentSource, defines), d.Name, false)
                               : LinkProgram(d.VertexSource, d.FragmentSource, d.Name, false);
  } catch (...) {
    upload.Failed = true;
    throw;
  }
  return upload;
}

// Brings the mesh's buffers up to its current revision and returns them; when the revision is
// unchanged nothing is sent. Sending binds buffers of its own, so DrawInstances calls this before
// it sets any attribute.
MeshUpload& GlDevice::State::Upload(const std::shared_ptr<Mesh>& mesh) {
  MeshUpload& upload = meshes[mesh];
  if (upload.Revision == mesh->Revision()) return upload;
  if (upload.Positions == 0) {
    GLuint buffers[3];
    glGenBuffers(3, buffers);
    upload.Positions = buffers[0];
    upload.Uvs = buffers[1];
    upload.Indexes = buffers[2];
  }
  const auto& positions = mesh->Positions();
  glBindBuffer(GL_ARRAY_BUFFER, upload.Positions);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(Vec3)), positions.data(),
               GL_STATIC_DRAW);
  std::vector<Vec2> uvs = mesh->Uvs();
  // A mesh without texture coordinates gets zeros, one for each position, so that the coordinate
  // attribute has data to read for each vertex.
  if (uvs.empty()) uvs.assign(positions.size(), Vec2(0.0f));
  glBindBuffer(GL_ARRAY_BUFFER, upload.Uvs);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uvs.size() * sizeof(Vec2)), uvs.data(),
               GL_STATIC_DRAW);
  std::vector<std::uint32_t> indexes;
  upload.Starts.clear();
  // The submeshes' indexes go end to end into one buffer, with each one's start noted. If the
  // first has 36 indexes, the second starts at 36. The values are not shifted, as the submeshes
  // index the same vertices.
  for (std::size_t s = 0; s < mesh->SubmeshCount(); ++s) {
    upload.Starts.push_back(indexes.size());
    const auto& part = mesh->GetSubmesh(s).Indexes;
    indexes.insert(indexes.end(), part.begin(), part.end());
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, upload.Indexes);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexes.size() * sizeof(std::uint32_t)),
               indexes.data(), GL_STATIC_DRAW);
  upload.Revision = mesh->Revision();
  return upload;
}

// Binds to `unit` a GL texture that holds `pixels` at `revision`, uploading only when no copy has
// them. The caller passes pixels and revision itself, so a draw can ask for a version older than
// the texture's current one. `pixels` must not be null. The unit stays active on return.
void GlDevice::State::Bind(const std::shared_ptr<Texture>& texture, const TexturePixels& pixels,
                           std::uint64_t revision, std::optional<TextureWrap> wrap, GLuint unit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  TextureUploads& uploads = textures[texture];
  std::vector<TextureUpload>& copies = uploads.Copies;
  auto chosen = std::find_if(copies.begin(), copies.end(), [&](const TextureUpload& copy) {
    // Both must match: the revision, and the buffer itself by identity. A buffer that is gone
    // matches nothing.
    return copy.Revision == revision && !copy.Pixels.expired() && copy.Pixels.lock() == pixels;
  });
  const bool fresh = chosen == copies.end();
  std::int32_t width = texture->Width();
  std::int32_t height = texture->Height();
  if (fresh) {
    // The pixels of the call may be older than the texture's own, whose size then differs: that of the
    // last upload. Pixels of neither size leave the last upload to draw.
    const auto bytes = static_cast<std::int64_t>(pixels->size());
    // Four bytes a pixel, so a texture of 64 × 32 wants 8192. 4096 bytes are stale for it, and fit
    // if the last upload was 32 × 32. The product is taken in 64 bits, so that large sizes do not
    // overflow.
    const bool stale = bytes != static_cast<std::int64_t>(width) * height * 4;
    if (stale && !copies.empty()) {
      width = copies[uploads.Last].Width;
      height = copies[uploads.Last].Height;
    }
    if (stale && bytes != static_cast<std::int64_t>(width) * height * 4) {
      if (copies.empty()) copies.emplace_back();
      TextureUpload& last = copies[uploads.Last];
      if (last.Name == 0) glGenTextures(1, &last.Name);
      glBindTexture(GL_TEXTURE_2D, last.Name);
      // Marked as drawn from like any other, so that a later upload in this screen prefers another
      // copy. The return leaves the copy's recorded revision and its sampling as they were.
      last.Screen = screens;
      return;
    }
    // A copy that this screen has not drawn from can be written without waiting for this screen's
    // draws. Failing that, a copy is added, and with all four in use the one after the last upload
    // is taken. After uploads to copies 0 to 3 in one screen, the next goes to (3 + 1) % 4 = 0.
    chosen = std::find_if(copies.begin(), copies.end(),
                          [&](const TextureUpload& copy) { return copy.Screen != screens; });
    if (chosen == copies.end() && copies.size() < TextureUploads::CopiesMost) {
      copies.emplace_back();
      // Adding to the vector may move its elements, so the iterator is taken again afterwards.
      chosen = copies.end() - 1;
    } else if (chosen == copies.end()) {
      chosen = copies.begin() + static_cast<std::ptrdiff_t>((uploads.Last + 1) % copies.size());
    }
    uploads.Last = static_cast<std::size_t>(chosen - copies.begin());
  }
  TextureUpload& upload = *chosen;
  upload.Screen = screens;
  if (upload.Name == 0) glGenTextures(1, &upload.Name);
  glBindTexture(GL_TEXTURE_2D, upload.Name);
  const bool sized = upload.Width == texture->Width() && upload.Height == texture->Height();
  if (fresh) {
    // The rows are tightly packed, with no padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (sized)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
    if (texture->Sampling().Mipmaps) SpecifyMipmaps(pixels->data(), width, height, upload.Name);
    upload.Pixels = pixels;
    upload.Revision = revision;
    upload.Width = width;
    upload.Height = height;
  }
  // A material's override wins over the texture's own wrap. The wrap belongs to the GL texture, so
  // two materials that want different wraps of one texture make it switch at each change between
  // them.
  const TextureWrap wrapping = wrap.value_or(texture->Wrap());
  const TextureSampling& sampling = texture->Sampling();
  // A new GL texture begins with a minifying filter that needs mipmaps, so a fresh upload must set
  // its parameters even where the sampling compares equal to the default.
  if (fresh || upload.Sampling != sampling || upload.Wrap != wrapping) {
    // Mipmaps switched on after the upload: the first level is there already and only those below
    // it are made, from the same pixels. A fresh upload has made them above.
    if (sampling.Mipmaps && !upload.Sampling.Mipmaps && !fresh)
      SpecifyMipmaps(pixels->data(), upload.Width, upload.Height, upload.Name);
    const bool linear = sampling.Filter == TextureFilter::Trilinear;
    const GLint minify = sampling.Mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                          : (linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    // The constructor raises the limit to at least 1, so the clamp's bounds are in order. With a
    // limit of 8, a setting of 0 becomes 1 and one of 16 becomes 8.
    if (most_anisotropy > 0.0f)
      glTexParameterf(GL_TEXTURE_2D, kTextureMaxAnisotropyExt,
                      std::clamp(static_cast<float>(sampling.Anisotropy), 1.0f, most_anisotropy));
    const GLint mode = wrapping == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
    upload.Sampling = sampling;
    upload.Wrap = wrapping;
  }
}

// Uploads the pictures with mipmaps that the list draws from and that have not been uploaded, before its
// first draw: making their levels waits for every draw queued before it, which here are none.
void GlDevice::State::UploadMipmapped(const DrawList& list) {
  const Material* last = nullptr;
  for (const CameraDraw& camera : list.Cameras)
    for (const engine::DrawItem& item : camera.Items) {
      // Items of one material mostly lie together, so comparing with the one before skips most
      // repeats. A repeat that slips through costs little, as Bind finds the pictures uploaded.
      if (item.Surface.get() == last) continue;
      last = item.Surface.get();
      for (const ShaderProperty& property : last->GetShader()->Description().Properties) {
        if (property.Kind != PropertyKind::Texture) continue;
        // The pixels, revision and wrap are those that SetMaterialProperties passes later, so its
        // Bind finds this upload. A property without a texture is passed over here; the white
        // texture takes its place at the draw.
        const std::shared_ptr<Texture> texture = last->GetTexture(property.Name);
        if (texture && texture->Sampling().Mipmaps)
          Bind(texture, texture->SharedPixels(), texture->Revision(), last->WrapOverride(), 0);
      }
    }
}

namespace {

// Makes a colour and a depth renderbuffer of this size and ties them to a framebuffer, which it
// leaves bound. They are renderbuffers, as the picture is only drawn into and blitted from, not
// sampled.
void MakeTarget(RasterTarget& target, int width, int height) {
  target.Width = width;
  target.Height = height;
  glGenFramebuffers(1, &target.Framebuffer);
  glGenRenderbuffers(1, &target.Color);
  glGenRenderbuffers(1, &target.Depth);
  glBindRenderbuffer(GL_RENDERBUFFER, target.Color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, target.Depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.Color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.Depth);
  RequireOperation(glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE,
                   "RASTER_TARGET_INCOMPLETE");
}

}  // namespace

// The caller must bind the framebuffer it wants afterwards: making a target changes the binding,
// while finding one made earlier does not.
RasterTarget& GlDevice::State::Raster(int width, int height) {
  RasterTarget& target = rasters[{width, height}];
  if (target.Framebuffer == 0) MakeTarget(target, width, height);
  return target;
}

RasterTarget& GlDevice::State::Full(int width, int height) {
  // All raster cameras draw into this one target in turn, so a change of the screen's size
  // replaces it instead of adding another.
  if (full.Framebuffer != 0 && (full.Width != width || full.Height != height)) DeleteTarget(full);
  if (full.Framebuffer == 0) MakeTarget(full, width, height);
  return full;
}

namespace {

void SetCameraUniforms(ProgramUpload& program, const CameraDraw& camera, Rect viewport) {
  glUniformMatrix4fv(program.Location("u_view"), 1, GL_FALSE, &camera.View[0][0]);
  glUniformMatrix4fv(program.Location("u_projection"), 1, GL_FALSE, &camera.Projection[0][0]);
  glUniform3f(program.Location("u_eye"), camera.EyePosition.x, camera.EyePosition.y, camera.EyePosition.z);
  glUniform4f(program.Location("u_viewport"), viewport.X, viewport.Y, viewport.Width, viewport.Height);
}

bool IsProperty(const ShaderDescription& d, const std::string& name) {
  return std::any_of(d.Properties.begin(), d.Properties.end(),
                     [&](const ShaderProperty& property) { return property.Name == name; });
}

// The shader's globals that the frame publishes: a float, colour, int or array by that name; with
// `over_properties` only those that share a name with one of the shader's properties.
void SetGlobalUniforms(ProgramUpload& program, const ShaderDescription& d, const GlobalValues& globals,
                       bool over_properties = false) {
  // A name is looked for among the floats, then the colours, the ints and the arrays, and the
  // first find is sent. A name that the frame did not publish, or an empty array, leaves the
  // uniform at its last value, as uniforms stay with their program.
  for (const std::string& name : d.Globals) {
    if (over_properties && !IsProperty(d, name)) continue;
    const GLint location = program.Location(name);
    // The linker drops uniforms that the program does not use, and those have no location.
    if (location < 0) continue;
    if (const auto f = globals.Floats().find(name); f != globals.Floats().end()) {
      glUniform1f(location, f->second);
    } else if (const auto c = globals.Colors().find(name); c != globals.Colors().end()) {
      glUniform4f(location, c->second.R, c->second.G, c->second.B, c->second.A);
    } else if (const auto i = globals.Ints().find(name); i != globals.Ints().end()) {
      glUniform1i(location, i->second);
    } else if (const auto a = globals.Arrays().find(name);
               a != globals.Arrays().end() && !a->second.empty()) {
      glUniform4fv(location, static_cast<GLsizei>(a->second.size()), &a->second[0][0]);
    }
  }
}

// Culling, depth writes, blending and the depth bias that orders coplanar surfaces.
void ApplyRenderState(const Material& material, const RenderState& state, const engine::DrawItem& item) {
  const float cull = material.StateOf(state.Cull);
  if (cull == kCullOff) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(cull == kCullBack ? GL_BACK : GL_FRONT);
  }
  // A mask left off would also stop later depth clears, which is why DrawCamera turns it on before
  // clearing and again at its end.
  glDepthMask(material.StateOf(state.DepthWrite) != 0.0f ? GL_TRUE : GL_FALSE);
  if (item.Blended) {
    glEnable(GL_BLEND);
    glBlendFunc(BlendFactor(material.StateOf(state.SourceBlend)),
                BlendFactor(material.StateOf(state.DestinationBlend)));
  } else {
    glDisable(GL_BLEND);
  }
  // Each step pulls the surface towards the viewer by one unit of slope and one of depth, so a
  // coplanar surface with more steps wins the depth test. A bias of 1 with sorting order 2 gives
  // an offset of -3; a sum of 0 turns the offset off.
  const float steps = material.DepthBias() + static_cast<float>(item.SortingOrder);
  if (steps != 0.0f) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-steps, -steps);
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
}

}  // namespace

// Sets what differs from the item before and issues one instanced call. The program, its
// properties and its textures are set only when the material changes; lights and render state are
// set for each item, as they depend on its bounds and its sorting order.
void GlDevice::State::DrawItem(const engine::DrawItem& item, const CameraDraw& camera,
                               const GlobalValues& globals, Rect viewport) {
  const Material& material = *item.Surface;
  const std::shared_ptr<const Shader>& shader = material.GetShader();
  const ShaderDescription& d = shader->Description();
  if (drawn_material != &material) {
    ProgramUpload& program = Program(shader, globals, material);
    if (program.Failed) return;
    glUseProgram(program.Program);
    // Uniforms stay with a program, so the camera's matrices and all the globals are sent once for
    // a program in each camera draw. For a later material of the same program only the globals
    // named like a property are sent again, as the material's own values have just been written
    // over them.
    const bool fresh = program.CameraDraw != camera_draws;
    if (fresh) SetCameraUniforms(program, camera, viewport);
    SetMaterialProperties(program, material, d);
    // The globals come after the material's own properties, and win where a global has a property's name.
    if (fresh)
      SetGlobalUniforms(program, d, globals);
    else
      SetGlobalUniforms(program, d, globals, true);
    program.CameraDraw = camera_draws;
    // Set only after the uniforms have gone through, so that the next item of this material may
    // rely on them.
    drawn_material = &material;
    drawn_program = &program;
  }
  SetLightUniforms(*drawn_program, d, globals, item, camera);
  ApplyRenderState(material, d.State, item);
  DrawInstances(item);
}

// Only the published lights whose spheres reach the camera's view and the item.
void GlDevice::State::SetLightUniforms(ProgramUpload& program, const ShaderDescription& d,
                                       const GlobalValues& globals, const engine::DrawItem& item,
                                       const CameraDraw& camera) {
  if (!d.Lights) return;
  const LightSpheres& names = *d.Lights;
  SpheresSeen& seen = spheres_seen;
  // The view's spheres are kept for the whole camera draw while shaders name the same array, count
  // and direction; another set of names finds them anew.
  if (seen.CameraDraw != camera_draws || seen.Names.Array != names.Array || seen.Names.Count != names.Count ||
      seen.Names.Upward != names.Upward) {
    // Slots past the published count keep stale lights; a count that was never set takes the whole array.
    std::span<const Vec4> spheres = globals.GetArray(names.Array);
    // The count is held between 0 and the array's length: for an array of 16, a count of 20 takes
    // 16 and a count of -1 takes none.
    if (const auto count = globals.Ints().find(names.Count); count != globals.Ints().end())
      spheres = spheres.first(std::min(spheres.size(), static_cast<std::size_t>(std::max(count->second, 0))));
    seen.CameraDraw = camera_draws;
    seen.Names = names;
    seen.Spheres = SpheresInView(camera.Projection * camera.View, spheres, names.Upward);
  }
  // Narrows the camera's spheres to those that reach this item's bounds. The bounds go around all
  // its instances, so a light near one instance is sent for the whole draw.
  const std::vector<Vec4> reaching = SpheresReaching(item.WorldBounds, seen.Spheres);
  if (!reaching.empty())
    glUniform4fv(program.Location(names.Array), static_cast<GLsizei>(reaching.size()), &reaching[0][0]);
  // Sent even when it is 0: the uniform would otherwise keep the count of the item before, and
  // with it that item's lights.
  glUniform1i(program.Location(names.Count), static_cast<GLint>(reaching.size()));
}

// The material's floats, colours and textures, the textures on units from 0 with their tiling.
void GlDevice::State::SetMaterialProperties(ProgramUpload& program, const Material& material,
                                            const ShaderDescription& d) {
  GLuint unit = 0;
  for (const ShaderProperty& property : d.Properties) {
    const GLint location = program.Location(property.Name);
    switch (property.Kind) {
      case PropertyKind::Float:
        glUniform1f(location, material.GetFloat(property.Name));
        break;
      case PropertyKind::Color: {
        const Color c = material.GetColor(property.Name);
        glUniform4f(location, c.R, c.G, c.B, c.A);
        break;
      }
      case PropertyKind::Texture: {
        std::shared_ptr<Texture> texture = material.GetTexture(property.Name);
        // A texture property left empty takes the white texture, so the unit does not keep the
        // picture of an earlier draw.
        if (!texture) texture = Texture::White();
        Bind(texture, texture->SharedPixels(), texture->Revision(), material.WrapOverride(), unit);
        glUniform1i(location, static_cast<GLint>(unit));
        const Vec4 tiling = material.GetTiling(property.Name);
        glUniform4f(program.Location(property.Name + "_ST"), tiling.x, tiling.y, tiling.z, tiling.w);
        // Only textures take a unit, so the units follow the order of the texture properties,
        // whatever lies between them.
        ++unit;
        break;
      }
    }
  }
}

// The item's mesh and its instances' model matrices, one instanced draw of its submesh or of its range.
void GlDevice::State::DrawInstances(const engine::DrawItem& item) {
  // Runs for each item, even one of the mesh last drawn, as the mesh's start indexes are needed
  // below.
  MeshUpload& mesh = Upload(item.Geometry);
  if (drawn_mesh != item.Geometry.get()) {
    glBindBuffer(GL_ARRAY_BUFFER, mesh.Positions);
    glEnableVertexAttribArray(kPositionAttribute);
    glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.Uvs);
    glEnableVertexAttribArray(kUvAttribute);
    glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.Indexes);
    drawn_mesh = item.Geometry.get();
  }
  // The list's matrices lie in `instances` already; the item's begin at its first.
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  // GL ES 3.0 has no first instance in its draw call, so the item's start goes into the
  // attribute's offset. A matrix is 64 bytes: for a first matrix of 3 the columns begin at 192,
  // 208, 224 and 240. The offset differs from item to item, so the pointers are set even when the
  // mesh stays bound.
  const std::size_t matrices = static_cast<std::size_t>(item.FirstMatrix) * sizeof(Mat4);
  for (GLuint column = 0; column < 4; ++column) {
    glEnableVertexAttribArray(kModelAttribute + column);
    glVertexAttribPointer(kModelAttribute + column, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                          reinterpret_cast<const void*>(matrices + column * sizeof(Vec4)));
    // One step for each instance instead of each vertex. DrawCamera sets this back to 0 after its
    // last item.
    glVertexAttribDivisor(kModelAttribute + column, 1);
  }
  const Submesh& part = item.Geometry->GetSubmesh(item.SubmeshIndex);
  // In indexes, counted over the whole buffer: a submesh that starts at 36 with a range from 6 on
  // begins at 42, which the call takes as byte 168.
  const std::size_t first = mesh.Starts[item.SubmeshIndex] + item.IndexFirst;
  const std::size_t count = item.IndexCount != 0 ? item.IndexCount : part.Indexes.size();
  glDrawElementsInstanced(part.Kind == Topology::Triangles ? GL_TRIANGLES : GL_LINES,
                          static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(first * sizeof(std::uint32_t)),
                          static_cast<GLsizei>(item.MatrixCount));
}

// Clears the camera's rectangle in the framebuffer bound by the caller and draws its items in
// their order.
void GlDevice::State::DrawCamera(const CameraDraw& camera, const GlobalValues& globals, Rect viewport,
                                 const DrawErrorSink& errors) {
  const auto x = static_cast<GLint>(viewport.X);
  const auto y = static_cast<GLint>(viewport.Y);
  const auto w = static_cast<GLsizei>(viewport.Width);
  const auto h = static_cast<GLsizei>(viewport.Height);
  // Makes the camera uniforms that programs hold, and the spheres last found, out of date. The two
  // marks below are cleared as well, because uploads and interface draws in between may have
  // changed the bound program, textures and buffers.
  ++camera_draws;
  drawn_material = nullptr;
  drawn_mesh = nullptr;
  glViewport(x, y, w, h);
  // A clear ignores the viewport and heeds the scissor, so without this one camera would wipe the
  // pictures of those drawn before it.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glClearColor(camera.Clear.R, camera.Clear.G, camera.Clear.B, camera.Clear.A);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Off for the blits that follow a raster camera too: they also heed the scissor.
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  // An equal depth passes, so of two coplanar surfaces the one drawn later shows.
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  for (const engine::DrawItem& item : camera.Items) {
    // An error costs only its own item: it goes to the sink, and the items after it are still
    // drawn.
    try {
      DrawItem(item, camera, globals, viewport);
    } catch (...) {
      errors(std::current_exception());
    }
  }
  // The interface draws without instances through the same vertex array, so its attributes must
  // not be left stepping by instance.
  for (GLuint column = 0; column < 4; ++column) glVertexAttribDivisor(kModelAttribute + column, 0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
}

GlDevice::GlDevice() : state_(std::make_unique<State>()) {
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  if (major < 3) throw Error(ErrorKind::NotSupported, "GL_ES_3_REQUIRED");
  const char* extensions = nullptr;
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    extensions = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (extensions != nullptr && std::strcmp(extensions, "GL_EXT_texture_filter_anisotropic") == 0) {
      GLfloat most = 0.0f;
      glGetFloatv(kMaxAnisotropyExt, &most);
      state_->most_anisotropy = std::max(1.0f, most);
    }
  }
  glGenVertexArrays(1, &state_->vertex_array);
  glBindVertexArray(state_->vertex_array);
  glGenBuffers(1, &state_->instances);
  glGenBuffers(1, &state_->interface_vertices);
  glGenBuffers(1, &state_->interface_indexes);
  state_->interface_program.Program =
      LinkProgram(gl::kInterfaceVertex, gl::kInterfaceFragment, "interface", true);
}

// GL ignores the name 0 when deleting, so programs that failed to link need no test of their own.
GlDevice::~GlDevice() {
  for (auto& [shader, uploads] : state_->programs)
    for (auto& [held, upload] : uploads) glDeleteProgram(upload.Program);
  for (auto& [mesh, upload] : state_->meshes) {
    const GLuint buffers[] = {upload.Positions, upload.Uvs, upload.Indexes};
    glDeleteBuffers(3, buffers);
  }
  for (auto& [texture, uploads] : state_->textures)
    for (const TextureUpload& upload : uploads.Copies) glDeleteTextures(1, &upload.Name);
  for (auto& [size, target] : state_->rasters) DeleteTarget(target);
  if (state_->full.Framebuffer != 0) DeleteTarget(state_->full);
  const GLuint buffers[] = {state_->instances, state_->interface_vertices, state_->interface_indexes};
  glDeleteBuffers(3, buffers);
  glDeleteProgram(state_->interface_program.Program);
  glDeleteVertexArrays(1, &state_->vertex_array);
}

void GlDevice::BeginScreen(ScreenSize screen, DrawCounters& counters) {
  const DriverTimer timer(counters);
  // Lets Bind write over texture copies that earlier screens drew from. Without a new count they
  // would all still look in use.
  ++state_->screens;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screen.Width, screen.Height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  // The interface and the scene's materials switch depth writes, and the depth clear works only
  // with them on.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDevice::DrawScene(const DrawList& list, const GlobalValues& globals, ScreenSize screen,
                         DrawCounters& counters, const DrawErrorSink& errors) {
  const DriverTimer timer(counters);
  glBindVertexArray(state_->vertex_array);
  // Every camera's model matrices at once: each item draws its own from the first on.
  glBindBuffer(GL_ARRAY_BUFFER, state_->instances);
  // Fills the buffer before any camera draws, as items refer to it by their place in the list's
  // one array. It replaces the matrices of the last call.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Matrices.size() * sizeof(Mat4)),
               list.Matrices.data(), GL_STREAM_DRAW);
  state_->UploadMipmapped(list);
  for (const CameraDraw& camera : list.Cameras) {
    // A camera whose rectangle is under a pixel in either direction is skipped, clear included.
    if (camera.PixelRect.Width < 1.0f || camera.PixelRect.Height < 1.0f) continue;
    if (!camera.Raster) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      state_->DrawCamera(camera, globals, camera.PixelRect, errors);
      continue;
    }
    // The camera draws at the screen's size, as without a raster; the picture is then shrunk to the raster
    // and scaled up again, both by point sampling. Each coarse pixel thus shows the texel under its centre,
    // sharp, where a view drawn small would take a texture's smaller, blurred mipmap level.
    const int width = std::min(camera.Raster->Width, screen.Width);
    const int height = std::min(camera.Raster->Height, screen.Height);
    RasterTarget& full = state_->Full(screen.Width, screen.Height);
    glBindFramebuffer(GL_FRAMEBUFFER, full.Framebuffer);
    state_->DrawCamera(camera, globals, camera.PixelRect, errors);
    // Found after the camera's draw, since making it binds its framebuffer; the blits below bind
    // both ends themselves.
    RasterTarget& target = state_->Raster(width, height);
    const Rect& r = camera.PixelRect;
    const auto left = static_cast<GLint>(r.X);
    const auto bottom = static_cast<GLint>(r.Y);
    const auto right = static_cast<GLint>(r.X + r.Width);
    const auto top = static_cast<GLint>(r.Y + r.Height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, full.Framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.Framebuffer);
    glBlitFramebuffer(left, bottom, right, top, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, left, bottom, right, top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binds the screen for reading as well as drawing, so that a following camera or the interface
    // does not draw into, or read from, a raster.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

// Draws the batches in order over what the screen shows, with no depth test. Vertices and indexes
// go up once for all batches, and each batch draws its own range of the indexes.
void GlDevice::DrawInterface(const InterfaceDrawData& data, ScreenSize screen, DrawCounters& counters) {
  if (data.Batches.empty()) return;
  const DriverTimer timer(counters);
  State& s = *state_;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(s.vertex_array);
  glViewport(0, 0, screen.Width, screen.Height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Turned on again at the end. The depth test stays off, and DrawCamera turns it on for itself.
  glDepthMask(GL_FALSE);
  glEnable(GL_SCISSOR_TEST);
  glUseProgram(s.interface_program.Program);
  glUniform2f(s.interface_program.Location("u_screen"), float(screen.Width), float(screen.Height));
  glUniform1i(s.interface_program.Location("u_texture"), 0);
  glBindBuffer(GL_ARRAY_BUFFER, s.interface_vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Vertices.size() * sizeof(InterfaceVertex)),
               data.Vertices.data(), GL_STREAM_DRAW);
  // The scene leaves its matrix columns enabled in the shared vertex array, where they would still
  // read from the instance buffer.
  for (GLuint column = 1; column < 4; ++column) glDisableVertexAttribArray(kModelAttribute + column);
  glEnableVertexAttribArray(kPositionAttribute);
  glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(InterfaceVertex),
                        reinterpret_cast<const void*>(offsetof(InterfaceVertex, Position)));
  glEnableVertexAttribArray(kUvAttribute);
  glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(InterfaceVertex),
                        reinterpret_cast<const void*>(offsetof(InterfaceVertex, Uv)));
  glEnableVertexAttribArray(kTintAttribute);
  glVertexAttribDivisor(kTintAttribute, 0);
  glVertexAttribPointer(kTintAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(InterfaceVertex),
                        reinterpret_cast<const void*>(offsetof(InterfaceVertex, Tint)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.interface_indexes);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Indexes.size() * sizeof(std::uint32_t)),
               data.Indexes.data(), GL_STREAM_DRAW);
  for (const InterfaceBatch& batch : data.Batches) {
    if (batch.IndexCount == 0) continue;
    const Vec4& clip = batch.Clip;
    // The clip holds two corners, left and top, then right and bottom. It is cut to the screen and
    // to whole pixels; a batch with nothing left is skipped.
    const auto x0 = static_cast<GLint>(std::max(clip.x, 0.0f));
    const auto y0 = static_cast<GLint>(std::max(clip.y, 0.0f));
    const auto x1 = static_cast<GLint>(std::min(clip.z, float(screen.Width)));
    const auto y1 = static_cast<GLint>(std::min(clip.w, float(screen.Height)));
    if (x1 <= x0 || y1 <= y0) continue;
    // The clip counts down from the top, the scissor up from the bottom. On a screen 720 high, a
    // clip from 100 to 150 becomes a box that starts at 570 and is 50 high.
    glScissor(x0, screen.Height - y1, x1 - x0, y1 - y0);
    if (batch.Blend) {
      glEnable(GL_BLEND);
      // Alpha has factors of its own: the source's is added whole, so half cover over an opaque
      // pixel gives 0.5 + 1 × 0.5 = 1. With the colour's factors it would fall to 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
    // Each batch brings its own pixels and revision, so two batches can draw one image in two
    // states within the same screen.
    s.Bind(batch.Image, batch.Pixels, batch.Revision, std::nullopt, 0);
    glUniform1i(s.interface_program.Location("u_point"), batch.Image->Filter() == TextureFilter::Point);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.IndexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(batch.FirstIndex * sizeof(std::uint32_t)));
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// Reads the screen back with its top row first and fully opaque. The read waits until the queued
// draws are done, and that wait counts as the driver's time.
RgbaImage GlDevice::ReadScreen(ScreenSize screen, DrawCounters& counters) {
  const DriverTimer timer(counters);
  RgbaImage image;
  image.Width = screen.Width;
  image.Height = screen.Height;
  const std::size_t row = static_cast<std::size_t>(screen.Width) * 4;
  std::vector<std::uint8_t> bottom_first(row * static_cast<std::size_t>(screen.Height));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, screen.Width, screen.Height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_first.data());
  image.Rgba.resize(bottom_first.size());
  // GL gives the bottom row first, so the rows are copied in reverse: of three, row 0 comes from
  // row 2.
  for (int y = 0; y < screen.Height; ++y)
    std::memcpy(image.Rgba.data() + row * static_cast<std::size_t>(y),
                bottom_first.data() + row * static_cast<std::size_t>(screen.Height - 1 - y), row);
  // The screen's alpha is what blending left there, not how opaque the picture is meant to be.
  for (std::size_t i = 3; i < image.Rgba.size(); i += 4) image.Rgba[i] = 255;
  return image;
}

// Waits until all queued GL work is done. No timer runs here, so the wait is not added to any
// counters.
void GlDevice::Finish() { glFinish(); }

// Deletes the GL objects of shaders, meshes and textures that no longer exist. The maps hold weak
// keys and drop nothing by themselves, so without this call the objects would stay until the
// device is destroyed. Call it between draws, not during one.
void GlDevice::Sweep() {
  State& s = *state_;
  for (auto it = s.programs.begin(); it != s.programs.end();) {
    if (!it->first.expired()) {
      ++it;
      continue;
    }
    for (auto& [held, upload] : it->second) glDeleteProgram(upload.Program);
    it = s.programs.erase(it);
  }
  for (auto it = s.meshes.begin(); it != s.meshes.end();) {
    if (!it->first.expired()) {
      ++it;
      continue;
    }
    const GLuint buffers[] = {it->second.Positions, it->second.Uvs, it->second.Indexes};
    glDeleteBuffers(3, buffers);
    it = s.meshes.erase(it);
  }
  for (auto it = s.textures.begin(); it != s.textures.end();) {
    if (!it->first.expired()) {
      ++it;
      continue;
    }
    for (const TextureUpload& upload : it->second.Copies) glDeleteTextures(1, &upload.Name);
    it = s.textures.erase(it);
  }
}

// Counts textures, not their copies, and includes those whose owners are gone until the next
// sweep. The count of meshes works the same way.
std::size_t GlDevice::UploadedTextures() const { return state_->textures.size(); }
std::size_t GlDevice::UploadedMeshes() const { return state_->meshes.size(); }

}  // namespace vuldo::engine
