// The creatures: each a jointed figure on a body plan of its own, posed for walking, looking about,
// attacking and dying, and drawn from the five angles of its six files.

#include <algorithm>
#include <array>
#include <string_view>

#include "sample/pictures/figure.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

enum class Action : std::uint8_t { Walk, Look, Attack, Death };

constexpr int WalkFrames = 6;
constexpr int LookFrames = 2;

struct CreaturePlan {
  std::string_view Stem;
  FigureDrawing (*Drawing)();
  // The joints for frame `frame` of `action`.
  FigurePose (*Pose)(Action action, int frame);
};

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

// The rat: a low, long body, a pointed head with round ears, a bare tail and red eyes.
namespace rat {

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

FigureDrawing Drawing() {
  FigureDrawing d;
  d.ShadeSteps = 3;
  const auto limb = [&d](int from, int to, std::int32_t r0, std::int32_t r1, SampleRamp ramp,
                         std::int32_t level) {
    d.Limbs.push_back({from, to, r0, r1, ramp, level});
  };
  limb(TailBase, TailMiddle, 1, 1, SampleRamp::Skin, 10);
  limb(TailMiddle, TailTip, 1, 0, SampleRamp::Skin, 10);
  for (const auto& [top, foot] :
       {std::pair{FrontLeftTop, FrontLeftFoot}, std::pair{FrontRightTop, FrontRightFoot},
        std::pair{HindLeftTop, HindLeftFoot}, std::pair{HindRightTop, HindRightFoot}}) {
    limb(top, foot, 2, 1, SampleRamp::Skin, 10);
  }
  limb(Hip, Shoulder, 6, 5, SampleRamp::Umber, 9);
  limb(Shoulder, Head, 4, 4, SampleRamp::Umber, 9);
  limb(Head, Nose, 4, 1, SampleRamp::Umber, 10);
  limb(Head, LeftEar, 1, 2, SampleRamp::Skin, 10);
  limb(Head, RightEar, 1, 2, SampleRamp::Skin, 10);
  limb(LeftEye, LeftEye, 0, 0, SampleRamp::Blood, 13);
  limb(RightEye, RightEye, 0, 0, SampleRamp::Blood, 13);
  return d;
}

FigurePose Pose(Action action, int frame) {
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
  if (action == Action::Death) {
    constexpr std::array<std::int32_t, 3> Angle = {6, 20, 32};
    Roll(pose, Angle[frame]);
  }
  return pose;
}

}  // namespace rat

// The goblin: short and stooped, with long pointed ears, a big nose, yellow eyes, a ragged tunic and a club.
namespace goblin {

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
  ClubEnd,
  Nose,
  LeftEye,
  RightEye,
  LeftToe,
  RightToe,
  JointCount
};

FigureDrawing Drawing() {
  FigureDrawing d;
  const auto limb = [&d](int from, int to, std::int32_t r0, std::int32_t r1, SampleRamp ramp,
                         std::int32_t level) {
    d.Limbs.push_back({from, to, r0, r1, ramp, level});
  };
  limb(LeftHip, LeftKnee, 3, 3, SampleRamp::Leaf, 8);
  limb(LeftKnee, LeftFoot, 3, 2, SampleRamp::Leaf, 8);
  limb(RightHip, RightKnee, 3, 3, SampleRamp::Leaf, 8);
  limb(RightKnee, RightFoot, 3, 2, SampleRamp::Leaf, 8);
  limb(LeftFoot, LeftToe, 2, 2, SampleRamp::Umber, 8);
  limb(RightFoot, RightToe, 2, 2, SampleRamp::Umber, 8);
  limb(Pelvis, Chest, 8, 9, SampleRamp::Umber, 11);
  limb(LeftShoulder, LeftElbow, 2, 2, SampleRamp::Leaf, 9);
  limb(LeftElbow, LeftHand, 2, 3, SampleRamp::Leaf, 9);
  limb(RightShoulder, RightElbow, 2, 2, SampleRamp::Leaf, 9);
  limb(RightElbow, RightHand, 2, 3, SampleRamp::Leaf, 9);
  limb(RightHand, ClubEnd, 2, 4, SampleRamp::Wood, 10);
  limb(Chest, Neck, 3, 3, SampleRamp::Leaf, 9);
  limb(Head, Head, 6, 6, SampleRamp::Leaf, 10);
  limb(Head, LeftEarTip, 3, 0, SampleRamp::Leaf, 11);
  limb(Head, RightEarTip, 3, 0, SampleRamp::Leaf, 11);
  limb(Head, Nose, 2, 2, SampleRamp::Leaf, 11);
  limb(LeftEye, LeftEye, 0, 0, SampleRamp::Flame, 15);
  limb(RightEye, RightEye, 0, 0, SampleRamp::Flame, 15);
  return d;
}

FigurePose Pose(Action action, int frame) {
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
  j[ClubEnd] = {-12, 34 + bob, 16 + arm_swing};
  if (action == Action::Look) {
    const std::int32_t turn = frame == 0 ? 3 : -3;
    for (Joint part : {Head, Nose, LeftEye, RightEye, LeftEarTip, RightEarTip}) j[part].X += turn;
  }
  if (action == Action::Attack) {
    // Raised behind the head, brought over, struck down in front on the third frame, drawn back.
    constexpr std::array<FigurePoint, 4> Hand = {{{-10, 44, -2}, {-9, 50, 4}, {-6, 28, 14}, {-10, 30, 9}}};
    constexpr std::array<FigurePoint, 4> End = {{{-10, 52, -12}, {-8, 53, 10}, {-4, 10, 22}, {-11, 38, 18}}};
    j[RightElbow] = {-12, 40, 2};
    j[RightHand] = Hand[frame];
    j[ClubEnd] = End[frame];
    j[Chest].Z += frame == 2 ? 4 : 0;
    j[Head].Z += frame == 2 ? 4 : 0;
  }
  if (action == Action::Death) {
    constexpr std::array<std::int32_t, 3> Angle = {8, 20, 32};
    TipBack(pose, Angle[frame]);
  }
  return pose;
}

}  // namespace goblin

constexpr std::array<CreaturePlan, 2> Plans = {{
    {"RAT", rat::Drawing, rat::Pose},
    {"GOBLIN", goblin::Drawing, goblin::Pose},
}};

const CreaturePlan* PlanOf(std::string_view name) {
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
  const FigureDrawing drawing = plan->Drawing();
  SamplePainting painting;
  const char file = entry.Name[plan->Stem.size()];
  const auto draw = [&](Action action, int frame, int view) {
    painting.Frames.push_back(
        DrawFigure(drawing, plan->Pose(action, frame), view, entry.Width, entry.Height));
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
