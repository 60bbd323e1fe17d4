// The sample's starting dungeon imported as the game imports it: under the dungeon's fixed request, through a
// validated session.
#include <fstream>

#include <gtest/gtest.h>

#include "encoders/archive/qda_writer.h"
#include "maps/import/importer.h"
#include "maps/import/starting_dungeon.h"
#include "sample/maps/start_dungeon.h"
#include "sample/sample_context.h"
#include "sample/steps.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

// Binary mode keeps the bytes unchanged on platforms that translate line endings in text mode.
void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes the dungeon's files into a temporary folder laid out like a game folder, opens a
// validated session on it, completes the import request with that session's digests and imports.
// The checks then cover the start, the exit, the locked door and the room before the gate.
TEST(SampleStartDungeonImport, TheDungeonImportsWithOnePlayerStartAndItsGateReachable) {
  SampleContext context;
  AddSampleWorldLists(context);
  AddStartingDungeon(context);
  testing::TempDirectory folder;
  std::vector<QdaMemberToWrite> members;
  // Each file goes where its Place says: loose ones straight into the folder, the others into the
  // members of GLOBAL.QDA.
  for (const std::string name : {"START.MIF", "START.INF"}) {
    const SampleFile* file = context.Files.Find(name);
    ASSERT_NE(file, nullptr) << name;
    if (file->Place == SampleFilePlace::Loose) {
      WriteFile(folder.Path() / name, file->Bytes);
    } else {
      members.push_back({name, {file->Bytes.begin(), file->Bytes.end()}});
    }
  }
  // The archive is written with the same InfKey that the session is opened with below; both must
  // agree for START.INF to be read back.
  WriteFile(folder.Path() / "GLOBAL.QDA", WriteQdaArchive(members, context.World.InfKey));
  const VuldoSourceValidationPolicy policy(true, {"START.MIF"});
  const auto session =
      VuldoSourceSession::OpenValidated(folder.Path(), &policy, nullptr, context.World.InfKey);

  VuldoNormalizedMapImportRequest request{
      .VuldoDirectory = folder.Path().string(),
      .MapId = std::string(StartingDungeonNormalizedMapImporter::StartingDungeonMapId),
      .MifName = "START.MIF",
      .ExpectedMifSha256 = std::string(64, '0'),
      .ExpectedGlobalQdaSha256 = std::string(64, '0'),
      .ExpectedInfName = "START.INF",
      .ExpectedInfSha256 = std::string(64, '0')};
  // The digests come from the session, so the request expects exactly the files written above.
  // They are copied back one by one because ImportFromSession takes the dungeon's own request
  // type, not the generic one.
  const VuldoNormalizedMapImportRequestV02 digests = VuldoNormalizedMapImporterV02::WithSessionDigests(
      StartingDungeonNormalizedMapImporter::ToGenericRequest(request), *session);
  request.ExpectedMifSha256 = digests.ExpectedMifSha256;
  request.ExpectedGlobalQdaSha256 = digests.ExpectedGlobalQdaSha256;
  request.ExpectedInfSha256 = digests.InfSources[0].Sha256;

  const VuldoNormalizedMapPackage package =
      StartingDungeonNormalizedMapImporter::ImportFromSession(request, session.get());
  // The count is asserted, not just expected, because the next lines index element 0.
  ASSERT_EQ(package.PlayerStartAnchors.size(), 1u);
  EXPECT_EQ(package.PlayerStartAnchors[0].X, SampleStartDungeon::StartX);
  EXPECT_EQ(package.PlayerStartAnchors[0].Y, SampleStartDungeon::StartY);
  ASSERT_EQ(package.EntrancesAndExits.size(), 1u);
  EXPECT_EQ(package.EntrancesAndExits[0].TransitionId,
            "VULDO-MAP-STARTING-DUNGEON-0001:L000:transition:dungeon-exit:46:48");
  EXPECT_FALSE(package.MonsterSpawnAnchors.empty());
  const auto locked =
      std::find_if(package.DoorDescriptors.begin(), package.DoorDescriptors.end(), [](const auto& d) {
        return d.X == SampleStartDungeon::KeyDoorX && d.Y == SampleStartDungeon::KeyDoorY;
      });
  // Stops before locked is dereferenced when no door stands on the key door's cell.
  ASSERT_NE(locked, package.DoorDescriptors.end());
  EXPECT_EQ(locked->LockLevel, SampleStartDungeon::KeyLockLevel);
  // The locked door must divide two regions; the same region on both sides would mean that it
  // closes nothing off.
  EXPECT_NE(locked->RegionA, locked->RegionB);

  // The cell before the gate, inside the room, lies in a region the player reaches with the doors open.
  const auto& gate = package.EntrancesAndExits[0];
  bool reachable_neighbour = false;
  for (const auto& cell : package.TileGrid) {
    // A distance of 1 along the axes leaves the four cells that share a side with the gate: for a
    // gate at 46,48 the cell 46,47 counts and 47,47 does not. Cells without a region are skipped
    // before RegionId is dereferenced.
    if (std::abs(cell.X - gate.X) + std::abs(cell.Y - gate.Y) != 1 || !cell.RegionId) continue;
    for (const auto& region : package.TopologyGraph.Regions) {
      // One neighbour in a reachable region is enough, since the result is only ever switched on.
      reachable_neighbour |= region.RegionId == *cell.RegionId && region.ReachableWhenDoorsOpen;
    }
  }
  EXPECT_TRUE(reachable_neighbour);
}

}  // namespace
}  // namespace vuldo
