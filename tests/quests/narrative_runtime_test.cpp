/*
 * Runs the narrative content from end to end on a tiny copy: the builder turns a JSON section and
 * a few source files into four documents, and the runtime reads the copy again through those
 * documents. The build also measures hashes and counts, which the runtime receives as its pins, so
 * a document or member altered after the build is refused. The fixture builds once and can make
 * several runtimes, each with its own session in which members are replaced or change during
 * reading. The last tests call the builder alone with inputs it has to refuse.
 */
#include "quests/narrative/narrative_runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files/files.h"
#include "base/json/reader.h"
#include "content/service/content_service.h"
#include "encoders/flic_writer.h"
#include "maps/model/package.h"
#include "quests/narrative/narrative_build.h"
#include "support/error_matchers.h"
#include "support/memory_session.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// One sound block of four samples at time constant 166, then the terminator.
std::vector<std::uint8_t> Voc() {
  std::vector<std::uint8_t> bytes = Bytes("Creative Voice File\x1A");
  // The block length 6 covers the rate byte, the codec byte and four samples, and the rate is
  // 1000000 / (256 - 166) = 11111.
  bytes.insert(bytes.end(), {26, 0, 0x0A, 0x01, 0x29, 0x11, 1, 6, 0, 0, 166, 0, 0, 64, 128, 255, 0});
  return bytes;
}

// Two frames of 4 x 2 pixels.
std::vector<std::uint8_t> Film() {
  FlicFilmToWrite film{.Width = 4, .Height = 2};
  film.Frames.push_back(
      {.Indices = std::vector<std::uint8_t>(8, 1), .Palette = std::vector<std::uint8_t>(768, 9)});
  film.Frames.push_back({.Indices = std::vector<std::uint8_t>(8, 2)});
  return WriteFlic(film);
}

std::string Dungeons() {
  std::string text;
  for (int i = 0; i < 8; ++i)
    text += (i ? "#\n" : "") + std::string("Hall ") + char('A' + i) + "\nOld stone.\n";
  return text;
}

// Each object under $vuldo_source_text points at a text in the copy and is replaced by that text
// when the runtime decodes the core. For example, section 2000 with ordinal 1 takes the second
// text of that section in TEMPLATE.DAT, Go to Hall C., because ordinals count from 0.
constexpr std::string_view Section = R"({
  "quest_core_blueprint": {
    "main_campaign": {"stages": [{"stage_number": 1, "giver_city": "Ossk", "province_index": 0,
      "staff_piece_item_id": "PIECE-1",
      "text": {"$vuldo_source_text": {"kind": "TEMPLATE", "section": "2000", "ordinal": 1, "projection": "QUEST_ENTRY"}},
      "arrival": {"$vuldo_source_text": {"kind": "DUNGEON_DESCRIPTION", "name": "Hall C"}}}]},
    "ending": {"$vuldo_source_text": {"kind": "KSKTEMP"}},
    "artifact_quests": [{"artifact_id": 129, "offer": {"$vuldo_source_text": {"kind": "ARTFACT2", "ordinal": 0}}}],
    "cinematics": [{"cinematic_id": "C-FILM", "source_name": "F.FLC"}]
  },
  "speech": {"folder": "SPEECH", "sections": [
    {"section_id": "1402", "speaker": "ILVRA_VELLAMOR", "film": "VISION", "music": "VISION.XMI"}]}
})";

// A story map with one flat of the quest item id on its first level.
std::shared_ptr<const VuldoNormalizedMapPackage> QuestMap(std::string map_id, std::int32_t x) {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = map_id;
  package.Provenance.PrimarySha256 = std::string(64, 'c');
  package.Levels.push_back({.LevelId = map_id + ":L1", .LevelIndex = 0});
  package.TileGrid.push_back({.LevelId = map_id + ":L1", .X = x, .Y = 2, .MapWord = "0x800A"});
  VuldoNormalizedAnchor anchor;
  anchor.AnchorId = map_id + ":L1:anchor:quest:x:map1:flat:10";
  anchor.LevelId = map_id + ":L1";
  anchor.X = x;
  anchor.Y = 2;
  anchor.SourceRecordId = "TABLET.IMG#flat:10";
  // The two anchors share a cell and an id and differ only in this index, 13 and then 12. The
  // runtime test expects one quest anchor for each map, so only one of them may be taken.
  anchor.OriginalEntityIndex = 13;
  package.ItemAnchors.push_back(anchor);
  anchor.OriginalEntityIndex = 12;
  package.ItemAnchors.push_back(anchor);
  return std::make_shared<const VuldoNormalizedMapPackage>(std::move(package));
}

// A copy of a few files, its narrative documents and a runtime over them.
class NarrativeCopy {
 public:
  NarrativeCopy() {
    files_["TEMPLATE.DAT"] = Bytes("#2000\nThe first text.&#2000a Go to Hall C.\n#2001\nSecond.\n");
    // The line break is there to be joined: the decoded ending reads The end, at last. with a
    // single space.
    files_["KSKTEMP.DAT"] = Bytes("The end,\r\nat last.");
    files_["DUNGEON.TXT"] = Bytes(Dungeons());
    // The length 6 is given because the string would otherwise stop before its closing zero byte.
    files_["ARTFACT1.DAT"] = Bytes(std::string("offer\0", 6));
    files_["ARTFACT2.DAT"] = Bytes(std::string("again\0", 6));
    files_["SPEECH/1402_00A.VOC"] = Voc();
    files_["F.FLC"] = Film();
    CreateFolders(folder_ / "copy" / "SPEECH");
    WriteFile(folder_ / "copy" / "SPEECH" / "1402_00A.VOC", Voc());

    VuldoNarrativeBuildInputsV01 inputs;
    inputs.Section = json::Parse(Section);
    // An absent file is an empty optional and not an exception, which leaves the refusal to the
    // builder.
    inputs.ReadMember = [this](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
      const auto found = files_.find(std::string(name));
      if (found == files_.end()) return std::nullopt;
      return found->second;
    };
    inputs.ListFolder = [](std::string_view) { return std::vector<std::string>{"SPEECH/1402_00A.VOC"}; };
    inputs.TemplateSectionCount = 2;
    inputs.SettlementNames = {"Ossk"};
    inputs.ArtifactNames = {"Ring of Dust", "Ring of Ash"};
    // The stage gets the first of these as its main place and the second as its support place. The
    // numbers 0 and 32 come back in ids such as VULDO-LOCATION-P00-S32, and the maps below use the
    // same pairs.
    inputs.StoryDungeons = {{0, 32, "hollow", "Ulthren Hollow"}, {0, 33, "cellar", "Dim Cellar"}};
    inputs.DescriptiveMaps = {QuestMap("VULDO-MAP-LOCATION-P00-S32", 5),
                              QuestMap("VULDO-MAP-LOCATION-P00-S33", 7)};
    build_ = VuldoNarrativeBuilderV01::Build(inputs);
    // Filled by position, so the order has to follow the fields of the struct: index, descriptive,
    // quest, timing.
    paths_ = {Write("index.json", build_.Index), Write("descriptive.json", build_.DescriptiveBlueprint),
              Write("quest.json", build_.QuestBlueprint), Write("timing.json", build_.SpeechTiming)};
  }

  const VuldoNarrativeBuildV01& Built() const { return build_; }
  std::string Path(std::string_view name) const { return (folder_ / name).string(); }

  // The runtime over the copy with `changed` files in place of its own.
  // With `changing_member`, the copy changes once that member has been read.
  std::shared_ptr<VuldoInProcessNarrativeRuntimeV01> Runtime(
      const std::map<std::string, std::vector<std::uint8_t>>& changed = {},
      std::string changing_member = {}) const {
    // Each runtime gets a session of its own, so a member replaced in one does not reach another.
    // Only names already in files_ are replaced; other names in changed have no effect.
    auto session = std::make_shared<testing::MemorySession>();
    session->SetRoot((folder_ / "copy").string());
    session->ChangeAfterOpening(std::move(changing_member));
    for (const auto& [name, bytes] : files_)
      session->Add(name, changed.contains(name) ? changed.at(name) : bytes);
    // The pins come from the build itself, so untouched documents pass and one changed afterwards
    // does not.
    const ReleaseProfileNarrative& measured = build_.Profile;
    VuldoNarrativePinsV01 pins{
        .IndexSha256 = *measured.IndexSha256,
        .DescriptiveBlueprintSha256 = *measured.DescriptiveBlueprintSha256,
        .QuestBlueprintSha256 = *measured.QuestBlueprintSha256,
        .SpeechTimingSha256 = *measured.SpeechTimingSha256,
        .RouteCount = *measured.RouteCount,
        .DescriptiveMapCount = *measured.DescriptiveMapCount,
        .SpeechSectionCount = *measured.SpeechSectionCount,
        .LogicalRecordCount = *measured.LogicalRecordCount,
        .TemplateSectionCount = *measured.TemplateSectionCount,
        .SourceProgramSha256 = std::string(64, 'e'),
        .TemplateDatSha256 = std::string(64, 'f'),
    };
    // The map lookup throws, so a test that came to need a map would fail with NO_MAPS. Runtimes
    // made from one copy share its cache folder.
    return std::make_shared<VuldoInProcessNarrativeRuntimeV01>(
        std::make_shared<VuldoRuntimeContentService>(session), Path("cache"), paths_,
        [](std::string_view) -> VuldoNarrativeMapAuthorityV01 {
          Throw(ErrorKind::InvalidOperation, "NO_MAPS");
        },
        pins);
  }

 private:
  std::string Write(std::string_view name, const std::string& text) {
    WriteFile(folder_ / name, text);
    return Path(name);
  }

  // Holds the copy, the documents and the cache, so a NarrativeCopy has to outlive the runtimes it
  // made.
  testing::TempDirectory folder_;
  std::map<std::string, std::vector<std::uint8_t>> files_;
  VuldoNarrativeBuildV01 build_;
  VuldoNarrativeDocumentPathsV01 paths_;
};

TEST(NarrativeRuntime, DecodesEveryRouteOnceAndWritesItsArtifact) {
  const NarrativeCopy copy;
  // The core, the stage, the artifact quest, the cinematic and one section.
  EXPECT_EQ(copy.Built().Profile.RouteCount, 5);
  // The stage, the artifact quest and the cinematic are records; the core itself and the speech
  // section are not.
  EXPECT_EQ(copy.Built().Profile.LogicalRecordCount, 3);
  const auto runtime = copy.Runtime();
  EXPECT_TRUE(runtime->HasQuestCore());

  const VuldoNarrativeArtifactProductV01 core = runtime->RequireQuestCore();
  // The second request gives back the same product without another decode, which the count shows.
  EXPECT_EQ(runtime->RequireQuestCore(), core);
  EXPECT_EQ(runtime->QuestCoreDecodeCount(), 1);
  EXPECT_EQ(ReadFileText(core.ArtifactPath, 1 << 20), core.CanonicalJson);
  const json::Value document = json::Parse(core.CanonicalJson);
  const json::Value& stage = document.Find("main_campaign")->Find("stages")->Items()[0];
  EXPECT_EQ(stage.Find("text")->AsString(), "Go to Hall C.");
  EXPECT_EQ(stage.Find("arrival")->AsString(), "Old stone.");
  EXPECT_EQ(stage.Find("main_location_name")->AsString(), "Ulthren Hollow");
  EXPECT_EQ(stage.Find("main_location_id")->AsString(), "VULDO-LOCATION-P00-S32");
  EXPECT_EQ(stage.Find("support_map_id")->AsString(), "VULDO-MAP-LOCATION-P00-S33");
  EXPECT_EQ(stage.Find("support_source_map_id")->AsString(), "CELLAR.MIF");
  // One anchor on each map, for its flat of the quest item id alone.
  const json::Value& lead = stage.Find("support_quest_anchors")->Items().at(0);
  EXPECT_EQ(stage.Find("support_quest_anchors")->Items().size(), 1u);
  EXPECT_EQ(lead.Find("semantic_item_id")->AsString(), "VULDO-QUEST-ITEM-STAFF-LEAD-01-V01");
  EXPECT_EQ(lead.Find("mif_name")->AsString(), "CELLAR.MIF");
  // 7 is the x of the cellar map and 5, below, that of the main map, so the two sets of anchors
  // were not mixed up.
  EXPECT_EQ(lead.Find("x")->AsInt64(), 7);
  EXPECT_EQ(lead.Find("layer")->AsString(), "MAP1");
  // The map word is text in the package and a number here; its low byte, 0x0A, equals the flat
  // index 10.
  EXPECT_EQ(lead.Find("source_word")->AsInt64(), 0x800A);
  EXPECT_EQ(lead.Find("flat_index")->AsInt64(), 10);
  EXPECT_EQ(lead.Find("asset")->AsString(), "TABLET.IMG");
  const json::Value& piece = stage.Find("main_quest_anchors")->Items().at(0);
  EXPECT_EQ(piece.Find("semantic_item_id")->AsString(), "PIECE-1");
  EXPECT_EQ(piece.Find("x")->AsInt64(), 5);
  // Id 129 yields the second of the two artifact names.
  EXPECT_EQ(document.Find("artifact_quests")->Items()[0].Find("artifact_name")->AsString(), "Ring of Ash");
  EXPECT_EQ(document.Find("ending")->AsString(), "The end, at last.");
  EXPECT_EQ(document.Find("sources")->Items().size(), 5u);
  const json::Value& film = document.Find("cinematics")->Items()[0];
  EXPECT_EQ(film.Find("source_bytes")->AsInt64(), static_cast<std::int64_t>(Film().size()));
  EXPECT_EQ(film.Find("source_declared_frame_count")->AsInt64(), 2);
  EXPECT_EQ(film.Find("decoded_frame_count")->AsInt64(), 2);
  EXPECT_EQ(film.Find("width")->AsInt64(), 4);
  EXPECT_EQ(film.Find("height")->AsInt64(), 2);

  // Spaces around the record id are ignored, and the closing zero byte of the source text is gone
  // from the offer.
  const VuldoNarrativeArtifactProductV01 record = runtime->RequireQuestRecord(" artifact_quests:0 ");
  EXPECT_EQ(json::Parse(record.CanonicalJson).Find("record")->Find("offer")->AsString(), "again");

  const json::Value shard = json::Parse(runtime->RequireSpeechSection("1402").CanonicalJson);
  EXPECT_EQ(
      shard.Find("sections")->Items()[0].Find("clips")->Items()[0].Find("decoded_sample_count")->AsInt64(),
      4);  // four samples at 11,111 Hz are 3.97 samples at 11,025 Hz
  // The clip is asked for in lower case although its file is in upper case. It keeps its own rate
  // of 11111; only the count in the section above is restated for 11025.
  const auto clip = runtime->RequireSpeechClip("1402_00a");
  EXPECT_EQ(clip->SampleRate, 11111);
  EXPECT_EQ(clip->Samples, (std::vector<std::int16_t>{-32768, -16384, 0, 32512}));
  // 44 bytes of header and four samples of two bytes make 52.
  EXPECT_EQ(FileSize(clip->WavPath), 52u);
  EXPECT_EQ(runtime->SpeechClipDecodeCount(), 1);

  EXPECT_FALSE(runtime->HasDescriptiveMap("START"));
  EXPECT_VULDO_ERROR(runtime->RequireDescriptiveMap("START"), ErrorKind::InvalidData,
                     "NARRATIVE_CONTENT_ROUTE_UNOWNED:DESCRIPTIVE_MAP:START");
  EXPECT_VULDO_ERROR(runtime->RequireSpeechClip("1403_00A"), ErrorKind::InvalidData,
                     "NARRATIVE_SPEECH_CLIP_UNOWNED:1403_00A");
}

TEST(NarrativeRuntime, AChangedTemplateByteBlocksTheQuestCore) {
  const NarrativeCopy copy;
  // One letter differs, C against D, and the length stays the same, so only the hash can tell. The
  // core is refused before it counts as decoded.
  std::vector<std::uint8_t> changed = Bytes("#2000\nThe first text.&#2000a Go to Hall D.\n#2001\nSecond.\n");
  const auto runtime = copy.Runtime({{"TEMPLATE.DAT", changed}});
  EXPECT_VULDO_ERROR(runtime->RequireQuestCore(), ErrorKind::InvalidData,
                     StartsWith("NARRATIVE_SOURCE_MEMBER_HASH_CHANGED:TEMPLATE.DAT:"));
  EXPECT_EQ(runtime->QuestCoreDecodeCount(), 0);
}

TEST(NarrativeRuntime, ACopyThatChangesWhileReadWritesNothing) {
  const NarrativeCopy copy;
  // TEMPLATE.DAT can still be read, but the session is found changed afterwards. The request must
  // fail before anything is stored, which the absent cache folder below confirms.
  const auto runtime = copy.Runtime({}, "TEMPLATE.DAT");
  EXPECT_VULDO_ERROR(runtime->RequireQuestCore(), ErrorKind::InvalidData, "TEST_SESSION_CHANGED");
  EXPECT_EQ(runtime->QuestCoreDecodeCount(), 0);
  EXPECT_FALSE(IsFolder(copy.Path("cache/n")));
}

TEST(NarrativeRuntime, RefusesAChangedDocumentBeforeReadingIt) {
  const NarrativeCopy copy;
  std::string text = ReadFileText(copy.Path("quest.json"), 1 << 20);
  // Flips the lowest bit of one byte in the middle, which keeps the size the same. The refusal
  // then comes while the runtime is being created, before any content is asked for.
  text[text.size() / 2] ^= 1;
  WriteFile(copy.Path("quest.json"), text);
  EXPECT_VULDO_ERROR(copy.Runtime(), ErrorKind::InvalidData, "QUEST_BLUEPRINT_IDENTITY_MISMATCH");
}

TEST(NarrativeRuntime, BuildsTheSameDocumentsTwice) {
  const NarrativeCopy first;
  const NarrativeCopy second;
  // The two copies lie in different temporary folders, so equal documents also show that no folder
  // path gets into them.
  EXPECT_EQ(first.Built().Index, second.Built().Index);
  EXPECT_EQ(first.Built().QuestBlueprint, second.Built().QuestBlueprint);
  EXPECT_EQ(first.Built().SpeechTiming, second.Built().SpeechTiming);
  EXPECT_THAT(first.Built().QuestBlueprint, HasSubstr("\"record_pointer\": \"/main_campaign/stages/0\""));
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

TEST(NarrativeBuild, RefusesACinematicWhoseFilmIsMissing) {
  VuldoNarrativeBuildInputsV01 inputs;
  inputs.Section = json::Parse(R"({"quest_core_blueprint": {"cinematics": [{"source_name": "G.FLC"}]}})");
  inputs.ReadMember = [](std::string_view) -> std::optional<std::vector<std::uint8_t>> {
    return std::nullopt;
  };
  EXPECT_VULDO_ERROR(VuldoNarrativeBuilderV01::Build(inputs), ErrorKind::InvalidData,
                     "NARRATIVE_FILM_MISSING:G.FLC");
}

TEST(NarrativeBuild, RefusesFamiliesAndSequencesThatTheRulesCannotPlay) {
  // Makes a section with a single family F, whose list name, type index and branches decide which
  // branch the builder finds missing.
  const auto family = [](std::string_view array, int type, std::string_view branches) {
    return std::string(R"({"quest_core_blueprint": {")") + std::string(array) +
           R"(": [{"family_id": "F", "active_original_family": true, "source_type_index": )" +
           std::to_string(type) + R"(, "dialogue_branches": {)" + std::string(branches) + "}}]}}";
  };
  // The sequence pairs section 1500, whose film is VISION, with a cinematic that plays MORPH.FLC.
  const std::string sequence = R"({"speech": {"folder": "SPEECH", "sections": [{"section_id": "1500",
      "speaker": "ILVRA_VELLAMOR", "film": "VISION", "music": "VISION.XMI"}]},
    "quest_core_blueprint": {"cinematics": [{"cinematic_id": "C-MORPH", "source_name": "MORPH.FLC"}],
      "cinematic_sequences": [{"cinematic_ids": ["C-MORPH"], "speech_section_ids": ["1500"]}]}})";
  // Palace type 3 with OFFER still lacks DECLINE, tavern type 1 with DECLINE lacks ITEM_PICKUP,
  // and palace type 0 with DECLINE lacks NO_OFFER. In the last case the city Ossk. is listed
  // exactly so in SettlementNames and is refused all the same, so being listed is not enough.
  const struct {
    std::string Section;
    std::string Code;
  } cases[] = {
      {family("palace_quest_families", 3, R"("OFFER": {})"), "NARRATIVE_FAMILY_BRANCH_MISSING:F:DECLINE"},
      {family("tavern_work_quest_families", 1, R"("DECLINE": {})"),
       "NARRATIVE_FAMILY_BRANCH_MISSING:F:ITEM_PICKUP"},
      {family("palace_quest_families", 0, R"("DECLINE": {})"), "NARRATIVE_FAMILY_BRANCH_MISSING:F:NO_OFFER"},
      {sequence, "NARRATIVE_SPEECH_FILM_MISMATCH:1500:VISION:MORPH.FLC"},
      {R"({"quest_core_blueprint": {"main_campaign": {"stages": [{"stage_number": 2, "giver_city": "Nowhere"}]}}})",
       "NARRATIVE_GIVER_CITY_INVALID:2:Nowhere"},
      {R"({"quest_core_blueprint": {"main_campaign": {"stages": [{"stage_number": 3, "giver_city": "Ossk."}]}}})",
       "NARRATIVE_GIVER_CITY_INVALID:3:Ossk."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    VuldoNarrativeBuildInputsV01 inputs;
    inputs.Section = json::Parse(c.Section);
    // Every member exists here, so no case can fail because a file is missing.
    inputs.ReadMember = [](std::string_view) -> std::optional<std::vector<std::uint8_t>> { return Voc(); };
    inputs.ListFolder = [](std::string_view) { return std::vector<std::string>{"SPEECH/1500_00A.VOC"}; };
    inputs.SettlementNames = {"Ossk."};
    EXPECT_VULDO_ERROR(VuldoNarrativeBuilderV01::Build(inputs), ErrorKind::InvalidData, c.Code);
  }
}

}  // namespace
}  // namespace vuldo
