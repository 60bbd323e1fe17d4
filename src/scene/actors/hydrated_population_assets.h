// The population asset catalog of the map product being prepared or played, built from the player's copy:
// the lazy record registry bound in, the visuals the map certainly needs made at once (its creatures and its
// item, container and loot flats), and a first-use builder for every other population visual (humanoid
// pieces, fixed people and rulers, captives, musicians, quest items, street citizens, guards, ghosts).
//
// One object serves one source session; it holds one catalog slot, for the product last activated or
// loaded. A catalog that outlives it fails its next first use with "EXACT_POPULATION_ASSETS_RETIRED". Frames
// come from the population texture folders through the source texture cache; the ghosts' translucent frames
// are decoded here from the copy's palette and light table. Everything runs on the main thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/case.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "maps/providers/runtime_map_product.h"
#include "population/actors/record_provider.h"
#include "population/encounters/rand_encounter_table.h"
#include "rules/combat/humanoid_generation.h"
#include "scene/actors/lazy_population_registry.h"
#include "scene/actors/population_asset_catalog.h"
#include "scene/presentation/classic_materials.h"
#include "scene/presentation/profile.h"
#include "scene/presentation/source_texture_cache.h"

namespace vuldo {

class IVuldoSourceSession;
class VuldoHydratedMapAssetSessionV01;
class VuldoReleaseActivation;

struct VuldoHydratedPopulationAssetInputsV01 {
  std::shared_ptr<const IVuldoSourceSession> Session;
  std::shared_ptr<const VuldoDirectSourcePopulationRecordProviderV01> Records;
  VuldoRandEncounterExpectedDigestsV01 RandDat;
  // The sex of the ruler of the palace of a map, none for a map without one.
  std::function<std::optional<VuldoHumanoidSexV01>(std::string_view map_id)> RulerSex;

  // The session under the identity that map products carry, its executable's records and the RAND.DAT
  // digests of the release profile; the ruler's sex is left to the caller.
  static VuldoHydratedPopulationAssetInputsV01 FromActivation(const VuldoReleaseActivation& activation);
};

class VuldoHydratedPopulationAssetsV01 {
 public:
  static constexpr std::string_view TextureRoot = "Vuldo/ClassicOriginal/Population/Textures";
  static constexpr std::string_view CatalogName = "VuldoPopulationAssetCatalogV01_ExactMap";
  static constexpr std::string_view PopulationShader = "Qyrn Vuldo/Classic Distance Lit Cutout";
  static constexpr std::string_view SpectralShader = "Qyrn Vuldo/Classic Sky Object";
  static constexpr int PopulationQueue = 2450;
  static constexpr int SpectralQueue = 3000;

  // The session's map assets give the profile, the materials and the decoded textures; `shaders` the
  // ghosts' shader.
  VuldoHydratedPopulationAssetsV01(VuldoHydratedMapAssetSessionV01& map_assets,
                                   const engine::ShaderLibrary& shaders,
                                   VuldoHydratedPopulationAssetInputsV01 inputs);

  // Makes the product the current one, dropping the catalog of another. Invalid data
  // "EXACT_POPULATION_MAP_PRODUCT_REQUIRED" without one.
  void ActivateMapProduct(const VuldoRuntimeMapProductPtr& product);
  // The product's catalog, built once; none while the on-demand store is inactive.
  std::shared_ptr<VuldoPopulationAssetCatalogV01> LoadForMapProduct(const VuldoRuntimeMapProductPtr& product);
  // The catalog of the map product that the presentation has active, none without the store.
  std::shared_ptr<VuldoPopulationAssetCatalogV01> LoadForActiveStore();
  // Resolves what street citizens and their corpses will need in a settlement or the wilderness.
  static void PrewarmTransientCitizenVisuals(const VuldoNormalizedMapPackage& package,
                                             VuldoPopulationAssetCatalogV01& target);

  // Source session identity, map id and package digest, each on its own line.
  static std::string CatalogIdentity(const VuldoRuntimeMapProductV01& product);
  // The text before the first "#", trimmed.
  static std::string_view ReferenceBase(std::string_view reference);
  // The base's file name without extension and without "@", upper case.
  static std::string ReferenceStem(std::string_view reference);
  // The 13 opacities of the light table's rows over the palette; invalid data
  // "SOURCE_SPECTRAL_LIGHT_TABLE_INVALID" for a palette of other than 768 bytes or a table of other than
  // 3,328.
  static std::array<std::uint8_t, 13> SpectralOpacities(std::span<const std::uint8_t> palette,
                                                        std::span<const std::uint8_t> light_table);
  // One indexed frame as a ghost's texture, rows bottom first: index 0 clear, 1 to 13 black at the row's
  // opacity, 14 and 15 colours 158 and 159, others their own colour.
  static std::vector<std::uint8_t> SpectralPixels(std::int32_t width, std::int32_t height,
                                                  std::span<const std::uint8_t> indices,
                                                  std::span<const std::uint8_t> palette,
                                                  const std::array<std::uint8_t, 13>& opacities);

 private:
  struct Build;

  void RequireProduct(const VuldoRuntimeMapProductPtr& product) const;
  std::shared_ptr<VuldoPopulationAssetCatalogV01> BuildCatalog(const VuldoRuntimeMapProductV01& product);
  VuldoPopulationVisual FirstUse(const std::shared_ptr<Build>& build, std::string_view record_id);

  VuldoPopulationVisual CreatureVisual(const Build& build, const VuldoSourceActorTemplateRecordV01& actor);
  VuldoPopulationVisual ItemVisual(const Build& build, std::string_view stem);
  VuldoPopulationVisual SingleVisual(const Build& build, std::string id, std::string prefix,
                                     std::string_view folder, float scale, std::string_view kind);
  VuldoPopulationVisual MultiFrameVisual(const Build& build, std::string id, std::string prefix,
                                         std::string_view folder, std::string_view kind,
                                         std::string_view playback);
  VuldoPopulationVisual CitizenVisual(const Build& build, std::string_view id, std::string_view first_file);
  VuldoPopulationVisual PngVisual(const Build& build, std::string_view stem, std::string member,
                                  std::string id, std::string_view kind, std::string_view playback,
                                  std::vector<std::uint8_t> png, std::string_view failure);

  // The population folder's frames whose file names begin with `file_prefix`, ordered by key.
  VuldoSpriteFrames Frames(std::string_view folder, std::string_view file_prefix = {});
  std::vector<std::string> FolderKeys(std::string_view folder);
  // Lists the keys of each folder not listed yet. The content store is asked for the folders at once, on
  // workers: a folder's first listing writes its receipt, which takes a while on its own.
  void ListFolders(const std::vector<std::string>& folders);
  const std::array<VuldoSpriteFrames, 6>& SpectralFrames(std::string_view stem);
  std::shared_ptr<engine::Material> PopulationMaterial(const Build& build, std::string_view visual_id,
                                                       const std::shared_ptr<engine::Texture>& texture) const;
  std::shared_ptr<engine::Material> SpectralMaterial(std::string_view visual_id,
                                                     const std::shared_ptr<engine::Texture>& texture) const;

  VuldoHydratedMapAssetSessionV01& map_assets_;
  const engine::ShaderLibrary& shaders_;
  VuldoHydratedPopulationAssetInputsV01 inputs_;
  std::map<std::string, std::vector<std::string>, IgnoreCaseLess> folder_keys_;
  std::map<std::string, std::array<VuldoSpriteFrames, 6>, std::less<>> spectral_frames_;
  std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog_;
  std::string catalog_identity_;
  // Expires with this object, for the catalogs it built.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace vuldo
