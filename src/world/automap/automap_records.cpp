/*
 * Turns a refused reveal into text: a diagnostic code that tells the two refusals apart, and a
 * signature by which the same refusal at the same cell is recognised again; accepted results give
 * empty strings.
 */
#include "world/automap/automap_records.h"

#include <fmt/format.h>

namespace vuldo {

std::string VuldoAutomapRevealResultV02::DiagnosticCode() const {
  switch (Status) {
    case VuldoAutomapRevealStatusV02::Nontraversable:
      return "CANONICAL_PLAYER_ON_NONTRAVERSABLE_AUTOMAP_CELL:" + CellId;
    case VuldoAutomapRevealStatusV02::OutsideTopology:
      return fmt::format("CANONICAL_PLAYER_OUTSIDE_AUTOMAP_TOPOLOGY:{}:{}:{}", LevelId, CellX, CellY);
    default:
      return {};
  }
}

std::string VuldoAutomapRevealResultV02::UnsupportedSignature() const {
  if (!Unsupported()) return {};
  return fmt::format("{}|{}|{}|{}|{}", MapId, LevelId, EnumName(Status), CellX, CellY);
}

}  // namespace vuldo
