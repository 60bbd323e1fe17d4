// The upright body plan of the jointed figures: legs, a torso, arms and a head, with what sets each figure
// apart: size and girth, skin and dress, ears, horns, a tail, wings, a robe in place of legs, and what it
// holds. Sizes are in 256ths of the goblin's, the plan's first creature: short and stooped, with long
// pointed ears, a big nose, yellow eyes, a ragged tunic and a club. Creatures and people share it.
#pragma once

#include "sample/pictures/figure.h"

namespace vuldo {

// `Work`: the swing of a tool at work, over and over, kept below the head; `Attack`: a blow, its weapon
// raised high first.
enum class FigureAction : std::uint8_t { Walk, Look, Attack, Work, Death };

inline constexpr int WalkFrames = 6;
inline constexpr int LookFrames = 2;

namespace upright {

// A spear is held upright as a staff is, with a steel head in place of the staff's orb.
enum class Held : std::uint8_t { None, Club, Blade, Staff, Bow, Spear };

struct Build {
  std::int32_t Scale = 256;
  std::int32_t Girth = 256;
  SampleRamp Skin = SampleRamp::Leaf;
  std::int32_t SkinLevel = 9;
  SampleRamp Cloth = SampleRamp::Umber;
  std::int32_t ClothLevel = 11;
  SampleRamp Eyes = SampleRamp::Flame;
  bool Ears = true;
  bool Nose = true;
  bool Horns = false;
  bool Tail = false;
  bool Wings = false;
  // A robe or a trailing shade in place of legs.
  bool Robe = false;
  Held Holds = Held::Club;
  // What people have and creatures lack: hair, a mouth, legs in hose of `Legs` rather than bare, an apron
  // over the front, and an outline of a dark tone rather than of ink.
  bool Hair = false;
  SampleRamp HairRamp = SampleRamp::Umber;
  std::int32_t HairLevel = 5;
  bool Mouth = false;
  bool Hose = false;
  SampleRamp Legs = SampleRamp::Umber;
  std::int32_t LegLevel = 6;
  bool Apron = false;
  // What a soldier wears: a steel helm over the crown in place of hair, mail sleeves over the arms, and a
  // tabard of `Tabard` over the front of the torso.
  bool Helm = false;
  bool MailSleeves = false;
  bool TabardShown = false;
  SampleRamp Tabard = SampleRamp::Blood;
  std::int32_t TabardLevel = 8;
  std::uint8_t OutlineIndex = RampIndex(SampleRamp::Ink, 1);
};

FigureDrawing Drawing(const Build& b);
FigurePose Pose(const Build& b, FigureAction action, int frame);

}  // namespace upright
}  // namespace vuldo
