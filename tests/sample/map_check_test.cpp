/*
 * Compares the list of fault strings from CheckSampleMaps word for word with what is expected, an
 * empty list meaning that the maps pass. It does so on generated worlds, on a small room broken in
 * one way per case, and on a hand-made wilderness template. For the room, a case's function edits
 * the Fixture's layers, INF entries or locks, and Check() then writes them out as files and runs
 * the checker on those. A change in a fault's wording therefore needs a matching change here.
 */
#include "sample/maps/map_check.h"

#include "encoders/rmd_template_writer.h"
#include "sample/maps/wilderness.h"
#include "sample/sample_context.h"
#include "sample/steps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "sample/generator.h"
#include "sample/sample_context.h"
#include "sample/steps.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SampleMapCheck, EveryMapOfTwoSeedsKeepsTheRules) {
  for (const std::uint32_t seed : {1u, 2u}) {
    SampleFileSet files;
    GenerateSampleWorld(seed, &files);
    // The seed goes to GenerateSampleWorld alone; the world lists that the files are checked
    // against are built without it.
    SampleContext context;
    AddSampleWorldLists(context);
    EXPECT_THAT(CheckSampleMaps(files, context.World), IsEmpty()) << "seed " << seed;
  }
}

// A room of 5 x 5: walls round the rim, the start at (2, 2).
struct Fixture {
  // Both layers run row by row, so cell (x, y) is at index y * 5 + x: index 7 is (2, 1), the cell
  // that most faults below name.
  std::vector<std::uint16_t> Floor = std::vector<std::uint16_t>(25, 0x0000);
  std::vector<std::uint16_t> Map1 = std::vector<std::uint16_t>(25, 0);
  InfToWrite Inf;
  std::vector<MifLockRecordMetadata> Locks;
  std::string InfName = "T.INF";
  // When a case clears this, Check() leaves the INF out while the level still names T.INF.
  bool WriteInf = true;

  Fixture() {
    // One pass writes a cell of the top, bottom, left and right edge: i = 1 sets indexes 1, 21, 5
    // and 9. The corners are written twice with the same value.
    for (int i = 0; i < 5; ++i) Map1[i] = Map1[20 + i] = Map1[i * 5] = Map1[i * 5 + 4] = 0x0101;
    Inf.Floors = {{.Filename = "FLOORA.SET"}};
    Inf.Walls = {{.Filename = "WALLA.SET"}};
    Inf.Flats = {{.Filename = "RAT.DFA", .ItemId = 32}};
  }
  std::vector<std::string> Check() const {
    SampleFileSet files;
    // A cell is 128 units wide, so 2 * 128 + 64 = 320 is the middle of cell 2 on both axes, index
    // 12 in the layers.
    const MifToWrite mif{.StartPoints = {{{2 * 128 + 64, 2 * 128 + 64}}},
                         .MapWidth = 5,
                         .MapHeight = 5,
                         .Levels = {{MifTags::Info("T.INF"), MifTags::Layer("FLOR", Floor),
                                     MifTags::Layer("MAP1", Map1), MifTags::Locks(Locks)}}};
    files.Add("T.MIF", WriteMif(mif));
    // Inside this struct the field WriteInf hides the function of that name, so the call has to be
    // qualified.
    if (WriteInf) files.AddText(InfName, vuldo::WriteInf(Inf));
    SampleContext context;
    AddSampleWorldLists(context);
    return CheckSampleMaps(files, context.World);
  }
};

TEST(SampleMapCheck, NamesTheFileAndCellOfEachBrokenRule) {
  struct Case {
    const char* Name;
    std::function<void(Fixture&)> Break;
    // Null for a map that must pass; otherwise the one fault expected.
    const char* Fault;
  };
  const Case cases[] = {
      {"fine", [](Fixture&) {}, nullptr},
      {"wall without texture", [](Fixture& f) { f.Map1[6] = 0x0505; },
       "T.MIF level 0 (1, 1): wall 0505 has no texture"},
      {"door in a corner", [](Fixture& f) { f.Map1[6] = 0xB001; },
       "T.MIF level 0 (1, 1): a door stands between two opposite open cells, or one and a wall"},
      {"rat with the goblin's number",
       [](Fixture& f) {
         // Only the number moves, from 32 to 33, while the picture stays RAT.DFA. The word 0x8000
         // then stands flat 0 in the cell, so that the mismatch is on the map.
         f.Inf.Flats[0].ItemId = 33;
         f.Map1[7] = 0x8000;
       },
       "T.MIF level 0 (2, 1): creature number 33 wears RAT.DFA, not GOBLIN.DFA"},
      {"water without its directive", [](Fixture& f) { f.Floor[8] = 0x0D00; },
       "T.MIF level 0 (3, 1): floor 0D00 needs *WETCHASM"},
      {"start on a flat", [](Fixture& f) { f.Map1[12] = 0x8000; },
       "T.MIF level 0 (2, 2): start point 0 is on plain floor"},
      {"key without trigger",
       [](Fixture& f) {
         // The key becomes flat 1, after the rat, which is why the cell holds 0x8001 and not
         // 0x8000.
         f.Inf.Flats.push_back({.Filename = "KEY.IMG", .ItemId = 1});
         f.Map1[6] = 0x8001;
       },
       "T.MIF level 0 (1, 1): a key has exactly one trigger, naming a key text of 1 to 12"},
      {"table top of the cut-out",
       [](Fixture& f) {
         f.Inf.Walls.push_back({.Filename = "TABLE.IMG", .SpecialKeys = {"*BOXSIDE:0", "*BOXCAP:0"}});
         f.Map1[7] = 0x1800;
       },
       "T.MIF level 0 (2, 1): platform 1800 has the cut-out TABLE.IMG on its top, which is drawn whole"},
      {"table top of its own",
       [](Fixture& f) {
         // In 0x1810 the last digit picks the side, *BOXSIDE:0, and the digit before it the top,
         // *BOXCAP:1, so the cut-out is no longer used as a top.
         f.Inf.Walls.push_back({.Filename = "TABLE.IMG", .SpecialKeys = {"*BOXSIDE:0"}});
         f.Inf.Walls.push_back({.Filename = "TABLETOP.IMG", .SpecialKeys = {"*BOXCAP:1"}});
         f.Map1[7] = 0x1810;
       },
       nullptr},
      {"platform whose side has no picture",
       [](Fixture& f) {
         f.Inf.Walls.push_back({.Filename = "TABLE.IMG", .SpecialKeys = {"*BOXSIDE:0"}});
         f.Map1[7] = 0x1811;
       },
       "T.MIF level 0 (2, 1): platform 1811 needs *BOXSIDE 1"},
      {"wall faced with a door",
       [](Fixture& f) {
         // Code 5 has no texture in the plain fixture, as the second case shows. With the three
         // frames of WALLB.SET appended it lands on frame 2, a door.
         f.Inf.Walls.push_back({.Filename = "WALLB.SET", .SetCount = 3});
         f.Map1[7] = 0x0505;
       },
       "T.MIF level 0 (2, 1): wall 0505 shows the door of WALLB.SET frame 2, and is no door"},
      {"door picture in a buried corner",
       [](Fixture& f) {
         f.Inf.Walls.push_back({.Filename = "WALLB.SET", .SetCount = 3});
         // Index 0 is the corner (0, 0). Its neighbours (1, 0) and (0, 1) are rim walls, so no
         // open cell looks onto the door picture.
         f.Map1[0] = 0x0505;
       },
       nullptr},
      {"locked door faced with a wall",
       [](Fixture& f) {
         // With (1, 1) and (3, 1) walled, the door at (2, 1) has the rim wall on one side and open
         // floor on the opposite one. That meets the rule on where doors stand and leaves only the
         // picture to fault.
         f.Map1[6] = f.Map1[8] = 0x0101;
         f.Map1[7] = 0xB002;
         f.Locks = {{2, 1, 3}};
       },
       "T.MIF level 0 (2, 1): locked door B002 shows WALLA.SET frame 0, which is no door"},
      {"locked door faced with a door",
       [](Fixture& f) {
         f.Inf.Walls.push_back({.Filename = "WALLB.SET", .SetCount = 3});
         f.Map1[6] = f.Map1[8] = 0x0101;
         f.Map1[7] = 0xB005;
         f.Locks = {{2, 1, 3}};
       },
       nullptr},
      {"way into a building",
       [](Fixture& f) {
         f.Inf.Walls.push_back({.Filename = "EQ_DOOR.IMG", .SpecialKeys = {"*MENU:0"}});
         f.Map1[2] = 0x0303;
       },
       nullptr},
      {"picture of no file", [](Fixture& f) { f.Inf.Flats.push_back({.Filename = "NOSUCH.IMG"}); },
       "T.INF: picture NOSUCH.IMG is not in the catalog"},
      {"missing INF", [](Fixture& f) { f.WriteInf = false; }, "T.MIF level 0: names T.INF, which is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new fixture for each case keeps one case's edits out of the next.
    Fixture fixture;
    c.Break(fixture);
    if (c.Fault == nullptr) {
      EXPECT_THAT(fixture.Check(), IsEmpty());
    } else {
      // ElementsAre also fails on a second fault, so a new case must break one rule without
      // tripping another.
      EXPECT_THAT(fixture.Check(), ElementsAre(c.Fault));
    }
  }
}

// The file set gets only the INFs from the generated wilderness, so the single template added
// below is the only source of faults. Its texture faults come once per INF, its rim fault once for
// the template.
TEST(SampleMapCheck, NamesTheTemplateAndCellOfABrokenWildernessRule) {
  SampleContext made;
  AddSampleWorldLists(made);
  AddWilderness(made);
  SampleFileSet files;
  for (const std::string_view name : SampleWilderness::InfNames)
    files.Add(std::string(name), made.Files.Find(std::string(name))->Bytes);
  // Zero words are open, dry floor, which satisfies the rim rule everywhere but in the cell
  // changed next.
  std::vector<std::uint16_t> words(RmdWordCount, 0);
  words[4096 + 1 * 64 + 1] = 0x1010;    // MAP1 (1, 1): a wall on the rim
  words[4096 + 10 * 64 + 10] = 0x5050;  // MAP1 (10, 10): code 80, past every INF's last entry
  files.Add("WILD005.RMD", WriteRunCodedRmdTemplate(words));
  EXPECT_THAT(CheckSampleMaps(files, made.World),
              ElementsAre("WILD005.RMD with TWN.INF level 0 (10, 10): wall 5050 has no texture",
                          "WILD005.RMD with MWN.INF level 0 (10, 10): wall 5050 has no texture",
                          "WILD005.RMD with DWN.INF level 0 (10, 10): wall 5050 has no texture",
                          "WILD005.RMD level 0 (1, 1): the rim is open, dry floor"));
  // The untouched wilderness passes, which shows that the faults above come from the two changed
  // words.
  EXPECT_THAT(CheckSampleMaps(made.Files, made.World), IsEmpty());
}

}  // namespace
}  // namespace vuldo
