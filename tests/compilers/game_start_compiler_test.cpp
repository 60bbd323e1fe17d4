/*
 * Checks the compiler that turns the unpacked KVD module into two JSON registries, one of starting
 * loadouts and one of spell assignments. Build takes the module straight from its inputs, so most
 * expectations run on a zero-filled one without a folder. RequireCanonicalAsset reaches the same
 * result by key through a context, which must have an active session and an executable that
 * matches the profile. The tests tie both ways together by comparing their bytes.
 */
#include "compilers/game_start/game_start_compiler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/reader.h"
#include "compilers/compiler_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace GameStart = VuldoInProcessGameStartCompilerV01;
using ::testing::HasSubstr;
using testing::Install;

const std::string kLoadouts = "StreamingAssets/VuldoGameStartV01/VULDO_STARTING_LOADOUT_REGISTRY_V01.json";
const std::string kSpells =
    "StreamingAssets/VuldoGameStartV01/VULDO_STARTING_SPELL_ASSIGNMENT_REGISTRY_V01.json";

// A module of zeros with a chosen length. Build accepts it when the length is right, so it judges
// the length and not the content; checking the executable's identity belongs to the path through a
// context.
VuldoCompilerInputs WithModule(std::size_t length) {
  VuldoCompilerInputs inputs;
  inputs.Module = std::make_shared<const VuldoBytes>(length, 0);
  return inputs;
}

std::string Text(const VuldoBytes& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(GameStartCompiler, GivesEachRaceAndClassItsWeaponSpellsAndGold) {
  const VuldoCompilerOutput output = GameStart::Build(WithModule(VuldoKvdModule::UnpackedKvdLength));
  ASSERT_EQ(output.Documents.size(), 2u);
  EXPECT_EQ(output.Documents[0].Key, kLoadouts);
  EXPECT_EQ(output.Documents[1].Key, kSpells);
  EXPECT_EQ(GameStart::Build(WithModule(VuldoKvdModule::UnpackedKvdLength)).Documents, output.Documents);

  const json::Value loadouts = json::Parse(Text(output.Documents[0].Bytes));
  const std::vector<json::Value>& records = loadouts.Find("records")->Items();
  // Eight races times eighteen classes, ordered by race and then class: index = race * 18 + class.
  ASSERT_EQ(records.size(), 144u);
  // Indexes 5, 6 and 7 are classes of race 0, and 18 + 12 = 30 is class 12 of race 1. Classes 6
  // and 7 share a weapon but differ in spells, which the second registry must confirm below.
  const struct {
    int Index;
    std::string_view Item;
    int Condition;
    std::size_t Spells;
  } cases[] = {
      {5, "VULDO-ITEM-WEAPON-01-DAGGER", 50, 2},
      {6, "VULDO-ITEM-WEAPON-02-SHORTSWORD", 300, 2},
      {7, "VULDO-ITEM-WEAPON-02-SHORTSWORD", 300, 0},
      {18 + 12, "VULDO-ITEM-WEAPON-03-BROADSWORD", 600, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Index);
    const json::Value& record = records[static_cast<std::size_t>(c.Index)];
    const json::Value& item = record.Find("items")->Items().at(0);
    EXPECT_EQ(item.Find("itemId")->AsString(), c.Item);
    // A new weapon starts unworn, so both conditions are compared with the same number.
    EXPECT_EQ(item.Find("currentCondition")->AsInt64(), c.Condition);
    EXPECT_EQ(item.Find("maximumCondition")->AsInt64(), c.Condition);
    EXPECT_EQ(record.Find("spellIds")->Items().size(), c.Spells);
  }
  // Index 143 = 7 * 18 + 17, hence R07 and C17.
  EXPECT_EQ(records.back().Find("vectorId")->AsString(), "VULDO-NEW-GAME-VECTOR-R07-C17-V01");
  EXPECT_EQ(records.back().Find("items")->Items().at(0).Find("stableInstanceId")->AsString(),
            "VULDO-PLAYER-STARTING-WEAPON-R07-C17-V01");

  // Sorted whole: the registry's members in ordinal order, and an empty list written on its owner's line.
  const std::string text = Text(output.Documents[0].Bytes);
  EXPECT_TRUE(
      text.starts_with("{\n  \"authorityStatus\": \"FROZEN_ACCEPTED_ALL_144_CREATION_FAMILIES\",\n"
                       "  \"dynamicLoot\": \"DISABLED\",\n"));
  EXPECT_THAT(text, HasSubstr("\"spellIds\": [],\n"));
  // Gold is stored as the text of a formula, so the document stays the same from build to build.
  EXPECT_THAT(text, HasSubstr("\"gold\": \"50 + RNG.NextBelow(150)\",\n"));
  EXPECT_TRUE(text.ends_with("}\n"));
  EXPECT_EQ(text.find('\r'), std::string::npos);

  const json::Value spells = json::Parse(Text(output.Documents[1].Bytes));
  const std::vector<json::Value>& assignments = spells.Find("records")->Items();
  ASSERT_EQ(assignments.size(), 18u);
  // Has to agree with the loadouts: class 6 got two spells there and class 7 none.
  EXPECT_TRUE(assignments[6].Find("spellCapable")->AsBool());
  EXPECT_FALSE(assignments[7].Find("spellCapable")->AsBool());
  EXPECT_THAT(
      Text(output.Documents[1].Bytes),
      HasSubstr("{\n      \"classId\": 0,\n      \"sourceProvenance\": \"accepted original class bit 0x20"));
}

TEST(GameStartCompiler, WantsTheWholeModule) {
  // One byte too few and no module at all end in the same error, before any document is built.
  EXPECT_VULDO_ERROR(GameStart::Build(WithModule(VuldoKvdModule::UnpackedKvdLength - 1)),
                     ErrorKind::InvalidOperation, "VULDO_R35_GAME_START_KVD_MODULE_NOT_AUTHENTICATED");
  EXPECT_VULDO_ERROR(GameStart::Build(VuldoCompilerInputs{}), ErrorKind::InvalidOperation,
                     "VULDO_R35_GAME_START_KVD_MODULE_NOT_AUTHENTICATED");
}

TEST(GameStartCompiler, ServesBothKeysForTheActiveSessionOnly) {
  // Outer spaces and backslashes are accepted here, but letter case counts, unlike in the router,
  // which takes keys in lower case.
  EXPECT_TRUE(GameStart::SupportsAsset(
      "  StreamingAssets\\VuldoGameStartV01\\VULDO_STARTING_LOADOUT_REGISTRY_V01.json "));
  EXPECT_FALSE(GameStart::SupportsAsset("StreamingAssets/VuldoGameStartV01/OTHER.json"));
  EXPECT_FALSE(
      GameStart::SupportsAsset("streamingassets/vuldogamestartv01/VULDO_STARTING_LOADOUT_REGISTRY_V01.json"));

  Install install;
  const auto context = install.Activate();
  VuldoBytes first = GameStart::RequireCanonicalAsset(*context, " " + kLoadouts);
  // The folder's image holds notice texts and the other module only zeros, yet the bytes are
  // equal: this registry doesn't depend on those places in the module.
  EXPECT_EQ(first, GameStart::Build(WithModule(VuldoKvdModule::UnpackedKvdLength)).Documents[0].Bytes);
  // The caller owns the bytes it gets. Spoiling them must not show in the next answer, which still
  // begins with a brace.
  first[0] = 'x';
  EXPECT_EQ(GameStart::RequireCanonicalAsset(*context, kLoadouts)[0], '{');
  EXPECT_THAT(Text(GameStart::RequireCanonicalAsset(*context, kSpells)),
              HasSubstr("FROZEN_ACCEPTED_ALL_18_CLASSES"));
  EXPECT_VULDO_ERROR(GameStart::RequireCanonicalAsset(*context, "StreamingAssets/VuldoGameStartV01/X.json"),
                     ErrorKind::InvalidOperation,
                     "VULDO_R35_GAME_START_UNSUPPORTED_ASSET:StreamingAssets/VuldoGameStartV01/X.json");

  // A copy whose executable is not the measured one gets nothing.
  Install other;
  other.Image[0] = 1;
  other.Write();
  // Write has just measured the changed executable, so the profile of the unchanged folder is put
  // in afterwards. In the other order file and profile would agree and nothing would be refused.
  other.Profile = install.Profile;
  EXPECT_VULDO_ERROR(GameStart::RequireCanonicalAsset(*other.Activate(), kLoadouts), ErrorKind::InvalidData,
                     "REGISTRY_KVD_PACKED_IDENTITY_MISMATCH");
  // Without an active session.
  VuldoContentContext idle(install.Profile);
  // The key is a valid one, so the missing session is the sole reason for the error.
  EXPECT_VULDO_ERROR(GameStart::RequireCanonicalAsset(idle, kLoadouts), ErrorKind::InvalidOperation,
                     "DIRECT_SOURCE_SESSION_NOT_ACTIVE");
}

}  // namespace
}  // namespace vuldo
