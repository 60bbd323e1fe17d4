/*
 * Turns a request into an installed content context in two stages: the copy is opened and its pack
 * found or built, then a context is activated over that pack. The public entry points only wrap
 * the unprefixed bodies, which hand the copy's open session and its pack on by move. The content
 * context is process-wide state: activation replaces it, a later failure puts the previous one
 * back, and the returned object clears it when destroyed.
 */
#include "release/activation.h"

#include "audio/content/audio_provider.h"
#include "audio/music/system_sound_font.h"
#include "base/error.h"
#include "base/files/files.h"
#include "base/workers/worker_pool.h"
#include "compilers/population/population_graph.h"
#include "compilers/router/content_router.h"
#include "content/context.h"
#include "content/runtime/activation.h"
#include "maps/providers/non_settlement_composers.h"
#include "maps/providers/non_settlement_provider.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "maps/settlements/settlement_providers.h"
#include "release/builder.h"
#include "release/pack_stamp.h"
#include "visuals/active_provider.h"
#include "visuals/exact_groups.h"

namespace vuldo {

// Only stores what it is given. The context must already be installed by then, as nothing here
// installs it.
VuldoReleaseActivation::VuldoReleaseActivation(
    std::shared_ptr<VuldoContentContext> context, VuldoReleasePack pack, FolderLock cache_lock,
    std::string missing_features, std::optional<VuldoExactRuntimeMapBindingPlanV01> plan,
    std::optional<VuldoWildernessPresentationRequirementsV02> wilderness_requirements)
    : context_(std::move(context)),
      pack_(std::move(pack)),
      cache_lock_(std::move(cache_lock)),
      missing_features_(std::move(missing_features)),
      plan_(std::move(plan)),
      wilderness_requirements_(std::move(wilderness_requirements)) {}

// Clears the current context only while it is still this object's own. If a newer activation was
// installed first, destroying the older one afterwards leaves the newer context in place.
VuldoReleaseActivation::~VuldoReleaseActivation() {
  if (VuldoContentContext::CurrentShared() == context_)
    VuldoContentContext::Install(std::make_shared<VuldoContentContext>());
}

namespace VuldoReleaseActivationV01 {
namespace {

namespace fs = std::filesystem;

// 64 MiB, or 67,108,864 bytes, passed as the size limit when a pack's plan or requirements
// document is read.
constexpr std::uint64_t kPackDocumentMaxBytes = std::uint64_t{64} << 20;

// What the population compiler needs of the active map product, which the presentation holds.
VuldoPopulationMapProductV01 PopulationMapProduct() {
  // This function itself is handed to the population compiler, so the active product is looked up
  // at the time of each call and not captured during activation.
  const VuldoExactVisualMapProductV01 active = VuldoExactVisualContentProviderV01::RequireActiveMapProduct();
  return {active.MapId, active.PackageMapId, active.SourceSessionIdentity,
          active.Product->CanonicalPackageJson};
}

// Finding a pack and removing stale ones must use the same name, so both take it from here. It
// depends on the copy's digests and the pack stamp.
VuldoReleasePackName PackName(const VuldoReleaseCopy& copy) {
  return VuldoReleasePackName::For(copy.Digests, ReleasePackStamp());
}

// Runs `step`, giving any failure the prefix that the player sees.
template <typename Step>
auto Validated(Step step) {
  // An Error keeps its kind and gains the prefix once per wrapper. Nesting two wrapped calls would
  // repeat the prefix, so the bodies below stay unprefixed and ActivateCopy wraps the pair a
  // single time.
  try {
    return step();
  } catch (const Error& error) {
    Throw(error.Kind(), std::string(ReleaseValidationFailedPrefix) + error.Message());
  }
}

VuldoReleaseCopyWithPack FindOrBuildPackUnprefixed(const VuldoReleaseActivationRequest& request) {
  VuldoReleaseCopy copy = VuldoReleaseCopyV01::Open(request.SourceRoot, request.DescriptionFile);
  const VuldoReleaseStepContext context{request.Workers ? request.Workers : &Workers(), request.Cancellation,
                                        request.Progress};
  // Refers to the local copy, which is why the copy is moved into the result only after
  // FindOrBuild has returned.
  const auto build = [&] { return VuldoReleaseBuilderV01::Build(copy, request.Options, context); };
  VuldoReleasePack pack = VuldoReleasePackStoreV01::FindOrBuild(request.UserDataRoot, PackName(copy), build);
  return {std::move(copy), std::move(pack)};
}

std::unique_ptr<VuldoReleaseActivation> ActivateUnprefixed(VuldoReleaseCopyWithPack copy_with_pack,
                                                           const VuldoReleaseActivationRequest& request) {
  // Refers into the pack, so it must not be used once the pack has been moved into the activation
  // at the end.
  const ReleaseProfile& profile = copy_with_pack.Pack.Profile;
  std::optional<VuldoExactRuntimeMapBindingPlanV01> plan;
  // A digest in the profile is the sign that the pack ships the document. Without one the file is
  // not opened and the plan stays empty; the wilderness requirements follow the same rule.
  if (profile.Presentation.BindingPlanSha256)
    plan = ReadBindingPlan(ReadFileText(
        copy_with_pack.Pack.Root / VuldoExactRuntimeMapBindingPlanV01::PackPath, kPackDocumentMaxBytes));
  std::optional<VuldoWildernessPresentationRequirementsV02> wilderness;
  if (profile.Presentation.WildernessRequirementsSha256)
    wilderness = ReadWildernessRequirements(
        ReadFileText(copy_with_pack.Pack.Root / VuldoWildernessPresentationRequirementsV02::PackPath,
                     kPackDocumentMaxBytes));
  // The activation request, the sound font and the cache lock all use this one full path, so the
  // folder locked below belongs to the same root that the context was given.
  const std::string user_root = FullPath(request.UserDataRoot).string();
  VuldoContentActivationRequest activation;
  activation.Profile = profile;
  activation.SourceRoot = copy_with_pack.Copy.Session->RootPath();
  activation.UserDataRoot = user_root;
  activation.InstallRoot = copy_with_pack.Pack.Root.string();
  activation.MapProviders = MapProviders(profile);
  activation.OpenSession = copy_with_pack.Copy.Session;
  activation.VisualMaterializer = std::make_shared<VuldoVisualMaterializerV01>();
  activation.DocumentProducer = std::make_shared<VuldoInProcessRegistryContentProviderV01>();
  // Taken before Activate puts the new context in place; afterwards the old one could no longer be
  // had from CurrentShared.
  const std::shared_ptr<VuldoContentContext> previous = VuldoContentContext::CurrentShared();
  std::shared_ptr<VuldoContentContext> context = VuldoContentActivationV01::Activate(activation);
  try {
    VuldoInProcessPopulationGraphCompilerV01::SetMapProductSource(*context, PopulationMapProduct);
    VuldoRuntimeAudioContentProviderV01::SetAndroidSoundFontPath(InstallSoundFont(user_root));
    // Held in shared mode and moved into the result, so the cache stays locked for the
    // activation's lifetime. If a later step throws, unwinding releases it.
    FolderLock cache_lock = FolderLock::Lock(VuldoContentActivationV01::CacheRootFor(user_root, profile),
                                             FolderLock::Mode::Shared);
    VuldoReleasePackStoreV01::RemoveStale(request.UserDataRoot, PackName(copy_with_pack.Copy));
    return std::make_unique<VuldoReleaseActivation>(
        std::move(context), std::move(copy_with_pack.Pack), std::move(cache_lock),
        VuldoReleaseCopyV01::MissingFeatures(copy_with_pack.Copy.Description), std::move(plan),
        std::move(wilderness));
  } catch (...) {
    // The new context is already installed when one of these steps fails, so the previous one goes
    // back before the error travels on to Validated.
    VuldoContentContext::Install(previous);
    throw;
  }
}

}  // namespace

VuldoReleaseCopyWithPack FindOrBuildPack(const VuldoReleaseActivationRequest& request) {
  return Validated([&] { return FindOrBuildPackUnprefixed(request); });
}

std::unique_ptr<VuldoReleaseActivation> Activate(VuldoReleaseCopyWithPack copy_with_pack,
                                                 const VuldoReleaseActivationRequest& request) {
  return Validated([&] { return ActivateUnprefixed(std::move(copy_with_pack), request); });
}

std::unique_ptr<VuldoReleaseActivation> ActivateCopy(const VuldoReleaseActivationRequest& request) {
  return Validated([&] { return ActivateUnprefixed(FindOrBuildPackUnprefixed(request), request); });
}

VuldoRuntimeMapProviderFactory MapProviders(const ReleaseProfile& profile) {
  // The profile is captured by value, so the factory may outlive the reference it was made from.
  // One exterior provider is shared by the composers, the composite, the interior provider and the
  // index function, which keeps it alive by its own pointer.
  return [profile](const std::shared_ptr<VuldoRuntimeContentService>& service) {
    const auto exteriors = std::make_shared<VuldoSettlementExteriorContentProviderV01>(service, profile);
    std::vector<std::shared_ptr<const IVuldoRuntimeMapProviderV01>> providers = {
        std::make_shared<VuldoRuntimeMapProviderV01>(service, profile),
        std::make_shared<VuldoNonSettlementRuntimeMapProviderV01>(
            service, std::make_shared<const VuldoNonSettlementMapComposersV01>(
                         profile, VuldoProceduralDungeonFourLevelOverrideStateV01::Empty(), exteriors)),
        exteriors,
        std::make_shared<VuldoSettlementInteriorContentProviderV01>(service, exteriors, profile),
    };
    return VuldoRuntimeMapProviders{
        std::make_shared<VuldoCompositeRuntimeMapProviderV01>(std::move(providers)),
        [exteriors] { return exteriors->SourceIndex(); }};
  };
}

}  // namespace VuldoReleaseActivationV01
}  // namespace vuldo
