// The catalogs that the release generates beside the copy: the material catalog of every classic texture the
// maps draw, the wilderness-interior routes, and the population frame catalog.
//
// Each is planned before the pictures are measured, by adding its frames to the recipe's expansion, and
// written after, from the measured PNGs. The material catalog comes from the map infos alone, without
// importing a map: every voxel texture in both modes and frame 0 of every flat as a cut-out, found in every
// INF of the copy; and, named, the tavern door, the wilderness's distant land and the rain and snow forms of
// every row in its mode. All its rows are atlas rows.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compilers/population/frame_catalog.h"
#include "compilers/presentation/material_catalog.h"
#include "release/measure.h"
#include "release/recipe.h"
#include "source/maps/inf_metadata.h"
#include "source/release_profile.h"

namespace vuldo {

class IVuldoSourceSession;

// The digests of the copy's files, each read and hashed once.
class VuldoReleaseFileDigests {
 public:
  explicit VuldoReleaseFileDigests(const IVuldoSourceSession& session) : session_(session) {}
  // Lower-case hex; the session's error for a file it lacks.
  const std::string& Sha256(std::string_view file);

 private:
  const IVuldoSourceSession& session_;
  std::map<std::string, std::string, std::less<>> digests_;
};

// One map info of the copy, read with the archive's key when it lies in the archive.
InfMetadata ReadCopyInf(const IVuldoSourceSession& session, std::string_view name);

// "Vuldo/ClassicOriginal/Atlas/Textures/T_" + stem + "_" + extension + "_FRAME_" + frame, then
// "__OPAQUE.png" or "__CUTOUT_INDEX_0.png" by the mode.
std::string MaterialCatalogKey(std::string_view file, std::int32_t frame, std::string_view mode);

// The catalog's rows, sorted by identity and then mode, with their frames added to `expansion`. An INF that
// does not read, and a texture or flat whose file the copy lacks, is left out with a line in `Skipped`; a
// named file that the copy lacks joins `MissingFiles`.
std::vector<VuldoReleaseMaterialEntry> PlanMaterialCatalog(const IVuldoSourceSession& session,
                                                           VuldoReleaseRecipeExpansion& expansion);

struct VuldoReleaseMaterialCatalog {
  std::vector<VuldoPresentationMaterialRowV01> Rows;
  std::string Text;
  // The distinct classic files of the rows.
  std::int32_t SourceMembers = 0;
};

// The catalog of the planned rows whose frame was measured (a map info may name frames a file lacks). The
// texture and material ids are the two halves of the SHA-256 of the row's key. The presentation manifest's
// compiler measures the text for the profile.
VuldoReleaseMaterialCatalog WriteMaterialCatalog(const std::vector<VuldoReleaseMaterialEntry>& entries,
                                                 const VuldoReleaseMeasurements& measurements,
                                                 VuldoReleaseFileDigests& digests);

// Adds the twenty wilderness-interior frames to `expansion`, as named opaque pictures.
void PlanSupplementalRoutes(const IVuldoSourceSession& session, VuldoReleaseRecipeExpansion& expansion);

// The digests of the twenty routes, in the table's order, from their measured PNGs.
std::vector<ReleaseProfileSupplementalRoute> SupplementalRouteDigests(
    const VuldoReleaseMeasurements& measurements, VuldoReleaseFileDigests& digests);

// The population's pictures, with their frames added to `expansion` as named transparent pictures at their
// own size, grouped by folder: the creatures' animations that `module` (the unpacked executable) names, the
// humanoid components, the fixed NPCs, the citizens, the guards and the item flats of the frame catalog, and
// the rulers and the other item flats that the population asks for by name.
void PlanPopulation(const IVuldoSourceSession& session, std::span<const std::uint8_t> module,
                    VuldoReleaseRecipeExpansion& expansion);

// The population frame catalog of the measured frames: one row a frame of each catalog owner, its frame index
// running on through the owner's files. The asset id is 32 digits of the key's SHA-256, the vault path is the
// key, and both digests are the PNG's.
std::vector<VuldoPopulationFrameRowV01> WriteFrameCatalog(
    const std::vector<VuldoReleasePopulationSource>& sources, const VuldoReleaseMeasurements& measurements);

}  // namespace vuldo
