#include "maps/model/shared_texts.h"

#include "base/text/shared_text_pool.h"

namespace vuldo {
namespace {

void ShareSurfaceTexts(SharedTextPool& pool, VuldoNormalizedSurfaceDescriptor& surface) {
  pool.Place(surface.SurfaceId);
  pool.Share(surface.LevelId);
  pool.Share(surface.Role);
  pool.Share(surface.Kind);
  pool.Share(surface.SurfaceBindingId);
  pool.Share(surface.Collision);
  pool.Share(surface.OriginalSourceWord);
  pool.Share(surface.SourceLayer);
  pool.Share(surface.SourceFacing);
  pool.Share(surface.SourceHandedness);
  pool.Share(surface.TopSurfaceBindingId);
  pool.Share(surface.BottomSurfaceBindingId);
  pool.Share(surface.NativeUvPolicy);
  pool.Share(surface.LiquidRegionId);
  pool.Share(surface.LiquidFamilyId);
  pool.Share(surface.SurfaceAnimationFamilyId);
  for (SharedText& flag : surface.PresentationFlags) pool.Share(flag);
}

}  // namespace

void ShareRepeatedTexts(VuldoNormalizedMapPackage& package) {
  SharedTextPool pool;
  // The most texts that each record names, a surface's flags aside.
  pool.Reserve(10 * package.TileGrid.size() + 7 * package.TopologyGraph.Edges.size() +
               16 * (package.FloorDescriptors.size() + package.WallDescriptors.size()) +
               5 * package.CollisionDescriptors.size());
  // The cells first, so that the automap's lists and the edges take their cell ids.
  for (VuldoNormalizedCell& cell : package.TileGrid) {
    pool.Share(cell.CellId);
    pool.Share(cell.LevelId);
    pool.Share(cell.FloorKind);
    pool.Share(cell.MapKind);
    pool.Share(cell.FloorWord);
    pool.Share(cell.MapWord);
    pool.Share(cell.RegionId);
    pool.Share(cell.VerticalTraversalClass);
  }
  for (VuldoNormalizedAutomap& automap : package.AutomapTopology) {
    for (SharedText& id : automap.WalkableCellIds) pool.Share(id);
    for (SharedText& id : automap.WallCellIds) pool.Share(id);
  }
  for (VuldoNormalizedTopologyEdge& edge : package.TopologyGraph.Edges) {
    pool.Place(edge.EdgeId);
    pool.Share(edge.LevelId);
    pool.Share(edge.FromCellId);
    pool.Share(edge.ToCellId);
    pool.Share(edge.Kind);
    pool.Share(edge.TraversalState);
    pool.Share(edge.DoorId);
  }
  for (VuldoNormalizedSurfaceDescriptor& floor : package.FloorDescriptors) ShareSurfaceTexts(pool, floor);
  for (VuldoNormalizedSurfaceDescriptor& wall : package.WallDescriptors) ShareSurfaceTexts(pool, wall);
  for (VuldoNormalizedCollision& collision : package.CollisionDescriptors) {
    pool.Place(collision.CollisionId);
    pool.Share(collision.LevelId);
    pool.Share(collision.Kind);
    pool.Share(collision.State);
    pool.Share(collision.Authority);
  }
  pool.Pack();
}

}  // namespace vuldo
