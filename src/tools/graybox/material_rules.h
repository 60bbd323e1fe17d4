// How graybox surfaces are coloured and named: the stable hash, the colour of each role, the key colour that
// tells neighbouring materials apart, and the cache keys and names of generated materials. Engine-free; the
// material cache applies them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/graybox/graybox_settings.h"

namespace vuldo::VuldoGrayboxMaterialRules {

// 32-bit FNV-1a over the text's UTF-16 code units: "abc" gives 1A47E90B.
std::uint32_t ComputeStableHash(std::string_view text);
// Eight upper-case hexadecimal digits.
std::string Hex8(std::uint32_t value);

enum class RoleGroup : std::uint8_t { Wall, Floor, Door, Chasm, Transition, Marker };
RoleGroup GroupOf(std::string_view role);
VuldoGrayboxColor RoleColor(std::string_view role);
VuldoGrayboxColor ResolveMaterialKeyColor(std::string_view key, std::string_view role, std::string_view mode);
// The override setting of the role's group, when set.
const std::optional<VuldoGrayboxColor>& OverrideFor(const VuldoGrayboxSettings& settings,
                                                    std::string_view role);

std::string RoleCacheKey(std::string_view role);
std::string RoleMaterialName(std::string_view role);
std::string KeyCacheKey(std::string_view key, std::string_view role, std::string_view mode);
std::string KeyMaterialName(std::string_view key, std::string_view role, std::string_view mode);
// H is the hash of the normalised replacement path, as eight digits.
std::string ReplacementCacheKey(std::string_view key, std::string_view role, std::string_view path_hash);
std::string ReplacementMaterialName(std::string_view key, std::string_view role, std::string_view path_hash);

// "None" for a blank value; every character but letters, digits, "-" and "_" becomes "_".
std::string SanitizeNameToken(const std::optional<std::string>& value);

}  // namespace vuldo::VuldoGrayboxMaterialRules
