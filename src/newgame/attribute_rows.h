// The eight attribute rows of the bonus-point screen, each bound to exactly one attribute, and one click on a
// row as a verified transaction: the points move through the creation rules, and then exactly the clicked
// attribute must have changed and the pool must have moved by exactly the points spent.
//
// The screen draws and hit-tests the rows from its own layout; the places kept here are the classic ones.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "newgame/character_creation.h"
#include "rules/rpg/attributes.h"
#include "rules/rpg/registry.h"

namespace vuldo {

struct VuldoAttributeRowBindingV02 {
  // 0..7, top to bottom.
  std::int32_t RowIndex = 0;
  VuldoAttributeIdV01 AttributeId = VuldoAttributeIdV01::Strength;
  std::string_view StableId;
  // The classic two-letter label.
  std::string_view SourceLabel;
  // Logical pixels of the 320×200 screen.
  std::int32_t LabelX = 0;
  std::int32_t ValueX = 0;
  std::int32_t LogicalY = 0;
  std::int32_t PlusX = 0;
  std::int32_t PlusY = 0;
  std::int32_t PlusWidth = 0;
  std::int32_t PlusHeight = 0;

  bool operator==(const VuldoAttributeRowBindingV02&) const = default;
};

namespace VuldoAttributeRowBindingRegistryV02 {

const std::array<VuldoAttributeRowBindingV02, 8>& Rows();

// Row 0..7, else an argument-out-of-range error for "row".
const VuldoAttributeRowBindingV02& ByRow(std::int32_t row);
// The one row of the attribute; none or several is an invalid-operation error.
const VuldoAttributeRowBindingV02& ById(VuldoAttributeIdV01 id);
// Every row's stable id must be an attribute of the rules registry and its attribute's own name.
void ValidateAgainst(const std::vector<std::string>& registry_order);

}  // namespace VuldoAttributeRowBindingRegistryV02

namespace VuldoAttributeAllocationTransactionV02 {

// One click: false when the creation rules refuse the points (nothing changed); an invalid-operation error
// when another attribute changed or the pool did not move by `delta`. When the click fills the last attribute
// while points remain, the creation rules give the rest up and this reports the divergence.
bool Apply(const VuldoGlobalRpgRegistryV01& registry, VuldoCharacterCreationDraftV01& draft,
           VuldoAttributeIdV01 attribute_id, std::int32_t delta);

}  // namespace VuldoAttributeAllocationTransactionV02
}  // namespace vuldo
