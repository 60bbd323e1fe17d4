/*
 * Builds the presentation catalog for one map package, holding just the materials and fixtures
 * that the map needs. It first gathers pairs of texture identity and transparency mode, then loads
 * their textures, then resolves each pair from the manifest, by reuse of another mode, from the
 * supplemental routes or from the boat pictures, in that order. A pair resolved by an earlier
 * source is skipped by the later ones, and the build fails if one is left over. Fixtures come
 * after the materials because they take their size from the resolved textures.
 */
#include "scene/presentation/lazy_catalog.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/error.h"
#include "base/json/reader.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "content/ondemand/direct_request.h"
#include "content/runtime/direct_source_runtime.h"
#include "maps/import/surface_rules.h"
#include "maps/model/environment_contract.h"
#include "maps/presentation/supplemental_routes.h"
#include "maps/presentation/weather_counterparts.h"
#include "scene/presentation/asset_rules.h"
#include "scene/presentation/source_texture_cache.h"
#include "scene/presentation/texture_pair_set.h"
#include "visuals/exact_groups.h"
#include "visuals/fixed_visuals.h"

namespace vuldo::VuldoLazyMapPresentationCatalogV01 {
namespace {

namespace assets = VuldoHydratedMapAssetsV01;
namespace shaders = VuldoClassicShaderNamesV01;
using Pair = VuldoPresentationTexturePairV01;
using PairSet = VuldoPresentationTexturePairSetV01;
using Entry = VuldoPresentationMaterialEntryV01;
using engine::TextureWrap;

// Upper limit on the keys in one source load: 300 paths go out as 128, 128 and 44.
constexpr std::size_t MaximumTextureBatch = 128;
// Keeps error texts short: pairs after the sixteenth are left out of the listing.
constexpr std::size_t MaximumListedPairs = 16;
constexpr std::string_view Opaque = OpaqueTransparencyMode;
constexpr std::string_view Cutout = CutoutTransparencyMode;
constexpr std::string_view TavernDoor = "TAV_DOOR.IMG#frame:0";
constexpr std::string_view BoatQuarter = "BOATQURT.IMG#frame:0";
constexpr std::string_view BoatSide = "BOATSIDE.IMG#frame:0";

// `Json` points into the parsed manifest held by the builder, so that document must stay unchanged
// while entries exist. `TexturePath` stays empty until the pair turns out to be required.
struct ManifestEntry {
  Pair Key;
  std::string TexturePath;
  const json::Value* Json = nullptr;
};

// Ties a fixture family to the picture it shows. The prefix keeps the spelling of the first anchor
// seen, although families are matched ignoring case.
struct FixtureRoute {
  std::string Prefix;
  Pair Texture;
};

using Request = std::pair<std::string, TextureWrap>;

// Boat anchors are known by their source record, so they count as fixtures even without a family
// id.
bool IsSourceBoatAnchor(const VuldoNormalizedAnchor& anchor) {
  return StartsWithIgnoreCase(anchor.SourceRecordId, "BOATQURT.IMG#flat:") ||
         StartsWithIgnoreCase(anchor.SourceRecordId, "BOATSIDE.IMG#flat:");
}

std::string Join(const std::vector<Pair>& pairs) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < pairs.size() && i < MaximumListedPairs; ++i)
    parts.push_back(pairs[i].TextureIdentity + ":" + pairs[i].TransparencyMode);
  return vuldo::Join(parts, "|");
}

// Serves one build only: it keeps references to its arguments, fills its collections stage by
// stage, and gives the materials and fixtures away at the end.
class Builder {
 public:
  Builder(const VuldoPresentationAssetToolsV01& tools, const VuldoMapPresentationProfileV01& profile,
          const VuldoNormalizedMapPackage& package, bool wilderness)
      : tools_(tools),
        profile_(profile),
        package_(package),
        wilderness_(wilderness),
        map_id_(package.Identity.MapId) {}

  // The order matters. Textures are chosen from the required set and the fixture routes, the
  // resolvers read the loaded textures, and the pair index used for fixtures exists only after the
  // completeness check.
  std::shared_ptr<VuldoPresentationAssetCatalogV01> Run() {
    ProveAuthority();
    ReadManifest();
    CollectRequired();
    LoadTextures();
    ResolveFromManifest();
    ResolveByModeReuse();
    ResolveFromSupplementalRoutes();
    ResolveBoats();
    RequireComplete();
    BuildFixtures();
    return Assemble();
  }

 private:
  // Stage 1: the static presentation authority and the manifest.
  void ProveAuthority() {
    // A direct source proves its authority through the exact group; otherwise the visual provider
    // does it. Either check comes before the manifest is read.
    if (VuldoDirectSourceRuntimeV01::Active())
      (void)VuldoDirectContentRequestV01::RequireExactGroupAuthority("PRESENTATION/STATIC_RUNTIME");
    else
      VuldoExactVisualContentProviderV01::RequireStaticPresentationRuntime();
  }

  void ReadManifest() {
    manifest_json_ = json::Parse(VuldoPresentationTextureStoreV01::LoadRequiredHydratedTextAsset(
        assets::PresentationManifestAssetPath));
    // A manifest with another schema is refused before its entries are interpreted.
    RequireData(assets::RequiredString(manifest_json_, "schema") == ManifestSchema,
                "LAZY_MAP_PRESENTATION_AUTHORITY_INVALID");
    const json::Value* entries = manifest_json_.Find("material_entries");
    RequireData(entries != nullptr && entries->IsArray(), "LAZY_MAP_PRESENTATION_MATERIAL_ENTRIES_REQUIRED");
    for (const json::Value& entry : entries->Items()) {
      const Pair key{assets::RequiredString(entry, "TextureIdentity"),
                     assets::RequiredString(entry, "TransparencyMode")};
      // The set answers whether a pair exists, while the list beside it keeps repeats, so that a
      // required pair listed twice can be refused when it is resolved.
      available_.insert(key);
      manifest_.push_back({key, {}, &entry});
    }
  }

  // Stage 2: the pairs the package needs.
  void CollectRequired() {
    for (const auto& binding : package_.SurfaceBindings)
      required_.Add({binding.TextureIdentity, binding.TransparencyMode});
    // Tables are needed as cutouts whatever mode their binding names, so the cutout pair is added
    // beside the bound one.
    for (const auto& binding : package_.SurfaceBindings)
      if (VuldoNormalizedMapImporterV02::IsSourceTableCutoutAsset(binding.TextureIdentity))
        required_.Add({binding.TextureIdentity, std::string(Cutout)});
    // A ceiling that names its texture without a binding (every map but the starting dungeon) still needs
    // it, where the family builds ceilings and the level is not open to the sky.
    if (!package_.CeilingDescriptors.empty() &&
        VuldoMapEnvironmentContractV01::Resolve(package_.Identity.MapFamily).GeneratePhysicalCeilings) {
      for (const auto& ceiling : package_.CeilingDescriptors) {
        // An outdoor level shows the sky, so it asks for no ceiling texture.
        if (ceiling.OutdoorDungeon) continue;
        const auto binding = std::find_if(package_.SurfaceBindings.begin(), package_.SurfaceBindings.end(),
                                          [&](const VuldoNormalizedSurfaceBinding& bound) {
                                            return bound.SurfaceBindingId == ceiling.SurfaceId;
                                          });
        // A ceiling without a matching surface binding passes null, and the importer then works
        // from the map id and the descriptor. No identity means that no pair is added.
        if (const std::optional<std::string> identity =
                VuldoNormalizedMapImporterV02::ResolveCeilingTextureIdentity(
                    map_id_, ceiling, binding == package_.SurfaceBindings.end() ? nullptr : &*binding))
          required_.Add({*identity, std::string(Opaque)});
      }
    }
    for (const auto& transition : package_.LevelTransitions()) {
      if (!transition.BuildingAccess || transition.BuildingAccess->BuildingFamily != "TAVERN") continue;
      // The transition must name a source asset, but the pair added is the fixed tavern door, not
      // that asset.
      RequireData(!IsBlank(transition.SourceAssetId), "LAZY_MAP_TAVERN_DOOR_IDENTITY_REQUIRED:{}",
                  transition.TransitionId);
      required_.Add({std::string(TavernDoor), std::string(Opaque)});
    }
    for (const auto& door : package_.DoorDescriptors) {
      // A door without a picture or mode stops the build here, where the message can still name
      // the door.
      RequireData(!IsBlank(door.VisualFamilyId) && !IsBlank(door.TransparencyMode),
                  "LAZY_MAP_DOOR_PRESENTATION_IDENTITY_REQUIRED:{}:{}", map_id_, door.DoorId);
      required_.Add({door.VisualFamilyId, door.TransparencyMode});
    }
    if (const auto& land = package_.Identity.DistantLandProfile) {
      for (const auto& card : land->StaticCards) required_.Add({card.TextureIdentity, card.TransparencyMode});
      // Volcano frames are plain identities without a mode of their own, so they are asked for as
      // cutouts.
      if (land->QeldmoorVolcano)
        for (const std::string& frame : land->QeldmoorVolcano->FrameTextureIdentities)
          required_.Add({frame, std::string(Cutout)});
    }
    // Has to run before the boat test below, which looks at the routes it collects.
    CollectFixtureFamilies();
    has_boat_ = std::any_of(fixture_routes_.begin(), fixture_routes_.end(), [](const FixtureRoute& route) {
      return VuldoPresentationTextureStoreV01::IsSourceBoatTextureIdentity(route.Texture.TextureIdentity);
    });
    // A wilderness needs the boat pictures even when its package has no boat anchor, because boat
    // fixtures are added to it later.
    boat_closure_ = has_boat_ || wilderness_;
    if (boat_closure_) {
      required_.Add({std::string(BoatQuarter), std::string(Cutout)});
      required_.Add({std::string(BoatSide), std::string(Cutout)});
    }
    if (wilderness_) CollectWilderness();
    // Comes after the other collectors so that their pairs get rain and snow counterparts as well.
    CollectWeatherCounterparts();
    RequireData(!required_.Empty(), "LAZY_MAP_PRESENTATION_BINDINGS_EMPTY:{}", map_id_);
    // A table cutout that the manifest lacks is made from its opaque picture, so that picture
    // becomes required too. For example, with only the opaque entry listed, the manifest stage
    // resolves the opaque pair and mode reuse then derives the cutout. Running last covers cutouts
    // added as weather counterparts.
    for (const Pair& pair : required_.Snapshot()) {
      if (pair.TransparencyMode != Cutout ||
          !VuldoNormalizedMapImporterV02::IsSourceTableCutoutAsset(pair.TextureIdentity) ||
          available_.contains(pair))
        continue;
      const Pair opaque{pair.TextureIdentity, std::string(Opaque)};
      RequireData(available_.contains(opaque), "LAZY_MAP_TABLE_OPAQUE_SOURCE_REQUIRED:{}",
                  pair.TextureIdentity);
      required_.Add(opaque);
    }
  }

  // Anchors that show a fixture, grouped by family ignoring case, in order of first appearance.
  void CollectFixtureFamilies() {
    std::vector<std::string> prefixes;
    for (const auto& anchor : package_.QuestAnchors) {
      const bool family = anchor.FixtureFamilyId && !IsBlank(*anchor.FixtureFamilyId);
      // An anchor with neither a family nor a boat record shows nothing and is passed over.
      if (!family && !IsSourceBoatAnchor(anchor)) continue;
      const std::string& prefix = anchor.FixtureFamilyId ? *anchor.FixtureFamilyId : anchor.SourceRecordId;
      auto found = std::find_if(prefixes.begin(), prefixes.end(),
                                [&](const std::string& known) { return EqualsIgnoreCase(known, prefix); });
      if (found == prefixes.end()) {
        prefixes.push_back(prefix);
        anchors_by_family_.emplace_back();
        // Adding to the vector may move its storage, so the iterator is taken afresh before it is
        // used as an index.
        found = prefixes.end() - 1;
      }
      anchors_by_family_[std::size_t(found - prefixes.begin())].push_back(&anchor);
    }
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
      const std::string& prefix = prefixes[i];
      for (const VuldoNormalizedAnchor* anchor : anchors_by_family_[i]) {
        const std::string own = anchor->FixtureFamilyId
                                    ? *anchor->FixtureFamilyId
                                    : (IsSourceBoatAnchor(*anchor) ? anchor->SourceRecordId : "");
        RequireData(EqualsIgnoreCase(own, prefix), "LAZY_MAP_FIXTURE_FAMILY_AMBIGUOUS:{}:{}", map_id_,
                    prefix);
      }
      // The search runs on an upper-case copy, but the position cuts the original text, which
      // keeps its spelling. "TREE.IMG#flat:3" is found at 8 and gives "TREE.IMG#frame:0". Position
      // 0 would mean an empty picture name and is refused.
      const std::size_t flat = ToUpper(prefix).find("#FLAT:");
      RequireData(flat != std::string::npos && flat >= 1, "LAZY_MAP_FIXTURE_FAMILY_INVALID:{}:{}", map_id_,
                  prefix);
      const Pair pair{prefix.substr(0, flat) + "#frame:0", std::string(Cutout)};
      // A family whose picture is not in the manifest gets no route and so no fixture entry. Boats
      // are let through because their pictures can come from the boat visuals instead.
      if (!available_.contains(pair) &&
          !VuldoPresentationTextureStoreV01::IsSourceBoatTextureIdentity(pair.TextureIdentity))
        continue;
      required_.Add(pair);
      fixture_routes_.push_back({prefix, pair});
      // Skipped families leave the routes shorter than the family list, so each route records the
      // index of its anchors.
      fixture_route_families_.push_back(i);
    }
  }

  void CollectWilderness() {
    required_.Add({std::string(TavernDoor), std::string(Opaque)});
    const VuldoWildernessPresentationRequirementsV02* requirements = tools_.WildernessRequirements;
    // The requirements are used again for the wilderness fixtures, which rely on this null check
    // having passed.
    RequireOperation(requirements != nullptr, "WILDERNESS_PRESENTATION_REQUIREMENTS_RESOURCE_REQUIRED");
    RequireWildernessHeader(*requirements, tools_.Release,
                            "WILDERNESS_PRESENTATION_REQUIREMENTS_AUTHORITY_INVALID", true);
    for (const auto& requirement : requirements->Requirements) {
      required_.Add({requirement.TextureIdentity, requirement.TransparencyMode});
      // A texture used on walls is needed as a cutout too, in addition to the mode its requirement
      // states.
      if (std::find(requirement.SourceKinds.begin(), requirement.SourceKinds.end(), "Wall") !=
          requirement.SourceKinds.end())
        required_.Add({requirement.TextureIdentity, std::string(Cutout)});
    }
    for (Pair& pair : SourceCompleteWildernessDistantLandRequirements()) required_.Add(std::move(pair));
  }

  void CollectWeatherCounterparts() {
    // Walks a snapshot because the loop adds to the set. Counterparts added here are therefore not
    // looked up in turn. Each takes the mode of the pair it stands in for, so a cutout stays a
    // cutout in rain and snow.
    for (const Pair& pair : required_.Snapshot()) {
      VuldoWeatherSurfaceCounterpartsV01::Counterparts counterparts;
      if (!VuldoWeatherSurfaceCounterpartsV01::TryResolveCounterparts(pair.TextureIdentity, counterparts))
        continue;
      if (!IsBlank(counterparts.Rain)) required_.Add({counterparts.Rain, pair.TransparencyMode});
      if (!IsBlank(counterparts.Snow)) required_.Add({counterparts.Snow, pair.TransparencyMode});
    }
  }

  bool IsFixturePair(const Pair& pair) const {
    return std::any_of(fixture_routes_.begin(), fixture_routes_.end(),
                       [&](const FixtureRoute& route) { return route.Texture == pair; });
  }
  // Clamping keeps the opposite edge of a fixture picture from bleeding in at its border, while
  // surfaces need to tile. The wrap is part of the texture key, so loading and resolving must both
  // take it from here or the lookup fails.
  TextureWrap WrapOf(const Pair& pair) const {
    return IsFixturePair(pair) ? TextureWrap::Clamp : TextureWrap::Repeat;
  }

  // Stage 3: textures, then one material entry per required pair.
  void LoadTextures() {
    std::vector<Request> requests;
    std::set<Request> seen;
    // Several pairs can share one picture. The set drops repeats and the list keeps the order of
    // first request, but the same path with another wrap is a separate request.
    const auto request = [&](std::string path, TextureWrap wrap) {
      Request r{std::move(path), wrap};
      if (seen.insert(r).second) requests.push_back(std::move(r));
    };
    for (ManifestEntry& entry : manifest_) {
      if (!required_.Contains(entry.Key)) continue;
      // The path is read only for required entries, so an unused entry without one does not stop
      // the build.
      entry.TexturePath = assets::RequiredString(*entry.Json, "texture_path");
      request(entry.TexturePath, WrapOf(entry.Key));
    }
    // Loaded whenever the identity is required, even if the manifest covers it too, because the
    // supplemental stage looks the texture up before it checks which pairs are still open.
    for (const auto& route : VuldoSupplementalMaterialRoutesV01::Table)
      if (RequiresIdentity(VuldoSupplementalMaterialRoutesV01::Identity(route)))
        request(SupplementalPath(route), TextureWrap::Repeat);
    // Water and lava frames are loaded for any map, since the finished catalog always carries both
    // materials.
    for (const std::string& path : AnimatedWaterAssetPaths()) request(path, TextureWrap::Repeat);
    for (const std::string& path : AnimatedLavaAssetPaths()) request(path, TextureWrap::Repeat);
    LoadLazyMapTextures(requests);
  }

  static std::string SupplementalPath(const VuldoSupplementalMaterialRoutesV01::FixedRoute& route) {
    return "Assets/" + VuldoSupplementalMaterialRoutesV01::AssetKey(route);
  }

  bool RequiresIdentity(std::string_view identity) const {
    return std::any_of(required_.Sorted().begin(), required_.Sorted().end(),
                       [&](const Pair& pair) { return pair.TextureIdentity == identity; });
  }

  // A source load takes a single wrap for all its keys, so the requests are first split by wrap.
  void LoadLazyMapTextures(const std::vector<Request>& requests) {
    std::vector<TextureWrap> wraps;
    for (const Request& r : requests)
      if (std::find(wraps.begin(), wraps.end(), r.second) == wraps.end()) wraps.push_back(r.second);
    for (const TextureWrap wrap : wraps) {
      std::vector<std::string> paths;
      for (const Request& r : requests)
        if (r.second == wrap) paths.push_back(r.first);
      // Outside a direct source the pictures are read one at a time by their full asset path,
      // without batches.
      if (!VuldoDirectSourceRuntimeV01::Active()) {
        for (const std::string& path : paths)
          textures_[{path, wrap}] = tools_.Textures.LoadPngAsset(path, wrap);
        continue;
      }
      for (std::size_t start = 0; start < paths.size(); start += MaximumTextureBatch) {
        // The last batch is cut to what is left: with 300 paths it runs from 256 to 300.
        const std::size_t end = std::min(paths.size(), start + MaximumTextureBatch);
        std::vector<std::string> keys;
        for (std::size_t i = start; i < end; ++i)
          keys.push_back(VuldoPresentationTextureStoreV01::PortableAssetKey(paths[i]));
        const auto loaded = tools_.Textures.SourceTextures().Load(keys, wrap);
        // Results are matched by position: path 130 in the second batch, which starts at 128,
        // takes result 2.
        for (std::size_t i = start; i < end; ++i) textures_[{paths[i], wrap}] = loaded[i - start];
      }
    }
  }

  // The shader and the cutout flag come from the same argument, so they cannot disagree.
  std::shared_ptr<engine::Material> Material(const std::shared_ptr<engine::Texture>& texture,
                                             std::string name, bool cutout) const {
    return tools_.Materials.CreateClassicMaterial(cutout ? shaders::Cutout : shaders::Opaque, texture,
                                                  profile_, std::move(name), cutout);
  }

  void ResolveFromManifest() {
    materials_.reserve(required_.Sorted().size());
    // Goes through the manifest in its own order and keeps the required entries. This order
    // decides which entry mode reuse finds first when an identity has several.
    for (const ManifestEntry& manifest : manifest_) {
      if (!required_.Contains(manifest.Key)) continue;
      const auto& [identity, mode] = manifest.Key;
      // The insert fails for a pair the manifest lists twice, which would otherwise give two
      // materials under one key.
      RequireData(resolved_.insert(manifest.Key).second, "LAZY_MAP_PRESENTATION_BINDING_DUPLICATE:{}:{}",
                  identity, mode);
      const bool cutout = mode == Cutout;
      Entry entry;
      entry.TextureIdentity = identity;
      entry.TransparencyMode = mode;
      // Both digests must be present and well formed for an entry that is used.
      entry.SourceSha256 = assets::RequiredSha256(*manifest.Json, "SourceSha256");
      entry.DerivedPngSha256 = assets::RequiredSha256(*manifest.Json, "DerivedPngSha256");
      entry.Texture = textures_.at({manifest.TexturePath, WrapOf(manifest.Key)});
      entry.Material =
          Material(entry.Texture, "MAT_LAZY_MAP__" + assets::SafeName(identity) + "__" + mode, cutout);
      materials_.push_back(std::move(entry));
    }
  }

  void ResolveByModeReuse() {
    // Covers an identity that was resolved in one mode and is needed in the other: the texture and
    // digests are carried over and a new material is made.
    for (const Pair& pair : required_.Snapshot()) {
      if (resolved_.contains(pair)) continue;
      // The search is repeated for each pair because appending a material can invalidate
      // iterators. The one found here is not used after the append.
      const auto found = std::find_if(materials_.begin(), materials_.end(), [&](const Entry& entry) {
        return entry.TextureIdentity == pair.TextureIdentity;
      });
      if (found == materials_.end()) continue;
      const auto& [identity, mode] = pair;
      // Only these two modes have a shader here, so another one is refused instead of being drawn
      // as opaque.
      RequireData(mode == Cutout || mode == Opaque, "LAZY_MAP_PRESENTATION_TRANSPARENCY_UNSUPPORTED:{}:{}",
                  identity, mode);
      RequireData(resolved_.insert(pair).second, "LAZY_MAP_PRESENTATION_MODE_REUSE_DUPLICATE:{}", identity);
      RequireOperation(found->Texture != nullptr, "LAZY_MAP_PRESENTATION_REUSE_TEXTURE_MISSING:{}", identity);
      Entry entry;
      entry.TextureIdentity = identity;
      entry.TransparencyMode = mode;
      entry.SourceSha256 = found->SourceSha256;
      entry.DerivedPngSha256 = found->DerivedPngSha256;
      entry.Texture = found->Texture;
      const bool cutout = mode == Cutout;
      // A table picture gets a texture of its own for the cutout. Other identities share the
      // texture already loaded and differ in the material alone.
      if (cutout && VuldoNormalizedMapImporterV02::IsSourceTableCutoutAsset(identity))
        entry.Texture = tools_.Textures.CreateIndexZeroCutoutTexture(
            found->Texture, "TEX_LAZY_MAP_TABLE_CUTOUT__" + assets::SafeName(identity));
      entry.Material = Material(
          entry.Texture,
          "MAT_LAZY_MAP_MODE_REUSE__" + assets::SafeName(identity) + "__" + assets::SafeName(mode), cutout);
      materials_.push_back(std::move(entry));
    }
  }

  void ResolveFromSupplementalRoutes() {
    for (const auto& route : VuldoSupplementalMaterialRoutesV01::Table) {
      const std::string identity = VuldoSupplementalMaterialRoutesV01::Identity(route);
      // This condition must stay the same as the one used when loading, or the texture lookup
      // below would fail.
      if (!RequiresIdentity(identity)) continue;
      const auto& texture = textures_.at({SupplementalPath(route), TextureWrap::Repeat});
      // The size is checked for each required route, even when its pairs were already resolved by
      // the manifest.
      RequireData(texture->Width() == 64 && texture->Height() == 64,
                  "LAZY_MAP_SUPPLEMENTAL_PRESENTATION_DIMENSIONS_INVALID:{}", identity);
      // A release without digests for this route gives null, and the entry then keeps its two
      // digest fields at their defaults.
      const ReleaseProfileSupplementalRoute* digests = tools_.Release.FindSupplementalRoute(identity);
      // One route can serve both modes, which share the texture but get separate materials.
      for (const Pair& pair : required_.Snapshot()) {
        if (pair.TextureIdentity != identity || resolved_.contains(pair)) continue;
        const std::string& mode = pair.TransparencyMode;
        RequireData(mode == Cutout || mode == Opaque, "LAZY_MAP_SUPPLEMENTAL_TRANSPARENCY_UNSUPPORTED:{}:{}",
                    identity, mode);
        RequireData(resolved_.insert(pair).second, "LAZY_MAP_SUPPLEMENTAL_PRESENTATION_DUPLICATE:{}:{}",
                    identity, mode);
        Entry entry;
        entry.TextureIdentity = identity;
        entry.TransparencyMode = mode;
        if (digests) {
          entry.SourceSha256 = digests->SourceSha256;
          entry.DerivedPngSha256 = digests->DerivedPngSha256;
        }
        entry.Texture = texture;
        entry.Material = Material(
            texture,
            "MAT_LAZY_MAP_SUPPLEMENTAL__" + assets::SafeName(identity) + "__" + assets::SafeName(mode),
            mode == Cutout);
        materials_.push_back(std::move(entry));
      }
    }
  }

  void ResolveBoats() {
    // Reached only by boat pairs that the earlier stages left open, so a manifest entry for a boat
    // picture wins.
    for (const Pair& pair : required_.Snapshot()) {
      if (resolved_.contains(pair) ||
          !VuldoPresentationTextureStoreV01::IsSourceBoatTextureIdentity(pair.TextureIdentity))
        continue;
      // The boat visuals are keyed by picture without the frame: "BOATSIDE.IMG#frame:0" becomes
      // "BOATSIDE.IMG".
      const std::string member = pair.TextureIdentity.substr(0, pair.TextureIdentity.find('#'));
      const VuldoOriginalBoatVisualProductV01 visual =
          VuldoOriginalVisualsV01::RequireActiveOriginalBoatVisual(member);
      std::shared_ptr<engine::Texture> texture = tools_.Textures.RequireOriginalBoatTexture(member);
      RequireData(resolved_.insert(pair).second, "LAZY_MAP_BOAT_PRESENTATION_DUPLICATE:{}",
                  pair.TextureIdentity);
      Entry entry;
      entry.TextureIdentity = pair.TextureIdentity;
      entry.TransparencyMode = pair.TransparencyMode;
      entry.SourceSha256 = visual.SourceSha256;
      entry.DerivedPngSha256 = visual.DerivedPngSha256;
      entry.Texture = texture;
      // Boats are always drawn with the cutout shader, whatever mode the pair states.
      entry.Material = tools_.Materials.CreateClassicMaterial(
          shaders::Cutout, texture, profile_, "MAT_SOURCE_BOAT__" + assets::SafeName(pair.TextureIdentity),
          true);
      materials_.push_back(std::move(entry));
    }
  }

  // Compares both ways: a required pair without a material and a material that nobody asked for
  // both stop the build, and the message lists each side.
  void RequireComplete() {
    std::vector<Pair> missing;
    for (const Pair& pair : required_.Sorted())
      if (!resolved_.contains(pair)) missing.push_back(pair);
    std::vector<Pair> unexpected;
    for (const Pair& pair : resolved_)
      if (!required_.Contains(pair)) unexpected.push_back(pair);
    RequireData(missing.empty() && unexpected.empty(),
                "LAZY_MAP_PRESENTATION_BINDING_SET_INCOMPLETE:{}:missing={}:unexpected={}", map_id_,
                Join(missing), Join(unexpected));
    // Indexed only now, when no more materials are added. The positions hold until the final sort
    // reorders the list.
    for (std::size_t i = 0; i < materials_.size(); ++i)
      by_pair_[{materials_[i].TextureIdentity, materials_[i].TransparencyMode}] = i;
  }

  // Valid between the completeness check and the final assembly. Null means the pair has no
  // material, and callers turn that into their own error.
  const Entry* EntryOf(const Pair& pair) const {
    const auto found = by_pair_.find(pair);
    return found == by_pair_.end() ? nullptr : &materials_[found->second];
  }

  // Stage 4: fixtures.
  void BuildFixtures() {
    // Levels are kept apart only for a map with two or more that is not a wilderness. Otherwise
    // the level is an empty string and all anchors of a route form one group.
    const bool by_level = !wilderness_ && package_.Levels.size() >= 2;
    for (std::size_t r = 0; r < fixture_routes_.size(); ++r) {
      const FixtureRoute& route = fixture_routes_[r];
      const std::vector<const VuldoNormalizedAnchor*>& anchors =
          anchors_by_family_[fixture_route_families_[r]];
      std::vector<std::pair<std::string, std::vector<const VuldoNormalizedAnchor*>>> groups;
      // Groups follow the order in which the levels first appear among the anchors.
      for (const VuldoNormalizedAnchor* anchor : anchors) {
        const std::string level = by_level ? anchor->LevelId : std::string();
        auto found =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == level; });
        if (found == groups.end()) found = groups.insert(groups.end(), {level, {}});
        found->second.push_back(anchor);
      }
      // The texture must be present because the fixture takes its width and height from it.
      const Entry* entry = EntryOf(route.Texture);
      RequireOperation(entry != nullptr && entry->Texture != nullptr,
                       "LAZY_MAP_FIXTURE_TEXTURE_REQUIRED:{}:{}", map_id_, route.Prefix);
      for (const auto& [level, members] : groups) {
        std::set<std::int32_t> offsets;
        std::set<bool> colliders;
        bool every_offset = true;
        bool every_properties = true;
        // Gathers the distinct offsets and collider flags of the group, and notes whether an
        // anchor left either of them out.
        for (const VuldoNormalizedAnchor* anchor : members) {
          if (anchor->SourceYOffsetVuldoUnits)
            offsets.insert(*anchor->SourceYOffsetVuldoUnits);
          else
            every_offset = false;
          // Bit 0 of the flat properties marks a solid fixture: 5 sets the flag and 4 does not.
          if (anchor->SourceFlatProperties)
            colliders.insert((*anchor->SourceFlatProperties & 1) != 0);
          else
            every_properties = false;
        }
        // Anchors may differ only if all of them state a value. Offsets 4 and none pass and give
        // 4; offsets 4 and 8 pass and give 0, as no single value fits the group; offsets 4, 8 and
        // none are refused. Colliders follow the same rule, with false in place of 0.
        RequireData((offsets.size() < 2 || every_offset) && (colliders.size() < 2 || every_properties),
                    "LAZY_MAP_FIXTURE_SOURCE_METADATA_AMBIGUOUS:{}:{}", map_id_, route.Prefix);
        VuldoPresentationFixtureEntryV01 fixture = assets::Fixture(
            route.Prefix, route.Texture.TextureIdentity, entry->Texture->Width(), entry->Texture->Height(),
            offsets.size() == 1 ? *offsets.begin() : 0, colliders.size() == 1 ? *colliders.begin() : false);
        fixture.SourceLevelId = level;
        fixtures_.push_back(std::move(fixture));
      }
    }
    // A wilderness is left out here because it gets both boat pictures from its own fixed entries.
    if (!wilderness_ && has_boat_) AddBoatSides();
    if (wilderness_) AddWildernessFixtures();
  }

  // Gives each level that has a boat's quarter picture a side picture as well, with the same
  // offset and collider, so that both views sit alike.
  void AddBoatSides() {
    const Entry* side = EntryOf({std::string(BoatSide), std::string(Cutout)});
    RequireOperation(side != nullptr && side->Texture != nullptr, "BOAT_SIDE_TEXTURE_REQUIRED");
    // Iterates over a copy, since appending to the list while walking it would invalidate the
    // loop.
    const std::vector<VuldoPresentationFixtureEntryV01> snapshot = fixtures_;
    for (const auto& quarter : snapshot) {
      if (!StartsWithIgnoreCase(quarter.SourceRecordPrefix, "BOATQURT.IMG#flat:")) continue;
      // Looks in the live list, not the copy, so a side added for an earlier quarter on the same
      // level counts and is not added twice.
      const bool has_side = std::any_of(fixtures_.begin(), fixtures_.end(), [&](const auto& fixture) {
        return fixture.SourceLevelId == quarter.SourceLevelId &&
               StartsWithIgnoreCase(fixture.SourceRecordPrefix, "BOATSIDE.IMG#flat:0");
      });
      if (has_side) continue;
      VuldoPresentationFixtureEntryV01 fixture =
          assets::Fixture("BOATSIDE.IMG#flat:0", std::string(BoatSide), side->Texture->Width(),
                          side->Texture->Height(), quarter.YOffsetVuldoUnits, quarter.SourceCollider);
      fixture.SourceLevelId = quarter.SourceLevelId;
      fixtures_.push_back(std::move(fixture));
    }
  }

  void AddWildernessFixtures() {
    // The two boat entries have fixed sizes and offsets and do not read them from the textures.
    // They go in before the known prefixes are gathered, so the requirements cannot add the same
    // prefixes again.
    fixtures_.push_back(assets::Fixture("BOATQURT.IMG#flat:", std::string(BoatQuarter), 127, 22, 20, true));
    fixtures_.push_back(assets::Fixture("BOATSIDE.IMG#flat:", std::string(BoatSide), 127, 23, 20, true));
    std::vector<std::string> known;
    for (const auto& fixture : fixtures_) known.push_back(fixture.SourceRecordPrefix);
    for (const auto& wanted : tools_.WildernessRequirements->Fixtures) {
      RequireData(!IsBlank(wanted.SourceRecordPrefix),
                  "LAZY_MAP_PRESENTATION_STRING_EMPTY:source_record_prefix");
      // The first entry for a prefix wins, ignoring case: fixtures from the package and the fixed
      // boats take precedence over the requirements, and a repeated requirement is dropped.
      const bool seen = std::any_of(known.begin(), known.end(), [&](const std::string& prefix) {
        return EqualsIgnoreCase(prefix, wanted.SourceRecordPrefix);
      });
      if (seen) continue;
      known.push_back(wanted.SourceRecordPrefix);
      RequireData(!IsBlank(wanted.TextureIdentity), "LAZY_MAP_PRESENTATION_STRING_EMPTY:texture_identity");
      // Looked up as a cutout even though the requirement states no mode, so the pair must have
      // been collected in that mode.
      const Entry* entry = EntryOf({wanted.TextureIdentity, std::string(Cutout)});
      RequireOperation(entry != nullptr, "WILDERNESS_FIXTURE_MATERIAL_REQUIRED:{}:{}",
                       wanted.SourceRecordPrefix, wanted.TextureIdentity);
      RequireOperation(entry->Texture != nullptr, "WILDERNESS_FIXTURE_TEXTURE_REQUIRED:{}:{}",
                       wanted.SourceRecordPrefix, wanted.TextureIdentity);
      // An absent offset counts as 0. The collider is taken straight from the requirement.
      fixtures_.push_back(assets::Fixture(wanted.SourceRecordPrefix, wanted.TextureIdentity,
                                          entry->Texture->Width(), entry->Texture->Height(),
                                          wanted.SourceYOffsetVuldoUnits.value_or(0), wanted.SourceCollider));
    }
    const std::int32_t floor = tools_.Release.WildernessFixtureCount.value_or(0);
    RequireData(std::int32_t(fixtures_.size()) >= floor && tools_.Release.WildernessFixtureCount.has_value(),
                "WILDERNESS_PRESENTATION_FIXTURE_CLOSURE_INCOMPLETE:{}", fixtures_.size());
  }

  // Keeps the order of the paths. They must have been loaded with the repeat wrap, or the lookup
  // throws.
  std::vector<std::shared_ptr<engine::Texture>> Frames(const std::vector<std::string>& paths) const {
    std::vector<std::shared_ptr<engine::Texture>> frames;
    for (const std::string& path : paths) frames.push_back(textures_.at({path, TextureWrap::Repeat}));
    return frames;
  }

  std::shared_ptr<VuldoPresentationAssetCatalogV01> Assemble() {
    // No entry of the catalog uses this picture. It is only requested, and the result dropped,
    // when the map may show boats.
    if (boat_closure_) (void)tools_.Textures.RequireOriginalBoatTexture("BOATPROL.IMG");
    auto catalog = std::make_shared<VuldoPresentationAssetCatalogV01>();
    catalog->Name = std::string(CatalogName);
    // Sorting by identity and then mode makes the result independent of which stage resolved a
    // pair. From here on the pair index no longer matches the list.
    std::stable_sort(materials_.begin(), materials_.end(), [](const Entry& a, const Entry& b) {
      return std::tie(a.TextureIdentity, a.TransparencyMode) <
             std::tie(b.TextureIdentity, b.TransparencyMode);
    });
    catalog->SetMaterials(std::move(materials_));
    // An empty level sorts before named ones under the same prefix, and the stable sort keeps
    // equal keys in the order they were added.
    std::stable_sort(fixtures_.begin(), fixtures_.end(), [](const auto& a, const auto& b) {
      return std::tie(a.SourceRecordPrefix, a.SourceLevelId) <
             std::tie(b.SourceRecordPrefix, b.SourceLevelId);
    });
    catalog->Fixtures = std::move(fixtures_);
    catalog->WaterFrames = Frames(AnimatedWaterAssetPaths());
    // The material starts on the first frame, so the list of water paths must not be empty. Lava
    // below uses the same shader and has the same condition.
    catalog->WaterMaterial = tools_.Materials.CreateClassicMaterial(
        shaders::WaterScreen, catalog->WaterFrames.front(), profile_, "MAT_LAZY_MAP_CLASSIC_WATER", false);
    catalog->LavaFrames = Frames(AnimatedLavaAssetPaths());
    catalog->LavaMaterial = tools_.Materials.CreateClassicMaterial(
        shaders::WaterScreen, catalog->LavaFrames.front(), profile_, "MAT_LAZY_MAP_CLASSIC_LAVA", false);
    // A dry chasm has no picture: it is one opaque dark blue, red 15, green 15 and blue 27.
    catalog->DryChasmMaterial = tools_.Materials.CreateSolidClassicMaterial(
        shaders::Opaque, 15, 15, 27, 255, profile_, "MAT_LAZY_MAP_CLASSIC_DRY_CHASM");
    catalog->UvStableBoxMesh = BuildUvStableBoxMesh();
    catalog->TwoSidedDoorPlaneMesh = BuildTwoSidedDoorPlaneMesh();
    // Done once the contents are complete, so that no lookup made earlier can outlive the change.
    catalog->InvalidateRuntimeLookupCache();
    return catalog;
  }

  // The builder keeps references to its arguments, so the caller's objects must outlive the run.
  const VuldoPresentationAssetToolsV01& tools_;
  const VuldoMapPresentationProfileV01& profile_;
  const VuldoNormalizedMapPackage& package_;
  const bool wilderness_;
  const std::string map_id_;

  // Owns the values that the manifest entries point to and so must live as long as they do.
  json::Value manifest_json_;
  std::vector<ManifestEntry> manifest_;
  std::set<Pair> available_;
  PairSet required_;
  // Pairs that already have a material. The resolvers share this set, and it is what keeps a later
  // source from replacing an earlier one.
  std::set<Pair> resolved_;
  // Points to anchors inside the package and has one list per family, including families that got
  // no route.
  std::vector<std::vector<const VuldoNormalizedAnchor*>> anchors_by_family_;
  std::vector<FixtureRoute> fixture_routes_;
  std::vector<std::size_t> fixture_route_families_;
  bool has_boat_ = false;
  bool boat_closure_ = false;
  // Keyed by path and wrap together, so one picture can be held once clamped and once repeating.
  std::map<Request, std::shared_ptr<engine::Texture>> textures_;
  std::vector<Entry> materials_;
  std::map<Pair, std::size_t> by_pair_;
  std::vector<VuldoPresentationFixtureEntryV01> fixtures_;
};

}  // namespace

std::shared_ptr<VuldoPresentationAssetCatalogV01> Build(const VuldoPresentationAssetToolsV01& tools,
                                                        const VuldoMapPresentationProfileV01& profile,
                                                        const VuldoNormalizedMapPackage& package,
                                                        bool source_complete_wilderness) {
  return Builder(tools, profile, package, source_complete_wilderness).Run();
}

}  // namespace vuldo::VuldoLazyMapPresentationCatalogV01
