/*
 * Decodes classic pictures through the visual provider and keeps them as textures for as long as
 * one content service lasts. `Load` normalizes the keys, requests only what is not cached, checks
 * the products, flips their rows and records each texture's serial. `TryLoadIndexZeroCutout`
 * depends on that record: it goes from serial back to key, so it works only for textures that
 * `Load` made earlier. The sampling rules use no cached state and look at the file name alone.
 */
#include "scene/presentation/source_texture_cache.h"

#include <algorithm>
#include <set>

#include "base/error.h"
#include "base/memory/map_region.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "content/runtime/direct_source_runtime.h"
#include "visuals/provider.h"

namespace vuldo {
namespace {

using Product = VuldoRuntimeVisualProductV01;

// Written in upper case because they are compared with an upper-case stem. The match is at the
// start only, so "TEQ_" does not cover "T_TEQ_" and both are listed.
constexpr std::string_view SignPrefixes[] = {"T_TEQ_", "T_TMU_", "TEQ_", "TEQD_", "TMU_", "TMUD_"};

std::string UpperStem(std::string_view key) { return ToUpper(FileStem(key)); }

bool ValidProduct(const Product* product, std::string_view key, std::string_view session) {
  if (product == nullptr || product->Width < 1 || product->Height < 1 || product->Rgba32 == nullptr)
    return false;
  // Worked in 64 bits: a 32768 × 32768 picture needs 4294967296 bytes, which 32 bits cannot hold.
  const std::uint64_t expected = std::uint64_t(product->Width) * std::uint64_t(product->Height) * 4;
  // The key is compared without case since the request was lower-cased, while the session identity
  // must match exactly.
  return product->Rgba32->size() == expected && EqualsIgnoreCase(product->AssetKey, key) &&
         product->SourceSessionIdentity == session;
}

// `name` is only a label; sampling follows `sampling_key`. A cut-out under any name is therefore
// still sampled as the door or sign it came from.
std::shared_ptr<engine::Texture> MakeTexture(std::int32_t width, std::int32_t height,
                                             std::vector<std::uint8_t> rgba, std::string name,
                                             std::string_view sampling_key, engine::TextureWrap wrap) {
  auto texture = std::make_shared<engine::Texture>(width, height, std::move(rgba));
  texture->SetName(std::move(name));
  texture->SetSampling(VuldoSourcePresentationTextureCacheV01::SamplingForSurface(sampling_key));
  texture->SetWrap(wrap);
  return texture;
}

}  // namespace

// Both separators count, and the dot is sought only after the last one: "maps.v1/WALL" gives
// "WALL" and "a/b.c.img" gives "b.c". A path that ends in a separator gives an empty stem.
std::string FileStem(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == path.npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != name.npos) name = name.substr(0, dot);
  return std::string(name);
}

std::vector<std::uint8_t> FlipRows(std::span<const std::uint8_t> rgba, std::int32_t width,
                                   std::int32_t height) {
  const std::size_t row = std::size_t(width) * 4;
  // Checked before copying, so that no row is read past the end of the input.
  RequireArgument(rgba.size() == row * std::size_t(height), "rgba");
  std::vector<std::uint8_t> flipped(rgba.size());
  // Row y goes to height - 1 - y: with three rows, 0 goes to 2, 1 stays and 2 goes to 0.
  for (std::int32_t y = 0; y < height; ++y)
    std::copy_n(rgba.begin() + std::ptrdiff_t(row * std::size_t(y)), row,
                flipped.begin() + std::ptrdiff_t(row * std::size_t(height - 1 - y)));
  return flipped;
}

// The test is on colour, not on a palette index: (0, 0, 0, 255) becomes (0, 0, 0, 0), while (1, 0,
// 0, 255) is left alone. Bytes after the last whole pixel are not touched.
void ClearPureBlack(std::span<std::uint8_t> rgba) {
  for (std::size_t at = 0; at + 3 < rgba.size(); at += 4)
    if (rgba[at] == 0 && rgba[at + 1] == 0 && rgba[at + 2] == 0) rgba[at + 3] = 0;
}

bool VuldoSourcePresentationTextureCacheV01::RequiresCrispSignSampling(std::string_view asset_key) {
  const std::string stem = UpperStem(asset_key);
  return std::any_of(std::begin(SignPrefixes), std::end(SignPrefixes),
                     [&](std::string_view prefix) { return stem.starts_with(prefix); });
}

// The words may stand anywhere in the stem, but folders do not count: "a/bigdoor2.img" is stable,
// "doors/wall.img" is not.
bool VuldoSourcePresentationTextureCacheV01::RequiresStableFixedSurfaceSampling(std::string_view asset_key) {
  const std::string stem = UpperStem(asset_key);
  return Contains(stem, "DOOR") || Contains(stem, "GATE") || RequiresCrispSignSampling(asset_key);
}

// Read from `SamplingForSurface`, as the anisotropy is, so the separate getters cannot disagree
// with what textures are given.
engine::TextureFilter VuldoSourcePresentationTextureCacheV01::FilterModeForSurface(
    std::string_view asset_key) {
  return SamplingForSurface(asset_key).Filter;
}

std::int32_t VuldoSourcePresentationTextureCacheV01::AnisotropyForSurface(std::string_view asset_key) {
  return SamplingForSurface(asset_key).Anisotropy;
}

engine::TextureSampling VuldoSourcePresentationTextureCacheV01::SamplingForSurface(
    std::string_view asset_key) {
  // Seen up close, a door keeps its texels as sharp as the wall about it; its mipmaps keep it from shimmering
  // from afar.
  if (RequiresStableFixedSurfaceSampling(asset_key)) return {engine::TextureFilter::Point, true, 0};
  return {};
}

// The maps compare keys byte by byte, so without this two spellings of one picture would be
// decoded and stored twice.
std::string VuldoSourcePresentationTextureCacheV01::NormalizeKey(std::string_view asset_key) {
  return ToLower(ReplaceAll(asset_key, "\\", "/"));
}

// Needs an active source, which `Load` checks first. Holding the old service by shared pointer
// keeps its address from being reused, so unequal pointers reliably mean a new service. The three
// maps are cleared together; a serial left behind would let a texture of the old service pass as
// current. Textures already handed out live on with their holders.
void VuldoSourcePresentationTextureCacheV01::CheckOwner() {
  std::shared_ptr<VuldoRuntimeContentService> service =
      VuldoDirectSourceRuntimeV01::Current().RuntimeContentService();
  if (service == source_owner_) return;
  textures_.clear();
  index_zero_cutouts_.clear();
  texture_keys_.clear();
  source_owner_ = std::move(service);
}

std::vector<std::shared_ptr<engine::Texture>> VuldoSourcePresentationTextureCacheV01::Load(
    const std::vector<std::string>& asset_keys, engine::TextureWrap wrap) {
  RequireOperation(VuldoDirectSourceRuntimeV01::Active(), "SOURCE_PRESENTATION_SESSION_REQUIRED");
  CheckOwner();

  std::vector<std::string> keys;
  keys.reserve(asset_keys.size());
  for (const std::string& key : asset_keys) keys.push_back(NormalizeKey(key));
  std::vector<std::string> missing;
  // Catches repeats within one request: "A.IMG" and "a.img" are decoded once, and both places in
  // the result get the same texture.
  std::set<std::string, std::less<>> seen;
  for (const std::string& key : keys)
    if (!textures_.contains({key, wrap}) && seen.insert(key).second) missing.push_back(key);

  if (!missing.empty()) {
    const auto products = VuldoRuntimeVisualContentProviderV01::RequireActiveVisualProducts(missing);
    // Products are matched to keys by position, so the counts must agree before any is read.
    RequireData(products.size() == missing.size(), "SOURCE_PRESENTATION_BATCH_COUNT_MISMATCH");
    const std::string session = VuldoDirectSourceRuntimeV01::Current().SourceSessionIdentity();
    // The cache keeps its textures for the rest of the game, not with the map whose build asked for them.
    const MapRegion::Outside outside;
    // Every texture is made before the first is stored. If the third product is bad, the first two
    // are dropped and the cache is as it was.
    std::vector<std::shared_ptr<engine::Texture>> made;
    made.reserve(missing.size());
    for (std::size_t i = 0; i < missing.size(); ++i) {
      const Product* product = products[i].get();
      RequireData(ValidProduct(product, missing[i], session), "SOURCE_PRESENTATION_PRODUCT_INVALID");
      made.push_back(MakeTexture(product->Width, product->Height,
                                 FlipRows(*product->Rgba32, product->Width, product->Height),
                                 FileStem(product->AssetKey), missing[i], wrap));
    }
    for (std::size_t i = 0; i < missing.size(); ++i) {
      textures_[{missing[i], wrap}] = made[i];
      texture_keys_[made[i]->Serial()] = {missing[i], wrap};
    }
  }

  std::vector<std::shared_ptr<engine::Texture>> result;
  result.reserve(keys.size());
  // `at` finds every key: each was cached before or has just been stored.
  for (const std::string& key : keys) result.push_back(textures_.at({key, wrap}));
  return result;
}

std::shared_ptr<engine::Texture> VuldoSourcePresentationTextureCacheV01::TryLoadIndexZeroCutout(
    const std::shared_ptr<engine::Texture>& source, std::string_view name) {
  if (source == nullptr || !VuldoDirectSourceRuntimeV01::Active()) return nullptr;
  // Compares owners without clearing anything; dropping a former service's textures is left to the
  // next `Load`.
  if (VuldoDirectSourceRuntimeV01::Current().RuntimeContentService() != source_owner_) return nullptr;
  const auto known = texture_keys_.find(source->Serial());
  if (known == texture_keys_.end()) return nullptr;
  const Key key = known->second;
  // Keyed by wrap mode as well, so the Repeat and Clamp textures of one picture each get their own
  // cut-out.
  if (const auto cached = index_zero_cutouts_.find(key); cached != index_zero_cutouts_.end())
    return cached->second;

  // The picture is requested again by its key; no pixels are read back from `source`.
  const auto products = VuldoRuntimeVisualContentProviderV01::RequireActiveVisualProducts({key.first});
  RequireData(products.size() == 1, "SOURCE_CUTOUT_PRODUCT_COUNT_MISMATCH");
  const Product* product = products[0].get();
  RequireData(
      ValidProduct(product, key.first, VuldoDirectSourceRuntimeV01::Current().SourceSessionIdentity()),
      "SOURCE_CUTOUT_PRODUCT_INVALID");
  // As in `Load`, the cut-out is cached beyond the current map and must not be made as part of it.
  const MapRegion::Outside outside;
  std::vector<std::uint8_t> rgba = FlipRows(*product->Rgba32, product->Width, product->Height);
  ClearPureBlack(rgba);
  auto cutout =
      MakeTexture(product->Width, product->Height, std::move(rgba), std::string(name), key.first, key.second);
  // The cut-out's serial is not added to `texture_keys_`, so passing a cut-out back in as a source
  // gives null.
  index_zero_cutouts_[key] = cutout;
  return cutout;
}

}  // namespace vuldo
