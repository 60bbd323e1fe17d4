/*
 * Builds the normalized key that names a piece of content, together with its text form and hash.
 * Normalizing happens once, in the constructor, so text and hash work on the same stored form.
 */
#include "content/service/content_key.h"

#include <array>

#include "base/text/case.h"
#include "base/text/strings.h"
#include "base/text/unicode.h"
#include "base/text/utf.h"

namespace vuldo {
namespace {

// Indexed by the enumerator's number, so the order must follow the values of `VuldoContentKind`.
constexpr std::array<std::string_view, 8> kKindNames = {"RawSource", "Map",  "Texture",      "Material",
                                                        "Audio",     "Text", "Presentation", "Other"};

std::size_t Combine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

}  // namespace

std::string ContentKindName(VuldoContentKind kind) {
  const auto value = static_cast<std::int32_t>(kind);
  if (value >= 0 && value < static_cast<std::int32_t>(kKindNames.size())) {
    return std::string(kKindNames[static_cast<std::size_t>(value)]);
  }
  // A value outside the table is written as its number, such as "8", instead of reading past the
  // end.
  return std::to_string(value);
}

// Turns " maps\a1 " into "MAPS/A1", so spellings that differ in case, slashes or outer blanks give
// one key.
std::string VuldoContentKey::NormalizeComponent(std::string_view value) {
  std::string normalized = ToUpper(ReplaceAll(Trim(value), "\\", "/"));
  // `NextCodePoint` moves `position` forward itself, which is why the loop has no step.
  for (std::size_t position = 0; position < normalized.size();) {
    RequireArgument(!IsControl(NextCodePoint(normalized, position)), "value",
                    "Vuldo content key contains a control character.");
  }
  return normalized;
}

VuldoContentKey::VuldoContentKey(VuldoContentKind kind, std::string_view asset_id, std::string_view variant)
    : kind_(kind) {
  RequireArgument(!IsBlank(asset_id), "assetId", "Vuldo content asset ID is required.");
  asset_id_ = NormalizeComponent(asset_id);
  // A blank variant stays empty, the same as none given.
  if (!IsBlank(variant)) variant_ = NormalizeComponent(variant);
}

std::string VuldoContentKey::ToString() const {
  std::string text = ContentKindName(kind_) + ":" + asset_id_;
  if (!variant_.empty()) text += ":" + variant_;
  return text;
}

}  // namespace vuldo

std::size_t std::hash<vuldo::VuldoContentKey>::operator()(const vuldo::VuldoContentKey& key) const noexcept {
  std::size_t seed = std::hash<std::int32_t>{}(static_cast<std::int32_t>(key.Kind()));
  // `Combine` depends on order, so swapping asset and variant normally changes the hash.
  seed = vuldo::Combine(seed, std::hash<std::string>{}(key.AssetId()));
  return vuldo::Combine(seed, std::hash<std::string>{}(key.Variant()));
}
