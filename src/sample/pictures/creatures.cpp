// The creatures: each a jointed figure on a body plan of its own, posed for walking, looking about,
// attacking and dying, and drawn from the five angles of its six files.

#include <algorithm>
#include <array>
#include <string_view>

#include "sample/pictures/figure.h"
#include "sample/pictures/painters.h"
#include "sample/world_lists.h"

namespace vuldo {
namespace {

enum class Action : std::uint8_t { Walk, Look, Attack, Death };

constexpr int WalkFrames = 6;
constexpr int LookFrames = 2;

// Turns the pose about the z axis (rolling onto its side) by `angle` (128 a turn), then sets it on the
// ground.
void Roll(FigurePose& pose, std::int32_t angle) {
  const std::int32_t c = KitCosine(angle);
  const std::int32_t s = KitSine(angle);
  std::int32_t lowest = 1 << 20;
  for (FigurePoint& p : pose.Joints) {
    const std::int32_t x = (p.X * c - p.Y * s) / 256;
    const std::int32_t y = (p.X * s + p.Y * c) / 256;
    p.X = x;
    p.Y = y;
    lowest = std::min(lowest, y);
  }
  for (FigurePoint& p : pose.Joints) p.Y -= lowest;
}

// Tips the pose over backwards about the x axis by `angle`, then sets it on the ground.
void TipBack(FigurePose& pose, std::int32_t angle) {
  const std::int32_t c = KitCosine(angle);
  const std::int32_t s = KitSine(angle);
  std::int32_t lowest = 1 << 20;
  for (FigurePoint& p : pose.Joints) {
    const std::int32_t y = (p.Y * c - p.Z * s) / 256;
    const std::int32_t z = (p.Y * s + p.Z * c) / 256;
    p.Y = y;
    p.Z = z;
    lowest = std::min(lowest, y);
  }
  for (FigurePoint& p : pose.Joints) p.Y -= lowest;
}

// The four-legged body plan, at 256ths of the rat's size, its first creature: a low, long body, a pointed
// head with round ears, a bare tail and red eyes.
namespace four_legged {

struct Build {
  std::int32_t Scale = 256;
  SampleRamp Fur = SampleRamp::Umber;
  std::int32_t FurLevel = 9;
  SampleRamp Bare = SampleRamp::Skin;
  SampleRamp Eyes = SampleRamp::Blood;
  // Pointed ears and a bushy tail, where the rat has round ears and a bare one.
  bool Hound = false;
};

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

FigureDrawing Drawing(const Build& b) {
  FigureDrawing d;
  d.ShadeSteps = 3;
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
    limb(top, foot, 2, 1, b.Hound ? b.Fur : b.Bare, b.Hound ? b.FurLevel - 1 : 10);
  }
  limb(Hip, Shoulder, 6, 5, b.Fur, b.FurLevel);
  limb(Shoulder, Head, 4, 4, b.Fur, b.FurLevel);
  limb(Head, Nose, 4, 1, b.Fur, b.FurLevel + 1);
  limb(Head, LeftEar, 1, b.Hound ? 0 : 2, b.Hound ? b.Fur : b.Bare, 10);
  limb(Head, RightEar, 1, b.Hound ? 0 : 2, b.Hound ? b.Fur : b.Bare, 10);
  limb(LeftEye, LeftEye, 0, 0, b.Eyes, 13);
  limb(RightEye, RightEye, 0, 0, b.Eyes, 13);
  return d;
}

FigurePose Pose(const Build& b, Action action, int frame) {
  FigurePose pose;
  pose.Joints.resize(JointCount);
  auto& j = pose.Joints;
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
  const std::int32_t phase = action == Action::Walk ? frame * 128 / WalkFrames : 0;
  const auto leg = [&](Joint top, Joint foot, std::int32_t x, std::int32_t z, std::int32_t offset) {
    const std::int32_t swing = 3 * KitSine(phase + offset) / 256;
    const std::int32_t lift = std::max<std::int32_t>(0, 2 * KitCosine(phase + offset) / 256);
    j[top] = {x, 5, z};
    j[foot] = {x, 1 + lift, z + swing};
  };
  leg(FrontLeftTop, FrontLeftFoot, 3, 5, 0);
  leg(HindRightTop, HindRightFoot, -3, -7, 0);
  leg(FrontRightTop, FrontRightFoot, -3, 5, 64);
  leg(HindLeftTop, HindLeftFoot, 3, -7, 64);
  if (action == Action::Walk) j[TailTip].X = 3 * KitSine(phase) / 256;
  if (action == Action::Look) {
    const std::int32_t turn = frame == 0 ? 4 : -4;
    for (Joint part : {Head, Nose, LeftEar, RightEar, LeftEye, RightEye}) j[part].X += turn;
  }
  if (action == Action::Attack) {
    // The lunge: it reaches furthest on the third frame, where the bite lands.
    constexpr std::array<std::int32_t, 4> Lunge = {1, 3, 6, 2};
    const std::int32_t lunge = Lunge[frame];
    for (Joint part : {Head, Nose, LeftEar, RightEar, LeftEye, RightEye}) j[part].Z += lunge;
    j[Shoulder].Z += lunge / 2;
    j[Nose].Y -= lunge / 3;
  }
  if (b.Hound) {
    // Longer legs under a raised body, pricked ears and a brush of a tail.
    for (FigurePoint& p : pose.Joints) {
      if (&p != &j[FrontLeftFoot] && &p != &j[FrontRightFoot] && &p != &j[HindLeftFoot] &&
          &p != &j[HindRightFoot]) {
        p.Y += 5;
      }
    }
    j[LeftEar] = {3, 19, j[LeftEar].Z};
    j[RightEar] = {-3, 19, j[RightEar].Z};
    j[TailTip] = {0, 12, -21};
  }
  if (action == Action::Death) {
    constexpr std::array<std::int32_t, 3> Angle = {6, 20, 32};
    Roll(pose, Angle[frame]);
  }
  for (FigurePoint& p : pose.Joints) p = {p.X * b.Scale / 256, p.Y * b.Scale / 256, p.Z * b.Scale / 256};
  return pose;
}

}  // namespace four_legged

// The upright body plan: legs, a torso, arms and a head, with what sets each creature apart: size and
// girth, skin and dress, ears, horns, a tail, wings, a robe in place of legs, and what it holds. Sizes are
// in 256ths of the goblin's, the plan's first creature: short and stooped, with long pointed ears, a big
// nose, yellow eyes, a ragged tunic and a club.
namespace upright {

enum class Held : std::uint8_t { None, Club, Blade, Staff };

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
};

enum Joint : int {
  Pelvis,
  Chest,
  Neck,
  Head,
  LeftHip,
  LeftKnee,
  LeftFoot,
  RightHip,
  RightKnee,
  RightFoot,
  LeftShoulder,
  LeftElbow,
  LeftHand,
  RightShoulder,
  RightElbow,
  RightHand,
  LeftEarTip,
  RightEarTip,
  HeldEnd,
  Nose,
  LeftEye,
  RightEye,
  LeftToe,
  RightToe,
  LeftHorn,
  RightHorn,
  TailTip,
  LeftWing,
  RightWing,
  Hem,
  HeldBack,
  JointCount
};

FigureDrawing Drawing(const Build& b) {
  FigureDrawing d;
  const auto r = [&b](std::int32_t radius) {
    return std::max<std::int32_t>(radius == 0 ? 0 : 1, radius * b.Scale / 256 * b.Girth / 256);
  };
  const auto limb = [&](int from, int to, std::int32_t r0, std::int32_t r1, SampleRamp ramp,
                        std::int32_t level) {
    d.Limbs.push_back({from, to, r(r0), r(r1), ramp, level});
  };
  if (b.Wings) {
    limb(Chest, LeftWing, 2, 1, b.Cloth, b.ClothLevel - 2);
    limb(Chest, RightWing, 2, 1, b.Cloth, b.ClothLevel - 2);
    limb(LeftShoulder, LeftWing, 5, 1, b.Cloth, b.ClothLevel - 4);
    limb(RightShoulder, RightWing, 5, 1, b.Cloth, b.ClothLevel - 4);
  }
  if (b.Tail) limb(Pelvis, TailTip, 3, 1, b.Skin, b.SkinLevel);
  if (b.Robe) {
    limb(Pelvis, Hem, 8, 10, b.Cloth, b.ClothLevel);
  } else {
    limb(LeftHip, LeftKnee, 3, 3, b.Skin, b.SkinLevel - 1);
    limb(LeftKnee, LeftFoot, 3, 2, b.Skin, b.SkinLevel - 1);
    limb(RightHip, RightKnee, 3, 3, b.Skin, b.SkinLevel - 1);
    limb(RightKnee, RightFoot, 3, 2, b.Skin, b.SkinLevel - 1);
    limb(LeftFoot, LeftToe, 2, 2, SampleRamp::Umber, 8);
    limb(RightFoot, RightToe, 2, 2, SampleRamp::Umber, 8);
  }
  limb(Pelvis, Chest, 8, 9, b.Cloth, b.ClothLevel);
  limb(LeftShoulder, LeftElbow, 2, 2, b.Skin, b.SkinLevel);
  limb(LeftElbow, LeftHand, 2, 3, b.Skin, b.SkinLevel);
  limb(RightShoulder, RightElbow, 2, 2, b.Skin, b.SkinLevel);
  limb(RightElbow, RightHand, 2, 3, b.Skin, b.SkinLevel);
  switch (b.Holds) {
    case Held::None:
      break;
    case Held::Club:
      limb(RightHand, HeldEnd, 2, 4, SampleRamp::Wood, 10);
      break;
    case Held::Blade:
      limb(RightHand, HeldEnd, 1, 1, SampleRamp::Pale, 14);
      break;
    case Held::Staff:
      limb(HeldBack, HeldEnd, 1, 1, SampleRamp::Wood, 10);
      limb(HeldEnd, HeldEnd, 3, 3, SampleRamp::Sky, 14);
      break;
  }
  limb(Chest, Neck, 3, 3, b.Skin, b.SkinLevel);
  limb(Head, Head, 6, 6, b.Skin, b.SkinLevel + 1);
  if (b.Ears) {
    limb(Head, LeftEarTip, 3, 0, b.Skin, b.SkinLevel + 2);
    limb(Head, RightEarTip, 3, 0, b.Skin, b.SkinLevel + 2);
  }
  if (b.Horns) {
    limb(Head, LeftHorn, 2, 1, SampleRamp::Parchment, 13);
    limb(Head, RightHorn, 2, 1, SampleRamp::Parchment, 13);
  }
  if (b.Nose) limb(Head, Nose, 2, 2, b.Skin, b.SkinLevel + 2);
  limb(LeftEye, LeftEye, 0, 0, b.Eyes, 15);
  limb(RightEye, RightEye, 0, 0, b.Eyes, 15);
  return d;
}

FigurePose Pose(const Build& b, Action action, int frame) {
  FigurePose pose;
  pose.Joints.resize(JointCount);
  auto& j = pose.Joints;
  const std::int32_t phase = action == Action::Walk ? frame * 128 / WalkFrames : 0;
  const std::int32_t bob = action == Action::Walk ? std::abs(KitSine(phase)) / 128 : 0;
  j[Pelvis] = {0, 24 + bob, 0};
  j[Chest] = {0, 36 + bob, 3};
  j[Neck] = {0, 42 + bob, 5};
  j[Head] = {0, 47 + bob, 6};
  j[Nose] = {0, 46 + bob, 12};
  j[LeftEye] = {2, 49 + bob, 11};
  j[RightEye] = {-2, 49 + bob, 11};
  j[LeftEarTip] = {14, 53 + bob, 3};
  j[RightEarTip] = {-14, 53 + bob, 3};
  j[LeftHorn] = {7, 58 + bob, 2};
  j[RightHorn] = {-7, 58 + bob, 2};
  j[TailTip] = {0, 8, -16};
  const std::int32_t flap = action == Action::Walk ? 3 * KitSine(phase * 2) / 256 : 0;
  j[LeftWing] = {22, 58 + bob + flap, -10};
  j[RightWing] = {-22, 58 + bob + flap, -10};
  // A robe sways from side to side as it glides.
  j[Hem] = {action == Action::Walk ? 3 * KitCosine(phase) / 256 : 0, 4 + bob, 1};
  const auto leg = [&](Joint hip, Joint knee, Joint foot, Joint toe, std::int32_t x, std::int32_t offset) {
    const std::int32_t swing = 6 * KitSine(phase + offset) / 256;
    const std::int32_t lift = std::max<std::int32_t>(0, 4 * KitCosine(phase + offset) / 256);
    j[hip] = {x, 23 + bob, 0};
    j[knee] = {x, 12 + lift, 2 + swing / 2};
    j[foot] = {x, 2 + lift, swing};
    j[toe] = {x, 2 + lift, swing + 4};
  };
  leg(LeftHip, LeftKnee, LeftFoot, LeftToe, 4, 0);
  leg(RightHip, RightKnee, RightFoot, RightToe, -4, 64);
  const std::int32_t arm_swing = 4 * KitSine(phase + 64) / 256;
  j[LeftShoulder] = {9, 38 + bob, 3};
  j[LeftElbow] = {11, 30 + bob, 3 - arm_swing};
  j[LeftHand] = {11, 22 + bob, 5 - arm_swing};
  j[RightShoulder] = {-9, 38 + bob, 3};
  j[RightElbow] = {-11, 30 + bob, 4 + arm_swing};
  j[RightHand] = {-11, 23 + bob, 7 + arm_swing};
  j[HeldEnd] =
      b.Holds == Held::Staff ? FigurePoint{-12, 54 + bob, 8} : FigurePoint{-12, 34 + bob, 16 + arm_swing};
  j[HeldBack] = {-11, 2 + bob, 6};
  if (b.Holds == Held::None && action != Action::Attack) {
    // Empty hands reach forward.
    j[LeftHand] = {9, 30 + bob, 14 - arm_swing};
    j[RightHand] = {-9, 30 + bob, 14 + arm_swing};
  }
  if (action == Action::Look) {
    const std::int32_t turn = frame == 0 ? 3 : -3;
    for (Joint part : {Head, Nose, LeftEye, RightEye, LeftEarTip, RightEarTip, LeftHorn, RightHorn})
      j[part].X += turn;
  }
  if (action == Action::Attack) {
    // Raised behind the head, brought over, struck down in front on the third frame, drawn back.
    constexpr std::array<FigurePoint, 4> Hand = {{{-10, 44, -2}, {-9, 50, 4}, {-6, 28, 14}, {-10, 30, 9}}};
    constexpr std::array<FigurePoint, 4> End = {{{-10, 52, -12}, {-8, 53, 10}, {-4, 10, 22}, {-11, 38, 18}}};
    j[RightElbow] = {-12, 40, 2};
    j[RightHand] = Hand[frame];
    j[HeldEnd] = End[frame];
    j[HeldBack] = {Hand[frame].X, Hand[frame].Y - 20, Hand[frame].Z - 6};
    j[Chest].Z += frame == 2 ? 4 : 0;
    j[Head].Z += frame == 2 ? 4 : 0;
  }
  if (action == Action::Death) {
    constexpr std::array<std::int32_t, 3> Angle = {8, 20, 32};
    TipBack(pose, Angle[frame]);
  }
  for (FigurePoint& p : pose.Joints) p = {p.X * b.Scale / 256, p.Y * b.Scale / 256, p.Z * b.Scale / 256};
  return pose;
}

}  // namespace upright

// The spider: a round abdomen, a small head with a cluster of red eyes, and eight legs that arch above the
// body, stepping in two sets of four.
namespace spider {

constexpr int Legs = 8;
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
  const std::int32_t lunge = action == Action::Attack ? std::array<std::int32_t, 4>{2, 5, 9, 3}[frame] : 0;
  j[Abdomen] = {0, 12, -12};
  j[Thorax] = {0, 10, 2 + lunge / 2};
  j[Head] = {0, 10, 10 + lunge};
  j[LeftEye] = {3, 13, 14 + lunge};
  j[RightEye] = {-3, 13, 14 + lunge};
  if (action == Action::Look) j[Head].X += frame == 0 ? 4 : -4;
  for (int leg = 0; leg < Legs; ++leg) {
    const std::int32_t side = leg < 4 ? 1 : -1;
    const std::int32_t along = (leg % 4) * 8 - 10;
    const std::int32_t offset = (leg + (side > 0 ? 0 : 1)) % 2 == 0 ? 0 : 64;
    const std::int32_t swing = 4 * KitSine(phase + offset) / 256;
    const std::int32_t lift = std::max<std::int32_t>(0, 3 * KitCosine(phase + offset) / 256);
    j[FirstKnee + leg] = {side * 16, 22 + lift, along + swing / 2};
    j[FirstFoot + leg] = {side * 28, lift, along + swing + (along > 0 ? 6 : -4)};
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

struct CreaturePlan {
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
     {.Scale = 400, .Fur = SampleRamp::Pale, .FurLevel = 11, .Eyes = SampleRamp::Sky, .Hound = true},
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
     {.Scale = 420, .Fur = SampleRamp::Umber, .FurLevel = 7, .Eyes = SampleRamp::Flame, .Hound = true},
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
      .Holds = Held::None}},
    {"STONGOL",
     false,
     false,
     {},
     {.Scale = 500,
      .Girth = 400,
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
      .Horns = true,
      .Holds = Held::None}},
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
      .Ears = false,
      .Tail = true,
      .Robe = true,
      .Holds = Held::None}},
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

const CreaturePlan* PlanOf(std::string_view name) {
  // A flat picture bears the game's name; find the creature, and so its stem.
  const std::array<std::string, SampleCreatureCount> flats = SampleCreatureFlats();
  for (int creature = 0; creature < SampleCreatureCount; ++creature) {
    if (name != flats[static_cast<std::size_t>(creature)]) continue;
    for (const CreaturePlan& plan : Plans)
      if (plan.Stem == SampleCreatureStem(creature)) return &plan;
  }
  for (const CreaturePlan& plan : Plans) {
    if (name.starts_with(plan.Stem) && name.size() > plan.Stem.size() &&
        (name[plan.Stem.size()] == '.' || (name[plan.Stem.size()] >= '1' && name[plan.Stem.size()] <= '6'))) {
      return &plan;
    }
  }
  return nullptr;
}

}  // namespace

bool HasCreaturePlan(std::string_view name) { return PlanOf(name) != nullptr; }

SamplePainting PaintCreature(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const CreaturePlan* plan = PlanOf(entry.Name);
  RequireArgument(plan != nullptr, "entry");
  const FigureDrawing drawing = plan->EightLegged  ? spider::Drawing()
                                : plan->FourLegged ? four_legged::Drawing(plan->Beast)
                                                   : upright::Drawing(plan->Figure);
  SamplePainting painting;
  const char file = entry.Name.ends_with(".DFA") ? '.' : entry.Name[plan->Stem.size()];
  const auto draw = [&](Action action, int frame, int view) {
    const FigurePose pose = plan->EightLegged  ? spider::Pose(action, frame)
                            : plan->FourLegged ? four_legged::Pose(plan->Beast, action, frame)
                                               : upright::Pose(plan->Figure, action, frame);
    painting.Frames.push_back(DrawFigure(drawing, pose, view, entry.Width, entry.Height));
  };
  if (file == '.') {
    draw(Action::Walk, 0, 0);
    return painting;
  }
  if (file == '6') {
    for (int frame = 0; frame < entry.Frames; ++frame) draw(Action::Death, frame, 1);
    return painting;
  }
  const int view = file - '1';
  for (int frame = 0; frame < entry.Frames; ++frame) {
    if (frame < WalkFrames) {
      draw(Action::Walk, frame, view);
    } else if (frame < WalkFrames + LookFrames) {
      draw(Action::Look, frame - WalkFrames, view);
    } else {
      draw(Action::Attack, (frame - WalkFrames - LookFrames) % 4, view);
    }
  }
  return painting;
}

}  // namespace vuldo
