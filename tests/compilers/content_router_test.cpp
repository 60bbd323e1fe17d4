/*
 * Checks that a producer and a key together choose a registry compiler, and that the bytes which
 * come back are canonical JSON. Routing alone is asked through Supports and needs no folder.
 * Builds go through an Install: its files and profile are written first, Activate opens a session
 * on them, and BuildCanonicalAsset then reads through that context. The failure cases break the
 * agreement between folder, profile and session at one point and expect a named error instead of
 * bytes.
 */
#include "compilers/router/content_router.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/json/reader.h"
#include "compilers/compiler_fixture.h"
#include "compilers/game_start/game_start_compiler.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Router = VuldoInProcessRegistryContentProviderV01;
using ::testing::HasSubstr;
using testing::Install;

const std::string kLoadouts = "StreamingAssets/VuldoGameStartV01/VULDO_STARTING_LOADOUT_REGISTRY_V01.json";
const std::string kWorld =
    "GameStart/ClassicOriginal/Resources/VuldoClassicUI/VULDO_WORLD_LOCATION_REGISTRY_V02.json";

const std::string kManifest =
    "Vuldo/ClassicOriginal/Presentation/Data/VULDO_CLASSIC_PRESENTATION_PRISM_ASSET_MANIFEST_V01.json";
const std::string kCamera =
    "Vuldo/ClassicOriginal/Presentation/Profiles/VULDO_CLASSIC_CAMERA_PROFILE_V01.json";
const std::string kRaces = "StreamingAssets/VuldoGlobalRpgV01/VULDO_RACE_REGISTRY_V01.json";

std::string Text(const VuldoBytes& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(ContentRouter, RoutesAKeyOnlyUnderTheProducerThatOwnsIt) {
  const Router router;
  // Outer spaces, letter case and the direction of slashes don't matter in the accepted rows, but
  // a space inside the producer name does. A leading slash passes for the presentation manifest,
  // while a leading backslash on the race registry is refused. A key that is valid under one
  // producer is refused under another.
  const struct {
    std::string_view Producer;
    std::string Key;
    bool Supported;
  } cases[] = {
      {" world_location_registry_v02 ",
       "gamestart\\classicoriginal\\resources\\vuldoclassicui\\vuldo_world_location_registry_v02.json", true},
      {"WORLD_LOCATION REGISTRY_V02", kWorld, false},
      {"GAME_START_AUTHORITY_GRAPH_V01", " " + kLoadouts, true},
      {"GLOBAL_RPG_AUTHORITY_GRAPH_V01", kLoadouts, false},
      {"GAME_START_AUTHORITY_GRAPH_V01", kWorld, false},
      {"PRESENTATION_STATIC_GRAPH_V01", "/" + kManifest, true},
      {"presentation_static_graph_v01", kCamera, true},
      {"GLOBAL_RPG_AUTHORITY_GRAPH_V01", kCamera, false},
      {"GLOBAL_RPG_AUTHORITY_GRAPH_V01", kRaces, true},
      {"GLOBAL_RPG_AUTHORITY_GRAPH_V01", "\\" + kRaces, false},
      {"PRESENTATION_STATIC_GRAPH_V01", kRaces, false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Producer) + " " + c.Key);
    EXPECT_EQ(router.Supports(c.Producer, c.Key), c.Supported);
  }

  Install install;
  const auto context = install.Activate();
  // The message carries the producer in upper case and the key as the caller gave it.
  EXPECT_VULDO_ERROR(Router::BuildCanonicalAsset(*context, "world_location registry_v02", kWorld),
                     ErrorKind::InvalidOperation,
                     "IN_PROCESS_REGISTRY_ROUTE_UNSUPPORTED:WORLD_LOCATION REGISTRY_V02:" + kWorld);
  // The router adds nothing of its own: its bytes equal those of the compiler asked directly.
  EXPECT_EQ(Router::BuildCanonicalAsset(*context, "game_start_authority_graph_v01", kLoadouts),
            VuldoInProcessGameStartCompilerV01::RequireCanonicalAsset(*context, kLoadouts));
}

TEST(ContentRouter, RebuildsTheWorldLocationsSortedFromTheCheckedCityData) {
  Install install;
  auto provinces = testing::SupportedCityData();
  // Slot 4 * 48 + 7 = 199 is among the 273 named ones. The ampersand shows that the writer puts it
  // out as it is, not as an escape.
  provinces[4].Locations[7].Name = "Harrow & Ford";
  // Must come before Activate, since it also moves the expected hash to the changed file.
  install.WriteCityData(provinces);
  const auto context = install.Activate();
  const VuldoBytes bytes = Router::BuildCanonicalAsset(*context, "WORLD_LOCATION_REGISTRY_V02", kWorld);
  EXPECT_EQ(bytes, Router::BuildCanonicalAsset(*context, "WORLD_LOCATION_REGISTRY_V02", kWorld));
  const std::string text = Text(bytes);
  EXPECT_TRUE(text.starts_with("{\n  \"locations\": [\n"));
  EXPECT_THAT(text, HasSubstr("\"Harrow & Ford\""));
  EXPECT_THAT(text, HasSubstr("\"source_sha256\": \"" + *install.Profile.Files.CityDataSha256 + "\""));
  EXPECT_TRUE(text.ends_with("}\n"));
  EXPECT_FALSE(text.ends_with("}\n\n"));
  EXPECT_EQ(text.find('\r'), std::string::npos);
  const json::Value tree = json::Parse(text);
  // Parsing, sorting and printing again gives the same text, which proves that the members were
  // already sorted at every depth and the layout is the canonical one.
  EXPECT_EQ(Text(Router::CanonicalPretty(Router::SortCanonicalTree(tree))), text);
  EXPECT_EQ(tree.Find("locations")->Items().size(), 433u);

  // One changed byte of the copy's CITYDATA.65 is refused before it is decoded.
  Install other;
  const std::string measured = *install.Profile.Files.CityDataSha256;
  provinces[0].Locations[0].X = 99;
  other.WriteCityData(provinces);
  // WriteCityData has just stored the hash of the new file. Putting the earlier one back
  // afterwards makes the profile describe a file whose first X is 1 while the folder holds 99.
  other.Profile.Files.CityDataSha256 = measured;
  EXPECT_VULDO_ERROR(Router::BuildCanonicalAsset(*other.Activate(), "WORLD_LOCATION_REGISTRY_V02", kWorld),
                     ErrorKind::InvalidData, "WORLD_LOCATION_SOURCE_IDENTITY_MISMATCH");
}

// Names sort by character code, so capitals precede small letters: A (0x41), B (0x42), a (0x61).
// The sort returns a new tree and leaves its argument alone, which the last check relies on.
TEST(ContentRouter, SortsByOrdinalNamesAndEscapesOnlyControls) {
  json::Value tree = json::Value::EmptyObject();
  tree.Add("a", 1);
  tree.Add("B", json::Value::EmptyArray());
  json::Value inner = json::Value::EmptyObject();
  inner.Add("z", "<tab>\t'&");
  inner.Add("y", json::Value::Number("0.25"));
  tree.Add("A_b", std::move(inner));
  // Only the tab is escaped; the angle brackets, quote and ampersand stay. The number keeps its
  // text 0.25, and the empty array takes no lines of its own.
  EXPECT_EQ(
      Text(Router::CanonicalPretty(Router::SortCanonicalTree(tree))),
      "{\n  \"A_b\": {\n    \"y\": 0.25,\n    \"z\": \"<tab>\\t'&\"\n  },\n  \"B\": [],\n  \"a\": 1\n}\n");
  // Built order is kept without the sort.
  EXPECT_TRUE(Text(Router::CanonicalPretty(tree)).starts_with("{\n  \"a\": 1,\n"));
}

TEST(ContentRouter, RefusesWhenThePlayersFilesChanged) {
  Install install;
  const auto context = install.Activate();
  // The session is already open at this point. Write also updates install.Profile, so the refusal
  // comes from the session noticing a changed file. Were the edit made before Activate, folder,
  // session and profile would agree.
  install.Image[5] = 9;
  install.Write();
  EXPECT_VULDO_ERROR(Router::BuildCanonicalAsset(*context, "GAME_START_AUTHORITY_GRAPH_V01", kLoadouts),
                     ErrorKind::InvalidData,
                     "Vuldo loose source file changed or disappeared after indexing: KVD.EXE");
}

TEST(ContentRouter, ListsEveryKeyItServes) {
  const Router router;
  const std::vector<VuldoCompilerKey> keys = Router::Keys();
  std::set<std::string> distinct;
  for (const VuldoCompilerKey& row : keys) distinct.insert(row.Key);
  EXPECT_EQ(keys.size(), 103u);
  // Equal sizes mean that no key is listed twice, not even under two producers.
  EXPECT_EQ(distinct.size(), keys.size());
  for (const VuldoCompilerKey& row : keys) {
    SCOPED_TRACE(row.Key);
    EXPECT_TRUE(router.Supports(row.ProducerId, row.Key));
    // The presentation producer reads no fixed classic file: its static documents none, and its manifest the
    // files that the release's catalog names.
    EXPECT_EQ(row.ClassicFiles.empty(), row.ProducerId == PresentationStaticProducer);
  }
}

}  // namespace
}  // namespace vuldo
