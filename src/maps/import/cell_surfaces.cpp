/*
 * Turns the FLOR, MAP1 and MAP2 references of one grid position into a cell record and into
 * surface descriptors, bindings and collisions, and a level's INF into its ceiling. BuildCell only
 * returns a value, while AddFloorAndWallDescriptors picks the layers that are present and hands
 * them to helpers that append to one SurfaceLists. Each helper resolves the asset name, builds the
 * binding id from it, lists the binding once and then makes the surface that refers to that id.
 * Where a collision is listed, it is copied from the finished surface. The lists also carry the
 * ids already bound and the repeated texts, so they must be the same object from cell to cell. The
 * rules for open cells and wet passages stand both in BuildCell and in the wall code and have to
 * agree.
 */
#include "maps/import/cell_surfaces.h"

#include <utility>

#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/import/request_checks.h"
#include "maps/import/surface_rules.h"
#include "maps/model/ids.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

// The returned reference stays valid while the map lives: entries are not erased, and an
// unordered_map keeps its elements in place when it grows.
const SharedText& RepeatedTexts::operator()(std::string_view text) {
  if (const auto found = texts_.find(text); found != texts_.end()) return found->second;
  SharedText made(text);
  // The key has to view the stored text and not the argument, whose characters may be gone after
  // the call. It is taken before the move, so this relies on a moved SharedText keeping its
  // characters at the same address.
  const std::string_view key = made.View();
  return texts_.emplace(key, std::move(made)).first->second;
}

namespace {

// An absent cell and a cell without a reference both give null, so callers need only one test.
const LayerReferenceMetadata* ReferenceOf(const LayerCellReferenceMetadata* cell) {
  return cell != nullptr ? cell->Reference.get() : nullptr;
}

// Returns a pointer into the reference's own texture list, valid only as long as that list is
// unchanged; with two textures of one role the earlier one wins.
const TextureReferenceMetadata* FirstTexture(const LayerReferenceMetadata& reference, std::string_view role) {
  for (const TextureReferenceMetadata& texture : reference.Textures) {
    if (texture.Role == role) return &texture;
  }
  return nullptr;
}

// The first texture of the role, else the first of any role.
const TextureReferenceMetadata* MainTexture(const LayerReferenceMetadata& reference) {
  // A reference without textures gives null, which callers pass on to SourceAsset and MakeBinding
  // as it is.
  if (const TextureReferenceMetadata* side = FirstTexture(reference, "Side")) return side;
  return reference.Textures.empty() ? nullptr : &reference.Textures.front();
}

// The caller computes `id` from `asset` before giving the asset away here. `texture` may be null
// and serves only for the texture identity.
VuldoNormalizedSurfaceBinding MakeBinding(std::string id, std::string_view level_id, std::string_view role,
                                          const LayerReferenceMetadata& reference, std::string asset,
                                          std::string_view authority, const TextureReferenceMetadata* texture,
                                          std::string_view transparency) {
  VuldoNormalizedSurfaceBinding binding;
  binding.SurfaceBindingId = std::move(id);
  binding.LevelId = std::string(level_id);
  binding.Role = std::string(role);
  binding.SourceLayer = reference.LayerTag;
  binding.SourceWord = reference.HexValue;
  binding.SourceAssetId = std::move(asset);
  binding.Authority = std::string(authority);
  binding.TextureIdentity = TextureIdentity(texture);
  binding.TransparencyMode = std::string(transparency);
  return binding;
}

// Copies place and state out of the surface, so it must run after the last change to
// `surface.Collision` and before the surface is moved into its list.
VuldoNormalizedCollision MakeCollision(const VuldoNormalizedSurfaceDescriptor& surface, std::string_view kind,
                                       std::string_view authority, RepeatedTexts& texts) {
  VuldoNormalizedCollision collision;
  collision.CollisionId = CollisionId(surface.SurfaceId);
  collision.LevelId = surface.LevelId;
  collision.X = surface.X;
  collision.Y = surface.Y;
  collision.Kind = texts(kind);
  collision.State = surface.Collision;
  collision.Authority = texts(authority);
  return collision;
}

// Fills what floors, walls and upper walls have in common; facing, raised metrics, flags and the
// like are set by the caller afterwards. The id is moved in without going through `texts`, as it
// contains the position and so does not repeat.
VuldoNormalizedSurfaceDescriptor MakeSurface(std::string id, std::string_view level_id, std::int32_t x,
                                             std::int32_t y, std::string_view role,
                                             const LayerReferenceMetadata& reference,
                                             std::string_view binding_id, std::string_view collision,
                                             RepeatedTexts& texts) {
  VuldoNormalizedSurfaceDescriptor surface;
  surface.SurfaceId = std::move(id);
  surface.LevelId = texts(level_id);
  surface.X = x;
  surface.Y = y;
  surface.Role = texts(role);
  surface.Kind = texts(reference.Kind);
  surface.SurfaceBindingId = texts(binding_id);
  surface.Collision = texts(collision);
  surface.OriginalSourceWord = texts(reference.HexValue);
  surface.SourceLayer = texts(reference.LayerTag);
  // Replaces the field's default by the shared copy of the same text, so that the surfaces of a
  // level do not each hold their own.
  surface.NativeUvPolicy = texts(surface.NativeUvPolicy);
  return surface;
}

// A dry chasm, like any kind not named here, ends as HAZARD_OR_NONWALKABLE. BuildCell draws the
// same line: only Floor and WetChasm bear weight.
std::string_view FloorCollision(std::string_view kind) {
  if (kind == "Floor") return "WALKABLE";
  if (kind == "WetChasm") return "TRAVERSABLE_HAZARD";
  return "HAZARD_OR_NONWALKABLE";
}

// Step 2: the floor of a FLOR word, its binding, its collision, and a chasm's liquid and depth.
void AddFloor(std::string_view map_id, std::string_view map_family, std::string_view level_id,
              std::int32_t level, std::int32_t x, std::int32_t y, const LayerReferenceMetadata* f,
              std::string_view source_authority, SurfaceLists& lists) {
  std::string asset = SourceAsset(*f);
  std::string binding_id = BindingId(map_id, level, "floor", f->HexValue, asset);
  // The lambda moves `asset` away, which works because it runs at most once and nothing below
  // reads the asset. The id is part of the lookup and must be complete before this call.
  lists.AddBindingOnce(binding_id, [&] {
    return MakeBinding(binding_id, level_id, "FLOOR", *f, std::move(asset), source_authority,
                       f->Textures.empty() ? nullptr : &f->Textures.front(), "OPAQUE");
  });
  VuldoNormalizedSurfaceDescriptor floor =
      MakeSurface(SurfaceId(map_id, level, "floor", x, y), level_id, x, y, "FLOOR", *f, binding_id,
                  FloorCollision(f->Kind), lists.Texts);
  // The collision below is copied from the descriptor as it stands after this step, so the two
  // lines cannot change places.
  floor = NormalizeChasmDescriptor(map_family, std::move(floor));
  lists.Collisions.push_back(MakeCollision(floor, "FLOOR", "decoded FLOR descriptor", lists.Texts));
  lists.Floors.push_back(std::move(floor));
}

// Step 3: the wall of a MAP1 word that is neither open nor a door, with its top and bottom bindings.
void AddWall(std::string_view map_id, std::string_view map_family, std::string_view level_id,
             std::int32_t level, std::int32_t x, std::int32_t y, const LayerReferenceMetadata* f,
             const LayerReferenceMetadata* m, const LayerCellReferenceMetadata& map1,
             std::string_view source_authority, SurfaceLists& lists, bool include_source_dry_chasm_layer) {
  const std::string& kind = m->Kind;
  const TextureReferenceMetadata* main = MainTexture(*m);
  std::string asset = SourceAsset(main, *m);
  std::string side_id = BindingId(map_id, level, "wall-side", m->HexValue, asset);
  // Has to be resolved before the binding is added, because the lambda there may move `asset` out.
  const std::string_view transparency = ResolveSourceVoxelTransparencyMode(kind, asset);
  lists.AddBindingOnce(side_id, [&] {
    return MakeBinding(side_id, level_id, "WALL", *m, std::move(asset), source_authority, main, transparency);
  });
  // Top and bottom faces are bound only when the reference has a Ceiling or Floor texture;
  // otherwise the optional stays empty and the wall keeps its default for that binding id.
  std::optional<std::string> top =
      AddOptionalSurfaceBinding(map_id, level, level_id, "wall-top", "WALL_TOP", map1,
                                FirstTexture(*m, "Ceiling"), source_authority, lists);
  std::optional<std::string> bottom =
      AddOptionalSurfaceBinding(map_id, level, level_id, "wall-bottom", "WALL_BOTTOM", map1,
                                FirstTexture(*m, "Floor"), source_authority, lists);

  const bool collider = ResolveMap1ColliderEnabled(kind, m->Value);
  const std::string_view floor_kind = f != nullptr ? std::string_view(f->Kind) : std::string_view();
  // The same condition as in BuildCell, so that a cell classed as a submerged passage also has a
  // wall flagged as one. Only the plain Wall kind counts: a Raised or Diagonal block over a wet
  // chasm makes no passage.
  const bool wet_passage = floor_kind == "WetChasm" && kind == "Wall";
  const bool dry_passage = include_source_dry_chasm_layer && floor_kind == "DryChasm" && kind == "Wall";

  VuldoNormalizedSurfaceDescriptor wall =
      MakeSurface(SurfaceId(map_id, level, "wall", x, y), level_id, x, y, "WALL", *m, side_id,
                  collider ? "SOLID" : "NONCOLLIDING_SOURCE", lists.Texts);
  // One source field feeds two targets: for an Edge the facing is a direction, for a Diagonal it
  // is the handedness. Other kinds leave both unset.
  if (kind == "Edge" && m->Facing) wall.SourceFacing = lists.Texts(*m->Facing);
  if (kind == "Diagonal" && m->Facing) wall.SourceHandedness = lists.Texts(*m->Facing);
  wall.ColliderEnabled = collider;
  if (top) wall.TopSurfaceBindingId = lists.Texts(*top);
  if (bottom) wall.BottomSurfaceBindingId = lists.Texts(*bottom);
  if (kind == "Edge")
    wall.EdgeVerticalOffsetVuldoUnits = ResolveEdgeVerticalOffsetVuldoUnits(map_family, m->Value);
  if (kind == "Raised") {
    // Bits 8 to 10 hold the height index (0 to 7) and bits 11 to 14 the thickness index (0 to 15).
    // The word 0x1A00, for example, gives 0x1A & 7 = 2 for the height and 3 & 15 = 3 for the
    // thickness.
    const std::int32_t height_index = (m->Value >> 8) & 0x7;
    const std::int32_t thickness_index = (m->Value >> 11) & 0xF;
    const auto [height, thickness] =
        ResolveRaisedPlatformMetricsVuldoUnits(map_family, height_index, thickness_index);
    wall.RaisedHeightIndex = height_index;
    wall.RaisedThicknessIndex = thickness_index;
    // The resolved height is stored twice, as the block's vertical offset and as the floor
    // elevation; the thickness becomes its vertical size.
    wall.OriginalVerticalOffsetVuldoUnits = height;
    wall.OriginalVerticalSizeVuldoUnits = thickness;
    wall.FloorElevationVuldoUnits = height;
  }
  // Over a passage the wall's lower end is fixed at 0, which leaves the chasm below it free; other
  // walls keep the default.
  if (wet_passage || dry_passage) wall.VerticalSurfaceBottomVuldoUnits = 0;
  RepeatedTexts& texts = lists.Texts;
  // Both passage cases require the kind Wall, so they cannot hide the flags of the special kinds
  // tested after them. A plain wall over an ordinary floor gets no flags.
  if (wet_passage) {
    wall.PresentationFlags = {texts("SUBMERGED_WET_PASSAGE_BELOW_DRY_WALL")};
  } else if (dry_passage) {
    wall.PresentationFlags = {texts("DRY_CHASM_PASSAGE_BELOW_DRY_WALL")};
  } else if (kind == "Raised") {
    wall.PresentationFlags = {texts("RAISED_FROM_SOURCE_WORD"), texts("DISTINCT_SIDE_TOP_BOTTOM_BINDINGS")};
  } else if (kind == "Edge") {
    wall.PresentationFlags = {texts("SOURCE_CARDINAL_FACING"), texts("VIEWER_RELATIVE_NATIVE_UV")};
  } else if (kind == "Diagonal") {
    wall.PresentationFlags = {texts("SOURCE_DIAGONAL_HANDEDNESS"), texts("VIEWER_RELATIVE_NATIVE_UV")};
  } else if (kind == "TransparentWall") {
    wall.PresentationFlags = {texts("SOURCE_TRANSPARENCY_AND_COLLIDER_POLICY")};
  }
  // A collision is listed even when the collider is off; its state then reads NONCOLLIDING_SOURCE.
  lists.Collisions.push_back(MakeCollision(wall, "WALL", "decoded MAP1 descriptor", texts));
  lists.Walls.push_back(std::move(wall));
}

// Step 4: the stack of upper blocks of a MAP2 word, drawn without collision.
void AddUpperWall(std::string_view map_id, std::string_view level_id, std::int32_t level, std::int32_t x,
                  std::int32_t y, const LayerReferenceMetadata* u, std::string_view source_authority,
                  SurfaceLists& lists) {
  const TextureReferenceMetadata* main = MainTexture(*u);
  std::string asset = SourceAsset(main, *u);
  // The separate role text asks for a binding of its own, apart from the "wall-side" one of MAP1,
  // even when word and asset are the same.
  std::string binding_id = BindingId(map_id, level, "upper-wall-side", u->HexValue, asset);
  const std::string_view transparency = ResolveSourceVoxelTransparencyMode(u->Kind, asset);
  lists.AddBindingOnce(binding_id, [&] {
    return MakeBinding(binding_id, level_id, "UPPER_WALL", *u, std::move(asset), source_authority, main,
                       transparency);
  });
  VuldoNormalizedSurfaceDescriptor upper =
      MakeSurface(SurfaceId(map_id, level, "upper-wall", x, y), level_id, x, y, "UPPER_WALL", *u, binding_id,
                  "NONCOLLIDING_PRESENTATION", lists.Texts);
  upper.ColliderEnabled = false;
  // The stack starts at tier 1 whatever the word says; only the number of blocks is read from the
  // word.
  upper.UpperBlockBaseTier = 1;
  upper.UpperBlockCount = ResolveMap2UpperBlockCount(u->Value);
  upper.PresentationFlags = {lists.Texts("MAP2_UPPER_STACK_FROM_SOURCE_WORD"),
                             lists.Texts("VIEWER_RELATIVE_NATIVE_UV")};
  // Upper walls share the Walls list with the MAP1 walls and are told apart by their role. No
  // entry goes into Collisions.
  lists.Walls.push_back(std::move(upper));
}

}  // namespace

VuldoNormalizedCell BuildCell(std::string_view level_id, std::int32_t x, std::int32_t y,
                              const LayerCellReferenceMetadata* flor, const LayerCellReferenceMetadata* map1,
                              bool include_source_dry_chasm_layer) {
  // These texts are shared within this one cell only; a caller that builds many cells should pass
  // its own RepeatedTexts to the other overload.
  RepeatedTexts texts;
  return BuildCell(level_id, x, y, flor, map1, include_source_dry_chasm_layer, texts);
}

VuldoNormalizedCell BuildCell(std::string_view level_id, std::int32_t x, std::int32_t y,
                              const LayerCellReferenceMetadata* flor, const LayerCellReferenceMetadata* map1,
                              bool include_source_dry_chasm_layer, RepeatedTexts& texts) {
  const LayerReferenceMetadata* f = ReferenceOf(flor);
  const LayerReferenceMetadata* m = ReferenceOf(map1);
  // The two defaults pull in opposite ways: a missing floor bears no weight, so the cell is not
  // walkable, while a missing MAP1 reference counts as open space.
  const std::string floor_kind = f != nullptr ? f->Kind : "MISSING";
  const std::string map_kind = m != nullptr ? m->Kind : "Empty";

  const bool bears_weight = floor_kind == "Floor" || floor_kind == "WetChasm";
  // Only transparent walls and edges can be opened by a disabled collider; the value is not asked
  // for other kinds, so a Wall, Raised or Diagonal stays solid.
  const bool collider_off = m != nullptr && (map_kind == "TransparentWall" || map_kind == "Edge") &&
                            !ResolveMap1ColliderEnabled(map_kind, m->Value);
  const bool open = map_kind == "Empty" || map_kind == "EntityOrFlat" || collider_off;
  const bool door = map_kind == "Door";
  const bool wet_passage = floor_kind == "WetChasm" && map_kind == "Wall";

  VuldoNormalizedCell cell;
  cell.CellId = CellIdInLevel(level_id, x, y);
  cell.LevelId = texts(level_id);
  cell.X = x;
  cell.Y = y;
  cell.FloorKind = texts(floor_kind);
  cell.MapKind = texts(map_kind);
  cell.FloorWord = texts(f != nullptr ? std::string_view(f->HexValue) : "NONE");
  cell.MapWord = texts(m != nullptr ? std::string_view(m->HexValue) : "0x0000");
  // A door on a Floor is not walkable without doors, walkable when the door is open, and not
  // solid. An empty cell over a dry chasm is neither walkable nor solid, so Solid is not the
  // opposite of walkable.
  cell.WalkableWithoutDoors = open && bears_weight;
  cell.WalkableWhenDoorOpen = (open || door) && bears_weight;
  cell.Solid = !open && !door;
  // A plain wall over a wet chasm is Solid and yet walkable when wet, because the way leads
  // beneath it.
  cell.WalkableWhenWet = floor_kind == "WetChasm" && (open || wet_passage);
  // The passage must be tested before the general wet chasm, since its floor kind is WetChasm too.
  if (wet_passage) {
    cell.VerticalTraversalClass = texts("SUBMERGED_PASSAGE_BELOW_DRY_WALL");
  } else if (floor_kind == "WetChasm") {
    cell.VerticalTraversalClass = texts("OPEN_WET_CHASM");
  } else if (floor_kind == "DryChasm" && include_source_dry_chasm_layer) {
    cell.VerticalTraversalClass = texts("DRY_CHASM_FLOOR_COLLISION_LAYER");
  } else {
    cell.VerticalTraversalClass = texts("DRY_OR_ORDINARY");
  }
  return cell;
}

std::optional<std::string> AddOptionalSurfaceBinding(std::string_view map_id, std::int32_t level_index,
                                                     std::string_view level_id, std::string_view binding_role,
                                                     std::string_view surface_role,
                                                     const LayerCellReferenceMetadata& cell,
                                                     const TextureReferenceMetadata* texture,
                                                     std::string_view source_authority, SurfaceLists& lists) {
  if (texture == nullptr) return std::nullopt;
  // Dereferenced without a test: a caller that passes a texture must also pass a cell that has a
  // reference. AddWall does, as its textures come from that same reference.
  const LayerReferenceMetadata& reference = *cell.Reference;
  std::string asset = SourceAsset(texture, reference);
  std::string id = BindingId(map_id, level_index, binding_role, reference.HexValue, asset);
  lists.AddBindingOnce(id, [&] {
    return MakeBinding(id, level_id, surface_role, reference, std::move(asset), source_authority, texture,
                       "OPAQUE");
  });
  // Returned also when the binding was listed earlier, so every wall with this face can refer to
  // it.
  return id;
}

void AddFloorAndWallDescriptors(std::string_view map_id, std::string_view map_family,
                                std::string_view level_id, std::int32_t x, std::int32_t y,
                                const LayerCellReferenceMetadata* flor,
                                const LayerCellReferenceMetadata* map1,
                                const LayerCellReferenceMetadata* map2, std::string_view source_authority,
                                SurfaceLists& lists, bool include_source_dry_chasm_layer) {
  // The level index comes from the first layer present, in the order FLOR, MAP1, MAP2, and serves
  // for all three; the layers given must therefore belong to the same level.
  const LayerCellReferenceMetadata* first = flor != nullptr ? flor : map1 != nullptr ? map1 : map2;
  if (first == nullptr) return;
  const std::int32_t level = first->LevelIndex;
  const LayerReferenceMetadata* f = ReferenceOf(flor);
  const LayerReferenceMetadata* m = ReferenceOf(map1);
  const LayerReferenceMetadata* u = ReferenceOf(map2);

  if (f != nullptr) AddFloor(map_id, map_family, level_id, level, x, y, f, source_authority, lists);
  // Doors get neither a wall surface nor a collision here; BuildCell still records them in the
  // cell's map kind. A transparent wall or edge with its collider off does get its surface, as it
  // is still to be drawn.
  if (m != nullptr && m->Kind != "Empty" && m->Kind != "EntityOrFlat" && m->Kind != "Door") {
    AddWall(map_id, map_family, level_id, level, x, y, f, m, *map1, source_authority, lists,
            include_source_dry_chasm_layer);
  }
  if (u != nullptr && u->Kind != "Empty")
    AddUpperWall(map_id, level_id, level, x, y, u, source_authority, lists);
}

void AddCeiling(std::string_view map_family, std::string_view mif_name, std::string_view level_id,
                const InfMetadata* inf, SurfaceLists& lists,
                std::vector<VuldoNormalizedCeilingDescriptor>& ceilings,
                std::vector<VuldoNormalizedUnresolvedField>& unresolved) {
  // Without an INF the level gets one unresolved entry and neither a ceiling descriptor nor a
  // binding.
  if (inf == nullptr) {
    unresolved.push_back({.FieldId = "unresolved:" + std::string(level_id) + ":ceiling",
                          .SourceRecordId = std::string(mif_name),
                          .Field = "ceiling",
                          .ObservedValue = "NO_RESOLVED_INF",
                          .Reason = "level has no source-resolved INF metadata",
                          .RequiredValidation = "source inventory and INF binding"});
    return;
  }
  // The ceiling is one surface for the whole level, hence the fixed 00:00 position. The same id
  // names the surface and, in the starting dungeon, its binding.
  const std::string surface_id = std::string(level_id) + ":surface:ceiling:00:00";
  const bool starting_dungeon = map_family == "FIXED_STARTING_DUNGEON";
  // A *CEILING section whose texture line names no file has none either.
  const std::string file = inf->Ceiling.TextureFilename.value_or(std::string());
  // Kept apart from `asset`, which may take the fallback name below; the binding's source word
  // still has to tell which of the two was used.
  const bool has_file = !file.empty();
  const bool fallback = starting_dungeon && !has_file;
  std::string asset = file;
  // Example: a starting dungeon whose ceiling names no file and whose first voxel texture is
  // "wall.img" binds WALL.IMG, with the source word VOXEL_TEXTURE_INDEX_0 and the identity
  // "WALL.IMG#frame:0".
  if (fallback && !inf->VoxelTextureEntries.empty()) asset = inf->VoxelTextureEntries.front().Filename;
  const std::string authority =
      NormalizeInfoName(inf->Filename) + (fallback ? " voxel texture index 0 fallback" : " @CEILING");
  if (starting_dungeon && !IsBlank(asset)) {
    // Only the starting dungeon's name is put in upper case; elsewhere the binding state below
    // keeps the spelling of the INF.
    asset = ToUpper(asset);
    lists.AddBindingOnce(surface_id, [&] {
      VuldoNormalizedSurfaceBinding binding;
      binding.SurfaceBindingId = surface_id;
      binding.LevelId = std::string(level_id);
      binding.Role = "CEILING";
      binding.SourceLayer = "@CEILING";
      binding.SourceWord = has_file ? "*CEILING" : "VOXEL_TEXTURE_INDEX_0";
      // Copied and not moved, because the ceiling descriptor below reads `asset` again.
      binding.SourceAssetId = asset;
      binding.Authority = authority;
      binding.TextureIdentity = asset + "#frame:0";
      return binding;
    });
  }
  VuldoNormalizedCeilingDescriptor ceiling;
  ceiling.SurfaceId = surface_id;
  ceiling.LevelId = std::string(level_id);
  ceiling.HeightVuldoUnits = inf->Ceiling.Height;
  // For maps other than the starting dungeon the file name here is the only trace of the ceiling
  // texture, since no binding is listed for them.
  ceiling.BindingState = IsBlank(asset) ? std::string("UNRESOLVED_OR_DEFAULT") : asset;
  ceiling.Authority = authority;
  ceiling.OutdoorDungeon = inf->Ceiling.OutdoorDungeon;
  ceilings.push_back(std::move(ceiling));
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02
