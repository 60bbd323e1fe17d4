/*
 * Walks a package's cells, automap lists, edges, floors, walls and collisions once, handing their
 * texts to a local pool, then packs the pool. Texts that recur across records go through `Share`,
 * while the ids of edges, surfaces and collisions go through `Place`. Flag lists take a second
 * route: they are noted during the walk, the texts of each distinct list join the pool before it
 * packs, and the lists are handed back to the surfaces afterwards.
 */
#include "maps/model/shared_texts.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/text/shared_text_pool.h"

namespace vuldo {
namespace {

// Each list of flags that the package's surfaces hold, once, with its texts in the package's block.
class SharedFlagLists {
 public:
  // Keeps the address of `flags` until `Give` writes through it, so the surface must not move or
  // be destroyed in between. An empty list is left as it is.
  void Note(SharedTextList& flags) {
    if (flags.empty()) return;
    std::string key;
    // The terminator after each flag keeps the boundaries in the key: "A", "B" gives A\0B\0, while
    // the single flag "AB" gives AB\0.
    for (const SharedText& flag : flags) key.append(flag.View()).push_back('\0');
    // The size is read before the append below, so a new key's index is the position its list is
    // about to take.
    const auto [found, added] = index_.try_emplace(std::move(key), distinct_.size());
    if (added) distinct_.emplace_back(flags.begin(), flags.end());
    uses_.emplace_back(&flags, found->second);
  }
  // Before the pool packs: the texts of each distinct list.
  void ShareTexts(SharedTextPool& pool) {
    for (std::vector<SharedText>& texts : distinct_)
      for (SharedText& text : texts) pool.Share(text);
  }
  // Once the pool has packed: every surface takes the one list of its flags.
  void Give() {
    std::vector<SharedTextList> lists(distinct_.begin(), distinct_.end());
    // Replaces the surface's own list, in the order and with the characters that it had.
    for (const auto& [flags, index] : uses_) *flags = lists[index];
  }

 private:
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<std::vector<SharedText>> distinct_;
  std::vector<std::pair<SharedTextList*, std::size_t>> uses_;
};

// Names 16 texts, the per-surface figure in the caller's `Reserve`; a text added here should raise
// that figure too.
void ShareSurfaceTexts(SharedTextPool& pool, SharedFlagLists& flag_lists,
                       VuldoNormalizedSurfaceDescriptor& surface) {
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
  flag_lists.Note(surface.PresentationFlags);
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
  SharedFlagLists flag_lists;
  for (VuldoNormalizedSurfaceDescriptor& floor : package.FloorDescriptors)
    ShareSurfaceTexts(pool, flag_lists, floor);
  for (VuldoNormalizedSurfaceDescriptor& wall : package.WallDescriptors)
    ShareSurfaceTexts(pool, flag_lists, wall);
  // Waits until floors and walls are both noted, since a distinct list found later would miss the
  // pool.
  flag_lists.ShareTexts(pool);
  for (VuldoNormalizedCollision& collision : package.CollisionDescriptors) {
    pool.Place(collision.CollisionId);
    pool.Share(collision.LevelId);
    pool.Share(collision.Kind);
    pool.Share(collision.State);
    pool.Share(collision.Authority);
  }
  pool.Pack();
  flag_lists.Give();
}

}  // namespace vuldo
