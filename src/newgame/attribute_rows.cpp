/*
 * Holds the fixed table that ties eight attribute rows to their ids, names and layout numbers, and
 * applies point changes through it. `Apply` validates the table against the game's registry,
 * resolves the attribute id to its stable name, lets the character creation runtime make the
 * change, then compares the draft with a copy taken beforehand. The table is constant and shared,
 * so the lookups return references that stay valid for the whole program.
 */
#include "newgame/attribute_rows.h"

#include <algorithm>
#include <set>

#include "base/containers/enum_names.h"
#include "base/error.h"

namespace vuldo {

namespace VuldoAttributeRowBindingRegistryV02 {

namespace {

// Successive rows lie 8 apart in both computed positions: row 0 gives 52 and 48, row 7 gives 108
// and 104.
constexpr VuldoAttributeRowBindingV02 Row(std::int32_t row, VuldoAttributeIdV01 id,
                                          std::string_view stable_id, std::string_view label) {
  return {row, id, stable_id, label, 10, 26, 52 + 8 * row, 38, 48 + 8 * row, 8, 8};
}

}  // namespace

// Each entry's row number must equal its place in the array, because `ByRow` uses the row as the
// index.
const std::array<VuldoAttributeRowBindingV02, 8>& Rows() {
  using A = VuldoAttributeIdV01;
  static constexpr std::array<VuldoAttributeRowBindingV02, 8> rows = {
      Row(0, A::Strength, "Strength", "ST"),
      Row(1, A::Intelligence, "Intelligence", "IN"),
      Row(2, A::Willpower, "Willpower", "WI"),
      Row(3, A::Agility, "Agility", "AG"),
      Row(4, A::Speed, "Speed", "SP"),
      Row(5, A::Endurance, "Endurance", "EN"),
      Row(6, A::Personality, "Personality", "PE"),
      Row(7, A::Luck, "Luck", "LU"),
  };
  return rows;
}

const VuldoAttributeRowBindingV02& ByRow(std::int32_t row) {
  RequireInRange(row >= 0 && row < 8, "row");
  return Rows()[static_cast<std::size_t>(row)];
}

const VuldoAttributeRowBindingV02& ById(VuldoAttributeIdV01 id) {
  const auto& rows = Rows();
  const auto count =
      std::count_if(rows.begin(), rows.end(), [&](const auto& row) { return row.AttributeId == id; });
  // Exactly one match is required, so a missing id and a repeated id both fail here, and the
  // search below always finds its row.
  RequireOperation(count == 1, "Attribute row registry has no single row for attribute {}.", EnumName(id));
  return *std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.AttributeId == id; });
}

// Tests that the table is consistent in itself and that each of its names exists in the registry.
// The order of `registry_order` is not compared, and further names in it are accepted.
void ValidateAgainst(const std::vector<std::string>& registry_order) {
  const auto& rows = Rows();
  std::set<VuldoAttributeIdV01> ids;
  std::set<std::string_view> stableIds;
  for (const auto& row : rows) {
    ids.insert(row.AttributeId);
    stableIds.insert(row.StableId);
  }
  // Sets drop repeats, so two rows sharing an id or a name would leave a set with seven members
  // and fail.
  RequireData(rows.size() == 8 && ids.size() == 8 && stableIds.size() == 8,
              "Attribute row registry must bind eight unique source attributes.");
  for (const auto& row : rows) {
    RequireData(std::find(registry_order.begin(), registry_order.end(), row.StableId) != registry_order.end(),
                "Attribute row {} references absent registry ID {}.", row.RowIndex, row.StableId);
    // `Apply` turns an id into a name through this table, so a mismatch would direct points to
    // another attribute than the one asked for.
    RequireData(EnumName(row.AttributeId) == row.StableId,
                "Attribute enum and stable ID disagree for row {}.", row.RowIndex);
  }
}

}  // namespace VuldoAttributeRowBindingRegistryV02

namespace VuldoAttributeAllocationTransactionV02 {

bool Apply(const VuldoGlobalRpgRegistryV01& registry, VuldoCharacterCreationDraftV01& draft,
           VuldoAttributeIdV01 attribute_id, std::int32_t delta) {
  VuldoAttributeRowBindingRegistryV02::ValidateAgainst(registry.Attributes);
  if (!draft.CandidateRpgState) return false;
  // Copied before the call, since `Allocate` changes the draft in place and the checks below need
  // the old values and the old pool.
  const EncodedAttributeMap before = draft.CandidateRpgState->AttributesEncoded;
  const std::int32_t pool = draft.AttributePool;
  const std::string attribute(VuldoAttributeRowBindingRegistryV02::ById(attribute_id).StableId);
  // A refused allocation is an ordinary `false`; the checks below apply to accepted ones and raise
  // instead.
  if (!VuldoCharacterCreationRuntimeV01::Allocate(registry, draft, attribute, delta)) return false;

  std::vector<std::string> changed;
  for (const auto& [name, value] : draft.CandidateRpgState->AttributesEncoded) {
    const auto old = before.find(name);
    // A name that was absent before counts as 0, so a new entry is a change only if its value is
    // not zero.
    if ((old == before.end() ? 0 : old->second) != value) changed.push_back(name);
  }
  // The list must hold this one name: a second changed attribute fails, and so does an accepted
  // call that changed nothing.
  RequireOperation(changed == std::vector<std::string>{attribute},
                   "Attribute allocation changed a row other than its explicit AttributeId owner.");
  // Raising costs points and lowering returns them: from a pool of 10, a delta of 2 must leave 8
  // and a delta of -1 must leave 11.
  RequireOperation(draft.AttributePool == pool - delta,
                   "Attribute allocation and bonus-point transaction diverged.");
  return true;
}

}  // namespace VuldoAttributeAllocationTransactionV02
}  // namespace vuldo
