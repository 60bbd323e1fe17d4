// The quests' step: the narrative documents (the route index and its three blueprints) from the copy and the
// description's narrative section, and their digests and counts in the profile.
#include <algorithm>

#include "base/text/case.h"
#include "maps/model/canonical_json.h"
#include "maps/model/package.h"
#include "quests/narrative/narrative_build.h"
#include "quests/narrative/narrative_runtime.h"
#include "release/builder_steps.h"
#include "source/archive/source_session.h"
#include "source/world/template_sections.h"

namespace vuldo::VuldoReleaseBuilderSteps {
namespace {

std::optional<std::vector<std::uint8_t>> ReadMember(const VuldoSourceSession& session,
                                                    std::string_view name) {
  const std::optional<VuldoSourceSlice> slice = session.TryOpen(name);
  if (!slice) return std::nullopt;
  return std::vector<std::uint8_t>(slice->Memory.begin(), slice->Memory.end());
}

std::vector<std::string> ListFolder(const VuldoSourceSession& session, std::string_view folder) {
  const std::string prefix = std::string(folder) + "/";
  std::vector<std::string> files;
  for (const VuldoSourceIndexEntry& entry : session.Index().Entries()) {
    if (StartsWithIgnoreCase(entry.RelativePath, prefix) &&
        entry.RelativePath.find('/', prefix.size()) == std::string::npos)
      files.push_back(entry.RelativePath);
  }
  std::ranges::sort(files);
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

// The numbered sections of TEMPLATE.DAT, each label once.
std::int32_t TemplateSections(const VuldoSourceSession& session) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadMember(session, "TEMPLATE.DAT");
  if (!bytes) return 0;
  const VuldoTemplateSections sections = ParseTemplateFile(*bytes, VuldoTemplateMarkerDigits::Decimal);
  std::vector<std::string> labels;
  for (const VuldoTemplateSection& section : sections.Sections) labels.push_back(section.Label);
  std::ranges::sort(labels);
  return static_cast<std::int32_t>(std::unique(labels.begin(), labels.end()) - labels.begin());
}

}  // namespace

void BuildNarrative(VuldoReleaseDraft& draft, const VuldoReleaseStepContext&) {
  const VuldoSourceSession& session = *draft.Session;
  VuldoNarrativeBuildInputsV01 inputs;
  if (draft.Description) inputs.Section = draft.Description->Narrative;
  inputs.ReadMember = [&session](std::string_view name) { return ReadMember(session, name); };
  inputs.ListFolder = [&session](std::string_view folder) { return ListFolder(session, folder); };
  if (!draft.StartingDungeonPackageJson.empty()) {
    inputs.DescriptiveMaps.push_back(std::make_shared<const VuldoNormalizedMapPackage>(
        VuldoNormalizedMapImporterV02::ReadPackage(draft.StartingDungeonPackageJson)));
  }
  inputs.InfKey = draft.Profile.Inf.Key.value_or(VuldoInfKey{});
  inputs.PackageCount = static_cast<std::int32_t>(inputs.DescriptiveMaps.size());
  inputs.TemplateSectionCount = TemplateSections(session);

  const VuldoNarrativeBuildV01 build = VuldoNarrativeBuilderV01::Build(inputs);
  const std::string folder = std::string(NarrativeDocumentsFolder) + "/";
  const auto add = [&](std::string_view name, const std::string& text) {
    draft.AddFile(folder + std::string(name), VuldoBytes(text.begin(), text.end()));
  };
  add(NarrativeIndexFileName, build.Index);
  add(NarrativeDescriptiveBlueprintFileName, build.DescriptiveBlueprint);
  add(NarrativeQuestBlueprintFileName, build.QuestBlueprint);
  add(NarrativeSpeechTimingFileName, build.SpeechTiming);
  draft.Profile.Narrative = build.Profile;
}

}  // namespace vuldo::VuldoReleaseBuilderSteps
