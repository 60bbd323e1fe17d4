/*
 * Swaps the process-wide content context for one over a temporary folder, and writes test pictures
 * and texts to the paths that context resolves, so code under test finds them by key. It also
 * builds a shader library by hand, with stub sources, for tests that need only names and
 * properties.
 */
#include "presentation_fixture.h"

#include <filesystem>

#include "base/files/files.h"
#include "base/png/png_writer.h"
#include "scene/presentation/classic_materials.h"

namespace vuldo::testing {

HydratedStoreFixture::HydratedStoreFixture() {
  auto context = std::make_shared<VuldoContentContext>();
  context->Roots().ActivateOnDemandCache(root_.Path().string());
  // Install returns the context it replaces, which is kept for the destructor. Nested fixtures
  // must therefore end in reverse order.
  previous_ = VuldoContentContext::Install(context);
}

// The body runs before members are destroyed, so the old context is back before the temporary
// folder object goes.
HydratedStoreFixture::~HydratedStoreFixture() { VuldoContentContext::Install(previous_); }

void HydratedStoreFixture::WritePng(std::string_view key, std::int32_t width, std::int32_t height,
                                    std::vector<std::uint8_t> rgba) const {
  // Four bytes a pixel: an empty 2 × 1 picture becomes 8 bytes.
  if (rgba.empty())
    for (std::int32_t i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {128, 128, 128, 255});
  // The path comes from the current context, so another context installed meanwhile would receive
  // the file.
  const std::filesystem::path path = VuldoContentContext::Current().Roots().ResolveHydratedAsset(key);
  // A key may contain folders that do not exist yet.
  CreateFolders(path.parent_path());
  WriteFile(path, EncodePngRgba(width, height, rgba));
}

void HydratedStoreFixture::WriteText(std::string_view key, std::string_view text) const {
  const std::filesystem::path path = VuldoContentContext::Current().Roots().ResolveHydratedAsset(key);
  CreateFolders(path.parent_path());
  WriteFile(path, text);
}

engine::ShaderLibrary ClassicShaders() {
  namespace names = VuldoClassicShaderNamesV01;
  using engine::PropertyKind;
  engine::ShaderLibrary library;
  const auto property = [](std::string_view name, PropertyKind kind) {
    engine::ShaderProperty p;
    p.Name = std::string(name);
    p.Kind = kind;
    return p;
  };
  // One list shared by the three classic shaders, so a property added here reaches all of them.
  const std::vector<engine::ShaderProperty> lit = {
      property(names::MainTexture, PropertyKind::Texture), property(names::Color, PropertyKind::Color),
      property(names::Cutoff, PropertyKind::Float),        property(names::LightStart, PropertyKind::Float),
      property(names::LightEnd, PropertyKind::Float),      property(names::LightLevels, PropertyKind::Float)};
  for (std::string_view name : {names::Opaque, names::Cutout, names::WaterScreen})
    library.Register({std::string(name), "vertex", "fragment", lit});
  library.Register({std::string(names::DiagnosticColor),
                    "vertex",
                    "fragment",
                    {property(names::Color, PropertyKind::Color)}});
  library.Register({"Plain", "vertex", "fragment", {property(names::MainTexture, PropertyKind::Texture)}});
  return library;
}

}  // namespace vuldo::testing
