/*
 * Checks how recipe rows become picture and raw-file work for one small copy. The text goes
 * through ParseReleaseRecipe, and ExpandReleaseRecipe then looks up each row's file in the session
 * that the Copy helper holds open, sorting the outcome into pictures, raw files, missing files and
 * skipped names. Each file in the copy has the same three bytes as content, so the tests concern
 * names, places and row settings and not decoding.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "encoders/archive/qda_writer.h"
#include "release/recipe.h"
#include "source/archive/source_session.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The archive is written and opened with this one key, and the two uses have to agree.
constexpr VuldoInfKey kKey{1, 2, 3, 4, 5, 6, 7, 8};

// A copy with MENU.IMG and CHART.MNU in the archive, and loose WORLD.IMG, SCROLL.FLC and FONT4.DAT.
class Copy {
 public:
  Copy() {
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    std::vector<QdaMemberToWrite> members{{"MENU.IMG", bytes}, {"CHART.MNU", bytes}, {"SCROLL.CIF", bytes}};
    WriteFile(folder_ / "GLOBAL.QDA", WriteQdaArchive(members, kKey));
    for (std::string_view loose : {"START.MIF", "WORLD.IMG", "SCROLL.FLC", "FONT4.DAT", "BAD NAME.IMG"})
      WriteFile(folder_ / loose, bytes);
    // The policy lists START.MIF, which is among the loose files above. All files must be on disk
    // before the session is opened.
    const VuldoSourceValidationPolicy policy(true, {"START.MIF"});
    session_ = VuldoSourceSession::OpenValidated(folder_.Path(), &policy, nullptr, kKey);
  }
  const IVuldoSourceSession& Session() const { return *session_; }

 private:
  // Declared before session_ and therefore destroyed after it, so the helper lets go of its
  // session before the folder goes away.
  testing::TempDirectory folder_;
  std::shared_ptr<const VuldoSourceSession> session_;
};

// Takes the first 16 hex digits of the name's SHA-256. The case of the name counts here, so
// callers pass it in upper case.
std::string Id(std::string_view name) { return "__texture-v2-" + Sha256HexLower(name).substr(0, 16); }

TEST(RecipeExpansion, ResolvesStemsAndNamesEachFileByWhereItLies) {
  const Copy copy;
  const std::vector<VuldoReleaseRecipeRow> rows = ParseReleaseRecipe(
      "named\t{UI}{STEM}{ID}{FRAME}.png\tMENU\t\t\tOPAQUE\t320x200\tUI_SOURCE/{STEM}\n"
      "named\t{UI}{STEM}{ID}{FRAME}.png\tFILM:SCROLL\t\t\tOPAQUE\t320x200\tUI_SOURCE/{STEM}\n"
      "named\t{UI}{STEM}{ID}{FRAME}.png\tPOPUP2\t\tSTORED\tOPAQUE\t\tUI_SOURCE/{STEM}\n"
      "raw\t{UI}{FILE}.bytes\tFONT4.DAT\t\t\t\t\tGAME_START/AUTHORITY\n"
      "exact\tStreamingAssets/VuldoGameStartV01/{FILE}\tQUESTION.TXT\t\t\t\t\tGAME_START/AUTHORITY\n"
      "named\t{CO}Presentation/Textures/Animated/"
      "WATERANI__frame_{NNN}.png\tWATERANI.RCI\t5\t\tOPAQUE\t\tW\n");
  const VuldoReleaseRecipeExpansion expansion = ExpandReleaseRecipe(copy.Session(), rows);

  // A missing file does not end the expansion: the raw row behind POPUP2 is still resolved, and
  // the missing names keep the order of their rows. POPUP2 has no extension in the recipe and is
  // reported as POPUP2.IMG.
  EXPECT_THAT(expansion.MissingFiles, ElementsAre("POPUP2.IMG", "QUESTION.TXT", "WATERANI.RCI"));
  ASSERT_EQ(expansion.Pictures.size(), 2u);
  const VuldoReleasePictureFile& menu = expansion.Pictures[0];
  EXPECT_EQ(menu.Member, "MENU.IMG");
  // A member of an archive is written as archive#member, while a loose file such as FONT4.DAT
  // stands by its name alone.
  EXPECT_THAT(menu.SourceMembers, ElementsAre("GLOBAL.QDA#MENU.IMG"));
  ASSERT_EQ(menu.Uses.size(), 1u);
  // {UI}, {STEM} and {ID} are filled in during the expansion, but {FRAME} stays in the pattern.
  EXPECT_EQ(menu.Uses[0].KeyPattern,
            "GameStart/ClassicOriginal/Resources/VuldoClassicUI/MENU" + Id("MENU.IMG") + "{FRAME}.png");
  EXPECT_EQ(menu.Uses[0].Group, "UI_SOURCE/MENU");
  EXPECT_EQ(menu.Uses[0].CanvasWidth, 320);
  EXPECT_EQ(menu.Uses[0].CanvasHeight, 200);
  EXPECT_EQ(menu.Uses[0].Family, "UI");
  EXPECT_FALSE(menu.Uses[0].Transparent);

  // The scroll is a signed film: its exact length, both decoders, and its archive record as a member.
  const VuldoReleasePictureFile& scroll = expansion.Pictures[1];
  EXPECT_EQ(scroll.Member, "SCROLL.FLC");
  EXPECT_THAT(scroll.SourceMembers, ElementsAre("SCROLL.FLC", "GLOBAL.QDA#SCROLL.CIF"));
  // The row leaves its frame count empty, so the 51 does not come from the recipe text but from
  // what the expansion itself holds about this film.
  EXPECT_EQ(scroll.RequiredFrames, 51);
  EXPECT_TRUE(scroll.CompareDecoders);
  EXPECT_EQ(scroll.Uses[0].KeyFrameBase, 1);
  EXPECT_EQ(scroll.Uses[0].Family, "INTRO_CINEMATICS");

  // Only FONT4.DAT is left here, because the file of the exact row, QUESTION.TXT, is not in the
  // copy.
  ASSERT_EQ(expansion.RawFiles.size(), 1u);
  EXPECT_EQ(expansion.RawFiles[0].Key, "GameStart/ClassicOriginal/Resources/VuldoClassicUI/FONT4.DAT.bytes");
  EXPECT_THAT(expansion.RawFiles[0].SourceMembers, ElementsAre("FONT4.DAT"));
  EXPECT_FALSE(expansion.RawFiles[0].ExactImport);
}

TEST(RecipeExpansion, FindsTheFreeStemsOfTheCopyAndSkipsNamesThatFormNoKey) {
  const Copy copy;
  const std::vector<VuldoReleaseRecipeRow> rows = ParseReleaseRecipe(
      "found\t{UI}{STEM}{ID}{FRAME}.png\t*.IMG\t\t\tOPAQUE\t320x200\tUI_SOURCE/{STEM}\n"
      "found\t{UI}{STEM}{ID}{FRAME}.png\t*.MNU\t\t\tOPAQUE\t320x200\tUI_SOURCE/{STEM}\n"
      "named\t{UI}{STEM}{ID}{FRAME}.png\tMENU\t\t\tOPAQUE\t320x200\tUI_SOURCE/{STEM}\n");
  // *.IMG meets MENU.IMG in the archive and WORLD.IMG and BAD NAME.IMG beside it; *.MNU meets
  // CHART.MNU. The named row for MENU stands last and still takes its file away from the scan, so
  // the order of the rows does not decide this.
  const VuldoReleaseRecipeExpansion expansion = ExpandReleaseRecipe(copy.Session(), rows);
  std::vector<std::string> members;
  for (const VuldoReleasePictureFile& file : expansion.Pictures) members.push_back(file.Member);
  // MENU is named, so the scan leaves it to its row; the found files must be of the screen's size.
  EXPECT_THAT(members, ::testing::UnorderedElementsAre("MENU.IMG", "WORLD.IMG", "CHART.MNU"));
  for (const VuldoReleasePictureFile& file : expansion.Pictures) {
    if (file.Member == "MENU.IMG") continue;
    EXPECT_FALSE(file.Named);
    EXPECT_EQ(file.FoundWidth, 320);
    EXPECT_EQ(file.FoundHeight, 200);
  }
  // The file does exist, so it is reported as skipped and the list of missing files stays empty.
  EXPECT_THAT(expansion.Skipped, ElementsAre("BAD NAME.IMG: its name cannot form a key"));
  EXPECT_THAT(expansion.MissingFiles, IsEmpty());
}

TEST(RecipeExpansion, TheCarriedRecipeReadsAndSpellsTheCursorDigits) {
  EXPECT_GT(ReleaseRecipe().size(), 100u);
  EXPECT_EQ(TextureIdPart("vuldorw.img"), "__texture-v2-4a562cce7e990098");
  // TextureIdPart gives the same digits for a lower-case name as Id does for the upper-case one,
  // so the spelling in a recipe does not change a key.
  EXPECT_EQ(TextureIdPart("menu.img"), Id("MENU.IMG"));
}

}  // namespace
}  // namespace vuldo
