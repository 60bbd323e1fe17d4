// The saved form of the item state, and the two checks that every item state must pass.
//
// The document is camelCase JSON, indented by two spaces, enumerations by name, every member present and
// absent values as null. Seeds and random states are written as exact 64-bit integers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rules/items/item_definition.h"
#include "rules/items/item_state.h"

namespace vuldo::VuldoItemPersistenceV01 {

// The shape check with `production`, then the document.
std::string Save(const VuldoItemRuntimeStateV01& state, bool production = false);
// Reads a document and runs the shape check without production rules; the catalog check is not run. The
// text null is the invalid-operation error "EMPTY_ITEM_SAVE"; text that is no document is invalid data.
VuldoItemRuntimeStateV01 Load(std::string_view text);
// Schema, capacity, live item ids, world record and container ids, door-key records, and with `production`
// review-only items; each refusal is an invalid-operation error with its code.
void ValidateShape(const VuldoItemRuntimeStateV01& state, bool production = false);
// The catalog check, the shape check, then quantities, conditions, charges and equipment against the catalog.
void Validate(const VuldoItemRuntimeStateV01& state, const VuldoItemCatalogV01& catalog,
              bool production = false);
// The live items: the inventory's, those of world records neither collected nor door keys, then the contents
// of every container in order.
std::vector<const VuldoItemInstanceV01*> AllItems(const VuldoItemRuntimeStateV01& state);

}  // namespace vuldo::VuldoItemPersistenceV01
