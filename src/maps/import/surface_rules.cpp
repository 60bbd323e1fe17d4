/*
 * Decides surface properties from three inputs: the map family text, the surface kind and the bits
 * of a layer word. Family tests choose between settlement, wilderness and interior values, with
 * interior as the fallback, and bit fields choose the table entry, step or count.
 * NormalizeChasmDescriptor builds on the chasm elevation rule, and the identity functions at the
 * end name textures for bindings. No function keeps state, so the same arguments give the same
 * answer at import and later.
 */
#include "maps/import/surface_rules.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {
namespace {

bool IsSettlementFamily(std::string_view family) { return family.starts_with("SETTLEMENT_"); }

// Matches anywhere in the family name, while the settlement test looks only at the start. A family
// could pass both, so the order of the tests matters: chasm elevations ask for wilderness first,
// raised platforms for settlement first.
bool IsWildernessFamily(std::string_view family) { return Contains(family, "WILDERNESS"); }

}  // namespace

bool IsChasmKind(std::string_view kind) {
  return kind == "DryChasm" || kind == "WetChasm" || kind == "LavaChasm";
}

std::int32_t ResolveChasmElevationVuldoUnits(std::string_view map_family, std::string_view kind) {
  if (kind == "DryChasm") return DryChasmElevationVuldoUnits;
  // Kinds other than the three chasms leave here with 0, so the family tests below see only wet
  // and lava chasms.
  if (kind != "WetChasm" && kind != "LavaChasm") return 0;
  if (IsWildernessFamily(map_family) || map_family.starts_with("WILD")) {
    return WildernessLiquidChasmElevationVuldoUnits;
  }
  if (IsSettlementFamily(map_family) || map_family.ends_with("_SETTLEMENT_TEMPLATE") ||
      map_family.ends_with("_WALL_TEMPLATE")) {
    return CityLiquidChasmElevationVuldoUnits;
  }
  return InteriorLiquidChasmElevationVuldoUnits;
}

VuldoNormalizedSurfaceDescriptor NormalizeChasmDescriptor(std::string_view map_family,
                                                          VuldoNormalizedSurfaceDescriptor surface) {
  // After this guard only three kinds remain, which is why the last branch below can stand for
  // lava without testing for it.
  if (!IsChasmKind(surface.Kind)) return surface;
  const std::int32_t elevation = ResolveChasmElevationVuldoUnits(map_family, surface.Kind);
  surface.FloorElevationVuldoUnits = elevation;
  if (surface.Kind == "WetChasm") {
    surface.LiquidFamilyId = "VULDO_LIQUID_WET_CHASM_WATER";
    surface.LiquidSurfaceElevationVuldoUnits = elevation;
    // The bottom lies two units under the surface: an interior wet chasm has its surface at -25
    // and its bottom at -27.
    surface.LiquidBottomElevationVuldoUnits = elevation - 2;
    surface.SurfaceAnimationFamilyId = "VULDO_ANIMATION_WATERANI_RCI";
    surface.PresentationFlags = {"CHASM", "LIQUID", "DISTANCE_LIT", "TRAVERSABLE"};
  } else if (surface.Kind == "DryChasm") {
    // Fields that do not apply are cleared, not left alone, so a stored descriptor carrying old
    // liquid or animation values ends up the same as a fresh one.
    surface.LiquidFamilyId.reset();
    surface.LiquidSurfaceElevationVuldoUnits.reset();
    surface.LiquidBottomElevationVuldoUnits.reset();
    surface.SurfaceAnimationFamilyId.reset();
    surface.PresentationFlags = {"CHASM", "DRY_CHASM", "PALETTE_INDEX_112", "NON_SWIMMABLE"};
  } else {
    // Lava takes the liquid elevation for its floor but carries no liquid fields; its animation
    // and flags alone set it apart.
    surface.LiquidFamilyId.reset();
    surface.LiquidSurfaceElevationVuldoUnits.reset();
    surface.LiquidBottomElevationVuldoUnits.reset();
    surface.SurfaceAnimationFamilyId = "VULDO_ANIMATION_LAVAANI_RCI";
    surface.PresentationFlags = {"CHASM", "LAVA_CHASM", "ANIMATED", "DAMAGING", "SWIMMABLE"};
  }
  return surface;
}

bool ResolveMap1ColliderEnabled(std::string_view kind, std::int32_t word) {
  // The same bit has opposite meanings for the two kinds: a word of 0x100 switches a transparent
  // wall's collider off and an edge's on.
  const bool bit8 = (word & 0x100) != 0;
  if (kind == "TransparentWall") return !bit8;
  if (kind == "Edge") return bit8;
  return true;
}

std::string_view ResolveSourceVoxelTransparencyMode(std::string_view kind, std::string_view source_asset_id) {
  if (kind == "Edge" || kind == "TransparentWall" || IsSourceLaundryCutoutAsset(source_asset_id) ||
      IsSourceTableCutoutAsset(source_asset_id)) {
    return "INDEX_0_BINARY_CUTOUT";
  }
  return "OPAQUE";
}

std::string_view ResolveMap1TransparencyMode(std::string_view kind) {
  // No asset is passed, so the kind alone decides and the laundry and table exceptions do not
  // apply.
  return ResolveSourceVoxelTransparencyMode(kind, {});
}

bool IsSourceLaundryCutoutAsset(std::string_view asset_id) {
  static constexpr std::string_view kLaundry[] = {"LAUNDRY.IMG",  "LAUNDRYD.IMG", "TLAUNDRY.IMG",
                                                  "LAUNDRY1.IMG", "LAUNDRY2.IMG", "TLAUNDR1.IMG",
                                                  "TLAUNDR2.IMG"};
  return std::find(std::begin(kLaundry), std::end(kLaundry), asset_id) != std::end(kLaundry);
}

bool IsSourceTableCutoutAsset(std::string_view asset_id) {
  // The suffix is cut before the folder, so a slash after the "#" cannot be mistaken for a folder
  // separator. "props/Table.img#frame:0" becomes "props/Table.img", then "Table.img", and matches.
  // Without a "#", substr keeps the whole text.
  std::string_view name = asset_id.substr(0, asset_id.find('#'));
  const std::size_t folder = name.find_last_of("/\\");
  if (folder != std::string_view::npos) name.remove_prefix(folder + 1);
  return EqualsIgnoreCase(name, "TABLE.IMG");
}

std::pair<std::int32_t, std::int32_t> ResolveRaisedPlatformMetricsVuldoUnits(std::string_view map_family,
                                                                             std::int32_t height_index,
                                                                             std::int32_t thickness_index) {
  // Must run before the casts below, since a negative index would turn into a huge unsigned one.
  // The thickness index is checked for wilderness families too, although their size is fixed.
  RequireInRange(height_index >= 0 && height_index <= 7 && thickness_index >= 0 && thickness_index <= 15,
                 "heightIndex", "Raised-platform source indices are outside their exact table domains.");
  const auto h = static_cast<std::size_t>(height_index);
  const auto t = static_cast<std::size_t>(thickness_index);
  if (IsSettlementFamily(map_family)) {
    return {RaisedCityHeightsVuldoUnits[h], RaisedOutdoorThicknessesVuldoUnits[t]};
  }
  if (IsWildernessFamily(map_family)) {
    // Height index 3 gives 48 in the table and 48 * 192 >> 8 = 36 after scaling.
    return {ScaleWildernessRaisedValue(RaisedWildernessHeightsVuldoUnits[h]),
            RaisedWildernessPlatformSizeVuldoUnits};
  }
  return {RaisedInteriorHeightsVuldoUnits[h], RaisedInteriorThicknessesVuldoUnits[t]};
}

std::int32_t ScaleWildernessRaisedValue(std::int32_t value) {
  // Multiplied in 64 bits so that no 32-bit value overflows. The shift rounds down, so 25 gives
  // 18, and -1 stays -1.
  return static_cast<std::int32_t>((std::int64_t{value} * 192) >> 8);
}

std::int32_t ResolveEdgeVerticalOffsetVuldoUnits(std::string_view map_family, std::int32_t word) {
  // The mask keeps three bits, so the step is 0-7 whatever the higher bits hold. A word of 0x600
  // gives step 3: 88 outdoors, 24 elsewhere. Step 0 outdoors gives -8, below the base.
  const std::int32_t step = (word >> 9) & 0x7;
  if (IsSettlementFamily(map_family) || IsWildernessFamily(map_family)) return 32 * step - 8;
  return 8 * step;
}

std::int32_t ResolveMap2UpperBlockCount(std::int32_t word) {
  // The two bits add up to a count from 1 to 4, never zero: 0x80 gives 2, 0x8000 gives 3 and
  // 0x8080 gives 4.
  return 1 + ((word >> 7) & 1) + 2 * ((word >> 15) & 1);
}

std::string TextureIdentity(const TextureReferenceMetadata* texture) {
  if (texture == nullptr || !texture->Entry) return "UNRESOLVED_EXPLICIT";
  return ToUpper(texture->Entry->Filename) + "#frame:" + std::to_string(texture->Entry->SetIndex.value_or(0));
}

std::optional<std::string> ResolveCeilingTextureIdentity(std::string_view map_id,
                                                         const VuldoNormalizedCeilingDescriptor& ceiling,
                                                         const VuldoNormalizedSurfaceBinding* binding) {
  // A binding with a blank identity counts as no binding, and the ceiling's own state decides.
  if (binding != nullptr && !IsBlank(binding->TextureIdentity)) return binding->TextureIdentity;
  if (IsBlank(ceiling.BindingState) || ceiling.BindingState == "UNRESOLVED_OR_DEFAULT") {
    if (map_id == "VULDO-MAP-STARTING-DUNGEON-0001") return std::string("FLOORA.SET#frame:0");
    return std::nullopt;
  }
  // Here the binding state is itself a texture name: "floora.set" gives "FLOORA.SET#frame:0". The
  // suffix is added after upper-casing so that it keeps the lower-case spelling TextureIdentity
  // uses.
  std::string identity = ToUpper(ceiling.BindingState);
  if (!Contains(identity, "#")) identity += "#frame:0";
  return identity;
}

std::string SourceAsset(const LayerReferenceMetadata& reference) {
  // Entries that are missing or have a blank name are passed over, so a later texture can still
  // name the asset before the flat is tried.
  for (const TextureReferenceMetadata& texture : reference.Textures) {
    if (texture.Entry && !IsBlank(texture.Entry->Filename)) return texture.Entry->Filename;
  }
  if (reference.Flat && reference.Flat->Entry) return reference.Flat->Entry->Filename;
  return "UNRESOLVED";
}

std::string SourceAsset(const TextureReferenceMetadata* texture, const LayerReferenceMetadata& reference) {
  if (texture != nullptr && texture->Entry) return texture->Entry->Filename;
  return SourceAsset(reference);
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02
