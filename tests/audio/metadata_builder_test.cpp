/*
 * Builds audio metadata for a tiny made-up game copy, then loads the resulting JSON into a
 * registry and checks the assets and music contexts found there. Copy holds the names and encoded
 * bytes, Files() turns them into the builder's input, and Loaded() turns the builder's output into
 * a registry. Both tests start from SmallCopy, so its names, sample counts and ticks are the
 * source of the expected numbers.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/registry/audio_registry.h"
#include "audio/registry/metadata_builder.h"
#include "base/json/reader.h"
#include "encoders/voc_writer.h"
#include "encoders/xmi_writer.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Builder = VuldoOriginalAudioMetadataBuilderV01;
using Bytes = std::vector<std::uint8_t>;

// Ticks run at 120 a second, so the piece lasts 1 s and controllers 116 and 117 at ticks 30 and 90
// mark a loop from 0.25 s to 0.75 s.
Bytes Piece(bool looped) {
  XmiPiece piece;
  piece.Events = {{0, {0x90, 60, 100}, 60}};
  if (looped) {
    piece.Events.push_back({30, {0xB0, 116, 0}, 0});
    piece.Events.push_back({90, {0xB0, 117, 127}, 0});
  }
  piece.EndTick = 120;
  return WriteXmi(piece);
}

struct Copy {
  std::vector<std::pair<std::string, Bytes>> Contents;
  std::vector<VuldoAudioSourceFile> Files() const {
    std::vector<VuldoAudioSourceFile> files;
    for (const auto& [name, bytes] : Contents) files.push_back({name, "GLOBAL.QDA#" + name, bytes});
    return files;
  }
};

// Six of the seven files are audio and README.TXT must be left out. The list is not in name order,
// so the route checks can tell sorted output from input order.
Copy SmallCopy() {
  return {{{"OPENDOOR.VOC", WriteVoc(166, Bytes(1111, 0x90))},
           {"PERCNTRO.XMI", Piece(true)},
           {"SHEET.XMI", Piece(false)},
           {"EVLINTRO.XMI", Piece(true)},
           {"TOWN.XMI", Piece(false)},
           {"NIGHT.XMI", Piece(false)},
           {"README.TXT", Bytes{1}}}};
}

// The builder callback returns null, so what the tests find in the registry has to come from the
// JSON itself.
std::shared_ptr<const VuldoOriginalAudioRegistryV01> Loaded(const VuldoAudioMetadataBuild& build) {
  return VuldoOriginalAudioRegistryV01::LoadLazyMetadata(build.MetadataJson,
                                                         VuldoAudioRegistryBuilder([] { return nullptr; }));
}

TEST(AudioMetadataBuilderTest, MeasuresSoundsAndTimesMusicWithoutRendering) {
  const Copy copy = SmallCopy();
  const auto build = Builder::Build(copy.Files(), std::nullopt, std::string(64, 'a'));
  ASSERT_TRUE(build);
  EXPECT_EQ(build->AssetCount, 6);
  const auto registry = Loaded(*build);
  const VuldoOriginalAudioAssetV01& door = *registry->FindAsset("OPENDOOR.VOC");
  // 1111 samples at 11111 Hz, 16-bit mono.
  EXPECT_EQ(door.DecodedLength, 44 + 2222);
  EXPECT_DOUBLE_EQ(door.DecodedDurationSeconds, 1111.0 / 11111);
  EXPECT_EQ(door.ResourceName, "VuldoOriginalAudio/OPENDOOR");
  EXPECT_EQ(door.DecodedName, "OPENDOOR.wav");
  const VuldoOriginalAudioAssetV01& parchment = *registry->FindAsset("PERCNTRO.XMI");
  EXPECT_EQ(parchment.SourceLoopPolicy, VuldoAudioLoopPolicyMarked);
  EXPECT_EQ(parchment.SourceLoopStartSeconds, 0.25);
  EXPECT_EQ(parchment.SourceLoopEndSeconds, 0.75);
  // 0.75 s at 22050 Hz is 16537.5 frames; the render holds whole frames.
  EXPECT_DOUBLE_EQ(parchment.DecodedDurationSeconds, 16537.0 / 22050);
  // A frame is two 16-bit channels, 4 bytes, so the length is 44 + 66148 = 66192.
  EXPECT_EQ(parchment.DecodedLength, 44 + 16537 * 4);
  EXPECT_EQ(registry->FindAsset("SHEET.XMI")->SourceLoopPolicy, VuldoAudioLoopPolicyNone);
  EXPECT_EQ(registry->FindAsset("EVLINTRO.XMI")->Disposition, VuldoAudioDispositionQuest);
  EXPECT_EQ(registry->FindAsset("README.TXT"), nullptr);

  // 25 contexts: the two pregame pieces, and the 23 others dealt from NIGHT and TOWN in name order.
  ASSERT_EQ(registry->MusicContexts.size(), 25u);
  EXPECT_EQ(registry->ResourceForContext("PARCHMENT_INTRO"), "VuldoOriginalAudio/PERCNTRO");
  EXPECT_EQ(registry->ResourceForContext("CHARACTER_AND_INVENTORY_SHEET"), "VuldoOriginalAudio/SHEET");
  // With the two pregame contexts set aside, COMBAT is the first id and DUNGEON_VARIANT_1 the
  // second, so they take NIGHT and TOWN in turn.
  EXPECT_EQ(registry->ResourceForContext("COMBAT"), "VuldoOriginalAudio/NIGHT");
  EXPECT_EQ(registry->ResourceForContext("DUNGEON_VARIANT_1"), "VuldoOriginalAudio/TOWN");

  // One route a product, then the registry key's.
  ASSERT_EQ(build->Routes.size(), 7u);
  // Routes are sorted by name: EVLINTRO is fourth in the copy and first here.
  EXPECT_EQ(build->Routes[0].Key, "GameStart/ClassicOriginal/Resources/VuldoOriginalAudio/EVLINTRO.wav");
  EXPECT_EQ(build->Routes[0].SourceMembers, std::vector<std::string>{"GLOBAL.QDA#EVLINTRO.XMI"});
  EXPECT_EQ(build->Routes[0].Decoder, Builder::XmiDecoder());
  EXPECT_EQ(build->Routes.back().Key,
            "StreamingAssets/VuldoOriginalAudioV01/VULDO_ORIGINAL_AUDIO_REGISTRY_V01.json");
  // The same input must give the same JSON text, byte for byte.
  EXPECT_EQ(Builder::Build(copy.Files(), std::nullopt, std::string(64, 'a'))->MetadataJson,
            build->MetadataJson);
}

TEST(AudioMetadataBuilderTest, TheDescriptionBindsContextsAndBadBindingsFail) {
  const Copy copy = SmallCopy();
  // The lower-case name must still find TOWN.XMI.
  const auto bound = Builder::Build(copy.Files(), json::Parse(R"({"contexts": {"COMBAT": "town.xmi"}})"),
                                    std::string(64, 'a'));
  const auto registry = Loaded(*bound);
  EXPECT_EQ(registry->ResourceForContext("COMBAT"), "VuldoOriginalAudio/TOWN");
  // The contexts it leaves out are dealt the pieces outside the pregame, as without the section: every
  // context has music.
  EXPECT_EQ(registry->MusicContexts.size(), 25u);
  // In id order NIGHT.XMI goes to the first, "DUNGEON_VARIANT_1", and TOWN.XMI to the sixteenth, "TAVERN".
  EXPECT_EQ(registry->ResourceForContext("DUNGEON_VARIANT_1"), "VuldoOriginalAudio/NIGHT");
  EXPECT_EQ(registry->ResourceForContext("TAVERN"), "VuldoOriginalAudio/TOWN");
  // The three bad bindings are a quest piece, an id that is no context, and a sound in place of
  // music.
  for (const char* section :
       {R"({"contexts": {"COMBAT": "EVLINTRO.XMI"}})", R"({"contexts": {"BATTLE": "TOWN.XMI"}})",
        R"({"contexts": {"COMBAT": "OPENDOOR.VOC"}})"}) {
    SCOPED_TRACE(section);
    EXPECT_VULDO_ERROR(Builder::Build(copy.Files(), json::Parse(section), std::string(64, 'a')),
                       ErrorKind::InvalidData, ::testing::StartsWith("RELEASE_AUDIO_MUSIC_CONTEXT_INVALID:"));
  }
  Copy twins = copy;
  // Products are named by stem, so TOWN.VOC and TOWN.XMI would both claim VuldoOriginalAudio/TOWN.
  twins.Contents.push_back({"TOWN.VOC", WriteVoc(166, Bytes(10, 0x90))});
  EXPECT_VULDO_ERROR(Builder::Build(twins.Files(), std::nullopt, std::string(64, 'a')),
                     ErrorKind::InvalidData, "RELEASE_AUDIO_STEM_REPEATED:TOWN");
  // No files at all is not an error: the result is simply empty.
  EXPECT_EQ(Builder::Build({}, std::nullopt, std::string(64, 'a')), std::nullopt);
}

}  // namespace
}  // namespace vuldo
