// The world graph compiler: proves from the loaded world that every active location leads into a map, every
// transition resolves, level transitions pair up, interiors have their way in and out, and every map can be
// reached; and compiles that into the graph, the three reports and the atlas review index. Faults of the
// input's structure stop it with a coded invalid-data error; faults of single transitions are reported and
// make the result "FAIL". Reads and writes nothing; no state; any thread.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tools/world_graph/world_graph_records.h"

namespace vuldo::VuldoCompleteWorldGraphCompilerV01 {

inline constexpr std::string_view CompilerId = VuldoWorldGraphV01::CompilerId;
// The destination id of the starting dungeon's exit, whose homeland is chosen at run time.
inline constexpr std::string_view ShiftGateDestinationAlgorithmId =
    "VULDO-STARTING-DUNGEON-SHIFT-GATE-HOMELAND-DESTINATION-V01";
inline constexpr std::string_view StartingDungeonMapId = "VULDO-MAP-STARTING-DUNGEON-0001";
// The two system records of the central province: active in the source, bound to no map. Sorted.
inline constexpr std::array<std::string_view, 2> CastrelSystemRecordIds = {"VULDO-LOCATION-P08-S32",
                                                                           "VULDO-LOCATION-P08-S33"};

struct CellDestination {
  std::string MapId;
  std::string LevelId;
  std::string CellId;
};
struct ArrivalDestination {
  std::string MapId;
  std::string ArrivalId;
};
struct RuntimeReturn {
  std::string ParentMapId;
  std::string InteriorMapId;
};

// Whether the id is one of `CastrelSystemRecordIds`.
bool IsCastrelSystemRecord(std::string_view location_id);
// "level:cell:CC:RR" with at least two digits each.
CellDestination ParseCellDestination(std::string_view destination_id);
// "map:arrival:name", the marker once.
ArrivalDestination ParseArrivalDestination(std::string_view destination_id);
// "parent:runtime-return:interior", the marker once.
RuntimeReturn ParseRuntimeReturn(std::string_view destination_id);

VuldoCompleteWorldGraphCompilationV01 Compile(const VuldoCompleteWorldGraphInputV01& input);

}  // namespace vuldo::VuldoCompleteWorldGraphCompilerV01
