// The creatures: each a jointed figure on a body plan of its own, posed for walking, looking about,
// attacking and dying, and drawn from the five angles of its six files.

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

#include "sample/pictures/figure.h"
#include "sample/pictures/painters.h"
#include "sample/pictures/upright.h"
#include "sample/world_lists.h"

namespace vuldo {
namespace {

using Action = FigureAction;

// The four-legged body plan, at 256ths of the rat's size, its first creature: a low, long body, a pointed
// head with round ears, a bare tail and red eyes.
namespace four_legged {

// The defaults describe the rat, so a plan with an empty build draws it and other beasts name only
// what differs. Lop acts only together with Hound, while Mane is read by itself.
struct Build {
  // In 256ths, applied to radii in Drawing and to joint positions in Pose. At 400 a radius of 6
  // becomes 9 and a height of 12 becomes 18, both rounded down.
  std::int32_t Scale = 256;
  SampleRamp Fur = SampleRamp::Umber;
  std::int32_t FurLevel = 9;
  // Colours the tail, legs and ears of a beast that is not a hound; a hound takes Fur for all
  // three.
  SampleRamp Bare = SampleRamp::Skin;
  SampleRamp Eyes = SampleRamp::Blood;
  // Pointed ears and a bushy tail, where the rat has round ears and a bare one.
  bool Hound = false;
  // A hound with a thick ruff of fur about its neck and shoulders.
  bool Mane = false;
  // A hound whose ears hang by its jaw and whose tail stands straight up.
  bool Lop = false;
};

// These numbers tie the two halves together: Drawing names the ends of its limbs by them and Pose
// fills the points they index. JointCount must stay last, since Pose sizes its list by it.
enum Joint : int {
  Hip,
  Shoulder,
  Head,
  Nose,
  LeftEar,
  RightEar,
  TailBase,
  TailMiddle,
  TailTip,
  FrontLeftTop,
  FrontLeftFoot,
  FrontRightTop,
  FrontRightFoot,
  HindLeftTop,
  HindLeftFoot,
  HindRightTop,
  HindRightFoot,
  LeftEye,
  RightEye,
  JointCount
};

// Holds only which joints are linked, how thick and in what colour, never where they lie. It
// depends on the build alone, so one drawing serves all the frames of a picture.
FigureDrawing Drawing(const Build& b) {
  FigureDrawing d;
  d.ShadeSteps = 3;
  // Scales a radius but keeps a nonzero one from rounding down to nothing. Zero stays zero, which
  // lets a tail tip, ear or eye stay as fine as it was asked to be.
  const auto r = [&b](std::int32_t radius) {
    return radius == 0 ? 0 : std::max<std::int32_t>(1, radius * b.Scale / 256);
  };
  const auto limb = [&](int from, int to, std::int32_t r0, std::int32_t r1, SampleRamp ramp,
                        std::int32_t level) {
    d.Limbs.push_back({from, to, r(r0), r(r1), ramp, level});
  };
  const SampleRamp tail = b.Hound ? b.Fur : b.Bare;
  limb(TailBase, TailMiddle, b.Hound ? 2 : 1, b.Hound ? 2 : 1, tail, 10);
  limb(TailMiddle, TailTip, b.Hound ? 2 : 1, b.Hound ? 1 : 0, tail, 10);
  for (const auto& [top, foot] :
       {std::pair{FrontLeftTop, FrontLeftFoot}, std::pair{FrontRightTop, FrontRightFoot},
        std::pair{HindLeftTop, HindLeftFoot}, std::pair{HindRightTop, HindRightFoot}}) {
    // A hound's legs are one level below its coat, so the default level of 9 gives 8; a
    // bare-legged beast uses a fixed 10.
    limb(top, foot, 2, 1, b.Hound ? b.Fur : b.Bare, b.Hound ? b.FurLevel - 1 : 10);
  }
  // With a mane the body and the neck both have radius 8 at the shoulder, so the ruff runs on
  // without a step. Change the two values together.
  limb(Hip, Shoulder, 6, b.Mane ? 8 : 5, b.Fur, b.FurLevel);
  limb(Shoulder, Head, b.Mane ? 8 : 4, b.Mane ? 6 : 4, b.Fur, b.FurLevel);
  limb(Head, Nose, 4, 1, b.Fur, b.FurLevel + 1);
  // The far end's radius shapes the ear: 0 tapers to a point for a hound, 2 widens to a round ear
  // for the rat.
  limb(Head, LeftEar, 1, b.Hound ? 0 : 2, b.Hound ? b.Fur : b.Bare, 10);
  limb(Head, RightEar, 1, b.Hound ? 0 : 2, b.Hound ? b.Fur : b.Bare, 10);
  // Both ends are the same joint, so the limb has no length and marks a single spot.
  limb(LeftEye, LeftEye, 0, 0, b.Eyes, 13);
  limb(RightEye, RightEye, 0, 0, b.Eyes, 13);
  return d;
}

// Works in the rat's units in a fixed order: standing pose, the action's shifts, the hound's
// reshaping, the fall, and last the scale. The frame counts from 0 within its action and is not
// checked here: an attack takes 0 to 3, a death 0 to 2.
FigurePose Pose(const Build& b, Action action, int frame) {
  FigurePose pose;
  pose.Joints.resize(JointCount);
  auto& j = pose.Joints;
  // X runs sideways with the left positive, Y upwards, and Z forwards, from the tail tip at -21 to
  // the nose at 16.
  j[Hip] = {0, 7, -7};
  j[Shoulder] = {0, 7, 5};
  j[Head] = {0, 8, 10};
  j[Nose] = {0, 6, 16};
  j[LeftEar] = {3, 12, 9};
  j[RightEar] = {-3, 12, 9};
  j[LeftEye] = {2, 9, 13};
  j[RightEye] = {-2, 9, 13};
  j[TailBase] = {0, 6, -12};
  j[TailMiddle] = {0, 3, -18};
  j[TailTip] = {0, 1, -21};
  // The walk's frames share out 128 units of phase evenly. In the other actions phase is 0, so the
  // legs keep one stance whatever the frame, and the attack's shifts are added to that.
  const std::int32_t phase = action == Action::Walk ? frame * 128 / WalkFrames : 0;
  const auto leg = [&](Joint top, Joint foot, std::int32_t x, std::int32_t z, std::int32_t offset) {
    const std::int32_t swing = 3 * KitSine(phase + offset) / 256;
    // The clamp at zero keeps the foot from sinking below its resting height of 1: it rises while
    // the cosine is positive and otherwise slides along the ground with the swing.
    const std::int32_t lift = std::max<std::int32_t>(0, 2 * KitCosine(phase + offset) / 256);
    j[top] = {x, 5, z};
    j[foot] = {x, 1 + lift, z + swing};
  };
  // Legs diagonally opposite share an offset, and the other pair is 64 units, half the walk's
  // span, behind them, so the beast trots.
  leg(FrontLeftTop, FrontLeftFoot, 3, 5, 0);
  leg(HindRightTop, HindRightFoot, -3, -7, 0);
  leg(FrontRightTop, FrontRightFoot, -3, 5, 64);
  leg(HindLeftTop, HindLeftFoot, 3, -7, 64);
  if (action == Action::Walk) j[TailTip].X = 3 * KitSine(phase) / 256;
  if (action == Action::Look) {
    // The turn is a sideways shift of 4, left on the first frame and right on the other. The parts
    // of the head move by the same amount, so the face keeps its shape.
    const std::int32_t turn = frame == 0 ? 4 : -4;
    for (Joint part : {Head, Nose, LeftEar, RightEar, LeftEye, RightEye}) j[part].X += turn;
  }
  if (action == Action::Attack) {
    // The lunge: it reaches furthest on the third frame, where the bite lands. It rears as it reaches,
    // head high and forepaws raised and spread, so that the blow shows from the front as plainly as from
    // the side.
    constexpr std::array<std::int32_t, 4> Lunge = {1, 3, 6, 2};
    const std::int32_t lunge = Lunge[frame];
    // On the third frame, with a lunge of 6, the head goes from height 8 and reach 10 to height 20
    // and reach 16. The nose then drops by a third of the lunge, pointing the muzzle down into the
    // bite.
    for (Joint part : {Head, Nose, LeftEar, RightEar, LeftEye, RightEye}) {
      j[part].Z += lunge;
      j[part].Y += 2 * lunge;
    }
    // The shoulder takes half the head's reach and rise while the hip stays put, so the body
    // stretches and tilts up from its hind legs.
    j[Shoulder].Z += lunge / 2;
    j[Shoulder].Y += lunge;
    j[Nose].Y -= lunge / 3;
    for (const auto& [top, foot, side] :
         {std::tuple{FrontLeftTop, FrontLeftFoot, 1}, std::tuple{FrontRightTop, FrontRightFoot, -1}}) {
      j[top].Y += lunge;
      // Uses the foot's position from the leg step above, so it must come after it. The side sign
      // spreads the paws apart: at a lunge of 6 the left one moves from X 3 to 9 and the right one
      // from -3 to -9.
      j[foot] = {j[foot].X + side * lunge, j[foot].Y + 3 * lunge / 2, j[foot].Z + lunge};
    }
  }
  if (b.Hound) {
    // Longer legs under a raised body, pricked ears and a brush of a tail.
    for (FigurePoint& p : pose.Joints) {
      // The feet are told apart by address, as the loop sees only points. They stay down while the
      // rest rises by 5, so a standing leg's top goes from 5 to 10 and the leg itself grows
      // longer.
      if (&p != &j[FrontLeftFoot] && &p != &j[FrontRightFoot] && &p != &j[HindLeftFoot] &&
          &p != &j[HindRightFoot]) {
        p.Y += 5;
      }
    }
    // Measured from the head's height after the rise, so the ears follow a lunge: 19 when
    // standing, 31 at the lunge's furthest.
    j[LeftEar] = {3, j[Head].Y + 6, j[LeftEar].Z};
    j[RightEar] = {-3, j[Head].Y + 6, j[RightEar].Z};
    j[TailTip] = {0, 12, -21};
    // Must follow the general hound shape, which it overrides. The ears hang 4 below the head's
    // centre, and the tail's middle and tip share one Z, so its last part stands upright.
    if (b.Lop) {
      j[LeftEar] = {5, j[Head].Y - 4, j[Head].Z - 1};
      j[RightEar] = {-5, j[Head].Y - 4, j[Head].Z - 1};
      j[TailMiddle] = {0, 18, -15};
      j[TailTip] = {0, 26, -15};
    }
  }
  // Comes after the hound's reshaping, so that the finished figure is what falls, and before the
  // scale, so that the same angles serve all sizes. Being given X and Y, the turn tips the beast
  // onto its side.
  if (action == Action::Death) {
    constexpr std::array<std::int32_t, 3> Angle = {6, 20, 32};
    TurnAndGround(pose, Angle[frame], &FigurePoint::X, &FigurePoint::Y);
  }
  // Scaling last lets the offsets above stay in the rat's units. Division rounds towards zero, so
  // left and right stay mirrored: at 400, X of 3 and -3 become 4 and -4.
  for (FigurePoint& p : pose.Joints) p = {p.X * b.Scale / 256, p.Y * b.Scale / 256, p.Z * b.Scale / 256};
  return pose;
}

}  // namespace four_legged

// The spider: a round abdomen, a small head with a cluster of red eyes, and eight legs that arch above the
// body, stepping in two sets of four.
namespace spider {

constexpr int Legs = 8;
// The knees take eight numbers in a row, 5 to 12, and the feet the next eight, 13 to 20, so a
// leg's joints are found by adding its index. A new body joint must go before FirstKnee.
enum Joint : int {
  Abdomen,
  Thorax,
  Head,
  LeftEye,
  RightEye,
  FirstKnee,
  FirstFoot = FirstKnee + Legs,
  JointCount = FirstFoot + Legs
};

// Radii are used as written, whereas Pose enlarges the positions by 300/256, so a change of size
// has to be made in both places.
FigureDrawing Drawing() {
  FigureDrawing d;
  d.ShadeSteps = 3;
  for (int leg = 0; leg < Legs; ++leg) {
    d.Limbs.push_back({Thorax, FirstKnee + leg, 2, 2, SampleRamp::Umber, 7});
    d.Limbs.push_back({FirstKnee + leg, FirstFoot + leg, 2, 1, SampleRamp::Umber, 6});
  }
  d.Limbs.push_back({Abdomen, Abdomen, 12, 12, SampleRamp::Umber, 8});
  d.Limbs.push_back({Thorax, Head, 7, 5, SampleRamp::Umber, 9});
  d.Limbs.push_back({LeftEye, LeftEye, 1, 1, SampleRamp::Blood, 14});
  d.Limbs.push_back({RightEye, RightEye, 1, 1, SampleRamp::Blood, 14});
  return d;
}

FigurePose Pose(Action action, int frame) {
  FigurePose pose;
  pose.Joints.resize(JointCount);
  auto& j = pose.Joints;
  const std::int32_t phase = action == Action::Walk ? frame * 128 / WalkFrames : 0;
  // Zero outside an attack, so the sums below can add it without asking. The table is indexed only
  // when attacking, which lets other actions have frame numbers beyond 3.
  const std::int32_t lunge = action == Action::Attack ? std::array<std::int32_t, 4>{2, 5, 9, 3}[frame] : 0;
  j[Abdomen] = {0, 12, -12};
  j[Thorax] = {0, 10, 2 + lunge / 2};
  j[Head] = {0, 10, 10 + lunge};
  j[LeftEye] = {3, 13, 14 + lunge};
  j[RightEye] = {-3, 13, 14 + lunge};
  if (action == Action::Look) j[Head].X += frame == 0 ? 4 : -4;
  for (int leg = 0; leg < Legs; ++leg) {
    const std::int32_t side = leg < 4 ? 1 : -1;
    // Legs 0 to 3 are on the left and 4 to 7 on the right, with the same four places along the
    // body on both sides: -10, -2, 6 and 14.
    const std::int32_t along = (leg % 4) * 8 - 10;
    // Shifting the count by one on the right makes facing legs step in turn: legs 0, 2, 5 and 7
    // move together, and 1, 3, 4 and 6 half a walk later.
    const std::int32_t offset = (leg + (side > 0 ? 0 : 1)) % 2 == 0 ? 0 : 64;
    const std::int32_t swing = 4 * KitSine(phase + offset) / 256;
    const std::int32_t lift = std::max<std::int32_t>(0, 3 * KitCosine(phase + offset) / 256);
    j[FirstKnee + leg] = {side * 16, 22 + lift, along + swing / 2};
    // The last term fans the feet out beyond the knees, the front two of a side forwards by 6 and
    // the back two backwards by 4.
    j[FirstFoot + leg] = {side * 28, lift, along + swing + (along > 0 ? 6 : -4)};
    // The foremost pair rises to strike.
    if (along > 8) {
      j[FirstKnee + leg].Y += lunge;
      j[FirstFoot + leg].Y += lunge * 2;
    }
  }
  if (action == Action::Death) {
    // Curled up on its back: the legs fold in over the body.
    const std::int32_t curl = (frame + 1) * 256 / 3;
    for (int leg = 0; leg < Legs; ++leg) {
      FigurePoint& foot = j[FirstFoot + leg];
      foot = {foot.X * (256 - curl / 2) / 256, 22 + curl / 16, foot.Z / 2};
    }
  }
  for (FigurePoint& p : pose.Joints) p = {p.X * 300 / 256, p.Y * 300 / 256, p.Z * 300 / 256};
  return pose;
}

}  // namespace spider

// With both flags false the creature is upright. Only the build that belongs to the chosen body
// plan is read, so the other can stay empty.
struct CreaturePlan {
  // The start of the creature's file names. PaintCreature also uses its length to find the
  // character that tells the six files apart.
  std::string_view Stem;
  bool FourLegged = false;
  bool EightLegged = false;
  four_legged::Build Beast;
  upright::Build Figure;
};

using upright::Held;

// Each creature's build, told apart by outline: size, girth, ears, horns, tails, wings, robes and weapons.
const std::array<CreaturePlan, 24> Plans = {{
    {"SPIDER", false, true, {}, {}},
    {"RAT", true, false, {}, {}},
    {"GOBLIN", false, false, {}, {}},
    {"LIZMAN",
     false,
     false,
     {},
     {.Scale = 370,
      .Skin = SampleRamp::Water,
      .Cloth = SampleRamp::Wood,
      .Ears = false,
      .Tail = true,
      .Holds = Held::Blade}},
    {"WOLF",
     true,
     false,
     {.Scale = 400, .Fur = SampleRamp::Stone, .Eyes = SampleRamp::Brass, .Hound = true},
     {}},
    {"SNOWOLF",
     true,
     false,
     {.Scale = 460,
      .Fur = SampleRamp::Pale,
      .FurLevel = 11,
      .Eyes = SampleRamp::Sky,
      .Hound = true,
      .Mane = true},
     {}},
    {"ORC",
     false,
     false,
     {},
     {.Scale = 390,
      .Girth = 300,
      .Skin = SampleRamp::Leaf,
      .SkinLevel = 7,
      .Cloth = SampleRamp::Slate,
      .Eyes = SampleRamp::Blood,
      .Holds = Held::Blade}},
    {"SKELET",
     false,
     false,
     {},
     {.Scale = 370,
      .Girth = 170,
      .Skin = SampleRamp::Pale,
      .SkinLevel = 12,
      .Cloth = SampleRamp::Pale,
      .ClothLevel = 10,
      .Eyes = SampleRamp::Blood,
      .Ears = false,
      .Nose = false,
      .Holds = Held::Blade}},
    {"MINOTAR",
     false,
     false,
     {},
     {.Scale = 480,
      .Girth = 320,
      .Skin = SampleRamp::Wood,
      .Cloth = SampleRamp::Umber,
      .Eyes = SampleRamp::Blood,
      .Ears = false,
      .Horns = true,
      .Tail = true}},
    {"GHOUL",
     false,
     false,
     {},
     {.Scale = 370,
      .Girth = 200,
      .Skin = SampleRamp::Stone,
      .Cloth = SampleRamp::Umber,
      .ClothLevel = 8,
      .Eyes = SampleRamp::Leaf,
      .Holds = Held::None}},
    {"HOUND",
     true,
     false,
     {.Scale = 420,
      .Fur = SampleRamp::Umber,
      .FurLevel = 7,
      .Eyes = SampleRamp::Flame,
      .Hound = true,
      .Lop = true},
     {}},
    {"ZOMBIE",
     false,
     false,
     {},
     {.Scale = 370,
      .Skin = SampleRamp::Water,
      .SkinLevel = 11,
      .Cloth = SampleRamp::Umber,
      .ClothLevel = 7,
      .Eyes = SampleRamp::Pale,
      .Ears = false,
      .Holds = Held::None}},
    {"TROLL",
     false,
     false,
     {},
     {.Scale = 520,
      .Girth = 340,
      .Skin = SampleRamp::Stone,
      .SkinLevel = 8,
      .Cloth = SampleRamp::Wood,
      .Eyes = SampleRamp::Brass}},
    {"HOMUNC",
     false,
     false,
     {},
     {.Scale = 190,
      .Skin = SampleRamp::Blood,
      .SkinLevel = 10,
      .Cloth = SampleRamp::Heather,
      .Eyes = SampleRamp::Brass,
      .Wings = true,
      .Holds = Held::None}},
    {"ICEGOL",
     false,
     false,
     {},
     {.Scale = 500,
      .Girth = 380,
      .Skin = SampleRamp::Sky,
      .SkinLevel = 12,
      .Cloth = SampleRamp::Sky,
      .ClothLevel = 13,
      .Eyes = SampleRamp::Pale,
      .Ears = false,
      .Nose = false,
      .Horns = true,
      .Holds = Held::None}},
    {"STONGOL",
     false,
     false,
     {},
     {.Scale = 430,
      .Girth = 480,
      .Skin = SampleRamp::Stone,
      .SkinLevel = 10,
      .Cloth = SampleRamp::Stone,
      .ClothLevel = 12,
      .Eyes = SampleRamp::Flame,
      .Ears = false,
      .Nose = false,
      .Holds = Held::None}},
    {"IRONGOL",
     false,
     false,
     {},
     {.Scale = 500,
      .Girth = 360,
      .Skin = SampleRamp::Slate,
      .SkinLevel = 11,
      .Cloth = SampleRamp::Slate,
      .ClothLevel = 13,
      .Eyes = SampleRamp::Blood,
      .Ears = false,
      .Nose = false,
      .Holds = Held::Club}},
    {"DAEMON",
     false,
     false,
     {},
     {.Scale = 500,
      .Girth = 300,
      .Skin = SampleRamp::Blood,
      .SkinLevel = 9,
      .Cloth = SampleRamp::Ink,
      .ClothLevel = 12,
      .Eyes = SampleRamp::Brass,
      .Horns = true,
      .Tail = true,
      .Wings = true}},
    {"MEDUSA",
     false,
     false,
     {},
     {.Scale = 390,
      .Skin = SampleRamp::Leaf,
      .SkinLevel = 11,
      .Cloth = SampleRamp::Brass,
      .Eyes = SampleRamp::Blood,
      .Horns = true,
      .Tail = true,
      .Robe = true,
      .Holds = Held::Bow}},
    {"VAMPIRE",
     false,
     false,
     {},
     {.Scale = 380,
      .Skin = SampleRamp::Pale,
      .SkinLevel = 13,
      .Cloth = SampleRamp::Ink,
      .ClothLevel = 12,
      .Eyes = SampleRamp::Blood,
      .Wings = true,
      .Holds = Held::None}},
    {"LICH",
     false,
     false,
     {},
     {.Scale = 390,
      .Girth = 180,
      .Skin = SampleRamp::Pale,
      .SkinLevel = 12,
      .Cloth = SampleRamp::Heather,
      .Eyes = SampleRamp::Sky,
      .Ears = false,
      .Nose = false,
      .Robe = true,
      .Holds = Held::Staff}},
    {"MORVEK",
     false,
     false,
     {},
     {.Scale = 500,
      .Girth = 300,
      .Skin = SampleRamp::Heather,
      .SkinLevel = 9,
      .Cloth = SampleRamp::Ink,
      .ClothLevel = 10,
      .Eyes = SampleRamp::Flame,
      .Horns = true,
      .Wings = true,
      .Robe = true,
      .Holds = Held::Staff}},
    {"WRAITH",
     false,
     false,
     {},
     {.Scale = 420,
      .Girth = 220,
      .Skin = SampleRamp::Ink,
      .SkinLevel = 12,
      .Cloth = SampleRamp::Ink,
      .ClothLevel = 10,
      .Eyes = SampleRamp::Ink,
      .Ears = false,
      .Nose = false,
      .Wings = true,
      .Robe = true,
      .Holds = Held::None}},
    {"GHOST",
     false,
     false,
     {},
     {.Scale = 380,
      .Skin = SampleRamp::Ink,
      .SkinLevel = 12,
      .Cloth = SampleRamp::Ink,
      .ClothLevel = 11,
      .Eyes = SampleRamp::Ink,
      .Ears = false,
      .Nose = false,
      .Robe = true,
      .Holds = Held::None}},
}};

// Tries the flat pictures' names first, as an exact match, then a stem followed by a dot or a
// digit from 1 to 6. The result points into Plans, which lasts as long as the program, and is null
// when nothing fits.
const CreaturePlan* PlanOf(std::string_view name) {
  // A flat picture bears the game's name; find the creature, and so its stem.
  const std::array<std::string, SampleCreatureCount> flats = SampleCreatureFlats();
  for (int creature = 0; creature < SampleCreatureCount; ++creature) {
    if (name != flats[static_cast<std::size_t>(creature)]) continue;
    for (const CreaturePlan& plan : Plans)
      if (plan.Stem == SampleCreatureStem(creature)) return &plan;
  }
  for (const CreaturePlan& plan : Plans) {
    // The length test must come first, since the next one reads the character after the stem. That
    // character keeps a stem from matching a longer word: RAT fits RAT1 but not RATS. No stem
    // holds a digit or a dot, so the order of the plans does not matter here.
    if (name.starts_with(plan.Stem) && name.size() > plan.Stem.size() &&
        (name[plan.Stem.size()] == '.' || (name[plan.Stem.size()] >= '1' && name[plan.Stem.size()] <= '6'))) {
      return &plan;
    }
  }
  return nullptr;
}

}  // namespace

bool HasCreaturePlan(std::string_view name) { return PlanOf(name) != nullptr; }

// Picks the body plan, builds its drawing once, then adds a posed frame at a time. A name with no
// plan is refused, which HasCreaturePlan lets a caller find out beforehand.
SamplePainting PaintCreature(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const CreaturePlan* plan = PlanOf(entry.Name);
  RequireArgument(plan != nullptr, "entry");
  const FigureDrawing drawing = plan->EightLegged  ? spider::Drawing()
                                : plan->FourLegged ? four_legged::Drawing(plan->Beast)
                                                   : upright::Drawing(plan->Figure);
  SamplePainting painting;
  // A flat picture is known by its ending, because PlanOf may have matched it by its whole name,
  // with no stem at its start. Otherwise the character after the stem decides.
  const char file = entry.Name.ends_with(".DFA") ? '.' : entry.Name[plan->Stem.size()];
  const auto draw = [&](Action action, int frame, int view) {
    // Must choose in the same way as the drawing above: the limbs hold joint numbers that mean
    // something only in a pose of the same body plan.
    const FigurePose pose = plan->EightLegged  ? spider::Pose(action, frame)
                            : plan->FourLegged ? four_legged::Pose(plan->Beast, action, frame)
                                               : upright::Pose(plan->Figure, action, frame);
    painting.Frames.push_back(DrawFigure(drawing, pose, view, entry.Width, entry.Height));
  };
  // A flat picture is one standing frame from the first view, whatever frame count the entry
  // gives.
  if (file == '.') {
    draw(Action::Walk, 0, 0);
    return painting;
  }
  // The sixth file holds the death, seen from the second view only. The beasts' table of angles
  // has three steps, so their entry may ask for no more than three frames.
  if (file == '6') {
    for (int frame = 0; frame < entry.Frames; ++frame) draw(Action::Death, frame, 1);
    return painting;
  }
  // Files 1 to 5 become views 0 to 4 and hold the same run of actions.
  const int view = file - '1';
  for (int frame = 0; frame < entry.Frames; ++frame) {
    // Walk, look and attack follow one another, and the frame is counted anew from 0 for each. A
    // smaller frame count just cuts the run short.
    if (frame < WalkFrames) {
      draw(Action::Walk, frame, view);
    } else if (frame < WalkFrames + LookFrames) {
      draw(Action::Look, frame - WalkFrames, view);
    } else {
      // Frames past the fourth begin the attack again, which also keeps the index inside the
      // four-step lunge tables.
      draw(Action::Attack, (frame - WalkFrames - LookFrames) % 4, view);
    }
  }
  return painting;
}

}  // namespace vuldo
