/*
 * Finds presentation files and turns PNGs and decoded boat pictures into cached textures. A path
 * is reduced to its key, the key is resolved to a file either by an on-demand request or below the
 * hydrated folder, and the reading functions then load that file within fixed size limits.
 * LoadPngAsset also records which file each texture came from, and the cut-out step depends on
 * that record for textures that the source texture cache does not serve. Boat textures skip files
 * altogether and are dropped when the source session changes.
 */
#include "scene/presentation/texture_store.h"

#include <algorithm>
#include <filesystem>

#include "base/error.h"
#include "base/files/files.h"
#include "base/png/png_reader.h"
#include "base/text/strings.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"
#include "content/runtime/direct_source_runtime.h"
#include "scene/presentation/source_texture_cache.h"
#include "visuals/fixed_visuals.h"

namespace vuldo {
namespace {

constexpr std::uint64_t MaximumFileBytes = 64ull << 20;
// At four bytes a pixel this is 67,108,864 pixels, which an image of 8192 by 8192 fills exactly.
constexpr std::size_t MaximumRgbaBytes = 256ull << 20;
constexpr std::string_view AssetsPrefix = "Assets/";
constexpr std::string_view CutoutSuffix = "INDEX_ZERO_CUTOUT";

bool DirectActive() { return VuldoDirectSourceRuntimeV01::Active(); }
bool StoreActive() { return VuldoContentContext::Current().Roots().HydratedStoreActive(); }

std::string ArtifactPathOf(std::string_view key) {
  return VuldoDirectContentRequestV01::RequireAsset(key).ArtifactPath;
}

// The file of a key: on demand with a session, else below the hydrated folder.
std::string ResolveKey(std::string_view key) {
  // The session is asked about on every call, so one key can resolve to another file once a
  // session starts or ends.
  if (DirectActive()) return ArtifactPathOf(key);
  return VuldoContentContext::Current().Roots().ResolveHydratedAsset(key);
}

// The zero byte keeps path and wrap number apart, so a path that ends in a digit cannot run into
// the number and match another file's key.
std::string CacheKey(std::string_view path, engine::TextureWrap wrap) {
  std::string key(path);
  key.push_back('\0');
  key += std::to_string(static_cast<int>(wrap));
  return key;
}

// Gives none when an Error other than an input/output one is raised, so the caller can fail with
// its own message. Input/output errors go on unchanged: a file that could not be read is not
// reported as a bad PNG.
std::optional<RgbaImage> TryDecode(const std::string& path) {
  try {
    return DecodePngRgba(VuldoMapReadV01::Bytes(path), MaximumRgbaBytes);
  } catch (const Error& error) {
    if (error.IsInputOutput()) throw;
    return std::nullopt;
  }
}

}  // namespace

namespace VuldoMapReadV01 {

const std::string_view OnDemandRegistryNames[7] = {
    "VULDO_ANIMATED_SURFACE_REGRESSION_V01.json",   "VULDO_CLASSIC_PRESENTATION_CONTRACT_V02.json",
    "VULDO_MAP_PRESENTATION_COMPILER_V02.json",     "VULDO_PALETTE_FIDELITY_REGRESSION_V01.json",
    "VULDO_PRESENTATION_FAMILY_CROSSWALK_V01.json", "VULDO_TEXTURE_ORIENTATION_REGRESSION_V01.json",
    "VULDO_TRANSPARENCY_REGRESSION_V01.json",
};

void Need(const std::string& path, bool png) {
  // A file already there needs no request, and without a session none can be made; the read that
  // follows then reports a missing file itself.
  if (IsFile(path) || !DirectActive()) return;
  const std::string slashed = ReplaceAll(path, "\\", "/");
  const std::string upper = ToUpper(slashed);
  // The folder is found ignoring case, and the last one counts: "D:/Assets/old/assets/Vuldo/a.png"
  // gives "Vuldo/a.png". The 8 added below is the length of "/ASSETS/", and the cut is made in
  // `slashed` so that the key keeps its own case.
  const std::size_t at = upper.rfind("/ASSETS/");
  if (at == std::string::npos) Throw(ErrorKind::FileNotFound, "DIRECT_MAP_ASSET_OUTSIDE_ROOT", path);
  const std::string relative = slashed.substr(at + 8);
  // With no slash in `relative`, the search gives npos, and adding 1 wraps it to 0, so the whole
  // string is the file name.
  const std::string_view file_name = std::string_view(relative).substr(relative.find_last_of('/') + 1);
  const bool registry = std::find(std::begin(OnDemandRegistryNames), std::end(OnDemandRegistryNames),
                                  file_name) != std::end(OnDemandRegistryNames);
  if (png || StartsWithIgnoreCase(relative, "Vuldo/ClassicOriginal/Presentation/Profiles/") ||
      StartsWithIgnoreCase(relative, "Vuldo/ClassicOriginal/Presentation/Registries/") || registry)
    (void)VuldoDirectContentRequestV01::RequireAsset(relative);
}

std::vector<std::uint8_t> Bytes(const std::string& path) {
  Need(path, EndsWithIgnoreCase(path, ".png"));
  return ReadFileBytes(path, MaximumFileBytes);
}

std::string Text(const std::string& path) {
  Need(path, false);
  std::string text = ReadFileText(path, MaximumFileBytes);
  // Drops a UTF-8 byte order mark, so that the text handed on begins with its content.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

}  // namespace VuldoMapReadV01

// Only a reference is held, so the source texture cache must outlive this store.
VuldoPresentationTextureStoreV01::VuldoPresentationTextureStoreV01(
    VuldoSourcePresentationTextureCacheV01& source_textures)
    : source_textures_(source_textures) {}

std::string VuldoPresentationTextureStoreV01::PortableAssetKey(std::string_view asset_path) {
  // Slashes are unified before the checks, so "Assets\Vuldo\a.png" gives "Vuldo/a.png" and
  // "Assets\..\a.png" is refused just like its slashed form. The prefix must match in case.
  const std::string slashed = ReplaceAll(asset_path, "\\", "/");
  const bool valid =
      slashed.starts_with(AssetsPrefix) && !Contains(slashed, "/../") && !slashed.ends_with("/..");
  RequireData(valid, "HYDRATED_PORTABLE_ASSET_PATH_INVALID:{}", asset_path);
  return slashed.substr(AssetsPrefix.size());
}

std::string VuldoPresentationTextureStoreV01::ResolvePortableAssetPath(std::string_view asset_path) {
  return ResolveKey(PortableAssetKey(asset_path));
}

std::optional<std::string> VuldoPresentationTextureStoreV01::LoadJsonTextAsset(
    std::string_view relative_asset_path) {
  if (!StoreActive()) return std::nullopt;
  std::string path;
  try {
    path = ResolveKey(relative_asset_path);
  } catch (const Error& error) {
    // Only file-not-found counts as an absent file; other failures of the request reach the
    // caller.
    if (error.Kind() == ErrorKind::FileNotFound) return std::nullopt;
    throw;
  }
  if (!IsFile(path)) return std::nullopt;
  return VuldoMapReadV01::Text(path);
}

std::string VuldoPresentationTextureStoreV01::LoadRequiredHydratedTextAsset(
    std::string_view relative_asset_path) {
  // Nothing is caught here, so a failure to resolve the key keeps its own message; the one below
  // is for a key that resolves to a path without a file.
  const std::string path = ResolveKey(relative_asset_path);
  if (!IsFile(path))
    Throw(ErrorKind::FileNotFound, fmt::format("HYDRATED_JSON_MISSING:{}", relative_asset_path), path);
  return VuldoMapReadV01::Text(path);
}

std::shared_ptr<engine::Texture> VuldoPresentationTextureStoreV01::LoadPngAsset(std::string_view asset_path,
                                                                                engine::TextureWrap wrap) {
  const std::string asset_key = PortableAssetKey(asset_path);
  const std::string resolved = ResolveKey(asset_key);
  const std::string key = CacheKey(resolved, wrap);
  // The key holds the resolved path, so two spellings of one file share a texture, while the same
  // file under another wrap mode gets its own. A hit is returned without looking at the file
  // again.
  if (const auto cached = texture_cache_.find(key); cached != texture_cache_.end()) return cached->second;

  if (!IsFile(resolved) && DirectActive()) (void)ArtifactPathOf(asset_key);
  RequireData(IsFile(resolved), "HYDRATED_PNG_MISSING:{}", asset_path);
  std::optional<RgbaImage> image = TryDecode(resolved);
  RequireData(image.has_value(), "HYDRATED_PNG_DECODE_FAILED:{}", asset_path);

  std::shared_ptr<engine::Texture> texture = engine::Texture::FromImage(*image);
  texture->SetName(FileStem(asset_key));
  texture->SetSampling(VuldoSourcePresentationTextureCacheV01::SamplingForSurface(asset_key));
  texture->SetWrap(wrap);
  texture_cache_.emplace(key, texture);
  // CreateIndexZeroCutoutTexture looks the file up by this serial; without the entry it could not
  // make a cut-out of this texture.
  texture_source_paths_[texture->Serial()] = {resolved, asset_key};
  return texture;
}

std::shared_ptr<engine::Texture> VuldoPresentationTextureStoreV01::CreateIndexZeroCutoutTexture(
    const std::shared_ptr<engine::Texture>& source, std::string_view name) {
  RequireArgument(source != nullptr, "source");
  // The source texture cache goes first, since its textures have no entry in texture_source_paths_
  // and would fail the check below.
  if (auto cutout = source_textures_.TryLoadIndexZeroCutout(source, name)) return cutout;
  const auto known = texture_source_paths_.find(source->Serial());
  RequireData(known != texture_source_paths_.end(), "CUTOUT_SOURCE_PATH_MISSING:{}", source->Name());
  const Source& file = known->second;
  // The wrap mode is read from `source` now, so a changed wrap leads to another cut-out. `name` is
  // not part of the key: a later call with another name gets the first texture under its first
  // name.
  std::string key = CacheKey(file.ResolvedPath, source->Wrap());
  key.push_back('\0');
  key += CutoutSuffix;
  if (const auto cached = index_zero_cutout_cache_.find(key); cached != index_zero_cutout_cache_.end())
    return cached->second;

  std::optional<RgbaImage> image = TryDecode(file.ResolvedPath);
  RequireData(image.has_value(), "CUTOUT_PNG_DECODE_FAILED:{}", file.ResolvedPath);
  // Decoded afresh from the file, so `source` keeps its black pixels for the materials that draw
  // it opaque.
  std::shared_ptr<engine::Texture> cutout = engine::Texture::FromImage(*image);
  std::vector<std::uint8_t> rgba(cutout->Pixels().begin(), cutout->Pixels().end());
  ClearPureBlack(rgba);
  cutout->SetPixels(std::move(rgba));
  cutout->SetName(std::string(name));
  cutout->SetSampling(VuldoSourcePresentationTextureCacheV01::SamplingForSurface(file.AssetKey));
  cutout->SetWrap(source->Wrap());
  index_zero_cutout_cache_[key] = cutout;
  return cutout;
}

std::shared_ptr<engine::Texture> VuldoPresentationTextureStoreV01::RequireOriginalBoatTexture(
    std::string_view source_member) {
  const std::string session = VuldoDirectSourceRuntimeV01::Current().SourceSessionIdentity();
  // The old session's textures go before the lookup, so the same member name cannot bring back a
  // picture of another player's copy. Textures already handed out live on through their shared
  // pointers.
  if (boat_texture_source_session_ != session) {
    boat_texture_cache_.clear();
    boat_texture_source_session_ = session;
  }
  if (const auto cached = boat_texture_cache_.find(source_member); cached != boat_texture_cache_.end())
    return cached->second;

  const VuldoOriginalBoatVisualProductV01 visual =
      VuldoOriginalVisualsV01::RequireActiveOriginalBoatVisual(source_member);
  // The session may change between the reading above and the decoding; failing here keeps such a
  // picture out of the cache.
  RequireData(visual.SourceSessionIdentity == session, "ORIGINAL_BOAT_TEXTURE_SESSION_CHANGED");
  auto texture = std::make_shared<engine::Texture>(visual.Width, visual.Height,
                                                   FlipRows(visual.Rgba32, visual.Width, visual.Height));
  texture->SetName("SOURCE_BOAT_" + ReplaceAll(visual.SourceMember, ".", "_"));
  texture->SetFilter(engine::TextureFilter::Point);
  texture->SetWrap(engine::TextureWrap::Clamp);
  boat_texture_cache_[visual.SourceMember] = texture;
  return texture;
}

bool VuldoPresentationTextureStoreV01::IsSourceBoatTextureIdentity(std::string_view identity) {
  // Case counts here, unlike in the boat cache: "boatside.img#frame:0" gives false.
  return identity == "BOATQURT.IMG#frame:0" || identity == "BOATSIDE.IMG#frame:0";
}

}  // namespace vuldo
