/*
 * Turns a surface's key, role and mode into a shared material, trying in order an override colour,
 * the plain role colour for a blank key, a replacement picture, and a colour derived from the key.
 * Materials go through `Cached`, so surfaces with the same cache key hold one object and a change
 * to it shows on all of them. Pictures have their own cache, and chunk variants are copied from
 * materials already resolved. Replacement paths must be set before resolving, or keys in
 * "Replacement" mode get their generated colour.
 */
#include "tools/graybox/material_cache.h"

#include "base/error.h"
#include "base/files/files.h"
#include "base/png/png_reader.h"
#include "base/text/strings.h"
#include "tools/graybox/material_rules.h"
#include "tools/lit_shader.h"
#include "tools/probe/replacement_catalog.h"

namespace vuldo {
namespace {

namespace rules = VuldoGrayboxMaterialRules;

// The first limit bounds the file as read, the second the decoded pixels, since a small PNG can
// expand greatly. At 4 bytes a pixel, 256 MiB is an 8192 x 8192 picture.
constexpr std::uint64_t kMaxPictureBytes = std::uint64_t{64} << 20;
constexpr std::size_t kMaxRgbaBytes = std::size_t{256} << 20;

engine::Color ToColor(const VuldoGrayboxColor& c) { return {c.R, c.G, c.B, c.A}; }

std::string Text(const std::optional<std::string>& value) { return value.value_or(std::string()); }

}  // namespace

VuldoGrayboxMaterialCache::VuldoGrayboxMaterialCache(const engine::ShaderLibrary& shaders,
                                                     const VuldoGrayboxSettings& settings)
    : shaders_(shaders), settings_(settings) {}

std::shared_ptr<engine::Material> VuldoGrayboxMaterialCache::CreateFallbackMaterial(
    std::string_view name, const VuldoGrayboxColor& color) {
  std::shared_ptr<const engine::Shader> shader = shaders_.Find(VuldoDevLitShader::Name);
  RequireOperation(shader != nullptr, "Could not find a Prism shader for fallback graybox materials.");
  auto material = std::make_shared<engine::Material>(std::move(shader), std::string(name));
  material->SetColor("_Color", ToColor(color));
  return material;
}

std::shared_ptr<engine::Material> VuldoGrayboxMaterialCache::Cached(
    const std::string& cache_key, const std::function<std::shared_ptr<engine::Material>()>& make) {
  // `operator[]` inserts an empty slot first. If `make` throws, the slot stays null and the next
  // call with this key tries again.
  auto& slot = materials_[cache_key];
  if (!slot) slot = make();
  return slot;
}

// On a cache hit the name and colour are ignored, so whatever decides the colour has to be part of
// the key.
std::shared_ptr<engine::Material> VuldoGrayboxMaterialCache::ResolveGeneratedMaterial(
    const std::string& cache_key, std::string_view name, const VuldoGrayboxColor& color) {
  return Cached(cache_key, [&] { return CreateFallbackMaterial(name, color); });
}

std::shared_ptr<engine::Material> VuldoGrayboxMaterialCache::ResolveMaterial(
    const std::optional<std::string>& key, std::string_view role, const std::optional<std::string>& mode) {
  // Tested first, so an override also hides a replacement picture. The key holds the group, not
  // the role: "StaticWall" and "Ceiling" share one material, named after whichever role came
  // first. A colour changed in the settings later shows only after the caches are cleared.
  if (const auto& color = rules::OverrideFor(settings_, role)) {
    const std::string group = "override:" + std::to_string(static_cast<int>(rules::GroupOf(role)));
    return ResolveGeneratedMaterial(group, "Vuldo Graybox Override " + std::string(role), *color);
  }
  if (!key || IsBlank(*key))
    return ResolveGeneratedMaterial(rules::RoleCacheKey(role), rules::RoleMaterialName(role),
                                    rules::RoleColor(role));
  const std::string mode_text = Text(mode);
  if (mode_text == "Replacement") {
    // A key without a path falls through to the generated colour below, under a different cache
    // key, so a path supplied later still takes effect.
    const auto path = replacement_paths_.find(*key);
    if (path != replacement_paths_.end())
      return ResolveReplacementMaterial(*key, std::string(role), path->second);
  }
  return ResolveGeneratedMaterial(rules::KeyCacheKey(*key, role, mode_text),
                                  rules::KeyMaterialName(*key, role, mode_text),
                                  rules::ResolveMaterialKeyColor(*key, role, mode_text));
}

std::shared_ptr<engine::Material> VuldoGrayboxMaterialCache::ResolveReplacementMaterial(
    const std::string& key, const std::string& role, const std::string& path) {
  // With the path's hash in the cache key, pointing a material key at another picture makes a new
  // material instead of returning the old one.
  const std::string h =
      rules::Hex8(rules::ComputeStableHash(VuldoReplacementCatalogValidator::NormalizePathForHash(path)));
  return Cached(rules::ReplacementCacheKey(key, role, h), [&] {
    return CreateReplacementMaterial(rules::ReplacementMaterialName(key, role, h),
                                     rules::ResolveMaterialKeyColor(key, role, "Replacement"), path);
  });
}

std::shared_ptr<engine::Texture> VuldoGrayboxMaterialCache::LoadReplacementTexture(
    std::string_view path, std::string_view material) {
  // Keyed by path alone, so materials showing the same picture share one texture, which keeps the
  // name given by the first of them.
  const std::string cache_key = VuldoReplacementCatalogValidator::NormalizePathForHash(path);
  if (const auto found = textures_.find(cache_key); found != textures_.end()) return found->second;
  const std::string file = VuldoReplacementCatalogProfileReader::GetLastPathSegment(path);
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadFileBytes(std::string(path), kMaxPictureBytes);
  } catch (const Error& failure) {
    // Only read and access failures are reworded, with the file's last path segment in place of
    // the full path; other kinds pass on unchanged.
    if (!failure.IsInputOutput() && failure.Kind() != ErrorKind::AccessDenied) throw;
    Throw(ErrorKind::InvalidOperation, "Could not read replacement texture '" + file + "' (" +
                                           std::string(ErrorKindName(failure.Kind())) + ").");
  }
  std::shared_ptr<engine::Texture> texture;
  try {
    // Inside the `try`, so a file with another extension ends in the same message as a damaged
    // PNG.
    RequireData(VuldoReplacementCatalogProfileReader::NormalizeExtension(file) == "PNG", "NOT_PNG");
    texture = engine::Texture::FromImage(DecodePngRgba(bytes, kMaxRgbaBytes));
  } catch (const Error&) {
    Throw(ErrorKind::InvalidOperation, "Could not decode replacement texture '" + file + "'.");
  }
  texture->SetName(std::string(material) + " Texture");
  texture->SetFilter(engine::TextureFilter::Point);
  // World-position mapping gives coordinates far outside 0 to 1; repeating tiles the picture
  // there.
  texture->SetWrap(engine::TextureWrap::Repeat);
  // Reached only after a successful decode, so a failed picture is not remembered and the next
  // request reads the file again.
  textures_[cache_key] = texture;
  return texture;
}

std::shared_ptr<engine::Material> VuldoGrayboxMaterialCache::CreateReplacementMaterial(
    std::string_view name, const VuldoGrayboxColor& fallback, std::string_view path) {
  std::shared_ptr<engine::Material> material = CreateFallbackMaterial(name, fallback);
  material->SetTexture("_MainTex", LoadReplacementTexture(path, name));
  // White replaces the fallback colour, so the finished material keeps nothing of it.
  material->SetColor("_Color", {1.0f, 1.0f, 1.0f, 1.0f});
  return material;
}

std::shared_ptr<engine::Material> VuldoGrayboxMaterialCache::ForChunkMesh(
    const std::shared_ptr<engine::Material>& material) {
  // `material` must not be null. The variant is a copy taken on first use: later changes to the
  // source material do not reach it.
  auto& variant = chunk_variants_[material->Serial()];
  if (!variant) {
    variant = std::make_shared<engine::Material>(*material);
    variant->SetFloat("_WorldUv", 1.0f);
  }
  return variant;
}

// Nodes that hold a material keep it alive, but later calls make new ones. The replacement paths
// go too and must be set again before the next resolve.
void VuldoGrayboxMaterialCache::ClearGeneratedMaterials() {
  materials_.clear();
  textures_.clear();
  chunk_variants_.clear();
  replacement_paths_.clear();
}

}  // namespace vuldo
