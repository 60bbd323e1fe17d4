/*
 * Turns an imported map package into routes that tie textures to map elements, and the wilderness
 * map infos into a list of required materials and fixtures. PlanBindingRoutes lets RoutePlanner
 * group the elements and then asks the expansion for one picture a texture. FinishBindingPlan must
 * wait until those pictures are measured, since it finds each by the key inside the route's asset
 * path. Textures travel between these steps as "FILE#frame:N" text, which SplitIdentity takes
 * apart. The wilderness functions stand apart from the routes and keep only what the material
 * catalog also holds.
 */
#include "release/plan.h"

#include <map>
#include <set>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/number_format.h"
#include "base/text/strings.h"
#include "maps/model/package.h"
#include "maps/presentation/supplemental_routes.h"
#include "maps/providers/manifest.h"
#include "release/catalogs.h"
#include "release/index.h"
#include "source/archive/source_session.h"

namespace vuldo {

namespace {

using Requirements = VuldoWildernessPresentationRequirementsV02;
namespace Catalog = VuldoPresentationMaterialCatalogV01;

std::string Identity(std::string_view file, std::int32_t frame) {
  return std::string(file) + "#frame:" + std::to_string(frame);
}

using Route = VuldoExactRuntimeMapBindingRouteV01;
using Plan = VuldoExactRuntimeMapBindingPlanV01;

constexpr std::string_view Repeat = "Repeat";
constexpr std::string_view Clamp = "Clamp";

// The text must contain "#frame:", which callers test first or have put there themselves.
// "WALLA.SET#frame:3" gives "WALLA.SET" and 3; the 7 skips the marker, and std::stoi throws when
// no number follows it.
std::pair<std::string, std::int32_t> SplitIdentity(std::string_view identity) {
  const std::size_t at = identity.find("#frame:");
  return {std::string(identity.substr(0, at)), std::stoi(std::string(identity.substr(at + 7)))};
}

// "0x0D00" as the four lower-case digits of a binding id.
std::string Word(std::string_view source_word) {
  // A word without the prefix is only lower-cased, so both spellings of a number lead to the same
  // binding id.
  std::string_view digits = source_word;
  if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
  return ToLower(digits);
}

// Groups map elements into routes by an id suffix, so elements that look the same share one route
// and are listed in it. An element belongs to the first route that claims it, which makes the
// order of the passes in Run matter. The package must outlive the planner, which keeps a reference
// and pointers into it, and Run may be called only once because it moves the routes out.
class RoutePlanner {
 public:
  explicit RoutePlanner(const VuldoNormalizedMapPackage& package) : package_(package) {
    // When two bindings carry the same id, emplace keeps the first.
    for (const VuldoNormalizedSurfaceBinding& binding : package.SurfaceBindings)
      bindings_.emplace(binding.SurfaceBindingId, &binding);
  }

  std::vector<Route> Run() {
    for (const VuldoNormalizedCeilingDescriptor& ceiling : package_.CeilingDescriptors) {
      // The binding does not depend on the ceiling, so all ceilings of a package share one route.
      // Without a textured ceiling binding they get none.
      const VuldoNormalizedSurfaceBinding* binding = CeilingBinding();
      if (binding == nullptr) continue;
      const auto [file, frame] = SplitIdentity(binding->TextureIdentity);
      Add("ceiling:engine-default:" + ToLower(file) + ":" + std::to_string(frame), "CEILING_DESCRIPTOR",
          binding->TextureIdentity, binding->TransparencyMode, Repeat, "BOUNDED_ORIGINAL_FALLBACK",
          ceiling.SurfaceId);
    }
    Surfaces(package_.FloorDescriptors, "floor", "FLOOR_DESCRIPTOR");
    Surfaces(package_.WallDescriptors, "wall", "WALL_DESCRIPTOR");
    for (const VuldoNormalizedDoor& door : package_.DoorDescriptors) {
      // A family id that is not a texture identity gives no route, and would not survive
      // SplitIdentity.
      if (!Contains(door.VisualFamilyId, "#frame:")) continue;
      const auto [file, frame] = SplitIdentity(door.VisualFamilyId);
      // With the word "0x0D00" and "WALLB.SET#frame:2" the suffix is "door:0d00:wallb.set:2".
      Add("door:" + Word(door.OriginalSourceWord) + ":" + ToLower(file) + ":" + std::to_string(frame),
          "DOOR_DESCRIPTOR", door.VisualFamilyId, door.TransparencyMode, Clamp, "EXACT_EXPORTED_READY",
          door.DoorId);
    }
    for (const VuldoNormalizedTransition& transition : package_.LevelTransitions()) {
      // Only a bare file name is taken here, as "#frame:0" is appended to it below; an id that
      // already holds a "#" would get a second marker.
      if (transition.SourceAssetId.empty() || Contains(transition.SourceAssetId, "#")) continue;
      const std::string file = ToUpper(transition.SourceAssetId);
      Add("transition:" + ToLower(file) + ":0", "TRANSITION_MARKER", file + "#frame:0", "OPAQUE", Clamp,
          "EXACT_EXPORTED_READY", transition.TransitionId);
    }
    for (const std::vector<VuldoNormalizedAnchor>* anchors :
         {&package_.ItemAnchors, &package_.LootAnchors, &package_.QuestAnchors}) {
      for (const VuldoNormalizedAnchor& anchor : *anchors) {
        const std::size_t at = anchor.SourceRecordId.find("#flat:");
        // At position 0 there would be no file name in front of the marker.
        if (at == std::string::npos || at == 0) continue;
        const std::string file = ToUpper(anchor.SourceRecordId.substr(0, at));
        // "KEY.IMG#flat:7" gives the file "KEY.IMG" and the flat 7, with 6 the length of the
        // marker. The flat's number goes into the suffix only: the texture is frame 0 whatever the
        // number.
        const std::int32_t flat = std::stoi(anchor.SourceRecordId.substr(at + 6));
        Add("environmental-flat:" + FormatDigits(flat, 2) + ":" + ToLower(file),
            "ENVIRONMENTAL_OR_STATIC_OBJECT_DESCRIPTOR", file + "#frame:0", "INDEX_0_BINARY_CUTOUT", Clamp,
            "EXACT_EXPORTED_READY", anchor.AnchorId);
      }
    }
    // Any other bound texture, such as a platform's cap, under the ids of its bindings.
    std::set<std::string> routed;
    // Taken once, before the loop adds routes of its own, so several bindings of one leftover
    // texture are all listed rather than only the first.
    for (const auto& [id, route] : routes_) routed.insert(route.TextureIdentity);
    for (const VuldoNormalizedSurfaceBinding& binding : package_.SurfaceBindings) {
      // A texture that an earlier pass has routed is left out here even when this binding has
      // another mode.
      if (binding.TextureIdentity == "UNRESOLVED_EXPLICIT" || !Contains(binding.TextureIdentity, "#frame:") ||
          routed.contains(binding.TextureIdentity) || claimed_.contains(binding.SurfaceBindingId))
        continue;
      const auto [file, frame] = SplitIdentity(binding.TextureIdentity);
      const std::string category = binding.Role == "FLOOR"     ? "FLOOR_DESCRIPTOR"
                                   : binding.Role == "CEILING" ? "CEILING_DESCRIPTOR"
                                                               : "WALL_DESCRIPTOR";
      // The mode is part of this suffix, so an opaque and a cut-out binding of one texture get
      // separate routes.
      Add("bound:" + ToLower(file) + ":" + std::to_string(frame) + ":" + ToLower(binding.TransparencyMode),
          category, binding.TextureIdentity, binding.TransparencyMode, Repeat, "EXACT_EXPORTED_READY",
          binding.SurfaceBindingId);
    }
    std::vector<Route> routes;
    // The map is ordered by suffix and all binding ids begin with the same prefix, so the list
    // comes out sorted by binding id.
    for (auto& [id, route] : routes_) routes.push_back(std::move(route));
    return routes;
  }

 private:
  const VuldoNormalizedSurfaceBinding* CeilingBinding() const {
    for (const VuldoNormalizedSurfaceBinding& binding : package_.SurfaceBindings)
      if (binding.Role == "CEILING" && Contains(binding.TextureIdentity, "#frame:")) return &binding;
    return nullptr;
  }

  void Surfaces(const std::vector<VuldoNormalizedSurfaceDescriptor>& surfaces, std::string_view role,
                std::string_view category) {
    for (const VuldoNormalizedSurfaceDescriptor& surface : surfaces) {
      const auto found = bindings_.find(surface.SurfaceBindingId);
      // A surface that points at no binding is broken data and stops the plan, whereas a binding
      // without a texture frame is merely passed over.
      RequireData(found != bindings_.end(), "BINDING_PLAN_SURFACE_BINDING_MISSING:{}", surface.SurfaceId);
      const VuldoNormalizedSurfaceBinding& binding = *found->second;
      if (!Contains(binding.TextureIdentity, "#frame:")) continue;
      const std::string file = SplitIdentity(binding.TextureIdentity).first;
      // The frame is not in the suffix, unlike for ceilings and doors: the first surface with a
      // given word and file settles the route's frame and mode.
      Add(std::string(role) + ":" + Word(surface.OriginalSourceWord) + ":" + ToLower(file), category,
          binding.TextureIdentity, binding.TransparencyMode, Repeat, "EXACT_EXPORTED_READY",
          surface.SurfaceId);
    }
  }

  void Add(const std::string& suffix, std::string_view category, const std::string& identity,
           const std::string& mode, std::string_view wrap, std::string_view disposition,
           const std::string& id) {
    // A repeated element id is dropped here, so no id is listed twice or under two routes.
    if (!claimed_.insert(id).second) return;
    auto [found, added] = routes_.try_emplace(suffix);
    Route& route = found->second;
    // Only the first element of a suffix describes the route. Later ones add their id, and their
    // mode, wrap and disposition are not looked at.
    if (added) {
      const auto [file, frame] = SplitIdentity(identity);
      route.BindingId = std::string(Plan::BindingIdPrefix) + suffix;
      route.DescriptorCategory = std::string(category);
      route.TextureIdentity = identity;
      route.OriginalFilename = file;
      route.FrameIndex = frame;
      // TextureIdPart begins with "__", which the manifest id does without: "__texture-v2-"
      // becomes "texture-v2-".
      route.SourceManifestId = TextureIdPart(file).substr(2);
      route.PaletteIdentity = "PAL.COL";
      // FinishBindingPlan cuts these first seven characters, "Assets/", off again to get the
      // picture's key.
      route.PngAssetPath = "Assets/" + StartingDungeonTextureKey(file, route.SourceManifestId, frame);
      route.TransparencyMode = mode;
      route.WrapMode = std::string(wrap);
      route.BindingDisposition = std::string(disposition);
    }
    route.StableReferenceIds.push_back(id);
  }

  const VuldoNormalizedMapPackage& package_;
  // Points into the package's own list, so that list must not change while the planner is in use.
  std::map<std::string, const VuldoNormalizedSurfaceBinding*, std::less<>> bindings_;
  std::map<std::string, Route> routes_;
  // The ids already given to a route, across all kinds of element.
  std::set<std::string> claimed_;
};

}  // namespace

std::vector<VuldoExactRuntimeMapBindingRouteV01> PlanBindingRoutes(const IVuldoSourceSession& session,
                                                                   const VuldoNormalizedMapPackage& package,
                                                                   VuldoReleaseRecipeExpansion& expansion) {
  std::vector<Route> routes = RoutePlanner(package).Run();
  // One picture a texture, transparent when any of its routes is a cut-out.
  std::map<std::string, bool> textures;
  // A new entry starts as false, and one cut-out route is enough to turn it true for good.
  for (const Route& route : routes)
    textures[route.TextureIdentity] |= route.TransparencyMode == "INDEX_0_BINARY_CUTOUT";
  for (const auto& [identity, transparent] : textures) {
    const auto [file, frame] = SplitIdentity(identity);
    // The file is reported but its routes stay in the result; FinishBindingPlan refuses a route
    // that has no measured picture.
    if (!session.TryOpen(file)) {
      expansion.MissingFiles.push_back(file);
      continue;
    }
    VuldoReleasePictureUse use;
    // Must be built from the same file, id part and frame as the route's asset path, or the
    // finished plan cannot find the picture.
    use.KeyPattern = StartingDungeonTextureKey(file, TextureIdPart(file).substr(2), frame);
    use.Frames = {frame};
    use.Transparent = transparent;
    use.EncodePng = true;
    use.Group = std::string(Plan::PresentationGroup);
    use.Family = "STARTING_DUNGEON";
    AddPictureUse(expansion, session, file, std::move(use), true);
  }
  return routes;
}

VuldoExactRuntimeMapBindingPlanV01 FinishBindingPlan(std::vector<VuldoExactRuntimeMapBindingRouteV01> routes,
                                                     std::string_view package_sha256,
                                                     const VuldoMapPackageManifestV01& manifest,
                                                     const VuldoReleaseMeasurements& measurements,
                                                     VuldoReleaseFileDigests& digests) {
  Plan plan;
  for (Route& route : routes) {
    const std::string key = route.PngAssetPath.substr(7);
    const VuldoReleaseMeasuredPicture* picture = measurements.Find(key);
    // Being measured is not enough: the route needs a digest of the PNG, which is why the use
    // above asks for one with EncodePng.
    RequireData(picture != nullptr && picture->Png.has_value(), "BINDING_PLAN_PICTURE_UNMEASURED:{}", key);
    route.SourceSha256 = digests.Sha256(route.OriginalFilename);
    route.DerivedPngSha256 = picture->PngSha256;
    route.AssetRouteSha256 = VuldoReleaseIndexWriterV01::RouteSha256(PictureAsset(*picture));
    route.ExpectedWidth = picture->Width;
    route.ExpectedHeight = picture->Height;
  }
  // Taken after the loop, so it covers the digests and sizes just filled in, and before the routes
  // are moved into the plan.
  const std::string routes_digest = Sha256HexLower(json::Write(routes, json::Canonical));
  plan.AcceptedMatrixSha256 = routes_digest;
  plan.AcceptedPresentationSha256 = routes_digest;
  plan.PlanSha256 = routes_digest;
  plan.AcceptedPackageSha256 = std::string(package_sha256);
  plan.WaterAssetPaths = AnimatedWaterAssetPaths();
  plan.LavaAssetPaths = AnimatedLavaAssetPaths();
  plan.PopulationReferences = manifest.PopulationReferences;
  plan.ContainerReferences = manifest.ContainerReferences;
  plan.FixedItemReferences = manifest.FixedItemReferences;
  plan.LootReferences = manifest.LootReferences;
  plan.Routes = std::move(routes);
  return plan;
}

bool RequireWildernessInfs(const IVuldoSourceSession& session, VuldoReleaseRecipeExpansion& expansion) {
  std::vector<std::string> missing;
  // The loop does not stop at the first gap, so one run reports all the infos that the copy lacks.
  for (std::string_view inf : Requirements::InfFiles)
    if (!session.TryOpen(inf)) missing.emplace_back(inf);
  expansion.MissingFiles.insert(expansion.MissingFiles.end(), missing.begin(), missing.end());
  return missing.empty();
}

VuldoWildernessPresentationRequirementsV02 MakeWildernessRequirements(
    const IVuldoSourceSession& session, const std::vector<VuldoPresentationMaterialRowV01>& catalog) {
  std::set<std::pair<std::string, std::string>> rows;
  for (const VuldoPresentationMaterialRowV01& row : catalog)
    rows.emplace(row.TextureIdentity, row.TransparencyMode);
  // (identity, mode) to the kinds that asked for it.
  std::map<std::pair<std::string, std::string>, std::set<std::string>> kinds;
  // Records a kind only when the catalog has a row for this very texture and mode, and tells the
  // caller whether it had. Asking again for the same pair adds to its kinds without repeating the
  // requirement.
  auto ask = [&](std::string identity, std::string_view mode, std::string_view kind) {
    std::pair<std::string, std::string> pair(std::move(identity), std::string(mode));
    if (!rows.contains(pair)) return false;
    kinds[pair].insert(std::string(kind));
    return true;
  };
  Requirements requirements;
  std::set<std::string> prefixes;
  for (std::string_view name : Requirements::InfFiles) {
    const InfMetadata inf = ReadCopyInf(session, name);
    for (const TextureEntryMetadata& texture : inf.VoxelTextureEntries) {
      const std::string identity = Identity(texture.Filename, texture.SetIndex.value_or(0));
      // A texture is asked for in both modes, as the catalog may hold either, both or neither;
      // those without a row leave no trace.
      ask(identity, Catalog::Opaque, "Wall");
      ask(identity, Catalog::Cutout, "Wall");
    }
    for (const FlatEntryMetadata& flat : inf.FlatEntries) {
      const std::string identity = Identity(flat.Filename, 0);
      // A flat with no cut-out row in the catalog becomes neither a requirement nor a fixture.
      if (!ask(identity, Catalog::Cutout, "EntityOrFlat")) continue;
      const std::string prefix = flat.Filename + "#flat:" + std::to_string(flat.Index);
      // The infos can name the same flat more than once. The first one wins, so its offset and
      // collider bit are the ones kept.
      if (!prefixes.insert(prefix).second) continue;
      // Bit 0 alone decides the collider: properties of 5 set it, while 4 or a missing value leave
      // it off.
      requirements.Fixtures.push_back(
          {prefix, identity, flat.SourceYOffsetVuldoUnits, (flat.SourceFlatProperties.value_or(0) & 1) != 0});
    }
  }
  // Walking the map gives an order by texture and then mode, which does not depend on where the
  // infos mention them.
  for (const auto& [pair, sources] : kinds)
    requirements.Requirements.push_back({pair.first, pair.second, {sources.begin(), sources.end()}});
  requirements.RequirementCount = static_cast<std::int32_t>(requirements.Requirements.size());
  requirements.FixtureCount = static_cast<std::int32_t>(requirements.Fixtures.size());
  return requirements;
}

}  // namespace vuldo
