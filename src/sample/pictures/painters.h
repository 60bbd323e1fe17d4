// The painters of the catalog, one for each group of pictures; each is defined beside its drawings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "sample/pictures/master_palette.h"
#include "sample/pictures/picture_catalog.h"

namespace vuldo {

// The starting dungeon's tile sets and tiles.
SamplePainting PaintDungeonTiles(SamplePaintInput& input);
// Whether that frame of a tile set, or that tile (frame 0), is drawn as a door: a wall whose face shows it
// reads as a way through. None for a picture that is not painted here.
std::optional<bool> SampleTileShowsADoor(std::string_view name, std::int32_t frame);
// The starting dungeon's flats, and its water and lava.
SamplePainting PaintDungeonFlats(SamplePaintInput& input);
// A creature's six files and its DFA, for the creatures that have a body plan.
SamplePainting PaintCreature(SamplePaintInput& input);
bool HasCreaturePlan(std::string_view name);
// The main menu, the pointer, the arrow block, the character sheet and its bonus label, the portrait grounds
// and the dither ramps.
SamplePainting PaintScreens(SamplePaintInput& input);
// The province maps, the icons of places and their outlines, and the provinces' labels.
SamplePainting PaintWorldMapPictures(SamplePaintInput& input);
// The boat's hull from the side and from above, and its prow seen from aboard.
SamplePainting PaintBoats(SamplePaintInput& input);
// The automap, the list of saved games and the backdrop of character creation.
SamplePainting PaintMapAndSaveScreens(SamplePaintInput& input);
// The automap's palette, 768 six-bit components: the master palette with the game's four ramps of graded
// cells, lava at 128, water at 160, dry chasms at 192 and coloured walls at 224, 21 grades each from
// faint to full.
std::vector<std::uint8_t> MakeSampleAutomapPalette();
// The main dungeons of the story seen from outside, the staff's pieces and the fire gem.
SamplePainting PaintStoryPlaces(SamplePaintInput& input);
// The spellbook's sheet and the spellmaker.
SamplePainting PaintSpellSheets(SamplePaintInput& input);
// The heads of the eight peoples, for the HUD and the character sheet.
SamplePainting PaintHeads(SamplePaintInput& input);
// The humanoid foes and their overlays, the citizens, the guards, the keepers at work and the royals.
SamplePainting PaintPeople(SamplePaintInput& input);
// The spells' missiles and bursts of the twelve families, and the five elements' casting hands.
SamplePainting PaintSpells(SamplePaintInput& input);
// The gates in two halves of the towns and cities, and the palace's gate and front.
SamplePainting PaintGates(SamplePaintInput& input);
// The skin of each of the eight peoples, as their heads show it.
struct SampleSkin {
  SampleRamp Ramp;
  std::int32_t Level;
};
SampleSkin PeopleSkin(int race);
// The paper doll's bodies before their homelands, and the garments laid over them.
SamplePainting PaintDollBodies(SamplePaintInput& input);
// The paper doll's equipment layers, the 43 frames of each sex.
SamplePainting PaintEquipmentLayers(SamplePaintInput& input);
// The flats of streets and the wild: shop signs, trees, palms, bush, rock, den, lamp, well, stall, statue.
SamplePainting PaintOutdoorFlats(SamplePaintInput& input);
// The flats of rooms and the things to take.
SamplePainting PaintIndoorFlats(SamplePaintInput& input);
// The first-person weapons, the bare hand and the bow.
SamplePainting PaintWeapons(SamplePaintInput& input);
// The arrow in flight and the blood of a hit.
SamplePainting PaintCombatEffects(SamplePaintInput& input);
// The quotation, the pages of history, the story's slides and the archive's small scroll.
SamplePainting PaintOpening(SamplePaintInput& input);
// The seventeen films.
SamplePainting PaintFilm(SamplePaintInput& input);
// The continental map, with its province masks after the picture.
SamplePainting PaintContinent(SamplePaintInput& input);
// The ground of province 0 to 8 seen from above, as its own map and the continental map both paint it, and
// the ramp of the marks on it (trees, rocks, reeds).
struct SampleProvinceGround {
  SampleRamp Ground;
  std::int32_t Level;
  SampleRamp Feature;
};
SampleProvinceGround SampleProvinceGroundOf(std::int32_t province);
// The width of the label that the world map sets over a chosen province's name: its text and a margin.
std::int32_t SampleProvinceLabelWidth(std::string_view name);
// The HUD bar, the compass bezel and its strip.
SamplePainting PaintHud(SamplePaintInput& input);
// The sun, the stars and the moons.
SamplePainting PaintSky(SamplePaintInput& input);
// The side of a star picture, odd so that its point has a middle.
inline constexpr std::int32_t StarPictureSize = 15;
// The distant land cards of the three climates, and the volcano.
SamplePainting PaintDistantLand(SamplePaintInput& input);
// The ground and hedges of settlements and wilderness, by climate and weather.
SamplePainting PaintOutdoorGround(SamplePaintInput& input);

}  // namespace vuldo
