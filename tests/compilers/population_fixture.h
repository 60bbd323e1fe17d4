// The inputs of a population build for the tests: an unpacked module whose tables the test can change, a
// frame catalog of every kind, the starting dungeon's package with its anchors, and the classic files.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "compilers/population/frame_catalog.h"
#include "compilers/population/population_graph.h"
#include "source/executable/kvd_module.h"

namespace vuldo::testing {

namespace Population = VuldoInProcessPopulationGraphCompilerV01;

// Writes packed zero-ended strings from `offset`.
inline void PutStrings(std::vector<std::uint8_t>& image, std::int64_t offset,
                       const std::vector<std::string>& strings) {
  auto at = static_cast<std::size_t>(offset);
  for (const std::string& text : strings) {
    std::memcpy(image.data() + at, text.data(), text.size());
    image[at + text.size()] = 0;
    at += text.size() + 1;
  }
}

inline void PutWord(std::vector<std::uint8_t>& image, std::int64_t offset, std::uint16_t word) {
  image[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(word & 0xFF);
  image[static_cast<std::size_t>(offset) + 1] = static_cast<std::uint8_t>(word >> 8);
}

inline std::vector<std::string> Numbered(std::string_view stem, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(fmt::format("{} {}", stem, i));
  return names;
}

// The module tables, as a test expects them:
// - creature i has hit points 10 + i to 20 + i, damage 1 to 2 + i, corpse flag i % 2, scale 256, but the
//   rat's scale word is 0 and the goblin's 192; the last creature is named "Mage";
// - class i is "Class i" with the classic code and hit die byte i + 1;
// - encounter row r holds count 1 + r % 3, entity 1 + r % 41 and level r % 20;
// - weapon j weighs (256 + 128 j) / 256 kg, costs 10 + j, has quality j and damage j to j + 5, and only
// weapon
//   0 takes both hands; weapon 3 is named " War Axe (heavy) ";
// - armour piece i of a family weighs (2560 + 128 i) / 256 kg, has quality i and costs 20 + i;
// - material 1 has bonus byte 0xFE, chance 0xFE and price word 0x0100.
inline std::vector<std::uint8_t> PopulationModule() {
  std::vector<std::uint8_t> image(VuldoKvdModule::UnpackedKvdLength, 0);
  std::vector<std::string> creatures;
  std::vector<std::string> animations;
  for (const Population::CreatureSpec& spec : Population::CreatureSpecs) {
    creatures.emplace_back(spec.Id == 24 ? "Mage" : spec.DisplayName);
    animations.push_back(fmt::format("c{}@.cfa", spec.Id));
  }
  PutStrings(image, 224702, creatures);
  PutStrings(image, 255999, animations);
  for (int i = 0; i < 24; ++i) {
    image[255522 + i] = static_cast<std::uint8_t>(i % 2);
    PutWord(image, 255546 + 2 * i, i == 0 ? 0 : i == 1 ? 192 : 256);
    PutWord(image, 255666 + 4 * i, static_cast<std::uint16_t>(10 + i));
    PutWord(image, 255666 + 4 * i + 2, static_cast<std::uint16_t>(20 + i));
    image[255882 + 2 * i] = 1;
    image[255882 + 2 * i + 1] = static_cast<std::uint8_t>(2 + i);
  }
  const std::uint8_t codes[18] = {32,  33,  34,  35, 36, 229, 230, 199, 200,
                                  201, 202, 203, 76, 77, 14,  15,  16,  17};
  std::memcpy(image.data() + 255056, codes, sizeof codes);
  PutStrings(image, 255074, Numbered("Class", 18));
  for (int i = 0; i < 18; ++i) image[255445 + i] = static_cast<std::uint8_t>(i + 1);
  for (int r = 0; r < 85; ++r) {
    image[224446 + 3 * r] = static_cast<std::uint8_t>(1 + r % 3);
    image[224446 + 3 * r + 1] = static_cast<std::uint8_t>(1 + r % 41);
    image[224446 + 3 * r + 2] = static_cast<std::uint8_t>(r % 20);
  }
  std::vector<std::string> weapons;
  for (int j = 0; j < 18; ++j) weapons.push_back(j == 3 ? " War Axe (heavy) " : fmt::format("W{}", j));
  PutStrings(image, 252932, weapons);
  for (int j = 0; j < 18; ++j) {
    image[253086 + j] = j == 0 ? 2 : 1;
    PutWord(image, 253104 + 2 * j, static_cast<std::uint16_t>(256 + 128 * j));
    image[253140 + j] = static_cast<std::uint8_t>(10 + j);
    image[253158 + j] = static_cast<std::uint8_t>(j);
    image[253179 + 2 * j] = static_cast<std::uint8_t>(j);
    image[253179 + 2 * j + 1] = static_cast<std::uint8_t>(j + 5);
  }
  const struct {
    const char* Stem;
    std::int64_t Names, Qualities, Prices, Weights;
  } families[] = {{"Plate", 254094, 254245, 253684, 253739},
                  {"Chain", 254256, 254407, 253673, 253717},
                  {"Leather", 254418, 254583, 253662, 253695}};
  for (const auto& family : families) {
    PutStrings(image, family.Names, Numbered(family.Stem, 11));
    for (int i = 0; i < 11; ++i) {
      image[static_cast<std::size_t>(family.Qualities + i)] = static_cast<std::uint8_t>(i);
      image[static_cast<std::size_t>(family.Prices + i)] = static_cast<std::uint8_t>(20 + i);
      PutWord(image, family.Weights + 2 * i, static_cast<std::uint16_t>(2560 + 128 * i));
    }
  }
  PutStrings(image, 0x3E03F, {"Iron", "Dwarf, Steel", "M2", "M3", "M4", "M5", "M6", "M7"});
  for (int i = 0; i < 8; ++i) {
    image[0x3E078 + i] = static_cast<std::uint8_t>(i);
    image[0x3E080 + i] = static_cast<std::uint8_t>(10 * i);
    PutWord(image, 0x3E282 + 2 * i, static_cast<std::uint16_t>(4 + i));
  }
  image[0x3E078 + 1] = 0xFE;
  image[0x3E080 + 1] = 0xFE;
  PutWord(image, 0x3E282 + 2, 0x0100);
  PutStrings(image, 0x4239A, {"plt", "chn", "ltr", "una", "mag", "mnk", "bar"});
  PutStrings(image, 0x423B6, {"0@%swlk.cfa", "1@%swlk.cfa", "x"});
  PutStrings(image, 0x423DD, {"a1", "a2", "a3", "a4"});
  PutStrings(image, 0x42411, Numbered("o", 12));
  PutStrings(image, 0x41C0A, {"m1", "m2", "m3"});
  PutStrings(image, 0x41C31, {"f1", "f2", "f3"});
  return image;
}

inline VuldoPopulationFrameRowV01 FrameRow(char kind, std::string owner, std::int32_t index) {
  return {.Kind = kind,
          .Owner = owner,
          .FrameIndex = index,
          .AssetPath = fmt::format("Assets/{}/{}", owner, index),
          .PrismGuid = std::string(32, 'c'),
          .SourcePath = fmt::format("vault/{}", owner),
          .SourceSha256 = std::string(64, 'a'),
          .DerivedPngSha256 = std::string(64, 'b'),
          .Width = 40,
          .Height = 60 + index};
}

// Two frames for each creature family, one for each humanoid component, fixed NPC picture, guard body and
// item visual; one frame for each citizen body but nine for FMGEN01.CFA.
inline std::vector<VuldoPopulationFrameRowV01> PopulationFrames() {
  std::vector<VuldoPopulationFrameRowV01> rows;
  for (const Population::CreatureSpec& spec : Population::CreatureSpecs)
    for (int f = 0; f < 2; ++f) rows.push_back(FrameRow('A', Population::AnimationFamilyId(spec), f));
  for (const std::string& file : Population::HumanoidComponentFiles()) rows.push_back(FrameRow('H', file, 0));
  for (const std::string_view file : Population::FixedNpcSources)
    rows.push_back(FrameRow('F', std::string(file), 0));
  for (const char* group : {"FMGEN{:02}.CFA", "FMGEND{:02}.CFA", "FMGENW{:02}.CFA", "MLGEN{:02}D.CFA",
                            "MLGEN{:02}T.CFA", "MLGEN{:02}W.CFA"})
    for (int n = 1; n <= 5; ++n) rows.push_back(FrameRow('C', fmt::format(fmt::runtime(group), n), 0));
  for (int f = 1; f < 9; ++f) rows.push_back(FrameRow('C', "FMGEN01.CFA", f));
  for (int n = 1; n <= 6; ++n) rows.push_back(FrameRow('G', fmt::format("GUARD{:02}.CFA", n), 0));
  for (const char* visual :
       {"VULDO-ITEM-VISUAL-EQUIPMEN-V01", "VULDO-ITEM-VISUAL-KEY-V01", "VULDO-ITEM-VISUAL-TREASRE2-V01"})
    rows.push_back(FrameRow('I', visual, 0));
  return rows;
}

inline json::Value Anchor(std::string id, std::string record, int x, int y,
                          std::string_view subcell = "0.5") {
  return json::Parse(
      fmt::format(R"({{"anchor_id": "{}", "source_record_id": "{}", "authority": "placed by MIF",
      "x": {}, "y": {}, "subcell_x": {}, "subcell_y": 0}})",
                  id, record, x, y, subcell));
}

// Two monsters (a rat written in lower case and a ghoul), two triggers of which the second carries the key
// 5 revised to 4, fifteen loot piles of which the first is an equipment remnant, and the key.
inline json::Value PopulationPackage() {
  json::Value package = json::Parse(R"({"identity": {"map_id": "VULDO-MAP-STARTING-DUNGEON-0001"},
      "provenance": {"source_mif": "START.MIF"}})");
  json::Value& monsters = package.Add("monster_spawn_anchors", json::Value::EmptyArray());
  monsters.Append(Anchor("M-1", "rat.dfa#item:32", 3, 4, "0.25"));
  monsters.Append(Anchor("M-2", "GHOUL.DFA#item:41", 5, 6));
  json::Value& triggers = package.Add("trigger_anchors", json::Value::EmptyArray());
  triggers.Append(Anchor("T-1", "TRIG:1", 1, 1));
  json::Value keyed = Anchor("T-2", "TRIG:2", 2, 2);
  keyed.Add("source_door_key_original_id", 5);
  keyed.Add("source_door_key_id", 4);
  keyed.Add("source_trigger_binding_disposition", "SOURCE_KEY_ID_RESOLVED");
  triggers.Append(std::move(keyed));
  json::Value& loot = package.Add("loot_anchors", json::Value::EmptyArray());
  for (int n = 0; n < 15; ++n)
    loot.Append(
        Anchor(fmt::format("L-{}", n), n == 0 ? "equipmen.img#flat:8" : "TREASRE2.IMG#flat:10", n, 9));
  package.Add("item_anchors", json::Value::EmptyArray()).Append(Anchor("K-1", "KEY.IMG#flat:5", 7, 7));
  return package;
}

struct PopulationInputs {
  std::vector<std::uint8_t> Module = PopulationModule();
  std::vector<VuldoPopulationFrameRowV01> Frames = PopulationFrames();
  json::Value Package = PopulationPackage();
  VuldoBytes Palette = VuldoBytes(776, 7);
  VuldoBytes Rand;
  // Every humanoid component file: ten bytes with the offsets 0x1234 and 9.
  std::map<std::string, VuldoBytes> Components;

  PopulationInputs() {
    for (int i = 0; i < 1445; ++i) Rand.push_back(static_cast<std::uint8_t>(i % 251));
    for (const std::string& file : Population::HumanoidComponentFiles())
      Components[file] = {0, 0, 0, 0, 0, 0, 0x34, 0x12, 9, 0};
  }

  std::string PackageJson() const { return json::Write(Package, json::GuardedTree); }

  VuldoCompilerInputs Inputs() const {
    VuldoCompilerInputs inputs;
    inputs.Module = std::make_shared<const VuldoBytes>(Module);
    inputs.Files["PAL.COL"] = std::make_shared<const VuldoBytes>(Palette);
    inputs.Files["RAND.DAT"] = std::make_shared<const VuldoBytes>(Rand);
    for (const auto& [name, bytes] : Components)
      inputs.Files[name] = std::make_shared<const VuldoBytes>(bytes);
    inputs.CatalogText = VuldoPopulationFrameCatalogV01::Write(Frames);
    inputs.PackageJson = PackageJson();
    return inputs;
  }

  // A profile that pins these inputs.
  ReleaseProfile Profile() const {
    ReleaseProfile profile;
    profile.Executable.UnpackedSha256 = Sha256HexLower(Module);
    profile.Compilers.PalColSha256 = Sha256HexLower(Palette);
    profile.Compilers.RandDatSha256 = Sha256HexLower(Rand);
    profile.Compilers.RandSelectorSha256 = Sha256HexLower(std::span<const std::uint8_t>(Rand).first(1190));
    const std::string catalog = VuldoPopulationFrameCatalogV01::Write(Frames);
    profile.Compilers.FrameCatalogSha256 = Sha256HexLower(catalog);
    profile.Compilers.FrameCatalogLines = static_cast<std::int32_t>(Frames.size() + 1);
    profile.Compilers.StartingDungeonContainers = 15;
    return profile;
  }
};

// The document at `path` below the prefix, parsed.
inline json::Value Document(const VuldoCompilerOutput& output, std::string_view path) {
  const VuldoCompiledDocument* document = output.Find(fmt::format("{}{}", Population::Prefix, path));
  if (document == nullptr) return {};
  return json::Parse(std::string(document->Bytes.begin(), document->Bytes.end()));
}

inline std::string DocumentText(const VuldoCompilerOutput& output, std::string_view path) {
  const VuldoCompiledDocument* document = output.Find(fmt::format("{}{}", Population::Prefix, path));
  return document == nullptr ? std::string() : std::string(document->Bytes.begin(), document->Bytes.end());
}

}  // namespace vuldo::testing
