// Revealing the automap around the player, and the history of visited levels.
//
// Exploration is kept per map in its persistent state as a grade per cell id, 7 (dim), 14 or 21 (full),
// beside the explored cell ids that older saves carry alone; every reveal adds the cells it touches to both.
// Grades only rise. In settlements, interiors and the wilderness the first reveal shows the whole level; in
// dungeons a fixed 9 x 9 kernel around the player's cell does, brighter to the north than to the south.
//
// A reveal reads the normalized package and its cell index directly. The shell reveals when the player's
// map, level or cell changes. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "maps/model/package.h"
#include "maps/state/world_state.h"
#include "world/automap/automap_records.h"

namespace vuldo {

// The levels of one map whose whole-level reveal is complete, so that a later reveal on them need not walk
// them again. Not saved: keep one beside the map's persistent state, and drop it whenever that state is
// replaced (a load, a rollback).
struct VuldoAutomapRevealMarksV02 {
  std::string MapId;
  std::unordered_set<std::string> FullyRevealedLevelIds;
};

// Limits warnings about refused reveals to one per new signature. A fresh one for each new or loaded game.
class VuldoAutomapUnsupportedWarningLatchV02 {
 public:
  // A supported result clears the latch; an unsupported one is reported, with diagnostics on, only when its
  // signature differs from the last one reported.
  bool ShouldReport(const VuldoAutomapRevealResultV02& result, bool development_diagnostics);
  const std::string& UnsupportedSignature() const { return unsupported_signature_; }

 private:
  std::string unsupported_signature_;
};

namespace VuldoGenericAutomapTopologyV02 {

inline constexpr std::uint8_t RevealGradeDim = VuldoAutomapRevealGradeDim;
inline constexpr std::uint8_t RevealGradeMedium = VuldoAutomapRevealGradeMedium;
inline constexpr std::uint8_t RevealGradeFull = VuldoAutomapRevealGradeFull;

// Rows from north (dy -4) to south (dy +4), columns from west to east; 0 leaves the cell alone.
inline constexpr std::array<std::uint8_t, 81> RevealKernelV31 = {
    0, 0, 0,  7,  7,  7,  0,  0, 0,  //
    0, 7, 7,  14, 14, 14, 7,  7, 0,  //
    0, 7, 14, 14, 14, 14, 14, 7, 0,  //
    7, 7, 14, 21, 21, 21, 14, 7, 7,  //
    7, 7, 14, 21, 21, 21, 14, 7, 7,  //
    7, 7, 14, 21, 21, 21, 14, 7, 7,  //
    0, 7, 14, 14, 14, 14, 14, 7, 0,  //
    0, 7, 7,  7,  7,  7,  7,  7, 0,  //
    0, 0, 0,  7,  7,  7,  0,  0, 0,  //
};
// How many cells the kernel reaches from the player's cell each way.
inline constexpr std::int32_t RevealKernelReach = 4;
static_assert(RevealKernelV31.size() == (2 * RevealKernelReach + 1) * (2 * RevealKernelReach + 1));

// Reveals around the player at (x, y) in classic world units, 128 a cell; changes only the state's grades
// and explored ids. A position outside the level's cells or on a cell that cannot be stood on is reported in
// the result and changes nothing. Key not found "Automap level {id} is not registered for {map}." for a
// blank or unknown level; invalid operation "AUTOMAP_PERSISTENT_MAP_OWNER_MISMATCH" for another map's state;
// the coordinate bridge's failure; the package index's failure for two cells at one place; key not found
// "Automap level {id} has no normalized cell registry." for a level without cells.
VuldoAutomapRevealResultV02 TryRevealCurrentCell(const VuldoNormalizedMapPackage& package,
                                                 std::string_view level_id,
                                                 VuldoPersistentMapStateV01& persistent_state, std::int32_t x,
                                                 std::int32_t y, VuldoAutomapRevealMarksV02* marks = nullptr);
// The cell id; an unaccepted result is an invalid-operation error with its diagnostic code.
std::string RevealCurrentCell(const VuldoNormalizedMapPackage& package, std::string_view level_id,
                              VuldoPersistentMapStateV01& persistent_state, std::int32_t x, std::int32_t y);
// Moves the level to the end of the history (or appends it) and keeps the last 16.
void RecordVisitedLevel(std::vector<VuldoAutomapVisitedLevelV02>& history, std::string_view map_id,
                        std::string_view level_id, std::int64_t visit_sequence);

}  // namespace VuldoGenericAutomapTopologyV02
}  // namespace vuldo
