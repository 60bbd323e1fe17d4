// Door key ids: the classic data names keys from 1, the game from 0.
#pragma once

#include <cstdint>

namespace vuldo::VuldoDoorKeyRuntimeV01 {

// originalId - 1; an original id of 0 or less is an argument-out-of-range error ("originalId").
std::int32_t ResolveKeyId(std::int32_t original_id);
// 0..254, except 196.
constexpr bool IsValidKeyId(std::int32_t key_id) { return key_id >= 0 && key_id <= 254 && key_id != 196; }

}  // namespace vuldo::VuldoDoorKeyRuntimeV01
