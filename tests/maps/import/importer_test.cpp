/*
 * Runs whole map imports on small made-up maps and checks the packages, their canonical text and
 * the errors. `Level` holds a level's layers, `Mif` and `Inf` encode the files, and `Install`
 * writes them to a temporary folder beside an archive. `Install::Request` takes the digests of
 * those files, so a test that changes a file afterwards must set the digest anew, unless the
 * mismatch is its point. A package comes either from the folder or from an open session, and both
 * ways must give the same bytes. The last test goes through the starting dungeon's own importer
 * and the artifacts it writes.
 */
#include "maps/import/importer.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "encoders/archive/qda_writer.h"
#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "maps/import/request_checks.h"
#include "maps/import/starting_dungeon.h"
#include "maps/model/canonical_json.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Importer = VuldoNormalizedMapImporterV02;
using ::testing::HasSubstr;
using testing::TempDirectory;

constexpr std::uint16_t kFloor = 0x0100;
constexpr std::uint16_t kWall = 0x0202;  // texture 2 - 1 = 1: WALL1.IMG
constexpr std::uint16_t kGate = 0x0303;  // texture 3 - 1 = 2: GATE.IMG

// The type is placed at bit 6, so types 0 to 3 give 0xB002, 0xB042, 0xB082 and 0xB0C2.
std::uint16_t Door(std::uint16_t type) { return static_cast<std::uint16_t>(0xB000 | (type << 6) | 2); }

// One level's three layers, filled with floor and closed by a wall round the edge.
struct Level {
  std::int32_t Width;
  std::int32_t Height;
  std::vector<std::uint16_t> Flor, Map1, Map2;
  std::vector<MifLockRecordMetadata> Locks;
  std::vector<MifTriggerRecordMetadata> Triggers;
  std::vector<MifTargetRecordMetadata> Targets;
  // The level says start.inf while the request says START.INF, so the import must match the names
  // without regard to case. An empty name leaves the INFO tag out of the level.
  std::string Inf = "start.inf";

  // Sides and corners get the wall; the inside stays open floor with empty MAP1 and MAP2. Tests
  // overwrite single cells afterwards, some of them on the border.
  Level(std::int32_t width, std::int32_t height)
      : Width(width),
        Height(height),
        Flor(width * height, kFloor),
        Map1(width * height, 0),
        Map2(width * height, 0) {
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1) Map1[y * width + x] = kWall;
      }
    }
  }
  // Layers are stored row by row, so (x, y) is entry y * Width + x: in a level 50 wide, (10, 20)
  // is entry 1010. Callers write through the returned reference and must keep the coordinates
  // inside the level.
  std::uint16_t& F(std::int32_t x, std::int32_t y) { return Flor[y * Width + x]; }
  std::uint16_t& M(std::int32_t x, std::int32_t y) { return Map1[y * Width + x]; }
  std::uint16_t& U(std::int32_t x, std::int32_t y) { return Map2[y * Width + x]; }
};

// The header takes its size from the first level, so the list must not be empty and its levels
// must have the same size. `start_x` and `start_y` count 128 units to a cell. `declared` goes into
// the header as the level count; the template test puts 0 there.
std::vector<std::uint8_t> Mif(const std::vector<Level>& levels, std::uint16_t start_x, std::uint16_t start_y,
                              std::optional<std::uint8_t> declared = std::nullopt) {
  MifToWrite mif{.StartPoints = {{{start_x, start_y}}},
                 .LevelCountInHeader = declared,
                 .MapWidth = static_cast<std::uint16_t>(levels.front().Width),
                 .MapHeight = static_cast<std::uint16_t>(levels.front().Height)};
  for (const Level& level : levels) {
    std::vector<MifTagToWrite> tags;
    // An empty INF name and empty record lists write no tag at all, rather than a tag with nothing
    // in it.
    if (!level.Inf.empty()) tags.push_back(MifTags::Info(level.Inf));
    tags.push_back(MifTags::Layer("FLOR", level.Flor));
    tags.push_back(MifTags::Layer("MAP1", level.Map1));
    tags.push_back(MifTags::Layer("MAP2", level.Map2));
    if (!level.Locks.empty()) tags.push_back(MifTags::Locks(level.Locks));
    if (!level.Triggers.empty()) tags.push_back(MifTags::Triggers(level.Triggers));
    if (!level.Targets.empty()) tags.push_back(MifTags::Targets(level.Targets));
    mif.Levels.push_back(std::move(tags));
  }
  return WriteMif(mif);
}

std::string Inf() {
  InfToWrite inf;
  // Floors and walls share one numbering with the floors first: FLOOR1.IMG is texture 0, WALL1.IMG
  // 1 and GATE.IMG 2, which `kWall` and `kGate` rely on. One more floor would shift both walls.
  // Flats are counted apart, so the rat is flat 0 and the barrel flat 1.
  inf.Floors = {{.Filename = "FLOOR1.IMG"}};
  inf.Walls = {{.Filename = "WALL1.IMG"}, {.Filename = "GATE.IMG"}};
  inf.Flats = {{.Filename = "RAT.DFA", .ItemId = 32}, {.Filename = "BARREL.IMG"}};
  // A trigger that names text 3 picks up this key 5, which the package also records as key id 4.
  inf.Texts = {{.TextId = 3, .KeyId = 5, .Lines = {"A key."}}};
  return WriteInf(inf);
}

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  // Binary mode keeps the bytes as given. Text mode on Windows would change line ends, and with
  // them the digests.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const std::filesystem::path& path, std::string_view text) {
  WriteFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A classic folder holding the map, its INF and an archive with one unrelated member.
struct Install {
  TempDirectory Folder;
  std::string MifName = "START.MIF";
  std::string InfName = "START.INF";

  // `lower_case` changes the names on disk, while `MifName` and `InfName` stay in upper case. With
  // `mif_in_archive` the map is an archive member and no file of its own is written.
  explicit Install(const std::vector<std::uint8_t>& mif, bool lower_case = false,
                   bool mif_in_archive = false) {
    // NOTE.TXT comes first, so an archived map is member 1 and not member 0.
    std::vector<QdaMemberToWrite> members = {{"NOTE.TXT", {'n', 'o', 't', 'e'}}};
    if (mif_in_archive) members.push_back({"START.MIF", mif});
    WriteFile(Folder.Path() / (lower_case ? "global.qda" : "GLOBAL.QDA"),
              WriteQdaArchive(members, VuldoInfKey{}));
    if (!mif_in_archive) WriteFile(Folder.Path() / (lower_case ? "start.mif" : "START.MIF"), mif);
    WriteFile(Folder.Path() / (lower_case ? "start.inf" : "START.INF"), Inf());
  }

  std::shared_ptr<const VuldoSourceSession> Session() const {
    const VuldoSourceValidationPolicy policy(true, {"START.MIF"});
    return VuldoSourceSession::OpenValidated(Folder.Path(), &policy);
  }

  VuldoNormalizedMapImportRequestV02 Request(std::string_view family = "FIXED_STARTING_DUNGEON") const {
    VuldoNormalizedMapImportRequestV02 request;
    request.VuldoDirectory = Folder.Path().string();
    request.MapId = "VULDO-MAP-STARTING-DUNGEON-0001";
    request.DisplayName = "Starting dungeon";
    request.PackageVersion = "1";
    request.MifName = MifName;
    request.InfSources = {{InfName, std::string(64, '0'), "SUPPORTING_TABLE"}};
    request.MapFamily = std::string(family);
    // Under this rule a wall that resolves to GATE.IMG becomes a dungeon exit.
    request.TransitionRules = {{.SourceAssetId = "GATE.IMG",
                                .Kind = "DUNGEON_EXIT",
                                .DestinationId = "WORLD",
                                .Authority = "START.MIF gate"}};
    // The digests are those of the files as they are now. A file changed after this call no longer
    // matches the request.
    return Importer::WithSessionDigests(request, *Session());
  }
};

// The starting room: a 50 x 50 level with the gate at (46, 48) in the south wall, a locked door, a key
// trigger.
std::vector<Level> StartingDungeon() {
  // The border takes row 49, so the gate's row 48 lies just inside it, and the gate is approached
  // from (46, 47).
  Level level(50, 50);
  level.M(46, 48) = kGate;
  level.M(47, 48) = kWall;
  level.M(45, 48) = kWall;
  // Row 20 is closed from border to border except for the door at (10, 20). The player starts at
  // (3, 3), north of it, so the gate in the south can be reached through that door alone.
  for (std::int32_t x = 1; x < 49; ++x) level.M(x, 20) = kWall;
  level.M(10, 20) = Door(0);
  level.Locks = {{10, 20, 3}};
  level.Triggers = {{5, 5, 3, -1}};
  return {level};
}

// A cell is 128 units wide, so 3 * 128 + 64 = 448 is the middle of cell 3. Used for both axes it
// puts the start at (3, 3), clear of the border wall.
constexpr std::uint16_t kStart = 3 * 128 + 64;

// Level ids begin with the map id, so an ending such as `:L000` is enough to pick the level. The
// result refers into the package, which must outlive it.
const VuldoNormalizedCell& CellAt(const VuldoNormalizedMapPackage& package, std::string_view level,
                                  std::int32_t x, std::int32_t y) {
  const auto found = std::find_if(package.TileGrid.begin(), package.TileGrid.end(), [&](const auto& cell) {
    return cell.LevelId.ends_with(level) && cell.X == x && cell.Y == y;
  });
  EXPECT_NE(found, package.TileGrid.end());
  return *found;
}

// Cells and doors name their region by id; this finds the record behind the id. It too refers into
// the package.
const VuldoNormalizedRegion& RegionOf(const VuldoNormalizedMapPackage& package, const std::string& id) {
  const auto& regions = package.TopologyGraph.Regions;
  const auto found =
      std::find_if(regions.begin(), regions.end(), [&](const auto& r) { return r.RegionId == id; });
  EXPECT_NE(found, regions.end()) << id;
  return *found;
}

TEST(MapImporter, TheStartingDungeonImportsToTheSameBytesThroughTheSessionAndTheFolderInEitherCase) {
  // Kept from the first pass, so that the second folder, with another path and lower-case names,
  // is compared with the first.
  std::string first;
  for (const bool lower_case : {false, true}) {
    SCOPED_TRACE(lower_case ? "lower case" : "upper case");
    Install install(Mif(StartingDungeon(), kStart, kStart), lower_case);
    VuldoNormalizedMapImportRequestV02 request = install.Request();
    request.RequirePlayerStart = true;
    request.RequiredTransitionKinds = {"DUNGEON_EXIT"};
    const auto session = install.Session();
    // Both routes get the same request: one reads through the open session, the other starts from
    // the folder named in the request.
    const VuldoNormalizedMapPackage through_session = Importer::ImportFromSession(request, session.get());
    const VuldoNormalizedMapPackage through_folder = Importer::Import(request);
    const std::string text = Importer::SerializeCanonical(through_session);
    EXPECT_EQ(text, Importer::SerializeCanonical(through_folder));
    if (first.empty()) first = text;
    // The folder's path is in no byte of the package, and the names' case changes nothing.
    EXPECT_EQ(text, first);

    const VuldoNormalizedMapPackage& package = through_session;
    ASSERT_EQ(package.PlayerStartAnchors.size(), 1u);
    EXPECT_EQ(package.PlayerStartAnchors[0].AnchorId,
              "VULDO-MAP-STARTING-DUNGEON-0001:L000:anchor:player-start:00");
    ASSERT_EQ(package.EntrancesAndExits.size(), 1u);
    EXPECT_EQ(package.EntrancesAndExits[0].TransitionId,
              "VULDO-MAP-STARTING-DUNGEON-0001:L000:transition:dungeon-exit:46:48");
    EXPECT_EQ(package.EntrancesAndExits[0].SourceAssetId, "GATE.IMG");
    // The way from the start to this cell leads through the locked door, so reachability with
    // doors open does not stop at a lock.
    const VuldoNormalizedCell& before_gate = CellAt(package, ":L000", 46, 47);
    ASSERT_TRUE(before_gate.RegionId);
    EXPECT_TRUE(RegionOf(package, *before_gate.RegionId).ReachableWhenDoorsOpen);
    EXPECT_EQ(package.AutomapTopology[0].ExitTransitionId, package.EntrancesAndExits[0].TransitionId);
    EXPECT_EQ(package.CertificationStatus.Transitions, "PASS_DESTINATIONS_PER_DESCRIPTOR");
    EXPECT_EQ(package.CertificationStatus.PlayerStart, "PASS_POSITION_FACING_UNRESOLVED");

    // The locked door carries its level and joins the two halves, both reachable through it.
    ASSERT_EQ(package.DoorDescriptors.size(), 1u);
    const VuldoNormalizedDoor& door = package.DoorDescriptors[0];
    // The door stands in a wall that runs from west to east, so it is passed from north to south.
    // Its two sides must be different regions, since nothing else joins them.
    EXPECT_EQ(door.LockLevel, 3);
    EXPECT_EQ(door.Orientation, "PASSAGE_NORTH_SOUTH");
    EXPECT_NE(door.RegionA, door.RegionB);
    EXPECT_TRUE(RegionOf(package, door.RegionA).ReachableWhenDoorsOpen);
    EXPECT_TRUE(RegionOf(package, door.RegionB).ReachableWhenDoorsOpen);
    // The trigger on text block 3 carries the key of that block: +5 is key id 4.
    ASSERT_EQ(package.TriggerAnchors.size(), 1u);
    EXPECT_EQ(package.TriggerAnchors[0].SourceDoorKeyOriginalId, 5);
    EXPECT_EQ(package.TriggerAnchors[0].SourceDoorKeyId, 4);
    EXPECT_EQ(package.TriggerAnchors[0].SourceTriggerBindingDisposition, "SOURCE_KEY_ID_RESOLVED");

    // The container record measures the archive, whatever its name's case.
    const auto& container = package.SourceRecords[2];
    EXPECT_EQ(container.SourceId, "VULDO_ORIGINAL/GLOBAL.QDA");
    EXPECT_EQ(container.Length, static_cast<std::int64_t>(std::filesystem::file_size(
                                    install.Folder.Path() / (lower_case ? "global.qda" : "GLOBAL.QDA"))));
    EXPECT_EQ(package.CellRegistry(), package.TileGrid);
    // Read back and written again, the text is the same; its streamed digest is the digest of the text.
    EXPECT_EQ(Importer::SerializeCanonical(Importer::ReadPackage(text)), text);
    EXPECT_EQ(VuldoCanonicalJsonHashV01::ComputeSha256(package), Sha256HexLower(text));
    EXPECT_EQ(package.Provenance.SourceRecords, package.SourceRecords);
  }
}

// Each cell's id, and the level id that every record repeats, is held once: the edges and the automap's lists
// take their cells' ids, in a package imported and in one read back from its text, and the text is the same
// either way. The ids of
// edges, surfaces and collisions lie in one block with the level id, not in a block each.
TEST(MapImporter, ThePackagesRecordsShareTheTextsTheyRepeat) {
  Install install(Mif(StartingDungeon(), kStart, kStart), false);
  const VuldoNormalizedMapPackage imported = Importer::Import(install.Request());
  const std::string text = Importer::SerializeCanonical(imported);
  const VuldoNormalizedMapPackage read = Importer::ReadPackage(text);
  EXPECT_EQ(Importer::SerializeCanonical(read), text);
  for (const VuldoNormalizedMapPackage* package : {&imported, &read}) {
    SCOPED_TRACE(package == &imported ? "imported" : "read");
    // The keys are views of the package's own cell ids, so this map is usable just as long as the
    // package stays unchanged.
    std::map<std::string_view, const VuldoNormalizedCell*> cells;
    for (const VuldoNormalizedCell& cell : package->TileGrid) cells.emplace(cell.CellId, &cell);
    // The map has a single level, so this one id must serve the records of every list checked
    // below.
    const SharedText& level = package->TileGrid.front().LevelId;
    std::size_t adjacencies = 0;
    for (const VuldoNormalizedTopologyEdge& edge : package->TopologyGraph.Edges) {
      EXPECT_TRUE(edge.LevelId.SharesWith(level));
      EXPECT_TRUE(edge.EdgeId.InOneBlockWith(level));
      // Edges through a door are checked for the level id and the block alone. The sharing of cell
      // ids is required of plain neighbours.
      if (edge.DoorId) continue;
      ++adjacencies;
      // This stops the test before `at` could throw for an id that no cell has.
      ASSERT_TRUE(cells.contains(edge.FromCellId) && cells.contains(edge.ToCellId)) << edge.EdgeId.View();
      EXPECT_TRUE(edge.FromCellId.SharesWith(cells.at(edge.FromCellId)->CellId));
      EXPECT_TRUE(edge.ToCellId.SharesWith(cells.at(edge.ToCellId)->CellId));
    }
    // The inside is 48 x 48 cells, which makes far more than 100 pairs of neighbours. A low count
    // would mean that the loop above checked next to nothing.
    EXPECT_GT(adjacencies, 100u);
    for (const VuldoNormalizedSurfaceDescriptor& floor : package->FloorDescriptors) {
      EXPECT_TRUE(floor.LevelId.SharesWith(level));
      EXPECT_TRUE(floor.Role.SharesWith(package->FloorDescriptors.front().Role));
      EXPECT_TRUE(floor.SurfaceId.InOneBlockWith(level));
    }
    // An empty list would pass the loop below without a single check.
    EXPECT_FALSE(package->WallDescriptors.empty());
    for (const VuldoNormalizedSurfaceDescriptor& wall : package->WallDescriptors)
      EXPECT_TRUE(wall.SurfaceId.InOneBlockWith(level));
    for (const VuldoNormalizedCollision& collision : package->CollisionDescriptors) {
      EXPECT_TRUE(collision.LevelId.SharesWith(level));
      EXPECT_TRUE(collision.CollisionId.InOneBlockWith(level));
    }
    // The automap's lists hold the cells' own ids.
    const VuldoNormalizedAutomap& automap = package->AutomapTopology.front();
    EXPECT_FALSE(automap.WalkableCellIds.empty());
    EXPECT_FALSE(automap.WallCellIds.empty());
    for (const auto* list : {&automap.WalkableCellIds, &automap.WallCellIds})
      for (const SharedText& id : *list) {
        ASSERT_TRUE(cells.contains(id)) << id.View();
        EXPECT_TRUE(id.SharesWith(cells.at(id)->CellId)) << id.View();
      }
  }
}

TEST(MapImporter, AMifReadFromTheArchiveIsRecordedAsItsMember) {
  Install archived(Mif(StartingDungeon(), kStart, kStart), false, true);
  const auto session = archived.Session();
  const VuldoNormalizedMapPackage package = Importer::ImportFromSession(archived.Request(), session.get());
  // The map is the first source record. As an archive member it has an index and an offset above
  // 0; as a file of its own, further down, it has no index and offset 0.
  const VuldoNormalizedSourceRecord& mif = package.SourceRecords[0];
  EXPECT_EQ(mif.SourceId, "VULDO_ORIGINAL/GLOBAL.QDA#START.MIF");
  EXPECT_EQ(mif.RecordIndex, 1);
  EXPECT_GT(mif.Offset, 0);
  EXPECT_EQ(package.Provenance.PrimarySource, mif.SourceId);
  // The import from the folder must find the member too, as no map file lies beside the archive.
  EXPECT_EQ(Importer::SerializeCanonical(Importer::Import(archived.Request())),
            Importer::SerializeCanonical(package));

  Install loose(Mif(StartingDungeon(), kStart, kStart));
  const VuldoNormalizedMapPackage loose_package = Importer::Import(loose.Request());
  const VuldoNormalizedSourceRecord& loose_mif = loose_package.SourceRecords[0];
  EXPECT_EQ(loose_mif.SourceId, "VULDO_ORIGINAL/START.MIF");
  EXPECT_FALSE(loose_mif.RecordIndex);
  EXPECT_EQ(loose_mif.Offset, 0);
}

TEST(MapImporter, OneChangedByteOfTheInfStopsTheImport) {
  Install install(Mif(StartingDungeon(), kStart, kStart));
  const VuldoNormalizedMapImportRequestV02 request = install.Request();
  std::string inf = Inf();
  // Flipping one bit keeps the length, so the size does not give the change away. The request was
  // made before the change and still holds the digest of the old bytes.
  inf[inf.size() / 2] ^= 1;
  WriteFile(install.Folder.Path() / "START.INF", inf);
  EXPECT_VULDO_ERROR(Importer::Import(request), ErrorKind::InvalidData,
                     HasSubstr("Source hash mismatch for START.INF"));
}

TEST(MapImporter, TheEntryPointsRefuseMissingArgumentsAndAMismatchedSession) {
  Install install(Mif(StartingDungeon(), kStart, kStart));
  const VuldoNormalizedMapImportRequestV02 request = install.Request();
  const auto session = install.Session();
  try {
    // Both pointers are null and the error must name `prepared`, so that argument is checked
    // before the session.
    Importer::ImportPreparedLayersFromSession(request, nullptr, nullptr);
    FAIL();
  } catch (const Error& error) {
    EXPECT_EQ(error.Kind(), ErrorKind::ArgumentNull);
    EXPECT_EQ(error.Parameter(), "prepared");
  }
  try {
    Importer::ImportFromSession(request, nullptr);
    FAIL();
  } catch (const Error& error) {
    EXPECT_EQ(error.Parameter(), "sourceSession");
  }
  // A trailing slash still names the session's folder and is accepted. The parent folder is not,
  // since request and session must agree on the root.
  VuldoNormalizedMapImportRequestV02 trailing = request;
  trailing.VuldoDirectory += "/";
  EXPECT_NO_THROW(Importer::ImportFromSession(trailing, session.get()));
  VuldoNormalizedMapImportRequestV02 elsewhere = request;
  elsewhere.VuldoDirectory = install.Folder.Path().parent_path().string();
  EXPECT_VULDO_ERROR(Importer::ImportFromSession(elsewhere, session.get()), ErrorKind::InvalidData,
                     "RUNTIME_MAP_SOURCE_SESSION_ROOT_MISMATCH");
  VuldoNormalizedMapImportRequestV02 wrong_archive = request;
  wrong_archive.ExpectedGlobalQdaSha256 = std::string(64, 'a');
  EXPECT_VULDO_ERROR(Importer::ImportFromSession(wrong_archive, session.get()), ErrorKind::InvalidData,
                     HasSubstr("Source hash mismatch for GLOBAL.QDA"));

  // The length check comes before parsing: 30 bytes are too short, 31 reach the parser.
  for (const std::size_t length : {30u, 31u}) {
    std::vector<std::uint8_t> mif = Mif(StartingDungeon(), kStart, kStart);
    mif.resize(length);
    WriteFile(install.Folder.Path() / "START.MIF", mif);
    VuldoNormalizedMapImportRequestV02 short_mif = request;
    // The digest is taken from the shortened map, so the hash check passes and the length is what
    // gets tested.
    short_mif.ExpectedMifSha256 = Sha256HexLower(mif);
    try {
      Importer::Import(short_mif);
      FAIL();
    } catch (const Error& error) {
      // Both lengths must fail. At 30 the message has to be the one about the length, at 31 it has
      // to be a different one.
      EXPECT_EQ(error.Message() == "MIF record is shorter than the minimum MHDR structure.", length == 30);
    }
  }

  TempDirectory empty;
  VuldoNormalizedMapImportRequestV02 no_archive = request;
  no_archive.VuldoDirectory = empty.Path().string();
  EXPECT_VULDO_ERROR(Importer::Import(no_archive), ErrorKind::FileNotFound, "Required source is missing.");
}

TEST(MapImporter, WallKindsChasmsStacksAndDoorTypesOfAWideMapAllImport) {
  // The width goes past 99, so that x takes three digits in some ids.
  Level level(104, 12);
  level.F(2, 2) = 0x0C00;                                             // dry chasm
  level.F(3, 2) = 0x0D00;                                             // wet chasm
  level.F(4, 2) = 0x0E00;                                             // lava chasm
  level.M(2, 4) = (2 << 11) | (5 << 8) | 0x21;                        // raised
  level.M(3, 4) = static_cast<std::uint16_t>(0xA000 | (3 << 9) | 2);  // edge, no collider
  level.M(4, 4) = 0xD102;                                             // diagonal
  level.M(5, 4) = 0x9102;                                             // transparent, no collider
  level.U(6, 4) = 0x8082;                                             // four stacked upper blocks
  // The walls stand at x 20, 24, 28 and 32 and run from north to south, with doors of types 0, 1,
  // 2 and 3 in row 6. These doors are passed from west to east.
  for (std::int32_t type = 0; type < 4; ++type) {
    const std::int32_t x = 20 + 4 * type;
    for (std::int32_t y = 1; y < 11; ++y) level.M(x, y) = kWall;
    level.M(x, 6) = Door(static_cast<std::uint16_t>(type));
  }
  // A one-sided door: floor to the south, wall behind it to the north, walls either side.
  level.M(60, 1) = Door(0);
  level.M(59, 1) = kWall;
  level.M(61, 1) = kWall;
  // A region far to the east, beyond x 99.
  for (std::int32_t y = 1; y < 11; ++y) level.M(99, y) = kWall;

  Install install(Mif({level}, kStart, kStart));
  const VuldoNormalizedMapPackage package = Importer::Import(install.Request("FIXED_STORY_DUNGEON"));
  EXPECT_EQ(package.TileGrid.size(), 104u * 12u);

  std::vector<std::string> types;
  // Doors come row by row. The one-sided door at (60, 1) is first, then row 6 from west to east:
  // type 0 is Swinging, 1 Sliding, 2 Raising and 3 SplittingFallback.
  for (const auto& door : package.DoorDescriptors) types.push_back(door.DoorType);
  EXPECT_THAT(types,
              ::testing::ElementsAre("Swinging", "Swinging", "Sliding", "Raising", "SplittingFallback"));
  EXPECT_EQ(package.DoorDescriptors[0].DoorId, "VULDO-MAP-STARTING-DUNGEON-0001:L000:door:60:01");
  EXPECT_EQ(package.DoorDescriptors[0].InitialState, "CLOSED_SOURCE_ISOLATED_NONTRAVERSABLE");
  EXPECT_EQ(package.DoorDescriptors[1].Orientation, "PASSAGE_EAST_WEST");

  // Returns a copy of the first wall record at the position, whatever its role. The positions
  // asked for below hold one wall each.
  auto wall = [&](std::int32_t x, std::int32_t y) {
    const auto found = std::find_if(package.WallDescriptors.begin(), package.WallDescriptors.end(),
                                    [&](const auto& w) { return w.X == x && w.Y == y; });
    EXPECT_NE(found, package.WallDescriptors.end()) << x << "," << y;
    return *found;
  };
  EXPECT_EQ(wall(2, 4).OriginalVerticalOffsetVuldoUnits, 62);
  // The 3 placed at bit 9 gives 24 here and 88 in the town of cell_surfaces_test.cpp, so the
  // height does not depend on the word alone.
  EXPECT_EQ(wall(3, 4).EdgeVerticalOffsetVuldoUnits, 24);
  EXPECT_EQ(wall(4, 4).SourceHandedness, "LeftDiagonal");
  EXPECT_FALSE(wall(5, 4).ColliderEnabled);
  EXPECT_EQ(wall(6, 4).UpperBlockCount, 4);
  EXPECT_EQ(CellAt(package, ":L000", 3, 2).VerticalTraversalClass, "OPEN_WET_CHASM");
  EXPECT_EQ(CellAt(package, ":L000", 2, 2).VerticalTraversalClass, "DRY_CHASM_FLOOR_COLLISION_LAYER");
  // The liquid region takes its name from the wet chasm's cell, (3, 2).
  const auto& wet = *std::find_if(package.FloorDescriptors.begin(), package.FloorDescriptors.end(),
                                  [](const auto& f) { return f.Kind == "WetChasm"; });
  EXPECT_EQ(wet.LiquidRegionId, "VULDO-MAP-STARTING-DUNGEON-0001:L000:liquid-region:03:02");

  const VuldoNormalizedCell& east = CellAt(package, ":L000", 100, 5);
  // The region is named after its first cell, (100, 1). Coordinates are padded to two digits but
  // not cut, so 1 becomes 01 and 100 stays whole.
  ASSERT_TRUE(east.RegionId);
  EXPECT_EQ(*east.RegionId, "VULDO-MAP-STARTING-DUNGEON-0001:L000:region:100:01");
  EXPECT_FALSE(RegionOf(package, *east.RegionId).ReachableWhenDoorsOpen);
  // Cell 100 sorts before cell 99 as text, and edges are kept in the order of their ids.
  EXPECT_TRUE(std::is_sorted(package.TopologyGraph.Edges.begin(), package.TopologyGraph.Edges.end(),
                             [](const auto& a, const auto& b) { return a.EdgeId < b.EdgeId; }));
}

TEST(MapImporter, AMultiLevelTemplateWithoutItsInfImports) {
  // With the names cleared, neither level has an INFO tag and no INF is asked for.
  Level first(12, 12), second(12, 12);
  first.Inf.clear();
  second.Inf.clear();
  second.M(0, 5) = Door(1);  // on the template's edge: one floor neighbour
  second.F(3, 3) = 0x0104;   // a flat with no INF to name it
  // The header says 0 levels. For a template with two levels that is refused; with the single
  // level below, the same 0 is accepted.
  Install install(Mif({first, second}, kStart, kStart, 0));
  VuldoNormalizedMapImportRequestV02 request = install.Request("CITY_WALL_TEMPLATE");
  request.SourceKind = "SOURCE_TEMPLATE";
  request.InfSources.clear();
  EXPECT_VULDO_ERROR(Importer::Import(request), ErrorKind::InvalidData,
                     "MIF level count is inconsistent with its declared source kind.");

  Install single(Mif({second}, kStart, kStart, 0));
  request = single.Request("CITY_WALL_TEMPLATE");
  request.SourceKind = "SOURCE_TEMPLATE";
  request.InfSources.clear();
  const VuldoNormalizedMapPackage package = Importer::Import(request);
  // The file does hold a start point, yet a template yields no anchor from it.
  EXPECT_TRUE(package.PlayerStartAnchors.empty());
  EXPECT_TRUE(package.CeilingDescriptors.empty());
  EXPECT_EQ(package.Levels[0].SourceInfoName, "");
  ASSERT_EQ(package.DoorDescriptors.size(), 1u);
  // There is no cell west of x 0, so the second endpoint is left to the template's surroundings,
  // and the orientation carries the same mark.
  EXPECT_EQ(package.DoorDescriptors[0].EndpointB, "TEMPLATE_CONTEXT_REQUIRED");
  EXPECT_EQ(package.DoorDescriptors[0].Orientation, "PASSAGE_EAST_WEST_TEMPLATE_CONTEXT_REQUIRED");
  // FLOR counts flats from 1, so 0x0104 is flat 4 - 1 = 3. With no INF to name it, the flat is
  // still listed under its number. The binding is read through an optional, which this check must
  // find set.
  ASSERT_TRUE(package.TemplatePopulationBindings);
  EXPECT_EQ(package.TemplatePopulationBindings->front().BindingId,
            "VULDO-MAP-STARTING-DUNGEON-0001:L000:template-population:flor:03:03:flat:003");
  const auto& unresolved = package.UnresolvedRawFieldDescriptors;
  EXPECT_TRUE(std::any_of(unresolved.begin(), unresolved.end(), [](const auto& field) {
    return field.FieldId == "unresolved:VULDO-MAP-STARTING-DUNGEON-0001:L000:ceiling";
  }));
  // PENDING_DOOR_GRAPH is a passing state. In a finished package it would mean a region that was
  // not classified after the doors were linked.
  for (const auto& region : package.TopologyGraph.Regions)
    EXPECT_NE(region.Classification, "PENDING_DOOR_GRAPH");
}

TEST(MapImporter, TheFingerprintImportLeavesTheDryChasmLayerOut) {
  Level level(10, 10);
  level.F(4, 4) = 0x0C00;
  Install install(Mif({level}, kStart, kStart));
  const auto request = install.Request();
  const auto session = install.Session();
  const auto current = Importer::ImportFromSession(request, session.get());
  // Both imports use the same request and session and differ in their treatment of the dry chasm
  // at (4, 4). Without the layer that cell is ordinary and belongs to no region.
  const auto old = Importer::ImportPreDryShaftPackageForFingerprint(request, session.get());
  EXPECT_EQ(CellAt(current, ":L000", 4, 4).VerticalTraversalClass, "DRY_CHASM_FLOOR_COLLISION_LAYER");
  EXPECT_EQ(CellAt(old, ":L000", 4, 4).VerticalTraversalClass, "DRY_OR_ORDINARY");
  EXPECT_FALSE(CellAt(old, ":L000", 4, 4).RegionId);

  // A map with no dry chasm must come out equal both ways, which shows that the switch touches
  // nothing else in it.
  Level plain(10, 10);
  Install other(Mif({plain}, kStart, kStart));
  const auto plain_session = other.Session();
  EXPECT_EQ(Importer::ImportFromSession(other.Request(), plain_session.get()),
            Importer::ImportPreDryShaftPackageForFingerprint(other.Request(), plain_session.get()));
}

TEST(MapImporter, FlatsTriggersTargetsAndAConditionalDoorLandInTheirLists) {
  Level level(16, 10);
  level.M(4, 4) = 0x8000;            // flat 0: the rat
  level.F(5, 5) = kFloor | (1 + 1);  // flat 1: a barrel
  // Two triggers share a cell and come out in the opposite order: the one with 1 and 2 first, then
  // the one with text 3. The -1 stands for no second callback and becomes an empty field.
  level.Triggers = {{6, 6, 3, -1}, {6, 6, 1, 2}};
  level.Targets = {{8, 2}, {7, 2}, {8, 2}};
  level.M(10, 4) = kWall;
  level.M(10, 6) = kWall;
  level.M(10, 5) = Door(0);
  level.F(11, 5) = 0x0E00;  // an open lava chasm east of the door
  // With these walls to the east, north and south, the door is the one way to the chasm cell.
  level.M(12, 5) = kWall;
  level.M(11, 4) = kWall;
  level.M(11, 6) = kWall;
  Install install(Mif({level}, kStart, kStart));
  const VuldoNormalizedMapPackage package = Importer::Import(install.Request("FIXED_STORY_DUNGEON"));

  ASSERT_EQ(package.MonsterSpawnAnchors.size(), 1u);
  const VuldoNormalizedAnchor& rat = package.MonsterSpawnAnchors[0];
  // The id gives the cell, the layer and the flat number. The rat has item id 32 in the INF and is
  // listed as a monster; the barrel has none and is found among the quest anchors as decor. MAP1
  // counts flats from 0, so 0x8000 is flat 0.
  EXPECT_EQ(rat.AnchorId, "VULDO-MAP-STARTING-DUNGEON-0001:L000:anchor:monster:04:04:map1:flat:00");
  EXPECT_EQ(rat.SourceRecordId, "RAT.DFA#flat:0");
  EXPECT_EQ(rat.Family, "MONSTER");
  EXPECT_EQ(rat.OriginalEntityIndex, 32);
  EXPECT_EQ(rat.SubcellX, 0.5);
  ASSERT_EQ(package.QuestAnchors.size(), 1u);
  const VuldoNormalizedAnchor& barrel = package.QuestAnchors[0];
  EXPECT_EQ(barrel.AnchorId,
            "VULDO-MAP-STARTING-DUNGEON-0001:L000:anchor:decor_or_runtime:05:05:flor:flat:01");
  EXPECT_EQ(barrel.Family, "DECOR_OR_RUNTIME");
  EXPECT_TRUE(barrel.FixtureEligible);
  EXPECT_EQ(barrel.BillboardMode, "Y_AXIS");
  EXPECT_EQ(barrel.FixtureFamilyId, barrel.SourceRecordId);
  // This field was set for the template above. For a story dungeon it is left unset, even though
  // the map has flats.
  EXPECT_FALSE(package.TemplatePopulationBindings);

  ASSERT_EQ(package.TriggerAnchors.size(), 2u);
  EXPECT_EQ(package.TriggerAnchors[0].SourceTriggerCallbackASelector, 1);
  EXPECT_EQ(package.TriggerAnchors[0].SourceTriggerCallbackBSelector, 2);
  EXPECT_EQ(package.TriggerAnchors[1].AnchorId,
            "VULDO-MAP-STARTING-DUNGEON-0001:L000:anchor:trigger:06:06:01");
  EXPECT_FALSE(package.TriggerAnchors[1].SourceTriggerCallbackBSelector);
  EXPECT_EQ(package.TriggerAnchors[1].SourceDoorKeyId, 4);
  EXPECT_EQ(package.TriggerAnchors[1].Authority, "START.MIF TRIG record");

  // Doors, then triggers, then targets; targets by Y then X, keeping their place in the MIF's list.
  std::vector<std::string> kinds;
  std::vector<std::optional<std::int32_t>> ordinals;
  for (const auto& interaction : package.InteractionDescriptors) {
    kinds.push_back(interaction.Kind);
    ordinals.push_back(interaction.OriginalSourceOrdinal);
  }
  EXPECT_THAT(kinds, ::testing::ElementsAre("DOOR", "TRIGGER", "TRIGGER", "TRIGGER_TARGET", "TRIGGER_TARGET",
                                            "TRIGGER_TARGET"));
  EXPECT_EQ(ordinals[3], 1);
  EXPECT_EQ(ordinals[4], 0);
  EXPECT_EQ(ordinals[5], 2);
  EXPECT_EQ(package.InteractionDescriptors[3].InteractionId,
            "interaction:VULDO-MAP-STARTING-DUNGEON-0001:L000:target:07:02:00");

  ASSERT_EQ(package.DoorDescriptors.size(), 1u);
  const VuldoNormalizedDoor& door = package.DoorDescriptors[0];
  // The lava chasm is not ordinary ground, so its cell gets a region with conditional in the id.
  // The door, its edge, the cell and an unresolved field must agree on this.
  EXPECT_EQ(door.RegionB, "VULDO-MAP-STARTING-DUNGEON-0001:L000:region:conditional:11:05");
  EXPECT_EQ(RegionOf(package, door.RegionB).Classification, "CONDITIONAL_TRAVERSAL_LAVACHASM");
  const auto edge = std::find_if(package.TopologyGraph.Edges.begin(), package.TopologyGraph.Edges.end(),
                                 [&](const auto& e) { return e.DoorId == door.DoorId; });
  ASSERT_NE(edge, package.TopologyGraph.Edges.end());
  EXPECT_EQ(edge->Kind, "DOOR_CONDITIONAL_TRAVERSAL");
  EXPECT_EQ(CellAt(package, ":L000", 11, 5).RegionId, door.RegionB);
  const auto conditional =
      std::find_if(package.UnresolvedRawFieldDescriptors.begin(), package.UnresolvedRawFieldDescriptors.end(),
                   [&](const auto& field) {
                     return field.FieldId == "unresolved:" + door.DoorId + ":conditional-traversal";
                   });
  ASSERT_NE(conditional, package.UnresolvedRawFieldDescriptors.end());
  EXPECT_EQ(conditional->ObservedValue, "Floor->LavaChasm");
}

TEST(MapImporter, ADoorWithNothingBehindItsOneApproachAndAStartOnAWallFailTheImport) {
  Level door(10, 10);
  door.M(5, 1) = Door(0);
  door.M(4, 1) = kWall;
  door.M(6, 1) = kWall;
  // The border north of the door is opened and a dry chasm put there, while walls close the door's
  // west and east sides.
  door.M(5, 0) = 0;
  door.F(5, 0) = 0x0C00;
  Install install(Mif({door}, kStart, kStart));
  // An open dry chasm behind it is a second, conditional endpoint: the door is ordinary, and the chasm's own
  // region lies beyond ordinary reach.
  const VuldoNormalizedMapPackage package = Importer::Import(install.Request());
  ASSERT_EQ(package.DoorDescriptors.size(), 1u);
  EXPECT_EQ(package.DoorDescriptors[0].Orientation, "PASSAGE_NORTH_SOUTH");
  // Region A is the northern side here, so it is the chasm cell (5, 0).
  EXPECT_EQ(package.DoorDescriptors[0].RegionA, "VULDO-MAP-STARTING-DUNGEON-0001:L000:region:05:00");
  EXPECT_EQ(RegionOf(package, package.DoorDescriptors[0].RegionA).Classification,
            "UNREACHABLE_HIDDEN_UNUSED_OR_UNCERTAIN");

  Level open_behind(10, 10);
  open_behind.M(5, 1) = Door(0);
  open_behind.M(4, 1) = kWall;
  open_behind.M(6, 1) = kWall;
  // Behind it an edge without a collider over a dry chasm: neither open ground nor solid.
  open_behind.M(5, 0) = 0xA001;
  open_behind.F(5, 0) = 0x0C00;
  Install failing(Mif({open_behind}, kStart, kStart));
  // The message names the door and then its neighbours with kind, raw word and both flags, the
  // northern one first and the western one next.
  EXPECT_VULDO_ERROR(
      Importer::Import(failing.Request()), ErrorKind::InvalidData,
      HasSubstr(
          "Door at VULDO-MAP-STARTING-DUNGEON-0001:L000:5,1 has fewer than two source-valid ordinary or "
          "conditional endpoints. Adjacent source cells: 5,0 floor=DryChasm/0x0C00 map=Edge/0xA001 "
          "walkable=False solid=False; 4,1 floor=Floor/0x0100 map=Wall/0x0202 walkable=False solid=True"));

  Level walled(10, 10);
  // Start 0, 0 falls in the corner cell, which is part of the border wall.
  Install on_wall(Mif({walled}, 0, 0));
  EXPECT_VULDO_ERROR(Importer::Import(on_wall.Request()), ErrorKind::InvalidData,
                     "Player start 0,0 is not on a walkable cell.");
}

TEST(StartingDungeonImport, TheFixedRequestImportsTheGateAndWritesTheTenArtifactsUnderTheirFixedNames) {
  Install install(Mif(StartingDungeon(), kStart, kStart));
  // This request serves for its folder and digests. The one below sets no family and no transition
  // rules, so the fixed importer has to supply them.
  const VuldoNormalizedMapImportRequestV02 digests = install.Request();
  const VuldoNormalizedMapImportRequest request{.VuldoDirectory = digests.VuldoDirectory,
                                                .MapId = "VULDO-MAP-STARTING-DUNGEON-0001",
                                                .MifName = "START.MIF",
                                                .ExpectedMifSha256 = digests.ExpectedMifSha256,
                                                .ExpectedGlobalQdaSha256 = digests.ExpectedGlobalQdaSha256,
                                                .ExpectedInfName = "START.INF",
                                                .ExpectedInfSha256 = digests.InfSources[0].Sha256};
  // Equal input must convert to an equal request, with nothing in it that changes from call to
  // call.
  EXPECT_EQ(StartingDungeonNormalizedMapImporter::ToGenericRequest(request),
            StartingDungeonNormalizedMapImporter::ToGenericRequest(request));
  const auto monsters = StartingDungeonNormalizedMapImporter::MonsterAssetIds();
  ASSERT_EQ(monsters.size(), 23u);
  EXPECT_EQ(monsters.front(), "RAT.DFA");
  EXPECT_EQ(monsters[7], "OGRE.DFA");
  EXPECT_EQ(monsters.back(), "LICH.DFA");

  const auto session = install.Session();
  const VuldoNormalizedMapPackage package =
      StartingDungeonNormalizedMapImporter::ImportFromSession(request, session.get());
  const std::string text = StartingDungeonNormalizedMapImporter::SerializeCanonical(package);
  EXPECT_EQ(text, StartingDungeonNormalizedMapImporter::SerializeCanonical(
                      StartingDungeonNormalizedMapImporter::Import(request)));
  // The dash in the title stands in the canonical text as an escape of six characters, not as the
  // character itself.
  EXPECT_THAT(text, HasSubstr("\"Vuldo Starting Dungeon \\u2014 Importer Validation V01\""));
  EXPECT_EQ(package.Identity.LootTableReference, "VULDO-LOOT-ZONE-3-DUNGEON-V01");
  ASSERT_EQ(package.EntrancesAndExits.size(), 1u);
  EXPECT_EQ(package.EntrancesAndExits[0].TransitionId,
            "VULDO-MAP-STARTING-DUNGEON-0001:L000:transition:dungeon-exit:46:48");
  // The destination comes from the fixed importer, not from the rule with WORLD that
  // `Install::Request` sets up.
  EXPECT_EQ(package.EntrancesAndExits[0].DestinationId,
            "VULDO-STARTING-DUNGEON-SHIFT-GATE-HOMELAND-DESTINATION-V01");
  EXPECT_EQ(package.CertificationStatus.Transitions, "PASS_SHIFT_GATE_DESTINATION_ALGORITHM_RESOLVED");
  // The start point gives a position but no facing, which is kept as an unresolved field in third
  // place. The size is checked before that entry is read.
  ASSERT_GE(package.UnresolvedRawFieldDescriptors.size(), 3u);
  EXPECT_EQ(package.UnresolvedRawFieldDescriptors[2].FieldId,
            "unresolved:VULDO-MAP-STARTING-DUNGEON-0001:player-facing");
  // A rat flat in the starting dungeon would be runtime-eligible; the ceiling falls back to the first
  // texture.
  ASSERT_EQ(package.CeilingDescriptors.size(), 1u);
  // The INF names no ceiling texture, so texture 0 is used. That is FLOOR1.IMG, as floors are
  // numbered before walls.
  EXPECT_EQ(package.CeilingDescriptors[0].BindingState, "FLOOR1.IMG");

  TempDirectory out;
  // The test does not make the artifacts folder itself, so the call has to create it.
  const VuldoNormalizedMapArtifactSet set =
      StartingDungeonNormalizedMapImporter::WriteArtifacts(package, (out.Path() / "artifacts").string());
  ASSERT_EQ(set.Sha256ByFilename.size(), 10u);
  EXPECT_TRUE(set.Sha256ByFilename.contains("VULDO_NORMALIZED_MAP_PACKAGE_SCHEMA_V01.json"));
  EXPECT_TRUE(set.Sha256ByFilename.contains("STARTING_DUNGEON_NORMALIZED_MAP_V01.json"));
  for (const auto& [name, digest] : set.Sha256ByFilename) {
    // The digests are computed again from the files on disk, so the returned set has to describe
    // what was really written.
    EXPECT_EQ(Importer::Sha256FileLower(std::filesystem::path(set.OutputDirectory) / name), digest) << name;
  }
  // The map file must hold the canonical text byte for byte, without so much as an added line end.
  EXPECT_EQ(Importer::Sha256FileLower(out.Path() / "artifacts" / "STARTING_DUNGEON_NORMALIZED_MAP_V01.json"),
            Sha256HexLower(text));
}

}  // namespace
}  // namespace vuldo
