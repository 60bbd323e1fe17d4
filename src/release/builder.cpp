/*
 * Runs a fixed list of steps over one draft, in which each step leaves its files, assets and
 * figures for the next, and seals the files and profile into a pack at the end. Build drives the
 * list on the calling thread and looks for cancellation before each step.
 */
#include "release/builder.h"

#include "base/error.h"
#include "release/builder_steps.h"
#include "source/archive/file_provider.h"

namespace vuldo::VuldoReleaseBuilderV01 {

std::string SourceValidationManifestPath() {
  return "Runtime/hydrator-runtime/manifests/" + std::string(SourceValidationManifestName);
}

std::vector<VuldoReleaseStep> Steps() {
  namespace steps = VuldoReleaseBuilderSteps;
  // The order is a dependency: for example, the documents step looks in the draft for catalogs, so
  // these must be written before it.
  return {
      {"source", steps::MeasureFiles},
      {"inf key", steps::RecoverInfKey},
      {"starting dungeon", steps::BuildStartingDungeon},
      {"loot pilots", steps::MeasureLootPilots},
      {"recipe", steps::ExpandRecipe},
      {"named files", steps::RequireNamedFiles},
      {"pictures", steps::MeasurePictures},
      {"catalogs", steps::WriteCatalogs},
      {"documents", steps::BuildDocuments},
      {"validation manifest", steps::WriteValidationManifest},
      {"audio", steps::BuildAudio},
      {"narrative", steps::BuildNarrative},
      {"indexes", steps::WriteIndexes},
      {"whole world", steps::MeasureWholeWorld},
  };
}

VuldoReleaseDraft NewDraft(const VuldoReleaseCopy& copy, const VuldoReleaseOptions& options) {
  RequireArgument(copy.Session != nullptr, "copy");
  VuldoReleaseDraft draft;
  draft.Session = copy.Session;
  draft.Description = copy.Description;
  draft.Options = options;
  return draft;
}

VuldoReleasePackFiles Build(const VuldoReleaseCopy& copy, const VuldoReleaseOptions& options,
                            const VuldoReleaseStepContext& context) {
  VuldoReleaseDraft draft = NewDraft(copy, options);
  const std::vector<VuldoReleaseStep> steps = Steps();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    context.Cancellation.ThrowIfCancellationRequested();
    // The count is of steps already finished: with these fourteen, the first reports 0 of 14, the
    // last 13 of 14, and "profile" 14 of 14.
    context.Report(steps[i].Name, static_cast<std::int64_t>(i), static_cast<std::int64_t>(steps.size()));
    steps[i].Run(draft, context);
  }
  // Catches a cancellation that arrived during the last step, before anything is sealed.
  context.Cancellation.ThrowIfCancellationRequested();
  context.Report("profile", static_cast<std::int64_t>(steps.size()), static_cast<std::int64_t>(steps.size()));
  return VuldoReleasePackStoreV01::Seal(std::move(draft.Files), std::move(draft.Profile));
}

std::string SourceMember(const IVuldoSourceSession& session, std::string_view name) {
  const FileMetadata metadata = session.Provider().TryGetFileMetadata(name);
  RequireOperation(metadata.Exists, "RELEASE_SOURCE_MEMBER_MISSING:{}", name);
  // Every source other than "loose" is named as an archive member.
  if (metadata.Source == "loose") return metadata.RelativePath;
  return "GLOBAL.QDA#" + metadata.RelativePath;
}

}  // namespace vuldo::VuldoReleaseBuilderV01
