// The paper doll's equipment layers, "0EQUIP.CIF" and "1EQUIP.CIF": 43 frames each, laid over the doll on
// the right of the equipment and character screens. Weapons 0-17 are a blade at the right hand; plate
// 18-24, shields 25-28, chain 29-35 and leather 36-42, the seven armour pieces in the classic order
// (cuirass, gauntlets, greaves, left and right pauldron, helm, boots), each in its material's colour.

#include <array>

#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

constexpr std::int32_t FrameWidth = 148;
constexpr std::int32_t FrameHeight = 200;
// The frames stand over the doll, whose garments lie between x 220 and 290.
constexpr std::int32_t FrameX = 172;

struct Piece {
  std::int32_t X;
  std::int32_t Y;
  std::int32_t Width;
  std::int32_t Height;
};

// The seven armour pieces in frame coordinates.
constexpr std::array<Piece, 7> Pieces = {{
    {56, 46, 60, 52},   // cuirass
    {44, 96, 14, 12},   // gauntlets, left; the right one mirrors it
    {64, 118, 44, 50},  // greaves
    {48, 40, 18, 12},   // left pauldron
    {106, 40, 18, 12},  // right pauldron
    {58, 4, 34, 16},    // helm
    {60, 168, 52, 14},  // boots
}};

void ArmourPiece(PictureCanvas& canvas, std::int32_t piece, SampleRamp ramp, std::int32_t level) {
  const Piece& p = Pieces[static_cast<std::size_t>(piece)];
  canvas.ShadeRect(p.X, p.Y, p.Width, p.Height, ramp, level);
  canvas.Bevel(p.X, p.Y, p.Width, p.Height, ramp, 1);
  if (piece == 1) {
    canvas.ShadeRect(114, p.Y, p.Width, p.Height, ramp, level);
    canvas.Bevel(114, p.Y, p.Width, p.Height, ramp, 1);
  }
}

IndexedPictureToWrite Layer(std::int32_t frame) {
  PictureCanvas canvas(FrameWidth, FrameHeight);
  if (frame <= 17) {
    // A blade from the right hand upwards, longer for the larger weapons, with a brass hilt.
    const std::int32_t length = 50 + frame * 3;
    for (std::int32_t t = 0; t < 3; ++t)
      canvas.Line(122 + t, 104, 130 + t, 104 - length, canvas.Shade(0, 0, SampleRamp::Pale, 200));
    canvas.ShadeRect(116, 102, 18, 4, SampleRamp::Brass, 140);
  } else if (frame >= 25 && frame <= 28) {
    canvas.ShadeEllipse(14, 66, 40 + (frame - 25) * 4, 56 + (frame - 25) * 4, SampleRamp::Wood, 120);
    canvas.ShadeEllipse(28, 88, 12, 12, SampleRamp::Brass, 170);
  } else {
    const bool plate = frame <= 24;
    const bool chain = frame >= 29 && frame <= 35;
    const std::int32_t piece = frame - (plate ? 18 : chain ? 29 : 36);
    ArmourPiece(canvas, piece,
                plate   ? SampleRamp::Pale
                : chain ? SampleRamp::Stone
                        : SampleRamp::Wood,
                plate   ? 190
                : chain ? 130
                        : 110);
  }
  canvas.Outline(canvas.Shade(0, 0, SampleRamp::Ink, 40));
  IndexedPictureToWrite picture = canvas.Picture();
  picture.XOffset = FrameX;
  return picture;
}

}  // namespace

SamplePainting PaintEquipmentLayers(SamplePaintInput& input) {
  RequireArgument(input.Entry.Width == FrameWidth && input.Entry.Height == FrameHeight, "entry");
  SamplePainting painting;
  for (std::int32_t frame = 0; frame < input.Entry.Frames; ++frame) painting.Frames.push_back(Layer(frame));
  return painting;
}

}  // namespace vuldo
