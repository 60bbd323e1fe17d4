// The records of revealing and projecting the automap: the outcome of a reveal, the history of visited
// levels, the player's notes and the projected view of one level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/geometry/point2.h"
#include "base/json/fields.h"
#include "maps/model/automap_visual.h"

namespace vuldo {

// Grades only rise; a stored grade is never lowered.
inline constexpr std::uint8_t VuldoAutomapRevealGradeDim = 7;
inline constexpr std::uint8_t VuldoAutomapRevealGradeMedium = 14;
inline constexpr std::uint8_t VuldoAutomapRevealGradeFull = 21;

enum class VuldoAutomapRevealStatusV02 : std::int32_t {
  // At least one grade rose.
  Revealed = 0,
  AlreadyRevealed = 1,
  // The player's cell cannot be stood on; nothing revealed.
  Nontraversable = 2,
  // No cell of the level at the player's position; nothing revealed.
  OutsideTopology = 3,
};
VULDO_ENUM(VuldoAutomapRevealStatusV02, Revealed, AlreadyRevealed, Nontraversable, OutsideTopology)

struct VuldoAutomapRevealResultV02 {
  VuldoAutomapRevealStatusV02 Status = VuldoAutomapRevealStatusV02::Revealed;
  std::string MapId;
  std::string LevelId;
  // Empty for `OutsideTopology`.
  std::string CellId;
  std::int32_t CellX = 0;
  std::int32_t CellY = 0;

  bool Accepted() const {
    return Status == VuldoAutomapRevealStatusV02::Revealed ||
           Status == VuldoAutomapRevealStatusV02::AlreadyRevealed;
  }
  bool Unsupported() const { return !Accepted(); }
  // "CANONICAL_PLAYER_ON_NONTRAVERSABLE_AUTOMAP_CELL:{cell}" or
  // "CANONICAL_PLAYER_OUTSIDE_AUTOMAP_TOPOLOGY:{level}:{x}:{y}"; empty for an accepted result.
  std::string DiagnosticCode() const;
  // "{map}|{level}|{status}|{x}|{y}" for an unsupported result; empty otherwise.
  std::string UnsupportedSignature() const;

  bool operator==(const VuldoAutomapRevealResultV02&) const = default;
};
VULDO_FIELDS(VuldoAutomapRevealResultV02, Status, MapId, LevelId, CellId, CellX, CellY)

// One entry of the visited-level history, which the save keeps oldest first, at most 16 long.
struct VuldoAutomapVisitedLevelV02 {
  std::string MapId;
  std::string LevelId;
  std::int64_t VisitSequence = 0;

  bool operator==(const VuldoAutomapVisitedLevelV02&) const = default;
};
VULDO_FIELDS(VuldoAutomapVisitedLevelV02, MapId, LevelId, VisitSequence)

// A note on the automap as the save keeps it. Player notes have ids
// "AUTOMAP-NOTE:{map}:{level}:{sequence:D8}", direction marks of places named by citizens begin with
// "AUTOMAP-DIRECTION:".
struct VuldoAutomapAnnotationV01 {
  std::string StableId;
  std::string MapId;
  // The level index.
  std::int32_t Level = 0;
  // In classic world units, 128 a cell.
  VuldoPoint2 Location;
  std::string Text;

  bool operator==(const VuldoAutomapAnnotationV01&) const = default;
};
VULDO_FIELDS(VuldoAutomapAnnotationV01, StableId, MapId, Level, Location, Text)

// A note as the projected view carries it.
struct VuldoAutomapAnnotationProjectionV02 {
  std::string StableId;
  // In classic world units.
  std::int32_t VuldoX = 0;
  std::int32_t VuldoY = 0;
  std::string Text;

  bool operator==(const VuldoAutomapAnnotationProjectionV02&) const = default;
};
VULDO_FIELDS(VuldoAutomapAnnotationProjectionV02, StableId, VuldoX, VuldoY, Text)

struct VuldoAutomapProjectionCellV02 {
  std::string CellId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  VuldoAutomapCellVisualV02 Visual = VuldoAutomapCellVisualV02::Walkable;
  // 7, 14 or 21.
  std::uint8_t RevealGrade = 0;
  bool IsPlayerCell = false;
  std::string FloorKind;
  std::string MapKind;
  std::string FloorWord;
  std::string MapWord;
  std::string DoorOrientation;
  std::string TransitionKind;

  bool operator==(const VuldoAutomapProjectionCellV02&) const = default;
};
VULDO_FIELDS(VuldoAutomapProjectionCellV02, CellId, X, Y, Visual, RevealGrade, IsPlayerCell, FloorKind,
             MapKind, FloorWord, MapWord, DoorOrientation, TransitionKind)

inline constexpr std::string_view VuldoAutomapProjectionSchemaId = "VULDO_AUTOMAP_PROJECTION_V02";

// A word drawn on the automap beside a building's door: the building's name, or its family's word.
struct VuldoAutomapBuildingLabelV02 {
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::string Text;
  // The building's interior map id; empty for a town's gates.
  std::string BuildingId;
  // Whether the player has been inside the building.
  bool Entered = false;
  // The building's family ("TAVERN", "TEMPLE", "EQUIP", "MAGE" or a palace's); empty for a town's gates.
  std::string BuildingFamily;
  // Whether the label names a town's gate, a way out into the wilderness.
  bool Gate = false;

  bool operator==(const VuldoAutomapBuildingLabelV02&) const = default;
};
VULDO_FIELDS(VuldoAutomapBuildingLabelV02, LevelId, X, Y, Text, BuildingId,
             VULDO_FIELD(Entered, json::OmitEmpty), VULDO_FIELD(BuildingFamily, json::OmitEmpty),
             VULDO_FIELD(Gate, json::OmitEmpty))

// The automap view of one level: the revealed cells with their current look, the player, the view's pan and
// zoom, and the notes.
struct VuldoAutomapProjectionV02 {
  std::string Schema = std::string(VuldoAutomapProjectionSchemaId);
  std::string MapId;
  std::string DisplayName;
  std::string LevelId;
  std::int32_t LevelIndex = 0;
  std::int32_t MapWidth = 0;
  std::int32_t MapHeight = 0;
  // Clamped into the level.
  std::int32_t PlayerCellX = 0;
  std::int32_t PlayerCellY = 0;
  // 0..511.
  std::int32_t PlayerFacing = 0;
  // In cells, within +-the level's width or height.
  float PanX = 0;
  float PanY = 0;
  // 0.5..3.
  float Zoom = 1;
  // The revealed cells inside the view, by Y, then X.
  std::vector<VuldoAutomapProjectionCellV02> VisibleCells;
  // Over the whole level, not only the view.
  std::int32_t RevealedCellCount = 0;
  std::int32_t HiddenWalkableCellCount = 0;
  // By StableId.
  std::vector<VuldoAutomapAnnotationProjectionV02> Annotations;
  // Interiors and the wilderness: no notes, and no note editing.
  bool WildernessMode = false;
  // Cities, towns and villages.
  bool SettlementMode = false;
  // The names of the buildings whose doors are revealed, set by the automap panel in a settlement.
  std::vector<VuldoAutomapBuildingLabelV02> BuildingLabels;

  bool operator==(const VuldoAutomapProjectionV02&) const = default;
};
VULDO_FIELDS(VuldoAutomapProjectionV02, Schema, MapId, DisplayName, LevelId, LevelIndex, MapWidth, MapHeight,
             PlayerCellX, PlayerCellY, PlayerFacing, PanX, PanY, Zoom, VisibleCells, RevealedCellCount,
             HiddenWalkableCellCount, Annotations, WildernessMode, SettlementMode,
             VULDO_FIELD(BuildingLabels, json::OmitEmpty))

}  // namespace vuldo
