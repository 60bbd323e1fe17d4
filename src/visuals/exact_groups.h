// The exact visual groups that the rest of the game asks for by name: the frames of a classic interface
// source, the fixed runtime groups, the presentation of the active map and the population's texture folders;
// and the map product that the presentation is working on.
//
// Names become group ids here and nowhere else; every group is made by the content side's exact group
// request, which calls the visual provider back. The water, lava, map presentation and population groups are
// asked for once per source session: activating a map product of another session forgets which were. State
// lives in the content context. One lock guards the product and the set of completed groups and is held only
// for a look or a swap; each group has a lock of its own, held for its one request.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ondemand/request_result.h"

namespace vuldo {

class VuldoRuntimeMapProductV01;

// What the identity rule of a map product compares, filled from the product by the map side.
struct VuldoExactVisualMapProductV01 {
  std::shared_ptr<const VuldoRuntimeMapProductV01> Product;
  std::string SchemaId;
  std::string SourceSessionIdentity;
  std::string PackageSha256;
  std::string MapId;
  std::string MapFamily;
  // The map id and family of the normalized package's identity, and of the product's manifest.
  std::string PackageMapId;
  std::string PackageMapFamily;
  std::string ManifestMapId;
  std::string ManifestMapFamily;
  bool ManifestEmbedsRawClassicPayload = false;
};

namespace VuldoExactVisualContentProviderV01 {

inline constexpr std::string_view MapProductSchema = "VULDO_RUNTIME_MAP_PRODUCT_V01";
inline constexpr std::string_view PopulationTextureRoot = "Vuldo/ClassicOriginal/Population/Textures/";

// "UI_SOURCE/<NAME>" of a source name with any folder and extension. Argument
// "EXACT_UI_SOURCE_NAME_INVALID" ("sourceName").
std::string UiSourceGroupId(std::string_view source_name);
// Upper case with slashes between segments of A-Z, 0-9, "_" and "-"; invalid data
// "EXACT_VISUAL_<owner>_INVALID" otherwise.
std::string RequireGroupToken(std::string_view value, std::string_view owner);
// "POPULATION_FOLDER/<TOKEN>" of a folder below the population texture root. Argument
// "EXACT_POPULATION_FOLDER_OUTSIDE_TEXTURE_ROOT" ("relativeFolder").
std::string PopulationFolderGroupId(std::string_view relative_folder);

std::vector<std::string> RequireUiSourceFrames(std::string_view source_name);
std::vector<VuldoDirectContentRequestResultV01> RequireUiSourceFrameWindow(std::string_view source_name,
                                                                           std::int32_t requested_frame_index,
                                                                           std::int32_t lookahead_frames);
void RequireGameStartAuthority();
void RequireViewmodels();
void RequireMagicRuntime();
void RequireStaticPresentationRuntime();
void RequireWaterRuntime();
void RequireLavaRuntime();
std::shared_ptr<const VuldoRuntimeMapProductV01> RequireActiveMapPresentation();
void RequirePopulationFolder(std::string_view relative_folder);
std::vector<std::string> RequirePopulationFolderAssetKeys(std::string_view relative_folder);

// Invalid data "EXACT_VISUAL_MAP_PRODUCT_IDENTITY_MISMATCH" for a product that fails the identity rule; the
// earlier product then stays active.
void ActivateMapProduct(const VuldoExactVisualMapProductV01& product);
std::shared_ptr<const VuldoRuntimeMapProductV01> TryGetActiveMapProduct();
// Invalid data "EXACT_VISUAL_ACTIVE_MAP_PRODUCT_REQUIRED" when none is active.
VuldoExactVisualMapProductV01 RequireActiveMapProduct();

}  // namespace VuldoExactVisualContentProviderV01
}  // namespace vuldo
