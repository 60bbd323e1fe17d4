#include "sample/maps/wilderness.h"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "encoders/maps/inf_writer.h"
#include "encoders/rmd_template_writer.h"
#include "sample/maps/dungeon_levels.h"
#include "sample/maps/inf_kit.h"
#include "sample/maps/map_grid.h"
#include "sample/maps/settlement_kit.h"
#include "sample/sample_data.h"
#include "sample/steps.h"

namespace vuldo {
namespace {

using namespace SampleWilderness;

int EntryCount(const InfToWrite& inf) {
  int entries = static_cast<int>(inf.Floors.size());
  for (const InfTextureToWrite& t : inf.Walls) entries += t.SetCount.value_or(1);
  return entries;
}

// Adds a wall entry that must land on texture code `code`.
void AddWallAt(InfToWrite& inf, std::uint8_t code, InfTextureToWrite texture) {
  RequireSampleData(EntryCount(inf) + 1 == code, "wilderness INF",
                    fmt::format("{} is not at code {}", texture.Filename, code));
  inf.Walls.push_back(std::move(texture));
}

InfToWrite WildernessInf(char climate) {
  InfToWrite inf;
  for (const std::string& name : SampleSettlement::GroundPictures(climate))
    inf.Floors.push_back({.Filename = name});
  const std::string prefix = climate == 'M' ? "T_" : climate == 'D' ? "TZ" : "";
  AddWallAt(inf, Code::Hedge, {.Filename = prefix + "NHEDGE.IMG"});
  inf.Walls.push_back({.Filename = "SWATER.IMG", .SpecialKeys = {"*WETCHASM"}});
  AddWallAt(inf, Code::Farmhouse, {.Filename = "WALLA.SET", .SetCount = 3});
  AddWallAt(inf, Code::Ruin, {.Filename = "WALLB.SET", .SetCount = 5});
  AddWallAt(inf, Code::Hall, {.Filename = "WALLD.SET", .SetCount = 5});
  for (const WildDoor& door : Doors)
    AddWallAt(inf, door.Code,
              {.Filename = std::string(door.Picture), .SpecialKeys = {fmt::format("*MENU:{}", door.Slot)}});
  // Codes up to the gate are used by no template; they still draw as wall.
  while (EntryCount(inf) + 1 < Code::RightGate) inf.Walls.push_back({.Filename = "WALL_D05.IMG"});
  AddWallAt(inf, Code::RightGate, {.Filename = prefix + "DRGT.IMG"});
  AddWallAt(inf, Code::LeftGate, {.Filename = prefix + "DLGT.IMG"});
  AddWallAt(inf, Code::TownWall, {.Filename = "WALLB.SET", .Ceiling = InfCeilingToWrite{.Height = 100}});

  const bool desert = climate == 'D';
  inf.Flats.assign(Flat::Count, InfFlatToWrite{.Filename = "BUSH1.IMG"});
  // Trees collide (0x01); some are half as large again (0x40), one three times as large (0x04).
  constexpr std::array<std::int32_t, 4> TreeProperties = {0x01, 0x41, 0x01, 0x05};
  for (int i = 0; i < 4; ++i)
    inf.Flats[static_cast<std::size_t>(Flat::Tree + i)] = {
        .Filename = desert ? fmt::format("PALM{}.IMG", i % 2 + 1) : fmt::format("TREE{}.IMG", i + 1),
        .Properties = TreeProperties[static_cast<std::size_t>(i)]};
  inf.Flats[Flat::Palm] = {.Filename = "PALM1.IMG", .Properties = 0x01};
  inf.Flats[Flat::Palm + 1] = {.Filename = "PALM2.IMG", .Properties = 0x41};
  inf.Flats[Flat::Bush] = {.Filename = desert ? "ROCK1.IMG" : "BUSH1.IMG"};
  inf.Flats[Flat::Rock] = {.Filename = "ROCK1.IMG"};
  inf.Flats[Flat::Equipment] = {.Filename = "EQUIPMEN.IMG", .ItemId = 3};
  inf.Flats[Flat::Lamp] = {.Filename = "LAMP1.IMG", .LightIntensity = 3};
  inf.Flats[Flat::Well] = {.Filename = "WELL1.IMG"};
  inf.Flats[Flat::Barrel] = {.Filename = "BARREL1.IMG"};
  inf.Flats[Flat::Statue] = {.Filename = "STATUE1.IMG"};
  inf.Flats[Flat::Tomb] = {.Filename = "TOMB1.IMG"};
  inf.Flats[Flat::Boat] = {.Filename = "BOATQURT.IMG"};
  inf.Flats[Flat::DenMouth] = {.Filename = "DENMOUTH.IMG"};
  // Outdoors: no footsteps.
  inf.Sounds = SampleIndoorSounds();
  inf.Sounds.erase(0);
  return inf;
}

using SampleWords::Floor;
using SampleWords::Map1Flat;
using SampleWords::Wall;

constexpr int Side = TemplateSide;
constexpr std::uint16_t RoadFloor = Floor(SampleSettlement::Ground::Road);
constexpr std::uint16_t FieldFloor = Floor(SampleSettlement::Ground::Field);
constexpr std::uint16_t WaterFloor = Floor(SampleSettlement::WaterEntry);

// The templates the game draws most (four in ten blocks of the land): meadows and woods. The others hold
// farms, ruins, ponds, wayside buildings and dens.
constexpr std::array<int, 24> CountryTemplates = {5,  6,  11, 12, 13, 14, 20, 24, 26, 28, 29, 32,
                                                  33, 34, 35, 39, 42, 43, 44, 45, 46, 47, 48, 49};

enum class Scene : std::uint8_t { Meadow, Wood, Farm, Ruin, Pond, Wayside, Den, Marsh };

struct Template {
  SampleMapLevel Layers{Side, Side};
  std::vector<std::uint16_t> Map2 = std::vector<std::uint16_t>(Side * Side, 0);
  int Flats = 0;

  bool Inside(int x, int y) const { return x >= Rim && y >= Rim && x < Side - Rim && y < Side - Rim; }
  bool Free(int x, int y) {
    return Inside(x, y) && Layers.Map1At(x, y) == 0 && Layers.FloorAt(x, y) != WaterFloor;
  }
  // A flat on a free cell, while the template has room for one.
  void PutFlat(int x, int y, std::uint8_t flat) {
    if (Flats >= MostFlats || !Free(x, y)) return;
    Layers.Map1At(x, y) = Map1Flat(flat);
    ++Flats;
  }
  // The boat, on a water cell that nothing else holds.
  void PutBoat(int x, int y) {
    if (Flats >= MostFlats || !Inside(x, y) || Layers.Map1At(x, y) != 0 || Layers.FloorAt(x, y) != WaterFloor)
      return;
    Layers.Map1At(x, y) = Map1Flat(Flat::Boat);
    ++Flats;
  }
  bool AreaFree(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (!Free(x, y)) return false;
    return true;
  }
};

// A road across the template from rim to rim, along x at row `y`, two cells wide.
void DrawRoad(Template& t, int y) {
  for (int x = 0; x < Side; ++x) t.Layers.FloorAt(x, y) = t.Layers.FloorAt(x, y + 1) = RoadFloor;
}

void ScatterFlats(Template& t, SampleRandom& random, int count, std::span<const std::uint8_t> flats) {
  for (int i = 0; i < count; ++i) {
    const int x = static_cast<int>(random.Between(Rim, Side - Rim - 1));
    const int y = static_cast<int>(random.Between(Rim, Side - Rim - 1));
    t.PutFlat(x, y, random.Pick(flats));
  }
}

// A clump of trees round (cx, cy), loose enough that one can walk between them: no tree beside another.
void Grove(Template& t, SampleRandom& random, int cx, int cy, int radius) {
  const auto tree = [&](int x, int y) {
    return t.Inside(x, y) && (t.Layers.Map1At(x, y) & 0xFF00) == 0x8000 && (t.Layers.Map1At(x, y) & 0xFF) < 4;
  };
  for (int y = cy - radius; y <= cy + radius; ++y)
    for (int x = cx - radius; x <= cx + radius; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius && random.Chance(22) &&
          !tree(x - 1, y) && !tree(x + 1, y) && !tree(x, y - 1) && !tree(x, y + 1))
        t.PutFlat(x, y, static_cast<std::uint8_t>(Flat::Tree + random.Below(4)));
}

// One of the `variants` codes from `code`. The ruins' and the halls' stone leaves out its third picture,
// which is drawn as a door, so that no wall reads as a way in.
std::uint8_t Shade(SampleRandom& random, std::uint8_t code, int variants) {
  constexpr int StoneDoor = 2;
  const bool stone = code == Code::Ruin || code == Code::Hall;
  const auto pick =
      static_cast<int>(random.Below(static_cast<std::uint64_t>(stone ? variants - 1 : variants)));
  return static_cast<std::uint8_t>(code + pick + (stone && pick >= StoneDoor ? 1 : 0));
}

// A solid building of wall code `code` (a style of `variants` codes) in the box, with the door word `door`
// (0 for none) in the middle of its south side, whose open cell in front is kept clear. Tall ones carry an
// upper storey on MAP2.
void Building(Template& t, SampleRandom& random, int x0, int y0, int w, int h, std::uint8_t code,
              int variants, std::uint8_t door, bool tall) {
  const std::uint8_t wall = Shade(random, code, variants);
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      t.Layers.Map1At(x, y) = Wall(wall);
      if (tall) t.Map2[static_cast<std::size_t>(y * Side + x)] = Wall(wall);
    }
  if (door == 0) return;
  const int dx = x0 + w / 2, dy = y0 + h - 1;
  t.Layers.Map1At(dx, dy) = Wall(door);
  t.Layers.FloorAt(dx, dy + 1) = RoadFloor;
  t.PutFlat(dx + 1, dy + 1, Flat::Lamp);
}

// A pool of water in an ellipse of half-widths rx, ry (at most the widest water), on free ground only.
void Pool(Template& t, int cx, int cy, int rx, int ry) {
  // Pools never touch, so that no water is wider than one pool.
  if (!t.AreaFree(cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1)) return;
  for (int y = cy - ry; y <= cy + ry; ++y)
    for (int x = cx - rx; x <= cx + rx; ++x) {
      const double u = static_cast<double>(x - cx) / rx, v = static_cast<double>(y - cy) / ry;
      if (u * u + v * v <= 1.0 && t.Free(x, y)) t.Layers.FloorAt(x, y) = WaterFloor;
    }
}

constexpr std::uint8_t Country[] = {Flat::Bush, Flat::Bush, Flat::Rock, Flat::Tree, Flat::Tree + 2};

// A template being drawn, with the row of its road where it has one.
struct SceneDraw {
  Template& T;
  SampleRandom& Random;
  int Road = 0;
  bool HasRoad = false;

  // A free box of w x h inside the rim, off the road, with a free cell round it; false after 40 draws.
  bool FreeBox(int w, int h, int& x0, int& y0) const {
    for (int tries = 0; tries < 40; ++tries) {
      x0 = static_cast<int>(Random.Between(Rim + 2, Side - Rim - 3 - w));
      y0 = static_cast<int>(Random.Between(Rim + 2, Side - Rim - 4 - h));
      if (T.AreaFree(x0 - 1, y0 - 1, x0 + w, y0 + h + 1) && (!HasRoad || y0 + h + 1 < Road || y0 > Road + 2))
        return true;
    }
    return false;
  }
};

void DrawMeadow(const SceneDraw& d) {
  Template& t = d.T;
  SampleRandom& random = d.Random;
  for (int g = 0; g < 2; ++g)
    Grove(t, random, static_cast<int>(random.Between(12, 52)), static_cast<int>(random.Between(12, 52)), 4);
  ScatterFlats(t, random, 30, Country);
}

void DrawWood(const SceneDraw& d) {
  Template& t = d.T;
  SampleRandom& random = d.Random;
  for (int g = 0; g < 5; ++g)
    Grove(t, random, static_cast<int>(random.Between(10, 54)), static_cast<int>(random.Between(10, 54)),
          static_cast<int>(random.Between(5, 8)));
  ScatterFlats(t, random, 10, Country);
}

// Fields in long furrows behind a hedge with a gap, and the farmhouse.
void DrawFarm(const SceneDraw& d) {
  Template& t = d.T;
  SampleRandom& random = d.Random;
  const int fx = static_cast<int>(random.Between(8, 26)),
            fy = d.HasRoad ? (d.Road > 32 ? 8 : d.Road + 6) : 10;
  const int fw = 22, fh = 16;
  for (int y = fy; y < fy + fh; ++y)
    for (int x = fx; x < fx + fw; ++x) {
      const bool edge = y == fy || x == fx || y == fy + fh - 1 || x == fx + fw - 1;
      if (edge && x != fx + fw / 2)
        t.Layers.Map1At(x, y) = Wall(Code::Hedge);
      else if (!edge)
        t.Layers.FloorAt(x, y) = FieldFloor;
    }
  int x0 = 0, y0 = 0;
  if (d.FreeBox(6, 4, x0, y0)) Building(t, random, x0, y0, 6, 4, Code::Farmhouse, 3, 0, false);
  if (d.FreeBox(3, 3, x0, y0)) Building(t, random, x0, y0, 3, 3, Code::Farmhouse, 3, 0, false);
  ScatterFlats(t, random, 12, std::array<std::uint8_t, 3>{Flat::Barrel, Flat::Bush, Flat::Tree});
}

// Broken walls of an old hall, with a tomb and a statue among them.
void DrawRuin(const SceneDraw& d) {
  Template& t = d.T;
  SampleRandom& random = d.Random;
  for (int w = 0; w < 6; ++w) {
    const int x = static_cast<int>(random.Between(10, 50)), y = static_cast<int>(random.Between(10, 50));
    const bool along_x = random.Chance(50);
    const int length = static_cast<int>(random.Between(2, 6));
    const std::uint8_t code = Shade(random, Code::Ruin, 5);
    for (int i = 0; i < length; ++i) {
      const int cx = along_x ? x + i : x, cy = along_x ? y : y + i;
      if (t.Free(cx, cy) && t.Layers.FloorAt(cx, cy) != RoadFloor) t.Layers.Map1At(cx, cy) = Wall(code);
    }
  }
  ScatterFlats(t, random, 14, std::array<std::uint8_t, 4>{Flat::Rock, Flat::Statue, Flat::Tomb, Flat::Bush});
}

// A pond, or a marsh of six pools, away from the road.
void DrawPools(const SceneDraw& d, bool marsh) {
  Template& t = d.T;
  SampleRandom& random = d.Random;
  const int road = d.Road;
  const int pools = marsh ? 6 : 1;
  for (int p = 0; p < pools; ++p) {
    const int cx = static_cast<int>(random.Between(14, 50));
    const int cy = static_cast<int>(
        d.HasRoad ? (road > 32 ? random.Between(12, road - 8) : random.Between(road + 10, 50))
                  : random.Between(14, 50));
    const int rx = static_cast<int>(random.Between(3, WidestWater / 2 - 1));
    const int ry = static_cast<int>(random.Between(3, WidestWater / 2 - 1));
    Pool(t, cx, cy, rx, ry);
    // A boat afloat at the south shore of the first pool, boarded from the bank: on dry ground it would
    // sink into it and hide behind the ground's edge.
    if (p == 0 && marsh) t.PutBoat(cx, cy + ry);
  }
  ScatterFlats(t, random, marsh ? 40 : 20, std::array<std::uint8_t, 3>{Flat::Bush, Flat::Tree, Flat::Palm});
}

// One of the five places one may enter, by turns, with a garden of its own.
void DrawWayside(const SceneDraw& d, int serial) {
  Template& t = d.T;
  SampleRandom& random = d.Random;
  const WildDoor& door = Doors[static_cast<std::size_t>(serial % 5)];
  const bool tower = door.Slot == 5;
  const int w = tower ? 4 : 7, h = tower ? 4 : 5;
  int x0 = 0, y0 = 0;
  if (d.FreeBox(w, h, x0, y0)) {
    const std::uint8_t style = door.Slot == 1 || door.Slot == 4 ? Code::Ruin : Code::Hall;
    Building(t, random, x0, y0, w, h, style, 5, door.Code, tower || door.Slot == 4);
    Grove(t, random, x0 + w + 6, y0 + h / 2, 3);
  }
  if (d.FreeBox(4, 3, x0, y0)) Building(t, random, x0, y0, 4, 3, Code::Farmhouse, 3, 0, false);
  ScatterFlats(t, random, 16, Country);
}

// A rocky knoll: a mouth in the ground, or a door in the rock.
void DrawDen(const SceneDraw& d, int serial) {
  Template& t = d.T;
  SampleRandom& random = d.Random;
  int x0 = 0, y0 = 0;
  if (serial % 2 == 0) {
    const int x = static_cast<int>(random.Between(16, 48)), y = static_cast<int>(random.Between(16, 48));
    t.PutFlat(x, y, Flat::DenMouth);
    for (const SampleCell c :
         {SampleCell{-2, 0}, SampleCell{2, 0}, SampleCell{0, -2}, SampleCell{-2, -2}, SampleCell{2, -2}})
      t.PutFlat(x + c.X, y + c.Y, Flat::Rock);
  } else if (d.FreeBox(5, 4, x0, y0)) {
    Building(t, random, x0, y0, 5, 4, Code::Ruin, 5, Code::DenDoor, false);
  }
  ScatterFlats(t, random, 18, Country);
}

Template DrawTemplate(SampleRandom& random, Scene scene, int serial) {
  Template t;
  const int road = static_cast<int>(random.Between(12, 50));
  const bool has_road = scene != Scene::Wood && scene != Scene::Marsh && random.Chance(60);
  if (has_road) DrawRoad(t, road);
  const SceneDraw draw{.T = t, .Random = random, .Road = road, .HasRoad = has_road};
  switch (scene) {
    case Scene::Meadow:
      DrawMeadow(draw);
      break;
    case Scene::Wood:
      DrawWood(draw);
      break;
    case Scene::Farm:
      DrawFarm(draw);
      break;
    case Scene::Ruin:
      DrawRuin(draw);
      break;
    case Scene::Pond:
    case Scene::Marsh:
      DrawPools(draw, scene == Scene::Marsh);
      break;
    case Scene::Wayside:
      DrawWayside(draw, serial);
      break;
    case Scene::Den:
      DrawDen(draw, serial);
      break;
  }
  return t;
}

std::vector<std::uint16_t> Planes(const Template& t) {
  std::vector<std::uint16_t> words = t.Layers.Floor;
  words.insert(words.end(), t.Layers.Map1.begin(), t.Layers.Map1.end());
  words.insert(words.end(), t.Map2.begin(), t.Map2.end());
  return words;
}

}  // namespace

std::string SampleWilderness::WildTemplateName(int number) { return fmt::format("WILD{:03}.RMD", number); }

void AddWilderness(SampleContext& context) {
  for (std::size_t i = 0; i < InfNames.size(); ++i)
    context.Files.AddText(std::string(InfNames[i]), WriteInf(WildernessInf(SampleSettlement::Climates[i])));

  const std::vector<std::uint16_t> grass(RmdWordCount, 0);
  for (int n = 1; n <= RawTemplates; ++n) context.Files.Add(WildTemplateName(n), WriteRawRmdTemplate(grass));
  constexpr std::array<Scene, 5> Others = {Scene::Farm, Scene::Ruin, Scene::Pond, Scene::Wayside, Scene::Den};
  int other = 0, country = 0;
  for (int n = RawTemplates + 1; n <= TemplateCount; ++n) {
    SampleRandom random = context.Random(WildTemplateName(n));
    Scene scene = Scene::Marsh;
    int serial = 0;
    if (std::find(CountryTemplates.begin(), CountryTemplates.end(), n) != CountryTemplates.end()) {
      scene = country % 2 == 0 ? Scene::Meadow : Scene::Wood;
      serial = country++;
    } else if (n != MarshTemplate) {
      scene = Others[static_cast<std::size_t>(other % 5)];
      serial = other++ / 5;
    }
    context.Files.Add(WildTemplateName(n),
                      WriteRunCodedRmdTemplate(Planes(DrawTemplate(random, scene, serial))));
  }
}

}  // namespace vuldo
