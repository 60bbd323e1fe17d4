/*
 * Writes the main and the visual routing index from lists of assets and groups, then checks them
 * from both sides. Required() supplies a set that the writer accepts, with groups that refer to
 * assets by key. The tests read the written files back through the content context and the visual
 * route catalog, put the input in another order, and spoil one detail at a time to see the exact
 * error.
 */
#include "release/index.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "content/context.h"
#include "content/ondemand/routing_index.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"
#include "visuals/routes.h"

namespace vuldo {
namespace {

using testing::TempDirectory;

// Sixty-four lower-case digits, the length of a SHA-256 digest in hex. The case matters: a test
// below has the same length in capitals refused.
const std::string kHashA(64, 'a');
const std::string kHashB(64, 'b');
const std::string kHashC(64, 'c');

// The size stands only in the normalization rule, and the visual catalog gets its width of 320
// from there. No artifact is set, so a picture has no entry among the visual index's artifacts.
VuldoReleaseAsset Picture(std::string key, std::string member) {
  return {.Key = std::move(key),
          .Family = "UI",
          .RouteKind = "IN_PROCESS_SOURCE_INDEX",
          .SourceMembers = {std::move(member)},
          .DecoderId = "VULDO_RUNTIME_VISUAL_CONTENT_PROVIDER_V01",
          .NormalizedHash = kHashA,
          .NormalizationRules = {"RGBA8_PIXELS_320x200"}};
}

// The artifact repeats the normalized hash and adds a length, which is what gives this asset an
// artifact route. It has two source members, whose order must come through writing and reading
// unchanged.
VuldoReleaseAsset Document(std::string key) {
  return {.Key = std::move(key),
          .Family = "GLOBAL_RPG",
          .RouteKind = "IN_PROCESS_TYPED_REGISTRY",
          .SourceMembers = {"KVD.EXE", "GLOBAL.QDA#SPELLS.LST"},
          .DecoderId = "GLOBAL_RPG_AUTHORITY_GRAPH_V01",
          .NormalizedHash = kHashB,
          .Artifact = VuldoReleaseArtifact{.Bytes = 120, .Sha256 = kHashB}};
}

// Every group that a visual index must name, each with a picture of its own, and the assets they route.
struct Sample {
  std::vector<VuldoReleaseAsset> Assets;
  std::vector<VuldoReleaseGroup> Groups;
};

// Tests rely on positions in this sample: the menu picture is asset 4, and the document is the
// last asset and belongs to no group. Adding or moving an entry means changing those tests as
// well.
Sample Required() {
  Sample sample;
  const std::vector<std::pair<std::string, std::string>> groups = {
      {"GAME_START/AUTHORITY", "GameStart/a.png"},
      {"PLAYABLE_RUNTIME/VIEWMODELS", "Vuldo/ClassicOriginal/PlayableRuntime/Viewmodels/b.png"},
      {"MAGIC/RUNTIME", "Vuldo/ClassicOriginal/Magic/Textures/c.png"},
      {"PRESENTATION/STATIC_RUNTIME", "Vuldo/ClassicOriginal/Presentation/d.png"},
      {"UI_SOURCE/MENU", "GameStart/ClassicOriginal/Resources/VuldoClassicUI/MENU.png"},
      {"POPULATION_FOLDER/ITEMS", "Vuldo/ClassicOriginal/Population/Textures/Items/e.png"}};
  for (const auto& [id, key] : groups) {
    // The member's name is made from the first three letters of the group id, so "MAGIC/RUNTIME"
    // gives "GLOBAL.QDA#MAG.IMG".
    sample.Assets.push_back(Picture(key, "GLOBAL.QDA#" + id.substr(0, 3) + ".IMG"));
    sample.Groups.push_back({id, {key}});
  }
  sample.Assets.push_back(Document("StreamingAssets/VuldoGlobalRpgV01/VULDO_SPELLS.json"));
  return sample;
}

TEST(ReleaseIndex, RouteHashCoversTheKeyAndEveryListOneItemALine) {
  // The hashed text has the key, family and route kind on a line each, then the four lists, each
  // with its item count before its items. The counts keep an item at the end of one list from
  // passing for the start of the next. The last line ends with a newline too.
  const VuldoReleaseAsset asset = Picture("UI/MENU.png", "GLOBAL.QDA#MENU.IMG");
  const std::string text =
      "UI/MENU.png\nUI\nIN_PROCESS_SOURCE_INDEX\n1\nGLOBAL.QDA#MENU.IMG\n"
      "1\nVULDO_RUNTIME_VISUAL_CONTENT_PROVIDER_V01\n1\n" +
      kHashA + "\n1\nRGBA8_PIXELS_320x200\n";
  EXPECT_EQ(VuldoReleaseIndexWriterV01::RouteSha256(asset), Sha256HexLower(text));

  VuldoReleaseAsset moved = asset;
  // Swapping width and height keeps the text's length, and the hash must still differ.
  moved.NormalizationRules = {"RGBA8_PIXELS_200x320"};
  EXPECT_NE(VuldoReleaseIndexWriterV01::RouteSha256(moved), VuldoReleaseIndexWriterV01::RouteSha256(asset));
}

TEST(ReleaseIndex, BothReadersLoadWhatIsWritten) {
  const Sample sample = Required();
  const VuldoReleaseIndexes indexes = VuldoReleaseIndexWriterV01::Write(sample.Assets, sample.Groups);
  TempDirectory root;
  CreateFolders((root / VuldoReleaseIndexWriterV01::MainIndexPath()).parent_path());
  WriteFile(root / VuldoReleaseIndexWriterV01::MainIndexPath(), indexes.Main);
  WriteFile(root / VuldoReleaseIndexWriterV01::VisualIndexPath(), indexes.Visual);
  EXPECT_EQ(indexes.MainSha256, Sha256HexLower(indexes.Main));

  ReleaseProfile profile;
  // Both digests go into the profile before the context is made from it, as they belong to the
  // files that the context is to load.
  profile.Content.RoutingIndexSha256 = indexes.MainSha256;
  profile.Content.VisualRoutingIndexSha256 = indexes.VisualSha256;
  VuldoContentContext context(profile);
  context.Roots().SetInstallRootOverride(root.Path().string());
  const auto main = context.RoutingIndexes().Main();
  const auto visual = context.RoutingIndexes().Visual();

  ASSERT_EQ(main->Assets.size(), sample.Assets.size());
  // The sample uses two families only, so the index lists families that have no asset as well.
  EXPECT_EQ(main->Families.size(), 8u);
  const auto& menu = main->Assets.at("GameStart/ClassicOriginal/Resources/VuldoClassicUI/MENU.png");
  EXPECT_EQ(menu.RouteSha256, VuldoReleaseIndexWriterV01::RouteSha256(sample.Assets[4]));
  EXPECT_EQ(menu.Decoders, std::vector<std::string>{"VULDO_RUNTIME_VISUAL_CONTENT_PROVIDER_V01"});

  EXPECT_EQ(visual->Groups.size(), 6u);
  EXPECT_EQ(visual->Groups.at("UI_SOURCE/MENU").ProducerId, "ISOLATED_VISUAL_MULTI_SOURCE_GROUP_V01");
  // Only the document's bytes are announced; pictures are proved by their pixels.
  ASSERT_EQ(visual->Artifacts.size(), 1u);
  const auto& spells = visual->Artifacts.at("StreamingAssets/VuldoGlobalRpgV01/VULDO_SPELLS.json");
  EXPECT_EQ(spells.ArtifactBytes, 120);
  // An artifact's producer is the decoder id of its asset.
  EXPECT_EQ(spells.ProducerId, "GLOBAL_RPG_AUTHORITY_GRAPH_V01");
  EXPECT_EQ(spells.SourceMembers, (std::vector<std::string>{"KVD.EXE", "GLOBAL.QDA#SPELLS.LST"}));

  // The second reader takes the paths and the digests directly, without a profile.
  const VisualRouteCatalog catalog =
      VisualRouteCatalog::Load((root / VuldoReleaseIndexWriterV01::MainIndexPath()).string(),
                               (root / VuldoReleaseIndexWriterV01::VisualIndexPath()).string(), true,
                               indexes.MainSha256, indexes.VisualSha256);
  EXPECT_EQ(catalog.Assets.at("GameStart/a.png").Width, 320);
  EXPECT_EQ(catalog.Groups.size(), 6u);
}

TEST(ReleaseIndex, TheSameAssetsInAnotherOrderGiveTheSameBytes) {
  Sample sample = Required();
  const VuldoReleaseIndexes first = VuldoReleaseIndexWriterV01::Write(sample.Assets, sample.Groups);
  // Both lists are reversed, so the writer has to bring assets and groups into an order of its
  // own. The profile stores digests of these bytes, and input order must not change them.
  std::ranges::reverse(sample.Assets);
  std::ranges::reverse(sample.Groups);
  const VuldoReleaseIndexes again = VuldoReleaseIndexWriterV01::Write(sample.Assets, sample.Groups);
  EXPECT_EQ(again.Main, first.Main);
  EXPECT_EQ(again.Visual, first.Visual);
}

TEST(ReleaseIndex, RefusesWhatNoLoaderWouldAccept) {
  // Each case changes one thing, and the message must name the offending key or group as it was
  // written. Keys are compared without regard to letter case: "GAMESTART/A.PNG" repeats
  // "GameStart/a.png", and "gamestart/A.png" in a second group counts as shared, not as unrouted.
  const struct {
    std::string Name;
    std::function<void(Sample&)> Change;
    std::string Message;
  } cases[] = {
      {"case twin", [](Sample& s) { s.Assets.push_back(Picture("GAMESTART/A.PNG", "A.IMG")); },
       "RELEASE_INDEX_KEY_REPEATED:GAMESTART/A.PNG"},
      {"rooted key", [](Sample& s) { s.Assets.push_back(Picture("/x.png", "A.IMG")); },
       "RELEASE_INDEX_KEY_INVALID:/x.png"},
      {"family", [](Sample& s) { s.Assets.back().Family = "RULES"; },
       "RELEASE_INDEX_FAMILY_UNKNOWN:StreamingAssets/VuldoGlobalRpgV01/VULDO_SPELLS.json"},
      {"map route", [](Sample& s) { s.Assets.back().RouteKind = "PER_MAP_COMPILER"; },
       "RELEASE_INDEX_MAP_ROUTE:StreamingAssets/VuldoGlobalRpgV01/VULDO_SPELLS.json"},
      {"upper hash", [](Sample& s) { s.Assets[0].NormalizedHash = std::string(64, 'A'); },
       "RELEASE_INDEX_ASSET_INVALID:GameStart/a.png"},
      {"empty group",
       [](Sample& s) {
         // The id is well formed, so the empty member list is the only reason for the refusal.
         s.Groups.push_back({"UI_SOURCE/TITLE", {}});
       },
       "RELEASE_INDEX_GROUP_INVALID:UI_SOURCE/TITLE"},
      {"lower id",
       [](Sample& s) {
         // The picture already belongs to GAME_START/AUTHORITY, yet the expected error is about
         // the id: a group's id is checked before its members are found to be shared.
         s.Groups.push_back({"ui_source/title", {"GameStart/a.png"}});
       },
       "RELEASE_INDEX_GROUP_INVALID:ui_source/title"},
      {"unrouted", [](Sample& s) { s.Groups[0].AssetKeys.push_back("GameStart/z.png"); },
       "RELEASE_INDEX_GROUP_MEMBER_UNROUTED:GAME_START/AUTHORITY:GameStart/z.png"},
      {"shared", [](Sample& s) { s.Groups[1].AssetKeys.push_back("gamestart/A.png"); },
       "RELEASE_INDEX_GROUP_MEMBER_SHARED:gamestart/A.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new sample for each case, so that one change can't carry over and set off the next case's
    // error.
    Sample sample = Required();
    c.Change(sample);
    EXPECT_VULDO_ERROR(VuldoReleaseIndexWriterV01::Write(sample.Assets, sample.Groups),
                       ErrorKind::InvalidData, c.Message);
  }
}

}  // namespace
}  // namespace vuldo
