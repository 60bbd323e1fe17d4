/*
 * Generates sample worlds in memory and checks them from the inside out: equal seeds give equal
 * bytes, the release description holds the digests of the files beside it, and a world written to
 * disk opens as a source session. The last test goes through the folder, so it also covers
 * WriteSampleFolder and the reading of the archive.
 */
#include "sample/generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/hash/sha256.h"
#include "sample/sample_folder.h"
#include "sample/steps.h"
#include "source/archive/qda_archive.h"
#include "source/archive/source_session.h"
#include "source/release_description.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

TEST(SampleGenerator, TheSameSeedGivesTheSameBytes) {
  const SampleFileSet first = GenerateSampleWorld(1);
  const SampleFileSet again = GenerateSampleWorld(1);
  // Unequal counts stop the test here, because the loop reads both lists with one index.
  ASSERT_EQ(first.Files().size(), again.Files().size());
  for (std::size_t i = 0; i < first.Files().size(); ++i) {
    SCOPED_TRACE(first.Files()[i].Name);
    EXPECT_EQ(first.Files()[i].Name, again.Files()[i].Name);
    EXPECT_EQ(first.Files()[i].Bytes, again.Files()[i].Bytes);
  }
}

TEST(SampleGenerator, EveryFileIsLooseAndTheDescriptionHoldsTheirDigests) {
  const SampleFileSet files = GenerateSampleWorld(7);
  for (const SampleFile& file : files.Files()) EXPECT_EQ(file.Place, SampleFilePlace::Loose) << file.Name;

  const SampleFile* text = files.Find("VULDO-RELEASE.JSON");
  ASSERT_NE(text, nullptr);
  const ReleaseDescription description = ReadReleaseDescription(
      std::string_view(reinterpret_cast<const char*>(text->Bytes.data()), text->Bytes.size()));
  ASSERT_TRUE(description.RequiredFiles.has_value());
  EXPECT_EQ(description.RequiredFiles->GlobalQdaSha256, Sha256HexLower(files.Find("GLOBAL.QDA")->Bytes));
  EXPECT_EQ(description.RequiredFiles->StartMifSha256, Sha256HexLower(files.Find("START.MIF")->Bytes));
  EXPECT_EQ(description.RequiredFiles->KvdExeSha256, Sha256HexLower(files.Find("KVD.EXE")->Bytes));

  const SampleFile* marker = files.Find("SAMPLE.TXT");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(std::string(marker->Bytes.begin(), marker->Bytes.end()),
            std::string(SampleMarkerFirstLine) + "\nSeed: 7\n");
}

TEST(SampleGenerator, TheGameOpensTheWrittenFolderAndItsSortedArchive) {
  // Declared first and so destroyed last, after the session and the archive that were opened on
  // its folder.
  const testing::TempDirectory temp;
  const std::filesystem::path folder = temp / "world";
  WriteSampleFolder(folder, GenerateSampleWorld(1));
  const auto session = VuldoSourceSession::OpenValidated(folder);

  const VuldoSourceSlice rand_dat = session->Open("RAND.DAT");
  EXPECT_EQ(rand_dat.Source, "loose");
  EXPECT_EQ(rand_dat.Memory.size(), 1445u);
  EXPECT_EQ(session->Open("CITYDATA.65").Source, "loose");
  // The game works the archive's INF key out of its scrambled members: it must find the generator's own.
  SampleContext context;
  // The expected key comes from the generator's own lists, filled in here without reading the
  // archive, so the session's answer is compared with an independent one.
  AddSampleWorldLists(context);
  EXPECT_EQ(session->InfKey(), context.World.InfKey);

  const QdaArchive archive = QdaArchive::Load(folder / "GLOBAL.QDA");
  std::vector<std::string> names;
  for (const VuldoQdaEntryMetadata& entry : archive.EnumerateEntries()) names.push_back(entry.Name);
  // The names are compared in the order in which the archive enumerates them; equal neighbours
  // would pass too.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

}  // namespace
}  // namespace vuldo
