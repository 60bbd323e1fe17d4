/*
 * Gives callers narrative content through one runtime that is cached per content context and tied
 * to the identity of the source session. Each request goes through Runtime(), which first checks
 * the session, then takes the lock and reuses or rebuilds the cached runtime. The path functions
 * return only the artifact's place on disk, while the document functions return its text from the
 * same product. Clip requests can also be scheduled as cancellable tasks that end in the same
 * synchronous call.
 */
#include "quests/narrative/narrative_provider.h"

#include "base/error.h"
#include "base/text/strings.h"
#include "base/workers/lazy_scheduler.h"
#include "content/context.h"
#include "content/runtime/content_roots.h"
#include "maps/providers/runtime_map_product.h"
#include "quests/narrative/descriptive_texts.h"

namespace vuldo::VuldoNarrativeContentProviderV01 {
namespace {

// The provider's state in the current content context.
struct ProviderState {
  // Guards the two fields below, which must change together: ActiveIdentity names the session that
  // Provider was built for.
  std::mutex Sync;
  std::shared_ptr<const VuldoInProcessNarrativeRuntimeV01> Provider;
  std::string ActiveIdentity;
};

std::string DocumentPath(std::string_view install_root, std::string_view name) {
  const std::string folder =
      VuldoRuntimeContentRootV01::ResolveOwnedPath(install_root, NarrativeDocumentsFolder);
  return VuldoRuntimeContentRootV01::ResolveOwnedPath(folder, name);
}

VuldoNarrativeDocumentPathsV01 DocumentPaths(VuldoContentContext& context) {
  const std::string root = context.Roots().ResolveInstallRoot();
  return {
      .Index = DocumentPath(root, NarrativeIndexFileName),
      .DescriptiveBlueprint = DocumentPath(root, NarrativeDescriptiveBlueprintFileName),
      .QuestBlueprint = DocumentPath(root, NarrativeQuestBlueprintFileName),
      .SpeechTiming = DocumentPath(root, NarrativeSpeechTimingFileName),
  };
}

// The map provider is read at each call, so that the resolver never outlives the runtime it serves.
VuldoNarrativeMapAuthorityResolverV01 MapAuthorityResolver(VuldoSourceRuntime& source) {
  // The lambda holds the source runtime by reference, so that object has to outlive every runtime
  // built with this resolver. The local shared pointer keeps the map provider alive until the
  // authority has been extracted.
  return [&source](std::string_view map_id) {
    const std::shared_ptr<IVuldoRuntimeMapProviderV01> maps = source.RuntimeMapProvider();
    RequireOperation(maps != nullptr, "NARRATIVE_MAP_PROVIDER_NOT_ACTIVE");
    return VuldoDescriptiveTextDecoderV01::MapAuthority(maps->Require(map_id)->Package);
  };
}

// The root and the identity are read only once the source reports itself active; a blank one
// counts as no session.
void RequireActiveSession(VuldoSourceRuntime& source) {
  bool active = source.Active();
  if (active) {
    active = !IsBlank(source.ExternalSourceRoot()) && !IsBlank(source.SourceSessionIdentity());
  }
  RequireOperation(active, "NARRATIVE_CONTENT_SOURCE_SESSION_NOT_ACTIVE");
  // This runs on each call to Runtime(), so a cached runtime is not handed out after its session
  // stops being valid.
  source.RuntimeContentService()->SourceSession().VerifyStillValid();
}

}  // namespace

std::shared_ptr<const VuldoInProcessNarrativeRuntimeV01> Runtime() {
  const std::shared_ptr<VuldoContentContext> context = VuldoContentContext::CurrentShared();
  VuldoSourceRuntime& source = context->SourceRuntime();
  RequireActiveSession(source);
  ProviderState& state = context->Slot<ProviderState>();
  // The lock is held through the build, so callers that arrive together on first use wait for one
  // runtime and do not build one each.
  const std::lock_guard lock(state.Sync);
  const std::string identity = source.SourceSessionIdentity();
  if (!state.Provider || state.ActiveIdentity != identity) {
    // Construction finishes before the assignment, and the identity is stored last. If the
    // constructor throws, both fields still describe the earlier runtime and the next call tries
    // again.
    state.Provider = std::make_shared<const VuldoInProcessNarrativeRuntimeV01>(
        source.RuntimeContentService(), source.OnDemandCacheRoot(), DocumentPaths(*context),
        MapAuthorityResolver(source), NarrativePins(context->Profile()));
    state.ActiveIdentity = identity;
  }
  // Callers share ownership, so a request still running on a replaced runtime can finish.
  return state.Provider;
}

bool HasDescriptiveMap(std::string_view map_id) { return Runtime()->HasDescriptiveMap(map_id); }

bool HasQuestCore() { return Runtime()->HasQuestCore(); }

bool HasSpeech() { return Runtime()->HasSpeech(); }

std::string RequireDescriptiveMap(std::string_view map_id) {
  return Runtime()->RequireDescriptiveMap(map_id).ArtifactPath;
}

std::string RequireSpeechSection(std::string_view section_id) {
  return Runtime()->RequireSpeechSection(section_id).ArtifactPath;
}

std::string RequireQuestCore() { return Runtime()->RequireQuestCore().ArtifactPath; }

std::string RequireQuestRecord(std::string_view logical_key) {
  return Runtime()->RequireQuestRecord(logical_key).ArtifactPath;
}

std::shared_ptr<const VuldoNarrativeSpeechClipProductV01> RequireSpeechClip(std::string_view clip_name) {
  return Runtime()->RequireSpeechClip(clip_name);
}

Task<std::shared_ptr<const VuldoNarrativeSpeechClipProductV01>> RequireSpeechClipAsync(
    std::string clip_name, CancellationToken token) {
  // The name is moved into the closure because the work can run after this function has returned.
  return VuldoLazyAudioMaterializationSchedulerV01::Schedule(
      InContext([clip_name = std::move(clip_name)](const CancellationToken& cancel) {
        cancel.ThrowIfCancellationRequested();
        std::shared_ptr<const VuldoNarrativeSpeechClipProductV01> product = RequireSpeechClip(clip_name);
        // The decode is not given the token and runs to its end; this second check then drops the
        // result if cancellation came meanwhile.
        cancel.ThrowIfCancellationRequested();
        return product;
      }),
      std::move(token));
}

std::optional<std::string> QuestRegistryDocument() {
  // One runtime answers both questions below, so a session change between them cannot mix two
  // indexes.
  const std::shared_ptr<const VuldoInProcessNarrativeRuntimeV01> runtime = Runtime();
  if (!runtime->HasQuestCore()) return std::nullopt;
  return runtime->RequireQuestCore().CanonicalJson;
}

std::string SpeechSectionDocument(const std::string& section_id) {
  return Runtime()->RequireSpeechSection(section_id).CanonicalJson;
}

VuldoDescriptiveTextRegistryV01 DescriptiveTextRegistry() {
  const ReleaseProfileNarrative& measured = VuldoContentContext::Current().Profile().Narrative;
  // Both counts are optional in the profile and are dereferenced below, so they are tested first.
  RequireOperation(measured.DescriptivePackageCount && measured.DescriptiveEntryCount,
                   "NARRATIVE_PROFILE_MISSING:descriptive_entry_count");
  return VuldoDescriptiveTextRegistryV01::CreateOnDemand(
      [](std::string_view map_id) -> std::optional<std::string> {
        // An unrouted map would make RequireDescriptiveMap fail, so it is turned into an absent
        // document first. Both calls look the runtime up afresh, which lets the registry follow a
        // change of session.
        if (!HasDescriptiveMap(map_id)) return std::nullopt;
        return Runtime()->RequireDescriptiveMap(map_id).CanonicalJson;
      },
      *measured.DescriptivePackageCount, *measured.DescriptiveEntryCount);
}

}  // namespace vuldo::VuldoNarrativeContentProviderV01
