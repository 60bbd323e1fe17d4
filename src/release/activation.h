// Activation: the composition root that turns a folder of classic data into the game's content context.
//
// In order: the session is opened and the description read; the release pack is found or built; a context is
// made over the pack's profile, with the pack as its install root; the supported identity is computed and the
// cache folder that "Content" names under the user's data folder is prepared; the visual materializer and the
// document producer are wired in; the direct source runtime takes the open session and the factory of the
// map providers; then the on-demand cache is activated and the boot guard told that the source is ready.
// After that, what is stale in the user's folder is cleaned away.
//
// It is two calls, one that finds or builds the pack and one that activates a given pack, and one that does
// both. Any failure is "Validation failed: " and the step's message, with the step's kind, and leaves no new
// context active, so that the player can pick another folder.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/files/folder_lock.h"
#include "base/workers/cancellation.h"
#include "content/runtime/direct_source_runtime.h"
#include "maps/presentation/binding_plan.h"
#include "maps/presentation/wilderness_requirements.h"
#include "release/copy.h"
#include "release/draft.h"
#include "release/pack.h"

namespace vuldo {

class VuldoContentContext;
class WorkerPool;

inline constexpr std::string_view ReleaseValidationFailedPrefix = "Validation failed: ";

struct VuldoReleaseActivationRequest {
  // The player's copy of the classic data.
  std::filesystem::path SourceRoot;
  // The per-user folder of the game's own data: packs and caches lie below it, beside the saves.
  std::filesystem::path UserDataRoot;
  // A description to use instead of the copy's own.
  std::optional<std::filesystem::path> DescriptionFile;
  VuldoReleaseOptions Options;
  // The process's pool when null.
  WorkerPool* Workers = nullptr;
  CancellationToken Cancellation;
  VuldoReleaseProgress Progress;
};

// A copy opened once and the pack made for it.
struct VuldoReleaseCopyWithPack {
  VuldoReleaseCopy Copy;
  VuldoReleasePack Pack;
};

// The activated release: it owns the content context, which it installed, and keeps its pack and cache in use
// for as long as it lives. Destroying it installs an empty context in place of its own.
class VuldoReleaseActivation {
 public:
  VuldoReleaseActivation(std::shared_ptr<VuldoContentContext> context, VuldoReleasePack pack,
                         FolderLock cache_lock, std::string missing_features,
                         std::optional<VuldoExactRuntimeMapBindingPlanV01> plan,
                         std::optional<VuldoWildernessPresentationRequirementsV02> wilderness_requirements);
  ~VuldoReleaseActivation();
  VuldoReleaseActivation(const VuldoReleaseActivation&) = delete;
  VuldoReleaseActivation& operator=(const VuldoReleaseActivation&) = delete;

  VuldoContentContext& Context() const { return *context_; }
  const ReleaseProfile& Profile() const { return pack_.Profile; }
  const std::filesystem::path& PackRoot() const { return pack_.Root; }
  // Whether this activation built its pack.
  bool BuiltPack() const { return pack_.Built; }
  // The one line about what the copy plays without, for the shell to show; empty when nothing is missing.
  const std::string& MissingFeatures() const { return missing_features_; }
  // The starting dungeon's binding plan, as the pack ships it; none for a copy without the dungeon's
  // pictures.
  const std::optional<VuldoExactRuntimeMapBindingPlanV01>& Plan() const { return plan_; }
  // What every wilderness window may ask of the presentation, as the pack ships it; none for a copy without
  // the wilderness's map infos.
  const std::optional<VuldoWildernessPresentationRequirementsV02>& WildernessRequirements() const {
    return wilderness_requirements_;
  }

 private:
  std::shared_ptr<VuldoContentContext> context_;
  VuldoReleasePack pack_;
  FolderLock cache_lock_;
  std::string missing_features_;
  std::optional<VuldoExactRuntimeMapBindingPlanV01> plan_;
  std::optional<VuldoWildernessPresentationRequirementsV02> wilderness_requirements_;
};

namespace VuldoReleaseActivationV01 {

// Each of these three gives every failure as "Validation failed: " and its message, with its kind.
// Opens the copy and finds its pack, or builds it on workers with progress and cancellation.
VuldoReleaseCopyWithPack FindOrBuildPack(const VuldoReleaseActivationRequest& request);
// Activates a pack found or built for its copy, reusing the copy's session.
std::unique_ptr<VuldoReleaseActivation> Activate(VuldoReleaseCopyWithPack copy_with_pack,
                                                 const VuldoReleaseActivationRequest& request);
// Both.
std::unique_ptr<VuldoReleaseActivation> ActivateCopy(const VuldoReleaseActivationRequest& request);

// The factory of the map providers: the composite over, in this order, the runtime map provider (the
// starting dungeon), the non-settlement provider (dungeons, the quest palace and the wilderness windows,
// routed through the exterior provider), the settlement exterior and interior providers. The settlement
// providers' source index is the runtime's settlement index.
VuldoRuntimeMapProviderFactory MapProviders(const ReleaseProfile& profile);

}  // namespace VuldoReleaseActivationV01
}  // namespace vuldo
