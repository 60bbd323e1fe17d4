/*
 * Reads a set of sample game files and returns the rules they break as lines of text, without
 * stopping at the first. Each .MIF map is checked level by level, and each .RMD wilderness
 * template once per climate INF. Both ways build a LevelCheck over a FLOR and a MAP1 grid and the
 * INF that gives their words textures and flats. Ready must succeed before cells are read, since
 * it sets the size that the cell methods index with. The checks share one fault list, to which
 * they append. At the end the pictures named by the INFs are looked up in the catalog.
 */
#include "sample/maps/map_check.h"

#include <algorithm>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "maps/import/surface_rules.h"
#include "maps/wilderness/rmd_codec.h"
#include "sample/maps/read_back.h"
#include "sample/maps/settlement_kit.h"
#include "sample/maps/wilderness.h"
#include "sample/pictures/painters.h"
#include "sample/pictures/picture_catalog.h"
#include "source/executable/creature_table.h"
#include "source/maps/inf_parser.h"
#include "source/maps/mif_interaction_reader.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo {
namespace {

// Counted over the flats placed in a level, FLOR and MAP1 together, not over the INF's entries;
// exactly 256 still passes.
constexpr int MostLitFlats = 256;
constexpr std::string_view UsurperFlatName = VuldoCreatureTable::Villain.FlatAsset;
// Item numbers from here on stand for creatures in the order of the world's list: number 35 is
// CreatureFlats[3]. With N creatures the last number is 30 + N, which leaves out the last entry.
constexpr int FirstCreatureItem = 32;
// The villain, last of the creature list, has no picture and no number of his own.
constexpr int LastCreatureItem = FirstCreatureItem + SampleCreatureCount - 2;

// Checks one level against one INF. The grids are not copied: floor_ and map1_ point into the map
// given to the constructor, so that map must stay alive while the check is used.
class LevelCheck {
 public:
  LevelCheck(std::string_view file, int level, const InfMetadata& inf, const SampleWorldLists& world,
             const std::map<std::string, MifLayerGridMetadata>& layers, std::vector<std::string>& faults)
      : file_(file), level_(level), inf_(inf), world_(world), faults_(faults) {
    if (const auto floor = layers.find("FLOR"); floor != layers.end()) floor_ = &floor->second;
    if (const auto map = layers.find("MAP1"); map != layers.end()) map1_ = &map->second;
  }

  // The text may state the rule rather than the defect: "start point 0 is on plain floor" is
  // reported when it is not. Faults of a whole level are given at cell (0, 0).
  void Fault(int x, int y, std::string_view rule) {
    faults_.push_back(fmt::format("{} level {} ({}, {}): {}", file_, level_, x, y, rule));
  }

  // Must return true before a cell is read: a missing grid is a null pointer, and a short one
  // would be read past its end. Until then width_ and height_ are 0, so Inside refuses every cell.
  bool Ready(int width, int height) {
    if (floor_ == nullptr || map1_ == nullptr) {
      Fault(0, 0, "a level needs FLOR and MAP1");
      return false;
    }
    for (const MifLayerGridMetadata* grid : {floor_, map1_}) {
      if (grid->Width != width || grid->Height != height ||
          grid->Words.size() != static_cast<std::size_t>(width * height)) {
        Fault(0, 0, fmt::format("{} does not hold width x height words", grid->LayerTag));
        return false;
      }
    }
    width_ = width;
    height_ = height;
    return true;
  }

  // Words lie row by row: in a grid 64 wide, cell (3, 2) is word 2 * 64 + 3 = 131. Nothing is
  // bounds-checked here, so a neighbour's position has to pass Inside first.
  std::uint16_t Floor(int x, int y) const { return floor_->Words[static_cast<std::size_t>(y * width_ + x)]; }
  std::uint16_t Map1(int x, int y) const { return map1_->Words[static_cast<std::size_t>(y * width_ + x)]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  std::string_view Kind(int x, int y) const { return MifParser::ClassifyWord("MAP1", Map1(x, y)); }
  // A door is not open here, though Walkable lets it pass. A cell outside the grid is neither
  // open, walkable nor solid, so callers may ask for the neighbours of an edge cell.
  bool OpenCell(int x, int y) const {
    if (!Inside(x, y)) return false;
    const std::string_view kind = Kind(x, y);
    return kind == "Empty" || kind == "EntityOrFlat";
  }
  bool Walkable(int x, int y) const {
    if (!Inside(x, y)) return false;
    const std::string_view kind = Kind(x, y);
    // The mask drops bit 0x0200, so floors with high byte 0x0C and 0x0E are both refused: 0x0E00 &
    // 0xFD00 is 0x0C00.
    return (kind == "Empty" || kind == "EntityOrFlat" || kind == "Door") && (Floor(x, y) & 0xFD00) != 0x0C00;
  }
  bool Solid(int x, int y) const { return Inside(x, y) && Kind(x, y) == "Wall"; }

  bool HasKey(const std::string& key) const { return inf_.SpecialTextureIds.contains(key); }
  // Wall and door codes count from 1: code 1 is entry 0, and code 0 is refused. Floor textures
  // count from 0 and are tested separately in CheckWords.
  bool TextureCode(int code) const { return code >= 1 && code <= inf_.VoxelTextureEntryCount; }

  // Gives null for an index outside the list, including the -1 that CheckKeys passes for a cell
  // without a flat.
  const FlatEntryMetadata* Flat(int index) const {
    if (index < 0 || index >= static_cast<int>(inf_.FlatEntries.size())) return nullptr;
    return &inf_.FlatEntries[static_cast<std::size_t>(index)];
  }

  // `lit` is the caller's running count for the level, so a lit flat placed ten times counts ten
  // times. A number in the creature range must come with that creature's picture; a .DFA flat with
  // another number, or none, must not show a creature.
  void CheckFlat(int x, int y, int index, int& lit) {
    const FlatEntryMetadata* flat = Flat(index);
    if (flat == nullptr) return Fault(x, y, fmt::format("flat {} is not in the INF", index));
    if (flat->SourceLightIntensity.value_or(0) > 0) ++lit;
    const std::optional<std::int32_t> item = flat->ItemId;
    const bool dfa = flat->Filename.ends_with(".DFA");
    if (item && *item >= FirstCreatureItem && *item <= LastCreatureItem) {
      const std::string expected = world_.CreatureFlats[static_cast<std::size_t>(*item - FirstCreatureItem)];
      if (flat->Filename != expected)
        Fault(x, y, fmt::format("creature number {} wears {}, not {}", *item, flat->Filename, expected));
    } else if (dfa) {
      // A creature's picture under another number, or none.
      for (int i = 0; FirstCreatureItem + i <= LastCreatureItem; ++i) {
        if (flat->Filename == world_.CreatureFlats[static_cast<std::size_t>(i)])
          Fault(x, y, fmt::format("{} needs *ITEM {}", flat->Filename, FirstCreatureItem + i));
      }
    }
  }

  void CheckWords() {
    int lit = 0;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const std::uint16_t floor = Floor(x, y);
        const std::string_view ground = MifParser::ClassifyWord("FLOR", floor);
        if (ground == "Floor") {
          // The high byte is the texture, counted from 0; the low byte is a flat counted from 1,
          // with 0 for none. So 0x0203 is texture 2 with the flat at index 2.
          if ((floor >> 8) >= inf_.VoxelTextureEntryCount)
            Fault(x, y, fmt::format("floor {:04X} has no texture", floor));
          if ((floor & 0xFF) != 0) CheckFlat(x, y, (floor & 0xFF) - 1, lit);
        } else {
          // Ground that is neither floor, dry chasm nor wet chasm falls through to the lava key,
          // so a further kind from ClassifyWord would need its own case here.
          const std::string key = ground == "DryChasm"   ? "*DRYCHASM"
                                  : ground == "WetChasm" ? "*WETCHASM"
                                                         : "*LAVACHASM";
          if (!HasKey(key)) Fault(x, y, fmt::format("floor {:04X} needs {}", floor, key));
        }

        const std::uint16_t word = Map1(x, y);
        const std::string_view kind = Kind(x, y);
        const int low = word & 0xFF;
        if (kind == "Wall") {
          if (!TextureCode(low)) Fault(x, y, fmt::format("wall {:04X} has no texture", word));
        } else if (kind == "Raised") {
          CheckPlatform(x, y, word);
        } else if (kind == "Door") {
          // The low six bits choose a door's texture: a low byte of 0x45 gives code 5, which is
          // entry 4. CheckLocks must use the same mask to find the same picture.
          if (!TextureCode(low & 0x3F)) Fault(x, y, fmt::format("door {:04X} has no texture", word));
          CheckDoor(x, y);
        } else if (kind == "EntityOrFlat") {
          // Unlike the flat byte of a floor word, this index counts from 0, so nothing is
          // subtracted.
          CheckFlat(x, y, low, lit);
        } else if (kind == "Unknown0xC" || kind == "OtherVoxel") {
          Fault(x, y, fmt::format("word {:04X} has a kind the game does not draw", word));
        }
        // Walls whose code failed above are kept out: code 0 would become entry -1, which passes
        // the upper bound test in CheckDoorPicture and would then index far outside the list.
        if (kind == "Wall" && TextureCode(low)) {
          CheckStair(x, y, low - 1);
          CheckDoorPicture(x, y, word);
        }
      }
    }
    if (lit > MostLitFlats) Fault(0, 0, fmt::format("{} lit flats, more than {}", lit, MostLitFlats));
  }

  // A platform's sides may be a cut-out, but its top is drawn whole, so a cut-out there shows its holes
  // black.
  void CheckPlatform(int x, int y, std::uint16_t word) {
    // The low byte holds two box numbers: 0x53 is side 3 and cap 5.
    const int side = word & 0xF;
    const int cap = (word >> 4) & 0xF;
    if (!HasKey(fmt::format("*BOXSIDE:{}", side)))
      Fault(x, y, fmt::format("platform {:04X} needs *BOXSIDE {}", word, side));
    const auto top = inf_.SpecialTextureIds.find(fmt::format("*BOXCAP:{}", cap));
    // Without a cap entry inside the texture list there is no picture to judge, and indexing with
    // the id would read outside the list.
    if (top == inf_.SpecialTextureIds.end() || top->second < 0 ||
        top->second >= static_cast<std::int32_t>(inf_.VoxelTextureEntries.size()))
      return;
    const std::string& picture = inf_.VoxelTextureEntries[static_cast<std::size_t>(top->second)].Filename;
    if (VuldoNormalizedMapImporterV02::IsSourceTableCutoutAsset(picture) ||
        VuldoNormalizedMapImporterV02::IsSourceLaundryCutoutAsset(picture))
      Fault(
          x, y,
          fmt::format("platform {:04X} has the cut-out {} on its top, which is drawn whole", word, picture));
  }

  void CheckDoor(int x, int y) {
    // One end must be open and the other open or a wall; two walls fail, and so does an end
    // outside the grid. The neighbours on the other axis must not be open, so a door standing free
    // with four open cells around it fits neither direction.
    const auto axis = [&](int ax, int ay, int bx, int by) {
      return (OpenCell(ax, ay) && OpenCell(bx, by)) || (OpenCell(ax, ay) && Solid(bx, by)) ||
             (Solid(ax, ay) && OpenCell(bx, by));
    };
    const bool across = axis(x - 1, y, x + 1, y) && !OpenCell(x, y - 1) && !OpenCell(x, y + 1);
    const bool along = axis(x, y - 1, x, y + 1) && !OpenCell(x - 1, y) && !OpenCell(x + 1, y);
    if (!across && !along) Fault(x, y, "a door stands between two opposite open cells, or one and a wall");
  }

  // A wall that one sees may show a door's picture only where it is one: the way into a building, whose
  // entry carries *MENU. A wall drawn as a door that leads nowhere hides the real ones among it.
  void CheckDoorPicture(int x, int y, std::uint16_t word) {
    const int entry = (word & 0xFF) - 1;
    if (entry >= static_cast<int>(inf_.VoxelTextureEntries.size())) return;
    // The map leads from key to entry, so finding the keys of an entry means searching by value.
    // The prefix test accepts a *MENU key whatever follows the word.
    const bool menu =
        std::any_of(inf_.SpecialTextureIds.begin(), inf_.SpecialTextureIds.end(),
                    [&](const auto& key) { return key.second == entry && key.first.starts_with("*MENU"); });
    const bool seen = OpenCell(x - 1, y) || OpenCell(x + 1, y) || OpenCell(x, y - 1) || OpenCell(x, y + 1);
    const TextureEntryMetadata& texture = inf_.VoxelTextureEntries[static_cast<std::size_t>(entry)];
    const std::int32_t frame = texture.SetIndex.value_or(0);
    // SampleTileShowsADoor may give no answer. That counts as "no door" here and as "door" in
    // CheckLocks, so an unknown picture raises no fault in either.
    if (!menu && seen && SampleTileShowsADoor(texture.Filename, frame).value_or(false))
      Fault(x, y,
            fmt::format("wall {:04X} shows the door of {} frame {}, and is no door", word, texture.Filename,
                        frame));
  }

  // `entry` counts from 0, like the ids stored under the INF's keys, which is why the caller
  // passes low - 1.
  void CheckStair(int x, int y, int entry) {
    bool stair = false;
    for (const char* key : {"*LEVELUP", "*LEVELDOWN"}) {
      const auto found = inf_.SpecialTextureIds.find(key);
      stair = stair || (found != inf_.SpecialTextureIds.end() && found->second == entry);
    }
    if (!stair) return;
    // The four answers add up as 0 or 1 each. A door or a flat beside the stair counts as a way,
    // so a stair with open floor on one side and a door on another has two and is reported.
    const int ways = Walkable(x - 1, y) + Walkable(x + 1, y) + Walkable(x, y - 1) + Walkable(x, y + 1);
    if (ways != 1) Fault(x, y, fmt::format("a stair has {} walkable neighbours, not one", ways));
  }

  // A lock must be found to be opened: a locked door that shows a wall's picture is lost among the walls.
  void CheckLocks(const MifInteractionMetadata& records) {
    for (const MifLockRecordMetadata& lock : records.Locks) {
      if (!Inside(lock.X, lock.Y) || Kind(lock.X, lock.Y) != "Door") continue;
      const std::uint16_t word = Map1(lock.X, lock.Y);
      const int entry = (word & 0x3F) - 1;
      // Code 0 gives entry -1 here; CheckWords, which runs first, has already reported such a
      // door.
      if (entry < 0 || entry >= static_cast<int>(inf_.VoxelTextureEntries.size())) continue;
      const TextureEntryMetadata& texture = inf_.VoxelTextureEntries[static_cast<std::size_t>(entry)];
      const std::int32_t frame = texture.SetIndex.value_or(0);
      if (!SampleTileShowsADoor(texture.Filename, frame).value_or(true))
        Fault(lock.X, lock.Y,
              fmt::format("locked door {:04X} shows {} frame {}, which is no door", word, texture.Filename,
                          frame));
    }
  }

  void CheckKeys(const MifInteractionMetadata& records) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const std::uint16_t word = Map1(x, y), floor = Floor(x, y);
        // Stays -1 when neither grid places a flat in the cell, and Flat then returns null.
        int index = -1;
        if (Kind(x, y) == "EntityOrFlat") index = word & 0xFF;
        if (MifParser::ClassifyWord("FLOR", floor) == "Floor" && (floor & 0xFF) != 0)
          index = (floor & 0xFF) - 1;
        const FlatEntryMetadata* flat = Flat(index);
        // An empty ItemId also compares unequal to 1, so flats without a number are skipped
        // together with those that are not keys.
        if (flat == nullptr || flat->ItemId != 1) continue;
        std::vector<const MifTriggerRecordMetadata*> here;
        for (const MifTriggerRecordMetadata& trigger : records.Triggers)
          if (trigger.X == x && trigger.Y == y) here.push_back(&trigger);
        // The size test comes first, so here[0] exists when the lambda reads it. A cell fails with
        // no trigger, with two, or with one whose text belongs to no key numbered 1 to 12.
        const bool one_key =
            here.size() == 1 && std::any_of(inf_.KeyDefinitions.begin(), inf_.KeyDefinitions.end(),
                                            [&](const InfKeyMetadata& key) {
                                              return key.TextId == here[0]->TextIndex &&
                                                     key.OriginalId >= 1 && key.OriginalId <= 12;
                                            });
        if (!one_key) Fault(x, y, "a key has exactly one trigger, naming a key text of 1 to 12");
      }
    }
  }

 private:
  std::string_view file_;
  int level_;
  const InfMetadata& inf_;
  const SampleWorldLists& world_;
  std::vector<std::string>& faults_;
  // Null until the constructor finds the layer's tag; Ready turns a null into a fault.
  const MifLayerGridMetadata* floor_ = nullptr;
  const MifLayerGridMetadata* map1_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// Parse errors and a wrong header are recorded but do not end the check, so the levels that were
// parsed are still examined.
void CheckMif(const SampleFile& file, const SampleFileSet& files, const SampleWorldLists& world,
              std::vector<std::string>& faults) {
  const MifMetadata mif = MifParser::Parse(file.Name, file.Bytes);
  for (const std::string& error : mif.Errors) faults.push_back(fmt::format("{}: {}", file.Name, error));
  if (mif.Header.Tag != "MHDR") faults.push_back(fmt::format("{}: the header is not tagged MHDR", file.Name));
  if (mif.Header.LevelCountInHeader != static_cast<int>(mif.Levels.size()))
    faults.push_back(fmt::format("{}: the header counts {} levels of {}", file.Name,
                                 mif.Header.LevelCountInHeader, mif.Levels.size()));
  std::map<int, std::map<std::string, MifLayerGridMetadata>> layers;
  // Grouped by level and tag so that LevelCheck can find FLOR and MAP1 by name. A second grid with
  // the same tag in one level would replace the first.
  for (MifLayerGridMetadata& grid : MifLayerGridExtractor::Extract(file.Bytes))
    layers[grid.LevelIndex][grid.LayerTag] = std::move(grid);
  const std::vector<MifInteractionMetadata> records = MifInteractionExtractor::Extract(file.Bytes);

  std::optional<InfMetadata> last_inf;
  // The settlements' base and block maps name no INF: the game draws them with their climate's, and every
  // climate's has the same entries.
  if (const SampleFile* inf = files.Find(SampleSettlement::LayoutInf);
      inf != nullptr && SampleSettlement::IsLayoutMap(file.Name))
    last_inf = ReadLooseInf(*inf);
  for (const MifLevelMetadata& level : mif.Levels) {
    // When a level names several INFs, the last one found is used. A missing one leaves last_inf
    // as it was, so the level is still checked if an earlier INF was read.
    for (const std::string& name : level.InfoReferences) {
      const SampleFile* inf = files.Find(name);
      if (inf == nullptr) {
        faults.push_back(
            fmt::format("{} level {}: names {}, which is missing", file.Name, level.Index, name));
      } else {
        last_inf = ReadLooseInf(*inf);
      }
    }
    // A level without INFO keeps the textures of the one before; the empty base of the random dungeons has
    // none.
    if (!last_inf) continue;
    // The [] makes an empty map for a level without grids, and Ready then reports the missing FLOR
    // and MAP1.
    LevelCheck check(file.Name, level.Index, *last_inf, world, layers[level.Index], faults);
    if (!check.Ready(mif.Header.MapWidth, mif.Header.MapHeight)) continue;
    check.CheckWords();
    if (level.Index < static_cast<int>(records.size())) {
      check.CheckKeys(records[static_cast<std::size_t>(level.Index)]);
      check.CheckLocks(records[static_cast<std::size_t>(level.Index)]);
    }
    if (level.Index == mif.Header.StartingLevelIndex && !mif.Header.StartPoints.empty()) {
      const MifStartPointMetadata& start = mif.Header.StartPoints[0];
      // A cell is 128 units wide, and the division drops the rest: X = 1344 and X = 1407 are both
      // column 10. A start at exactly (0, 0) is not checked.
      const int x = start.X / 128, y = start.Y / 128;
      // OpenCell also accepts a cell that holds a flat; the test for word 0 is what demands an
      // empty one.
      if ((start.X != 0 || start.Y != 0) && check.Inside(x, y) &&
          (!check.OpenCell(x, y) || check.Map1(x, y) != 0 ||
           MifParser::ClassifyWord("FLOR", check.Floor(x, y)) != "Floor"))
        check.Fault(x, y, "start point 0 is on plain floor");
    }
  }
}

// A wilderness template keeps its rules under each of the three climate INFs, with an open, dry rim where
// the player is put down.
void CheckWildTemplate(const SampleFile& file, const SampleFileSet& files, const SampleWorldLists& world,
                       std::vector<std::string>& faults) {
  const VuldoWildernessRmdDecodeResultV01 decoded = VuldoWildernessRmdCodecV01::Decode(LooseFileBlob(file));
  constexpr int Side = SampleWilderness::TemplateSide;
  std::map<std::string, MifLayerGridMetadata> layers;
  // Planes 0 and 1 are wrapped as the same two grids that a MIF level has, so LevelCheck can serve
  // both formats.
  for (const auto& [p, tag] : {std::pair{0, "FLOR"}, {1, "MAP1"}}) {
    const auto& words = decoded.Planes[static_cast<std::size_t>(p)].Words;
    layers[tag] = {.LayerTag = tag,
                   .Width = Side,
                   .Height = Side,
                   .WordCount = Side * Side,
                   .Words = std::vector<std::uint16_t>(words.begin(), words.end())};
  }
  // The grids stay the same while the INF changes: a word may have its texture under one climate
  // and lack it under another, so the label names the INF.
  for (const std::string_view name : SampleWilderness::InfNames) {
    const SampleFile* inf_file = files.Find(std::string(name));
    if (inf_file == nullptr) {
      faults.push_back(fmt::format("{}: drawn with {}, which is missing", file.Name, name));
      continue;
    }
    const InfMetadata inf = ReadLooseInf(*inf_file);
    // LevelCheck keeps a view of this string, not a copy, so it must live as long as `check`.
    const std::string label = fmt::format("{} with {}", file.Name, name);
    LevelCheck check(label, 0, inf, world, layers, faults);
    if (!check.Ready(Side, Side)) continue;
    check.CheckWords();
  }
  LevelCheck rim(file.Name, 0, InfMetadata{}, world, layers, faults);
  if (!rim.Ready(Side, Side)) return;
  // The rim depends on the words alone, so one pass does for the three INFs.
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      // The smallest of the four is the distance to the nearest edge, 0 for a cell on the edge
      // itself. Distances from 0 to Rim - 1 belong to the rim.
      const bool on_rim = std::min({x, y, Side - 1 - x, Side - 1 - y}) < SampleWilderness::Rim;
      if (on_rim && (rim.Map1(x, y) != 0 || MifParser::ClassifyWord("FLOR", rim.Floor(x, y)) != "Floor"))
        rim.Fault(x, y, "the rim is open, dry floor");
    }
}

}  // namespace

// An empty result means that no broken rule was found. Files are told apart by their upper-case
// extension; a name ending in ".mif" would match none of the tests.
std::vector<std::string> CheckSampleMaps(const SampleFileSet& files, const SampleWorldLists& world) {
  std::vector<std::string> faults;
  for (const SampleFile& file : files.Files()) {
    if (file.Name.ends_with(".MIF")) CheckMif(file, files, world, faults);
    if (file.Name.ends_with(".RMD")) CheckWildTemplate(file, files, world, faults);
  }
  // Every picture that an INF names is a picture of the world, or it would not be seen.
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (const SampleFile& file : files.Files()) {
    if (!file.Name.ends_with(".INF")) continue;
    const InfMetadata inf = ReadLooseInf(file);
    // Voxel textures and flats are looked up in the same way. The list is not made unique, so a
    // missing picture that stands in it twice is reported twice.
    std::vector<std::string> names = inf.VoxelTextureFilenames;
    for (const FlatEntryMetadata& flat : inf.FlatEntries) {
      // The usurper's flat names no file: the game draws him from his own animation.
      if (flat.Filename != UsurperFlatName) names.push_back(flat.Filename);
    }
    for (const std::string& name : names) {
      if (FindSamplePicture(catalog, name) == nullptr)
        faults.push_back(fmt::format("{}: picture {} is not in the catalog", file.Name, name));
    }
  }
  return faults;
}

}  // namespace vuldo
