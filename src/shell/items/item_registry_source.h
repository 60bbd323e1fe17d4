// Where the running game reads the item registry and the creature loot profiles: the on-demand content of
// the activated copy, which makes each registry from the classic executable the first time it is asked for.
#pragma once

#include "rules/items/item_registry_loader.h"

namespace vuldo {

class VuldoContentContext;

// A registry's text by resource id through the content request of "ItemRuntime/Resources/" + id + ".json";
// none when the content has no such asset. Other failures of the request are its own errors. `content` must
// outlive the source.
VuldoItemPrismAdapterV01::RegistrySource ContentItemRegistrySource(VuldoContentContext& content);

}  // namespace vuldo
