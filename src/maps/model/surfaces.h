// Cells and their surfaces: what stands on each grid position of a level, the floors, walls and upper walls
// drawn there, the art each surface is bound to, the collision of each, a ceiling per level, and the
// interactions that doors, triggers and targets add.
//
// Properties whose names end in VuldoUnits hold classic world units, 128 to a cell side. A window holds
// tens of thousands of cells, floors and collisions, so their texts are shared: the builder gives equal texts
// one copy, and all of a package's texts one block. Its walls share each list of flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "base/text/shared_text.h"
#include "base/text/shared_text_list.h"

namespace vuldo {

// One grid position of one level.
struct VuldoNormalizedCell {
  SharedText CellId;
  SharedText LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  // The FLOR word's kind; "MISSING" without a FLOR cell.
  SharedText FloorKind;
  // The MAP1 word's kind; "Empty" without a MAP1 cell.
  SharedText MapKind;
  // The FLOR word in hex; "NONE" when absent.
  SharedText FloorWord;
  // The MAP1 word in hex; "0x0000" when absent.
  SharedText MapWord;
  bool WalkableWithoutDoors = false;
  bool WalkableWhenDoorOpen = false;
  // Blocks movement and is not a door.
  bool Solid = false;
  // The connected region; absent before regions are built and for cells in none.
  std::optional<SharedText> RegionId;
  // An open wet-chasm cell, or a wet passage below a wall.
  bool WalkableWhenWet = false;
  std::optional<SharedText> VerticalTraversalClass;

  bool operator==(const VuldoNormalizedCell&) const = default;
};
VULDO_FIELDS(VuldoNormalizedCell, CellId, LevelId, X, Y, FloorKind, MapKind, FloorWord, MapWord,
             WalkableWithoutDoors, WalkableWhenDoorOpen, Solid, RegionId,
             VULDO_FIELD(WalkableWhenWet, json::OmitEmpty),
             VULDO_FIELD(VerticalTraversalClass, json::OmitEmpty))

// The art of one face: all cells of a level that show the same word with the same asset in the same role
// share one binding.
struct VuldoNormalizedSurfaceBinding {
  std::string SurfaceBindingId;
  std::string LevelId;
  // "FLOOR", "WALL", "WALL_TOP", "WALL_BOTTOM", "UPPER_WALL" or "CEILING".
  std::string Role;
  // "FLOR", "MAP1", "MAP2", or "@CEILING".
  std::string SourceLayer;
  std::string SourceWord;
  std::string SourceAssetId;
  std::string Authority;
  std::string TextureIdentity = "UNRESOLVED_EXPLICIT";
  std::string PaletteId = "PAL.COL";
  // "OPAQUE", or "INDEX_0_BINARY_CUTOUT" where palette index 0 is cut out.
  std::string TransparencyMode = "OPAQUE";
  std::string LightingId = "VULDO_CLASSIC_INTERIOR_DISTANCE";

  bool operator==(const VuldoNormalizedSurfaceBinding&) const = default;
};
VULDO_FIELDS(VuldoNormalizedSurfaceBinding, SurfaceBindingId, LevelId, Role, SourceLayer, SourceWord,
             SourceAssetId, Authority, TextureIdentity, PaletteId, TransparencyMode, LightingId)

// A floor, wall or upper wall of one cell.
struct VuldoNormalizedSurfaceDescriptor {
  SharedText SurfaceId;
  SharedText LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  // "FLOOR", "WALL" or "UPPER_WALL".
  SharedText Role;
  SharedText Kind;
  SharedText SurfaceBindingId;
  // "WALKABLE", "TRAVERSABLE_HAZARD", "HAZARD_OR_NONWALKABLE", "SOLID", "NONCOLLIDING_SOURCE" or
  // "NONCOLLIDING_PRESENTATION".
  SharedText Collision;
  SharedText OriginalSourceWord;
  SharedText SourceLayer;
  // An edge's facing.
  std::optional<SharedText> SourceFacing;
  // "LeftDiagonal" or "RightDiagonal".
  std::optional<SharedText> SourceHandedness;
  bool ColliderEnabled = true;
  std::optional<SharedText> TopSurfaceBindingId;
  std::optional<SharedText> BottomSurfaceBindingId;
  std::optional<std::int32_t> UpperBlockBaseTier;
  // 1 to 4 stacked blocks.
  std::optional<std::int32_t> UpperBlockCount;
  std::optional<std::int32_t> EdgeVerticalOffsetVuldoUnits;
  SharedText NativeUvPolicy = "VIEWER_RELATIVE_ORIGINAL";
  std::optional<std::int32_t> RaisedHeightIndex;
  std::optional<std::int32_t> RaisedThicknessIndex;
  std::optional<std::int32_t> OriginalVerticalOffsetVuldoUnits;
  std::optional<std::int32_t> OriginalVerticalSizeVuldoUnits;
  // 0 when the wall stands over a passage below it.
  std::optional<std::int32_t> VerticalSurfaceBottomVuldoUnits;
  std::int32_t FloorElevationVuldoUnits = 0;
  std::optional<SharedText> LiquidRegionId;
  std::optional<SharedText> LiquidFamilyId;
  std::optional<std::int32_t> LiquidSurfaceElevationVuldoUnits;
  std::optional<std::int32_t> LiquidBottomElevationVuldoUnits;
  std::optional<SharedText> SurfaceAnimationFamilyId;
  SharedTextList PresentationFlags;

  bool operator==(const VuldoNormalizedSurfaceDescriptor&) const = default;
};
VULDO_FIELDS(VuldoNormalizedSurfaceDescriptor, SurfaceId, LevelId, X, Y, Role, Kind, SurfaceBindingId,
             Collision, OriginalSourceWord, SourceLayer, SourceFacing, SourceHandedness, ColliderEnabled,
             TopSurfaceBindingId, BottomSurfaceBindingId, UpperBlockBaseTier, UpperBlockCount,
             EdgeVerticalOffsetVuldoUnits, NativeUvPolicy, RaisedHeightIndex, RaisedThicknessIndex,
             OriginalVerticalOffsetVuldoUnits, OriginalVerticalSizeVuldoUnits,
             VULDO_FIELD(VerticalSurfaceBottomVuldoUnits, json::OmitEmpty), FloorElevationVuldoUnits,
             LiquidRegionId, LiquidFamilyId, LiquidSurfaceElevationVuldoUnits,
             LiquidBottomElevationVuldoUnits, SurfaceAnimationFamilyId, PresentationFlags)

// The ceiling of one level that has an INF.
struct VuldoNormalizedCeilingDescriptor {
  std::string SurfaceId;
  std::string LevelId;
  std::int32_t HeightVuldoUnits = 0;
  // The ceiling's asset file name, or "UNRESOLVED_OR_DEFAULT".
  std::string BindingState;
  std::string Authority;
  bool OutdoorDungeon = false;

  bool operator==(const VuldoNormalizedCeilingDescriptor&) const = default;
};
VULDO_FIELDS(VuldoNormalizedCeilingDescriptor, SurfaceId, LevelId, HeightVuldoUnits, BindingState, Authority,
             VULDO_FIELD(OutdoorDungeon, json::OmitEmpty))

struct VuldoNormalizedCollision {
  // "collision:" and the surface id.
  SharedText CollisionId;
  SharedText LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  // "FLOOR" or "WALL".
  SharedText Kind;
  // The surface's collision class.
  SharedText State;
  SharedText Authority;

  bool operator==(const VuldoNormalizedCollision&) const = default;
};
VULDO_FIELDS(VuldoNormalizedCollision, CollisionId, LevelId, X, Y, Kind, State, Authority)

// A door, trigger or trigger target the player can interact with.
struct VuldoNormalizedInteraction {
  std::string InteractionId;
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  // "DOOR", "TRIGGER" or "TRIGGER_TARGET".
  std::string Kind;
  std::string SourceRecordId;
  std::string State;
  std::string Authority;
  // The target's place in its MIF list; targets only.
  std::optional<std::int32_t> OriginalSourceOrdinal;

  bool operator==(const VuldoNormalizedInteraction&) const = default;
};
VULDO_FIELDS(VuldoNormalizedInteraction, InteractionId, LevelId, X, Y, Kind, SourceRecordId, State, Authority,
             VULDO_FIELD(OriginalSourceOrdinal, json::OmitEmpty))

}  // namespace vuldo
