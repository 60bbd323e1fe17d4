// The eight attributes and how a character's attributes are held.
//
// An attribute is keyed by its English name, compared case-sensitively, and numbered 0..7 in the order below;
// an enumerator's name is its key. Values are the classic encoded bytes 0..255 (128 is 50 %, 255 is 100 %);
// the conversions to and from percent are in rule_math.h.
#pragma once

#include <cstdint>
#include <string>

#include "base/containers/enum_names.h"
#include "base/containers/ordered_map.h"

namespace vuldo {

enum class VuldoAttributeIdV01 : std::int32_t {
  Strength = 0,
  Intelligence = 1,
  Willpower = 2,
  Agility = 3,
  Speed = 4,
  Endurance = 5,
  Personality = 6,
  Luck = 7,
};
VULDO_ENUM(VuldoAttributeIdV01, Strength, Intelligence, Willpower, Agility, Speed, Endurance, Personality,
           Luck)

// Attribute name to encoded value, in insertion order (the registry's attribute order when a rule fills it).
using EncodedAttributeMap = OrderedMap<std::string, std::uint8_t>;

// The attribute's key: its enumerator name, or for a value that is no attribute its number as text, which
// matches no key.
inline std::string AttributeKey(VuldoAttributeIdV01 attribute) { return EnumToString(attribute); }

// The encoded value under `key`, or `fallback` when the map lacks it.
inline std::int32_t EncodedAttributeOr(const EncodedAttributeMap& attributes, const std::string& key,
                                       std::int32_t fallback = 0) {
  const auto it = attributes.find(key);
  return it == attributes.end() ? fallback : it->second;
}
inline std::int32_t EncodedAttributeOr(const EncodedAttributeMap& attributes, VuldoAttributeIdV01 attribute,
                                       std::int32_t fallback = 0) {
  return EncodedAttributeOr(attributes, AttributeKey(attribute), fallback);
}

}  // namespace vuldo
