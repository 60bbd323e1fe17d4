/*
 * Builds the catalog of sprites for the active map and keeps it until another map product takes
 * over. BuildCatalog makes the map's creatures and items at once and leaves the rest to FirstUse,
 * which the catalog's resolver calls with a record id. Both end in a few makers that list a
 * folder's frames or decode one PNG, then attach a material. Folder listings and spectral frames
 * are cached apart from the catalog, so a later map can use them again. Loading returns null
 * without an active hydrated store, and listing folders needs the direct source.
 */
#include "scene/actors/hydrated_population_assets.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/error.h"
#include "base/numbers/rounding.h"
#include "base/png/png_reader.h"
#include "base/text/strings.h"
#include "base/workers/worker_pool.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"
#include "content/runtime/direct_source_runtime.h"
#include "content/service/content_service.h"
#include "maps/presentation/binding_plan.h"
#include "population/citizens/citizen_authority.h"
#include "release/activation.h"
#include "scene/presentation/classic_shaders.h"
#include "scene/presentation/presentation_assets.h"
#include "source/archive/source_session.h"
#include "source/codecs/animations.h"
#include "source/codecs/still_images.h"
#include "source/executable/kvd_module.h"
#include "visuals/exact_groups.h"
#include "visuals/fixed_visuals.h"

namespace vuldo {
namespace {

using Visual = VuldoPopulationVisualBindingV01;

constexpr std::string_view HumanoidClassKind = "HUMANOID_CLASS";
// The one map whose product must also stand in the exact binding plan; see RequireProduct.
constexpr std::string_view StartingDungeonMapId = "VULDO-MAP-STARTING-DUNGEON-0001";
// 256 colours of three bytes each.
constexpr std::size_t PaletteBytes = 768;
// Thirteen rows of 256 palette indices, one row for each opacity that SpectralOpacities works out.
constexpr std::size_t LightTableBytes = 3328;
// The most frames a population PNG may decode to, in RGBA bytes.
constexpr std::size_t MaxPngRgbaBytes = 4096 * 4096 * 4;

constexpr std::array<std::string_view, 20> FixedNpcFiles = {
    "BARTEND.DFA", "JSTER1.DFA",  "MAN01.DFA",   "MAN02.DFA",   "MAN03.DFA",   "MAN04.DFA",   "PREST1.DFA",
    "PREST2.DFA",  "SMITH.DFA",   "WIZZ1.DFA",   "WOMAN01.DFA", "WOMAN02.DFA", "WOMAN03.DFA", "WOMAN04.DFA",
    "GUARD1D.IMG", "GUARD1M.IMG", "GUARD2D.IMG", "GUARD2M.IMG", "GUARD3D.IMG", "GUARD3M.IMG"};

// Stems[d - 1] names the folder of direction d, and FirstFile is the only file name by which
// FirstUse recognises the family.
struct CitizenFamily {
  std::string_view Id;
  std::string_view FirstFile;
  std::array<std::string_view, 5> Stems;
};
constexpr std::array<CitizenFamily, 6> CitizenFamilies = {{
    {"VULDO-CITIZEN-VISUAL-FMGEN01-V01",
     "FMGEN01.CFA",
     {"FMGEN01", "FMGEN02", "FMGEN03", "FMGEN04", "FMGEN05"}},
    {"VULDO-CITIZEN-VISUAL-FMGEND01-V01",
     "FMGEND01.CFA",
     {"FMGEND01", "FMGEND02", "FMGEND03", "FMGEND04", "FMGEND05"}},
    {"VULDO-CITIZEN-VISUAL-FMGENW01-V01",
     "FMGENW01.CFA",
     {"FMGENW01", "FMGENW02", "FMGENW03", "FMGENW04", "FMGENW05"}},
    {"VULDO-CITIZEN-VISUAL-MLGEN01D-V01",
     "MLGEN01D.CFA",
     {"MLGEN01D", "MLGEN02D", "MLGEN03D", "MLGEN04D", "MLGEN05D"}},
    {"VULDO-CITIZEN-VISUAL-MLGEN01T-V01",
     "MLGEN01T.CFA",
     {"MLGEN01T", "MLGEN02T", "MLGEN03T", "MLGEN04T", "MLGEN05T"}},
    {"VULDO-CITIZEN-VISUAL-MLGEN01W-V01",
     "MLGEN01W.CFA",
     {"MLGEN01W", "MLGEN02W", "MLGEN03W", "MLGEN04W", "MLGEN05W"}},
}};

constexpr std::array<std::string_view, 9> QuestItemStems = {
    "PARCHFLT", "TABLET", "DIAMOND", "MAP", "HAMMER", "UMBRIX1", "UMBRIX2", "UMBRIX3", "FIREGEM"};
constexpr std::array<std::string_view, 8> FlatStems = {"EQUIPMEN", "TREASRE1", "TREASRE2", "TREASRE3",
                                                       "CHESTC",   "CHESTO",   "DEADBODY", "KEY"};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::string Folder(std::string_view kind, std::string_view name) {
  return std::string(VuldoHydratedPopulationAssetsV01::TextureRoot) + "/" + std::string(kind) + "/" +
         std::string(name);
}

// Folder names carry underscores for spaces: "Cave Bear" is looked for under Actors/Cave_Bear.
std::string ActorsFolder(std::string_view display_name) {
  std::string name(display_name);
  std::replace(name.begin(), name.end(), ' ', '_');
  return Folder("Actors", name);
}

std::string_view FileName(std::string_view key) {
  const std::size_t slash = key.find_last_of("/\\");
  return slash == std::string_view::npos ? key : key.substr(slash + 1);
}

}  // namespace

// The record provider gets the same source session as the assets, so both read one source.
// RulerSex is not set here; without it BuildCatalog does not ask, and a ruler is drawn as the
// reference names it.
VuldoHydratedPopulationAssetInputsV01 VuldoHydratedPopulationAssetInputsV01::FromActivation(
    const VuldoReleaseActivation& activation) {
  const ReleaseProfile& profile = activation.Profile();
  VuldoHydratedPopulationAssetInputsV01 inputs;
  inputs.Session = activation.Context().SourceRuntime().RuntimeContentService()->SharedSourceSession();
  inputs.Records = std::make_shared<const VuldoDirectSourcePopulationRecordProviderV01>(
      inputs.Session,
      activation.Context().Slot<VuldoKvdModuleCache>().RequireNormalizedKvdModule(*inputs.Session, profile));
  inputs.RandDat = {profile.Compilers.RandDatSha256.value_or(""),
                    profile.Compilers.RandSelectorSha256.value_or(""),
                    profile.Compilers.RandRowsSha256.value_or("")};
  return inputs;
}

// What a catalog's first-use builder works with.
struct VuldoHydratedPopulationAssetsV01::Build {
  // The catalog's resolver holds the whole struct through a shared pointer, so registry and
  // profile live as long as a first use can still ask for them.
  std::shared_ptr<VuldoLazyPopulationRegistryFacadeV01> Registry;
  std::shared_ptr<const VuldoMapPresentationProfileV01> Profile;
  std::string MapId;
  // Set only when the map has a palace ruler anchor and the inputs can answer; otherwise FirstUse
  // keeps the KING or QUEEN it was asked for.
  std::optional<VuldoHumanoidSexV01> RulerSex;
};

VuldoHydratedPopulationAssetsV01::VuldoHydratedPopulationAssetsV01(
    VuldoHydratedMapAssetSessionV01& map_assets, const engine::ShaderLibrary& shaders,
    VuldoHydratedPopulationAssetInputsV01 inputs)
    : map_assets_(map_assets), shaders_(shaders), inputs_(std::move(inputs)) {}

// Three parts on separate lines. The hash is lowered so that a difference in letter case alone
// does not throw a catalog away.
std::string VuldoHydratedPopulationAssetsV01::CatalogIdentity(const VuldoRuntimeMapProductV01& product) {
  return product.SourceSessionIdentity + "\n" + product.MapId + "\n" + ToLower(product.PackageSha256);
}

// Cuts at the first # and trims: "TREASRE1.IMG#4" gives "TREASRE1.IMG". Without a # the whole
// reference stays, since substr takes npos as the rest. The result is a view into the argument's
// text.
std::string_view VuldoHydratedPopulationAssetsV01::ReferenceBase(std::string_view reference) {
  return Trim(reference.substr(0, reference.find('#')));
}

// Drops folder, extension and each @, then raises the case: "img/@king.img#2" becomes "KING". The
// cases in FirstUse and ItemVisual compare against such stems.
std::string VuldoHydratedPopulationAssetsV01::ReferenceStem(std::string_view reference) {
  std::string_view name = FileName(ReferenceBase(reference));
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  std::string stem;
  for (char c : name)
    if (c != '@') stem += c;
  return ToUpper(stem);
}

void VuldoHydratedPopulationAssetsV01::RequireProduct(const VuldoRuntimeMapProductPtr& product) const {
  RequireData(product != nullptr, "EXACT_POPULATION_MAP_PRODUCT_REQUIRED");
  if (product->MapId == StartingDungeonMapId) {
    const VuldoExactRuntimeMapBindingPlanV01* plan = map_assets_.Tools().Plan;
    RequireOperation(plan != nullptr, "EXACT_MAP_BINDING_PLAN_REQUIRED");
    (void)plan->Require(product.get());
  }
}

// Prepares for a map without building: a catalog of another identity is dropped, one of the same
// identity stays for LoadForMapProduct to return.
void VuldoHydratedPopulationAssetsV01::ActivateMapProduct(const VuldoRuntimeMapProductPtr& product) {
  RequireProduct(product);
  const std::string identity = CatalogIdentity(*product);
  if (identity == catalog_identity_) return;
  catalog_.reset();
  catalog_identity_ = identity;
}

std::shared_ptr<VuldoPopulationAssetCatalogV01> VuldoHydratedPopulationAssetsV01::LoadForMapProduct(
    const VuldoRuntimeMapProductPtr& product) {
  if (!VuldoContentContext::Current().Roots().HydratedStoreActive()) return nullptr;
  RequireProduct(product);
  const std::string identity = CatalogIdentity(*product);
  if (catalog_ && identity == catalog_identity_) return catalog_;
  if (identity != catalog_identity_) {
    catalog_.reset();
    catalog_identity_ = identity;
  }
  // The identity is stored before this, so if the build fails catalog_ is still null and the next
  // call builds again.
  catalog_ = BuildCatalog(*product);
  return catalog_;
}

std::shared_ptr<VuldoPopulationAssetCatalogV01> VuldoHydratedPopulationAssetsV01::LoadForActiveStore() {
  if (!VuldoContentContext::Current().Roots().HydratedStoreActive()) return nullptr;
  return LoadForMapProduct(VuldoExactVisualContentProviderV01::TryGetActiveMapProduct());
}

// The registry resolves the references of the creature lists and PopulationMaterial needs the
// profile, so both stand before the first visual is made. The eager list holds creatures, then
// items, and is validated before the catalog takes it.
std::shared_ptr<VuldoPopulationAssetCatalogV01> VuldoHydratedPopulationAssetsV01::BuildCatalog(
    const VuldoRuntimeMapProductV01& product) {
  auto catalog = std::make_shared<VuldoPopulationAssetCatalogV01>();
  catalog->CatalogId = std::string(VuldoPopulationAssetCatalogV01::CatalogIdBase) + ":" + product.MapId;
  auto build = std::make_shared<Build>();
  build->MapId = product.MapId;
  build->Registry = std::make_shared<VuldoLazyPopulationRegistryFacadeV01>(
      product.SourceSessionIdentity, inputs_.Session, inputs_.Records, inputs_.RandDat);
  BindLazyPopulationRegistry(*catalog, build->Registry);
  build->Profile = map_assets_.LoadPresentationProfileOrResource();
  RequireOperation(build->Profile != nullptr, "EXACT_POPULATION_PRESENTATION_PROFILE_REQUIRED");

  // The creatures the map holds, once each, by stable id.
  std::map<std::string, VuldoSourceActorTemplateRecordV01, std::less<>> creatures;
  // Humanoid classes get no eager visual. emplace keeps the first record for a stable id, so a
  // creature named by the manifest and by several anchors is built once.
  const auto keep = [&](const std::optional<VuldoSourceActorTemplateRecordV01>& actor) {
    if (actor && actor->ActorKind != HumanoidClassKind) creatures.emplace(actor->StableId, *actor);
  };
  // A manifest reference that yields no actor template is passed over, while the template named by
  // a spawn anchor is required.
  for (const std::string& reference : product.Manifest.PopulationReferences)
    keep(build->Registry->TryRequireActorTemplateForSource(reference));
  for (const VuldoNormalizedAnchor& anchor : product.Package->MonsterSpawnAnchors) {
    if (anchor.EntityTemplateId && !IsBlank(*anchor.EntityTemplateId))
      keep(build->Registry->RequireActorTemplate(*anchor.EntityTemplateId));
  }
  std::vector<VuldoPopulationVisual> eager;
  for (const auto& [id, actor] : creatures) eager.push_back(CreatureVisual(*build, actor));

  // The sorted set fixes the order of the items whatever their order in the manifest, and takes a
  // stem named in several lists once; a second copy would break the unique ids checked below.
  std::set<std::string, std::less<>> stems;
  std::set<std::string, IgnoreCaseLess> seen;
  for (const auto* references : {&product.Manifest.ContainerReferences, &product.Manifest.FixedItemReferences,
                                 &product.Manifest.LootReferences}) {
    for (const std::string& reference : *references) {
      std::string stem = ReferenceStem(reference);
      if (seen.insert(stem).second) stems.insert(std::move(stem));
    }
  }
  for (const std::string& stem : stems) {
    if (VuldoPopulationVisual item = ItemVisual(*build, stem)) eager.push_back(std::move(item));
  }

  // Asked once per catalog and only if a ruler stands on the map; the answer then holds for each
  // later KING or QUEEN.
  if (std::any_of(
          product.Package->NpcAnchors.begin(), product.Package->NpcAnchors.end(),
          [](const VuldoNormalizedAnchor& anchor) { return anchor.Role == "PALACE_RULER_NPC_ANCHOR"; }) &&
      inputs_.RulerSex) {
    build->RulerSex = inputs_.RulerSex(product.MapId);
  }
  // A catalog may outlive the session's assets; its later first uses then fail instead of reading freed
  // state.
  catalog->LazyVisualResolver = [this, build,
                                 alive = std::weak_ptr<const bool>(alive_)](std::string_view id) {
    RequireOperation(!alive.expired(), "EXACT_POPULATION_ASSETS_RETIRED");
    return FirstUse(build, id);
  };

  // Each eager visual needs an id of its own, a material and a frame in direction 1. Creature ids
  // are animation families, so two templates sharing a family would also fail here.
  std::set<std::string, std::less<>> ids;
  bool valid = catalog->LazyPopulationProviderBound();
  for (const VuldoPopulationVisual& visual : eager) {
    valid = valid && ids.insert(visual->StableVisualId).second && visual->BaseMaterial &&
            !visual->Direction1.empty();
  }
  RequireData(valid, "EXACT_POPULATION_INITIAL_VISUAL_PLAN_INVALID");
  // Read before the list is moved into the catalog.
  catalog->EagerVisualCount = static_cast<std::int32_t>(eager.size());
  catalog->Visuals = std::move(eager);
  return catalog;
}

// The cases are tried in order and the first match wins: templates and humanoid components through
// the registry, then single names, items, fixed characters, citizen families and guards. Null
// means that none of them knows the record.
VuldoPopulationVisual VuldoHydratedPopulationAssetsV01::FirstUse(const std::shared_ptr<Build>& build,
                                                                 std::string_view record_id) {
  if (auto actor = build->Registry->TryRequireActorTemplateForSource(record_id))
    return CreatureVisual(*build, *actor);
  if (auto component = build->Registry->TryRequireHumanoidComponent(record_id)) {
    const std::string stem = ReferenceStem(component->SourceAssetId);
    return MultiFrameVisual(*build, "VULDO-POPULATION-CFA-" + stem + "-V01", component->SourceAssetId,
                            Folder("Humanoids/Components", stem), Visual::HumanoidSourceComponent,
                            Visual::SourceStateBound);
  }
  const std::string stem = ReferenceStem(record_id);
  // The ruler's known sex overrides the picture asked for: a reference to KING on a map ruled by a
  // woman loads QUEEN.IMG under the QUEEN id, yet keeps KING.IMG as its prefix.
  if (stem == "KING" || stem == "QUEEN") {
    std::string ruler = stem;
    if (build->RulerSex) ruler = *build->RulerSex == VuldoHumanoidSexV01::Male ? "KING" : "QUEEN";
    VuldoPopulationVisual single = SingleVisual(*build, "VULDO-NPC-VISUAL-" + ruler + "-V01", ruler + ".IMG",
                                                Folder("Npcs/Fixed", ruler), 1, Visual::FixedSourceNpc);
    auto renamed = std::make_shared<Visual>(*single);
    renamed->SourcePrefix = stem + ".IMG";
    return renamed;
  }
  if (stem == "PRINCE" || stem == "PRINCESS") {
    const std::string member = stem + ".IMG";
    return PngVisual(*build, stem, member, "VULDO-NPC-VISUAL-" + stem + "-V01", Visual::FixedSourceNpc,
                     Visual::StaticFrameZero,
                     VuldoOriginalVisualsV01::RequireActiveOriginalCaptivePng(member),
                     "EXACT_QUEST_CAPTIVE_PNG_INVALID:" + member);
  }
  if (stem == "MUSIC1" || stem == "MUSIC2") {
    const std::string member = stem + ".DFA";
    return PngVisual(*build, stem, member, "VULDO-NPC-VISUAL-" + stem + "-V01", Visual::FixedSourceNpc,
                     Visual::StaticFrameZeroUntilRuntimeState,
                     VuldoOriginalVisualsV01::RequireActiveOriginalTavernMusicianPng(member),
                     "EXACT_TAVERN_MUSICIAN_PNG_INVALID:" + member);
  }
  if (VuldoPopulationVisual item = ItemVisual(*build, stem)) return item;
  // The reference's extension is ignored and the listed file name is used. All frames land in
  // direction 1, the list that VuldoFixedNpcAnimationRuntimeV01 plays from.
  for (std::string_view file : FixedNpcFiles) {
    if (!EqualsIgnoreCase(ReferenceStem(file), stem)) continue;
    return MultiFrameVisual(*build, "VULDO-NPC-VISUAL-" + stem + "-V01", std::string(file),
                            Folder("Npcs/Fixed", stem), Visual::FixedSourceNpc,
                            Visual::StaticFrameZeroUntilRuntimeState);
  }
  // Families match on the full file name, extension included and without a folder, not on the
  // stem: "fmgen01.cfa" is found, while "FMGEN02.CFA" is not, since it is only direction 2 of that
  // family.
  const std::string_view base = ReferenceBase(record_id);
  for (const CitizenFamily& family : CitizenFamilies) {
    if (EqualsIgnoreCase(base, family.FirstFile)) return CitizenVisual(*build, family.Id, family.FirstFile);
  }
  // Takes GUARD01 to GUARD06. The length is tested first, so stem[6] is there to read.
  if (stem.size() == 7 && stem.starts_with("GUARD0") && stem[6] >= '1' && stem[6] <= '6') {
    return MultiFrameVisual(*build, "VULDO-GUARD-VISUAL-" + stem + "-V01", stem + ".CFA",
                            Folder("Npcs/Guards", stem), Visual::GeneratedGuard,
                            Visual::StaticFrameZeroUntilRuntimeState);
  }
  return nullptr;
}

// The visual's id is the animation family and its prefix the flat asset, but the pictures of a
// directional creature are found through the stem of the animation resource in the display name's
// folder.
VuldoPopulationVisual VuldoHydratedPopulationAssetsV01::CreatureVisual(
    const Build& build, const VuldoSourceActorTemplateRecordV01& actor) {
  RequireData(!IsBlank(actor.AnimationFamilyId) && !IsBlank(actor.SourceFlatAssetId) &&
                  !IsBlank(actor.DisplayName) && !IsBlank(actor.OriginalAnimationResourceIdentity),
              "EXACT_POPULATION_ACTOR_PRESENTATION_IDENTITY_MISSING");
  const std::string& id = actor.AnimationFamilyId;
  const std::string stem = ReferenceStem(actor.OriginalAnimationResourceIdentity);
  // Tested on the base because the stem has lost its extension. An .IMG creature is one still
  // picture in one direction.
  if (EndsWithIgnoreCase(ReferenceBase(actor.OriginalAnimationResourceIdentity), ".IMG")) {
    return SingleVisual(build, id, actor.SourceFlatAssetId, Folder("Npcs/Fixed", stem), actor.WorldScale,
                        Visual::StaticSourceActor);
  }
  auto visual = std::make_shared<Visual>();
  visual->StableVisualId = id;
  visual->SourcePrefix = actor.SourceFlatAssetId;
  visual->SourceAssetId = actor.SourceFlatAssetId;
  visual->PresentationKind = std::string(Visual::DirectionalActor);
  visual->FramePlayback = std::string(Visual::SourceStateBound);
  visual->WorldScale = actor.WorldScale;
  // These two are decoded from the source with an opacity for each pixel instead of being loaded
  // as PNG frames.
  const bool spectral = VuldoDirectSourceRuntimeV01::Active() && (stem == "GHOST" || stem == "WRAITH");
  const std::string folder = ActorsFolder(actor.DisplayName);
  // Direction 3 of a stem WOLF takes the files that begin with WOLF3__; the underscores keep a
  // longer number such as WOLF30 out. All six directions must have frames, or the visual is
  // refused.
  for (std::int32_t d = 1; d <= 6; ++d) {
    visual->Direction(d) = spectral ? SpectralFrames(stem)[static_cast<std::size_t>(d - 1)]
                                    : Frames(folder, stem + std::to_string(d) + "__");
    RequireData(!visual->Direction(d).empty(), "EXACT_POPULATION_ACTOR_DIRECTIONS_INCOMPLETE:{}", id);
  }
  visual->BaseMaterial = spectral ? SpectralMaterial(id, visual->Direction1.front())
                                  : PopulationMaterial(build, id, visual->Direction1.front());
  return visual;
}

// Null is a normal answer: BuildCatalog skips such a stem and FirstUse goes on to its next case.
VuldoPopulationVisual VuldoHydratedPopulationAssetsV01::ItemVisual(const Build& build,
                                                                   std::string_view stem_text) {
  const std::string stem = ToUpper(stem_text);
  if (OneOf(QuestItemStems, stem)) {
    // The name decides only the member's extension; a .DFA member also ends up as one still PNG
    // frame.
    const bool animation = stem.starts_with("UMBRIX") || stem == "FIREGEM";
    const std::string member = stem + (animation ? ".DFA" : ".IMG");
    return PngVisual(build, stem, member, "VULDO-QUEST-ITEM-VISUAL-" + stem + "-V01", Visual::SourceQuestItem,
                     Visual::StaticFrameZero,
                     VuldoOriginalVisualsV01::RequireActiveOriginalQuestItemPng(member),
                     "EXACT_QUEST_ITEM_PNG_INVALID:" + member);
  }
  if (OneOf(FlatStems, stem)) {
    return SingleVisual(build, "VULDO-ITEM-VISUAL-" + stem + "-V01", stem + ".IMG", Folder("Items", stem), 1,
                        Visual::SingleSourceFlat);
  }
  return nullptr;
}

// The folder must hold exactly one PNG. With two it would be open which is the picture, so the
// count is an error rather than a choice.
VuldoPopulationVisual VuldoHydratedPopulationAssetsV01::SingleVisual(const Build& build, std::string id,
                                                                     std::string prefix,
                                                                     std::string_view folder, float scale,
                                                                     std::string_view kind) {
  VuldoSpriteFrames frames = Frames(folder);
  RequireData(frames.size() == 1, "EXACT_POPULATION_SINGLE_VISUAL_COUNT_MISMATCH:{}:{}", id, frames.size());
  auto visual = std::make_shared<Visual>();
  visual->StableVisualId = std::move(id);
  visual->SourcePrefix = prefix;
  visual->SourceAssetId = std::move(prefix);
  visual->PresentationKind = std::string(kind);
  visual->FramePlayback = std::string(Visual::StaticFrameZero);
  visual->WorldScale = scale;
  visual->Direction1 = std::move(frames);
  visual->BaseMaterial = PopulationMaterial(build, visual->StableVisualId, visual->Direction1.front());
  return visual;
}

// Puts the whole folder into direction 1 and leaves the other directions unfilled, so the result
// cannot serve as a citizen's five-direction visual.
VuldoPopulationVisual VuldoHydratedPopulationAssetsV01::MultiFrameVisual(const Build& build, std::string id,
                                                                         std::string prefix,
                                                                         std::string_view folder,
                                                                         std::string_view kind,
                                                                         std::string_view playback) {
  VuldoSpriteFrames frames = Frames(folder);
  RequireData(!frames.empty(), "EXACT_POPULATION_MULTIFRAME_EMPTY:{}", id);
  auto visual = std::make_shared<Visual>();
  visual->StableVisualId = std::move(id);
  visual->SourcePrefix = prefix;
  visual->SourceAssetId = std::move(prefix);
  visual->PresentationKind = std::string(kind);
  visual->FramePlayback = std::string(playback);
  visual->Direction1 = std::move(frames);
  visual->BaseMaterial = PopulationMaterial(build, visual->StableVisualId, visual->Direction1.front());
  return visual;
}

VuldoPopulationVisual VuldoHydratedPopulationAssetsV01::CitizenVisual(const Build& build, std::string_view id,
                                                                      std::string_view first_file) {
  const auto family = std::find_if(CitizenFamilies.begin(), CitizenFamilies.end(),
                                   [&](const CitizenFamily& f) { return f.Id == id; });
  RequireData(family != CitizenFamilies.end(), "EXACT_POPULATION_CITIZEN_DIRECTION_COUNT_MISMATCH:{}", id);
  auto visual = std::make_shared<Visual>();
  visual->StableVisualId = std::string(id);
  visual->SourcePrefix = std::string(first_file);
  visual->SourceAssetId = std::string(first_file);
  visual->PresentationKind = std::string(Visual::GeneratedCitizenDirectionalCfa);
  visual->FramePlayback = std::string(Visual::SourceStateBound);
  std::vector<std::string> folders;
  for (const auto& stem : family->Stems) folders.push_back(Folder("Npcs/GeneratedCitizens", stem));
  // Lists the five folders in one batch, so the Frames calls below find their keys cached.
  ListFolders(folders);
  for (std::int32_t d = 1; d <= 5; ++d) {
    visual->Direction(d) = Frames(folders[static_cast<std::size_t>(d - 1)]);
    // Direction 1 must have nine frames, the others six. VuldoCitizenRuntimeV01 relies on five
    // filled lists and caps a frame number beyond the shorter ones.
    RequireData(visual->Direction(d).size() == (d == 1 ? 9u : 6u),
                "EXACT_POPULATION_CITIZEN_FRAMES_INCOMPLETE:{}", id);
  }
  visual->BaseMaterial = PopulationMaterial(build, visual->StableVisualId, visual->Direction1.front());
  return visual;
}

// For pictures that come as bytes instead of a texture folder. Decoding is bounded by
// MaxPngRgbaBytes, and a decoding error is reported as the caller's own failure text, which names
// the member.
VuldoPopulationVisual VuldoHydratedPopulationAssetsV01::PngVisual(
    const Build& build, std::string_view stem, std::string member, std::string id, std::string_view kind,
    std::string_view playback, std::vector<std::uint8_t> png, std::string_view failure) {
  RgbaImage image;
  try {
    image = DecodePngRgba(png, MaxPngRgbaBytes);
  } catch (const Error&) {
    RequireData(false, "{}", failure);
  }
  // The rows are turned over for the engine's texture; SpectralPixels writes its rows in the same
  // reversed order.
  auto texture = std::make_shared<engine::Texture>(image.Width, image.Height,
                                                   FlipRows(image.Rgba, image.Width, image.Height));
  texture->SetName(std::string(stem) + "__source_frame000");
  texture->SetFilter(engine::TextureFilter::Point);
  texture->SetWrap(engine::TextureWrap::Clamp);
  auto visual = std::make_shared<Visual>();
  visual->StableVisualId = std::move(id);
  visual->SourcePrefix = member;
  visual->SourceAssetId = std::move(member);
  visual->PresentationKind = std::string(kind);
  visual->FramePlayback = std::string(playback);
  visual->Direction1 = {texture};
  visual->BaseMaterial = PopulationMaterial(build, visual->StableVisualId, texture);
  return visual;
}

// ListFolders leaves an entry for the folder, even an empty one, so the lookup can be read without
// a test.
std::vector<std::string> VuldoHydratedPopulationAssetsV01::FolderKeys(std::string_view folder) {
  ListFolders({std::string(folder)});
  return folder_keys_.find(folder)->second;
}

void VuldoHydratedPopulationAssetsV01::ListFolders(const std::vector<std::string>& folders) {
  // The on-demand store is filled from the player's copy and active only with it, so keys and frames always
  // come from the copy; there is no listing of the store's own folders.
  RequireOperation(VuldoDirectSourceRuntimeV01::Active(), "LAZY_POPULATION_DIRECT_SOURCE_REQUIRED");
  std::vector<std::string> missing;
  std::set<std::string, IgnoreCaseLess> seen;
  for (const std::string& folder : folders) {
    if (!folder_keys_.contains(folder) && seen.insert(folder).second) missing.push_back(folder);
  }
  VuldoContentContext& context = VuldoContentContext::Current();
  // The workers only return their key lists; the cache is written afterwards by the calling
  // thread, which pairs keys with folders by index.
  std::vector<std::vector<std::string>> keys =
      ParallelMap(Workers(), missing, [&context](const std::string& folder) {
        RequireData(folder.starts_with(std::string(TextureRoot) + "/"),
                    "EXACT_POPULATION_FOLDER_OUTSIDE_TEXTURE_ROOT");
        const std::string group = VuldoExactVisualContentProviderV01::PopulationFolderGroupId(folder);
        return VuldoDirectContentRequestV01::RequireExactGroupAuthorityAssetKeys(context, group);
      });
  for (std::size_t i = 0; i < missing.size(); ++i) folder_keys_.emplace(missing[i], std::move(keys[i]));
}

// Extension and prefix are compared without regard to case, the prefix against the file name
// alone. No match gives an empty list, which the callers turn into their own errors.
VuldoSpriteFrames VuldoHydratedPopulationAssetsV01::Frames(std::string_view folder,
                                                           std::string_view file_prefix) {
  std::vector<std::string> keys;
  for (const std::string& key : FolderKeys(folder)) {
    if (EndsWithIgnoreCase(key, ".png") && StartsWithIgnoreCase(FileName(key), file_prefix))
      keys.push_back(key);
  }
  // The text order of the keys becomes the frame order, so frame numbers need leading zeros:
  // "frame10" would sort before "frame2".
  std::sort(keys.begin(), keys.end());
  if (keys.empty()) return {};
  return map_assets_.SourceTextures().Load(keys, engine::TextureWrap::Clamp);
}

// Finds for each light row the one factor that best scales the palette to the row's shaded
// colours, by least squares over all channels, and returns what that factor takes away. A row that
// maps colours to half their brightness gives 0.5, so 127.5, rounded to even as 128; an unchanged
// row gives 0 and an all-black one 255.
std::array<std::uint8_t, 13> VuldoHydratedPopulationAssetsV01::SpectralOpacities(
    std::span<const std::uint8_t> palette, std::span<const std::uint8_t> light_table) {
  RequireData(palette.size() == PaletteBytes && light_table.size() == LightTableBytes,
              "SOURCE_SPECTRAL_LIGHT_TABLE_INVALID");
  std::array<std::uint8_t, 13> opacities{};
  for (std::size_t i = 0; i < 13; ++i) {
    float sum_squares = 0;
    float sum_products = 0;
    // Entries 0 to 15 are left out: in these frames SpectralPixels reads them as codes, not as
    // colours of their own.
    for (std::size_t j = 16; j < 256; ++j) {
      // Row i, column j: the palette entry that stands for j at this light level. The last read is
      // 256 * 12 + 255 = 3327, the table's final byte.
      const std::size_t m = light_table[256 * i + j];
      for (std::size_t k = 0; k < 3; ++k) {
        const float c = palette[3 * j + k];
        sum_squares += c * c;
        sum_products += static_cast<float>(palette[3 * m + k]) * c;
      }
    }
    // A row brighter than the palette would give a negative value, hence the clamp before the
    // narrowing to a byte.
    const float opacity = std::clamp(1.0f - sum_products / sum_squares, 0.0f, 1.0f) * 255.0f;
    opacities[i] = static_cast<std::uint8_t>(RoundHalfToEven(opacity));
  }
  return opacities;
}

// Each index is a code: 0 is clear, 1 to 13 are black with the opacity of that light row, 14 and
// 15 stand for entries 158 and 159, and the rest are opaque palette colours.
std::vector<std::uint8_t> VuldoHydratedPopulationAssetsV01::SpectralPixels(
    std::int32_t width, std::int32_t height, std::span<const std::uint8_t> indices,
    std::span<const std::uint8_t> palette, const std::array<std::uint8_t, 13>& opacities) {
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  RequireData(indices.size() >= w * h && palette.size() == PaletteBytes, "SOURCE_SPECTRAL_FRAME_INVALID");
  // All zero to begin with, so index 0 needs no write and indices 1 to 13 set alpha only, leaving
  // the colour black.
  std::vector<std::uint8_t> rgba(w * h * 4);
  const auto colour = [&](std::uint8_t* out, std::size_t entry) {
    out[0] = palette[3 * entry];
    out[1] = palette[3 * entry + 1];
    out[2] = palette[3 * entry + 2];
    out[3] = 255;
  };
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint8_t index = indices[y * w + x];
      // The first source row goes last: with h = 4, row 0 is written to row 3.
      std::uint8_t* out = &rgba[((h - 1 - y) * w + x) * 4];
      if (index == 0) continue;
      if (index <= 13) {
        out[3] = opacities[index - 1u];
      } else if (index == 14) {
        colour(out, 158);
      } else if (index == 15) {
        colour(out, 159);
      } else {
        colour(out, index);
      }
    }
  }
  return rgba;
}

// Decodes a stem's six files once and keeps the textures, so visuals of several catalogs share
// them. The session is verified before reading and again before the result is stored, so frames
// from a source that failed the second check are not cached.
const std::array<VuldoSpriteFrames, 6>& VuldoHydratedPopulationAssetsV01::SpectralFrames(
    std::string_view stem) {
  if (const auto found = spectral_frames_.find(stem); found != spectral_frames_.end()) return found->second;
  const IVuldoSourceSession& session = *inputs_.Session;
  session.VerifyStillValid();
  const std::vector<std::uint8_t> palette =
      VuldoRuntimeVisualCodecsV01::DecodeColPalette(session.Open("PAL.COL").Memory);
  const VuldoSourceSlice light = session.Open("NORMAL.LGT");
  const std::array<std::uint8_t, 13> opacities = SpectralOpacities(palette, light.Memory);
  std::array<VuldoSpriteFrames, 6> directions;
  for (std::int32_t d = 1; d <= 6; ++d) {
    const std::string member = std::string(stem) + std::to_string(d) + ".CFA";
    const VuldoSourceSlice file = session.Open(member);
    const auto frames = VuldoRuntimeVisualCodecsV01::DecodeCfa(file.Memory);
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const VuldoIndexedVisualFrameV01& frame = frames[i];
      auto texture = std::make_shared<engine::Texture>(
          frame.Width, frame.Height,
          SpectralPixels(frame.Width, frame.Height, *frame.Indices, palette, opacities));
      texture->SetName(member + "#spectral:" + std::to_string(i));
      texture->SetFilter(engine::TextureFilter::Point);
      texture->SetWrap(engine::TextureWrap::Clamp);
      directions[static_cast<std::size_t>(d - 1)].push_back(std::move(texture));
    }
  }
  session.VerifyStillValid();
  return spectral_frames_.emplace(std::string(stem), std::move(directions)).first->second;
}

std::shared_ptr<engine::Material> VuldoHydratedPopulationAssetsV01::PopulationMaterial(
    const Build& build, std::string_view visual_id, const std::shared_ptr<engine::Texture>& texture) const {
  std::shared_ptr<engine::Material> material = map_assets_.Materials().CreateClassicMaterial(
      PopulationShader, texture, *build.Profile, "MAT_EXACT_POPULATION__" + std::string(visual_id), true);
  material->SetQueue(PopulationQueue);
  return material;
}

// Built on the spectral shader directly, without the presentation profile, and placed in a queue
// of its own. A missing shader is an error; the population material is not used in its place.
std::shared_ptr<engine::Material> VuldoHydratedPopulationAssetsV01::SpectralMaterial(
    std::string_view visual_id, const std::shared_ptr<engine::Texture>& texture) const {
  std::shared_ptr<const engine::Shader> shader = shaders_.Find(SpectralShader);
  RequireOperation(shader != nullptr, "SPECTRAL_ALPHA_SHADER_REQUIRED");
  auto material = std::make_shared<engine::Material>(
      std::move(shader), "MAT_EXACT_POPULATION_SPECTRAL__" + std::string(visual_id));
  material->SetTexture(VuldoClassicShaderNamesV01::MainTexture, texture);
  material->SetQueue(SpectralQueue);
  return material;
}

// Resolves ahead of need a few visuals for citizens of settlement and wilderness maps; maps of
// other families return at once.
void VuldoHydratedPopulationAssetsV01::PrewarmTransientCitizenVisuals(
    const VuldoNormalizedMapPackage& package, VuldoPopulationAssetCatalogV01& target) {
  const std::string& family = package.Identity.MapFamily;
  if (!family.starts_with("SETTLEMENT_") && !family.starts_with("WILDERNESS")) return;
  // Without a distant land profile the citizens are chosen as for a temperate climate.
  const std::optional<std::string> climate =
      package.Identity.DistantLandProfile
          ? std::optional<std::string>(package.Identity.DistantLandProfile->ClimateFamily)
          : std::optional<std::string>("TEMPERATE");
  namespace Authority = VuldoCitizenAuthorityV01;
  // One male and two female picks, plus the body shown after death. The set below resolves a
  // source that comes up twice only once.
  const std::string sources[] = {
      Authority::ResolvePresentationSource(VuldoCitizenGenderV01::Male, climate, 0),
      Authority::ResolvePresentationSource(VuldoCitizenGenderV01::Female, climate, 0),
      Authority::ResolvePresentationSource(VuldoCitizenGenderV01::Female, climate, 2),
      std::string(VuldoPopulationAssetCatalogV01::DeathBodySource)};
  std::set<std::string, IgnoreCaseLess> done;
  for (const std::string& source : sources) {
    if (done.insert(source).second) (void)target.Resolve(source);
  }
}

}  // namespace vuldo
