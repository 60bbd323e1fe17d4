// People: the humanoid foes in their seven kinds of dress, with the weapons and shields laid over them, the
// citizens of the three climates, the guards, the keepers at work and the royal family, all on the upright
// plan of the creatures at a person's size.
//
// A weapon or shield overlay is cut from the same posed figure: the figure is drawn with and without what it
// holds, and the overlay keeps the pixels that differ, so it lies on the body at the body's offsets.

#include <algorithm>
#include <array>
#include <string_view>

#include "sample/pictures/painters.h"
#include "sample/pictures/upright.h"

namespace vuldo {
namespace {

using upright::Held;
using Look = upright::Build;

// A person is about 85 pixels tall, the goblin's plan 60 at 256.
constexpr std::int32_t ManScale = 360;
constexpr std::int32_t WomanScale = 340;

Look Person(bool female, SampleRamp cloth, std::int32_t cloth_level, Held holds) {
  return {.Scale = female ? WomanScale : ManScale,
          .Girth = female ? 215 : 240,
          .Skin = SampleRamp::Skin,
          .SkinLevel = 10,
          .Cloth = cloth,
          .ClothLevel = cloth_level,
          .Eyes = SampleRamp::Ink,
          .Ears = false,
          // The plan's nose is the goblin's snout; people have none that shows at their size.
          .Nose = false,
          .Holds = holds,
          .Hair = true,
          .HairRamp = female ? SampleRamp::Wood : SampleRamp::Umber,
          .HairLevel = female ? 6 : 5,
          .Mouth = true,
          .Hose = true,
          .Legs = cloth == SampleRamp::Umber ? SampleRamp::Slate : SampleRamp::Umber,
          .LegLevel = 8,
          // Seen from near, an ink outline draws a thick black edge round each figure.
          .OutlineIndex = RampIndex(SampleRamp::Umber, 3)};
}

// The seven kinds of dress of the foes, by the first three letters of their file's token.
Look Dress(std::string_view kind, bool female) {
  if (kind == "BAR") return Person(female, SampleRamp::Umber, 7, Held::Club);
  if (kind == "CHN") return Person(female, SampleRamp::Stone, 10, Held::Blade);
  if (kind == "LTR") return Person(female, SampleRamp::Wood, 8, Held::Blade);
  if (kind == "MAG") {
    Look look = Person(female, SampleRamp::Heather, 8, Held::Staff);
    look.Robe = true;
    return look;
  }
  if (kind == "MNK") return Person(female, SampleRamp::Sand, 11, Held::None);
  if (kind == "PLT") return Person(female, SampleRamp::Pale, 13, Held::Blade);
  return Person(female, SampleRamp::Leaf, 8, Held::None);
}

// The weapon that an overlay file shows: clubs for maces and axes, blades for swords.
Held OverlayWeapon(std::string_view token) {
  if (token.ends_with("MACE") || token.ends_with("AXE")) return Held::Club;
  if (token.ends_with("SWORD")) return Held::Blade;
  return Held::None;
}

// The figure of `look` posed, drawn, and with `shield` a round shield on the left arm.
IndexedPictureToWrite Draw(const Look& look, bool shield, FigureAction action, int frame, int view,
                           std::int32_t width, std::int32_t height) {
  FigureDrawing drawing = upright::Drawing(look);
  if (shield) {
    // Joint 12 is the left hand; the shield hangs from it.
    const std::int32_t radius = 6 * look.Scale / 256;
    drawing.Limbs.push_back({12, 12, radius, radius, SampleRamp::Wood, 10});
  }
  return DrawFigure(drawing, upright::Pose(look, action, frame), view, width, height);
}

// The pixels of `with` that `without` lacks or colours otherwise; index 0 elsewhere.
IndexedPictureToWrite Difference(IndexedPictureToWrite with, const IndexedPictureToWrite& without) {
  for (std::size_t i = 0; i < with.Indices.size(); ++i)
    if (with.Indices[i] == without.Indices[i]) with.Indices[i] = 0;
  return with;
}

// Frame `frame` of a foe's file: walks of 6, attacks of 3 striking on the third.
struct FoeFrame {
  FigureAction Action;
  int Frame;
};

FoeFrame FoeFrameOf(std::string_view token, int frame, int frames) {
  if (token.ends_with("WLK")) return {FigureAction::Walk, frame};
  if (frames == 9 && frame < WalkFrames) return {FigureAction::Walk, frame};
  return {FigureAction::Attack, frames == 9 ? frame - WalkFrames : frame};
}

SamplePainting Foe(const SamplePictureEntry& entry) {
  const bool female = entry.Name[0] == '1';
  const int view = entry.Name[1] - '1';
  const std::string_view token = std::string_view(entry.Name).substr(2, entry.Name.size() - 6);
  SamplePainting painting;
  const Held weapon = OverlayWeapon(token);
  const bool shield_file = token.ends_with("SHIELD") || token.ends_with("SHLD");
  const bool overlay = weapon != Held::None || shield_file;
  // The overlays are held by a fighter in chain, or in plate for the files whose token starts with P.
  Look look = overlay ? Dress(token[0] == 'P' ? "PLT" : "CHN", female) : Dress(token.substr(0, 3), female);
  // An attacking body holds nothing: the game lays the weapon's own overlay over it, which would otherwise
  // draw a second weapon. Walkers carry theirs, since no overlay walks with them.
  // The bow has no overlay of its own, so its attack bodies carry it.
  if (!overlay && !token.ends_with("WLK")) look.Holds = token.ends_with("BOW") ? Held::Bow : Held::None;
  for (int frame = 0; frame < entry.Frames; ++frame) {
    const FoeFrame at = FoeFrameOf(token, frame, entry.Frames);
    if (!overlay) {
      painting.Frames.push_back(Draw(look, false, at.Action, at.Frame, view, entry.Width, entry.Height));
      continue;
    }
    look.Holds = shield_file ? Held::None : weapon;
    const IndexedPictureToWrite with =
        Draw(look, shield_file, at.Action, at.Frame, view, entry.Width, entry.Height);
    look.Holds = Held::None;
    const IndexedPictureToWrite without =
        Draw(look, false, at.Action, at.Frame, view, entry.Width, entry.Height);
    painting.Frames.push_back(Difference(with, without));
  }
  return painting;
}

// A citizen file: "FMGEN", "FMGEND" or "FMGENW" and the side, or "MLGEN", the side and the climate. The
// front shows a walk and then looks about; the other sides walk.
SamplePainting Citizen(const SamplePictureEntry& entry) {
  const std::string_view name = entry.Name;
  const bool female = name.starts_with("FMGEN");
  int side = 0;
  char climate = 'T';
  if (female) {
    const std::size_t digits = name.find_first_of("0123456789");
    if (digits > 5) climate = name[5];
    side = name[digits + 1] - '1';
  } else {
    side = name[6] - '1';
    climate = name[7];
  }
  const SampleRamp cloth = climate == 'D'   ? SampleRamp::Sand
                           : climate == 'W' ? SampleRamp::Slate
                                            : SampleRamp::Leaf;
  Look look = Person(female, cloth, female ? 9 : 8, Held::None);
  look.Robe = female;
  SamplePainting painting;
  for (int frame = 0; frame < entry.Frames; ++frame) {
    const bool walk = frame < WalkFrames;
    painting.Frames.push_back(Draw(look, false, walk ? FigureAction::Walk : FigureAction::Look,
                                   walk ? frame : (frame - WalkFrames) % LookFrames, side, entry.Width,
                                   entry.Height));
  }
  return painting;
}

// A guard: a steel helm, mail, the town's red tabard, a shield, and a spear for the guards of the first
// type, a blade for the others, so that no guard is taken for a citizen. The game draws each guard from one
// of the six files, picked by its type (two files a type), and shows that file whatever side it is seen
// from, so every file shows the guard facing the viewer: files 1-5 walk, look about and strike; file 6 has
// only three frames: standing, in mid-stride and striking.
SamplePainting Guard(const SamplePictureEntry& entry) {
  const int file = entry.Name[6] - '0';
  Look look = Person(false, SampleRamp::Pale, 9, file <= 2 ? Held::Spear : Held::Blade);
  look.Helm = true;
  look.MailSleeves = true;
  look.TabardShown = true;
  look.Legs = SampleRamp::Slate;
  constexpr int Front = 0;
  SamplePainting painting;
  for (int frame = 0; frame < entry.Frames; ++frame) {
    if (file == 6) {
      const FoeFrame pose = frame == 0   ? FoeFrame{FigureAction::Walk, 0}
                            : frame == 1 ? FoeFrame{FigureAction::Walk, 3}
                                         : FoeFrame{FigureAction::Attack, 2};
      painting.Frames.push_back(Draw(look, true, pose.Action, pose.Frame, Front, entry.Width, entry.Height));
    } else if (frame < WalkFrames) {
      painting.Frames.push_back(
          Draw(look, true, FigureAction::Walk, frame, Front, entry.Width, entry.Height));
    } else if (frame < WalkFrames + LookFrames) {
      painting.Frames.push_back(
          Draw(look, true, FigureAction::Look, frame - WalkFrames, Front, entry.Width, entry.Height));
    } else {
      painting.Frames.push_back(Draw(look, true, FigureAction::Attack, (frame - WalkFrames - LookFrames) % 4,
                                     Front, entry.Width, entry.Height));
    }
  }
  return painting;
}

// The keepers and townsfolk at work, known by dress and tool, and the still pictures of guards and royals.
struct Keeper {
  std::string_view Stem;
  bool Female;
  SampleRamp Cloth;
  std::int32_t Level;
  Held Holds;
  bool Robe;
  // Whether the figure swings its tool over and over, or stands and looks about.
  bool Works;
};

constexpr std::array<Keeper, 26> Keepers = {{
    // The innkeeper's blue is worn by none of the guests and the musician of a tavern, so that he is found
    // among them.
    {"BARTEND", false, SampleRamp::Sky, 8, Held::None, false, false},
    {"JSTER1", false, SampleRamp::Flame, 11, Held::Staff, false, true},
    {"MAN01", false, SampleRamp::Leaf, 8, Held::None, false, false},
    {"MAN02", false, SampleRamp::Sand, 9, Held::None, false, false},
    {"MAN03", false, SampleRamp::Slate, 9, Held::Club, false, true},
    {"MAN04", false, SampleRamp::Umber, 9, Held::None, false, false},
    {"PREST1", false, SampleRamp::Pale, 12, Held::Staff, true, false},
    {"PREST2", true, SampleRamp::Pale, 12, Held::Staff, true, false},
    {"SMITH", false, SampleRamp::Umber, 6, Held::Club, false, true},
    {"WIZZ1", false, SampleRamp::Sky, 9, Held::Staff, true, false},
    {"WOMAN01", true, SampleRamp::Blood, 9, Held::None, true, false},
    {"WOMAN02", true, SampleRamp::Leaf, 9, Held::None, true, false},
    {"WOMAN03", true, SampleRamp::Heather, 9, Held::None, true, false},
    {"WOMAN04", true, SampleRamp::Sand, 10, Held::None, true, true},
    {"MUSIC1", false, SampleRamp::Brass, 10, Held::Club, false, true},
    {"MUSIC2", true, SampleRamp::Heather, 11, Held::Blade, true, true},
    {"GUARD1D", false, SampleRamp::Sand, 10, Held::Blade, false, false},
    {"GUARD1M", false, SampleRamp::Stone, 10, Held::Blade, false, false},
    {"GUARD2D", false, SampleRamp::Sand, 8, Held::Staff, false, false},
    {"GUARD2M", false, SampleRamp::Stone, 8, Held::Staff, false, false},
    {"GUARD3D", false, SampleRamp::Brass, 9, Held::Club, false, false},
    {"GUARD3M", false, SampleRamp::Slate, 9, Held::Club, false, false},
    {"KING", false, SampleRamp::Heather, 10, Held::Staff, true, false},
    {"QUEEN", true, SampleRamp::Blood, 10, Held::None, true, false},
    {"PRINCE", false, SampleRamp::Sky, 10, Held::Blade, false, false},
    {"PRINCESS", true, SampleRamp::Sky, 11, Held::None, true, false},
}};

SamplePainting AtWork(const SamplePictureEntry& entry, const Keeper& keeper) {
  Look look = Person(keeper.Female, keeper.Cloth, keeper.Level, keeper.Holds);
  look.Robe = keeper.Robe;
  // The innkeeper and the smith work in aprons.
  look.Apron = keeper.Stem == "BARTEND" || keeper.Stem == "SMITH";
  SamplePainting painting;
  for (int frame = 0; frame < entry.Frames; ++frame) {
    const FigureAction action = keeper.Works ? FigureAction::Work : FigureAction::Look;
    const int pose = keeper.Works ? frame % 4 : (frame / 4) % LookFrames;
    painting.Frames.push_back(Draw(look, false, action, pose, 0, entry.Width, entry.Height));
  }
  return painting;
}

}  // namespace

SamplePainting PaintPeople(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const std::string_view name = entry.Name;
  if (name[0] == '0' || name[0] == '1') return Foe(entry);
  if (name.starts_with("FMGEN") || name.starts_with("MLGEN")) return Citizen(entry);
  if (name.starts_with("GUARD0")) return Guard(entry);
  const std::string_view stem = name.substr(0, name.find('.'));
  const auto keeper =
      std::find_if(Keepers.begin(), Keepers.end(), [&](const Keeper& k) { return k.Stem == stem; });
  RequireArgument(keeper != Keepers.end(), "entry");
  return AtWork(entry, *keeper);
}

}  // namespace vuldo
