/*
 * Encodes one walled level and its INF and writes them as loose files beside a small archive. The
 * constructor writes all three files, using RewriteInf for the INF, and a later RewriteInf
 * replaces that file alone. Profile hashes what is on disk at each call, so a profile taken before
 * a rewrite keeps the old START.INF digest and one taken afterwards has the new one.
 */
#include "support/maps/starting_dungeon_install.h"

#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "base/hash/sha256.h"
#include "encoders/archive/qda_writer.h"
#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"

namespace vuldo::testing {
namespace {

constexpr std::int32_t Side = 50;
constexpr std::uint16_t Floor = 0x0100;
// Wall textures count from 1: 2 is WALL1.IMG, 3 GATE.IMG.
constexpr std::uint16_t Wall = 0x0202;
// The texture number stands in both bytes, as in Wall. It depends on GATE.IMG being the second
// wall that Inf lists, after the one floor.
constexpr std::uint16_t GateWall = 0x0303;
constexpr std::uint16_t SwingingDoor = 0xB002;
// Height index 0, thickness index 3: the platform's top lies on the floor.
constexpr std::uint16_t LowRaised = 0x1800;
constexpr std::uint16_t RightDiagonal = 0xD002;
// Bit 8 set: an edge with its collider on.
constexpr std::uint16_t CollidingEdgeWord = 0xA102;

void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::filesystem::path& path, std::string_view text) {
  WriteBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::vector<std::uint8_t> Mif() {
  std::vector<std::uint16_t> flor(Side * Side, Floor), map1(Side * Side, 0), map2(Side * Side, 0);
  // Cells are stored row by row: the gate at (46, 48) is word 48 * 50 + 46 = 2446.
  const auto at = [](FixtureCell cell) { return cell.Y * Side + cell.X; };
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      if (x == 0 || y == 0 || x == Side - 1 || y == Side - 1) map1[y * Side + x] = Wall;
    }
  }
  using Install = StartingDungeonInstall;
  // The features are written after the border and overwrite what is there. Row 48 is the row next
  // to the south border, which is row 49.
  map1[at(Install::Gate)] = GateWall;
  // Nine wall cells, four on each side of the door at x = 30. The door's word must come after this
  // loop, which would otherwise wall it up.
  for (std::int32_t x = 26; x <= 34; ++x) map1[at({x, Install::Door.Y})] = Wall;
  map1[at(Install::Door)] = SwingingDoor;
  map1[at(Install::LowPlatform)] = LowRaised;
  map1[at(Install::Diagonal)] = RightDiagonal;
  map1[at(Install::CollidingEdge)] = CollidingEdgeWord;

  // Start points are in classic units, the middle of the cell.
  const auto units = [](std::int32_t cell) { return static_cast<std::uint16_t>(cell * 128 + 64); };
  // The start cell (10, 10) becomes 10 * 128 + 64 = 1344 on both axes.
  MifToWrite mif{.StartPoints = {{{units(Install::PlayerStart.X), units(Install::PlayerStart.Y)}}},
                 .MapWidth = Side,
                 .MapHeight = Side};
  mif.Levels.push_back({MifTags::Info("START.INF"), MifTags::Layer("FLOR", flor),
                        MifTags::Layer("MAP1", map1), MifTags::Layer("MAP2", map2)});
  return WriteMif(mif);
}

std::string Inf(std::string_view comment) {
  InfToWrite inf;
  inf.Floors = {{.Filename = "FLOOR1.IMG"}};
  inf.Walls = {{.Filename = "WALL1.IMG"}, {.Filename = "GATE.IMG"}};
  inf.Flats = {{.Filename = "RAT.DFA", .ItemId = 32}};
  std::vector<std::string> lines = {"A note."};
  // The comment becomes a second line of text 3, so it changes the file's bytes but no texture or
  // flat. An empty one adds no line, and equal comments give equal input to the encoder.
  if (!comment.empty()) lines.push_back(std::string(comment));
  inf.Texts = {{.TextId = 3, .KeyId = 5, .Lines = lines}};
  return WriteInf(inf);
}

}  // namespace

StartingDungeonInstall::StartingDungeonInstall(std::string_view inf_comment) {
  WriteBytes(Path() / "START.MIF", Mif());
  RewriteInf(inf_comment);
  const std::vector<QdaMemberToWrite> members = {{"NOTE.TXT", {'n', 'o', 't', 'e'}}};
  // Session opens the folder with the same default key, so a change of key has to be made in both
  // places.
  WriteBytes(Path() / "GLOBAL.QDA", WriteQdaArchive(members, VuldoInfKey{}));
}

void StartingDungeonInstall::RewriteInf(std::string_view inf_comment) const {
  WriteText(Path() / "START.INF", Inf(inf_comment));
}

std::shared_ptr<const VuldoSourceSession> StartingDungeonInstall::Session() const {
  const VuldoSourceValidationPolicy policy(true, {"START.MIF"});
  return VuldoSourceSession::OpenValidated(Path(), &policy, nullptr, VuldoInfKey{});
}

ReleaseProfile StartingDungeonInstall::Profile() const {
  ReleaseProfile profile;
  profile.Files.GlobalQdaSha256 = Sha256FileHexLower(Path() / "GLOBAL.QDA");
  profile.Files.StartMifSha256 = Sha256FileHexLower(Path() / "START.MIF");
  profile.Files.StartInfSha256 = Sha256FileHexLower(Path() / "START.INF");
  return profile;
}

}  // namespace vuldo::testing
