/*
 * Pure functions that decide how a surface looks and what its material is called. A role is first
 * reduced to a group, which selects both the base colour and the override setting; the key's hash
 * then shifts that base colour. The same hash shortens cache keys into names, so a change to it
 * alters generated colours and names together.
 */
#include "tools/graybox/material_rules.h"

#include <algorithm>
#include <array>

#include "base/text/strings.h"
#include "base/text/utf.h"

namespace vuldo::VuldoGrayboxMaterialRules {
namespace {

bool In(std::string_view role, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), role) != names.end();
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Maps 0 to -1 and 255 to 1. No byte gives exactly 0; 127 and 128 come closest.
float ToSignedUnit(std::uint32_t byte) { return static_cast<float>(byte) / 255.0f * 2.0f - 1.0f; }

}  // namespace

// Each UTF-16 unit is mixed in whole, so ASCII text hashes as it would byte by byte, but other
// text does not. The multiplication relies on unsigned wrap-around. Empty text returns the
// starting value.
std::uint32_t ComputeStableHash(std::string_view text) {
  std::uint32_t hash = 0x811C9DC5u;
  for (const char16_t unit : ToUtf16(text)) {
    hash ^= static_cast<std::uint32_t>(unit);
    hash *= 16777619u;
  }
  return hash;
}

std::string Hex8(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  // Fills from the right, lowest four bits first, so small values keep their leading zeros: 26
  // gives "0000001A".
  for (int i = 7; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return text;
}

// Matching is exact and case-sensitive; a role not listed here, even an empty one, counts as a
// marker.
RoleGroup GroupOf(std::string_view role) {
  if (In(role, {"StaticWall", "DiagonalWall", "RaisedPlatform", "Side", "TransparentWall", "StaticCeiling",
                "Ceiling", "EdgeWall"}))
    return RoleGroup::Wall;
  if (In(role, {"Floor", "StaticFloor"})) return RoleGroup::Floor;
  if (role == "Door") return RoleGroup::Door;
  if (In(role, {"Chasm", "ChasmSurface"})) return RoleGroup::Chasm;
  if (In(role, {"LevelUpTransition", "LevelDownTransition"})) return RoleGroup::Transition;
  return RoleGroup::Marker;
}

VuldoGrayboxColor RoleColor(std::string_view role) {
  switch (GroupOf(role)) {
    case RoleGroup::Wall:
      return {0.47f, 0.43f, 0.36f, 1.0f};
    case RoleGroup::Floor:
      return {0.42f, 0.44f, 0.40f, 1.0f};
    case RoleGroup::Door:
      return {0.36f, 0.22f, 0.12f, 1.0f};
    case RoleGroup::Chasm:
      return {0.06f, 0.11f, 0.14f, 1.0f};
    case RoleGroup::Transition:
      return {0.12f, 0.34f, 0.58f, 1.0f};
    case RoleGroup::Marker:
      break;
  }
  return {0.62f, 0.50f, 0.20f, 1.0f};
}

// The hash's three low bytes each move one channel by up to 0.16. Key "abc" hashes to 1A47E90B, so
// bytes 0B, E9 and 47 turn the floor's 0.42, 0.44, 0.40 into about 0.27, 0.57, 0.33. Clamping
// matters for dark bases such as the chasm's red of 0.06.
VuldoGrayboxColor ResolveMaterialKeyColor(std::string_view key, std::string_view role,
                                          std::string_view mode) {
  VuldoGrayboxColor c = RoleColor(role);
  const std::uint32_t h = ComputeStableHash(key);
  c.R = Clamp01(c.R + ToSignedUnit(h & 0xFF) * 0.16f);
  c.G = Clamp01(c.G + ToSignedUnit((h >> 8) & 0xFF) * 0.16f);
  c.B = Clamp01(c.B + ToSignedUnit((h >> 16) & 0xFF) * 0.16f);
  // Blends in 35% of a fixed pink after the key shift, so different keys still differ. The "abc"
  // floor becomes about 0.46, 0.47, 0.44.
  if (mode == "Unsupported") {
    c.R = Clamp01(0.82f * 0.35f + c.R * 0.65f);
    c.G = Clamp01(0.28f * 0.35f + c.G * 0.65f);
    c.B = Clamp01(0.64f * 0.35f + c.B * 0.65f);
  }
  c.A = 1.0f;
  return c;
}

// Returns a reference into `s`, so the settings must outlive its use.
const std::optional<VuldoGrayboxColor>& OverrideFor(const VuldoGrayboxSettings& s, std::string_view role) {
  switch (GroupOf(role)) {
    case RoleGroup::Wall:
      return s.WallMaterial;
    case RoleGroup::Floor:
      return s.FloorMaterial;
    case RoleGroup::Door:
      return s.DoorMaterial;
    case RoleGroup::Chasm:
      return s.ChasmMaterial;
    case RoleGroup::Transition:
      return s.TransitionMaterial;
    case RoleGroup::Marker:
      break;
  }
  return s.MarkerMaterial;
}

std::string RoleCacheKey(std::string_view role) { return "role:" + std::string(role); }
std::string RoleMaterialName(std::string_view role) { return "Vuldo Graybox " + std::string(role); }

// The material legend builds its entry key in this same format, so an entry's hash matches the one
// in the generated material's name. Change both together.
std::string KeyCacheKey(std::string_view key, std::string_view role, std::string_view mode) {
  return "key:" + std::string(key) + "|role:" + std::string(role) + "|mode:" + std::string(mode);
}

std::string KeyMaterialName(std::string_view key, std::string_view role, std::string_view mode) {
  return "Vuldo Graybox " + std::string(role) + " " + Hex8(ComputeStableHash(KeyCacheKey(key, role, mode)));
}

std::string ReplacementCacheKey(std::string_view key, std::string_view role, std::string_view path_hash) {
  return "replacement:" + std::string(key) + "|role:" + std::string(role) + "|path:" + std::string(path_hash);
}

std::string ReplacementMaterialName(std::string_view key, std::string_view role, std::string_view path_hash) {
  return "Vuldo Replacement " + std::string(role) + " " +
         Hex8(ComputeStableHash(ReplacementCacheKey(key, role, path_hash)));
}

// Works on bytes, so a two-byte UTF-8 letter becomes two underscores. Different values can give
// one token: "a b" and "a.b" both become "a_b".
std::string SanitizeNameToken(const std::optional<std::string>& value) {
  if (!value || IsBlank(*value)) return "None";
  std::string token = *value;
  for (char& c : token) {
    const bool keep =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!keep) c = '_';
  }
  return token;
}

}  // namespace vuldo::VuldoGrayboxMaterialRules
