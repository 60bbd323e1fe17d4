/*
 * Rejects non-positive ids before subtracting, so 1 gives 0 and no result is negative.
 */
#include "rules/items/door_keys.h"

#include "base/error.h"

namespace vuldo::VuldoDoorKeyRuntimeV01 {

std::int32_t ResolveKeyId(std::int32_t original_id) {
  RequireInRange(original_id > 0, "originalId");
  return original_id - 1;
}

}  // namespace vuldo::VuldoDoorKeyRuntimeV01
