/*
 * Checks and shapes the values that presentation assets are built from. The JSON readers fail with
 * invalid data on a bad string, the hash reader building on the plain one, and small helpers make
 * names and fixture entries.
 */
#include "scene/presentation/asset_rules.h"

#include <algorithm>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo::VuldoHydratedMapAssetsV01 {
namespace {

bool IsAsciiLetterOrDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// The message goes in as an argument, so braces in it are not read as format fields.
void Require(bool condition, std::string_view message) { RequireData(condition, "{}", message); }

const std::string& RequiredString(const json::Value& owner, std::string_view property) {
  const json::Value* value = owner.IsObject() ? owner.Find(property) : nullptr;
  RequireData(value != nullptr && value->IsString(), "LAZY_MAP_PRESENTATION_STRING_REQUIRED:{}", property);
  RequireData(!IsBlank(value->AsString()), "LAZY_MAP_PRESENTATION_STRING_EMPTY:{}", property);
  // The reference points into the JSON value, which must outlive its use.
  return value->AsString();
}

const std::string& RequiredSha256(const json::Value& owner, std::string_view property) {
  const std::string& value = RequiredString(owner, property);
  RequireData(IsLowerHexSha256(value), "LAZY_MAP_PRESENTATION_SHA256_INVALID:{}", property);
  return value;
}

// Only trailing underscores go: "#a.b." gives "_A_B", and a value without letters or digits gives
// an empty name.
std::string SafeName(std::string_view value) {
  std::string name = ToUpper(value);
  for (char& c : name)
    if (!IsAsciiLetterOrDigit(static_cast<unsigned char>(c))) c = '_';
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

VuldoPresentationFixtureEntryV01 Fixture(std::string source, std::string texture, std::int32_t width,
                                         std::int32_t height, std::int32_t y_offset, bool collider) {
  // The empty second member is the level, so a level lookup takes this entry only when no
  // candidate of that level fits.
  return {std::move(source), {}, std::move(texture), width, height, y_offset, collider};
}

}  // namespace vuldo::VuldoHydratedMapAssetsV01
