/*
 * Pins the text forms that keys, group ids and digests are brought to, and the inputs refused with
 * a fixed error code.
 */
#include "visuals/visual_keys.h"

#include <gtest/gtest.h>

#include "base/hash/sha256.h"

#include "support/error_matchers.h"

namespace vuldo {
namespace {

TEST(VisualKeys, NormalizeAssetKeysToForwardSlashesWithoutALeadingOne) {
  EXPECT_EQ(NormalizeAssetKey("  \\\\GameStart\\Ui\\A.png "), "GameStart/Ui/A.png");
  // A parent step is refused at the start, in the middle and at the end, and so is a drive letter.
  for (const char* bad : {"", "   ", "/", "a/../b.png", "a/..", "../a.png", "C:/a.png"}) {
    SCOPED_TRACE(bad);
    EXPECT_VULDO_ERROR(NormalizeAssetKey(bad), ErrorKind::InvalidData, "VISUAL_ASSET_KEY_INVALID");
  }
}

TEST(VisualKeys, NormalizeGroupIdsToUpperCaseWithoutOuterSlashes) {
  EXPECT_EQ(NormalizeGroupId(" /ui_source\\intro/ "), "UI_SOURCE/INTRO");
  for (const char* bad : {"", "//", "ui/../x"}) {
    SCOPED_TRACE(bad);
    EXPECT_VULDO_ERROR(NormalizeGroupId(bad), ErrorKind::InvalidData, "VISUAL_GROUP_ID_INVALID");
  }
}

TEST(VisualKeys, NormalizeDigestsToLowerCase) {
  const std::string upper(64, 'A');
  // The blanks are trimmed before the length is checked, or these 66 characters would fail.
  EXPECT_EQ(NormalizeSha256(" " + upper + " ", "CODE"), std::string(64, 'a'));
  EXPECT_VULDO_ERROR(NormalizeSha256(std::string(63, 'a'), "BAD_DIGEST"), ErrorKind::InvalidData,
                     "BAD_DIGEST");
  EXPECT_VULDO_ERROR(NormalizeSha256(std::string(64, 'g'), "BAD_DIGEST"), ErrorKind::InvalidData,
                     "BAD_DIGEST");
  // This check does not normalize, so upper-case hex fails.
  EXPECT_FALSE(IsLowerHexSha256(upper));
}

TEST(VisualKeys, TakeTheFormatFromTheMembersExtension) {
  EXPECT_EQ(SourceFormatWord("GLOBAL.QDA#faces\\chrbkf01.img"), "IMG");
  EXPECT_EQ(SourceFormatWord("VULDO/INTRO.FLC"), "FLC");
  // The dot in the folder name does not count as an extension.
  EXPECT_EQ(SourceFormatWord("a.dir/NOEXT"), "");
}

}  // namespace
}  // namespace vuldo
