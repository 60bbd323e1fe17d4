/*
 * Checks how a SampleFileSet treats the names that AddText is given: which it finds again, which
 * it refuses as taken and which as unfit for the chosen place. Each refusal is an Argument error
 * whose text ends with the name as the refused call spelled it.
 */
#include "sample/file_set.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

TEST(SampleFileSet, FindsNamesInAnyCaseAndRefusesOneAddedTwice) {
  SampleFileSet files;
  files.AddText("START.MIF", "room", SampleFilePlace::Loose);
  files.AddText("SPEECH/VOICE001.VOC", "hello", SampleFilePlace::Loose);
  files.AddText("RAND.DAT", "rows");

  ASSERT_NE(files.Find("start.mif"), nullptr);
  EXPECT_EQ(files.Find("start.mif")->Name, "START.MIF");
  EXPECT_EQ(files.Find("nothing.dat"), nullptr);
  EXPECT_EQ(files.Files().size(), 3u);
  // A text added without a place goes to Archive, and index 2 is its turn in the order of adding.
  EXPECT_EQ(files.Files()[2].Place, SampleFilePlace::Archive);

  EXPECT_VULDO_ERROR(files.AddText("Rand.Dat", "again"), ErrorKind::Argument,
                     "SAMPLE_FILE_DUPLICATE:Rand.Dat");
  EXPECT_VULDO_ERROR(files.AddText("speech/voice001.voc", "again", SampleFilePlace::Loose),
                     ErrorKind::Argument, "SAMPLE_FILE_DUPLICATE:speech/voice001.voc");
}

TEST(SampleFileSet, RefusesNamesThatTheFolderOrArchiveCannotHold) {
  // A slash alone is no fault: SPEECH/VOICE001.VOC is taken as Loose above, while SUB/A.DAT is
  // refused as Archive.
  const struct {
    const char* Name;
    SampleFilePlace Place;
  } cases[] = {
      {"", SampleFilePlace::Loose},
      {"A\\B.DAT", SampleFilePlace::Loose},
      {"../OUT.DAT", SampleFilePlace::Loose},
      {"SPEECH//A.VOC", SampleFilePlace::Loose},
      {"TAB\tNAME", SampleFilePlace::Loose},
      {"LONGERNAME.DAT", SampleFilePlace::Archive},
      {"SUB/A.DAT", SampleFilePlace::Archive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SampleFileSet files;
    EXPECT_VULDO_ERROR(files.AddText(c.Name, "x", c.Place), ErrorKind::Argument,
                       std::string("SAMPLE_FILE_NAME_INVALID:") + c.Name);
  }
}

}  // namespace
}  // namespace vuldo
