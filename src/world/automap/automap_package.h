// The compiled automap of one map: every cell of every level with its look on the automap, and the level's
// doors and transitions.
//
// Compiled from a normalized map package (automap_compiler.h) whenever the shell meets a map it has not
// compiled, and read-only from then on: reveals raise grades in the map's persistent state, and projections
// join the two. Ids are taken verbatim from the normalized package and compared ordinally; a cell shares its
// texts with the package's cell. The map package tools write it as indented JSON with snake-case keys; the
// game never reads that file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "base/text/shared_text.h"
#include "maps/model/automap_visual.h"

namespace vuldo {

inline constexpr std::string_view VuldoAutomapPackageSchemaId = "VULDO_GENERIC_AUTOMAP_TOPOLOGY_V02";
inline constexpr std::string_view VuldoAutomapCompilerId = "VULDO_AUTOMAP_COMPILER_V02";
inline constexpr std::string_view VuldoAutomapCompilerRevision =
    "VULDO_AUTOMAP_COMPILER_V02_REVISION_20260809_02";
inline constexpr std::string_view VuldoAutomapCellSourceAuthority = "NORMALIZED_MAP_AUTOMAP_TOPOLOGY_V01";
inline constexpr std::int32_t VuldoAutomapMaximumRetainedVisitedLevels = 16;

struct VuldoAutomapCellV02 {
  SharedText CellId;
  SharedText LevelId;
  // Origin at the north-west corner, +X east, +Y south.
  std::int32_t X = 0;
  std::int32_t Y = 0;
  VuldoAutomapCellVisualV02 Visual = VuldoAutomapCellVisualV02::Walkable;
  // Whether the player can stand on it by the map data alone, before terrain magic.
  bool Traversable = false;
  SharedText SourceAuthority;
  SharedText FloorKind;
  SharedText MapKind;
  SharedText FloorWord;
  SharedText MapWord;
  // Of the door on the cell; empty for none.
  SharedText DoorOrientation;
  // Of the transition on the cell; empty for none.
  SharedText TransitionKind;

  bool operator==(const VuldoAutomapCellV02&) const = default;
};
VULDO_FIELDS(VuldoAutomapCellV02, CellId, LevelId, X, Y, Visual, Traversable, SourceAuthority, FloorKind,
             MapKind, FloorWord, MapWord, DoorOrientation, TransitionKind)

struct VuldoAutomapDoorV02 {
  std::string DoorId;
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::string Orientation;
  // For example "OPEN".
  std::string InitialState;

  bool operator==(const VuldoAutomapDoorV02&) const = default;
};
VULDO_FIELDS(VuldoAutomapDoorV02, DoorId, LevelId, X, Y, Orientation, InitialState)

struct VuldoAutomapTransitionV02 {
  std::string TransitionId;
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  // For example "LEVEL_UP".
  std::string Kind;

  bool operator==(const VuldoAutomapTransitionV02&) const = default;
};
VULDO_FIELDS(VuldoAutomapTransitionV02, TransitionId, LevelId, X, Y, Kind)

struct VuldoAutomapLevelPackageV02 {
  std::string LevelId;
  std::int32_t LevelIndex = 0;
  // In cells.
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // By Y, then X.
  std::vector<VuldoAutomapCellV02> Cells;
  // By DoorId.
  std::vector<VuldoAutomapDoorV02> Doors;
  // By TransitionId.
  std::vector<VuldoAutomapTransitionV02> Transitions;
  // How many walkable and wall cell ids the normalized level's automap topology lists.
  std::int32_t SourceWalkableCount = 0;
  std::int32_t SourceWallCount = 0;

  bool operator==(const VuldoAutomapLevelPackageV02&) const = default;
};
VULDO_FIELDS(VuldoAutomapLevelPackageV02, LevelId, LevelIndex, Width, Height, Cells, Doors, Transitions,
             SourceWalkableCount, SourceWallCount)

struct VuldoAutomapPackageV02 {
  static constexpr std::string_view FixedExplorationOwner =
      "VULDO_WORLD_RUNTIME_STATE_V01.MAPS[MAP_ID].AUTOMAP_REVEAL_GRADE_BY_CELL_ID; "
      "EXPLORED_CELL_IDS retained for legacy-save compatibility";
  static constexpr std::string_view FixedRevealPolicy =
      "Grades only rise: a fixed 9x9 kernel of grades 7, 14 and 21 around the player's cell in dungeons; the "
      "whole level at grade 21 in settlements, interiors and the wilderness.";

  std::string Schema = std::string(VuldoAutomapPackageSchemaId);
  std::string CompilerId = std::string(VuldoAutomapCompilerId);
  std::string MapId;
  std::string DisplayName;
  std::string SourcePackageSchema;
  // By LevelIndex.
  std::vector<VuldoAutomapLevelPackageV02> Levels;
  std::string ExplorationOwner = std::string(FixedExplorationOwner);
  std::string RevealPolicy = std::string(FixedRevealPolicy);
  std::int32_t MaximumRetainedVisitedLevels = VuldoAutomapMaximumRetainedVisitedLevels;
  // Always 0; any other value makes the package invalid.
  std::int32_t MapSpecificBranches = 0;

  // By value throughout, the lists element by element: two compilations of one package compare equal.
  bool operator==(const VuldoAutomapPackageV02&) const = default;

  // Invalid data: "Automap package identity is invalid." (schema, compiler, blank map id, no level, or
  // map-specific branches), "Automap package contains duplicate levels.", or "Automap level {id} is
  // invalid." for a level without size or cells, with duplicate cell ids, or with a cell, door or transition
  // of another level or a cell outside it.
  void Validate() const;
  // Key not found "Automap level {id} is not registered for {MapId}." when no level has the id (ordinal).
  const VuldoAutomapLevelPackageV02& RequireLevel(std::string_view level_id) const;
};
VULDO_FIELDS(VuldoAutomapPackageV02, Schema, CompilerId, MapId, DisplayName, SourcePackageSchema, Levels,
             ExplorationOwner, RevealPolicy, MaximumRetainedVisitedLevels, MapSpecificBranches)

}  // namespace vuldo
