// The quests' step: the narrative documents (the route index and its three blueprints) from the copy and the
// description's narrative section, and their digests and counts in the profile.
#include <algorithm>
#include <filesystem>

#include <fmt/core.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/files/relative_path.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "maps/dungeons/quest_palace.h"
#include "maps/dungeons/story_binder.h"
#include "maps/model/canonical_json.h"
#include "maps/model/package.h"
#include "quests/narrative/narrative_build.h"
#include "quests/narrative/narrative_runtime.h"
#include "release/builder_steps.h"
#include "source/archive/source_session.h"
#include "source/executable/kvd_module.h"
#include "source/world/city_data_decoder.h"
#include "source/world/template_sections.h"

namespace vuldo::VuldoReleaseBuilderSteps {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t NestedFileMaxBytes = std::uint64_t{64} << 20;

// A top-level file or archive member through the session; a file of a sub-folder from the copy's folder, as
// the runtime reads it. The names come from the description, so one that would leave the copy's folder is
// refused as the runtime refuses it: invalid data "NARRATIVE_NESTED_SOURCE_PATH_INVALID:<name>".
std::optional<std::vector<std::uint8_t>> ReadMember(const VuldoSourceSession& session,
                                                    std::string_view name) {
  if (name.find_first_of("/\\") != std::string_view::npos) {
    RequireData(IsPlainRelativePath(name), "NARRATIVE_NESTED_SOURCE_PATH_INVALID:{}", name);
    const fs::path path = fs::path(session.RootPath()) / fs::path(std::string(name));
    if (!fs::is_regular_file(fs::symlink_status(path))) return std::nullopt;
    return ReadFileBytes(path, NestedFileMaxBytes);
  }
  const std::optional<VuldoSourceSlice> slice = session.TryOpen(name);
  if (!slice) return std::nullopt;
  return std::vector<std::uint8_t>(slice->Memory.begin(), slice->Memory.end());
}

// The plain files of the copy's sub-folder of that name in any letter case, as "FOLDER/NAME" spelled as on
// disk.
std::vector<std::string> ListFolder(const VuldoSourceSession& session, std::string_view folder) {
  std::vector<std::string> files;
  for (const FolderEntry& sub : vuldo::ListFolder(session.RootPath())) {
    if (!sub.IsFolder || !EqualsIgnoreCase(sub.Name, folder)) continue;
    const fs::path path = fs::path(session.RootPath()) / sub.Name;
    if (fs::is_symlink(fs::symlink_status(path))) continue;
    for (const FolderEntry& file : vuldo::ListFolder(path))
      if (!file.IsFolder && fs::is_regular_file(fs::symlink_status(path / file.Name)))
        files.push_back(sub.Name + "/" + file.Name);
  }
  std::ranges::sort(files);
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

// The maps whose trigger texts the game shows: the starting dungeon, the story dungeons that the description
// binds, and the final palace, each compiled as its provider compiles it in play.
std::vector<std::shared_ptr<const VuldoNormalizedMapPackage>> DescriptiveMaps(
    const VuldoReleaseDraft& draft) {
  std::vector<std::shared_ptr<const VuldoNormalizedMapPackage>> maps;
  if (!draft.StartingDungeonPackageJson.empty()) {
    maps.push_back(std::make_shared<const VuldoNormalizedMapPackage>(
        VuldoNormalizedMapImporterV02::ReadPackage(draft.StartingDungeonPackageJson)));
  }
  if (draft.Profile.Story.StoryDungeons && !draft.Profile.Story.StoryDungeons->empty()) {
    for (const auto& row : VuldoWorldDungeonLocationCompilerV01::ExpectedBindings(draft.Profile)) {
      const std::string map_id =
          fmt::format("VULDO-MAP-LOCATION-P{:02}-S{:02}", row.ProvinceIndex, row.SourceSlot);
      maps.push_back(std::make_shared<const VuldoNormalizedMapPackage>(
          VuldoWorldDungeonLocationCompilerV01::CompileFixedStoryDungeon(*draft.Session, map_id,
                                                                         draft.Profile)
              .Package));
    }
  }
  if (draft.Profile.Files.CasPalMifSha256) {
    maps.push_back(std::make_shared<const VuldoNormalizedMapPackage>(
        VuldoQuestPalaceMapCompilerV01::CompileCastrelPalace(*draft.Session,
                                                             *draft.Profile.Files.CasPalMifSha256)
            .Package));
  }
  return maps;
}

// The names of the settlements, slots 0 to 31 of every province, as the city data of the copy gives them.
std::vector<std::string> SettlementNames(const VuldoSourceSession& session) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadMember(session, "CITYDATA.65");
  if (!bytes) return {};
  std::vector<std::string> names;
  for (const VuldoWorldLocationDefinitionV02& location :
       VuldoCityData65DecoderV01::Decode(*bytes, Sha256HexLower(*bytes)).Locations)
    if (location.Active() && location.SourceSlot < 32 && !location.SourceName.empty())
      names.push_back(location.SourceName);
  return names;
}

}  // namespace

void BuildNarrative(VuldoReleaseDraft& draft, const VuldoReleaseStepContext&) {
  const VuldoSourceSession& session = *draft.Session;
  VuldoNarrativeBuildInputsV01 inputs;
  if (draft.Description) inputs.Section = draft.Description->Narrative;
  inputs.ReadMember = [&session](std::string_view name) { return ReadMember(session, name); };
  inputs.ListFolder = [&session](std::string_view folder) { return ListFolder(session, folder); };
  inputs.DescriptiveMaps = DescriptiveMaps(draft);
  inputs.InfKey = draft.Profile.Inf.Key.value_or(VuldoInfKey{});
  inputs.PackageCount = static_cast<std::int32_t>(inputs.DescriptiveMaps.size());
  inputs.TemplateSectionCount = TemplateSections(session);
  inputs.StoryDungeons =
      draft.Profile.Story.StoryDungeons.value_or(std::vector<ReleaseDescriptionStoryDungeon>{});
  if (inputs.Section && inputs.Section->IsObject() &&
      inputs.Section->Find(NarrativeQuestCoreSectionKey) != nullptr) {
    inputs.SettlementNames = SettlementNames(session);
    if (draft.UnpackedExecutable)
      inputs.ArtifactNames =
          VuldoKvdModule::ReadCStrings(*draft.UnpackedExecutable, KvdArtifactNamesOffset, KvdArtifactCount);
  }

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
