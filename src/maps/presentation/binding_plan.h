// The exact binding plan of the starting dungeon: which classic texture, in which treatment, dresses each of
// its surfaces, doors, flats and its exit.
//
// The release generates the plan from the starting dungeon that it imports from the copy, and ships it in the
// release pack beside the profile; the map presentation reads it back and checks every product of the
// starting dungeon against it. A route binds one texture in one treatment (opaque or index-0 cut-out, repeat
// or clamp) to the stable ids of the map elements that show it; every id lies in one route only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoRuntimeMapProductV01;

struct VuldoExactRuntimeMapBindingRouteV01 {
  // `BindingIdPrefix` followed by the route's own suffix ("wall:1919:wallb.set").
  std::string BindingId;
  // "CEILING_DESCRIPTOR", "DOOR_DESCRIPTOR", "ENVIRONMENTAL_OR_STATIC_OBJECT_DESCRIPTOR", "FLOOR_DESCRIPTOR",
  // "TRANSITION_MARKER" or "WALL_DESCRIPTOR".
  std::string DescriptorCategory;
  // `OriginalFilename` + "#frame:" + `FrameIndex`.
  std::string TextureIdentity;
  // Upper case with its extension: .SET for a texture set, .IMG for one picture.
  std::string OriginalFilename;
  std::int32_t FrameIndex = 0;
  // "texture-v2-" and 16 lower-case hex digits, the same for every frame of one file.
  std::string SourceManifestId;
  // The classic file's digest, and the derived PNG's.
  std::string SourceSha256;
  std::string DerivedPngSha256;
  // "PAL.COL" in every route.
  std::string PaletteIdentity;
  // "Assets/" + the PNG's key (`StartingDungeonTextureKey`).
  std::string PngAssetPath;
  // The route hash of the PNG's key in the routing index; equal in every route of one texture.
  std::string AssetRouteSha256;
  std::int32_t ExpectedWidth = 0;
  std::int32_t ExpectedHeight = 0;
  // "OPAQUE" or "INDEX_0_BINARY_CUTOUT".
  std::string TransparencyMode;
  // "Repeat" or "Clamp".
  std::string WrapMode;
  // "EXACT_EXPORTED_READY", or "BOUNDED_ORIGINAL_FALLBACK" for the ceiling, which the map info leaves open.
  std::string BindingDisposition;
  std::vector<std::string> StableReferenceIds;

  bool operator==(const VuldoExactRuntimeMapBindingRouteV01&) const = default;
};
VULDO_FIELDS(VuldoExactRuntimeMapBindingRouteV01, BindingId, DescriptorCategory, TextureIdentity,
             OriginalFilename, FrameIndex, SourceManifestId, SourceSha256, DerivedPngSha256, PaletteIdentity,
             PngAssetPath, AssetRouteSha256, ExpectedWidth, ExpectedHeight, TransparencyMode, WrapMode,
             BindingDisposition, StableReferenceIds)

struct VuldoExactRuntimeMapBindingPlanV01 {
  static constexpr std::string_view Schema = "VULDO_EXACT_RUNTIME_MAP_BINDING_PLAN_V01";
  static constexpr std::string_view StartingDungeonMapId = "VULDO-MAP-STARTING-DUNGEON-0001";
  static constexpr std::string_view StartingDungeonMapFamily = "FIXED_STARTING_DUNGEON";
  static constexpr std::string_view BindingIdPrefix = "VULDO-MAP-STARTING-DUNGEON-0001:L000:binding:";
  static constexpr std::string_view PresentationGroup =
      "MAP_RUNTIME/VULDO-MAP-STARTING-DUNGEON-0001/PRESENTATION";
  static constexpr std::string_view PopulationGroup =
      "MAP_RUNTIME/VULDO-MAP-STARTING-DUNGEON-0001/POPULATION";
  // The file of the release pack that holds the plan.
  static constexpr std::string_view PackPath = "VULDO_EXACT_RUNTIME_MAP_BINDING_PLAN_V01.json";

  std::string SchemaId{Schema};
  std::string MapId{StartingDungeonMapId};
  std::string MapFamily{StartingDungeonMapFamily};
  // The digest of the routes' canonical JSON: the plan's texture matrix, presentation and own digests are
  // all this one value, since the plan is made from the copy and is compared with nothing older.
  std::string AcceptedMatrixSha256;
  std::string AcceptedPresentationSha256;
  // The digest of the starting dungeon's package that the copy yields; products are compared with it.
  std::string AcceptedPackageSha256;
  std::string PlanSha256;
  std::string PresentationGroupId{PresentationGroup};
  std::string PopulationGroupId{PopulationGroup};
  // "Assets/" paths of the five frames of the animated water and of the lava.
  std::vector<std::string> WaterAssetPaths;
  std::vector<std::string> LavaAssetPaths;
  // What the map's manifest must list: "FILE#flat:n" references, and the loot zone.
  std::vector<std::string> PopulationReferences;
  std::vector<std::string> ContainerReferences;
  std::vector<std::string> FixedItemReferences;
  std::vector<std::string> LootReferences;
  std::vector<VuldoExactRuntimeMapBindingRouteV01> Routes;

  // The routes, once `product` proves to be exactly the starting dungeon the plan was made for: its identity
  // and package digest, every id that a route lists, a route for every texture that the package binds, and
  // the four reference lists of its manifest as multisets. Invalid data
  // "EXACT_MAP_BINDING_PRODUCT_IDENTITY_MISMATCH" (also for null),
  // "EXACT_MAP_BINDING_STABLE_REFERENCE_MISMATCH:<binding id>" for the first route that lists an id the
  // package lacks, "EXACT_MAP_BINDING_TEXTURE_ROUTE_MISSING", and "EXACT_MAP_<family>_REFERENCE_MISMATCH"
  // for the families POPULATION, CONTAINER, FIXED_ITEM and LOOT in that order. Keeps nothing; any thread.
  const std::vector<VuldoExactRuntimeMapBindingRouteV01>& Require(
      const VuldoRuntimeMapProductV01* product) const;

  bool operator==(const VuldoExactRuntimeMapBindingPlanV01&) const = default;
};
VULDO_FIELDS(VuldoExactRuntimeMapBindingPlanV01, SchemaId, MapId, MapFamily, AcceptedMatrixSha256,
             AcceptedPresentationSha256, AcceptedPackageSha256, PlanSha256, PresentationGroupId,
             PopulationGroupId, WaterAssetPaths, LavaAssetPaths, PopulationReferences, ContainerReferences,
             FixedItemReferences, LootReferences, Routes)

// The key of a starting-dungeon texture PNG: "Vuldo/ClassicOriginal/StartingDungeon/Textures/" + the file's
// stem + "__" + `source_manifest_id`, then "__frame_" and three digits for a .SET file, then ".png".
std::string StartingDungeonTextureKey(std::string_view original_filename, std::string_view source_manifest_id,
                                      std::int32_t frame_index);

// The plan's canonical JSON text, and the plan read back from it. Invalid data "BINDING_PLAN_EMPTY" for null,
// "BINDING_PLAN_SCHEMA_UNKNOWN:<id>" for another schema, and the JSON reader's errors.
std::string WriteBindingPlan(const VuldoExactRuntimeMapBindingPlanV01& plan);
VuldoExactRuntimeMapBindingPlanV01 ReadBindingPlan(std::string_view text);

}  // namespace vuldo
