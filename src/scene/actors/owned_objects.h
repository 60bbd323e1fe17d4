// Removing a generated population object at once: it is deactivated, taken off its parent and destroyed, so
// that a search under the population root in the same frame no longer finds it.
#pragma once

#include "engine/scene/node.h"

namespace vuldo {

// Nothing for null.
void DestroyOwnedObject(engine::Node* value);

}  // namespace vuldo
