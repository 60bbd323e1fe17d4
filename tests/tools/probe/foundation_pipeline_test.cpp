#include "tools/probe/foundation_pipeline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/files/files.h"
#include "source/mif_bytes.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using testing::Bytes;
using ::testing::ElementsAre;
using testing::Join;
using testing::Level;
using testing::MifHeader;
using testing::Tag;

Bytes Info(std::string_view name) {
  Bytes text(name.begin(), name.end());
  text.push_back(0);
  return Tag("INFO", text);
}

std::vector<std::string> Names(const std::vector<FileMetadata>& files) {
  std::vector<std::string> names;
  for (const FileMetadata& file : files) names.push_back(file.RelativePath + (file.Exists ? "" : " missing"));
  return names;
}

// A map of four levels naming three INF files: one in two letter cases, the same one again with its
// extension, and one that the folder lacks.
TEST(FoundationPipeline, ReadsEachInfReferenceOnceAndRecordsTheAbsentOne) {
  testing::TempDirectory folder;
  WriteFile(folder / "TINY.MIF", Join({MifHeader(4, 4), Level({Info("CRYPT")}), Level({Info("crypt")}),
                                       Level({Info("CRYPT.INF")}), Level({Info("GONE")})}));
  WriteFile(folder / "CRYPT.INF", std::string_view("@FLOORS\r\nSTONE.IMG\r\n"));

  const ProbeReport report = VuldoFoundationPipeline::BuildReport(folder.Path().string(), "TINY.MIF",
                                                                  "KVD.EXE", {"host", DateTimeOffset{}});
  // "CRYPT" and "crypt" are one reference, read under the form met first; "CRYPT.INF" is another reference
  // to the same file, so it is read and listed again.
  EXPECT_THAT(Names(report.ReferencedInfoFiles), ElementsAre("CRYPT.INF", "CRYPT.INF", "GONE.INF missing"));
  ASSERT_EQ(report.InfoMetadata.size(), 2u);
  EXPECT_EQ(report.InfoMetadata[0].Filename, "CRYPT.INF");
  EXPECT_EQ(report.InfoMetadata[1].Filename, "CRYPT.INF");
  EXPECT_EQ(report.ReferencedInfoFiles[0].Sha256, report.ReferencedInfoFiles[1].Sha256);
  // The executable is missing too, and the run still completes.
  ASSERT_TRUE(report.Executable.has_value());
  EXPECT_FALSE(report.Executable->File.Exists);
}

}  // namespace
}  // namespace vuldo
