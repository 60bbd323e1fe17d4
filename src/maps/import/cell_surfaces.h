// One grid position of a level turned into its cell record, its floor, wall and upper-wall surfaces with
// their bindings and collisions, and, once a level, its ceiling.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "maps/model/package_root.h"
#include "maps/model/surfaces.h"
#include "source/maps/inf_metadata.h"
#include "source/maps/layer_reference.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

// The texts that a level's records repeat, a level id, a kind, a word, a role, each made once: a record takes
// a copy of the one text, not a block of its own. A city's tens of thousands of cells and surfaces would
// otherwise make a block for each text that they repeat, to be let go of when the package's texts are packed,
// and the few blocks that the package keeps from among them would each hold a page of the pool once the
// rest are gone. One thread at a time.
class RepeatedTexts {
 public:
  const SharedText& operator()(std::string_view text);

 private:
  // Each key views its text's own characters.
  std::unordered_map<std::string_view, SharedText> texts_;
};

// The surface lists of one import. A binding whose id is already listed is neither made nor added again: the
// first one wins.
struct SurfaceLists {
  std::vector<VuldoNormalizedSurfaceBinding> Bindings;
  std::vector<VuldoNormalizedSurfaceDescriptor> Floors;
  std::vector<VuldoNormalizedSurfaceDescriptor> Walls;
  std::vector<VuldoNormalizedCollision> Collisions;
  // The texts that the surfaces and collisions repeat.
  RepeatedTexts Texts;

  // Lists the binding that `make` builds, unless one with this id was listed already; then `make` is not
  // called, so that the many cells that share a face build its binding once.
  template <class Make>
  void AddBindingOnce(const std::string& id, Make&& make) {
    if (binding_ids_.insert(id).second) Bindings.push_back(make());
  }

 private:
  std::unordered_set<std::string> binding_ids_;
};

// The cell at (x, y) from its FLOR and MAP1 cells, either of which may be absent; MAP2 changes nothing of
// it. Its region is not yet known. Without the dry-chasm layer a dry chasm is an ordinary floor.
VuldoNormalizedCell BuildCell(std::string_view level_id, std::int32_t x, std::int32_t y,
                              const LayerCellReferenceMetadata* flor, const LayerCellReferenceMetadata* map1,
                              bool include_source_dry_chasm_layer);
// The same, the cell's repeated texts taken from `texts`.
VuldoNormalizedCell BuildCell(std::string_view level_id, std::int32_t x, std::int32_t y,
                              const LayerCellReferenceMetadata* flor, const LayerCellReferenceMetadata* map1,
                              bool include_source_dry_chasm_layer, RepeatedTexts& texts);

// The floor, wall and upper wall of one position with their bindings and collisions. `source_authority` is
// the MIF's name, " plus " and the level's INF name.
void AddFloorAndWallDescriptors(std::string_view map_id, std::string_view map_family,
                                std::string_view level_id, std::int32_t x, std::int32_t y,
                                const LayerCellReferenceMetadata* flor,
                                const LayerCellReferenceMetadata* map1,
                                const LayerCellReferenceMetadata* map2, std::string_view source_authority,
                                SurfaceLists& lists, bool include_source_dry_chasm_layer);

// The id of the binding made for `texture`, or nothing without one.
std::optional<std::string> AddOptionalSurfaceBinding(std::string_view map_id, std::int32_t level_index,
                                                     std::string_view level_id, std::string_view binding_role,
                                                     std::string_view surface_role,
                                                     const LayerCellReferenceMetadata& cell,
                                                     const TextureReferenceMetadata* texture,
                                                     std::string_view source_authority, SurfaceLists& lists);

// The ceiling of a level with an INF, and in the starting dungeon its binding; a level without one gets the
// unresolved ceiling field instead.
void AddCeiling(std::string_view map_family, std::string_view mif_name, std::string_view level_id,
                const InfMetadata* inf, SurfaceLists& lists,
                std::vector<VuldoNormalizedCeilingDescriptor>& ceilings,
                std::vector<VuldoNormalizedUnresolvedField>& unresolved);

}  // namespace vuldo::VuldoNormalizedMapImporterV02
