// The places a citizen can be asked about, and the lines of the "Where is..." menu.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vuldo {

struct VuldoCitizenWhereIsTargetV01 {
  // A building instance id, a transition destination id, an anchor id, or "UNRESOLVED:" and the label.
  std::string StableTargetId;
  // Empty when unresolved.
  std::string TargetCellId;
  // -1 when unresolved.
  std::int32_t TargetCellX = -1;
  std::int32_t TargetCellY = -1;
  std::int32_t LevelIndex = 0;
  // What the submenu lists and the automap mark reads.
  std::string DisplayName;
  // "north", "northeast" ... "northwest"; empty when unresolved.
  std::string Direction;
  // The classic distance estimate in cells; 0 when unresolved.
  std::int32_t ApproximateDistanceCells = 0;
  // A fixed answer in place of a direction template; empty for resolved targets.
  std::string ResponseOverride;

  bool Resolved() const { return TargetCellX >= 0; }
  bool operator==(const VuldoCitizenWhereIsTargetV01&) const = default;
};

// One line of the menu: it answers at once (`DirectTarget`) or opens a submenu of `NamedTargets`.
struct CitizenWhereIsMenuOptionV01 {
  std::string Label;
  std::optional<VuldoCitizenWhereIsTargetV01> DirectTarget;
  std::vector<VuldoCitizenWhereIsTargetV01> NamedTargets;

  bool operator==(const CitizenWhereIsMenuOptionV01&) const = default;
};

}  // namespace vuldo
