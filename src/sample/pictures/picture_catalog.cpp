/*
 * Builds the fixed list of picture entries for the sample world and finds an entry by name.
 * MakeSamplePictureCatalog creates the vector, wraps it in a CatalogBuilder and hands that to
 * eight group functions, which append to it in turn. Nothing is painted or encoded here: an entry
 * only stores a pointer to its painter. A group adds an entry with its basic facts, then sets
 * painter, offsets, palette flag or place through the returned reference. That reference points
 * into the growing vector, so it must be finished with before the next entry is added. Groups that
 * give a whole run one painter note the count first and revisit the run by index.
 */
#include "sample/pictures/picture_catalog.h"

#include <array>

#include <fmt/core.h>

#include "base/text/case.h"
#include "sample/maps/settlement_kit.h"
#include "sample/pictures/painters.h"
#include "source/codecs/still_images.h"

namespace vuldo {
namespace {

using Kind = SamplePictureKind;

// Appends entries to a vector that it does not own. The helpers differ only in which kind, size
// and encoding they choose before they reach Add, so a new sort of picture can be added as another
// thin wrapper.
class CatalogBuilder {
 public:
  // Keeps a reference, not a copy, so the vector must outlive the builder.
  explicit CatalogBuilder(std::vector<SamplePictureEntry>& entries) : entries_(entries) {}

  // Fields that are not parameters keep the defaults of the entry: null painter, offsets 0, item
  // -1, archive placement. The returned reference is valid only until the next Add, because
  // emplace_back may move the entries to new storage.
  SamplePictureEntry& Add(std::string name, Kind kind, std::int32_t width, std::int32_t height,
                          std::int32_t frames = 1, std::int32_t encoding = 0) {
    SamplePictureEntry& entry = entries_.emplace_back();
    entry.Name = std::move(name);
    entry.Kind = kind;
    entry.Width = width;
    entry.Height = height;
    entry.Frames = frames;
    entry.Encoding = encoding;
    return entry;
  }
  // A picture with a header under type 4 or, for large pictures, type 8.
  SamplePictureEntry& Img(std::string name, std::int32_t width, std::int32_t height) {
    // The limit is exclusive: STALL1.IMG at 100 × 80 is exactly 8000 pixels and gets type 4, while
    // DENMOUTH.IMG at 110 × 90 is 9900 and gets type 8. Changing a picture's size can therefore
    // change its compression too.
    return Add(std::move(name), Kind::Img, width, height, 1, width * height > 8000 ? 8 : 4);
  }
  // A 64 × 64 tile stored raw.
  SamplePictureEntry& Tile(std::string name) { return Add(std::move(name), Kind::RawImg, 64, 64); }
  // One of the members read raw at their own size.
  SamplePictureEntry& RawMember(const std::string& name) {
    // The size is taken from the codec's own table of raw members rather than repeated here, so
    // the entry cannot disagree with it.
    const auto raw = VuldoRuntimeVisualCodecsV01::FindRawImgOverride(name);
    // The name must be in that table. The check has to come before raw is dereferenced in the next
    // statement.
    RequireArgument(raw.has_value(), "name");
    return Add(name, Kind::RawImg, raw->Width, raw->Height);
  }
  // At 320 × 200 this is 64000 pixels, so a screen gets type 8 from Img.
  SamplePictureEntry& Screen(std::string name) { return Img(std::move(name), 320, 200); }
  SamplePictureEntry& Flat(std::string name, std::int32_t width, std::int32_t height, std::int32_t item,
                           std::uint8_t properties = 0) {
    // A flat is an Img entry plus its map data, so its compression follows from its size as well.
    // A flat of another kind has to go through Add and set FlatItem itself, as the DFA things in
    // AddTexturesAndScenery do.
    SamplePictureEntry& entry = Img(std::move(name), width, height);
    entry.FlatItem = item;
    entry.FlatProperties = properties;
    return entry;
  }

  std::size_t Count() const { return entries_.size(); }
  // No bounds check: the index must be below Count(). Callers loop by index instead of holding
  // references because an index stays right when the vector reallocates.
  SamplePictureEntry& At(std::size_t index) { return entries_[index]; }

 private:
  std::vector<SamplePictureEntry>& entries_;
};

// A picture file's name (a film's without its ending) and how many frames it holds.
struct FrameCount {
  // Films stores bare names and AddFilms appends ".FLC"; the RoomWalls and Workers tables use this
  // same type with the ending already in the name.
  const char* Name;
  std::int32_t Frames;
};

// The counts go into the entries unchanged, and a painting for a film must supply that many
// frames. Changing a number here means changing what PaintFilm delivers for that name.
constexpr std::array<FrameCount, 17> Films = {{
    {"AFLC2", 31},
    {"UMBRXVSN", 32},
    {"END01", 22},
    {"END02", 56},
    {"INTRO", 77},
    {"KESSOK", 29},
    {"KESSKDTH", 59},
    {"KSOKSHLD", 18},
    {"KING", 91},
    {"MORPH", 28},
    {"NUKSKDTH", 63},
    {"NUKING", 18},
    {"SCROLL", 51},
    {"STAFF", 32},
    {"VISION", 21},
    {"WALK", 391},
    {"WARHAFT", 19},
}};

struct PictureSize {
  std::int32_t Width;
  std::int32_t Height;
};

// Each creature's frame size, in the order of the world's stems: a rat some 25 pixels tall, a goblin 57, a
// person 85, the great ones taller, at most 128. An upright one's frame has room above its head for the
// weapon it raises to strike.
constexpr std::array<PictureSize, SampleCreatureCount> CreatureSizes = {{
    {44, 26},  {48, 72},  {56, 96},  {64, 48},  {64, 48}, {60, 100}, {52, 96},  {80, 128},
    {72, 44},  {54, 88},  {68, 52},  {56, 100}, {54, 90}, {84, 128}, {60, 96},  {40, 44},
    {80, 116}, {84, 118}, {84, 128}, {84, 128}, {60, 94}, {56, 90},  {58, 106}, {72, 128},
}};

// Index in the world's stems of the two creatures with their own frame counts.
constexpr int RatCreature = 0;
// These indices also pick rows of CreatureSizes: 0 is the 44 × 26 frame, 15 the 40 × 44 one, 23
// the 72 × 128 one. If the order of the stems changes, the size table and these three constants
// must change with it.
constexpr int HomunculusCreature = 15;
// The last creature, the villain, has no DFA of its own.
constexpr int VillainCreature = 23;

// The flats here take the fixed item numbers 1 to 8. The later flats count up from 20, so 9 to 19
// are free for more flats in this group without a clash.
void AddStartingDungeon(CatalogBuilder& add) {
  add.Add("FLOORA.SET", Kind::Set, 64, 64, 4).Painter = PaintDungeonTiles;
  add.Add("FLOORB.SET", Kind::Set, 64, 64, 4).Painter = PaintDungeonTiles;
  add.Add("WALLA.SET", Kind::Set, 64, 64, 3).Painter = PaintDungeonTiles;
  // Held in a named reference because two fields are set after the add. Unlike the other three
  // wall and floor sets here, this one is placed as a loose file instead of in the archive.
  SamplePictureEntry& last_walls = add.Add("WALLB.SET", Kind::Set, 64, 64, 5);
  last_walls.Place = SampleFilePlace::Loose;
  last_walls.Painter = PaintDungeonTiles;
  for (const char* name : {"WALL_D05.IMG", "SWATER.IMG", "GATE.IMG", "SCELL.IMG"}) {
    add.Tile(name).Painter = PaintDungeonTiles;
  }
  add.Flat("KEY.IMG", 21, 7, 1).Painter = PaintDungeonFlats;
  add.Flat("EQUIPMEN.IMG", 84, 72, 2).Painter = PaintDungeonFlats;
  add.Flat("TREASRE2.IMG", 87, 31, 3).Painter = PaintDungeonFlats;
  add.Flat("BAGAGE1.IMG", 97, 49, 4).Painter = PaintDungeonFlats;
  add.Flat("ROOTS1.IMG", 34, 76, 5).Painter = PaintDungeonFlats;
  add.Flat("ROOTS2.IMG", 36, 88, 6).Painter = PaintDungeonFlats;
  add.Flat("CHAINS1.IMG", 25, 61, 7).Painter = PaintDungeonFlats;
  add.Flat("CHAINS2.IMG", 28, 86, 8).Painter = PaintDungeonFlats;
  add.Add("WATERANI.RCI", Kind::Rci, 320, 100, 5).Painter = PaintDungeonFlats;
  add.Add("LAVAANI.RCI", Kind::Rci, 320, 100, 5).Painter = PaintDungeonFlats;
}

// Mixes three ways of adding: RawMember where the codec knows the size, Screen and Img where the
// compression follows from the size, and Add where kind or encoding must be given outright.
void AddScreens(CatalogBuilder& add) {
  add.RawMember("P1.IMG").Painter = PaintHud;
  add.RawMember("SLIDER.IMG").Painter = PaintHud;
  for (const char* name : {"VULDORW.IMG", "DITHER.IMG", "DITHER2.IMG"})
    add.RawMember(name).Painter = PaintScreens;
  add.RawMember("UPDOWN.IMG").Painter = PaintScreens;
  for (const char* name : {"CITY.IMG", "TOWN.IMG", "VILLAGE.IMG", "DUNGEON.IMG"})
    add.RawMember(name).Painter = PaintWorldMapPictures;
  // Goes through Add to force encoding 0; Img would pick type 4 for 38 × 17 pixels.
  add.Add("COMPASS.IMG", Kind::Img, 38, 17, 1, 0).Painter = PaintHud;
  add.Add("STATUS.CIF", Kind::Cif, 40, 29, 5, 4).Painter = PaintScreens;
  add.Add("ARROWS.CIF", Kind::Cif, 320, 147, 9, 4).Painter = PaintHud;
  // Despite its ending this is Kind::Raw, not Cif: nine 20 × 20 frames back to back with no
  // headers, so its encoding stays 0.
  add.Add("PARCH.CIF", Kind::Raw, 20, 20, 9).Painter = PaintScreens;
  add.Add("SCROLL.CIF", Kind::Cif, 78, 46, 1, 0).Painter = PaintOpening;
  add.Screen("MENU.IMG").Painter = PaintScreens;
  SamplePictureEntry& creation = add.Screen("STARTGAM.MNU");
  creation.EmbeddedPalette = true;
  creation.Painter = PaintMapAndSaveScreens;
  add.Img("POPUP2.IMG", 200, 123).Painter = PaintScreens;
  add.Screen("LOADSAVE.IMG").Painter = PaintMapAndSaveScreens;
  add.Screen("LOGBOOK.IMG").Painter = PaintScreens;
  // Encoding 0 again needs Add, since Img would give 200 × 100 = 20000 pixels type 8.
  SamplePictureEntry& newpop = add.Add("NEWPOP.IMG", Kind::Img, 200, 100, 1, 0);
  newpop.XOffset = 56;
  newpop.YOffset = 10;
  newpop.Painter = PaintScreens;
  // The pause screen is laid over the whole view at (0, 0), where its buttons are.
  add.Screen("OP.IMG").Painter = PaintScreens;
  add.Screen("EQUIP.IMG").Painter = PaintScreens;
  add.Screen("CHARSTAT.IMG").Painter = PaintScreens;
  SamplePictureEntry& bonus = add.Img("BONUS.IMG", 96, 24);
  bonus.Painter = PaintScreens;
  bonus.XOffset = 45;
  bonus.YOffset = 109;
  for (const char* name : {"SPELLMKR.IMG", "CHARSPEL.IMG"}) {
    SamplePictureEntry& sheet = add.Screen(name);
    sheet.EmbeddedPalette = true;
    sheet.Painter = PaintSpellSheets;
  }
  SamplePictureEntry& automap = add.Screen("AUTOMAP.IMG");
  automap.EmbeddedPalette = true;
  automap.Painter = PaintMapAndSaveScreens;
  SamplePictureEntry& continent = add.Screen("VELMARRA.MNU");
  continent.EmbeddedPalette = true;
  continent.Painter = PaintContinent;
  for (const char* name : {"CORVATH", "SUNDRAL", "FRELUND", "QELDMOOR", "PELLUCIA", "LIRRAFEN", "KHAROUN",
                           "VOSSMERE", "CASTREL"}) {
    add.Screen(std::string(name) + ".IMG").Painter = PaintWorldMapPictures;
  }
  add.Add("MAPOUT.CIF", Kind::Cif, 16, 11, 4, 2).Painter = PaintWorldMapPictures;
  add.Add("MAPBLINK.CIF", Kind::Cif, 16, 11, 4, 2).Painter = PaintWorldMapPictures;
  add.Add("OUTPROV.CIF", Kind::Cif, 72, 12, 9, 2).Painter = PaintWorldMapPictures;
  add.Screen("TITLE.IMG").Painter = PaintScreens;
  add.Screen("QUOTE.IMG").Painter = PaintOpening;
  for (int i = 1; i <= 3; ++i) {
    SamplePictureEntry& page = add.Screen(fmt::format("SCROLL0{}.IMG", i));
    // Only SCROLL03.IMG carries a palette of its own; the flag is false for the first two pages.
    page.EmbeddedPalette = i == 3;
    page.Painter = PaintOpening;
  }
  for (int i = 1; i <= 9; ++i) add.Screen(fmt::format("INTRO0{}.IMG", i)).Painter = PaintOpening;
  for (int i = 0; i <= 7; ++i) add.Screen(fmt::format("STORY{}.IMG", i)).Painter = PaintStoryPlaces;
}

void AddHeadsAndDolls(CatalogBuilder& add) {
  for (int race = 0; race < 8; ++race) {
    // The sheet's heads reach from where the screens draw each one to the far corner of the head box.
    add.Add(fmt::format("FACES1{}.CIF", race), Kind::Cif, 45, 36, 10, 4).Painter = PaintHeads;
    add.Add(fmt::format("FACESF1{}.CIF", race), Kind::Cif, 41, 34, 10, 4).Painter = PaintHeads;
    add.Add(fmt::format("FACES0{}.CIF", race), Kind::Cif, 40, 29, 10, 4).Painter = PaintHeads;
    add.Add(fmt::format("FACESF0{}.CIF", race), Kind::Cif, 40, 29, 10, 4).Painter = PaintHeads;
  }
  // A second pass over the races, so the head sheets of all eight come before the bodies in the
  // catalog order. Merging the two loops would change that order.
  for (int race = 0; race < 8; ++race) {
    for (const char* stem : {"CHARBK0", "CHRBKF0"}) {
      SamplePictureEntry& body = add.Screen(fmt::format("{}{}.IMG", stem, race));
      // Both bodies of race 1, CHARBK01.IMG and CHRBKF01.IMG, embed a palette; those of the other
      // seven races do not.
      body.EmbeddedPalette = race == 1;
      body.Painter = PaintDollBodies;
    }
  }
  // A garment or helmet picture with its size and the place where its top left corner is drawn.
  struct Piece {
    const char* Name;
    PictureSize Size;
    std::int32_t X;
    std::int32_t Y;
  };
  // Offset plus size stays within a 320 × 200 screen for these eight: MPANTS.IMG covers columns
  // 228 to 281 and rows 96 to 179. Keep that true when a size or offset is changed. They are all
  // under 8000 pixels, so Img gives them type 4.
  constexpr std::array<Piece, 8> Pieces = {{
      {"MSSHIRT.IMG", {78, 62}, 216, 42},
      {"MRSHIRT.IMG", {78, 76}, 216, 42},
      {"MPANTS.IMG", {54, 84}, 228, 96},
      {"FSSHIRT.IMG", {78, 60}, 210, 40},
      {"FRSHIRT.IMG", {78, 76}, 210, 40},
      {"FPANTS.IMG", {56, 86}, 221, 94},
      {"0SLVHELM.IMG", {34, 26}, 241, 8},
      {"1SLVHELM.IMG", {34, 26}, 232, 5},
  }};
  for (const Piece& piece : Pieces) {
    SamplePictureEntry& entry = add.Img(piece.Name, piece.Size.Width, piece.Size.Height);
    entry.XOffset = piece.X;
    entry.YOffset = piece.Y;
    entry.Painter = PaintDollBodies;
  }
  add.Add("0EQUIP.CIF", Kind::Cif, 148, 200, 43, 4).Painter = PaintEquipmentLayers;
  add.Add("1EQUIP.CIF", Kind::Cif, 148, 200, 43, 4).Painter = PaintEquipmentLayers;
}

// Adds wall sets and tiles first, then the numbered flats, then boats, distant land and sky. The
// outdoor tile names come from the settlement kit, so a name added to that list gains its tile
// here without an edit, but must not repeat one already in the catalog.
void AddTexturesAndScenery(CatalogBuilder& add) {
  constexpr std::array<FrameCount, 8> RoomWalls = {{
      {"WALLD.SET", 5},
      {"DWB01.SET", 2},
      {"INTA.SET", 3},
      {"INTB.SET", 3},
      {"INTC.SET", 2},
      {"NOBD.SET", 2},
      {"TAVA.SET", 3},
      {"TAVB.SET", 3},
  }};
  for (const FrameCount& set : RoomWalls)
    add.Add(set.Name, Kind::Set, 64, 64, set.Frames).Painter = PaintDungeonTiles;
  // The settlements' house fronts, each storey with its window.
  add.Add("WALLH.SET", Kind::Set, 64, 64, 3).Painter = PaintDungeonTiles;
  for (const char* name : {"EQ_DOOR.IMG", "TAV_DOOR.IMG", "MU_DOOR.IMG", "TEP_DOOR.IMG", "BS_CDOOR.IMG",
                           "DCAS6.IMG", "STAIRUP.IMG", "STAIRDWN.IMG", "TABLE.IMG", "TABLETOP.IMG",
                           "COUNTER.IMG", "CRYPTDR.IMG", "TOWERDR.IMG", "DENDOOR.IMG"}) {
    add.Tile(name).Painter = PaintDungeonTiles;
  }
  for (const char* name : {"DLGT.IMG", "DRGT.IMG", "T_DLGT.IMG", "T_DRGT.IMG", "DLGTD.IMG", "DRGTD.IMG",
                           "TZDLGT.IMG", "TZDRGT.IMG", "MGATE.IMG", "BK01PAL.IMG", "BK02PAL.IMG"}) {
    add.Tile(name).Painter = PaintGates;
  }
  // The ground and hedges of the settlements and the wilderness, with their rain and snow faces.
  for (std::string_view name : SampleSettlement::OutdoorPictureNames())
    add.Tile(std::string(name)).Painter = PaintOutdoorGround;
  // One counter numbers the flats in the order they are added: TEQ.IMG is 20, the trees 24 to 27,
  // the palms 28 and 29, TOMB1.IMG 42, the Things 43 to 52 and the four DFA files 53 to 56.
  // Inserting a flat in the middle shifts the number of every flat after it; adding one after
  // FIREGEM.DFA shifts none.
  std::int32_t item = 20;
  for (const char* name : {"TEQ.IMG", "TTAV.IMG", "TMU.IMG", "TTEP.IMG"})
    add.Flat(name, 48, 40, item++).Painter = PaintOutdoorFlats;
  for (int i = 1; i <= 4; ++i)
    add.Flat(fmt::format("TREE{}.IMG", i), 96, 180, item++, 0x40).Painter = PaintOutdoorFlats;
  for (int i = 1; i <= 2; ++i)
    add.Flat(fmt::format("PALM{}.IMG", i), 80, 190, item++, 0x40).Painter = PaintOutdoorFlats;
  add.Flat("BUSH1.IMG", 64, 40, item++).Painter = PaintOutdoorFlats;
  add.Flat("ROCK1.IMG", 60, 36, item++).Painter = PaintOutdoorFlats;
  add.Flat("DENMOUTH.IMG", 110, 90, item++).Painter = PaintOutdoorFlats;
  add.Flat("LAMP1.IMG", 20, 92, item++).Painter = PaintOutdoorFlats;
  add.Flat("WELL1.IMG", 70, 56, item++).Painter = PaintOutdoorFlats;
  add.Flat("STALL1.IMG", 100, 80, item++).Painter = PaintOutdoorFlats;
  add.Flat("BARREL1.IMG", 30, 38, item++).Painter = PaintIndoorFlats;
  add.Flat("SHELF1.IMG", 60, 82, item++).Painter = PaintIndoorFlats;
  add.Flat("ANVIL1.IMG", 40, 28, item++).Painter = PaintIndoorFlats;
  add.Flat("ALTAR1.IMG", 76, 44, item++).Painter = PaintIndoorFlats;
  add.Flat("BRAZIER1.IMG", 28, 46, item++).Painter = PaintIndoorFlats;
  add.Flat("STATUE1.IMG", 40, 96, item++).Painter = PaintOutdoorFlats;
  add.Flat("TOMB1.IMG", 90, 40, item++).Painter = PaintIndoorFlats;
  // A small flat that needs only a name and size; its item number comes from the running counter,
  // so the order of the table matters.
  struct Thing {
    const char* Name;
    PictureSize Size;
  };
  constexpr std::array<Thing, 10> Things = {{
      {"TREASRE1.IMG", {60, 26}},
      {"TREASRE3.IMG", {70, 36}},
      {"CHESTC.IMG", {46, 34}},
      {"CHESTO.IMG", {46, 40}},
      {"DEADBODY.IMG", {80, 22}},
      {"PARCHFLT.IMG", {26, 20}},
      {"TABLET.IMG", {24, 30}},
      {"DIAMOND.IMG", {18, 16}},
      {"MAP.IMG", {28, 20}},
      {"HAMMER.IMG", {30, 26}},
  }};
  for (const Thing& thing : Things) {
    // A string_view is needed for the prefix test below, which sends the two treasure piles to the
    // painter that also draws TREASRE2.IMG, and the rest to the indoor one.
    const std::string_view name = thing.Name;
    add.Flat(thing.Name, thing.Size.Width, thing.Size.Height, item++).Painter =
        name.starts_with("TREASRE") ? PaintDungeonFlats : PaintIndoorFlats;
  }
  for (const char* name : {"UMBRIX1.DFA", "UMBRIX2.DFA", "UMBRIX3.DFA", "FIREGEM.DFA"}) {
    SamplePictureEntry& thing = add.Add(name, Kind::Dfa, 24, 30, 8);
    // Flat would make an IMG entry, so these DFA entries are added directly and take their number
    // from the same counter by hand.
    thing.FlatItem = item++;
    thing.Painter = PaintStoryPlaces;
  }
  add.Img("BOATQURT.IMG", 127, 22).Painter = PaintBoats;
  add.Img("BOATSIDE.IMG", 127, 23).Painter = PaintBoats;
  add.Img("BOATPROL.IMG", 320, 78).Painter = PaintBoats;
  // The number formats differ by family and are part of the file name: MOUNT001 to MOUNT011,
  // DESERT1 to DESERT4, TEMP01 to TEMP10. At 160 pixels wide, the 60-row mountains (9600 pixels)
  // get type 8, while the 40-row and 48-row pictures (6400 and 7680) get type 4.
  for (int i = 1; i <= 11; ++i) add.Img(fmt::format("MOUNT{:03}.IMG", i), 160, 60).Painter = PaintDistantLand;
  for (int i = 1; i <= 4; ++i) add.Img(fmt::format("DESERT{}.IMG", i), 160, 40).Painter = PaintDistantLand;
  for (int i = 1; i <= 10; ++i) add.Img(fmt::format("TEMP{:02}.IMG", i), 160, 48).Painter = PaintDistantLand;
  add.Add("VOLCANO2.DFA", Kind::Dfa, 160, 70, 7).Painter = PaintDistantLand;
  add.Img("SUN.IMG", 24, 24).Painter = PaintSky;
  for (int i = 1; i <= 8; ++i)
    add.Img(fmt::format("STAR{}.IMG", i), StarPictureSize, StarPictureSize).Painter = PaintSky;
  add.Add("STAR.CIF", Kind::Cif, StarPictureSize, StarPictureSize, 8, 4).Painter = PaintSky;
  add.Add("MOON01.DFA", Kind::Dfa, 20, 20, 37).Painter = PaintSky;
  add.Add("MOON02.DFA", Kind::Dfa, 14, 14, 37).Painter = PaintSky;
}

// Adds six CFA files for a creature and then, except for the villain, one single-frame DFA of the
// same size. The stem and flat lists are indexed without a check, so the world must hold a stem
// for each creature and a flat name for each one before the villain.
void AddCreatures(CatalogBuilder& add, const SampleWorldLists& world) {
  for (int creature = 0; creature < SampleCreatureCount; ++creature) {
    const std::string& stem = world.CreatureStems[creature];
    // Marks where this creature's run begins, so the painter can be set on the whole run once its
    // length is known: seven entries, or six for the villain.
    const std::size_t entries_before = add.Count();
    const PictureSize size = CreatureSizes[creature];
    // Frame counts by file: index 0 belongs to the file numbered 1. An ordinary creature has 12
    // frames in file 1, 8 in files 2 to 5 and 3 in file 6; the two special cases change only files
    // 2 to 5.
    std::array<std::int32_t, 6> frames = {12, 8, 8, 8, 8, 3};
    if (creature == RatCreature) frames = {12, 12, 12, 12, 12, 3};
    if (creature == HomunculusCreature) frames = {12, 6, 6, 6, 6, 3};
    for (int file = 0; file < 6; ++file) {
      // The rat needs few colours; the rest keep all 8 bits.
      const std::int32_t bits = creature == RatCreature ? 4 : 8;
      add.Add(fmt::format("{}{}.CFA", stem, file + 1), Kind::Cfa, size.Width, size.Height, frames[file],
              bits);
    }
    if (creature != VillainCreature)
      add.Add(world.CreatureFlats[creature], Kind::Dfa, size.Width, size.Height, 1);
    // The name of the first file stands for the whole creature: if there is a plan for it,
    // PaintCreature goes on all the files just added, the DFA included. Without one, their painter
    // stays null.
    if (HasCreaturePlan(stem + "1.CFA")) {
      for (std::size_t i = entries_before; i < add.Count(); ++i) add.At(i).Painter = PaintCreature;
    }
  }
}

// Painters are not set as the entries are added; the last loop gives PaintPeople to everything
// appended since the start. An entry that needs another painter must be added outside this
// function or be changed after that loop.
void AddPeople(CatalogBuilder& add) {
  const std::size_t entries_before = add.Count();
  constexpr std::array<const char*, 33> Tokens = {
      "AXE",    "BARATT", "BARWLK", "BAXE",   "BMACE",  "BSWORD", "CHNATT", "CHNBOW", "CHNWLK",
      "LTRATT", "LTRBOW", "LTRWLK", "MACE",   "MAGATT", "MAGSPL", "MAGSTF", "MAGSWD", "MAGWLK",
      "MNKATT", "MNKKIC", "MNKWLK", "PAXE",   "PLTATT", "PLTBOW", "PLTWLK", "PMACE",  "PSHLD",
      "PSWORD", "SHIELD", "SWORD",  "UNAATT", "UNABOW", "UNAWLK"};
  constexpr std::array<const char*, 7> Walks = {"BARWLK", "CHNWLK", "LTRWLK", "MAGWLK",
                                                "MNKWLK", "PLTWLK", "UNAWLK"};
  // The walk test comes first and goes by ending, so BARWLK gives 6. SHIELD must match in full:
  // PSHLD falls through to 3 frames like the weapons and attacks.
  const auto frames_of = [](std::string_view token) {
    if (token.ends_with("WLK")) return 6;
    return token == "SHIELD" ? 9 : 3;
  };
  // The name is sex, direction and token run together: sex 0, direction 1 and AXE give 01AXE.CFA.
  const auto humanoid = [&](int sex, int direction, std::string_view token) {
    add.Add(fmt::format("{}{}{}.CFA", sex, direction, token), Kind::Cfa, 64, 90, frames_of(token), 8);
  };
  // Direction 1 has the full token list, directions 2 to 5 only the walks. Sex 0 so gets 33 + 4 ×
  // 7 = 61 files and sex 1, without the plate tokens, 26 + 4 × 6 = 50.
  for (int sex = 0; sex < 2; ++sex) {
    for (const char* token : Tokens) {
      // Drops the seven tokens that begin with P for sex 1. The test looks at the first letter
      // only, so a new token starting with P would be skipped for sex 1 as well.
      if (sex == 1 && token[0] == 'P') continue;
      humanoid(sex, 1, token);
    }
    for (int direction = 2; direction <= 5; ++direction) {
      for (const char* token : Walks) {
        // Keeps the turned walks in step with the filter above, which has already left out PLTWLK
        // for sex 1 in direction 1.
        if (sex == 1 && std::string_view(token) == "PLTWLK") continue;
        humanoid(sex, direction, token);
      }
    }
  }
  for (const char* group : {"FMGEN", "FMGEND", "FMGENW"}) {
    for (int i = 1; i <= 5; ++i)
      add.Add(fmt::format("{}{:02}.CFA", group, i), Kind::Cfa, 48, 84, i == 1 ? 9 : 6, 8);
  }
  for (const char* climate : {"D", "T", "W"}) {
    // Here the climate letter follows the number, as in MLGEN01D.CFA, whereas the FMGEN groups put
    // their letter before it, as in FMGEND01.CFA. In both families the first file has 9 frames and
    // the other four have 6.
    for (int i = 1; i <= 5; ++i) {
      add.Add(fmt::format("MLGEN{:02}{}.CFA", i, climate), Kind::Cfa, 50, 88, i == 1 ? 9 : 6, 8);
    }
  }
  for (int i = 1; i <= 6; ++i)
    add.Add(fmt::format("GUARD{:02}.CFA", i), Kind::Cfa, 56, 90, i == 6 ? 3 : 12, 8);
  constexpr std::array<FrameCount, 16> Workers = {{
      {"BARTEND.DFA", 3},
      {"JSTER1.DFA", 13},
      {"MAN01.DFA", 32},
      {"MAN02.DFA", 33},
      {"MAN03.DFA", 30},
      {"MAN04.DFA", 27},
      {"PREST1.DFA", 8},
      {"PREST2.DFA", 7},
      {"SMITH.DFA", 10},
      {"WIZZ1.DFA", 11},
      {"WOMAN01.DFA", 24},
      {"WOMAN02.DFA", 10},
      {"WOMAN03.DFA", 10},
      {"WOMAN04.DFA", 23},
      {"MUSIC1.DFA", 8},
      {"MUSIC2.DFA", 8},
  }};
  for (const FrameCount& worker : Workers) add.Add(worker.Name, Kind::Dfa, 60, 88, worker.Frames);
  for (const char* name : {"GUARD1D.IMG", "GUARD1M.IMG", "GUARD2D.IMG", "GUARD2M.IMG", "GUARD3D.IMG",
                           "GUARD3M.IMG", "KING.IMG", "QUEEN.IMG", "PRINCE.IMG", "PRINCESS.IMG"}) {
    add.Img(name, 56, 90);
  }
  // Walks by index from the noted count, since references taken during the adds would not survive
  // the vector growing.
  for (std::size_t i = entries_before; i < add.Count(); ++i) add.At(i).Painter = PaintPeople;
}

void AddWeaponsAndSpells(CatalogBuilder& add) {
  for (const char* name : {"SWORD.CIF", "STAFF.CIF", "HAMMER.CIF", "MACE.CIF", "AXE.CIF"}) {
    add.Add(name, Kind::Cif, 320, 147, 33, 4).Painter = PaintWeapons;
  }
  add.Add("HAND.CIF", Kind::Cif, 320, 147, 13, 4).Painter = PaintWeapons;
  // The offset puts the 90-row frame at row 57, so it ends at 147, the height of the full weapon
  // frames above.
  SamplePictureEntry& bow = add.Add("ARROWHLF.CFA", Kind::Cfa, 120, 90, 2, 8);
  bow.XOffset = 100;
  bow.YOffset = 57;
  bow.Painter = PaintWeapons;
  add.Add("ARROW02.CFA", Kind::Cfa, 32, 32, 6, 4).Painter = PaintCombatEffects;
  add.Add("BLOODEXP.CFA", Kind::Cfa, 51, 44, 5, 4).Painter = PaintCombatEffects;
  // One row makes two files: code AB gives FX_AB.CFA with 10 frames of 32 × 32 and EXP_AB.CFA with
  // 12 frames of 64 × 64.
  struct Family {
    const char* Code;
    std::int32_t Projectile;
    std::int32_t Explosion;
  };
  constexpr std::array<Family, 12> Families = {{
      {"AB", 10, 12},
      {"AD", 5, 12},
      {"EB", 5, 16},
      {"ED", 4, 10},
      {"FB", 5, 14},
      {"FD", 5, 12},
      {"GB", 5, 14},
      {"GD", 5, 14},
      {"IB", 5, 12},
      {"ID", 5, 9},
      {"MB", 5, 12},
      {"MD", 9, 12},
  }};
  for (const Family& family : Families) {
    add.Add(fmt::format("FX_{}.CFA", family.Code), Kind::Cfa, 32, 32, family.Projectile, 8).Painter =
        PaintSpells;
    add.Add(fmt::format("EXP_{}.CFA", family.Code), Kind::Cfa, 64, 64, family.Explosion, 8).Painter =
        PaintSpells;
  }
  struct Overlay {
    const char* Name;
    std::int32_t Frames;
    std::int32_t X;
    std::int32_t Y;
    PictureSize Size;
  };
  // The values run frames, X, Y, size. In each row Y plus height comes to 147: FIRE.CFA is 45 +
  // 102 and ICE.CFA 87 + 60. A change to a height needs a matching change to Y to keep that lower
  // edge.
  constexpr std::array<Overlay, 5> Overlays = {{
      {"FIRE.CFA", 8, 6, 45, {155, 102}},
      {"ICE.CFA", 9, 57, 87, {103, 60}},
      {"ACID.CFA", 9, 0, 0, {160, 147}},
      {"SHOCK.CFA", 5, 0, 0, {160, 147}},
      {"MAGIC.CFA", 14, 0, 3, {160, 144}},
  }};
  for (const Overlay& overlay : Overlays) {
    SamplePictureEntry& entry =
        add.Add(overlay.Name, Kind::Cfa, overlay.Size.Width, overlay.Size.Height, overlay.Frames, 8);
    entry.XOffset = overlay.X;
    entry.YOffset = overlay.Y;
    entry.Painter = PaintSpells;
  }
}

void AddFilms(CatalogBuilder& add) {
  for (const FrameCount& film : Films) {
    // The ending is added here, so KING becomes KING.FLC and stays distinct from the KING.IMG that
    // AddPeople adds.
    SamplePictureEntry& entry = add.Add(std::string(film.Name) + ".FLC", Kind::Flc, 320, 200, film.Frames);
    entry.Place = SampleFilePlace::Loose;
    entry.Painter = PaintFilm;
  }
}

}  // namespace

// The order of these calls is the order of the catalog, and only AddCreatures depends on the world
// lists. The builder refers to the local vector and is not used after the return.
std::vector<SamplePictureEntry> MakeSamplePictureCatalog(const SampleWorldLists& world) {
  std::vector<SamplePictureEntry> entries;
  CatalogBuilder add(entries);
  AddStartingDungeon(add);
  AddScreens(add);
  AddHeadsAndDolls(add);
  AddTexturesAndScenery(add);
  AddCreatures(add, world);
  AddPeople(add);
  AddWeaponsAndSpells(add);
  AddFilms(add);
  return entries;
}

// Scans from the front and gives the first match, so a duplicate name would hide the later entry.
// The name must include its ending. The pointer refers into the caller's catalog and lasts only as
// long as that storage is neither freed nor reallocated.
const SamplePictureEntry* FindSamplePicture(std::span<const SamplePictureEntry> catalog,
                                            std::string_view name) {
  for (const SamplePictureEntry& entry : catalog) {
    if (EqualsIgnoreCase(entry.Name, name)) return &entry;
  }
  return nullptr;
}

}  // namespace vuldo
