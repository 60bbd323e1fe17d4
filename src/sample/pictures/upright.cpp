#include "sample/pictures/upright.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace vuldo {

namespace upright {
namespace {
using Action = FigureAction;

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
  BowTop,
  BowUpper,
  BowLower,
  BowBottom,
  HairCrown,
  HelmCrown,
  Mouth,
  ApronTop,
  ApronHem,
  LeftEyeLow,
  RightEyeLow,
  LeftEyeWhite,
  RightEyeWhite,
  LeftEyeWhiteLow,
  RightEyeWhiteLow,
  JointCount
};

using Joints = std::vector<FigurePoint>;

// The head and what is fixed to it: a look turns them, a blow leans them.
constexpr Joint HeadParts[] = {Head,     Nose,      LeftEye,   RightEye,  LeftEarTip, RightEarTip,
                               LeftHorn, RightHorn, HairCrown, HelmCrown, Mouth};

// Where a frame of an action stands in the walk: the phase of the stride (128 a stride), the rise of the
// body over it and the swing of the arms. Only a walk strides.
struct Gait {
  bool Strides = false;
  std::int32_t Phase = 0;
  std::int32_t Bob = 0;
  std::int32_t ArmSwing = 0;
};

Gait GaitOf(Action action, int frame) {
  Gait gait;
  if (action == Action::Walk) {
    gait.Strides = true;
    gait.Phase = frame * 128 / WalkFrames;
    gait.Bob = std::abs(KitSine(gait.Phase)) / 128;
  }
  gait.ArmSwing = 4 * KitSine(gait.Phase + 64) / 256;
  return gait;
}

// The torso, the head with its face, ears and horns, the apron, the tail, the wings that flap in the walk
// and the hem of a robe that sways from side to side as it glides.
void PlaceHeadAndTorso(Joints& j, Action action, Gait gait) {
  const std::int32_t bob = gait.Bob;
  j[Pelvis] = {0, 24 + bob, 0};
  j[Chest] = {0, 36 + bob, 3};
  j[Neck] = {0, 42 + bob, 5};
  j[Head] = {0, 47 + bob, 6};
  j[Nose] = {0, 46 + bob, 12};
  j[LeftEye] = {2, 49 + bob, 11};
  j[RightEye] = {-2, 49 + bob, 11};
  j[HairCrown] = {0, 49 + bob, 4};
  // Above the eyes, so that the helm leaves the face clear.
  j[HelmCrown] = {0, 53 + bob, 5};
  j[Mouth] = {0, 45 + bob, 12};
  j[ApronTop] = {0, 31 + bob, 7};
  j[ApronHem] = {0, 14 + bob, 7};
  j[LeftEarTip] = {14, 53 + bob, 3};
  j[RightEarTip] = {-14, 53 + bob, 3};
  j[LeftHorn] = {7, 58 + bob, 2};
  j[RightHorn] = {-7, 58 + bob, 2};
  j[TailTip] = {0, 8, -16};
  const bool walk = action == Action::Walk;
  const std::int32_t flap = walk ? 3 * KitSine(gait.Phase * 2) / 256 : 0;
  j[LeftWing] = {22, 58 + bob + flap, -10};
  j[RightWing] = {-22, 58 + bob + flap, -10};
  j[Hem] = {walk ? 3 * KitCosine(gait.Phase) / 256 : 0, 4 + bob, 1};
}

// The legs stride half a stride apart, each foot lifted as it swings forward.
void PlaceLegs(Joints& j, Gait gait) {
  const auto leg = [&](Joint hip, Joint knee, Joint foot, Joint toe, std::int32_t x, std::int32_t offset) {
    const std::int32_t swing = 6 * KitSine(gait.Phase + offset) / 256;
    // Out of a walk both feet stand on the floor: a raised foot on a figure that always faces the viewer
    // reads as a step toward him.
    const std::int32_t lift =
        gait.Strides ? std::max<std::int32_t>(0, 4 * KitCosine(gait.Phase + offset) / 256) : 0;
    j[hip] = {x, 23 + gait.Bob, 0};
    j[knee] = {x, 12 + lift, 2 + swing / 2};
    j[foot] = {x, 2 + lift, swing};
    j[toe] = {x, 2 + lift, swing + 4};
  };
  leg(LeftHip, LeftKnee, LeftFoot, LeftToe, 4, 0);
  leg(RightHip, RightKnee, RightFoot, RightToe, -4, 64);
}

// The arms swing against the legs, the right hand holding its club or blade out in front or its staff
// upright. Empty hands reach forward, but for a blow or work.
void PlaceArms(Joints& j, Held holds, Action action, Gait gait) {
  const std::int32_t bob = gait.Bob;
  const std::int32_t arm_swing = gait.ArmSwing;
  j[LeftShoulder] = {9, 38 + bob, 3};
  j[LeftElbow] = {11, 30 + bob, 3 - arm_swing};
  j[LeftHand] = {11, 22 + bob, 5 - arm_swing};
  j[RightShoulder] = {-9, 38 + bob, 3};
  j[RightElbow] = {-11, 30 + bob, 4 + arm_swing};
  j[RightHand] = {-11, 23 + bob, 7 + arm_swing};
  j[HeldEnd] = holds == Held::Staff || holds == Held::Spear ? FigurePoint{-12, 54 + bob, 8}
                                                            : FigurePoint{-12, 34 + bob, 16 + arm_swing};
  j[HeldBack] = {-11, 2 + bob, 6};
  if (holds == Held::None && action != Action::Attack && action != Action::Work) {
    j[LeftHand] = {9, 30 + bob, 14 - arm_swing};
    j[RightHand] = {-9, 30 + bob, 14 + arm_swing};
  }
}

// A look turns the head one way on the first frame and the other way on the second.
void TurnHead(Joints& j, int frame) {
  const std::int32_t turn = frame == 0 ? 3 : -3;
  for (Joint part : HeadParts) j[part].X += turn;
}

// The bow's two curved arms from the grip in the left hand, and the string drawn back by the right hand to
// (`string_x`, `string_z`) at the grip's height.
void BendBow(Joints& j, std::int32_t string_x, std::int32_t string_z) {
  const FigurePoint grip = j[LeftHand];
  j[BowUpper] = {grip.X - 3, grip.Y + 10, grip.Z - 2};
  j[BowTop] = {grip.X - 8, grip.Y + 18, grip.Z - 5};
  j[BowLower] = {grip.X - 3, grip.Y - 10, grip.Z - 2};
  j[BowBottom] = {grip.X - 8, grip.Y - 18, grip.Z - 5};
  j[RightHand] = {string_x, grip.Y, string_z};
}

// In an attack the bow is held out high and drawn over two frames, loosed on the third, and nocked again.
// Out of an attack the right hand rests on the string.
void HoldBow(Joints& j, Action action, int frame) {
  if (action != Action::Attack) {
    BendBow(j, j[LeftHand].X - 8, j[LeftHand].Z - 5);
    return;
  }
  constexpr std::array<std::int32_t, 4> Pull = {4, 9, 0, 2};
  j[LeftElbow] = {8, 38, 12};
  j[LeftHand] = {8, 38, 20};
  j[RightElbow] = {-10, 38, 8};
  BendBow(j, -Pull[frame], 15 - Pull[frame]);
}

// The tool is raised behind the head, brought over, struck down in front on the third frame, where the body
// leans into it, and drawn back.
void SwingTool(Joints& j, int frame) {
  constexpr std::array<FigurePoint, 4> Hand = {{{-10, 44, -2}, {-9, 50, 4}, {-6, 28, 14}, {-10, 30, 9}}};
  constexpr std::array<FigurePoint, 4> End = {{{-10, 52, -12}, {-8, 53, 10}, {-4, 10, 22}, {-11, 38, 18}}};
  j[RightElbow] = {-12, 40, 2};
  j[RightHand] = Hand[frame];
  j[HeldEnd] = End[frame];
  j[HeldBack] = {Hand[frame].X, Hand[frame].Y - 20, Hand[frame].Z - 6};
  j[Chest].Z += frame == 2 ? 4 : 0;
  j[Head].Z += frame == 2 ? 4 : 0;
}

// The weapon is raised beside the head, held high over it, swung down across the front on the third frame,
// where the blow lands, and carried through low to the other side. From the front the raised weapon stands
// clear above the ears and the swing cuts across the body, so a blow is seen coming and landing.
void StrikeBlow(Joints& j, int frame) {
  constexpr std::array<FigurePoint, 4> Elbow = {{{-15, 44, 0}, {-14, 50, -2}, {-10, 38, 10}, {-8, 30, 10}}};
  constexpr std::array<FigurePoint, 4> Hand = {{{-16, 50, -2}, {-9, 57, -4}, {-3, 30, 16}, {-1, 22, 13}}};
  constexpr std::array<FigurePoint, 4> End = {{{-19, 63, -6}, {6, 63, -10}, {14, 15, 24}, {12, 6, 16}}};
  constexpr std::array<std::int32_t, 4> Lean = {-1, -2, 4, 2};
  j[RightElbow] = Elbow[frame];
  j[RightHand] = Hand[frame];
  j[HeldEnd] = End[frame];
  j[HeldBack] = {Hand[frame].X, Hand[frame].Y - 20, Hand[frame].Z - 6};
  j[Chest].Z += Lean[frame];
  j[Neck].Z += Lean[frame];
  for (Joint part : HeadParts) j[part].Z += Lean[frame];
}

// The body topples over backwards, further each frame.
void Fall(FigurePose& pose, int frame) {
  constexpr std::array<std::int32_t, 3> Angle = {8, 20, 32};
  TurnAndGround(pose, Angle[frame], &FigurePoint::Y, &FigurePoint::Z);
}

// The plan is drawn at the goblin's size; a figure is `scale` 256ths of it.
void ScaleTo(FigurePose& pose, std::int32_t scale) {
  for (FigurePoint& p : pose.Joints) p = {p.X * scale / 256, p.Y * scale / 256, p.Z * scale / 256};
}

}  // namespace

FigureDrawing Drawing(const Build& b) {
  FigureDrawing d;
  d.OutlineIndex = b.OutlineIndex;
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
    const SampleRamp legs = b.Hose ? b.Legs : b.Skin;
    const std::int32_t leg_level = b.Hose ? b.LegLevel : b.SkinLevel - 1;
    limb(LeftHip, LeftKnee, 3, 3, legs, leg_level);
    limb(LeftKnee, LeftFoot, 3, 2, legs, leg_level);
    limb(RightHip, RightKnee, 3, 3, legs, leg_level);
    limb(RightKnee, RightFoot, 3, 2, legs, leg_level);
    limb(LeftFoot, LeftToe, 2, 2, SampleRamp::Umber, 8);
    limb(RightFoot, RightToe, 2, 2, SampleRamp::Umber, 8);
  }
  limb(Pelvis, Chest, 8, 9, b.Cloth, b.ClothLevel);
  // The apron hangs in front of the torso, behind the hands that reach forward.
  if (b.Apron) limb(ApronTop, ApronHem, 4, 6, SampleRamp::Parchment, 13);
  if (b.TabardShown) limb(Chest, ApronHem, 6, 5, b.Tabard, b.TabardLevel);
  // The neck runs from the collar up into the head: from the chest it would stand out in front of the
  // torso, which lies further back, as a stripe of skin down the front.
  limb(Neck, Head, 3, 3, b.Skin, b.SkinLevel);
  const SampleRamp arms = b.MailSleeves ? SampleRamp::Pale : b.Skin;
  const std::int32_t arm_level = b.MailSleeves ? 10 : b.SkinLevel;
  limb(LeftShoulder, LeftElbow, 2, 2, arms, arm_level);
  limb(LeftElbow, LeftHand, 2, 3, arms, arm_level);
  limb(RightShoulder, RightElbow, 2, 2, arms, arm_level);
  limb(RightElbow, RightHand, 2, 3, arms, arm_level);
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
    case Held::Spear:
      limb(HeldBack, HeldEnd, 1, 1, SampleRamp::Wood, 9);
      limb(HeldEnd, HeldEnd, 2, 2, SampleRamp::Pale, 14);
      break;
    case Held::Bow:
      // Two curved arms from the grip in the left hand, and the string drawn back by the right.
      limb(LeftHand, BowUpper, 2, 1, SampleRamp::Wood, 11);
      limb(BowUpper, BowTop, 1, 1, SampleRamp::Wood, 11);
      limb(LeftHand, BowLower, 2, 1, SampleRamp::Wood, 11);
      limb(BowLower, BowBottom, 1, 1, SampleRamp::Wood, 11);
      limb(BowTop, RightHand, 0, 0, SampleRamp::Parchment, 14);
      limb(RightHand, BowBottom, 0, 0, SampleRamp::Parchment, 14);
      break;
  }
  // The hair lies a little above and behind the head, so that from the front it shows as a crown and from
  // behind it covers the head.
  if (b.Hair && !b.Helm) limb(HairCrown, HairCrown, 6, 6, b.HairRamp, b.HairLevel);
  limb(Head, Head, 6, 6, b.Skin, b.SkinLevel + 1);
  if (b.Helm) limb(HelmCrown, HelmCrown, 6, 6, SampleRamp::Pale, 12);
  if (b.Ears) {
    limb(Head, LeftEarTip, 3, 0, b.Skin, b.SkinLevel + 2);
    limb(Head, RightEarTip, 3, 0, b.Skin, b.SkinLevel + 2);
  }
  if (b.Horns) {
    limb(Head, LeftHorn, 2, 1, SampleRamp::Parchment, 13);
    limb(Head, RightHorn, 2, 1, SampleRamp::Parchment, 13);
  }
  if (b.Nose) limb(Head, Nose, 2, 2, b.Skin, b.SkinLevel + 2);
  if (b.Mouth) {
    // A person's eye is two pixels square: a white on the outer side and a dark pupil, so that a face seen
    // close reads as looking at the player; a single pixel of a dark tone was lost in the skin's shading.
    limb(LeftEyeWhite, LeftEyeWhiteLow, 0, 0, SampleRamp::Pale, 15);
    limb(RightEyeWhite, RightEyeWhiteLow, 0, 0, SampleRamp::Pale, 15);
    limb(LeftEye, LeftEyeLow, 0, 0, b.Eyes, 4);
    limb(RightEye, RightEyeLow, 0, 0, b.Eyes, 4);
  } else {
    limb(LeftEye, LeftEye, 0, 0, b.Eyes, 15);
    limb(RightEye, RightEye, 0, 0, b.Eyes, 15);
  }
  if (b.Mouth) limb(Mouth, Mouth, 0, 0, SampleRamp::Blood, 6);
  return d;
}

FigurePose Pose(const Build& b, Action action, int frame) {
  FigurePose pose;
  pose.Joints.resize(JointCount);
  Joints& j = pose.Joints;
  const Gait gait = GaitOf(action, frame);
  PlaceHeadAndTorso(j, action, gait);
  PlaceLegs(j, gait);
  PlaceArms(j, b.Holds, action, gait);
  if (action == Action::Look) TurnHead(j, frame);
  if (b.Holds == Held::Bow) HoldBow(j, action, frame);
  if (action == Action::Work) SwingTool(j, frame);
  if (action == Action::Attack && b.Holds != Held::Bow) StrikeBlow(j, frame);
  if (action == Action::Death) Fall(pose, frame);
  ScaleTo(pose, b.Scale);
  // The parts of a person's eye lie a pixel from its middle at every size: below it, and outward.
  const auto place_eye = [&j](Joint eye, Joint low, Joint white, Joint white_low, std::int32_t out) {
    const FigurePoint middle = j[eye];
    j[low] = {middle.X, middle.Y - 1, middle.Z};
    j[white] = {middle.X + out, middle.Y, middle.Z};
    j[white_low] = {middle.X + out, middle.Y - 1, middle.Z};
  };
  place_eye(LeftEye, LeftEyeLow, LeftEyeWhite, LeftEyeWhiteLow, 1);
  place_eye(RightEye, RightEyeLow, RightEyeWhite, RightEyeWhiteLow, -1);
  return pose;
}

}  // namespace upright
}  // namespace vuldo
