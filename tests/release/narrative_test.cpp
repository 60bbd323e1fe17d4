/*
 * Checks the narrative content of the sample release, from the builder step that writes it to the
 * provider that serves it in an activated copy. The provider's functions take no copy as an
 * argument and answer for the one that is active, so a test must keep its activation alive while
 * it calls them. Two tests work on a draft instead: they run the builder steps that come before
 * "recipe" and then call BuildNarrative themselves. The last test activates a copy whose
 * description has lost its narrative section.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audio/speech/speech_registry.h"
#include "base/files/files.h"
#include "base/json/reader.h"
#include "base/text/strings.h"
#include "content/context.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "quests/narrative/narrative_build.h"
#include "quests/narrative/narrative_provider.h"
#include "quests/registry/quest_registry.h"
#include "release/activation.h"
#include "release/builder.h"
#include "release/builder_steps.h"
#include "rules/play/descriptive_texts.h"
#include "source/release_description.h"
#include "support/error_matchers.h"
#include "support/release/sample_copy.h"
#include "support/release/sample_release.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace narrative = VuldoNarrativeContentProviderV01;
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::TempDirectory;

constexpr std::string_view Start = VuldoRuntimeMapProviderV01::StartingDungeonMapId;

// The starting dungeon's texts as the shell's registry loads them; a riddle among them.
void ExpectStartingDungeonTexts() {
  // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
  ASSERT_TRUE(narrative::HasDescriptiveMap(Start));
  const std::string text = ReadFileText(narrative::RequireDescriptiveMap(Start), 1 << 24);
  const VuldoDescriptiveTextRegistryV01 registry = VuldoDescriptiveTextRegistryV01::Load(text);
  const std::vector<VuldoDescriptiveTextEntryV01> entries = registry.Entries();
  ASSERT_FALSE(entries.empty());
  const auto riddle =
      std::find_if(entries.begin(), entries.end(), [](const VuldoDescriptiveTextEntryV01& entry) {
        return entry.TriggerKind == "RIDDLE_MODAL_UNTIL_CORRECT";
      });
  // The iterator is dereferenced from here on, so the test must stop when no riddle was found.
  ASSERT_NE(riddle, entries.end());
  EXPECT_FALSE(riddle->AcceptedAnswers.empty());
  // This fails only when both lists are empty. A riddle may name doors, cells or both, but a right
  // answer has to lead to something.
  EXPECT_FALSE(riddle->CorrectDoorIds.empty() && riddle->CorrectOriginalNoOpCellIds.empty());

  // The registry of the running game finds the riddle on its cell.
  const VuldoDescriptiveTextRegistryV01 game = narrative::DescriptiveTextRegistry();
  // Unlike the registry above, which was loaded from one map's document, this one is asked by map,
  // level and cell. Exactly one riddle may stand on the cell.
  const auto riddles = game.RiddlesAt(Start, riddle->LevelId, riddle->X, riddle->Y);
  ASSERT_EQ(riddles.size(), 1u);
  EXPECT_EQ(riddles[0].EventId, riddle->EventId);
  // An unknown map gives an empty list, not an error.
  EXPECT_TRUE(game.At("VULDO-MAP-NOWHERE", riddle->LevelId, 0, 0).empty());
}

// Walks the description's quest core beside the registry made from it: each placeholder of the one stands
// as a text in the other that is not blank. Counts the placeholders in `count`.
void ExpectPlaceholdersFilled(const json::Value& blueprint, const json::Value& registry,
                              const std::string& path, int& count) {
  // This test must come before the one for plain objects. A placeholder is an object too, but the
  // registry has a string in its place, so the next branch would reject every filled placeholder.
  if (blueprint.IsObject() && blueprint.Find("$vuldo_source_text") != nullptr) {
    ++count;
    EXPECT_TRUE(registry.IsString() && !IsBlank(registry.AsString())) << path;
  } else if (blueprint.IsObject()) {
    ASSERT_TRUE(registry.IsObject()) << path;
    for (const json::Member& member : blueprint.Members()) {
      // Only the blueprint's members are looked up, so the registry may hold more than the
      // blueprint does. Numbers, plain strings and other scalars match no branch and are not
      // compared.
      const json::Value* there = registry.Find(member.Name);
      ASSERT_NE(there, nullptr) << path << "/" << member.Name;
      ExpectPlaceholdersFilled(member.Value, *there, path + "/" + member.Name, count);
    }
  } else if (blueprint.IsArray()) {
    // Items are paired by position, so both arrays need the same length before the loop indexes
    // them.
    ASSERT_TRUE(registry.IsArray() && registry.Items().size() == blueprint.Items().size()) << path;
    for (std::size_t i = 0; i < blueprint.Items().size(); ++i)
      ExpectPlaceholdersFilled(blueprint.Items()[i], registry.Items()[i], path + "/" + std::to_string(i),
                               count);
  }
}

TEST(ReleaseNarrative, EveryRouteAndClipOfTheSampleDecodesFromAnEmptyCache) {
  const testing::ActivatedSample sample;
  const ReleaseProfileNarrative& profile = sample.Activation().Profile().Narrative;
  EXPECT_EQ(profile.SpeechSectionCount, 25);
  EXPECT_GE(profile.DescriptiveMapCount, 1);
  const auto runtime = narrative::Runtime();
  EXPECT_EQ(narrative::Runtime(), runtime);
  EXPECT_TRUE(narrative::HasQuestCore());

  ExpectStartingDungeonTexts();
  // The token is cancelled before the request is made. The decode count of 0 afterwards shows that
  // the request stopped before decoding, and it gives the totals at the end of the test a known
  // start.
  CancellationSource cancelled;
  cancelled.Cancel();
  EXPECT_VULDO_ERROR(narrative::RequireSpeechClipAsync("1400_00A", cancelled.Token()).Get(),
                     ErrorKind::Cancelled, ::testing::_);
  EXPECT_EQ(runtime->SpeechClipDecodeCount(), 0);
  std::int32_t clips = 0;
  for (const auto& [key, route] : runtime->Routes()) {
    SCOPED_TRACE(route.Key);
    // There is no EXPECT here because Load itself is the check: a document it refuses throws and
    // fails the test.
    if (route.Kind == NarrativeKindDescriptiveMap)
      VuldoDescriptiveTextRegistryV01::Load(
          ReadFileText(narrative::RequireDescriptiveMap(route.Key), 1 << 24));
    if (route.Kind != NarrativeKindSpeechSection) continue;
    const json::Value shard = json::Parse(ReadFileText(narrative::RequireSpeechSection(route.Key), 1 << 24));
    EXPECT_EQ(shard.Find("clip_count")->AsInt64(), static_cast<std::int64_t>(route.Clips.size()));
    for (const VuldoNarrativeSpeechClipRouteV01& clip : route.Clips) {
      // Get waits for each clip before the next is requested, so the clips are decoded one after
      // another.
      const auto product = narrative::RequireSpeechClipAsync(clip.ClipName, {}).Get();
      EXPECT_EQ(product->SampleRate, 4000);
      // A plain WAV header takes 44 bytes and each 16-bit sample two more, so 1,000 samples make a
      // file of 2,044 bytes.
      EXPECT_EQ(FileSize(product->WavPath), 44 + 2 * product->Samples.size());
      ++clips;
    }
  }
  EXPECT_EQ(clips, 173);
  // The shards pass the speech registry's own checks of ids, clip counts, names and durations.
  const VuldoNarrativePinsV01 pins = NarrativePins(sample.Activation().Profile());
  // The registry receives the provider's function, not the documents, so the loop below asks for
  // every required section by its id.
  const std::unique_ptr<VuldoOriginalSpeechRegistryV01> speech =
      VuldoOriginalSpeechRegistryV01::CreateOnDemand(&narrative::SpeechSectionDocument,
                                                     pins.SourceProgramSha256, pins.TemplateDatSha256);
  for (const VuldoSpeechSectionClipCount& required : VuldoOriginalSpeechRegistryV01::RequiredClipCounts()) {
    SCOPED_TRACE(required.SectionId);
    EXPECT_EQ(speech->Section(required.SectionId).SectionId, required.SectionId);
  }
  // The quest core loads as the game's registry, with every placeholder filled by a text.
  const std::optional<std::string> quests = narrative::QuestRegistryDocument();
  ASSERT_TRUE(quests.has_value());
  // The search covers the whole text, so it also finds a placeholder left in a place that the walk
  // below does not reach.
  EXPECT_THAT(*quests, Not(HasSubstr("$vuldo_source_text")));
  const VuldoQuestRegistryV01 registry = VuldoQuestRegistryLoaderV01::Load(*quests);
  EXPECT_EQ(registry.MainStages.size(), 8u);
  EXPECT_EQ(registry.GeneratedFamilies.size(), 11u);
  EXPECT_EQ(registry.ArtifactQuests.size(), 16u);
  EXPECT_EQ(registry.Cinematics.size(), 17u);
  EXPECT_EQ(registry.CinematicSequences.size(), 4u);
  for (const VuldoArtifactQuestDefinitionV01& artifact : registry.ArtifactQuests)
    for (const std::string& entry : artifact.InitialOfferSourceEntries) EXPECT_FALSE(IsBlank(entry));
  const json::Value description =
      json::Parse(ReadFileText(testing::SampleFolder() / std::string(ReleaseDescriptionFileName), 1 << 24));
  int placeholders = 0;
  ExpectPlaceholdersFilled(*description.Find("narrative")->Find("quest_core_blueprint"), json::Parse(*quests),
                           "", placeholders);
  // 16 × 15 × 2 is 480. The lower bound keeps the walk from passing when it meets few placeholders
  // or none.
  EXPECT_GT(placeholders, 16 * 15 * 2);
  EXPECT_EQ(profile.LogicalRecordCount, std::optional<std::int32_t>(62));
  // The count equals the number of clips requested in the loop, so neither the cancelled request
  // nor the speech registry added a decode.
  EXPECT_EQ(runtime->SpeechClipDecodeCount(), 173);
  // The starting dungeon's map was requested by the helper and again in the loop, yet the count
  // equals the number of maps: a repeated request must not decode again.
  EXPECT_EQ(runtime->DescriptiveDecodeCount(), *profile.DescriptiveMapCount);
}

TEST(ReleaseNarrative, NothingIsServedBeforeACopyIsActive) {
  { const testing::ActivatedSample sample; }
  // The sample above lives in a block of its own and is destroyed by now. The calls must fail
  // although a copy was active a moment ago, so nothing of it may linger in the provider.
  EXPECT_VULDO_ERROR(narrative::HasQuestCore(), ErrorKind::InvalidOperation,
                     "NARRATIVE_CONTENT_SOURCE_SESSION_NOT_ACTIVE");
  EXPECT_VULDO_ERROR(narrative::RequireSpeechClipAsync("1400_00A", {}).Get(), ErrorKind::InvalidOperation,
                     "NARRATIVE_CONTENT_SOURCE_SESSION_NOT_ACTIVE");
}

TEST(ReleaseNarrative, TheStepWritesTheSameDocumentsTwice) {
  const VuldoReleaseCopy copy = VuldoReleaseCopyV01::Open(testing::SampleFolder());
  VuldoReleaseDraft draft = VuldoReleaseBuilderV01::NewDraft(copy, {});
  const VuldoReleaseStepContext context;
  for (const VuldoReleaseStep& step : VuldoReleaseBuilderV01::Steps()) {
    // The steps run in their listed order, and the loop stops at "recipe" so that the test can
    // call BuildNarrative itself on the draft that the earlier steps prepared.
    if (step.Name == "recipe") break;
    step.Run(draft, context);
  }
  // The copy must be taken before the first BuildNarrative, so that both runs start from the same
  // draft.
  VuldoReleaseDraft again = draft;
  VuldoReleaseBuilderSteps::BuildNarrative(draft, context);
  VuldoReleaseBuilderSteps::BuildNarrative(again, context);
  EXPECT_EQ(draft.Files, again.Files);
  EXPECT_EQ(draft.Profile.Narrative, again.Profile.Narrative);
  EXPECT_EQ(draft.Files.size(), 4u);
}

TEST(ReleaseNarrative, AFileNameOfTheDescriptionNeverLeavesTheCopysFolder) {
  const VuldoReleaseCopy copy = VuldoReleaseCopyV01::Open(testing::SampleFolder());
  VuldoReleaseDraft draft = VuldoReleaseBuilderV01::NewDraft(copy, {});
  const VuldoReleaseStepContext context;
  for (const VuldoReleaseStep& step : VuldoReleaseBuilderV01::Steps()) {
    if (step.Name == "recipe") break;
    step.Run(draft, context);
  }
  // A film that decodes, outside the copy: the step must not measure it.
  TempDirectory outside;
  const fs::path film = outside / "OUT.FLC";
  // The file outside is a real film, so the expected error can only come from its path and not
  // from a missing or unreadable file.
  fs::copy_file(testing::SampleFolder() / "AFLC2.FLC", film);
  // An absolute path, a path that climbs out directly, and one that first enters a folder:
  // SPEECH/../../OUT.FLC comes down to ../OUT.FLC.
  for (const std::string& name :
       {film.string(), std::string("../OUT.FLC"), std::string("SPEECH/../../OUT.FLC")}) {
    SCOPED_TRACE(name);
    // Each name is set in a new copy of the draft, so no change carries over to the next round.
    VuldoReleaseDraft changed = draft;
    ASSERT_TRUE(changed.Description && changed.Description->Narrative);
    json::Value* cinematics =
        changed.Description->Narrative->Find(NarrativeQuestCoreSectionKey)->Find("cinematics");
    ASSERT_TRUE(cinematics != nullptr && !cinematics->Items().empty());
    // One bad entry among the cinematics is enough to make the whole step fail.
    cinematics->Items().front().Set("source_name", name);
    EXPECT_VULDO_ERROR(VuldoReleaseBuilderSteps::BuildNarrative(changed, context), ErrorKind::InvalidData,
                       "NARRATIVE_NESTED_SOURCE_PATH_INVALID:" + name);
  }
}

TEST(ReleaseNarrative, ADescriptionWithoutTheSectionKeepsTheStartingDungeonsTexts) {
  TempDirectory root;
  testing::WriteSampleCopy(root / "copy");
  ReleaseDescription description =
      ReadReleaseDescription(ReadFileText(root / "copy" / "VULDO-RELEASE.JSON", ReleaseDescriptionMaxBytes));
  // The section is removed and the description written back before activation, because the
  // activation reads it from the copy's folder.
  description.Narrative.reset();
  WriteFile(root / "copy" / "VULDO-RELEASE.JSON", WriteReleaseDescription(description));
  VuldoReleaseActivationRequest request = testing::SampleRequest(root / "user");
  request.SourceRoot = root / "copy";
  const auto activation = VuldoReleaseActivationV01::ActivateCopy(request);
  EXPECT_EQ(activation->Profile().Narrative.SpeechSectionCount, 0);
  // The count is optional, and an empty one does not equal 0, so this also checks that a value was
  // recorded.
  EXPECT_EQ(activation->Profile().Narrative.LogicalRecordCount, 0);
  EXPECT_FALSE(narrative::HasQuestCore());
  ExpectStartingDungeonTexts();
}

}  // namespace
}  // namespace vuldo
