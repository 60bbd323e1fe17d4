#include "sample/maps/wilderness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "sample/sample_context.h"
#include "sample/steps.h"
#include "source/maps/inf_parser.h"

namespace vuldo {
namespace {

const SampleContext& Generated() {
  static const SampleContext context = [] {
    SampleContext c;
    AddSampleWorldLists(c);
    AddWilderness(c);
    return c;
  }();
  return context;
}

InfMetadata ReadInf(std::string_view name) {
  const SampleFile* file = Generated().Files.Find(std::string(name));
  EXPECT_NE(file, nullptr) << name;
  if (file == nullptr) return {};
  return InfParser::Parse(
      file->Name,
      {file->Name, "loose", std::make_shared<const VuldoBytes>(file->Bytes.begin(), file->Bytes.end()),
       std::nullopt, false, std::nullopt},
      VuldoInfKey{});
}

// The picture of texture code `code` (entry code - 1).
std::string Picture(const InfMetadata& inf, int code) {
  return inf.VoxelTextureEntries.at(static_cast<std::size_t>(code - 1)).Filename;
}

TEST(SampleWilderness, TheThreeClimatesShareTheirIndexesWithTheirOwnPictures) {
  struct Case {
    const char* Inf;
    const char* Grass;
    const char* Hedge;
    const char* LeftGate;
    const char* RightGate;
  };
  const Case cases[] = {
      {"TWN.INF", "NGRASS.IMG", "NHEDGE.IMG", "DLGT.IMG", "DRGT.IMG"},
      {"MWN.INF", "T_NGRASS.IMG", "T_NHEDGE.IMG", "T_DLGT.IMG", "T_DRGT.IMG"},
      {"DWN.INF", "TZNGRASS.IMG", "TZNHEDGE.IMG", "TZDLGT.IMG", "TZDRGT.IMG"},
  };
  std::set<std::size_t> entry_counts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Inf);
    const InfMetadata inf = ReadInf(c.Inf);
    entry_counts.insert(inf.VoxelTextureEntries.size());
    EXPECT_EQ(inf.VoxelTextureEntries.at(0).Filename, c.Grass);
    EXPECT_EQ(Picture(inf, 13), c.Hedge);
    // Code 47 the left gate half, 46 the right one, 48 the town wall: none of them a menu.
    EXPECT_EQ(Picture(inf, 47), c.LeftGate);
    EXPECT_EQ(Picture(inf, 46), c.RightGate);
    EXPECT_EQ(Picture(inf, 48), "WALLB.SET");
    EXPECT_EQ(inf.SpecialTextureIds.at("*WETCHASM"), 13);
    // Slot to code, from the table of doors; each door a file of its own.
    std::map<int, int> slots;
    std::set<std::string> pictures;
    for (const auto& [key, entry] : inf.SpecialTextureIds) {
      if (!key.starts_with("*MENU:")) continue;
      slots[std::stoi(key.substr(6))] = entry + 1;
      pictures.insert(inf.VoxelTextureEntries.at(static_cast<std::size_t>(entry)).Filename);
    }
    EXPECT_EQ(slots, (std::map<int, int>{{1, 28}, {2, 29}, {3, 30}, {4, 31}, {5, 32}, {8, 33}}));
    EXPECT_EQ(pictures.size(), 6u);
    EXPECT_EQ(inf.FlatEntries.at(8).Filename, "EQUIPMEN.IMG");
    EXPECT_EQ(inf.FlatEntries.at(8).ItemId, 3);
    EXPECT_EQ(inf.FlatEntries.at(37).Filename, "DENMOUTH.IMG");
    EXPECT_EQ(inf.FlatEntries.at(37).ItemId, std::nullopt);
    EXPECT_EQ(inf.FlatEntries.at(14).Filename, "BOATQURT.IMG");
    EXPECT_EQ(inf.FlatEntries.at(1).SourceFlatProperties, 0x41);
    EXPECT_EQ(inf.FlatEntries.at(3).SourceFlatProperties, 0x05);
    EXPECT_EQ(inf.Ceiling.Height, 100);
    // Outdoors there are no footsteps.
    EXPECT_FALSE(inf.SoundFilenames.contains(0));
    EXPECT_EQ(inf.SoundFilenames.at(22), "SWIMMING.VOC");
  }
  EXPECT_EQ(entry_counts.size(), 1u);
}

}  // namespace
}  // namespace vuldo
