// The spells: the twelve families' missiles (FX_) and bursts (EXP_), and the five elements' casting hands.
// Each element has its own colour and shape: fire a flickering tongue, ice a crystal with shards, acid a
// dripping blob, shock a jagged star of sparks, magic a ring with a star; the last family a pulsing orb.
// The first letter of a family's code is its element; its second, B or D, a ball or a smaller dart.

#include <algorithm>
#include <array>
#include <string_view>

#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

enum class Element : std::uint8_t { Acid, Shock, Fire, Orb, Ice, Magic };

Element ElementOf(char letter) {
  switch (letter) {
    case 'A':
      return Element::Acid;
    case 'E':
      return Element::Shock;
    case 'F':
      return Element::Fire;
    case 'I':
      return Element::Ice;
    case 'M':
      return Element::Magic;
    default:
      return Element::Orb;
  }
}

SampleRamp RampOf(Element element) {
  switch (element) {
    case Element::Acid:
      return SampleRamp::Leaf;
    case Element::Shock:
      return SampleRamp::Sky;
    case Element::Fire:
      return SampleRamp::Flame;
    case Element::Ice:
      return SampleRamp::Pale;
    case Element::Magic:
      return SampleRamp::Heather;
    case Element::Orb:
      return SampleRamp::Brass;
  }
  return SampleRamp::Brass;
}

// The element's shape centred at (cx, cy), `size` across, in frame `frame` of its cycle.
void Shape(PictureCanvas& canvas, Element element, std::int32_t cx, std::int32_t cy, std::int32_t size,
           std::int32_t frame, std::int32_t level) {
  const SampleRamp ramp = RampOf(element);
  const std::int32_t r = std::max<std::int32_t>(2, size / 2);
  switch (element) {
    case Element::Fire:
      // A ball with tongues that lick upwards, each frame otherwise.
      canvas.ShadeEllipse(cx - r, cy - r / 2, 2 * r, r + r / 2 + 2, ramp, level);
      for (std::int32_t t = 0; t < 3; ++t) {
        const std::int32_t x = cx - r / 2 + t * r / 2 + (KitSine(frame * 24 + t * 40) * 2) / 256;
        canvas.ShadeEllipse(x - r / 4, cy - r - (t == 1 ? r / 2 : 0), r / 2 + 1, r + 2, ramp, level + 40);
      }
      break;
    case Element::Ice:
      // A crystal: a diamond with a lit facet, and shards about it.
      for (std::int32_t y = -r; y <= r; ++y) {
        const std::int32_t half = (r - std::abs(y)) * 2 / 3;
        for (std::int32_t x = -half; x <= half; ++x)
          canvas.SetShade(cx + x, cy + y, ramp, level + (x < 0 ? 30 : -20) + (y < 0 ? 10 : 0));
      }
      for (std::int32_t s = 0; s < 4; ++s) {
        const std::int32_t angle = s * 32 + 16 + frame * 4;
        canvas.Line(cx + KitCosine(angle) * r / 256, cy + KitSine(angle) * r / 256,
                    cx + KitCosine(angle) * (r + r / 2) / 256, cy + KitSine(angle) * (r + r / 2) / 256,
                    RampIndex(SampleRamp::Sky, 14));
      }
      break;
    case Element::Acid:
      // A blob with drops falling from it.
      canvas.ShadeEllipse(cx - r, cy - r, 2 * r, 2 * r - 2, ramp, level);
      for (std::int32_t d = 0; d < 2; ++d) {
        const std::int32_t x = cx - r / 2 + d * r;
        const std::int32_t y = cy + r - 2 + (frame * 2 + d * 3) % (r + 1);
        canvas.ShadeEllipse(x - 1, y, 3, 4, ramp, level - 20);
      }
      break;
    case Element::Shock:
      // A jagged star: rays that zigzag out from a bright core, turning each frame.
      canvas.ShadeEllipse(cx - r / 2, cy - r / 2, r, r, SampleRamp::Pale, 230);
      for (std::int32_t ray = 0; ray < 6; ++ray) {
        const std::int32_t angle = ray * 21 + frame * 7;
        std::int32_t px = cx;
        std::int32_t py = cy;
        for (std::int32_t step = 1; step <= 3; ++step) {
          const std::int32_t bend = step % 2 == 0 ? 8 : -8;
          const std::int32_t nx = cx + KitCosine(angle + bend) * r * step / 3 / 256;
          const std::int32_t ny = cy + KitSine(angle + bend) * r * step / 3 / 256;
          canvas.Line(px, py, nx, ny, RampIndex(ramp, 14));
          px = nx;
          py = ny;
        }
      }
      break;
    case Element::Magic:
      // A ring about a four-pointed star.
      canvas.ShadeEllipse(cx - r, cy - r, 2 * r, 2 * r, ramp, level - 40);
      canvas.ShadeEllipse(cx - r + 3, cy - r + 3, 2 * r - 6, 2 * r - 6, ramp, level + 30);
      for (std::int32_t p = 0; p < 4; ++p) {
        const std::int32_t angle = p * 32 + frame * 4;
        canvas.Line(cx, cy, cx + KitCosine(angle) * r / 256, cy + KitSine(angle) * r / 256,
                    RampIndex(SampleRamp::Pale, 15));
      }
      break;
    case Element::Orb: {
      // An orb that swells and shrinks.
      const std::int32_t pulse = r - 1 + KitSine(frame * 24) * 2 / 256;
      canvas.ShadeEllipse(cx - pulse, cy - pulse, 2 * pulse, 2 * pulse, ramp, level);
      break;
    }
  }
}

IndexedPictureToWrite Missile(Element element, bool dart, std::int32_t frame, std::int32_t width,
                              std::int32_t height) {
  PictureCanvas canvas(width, height);
  const std::int32_t size = (dart ? width / 2 : width * 3 / 4) - 2;
  Shape(canvas, element, width / 2, height / 2, size, frame, 170);
  canvas.Outline(RampIndex(RampOf(element), 3));
  return canvas.Picture();
}

// A burst: a flash that fills the frame at the moment of impact and dims as it spreads, with bits thrown
// out further each frame.
IndexedPictureToWrite Burst(Element element, std::int32_t frame, std::int32_t frames, std::int32_t width,
                            std::int32_t height) {
  PictureCanvas canvas(width, height);
  const std::int32_t size = width - 4;
  const std::int32_t level = 220 - 120 * frame / frames;
  Shape(canvas, element, width / 2, height / 2, size, frame, level);
  for (std::int32_t bit = 0; bit < 8; ++bit) {
    const std::int32_t angle = bit * 16 + 5;
    const std::int32_t reach = width / 4 + frame * (width / 4 - 2) / std::max(1, frames - 1);
    const std::int32_t x = width / 2 + KitCosine(angle) * reach / 256;
    const std::int32_t y = height / 2 + KitSine(angle) * reach / 256;
    canvas.ShadeEllipse(x - 1, y - 1, 3, 3, RampOf(element), level);
  }
  return canvas.Picture();
}

// The casting hand: the element gathering over a raised open hand, the same hand in every element's frames,
// at the same place on the view, its forearm running off the view's bottom row. (x, y) are the frame's
// offsets on the view.
IndexedPictureToWrite CastingHand(Element element, std::int32_t frame, std::int32_t frames,
                                  std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y) {
  PictureCanvas canvas(width, height);
  // The palm's middle on the view, and the view's last row.
  const std::int32_t cx = 112 - x;
  const std::int32_t palm = 126 - y;
  const std::int32_t bottom = 146 - y;
  for (std::int32_t row = palm + 8; row <= bottom; ++row) {
    const std::int32_t half = 8 + (row - palm) / 8;
    const std::int32_t lean = (row - palm) / 5;
    for (std::int32_t d = -half; d <= half; ++d)
      canvas.SetShade(cx + lean + d, row, SampleRamp::Skin, 170 - (d + half) * 90 / (2 * half));
  }
  canvas.ShadeEllipse(cx - 12, palm - 12, 24, 26, SampleRamp::Skin, 180);
  // Four fingers spread a little, the middle ones the longest, and the thumb out to the side.
  constexpr std::array<std::int32_t, 4> Lengths = {15, 19, 18, 14};
  for (std::int32_t f = 0; f < 4; ++f) {
    const std::int32_t fx = cx - 12 + f * 6;
    const std::int32_t top = palm - 8 - Lengths[static_cast<std::size_t>(f)];
    canvas.ShadeEllipse(fx, top, 6, Lengths[static_cast<std::size_t>(f)] + 8, SampleRamp::Skin, 190);
    canvas.FillRect(fx + 1, palm - 9, 4, 1, RampIndex(SampleRamp::Skin, 7));
  }
  for (std::int32_t t = 0; t < 8; ++t)
    canvas.ShadeEllipse(cx - 14 - t, palm + 2 - t, 7, 7, SampleRamp::Skin, 175);
  canvas.Line(cx - 6, palm + 8, cx + 4, palm - 2, RampIndex(SampleRamp::Skin, 8));
  // The element grows over the fingers as the frames go by.
  const std::int32_t size = 14 + (std::min(width, height) / 2 - 14) * (frame + 1) / frames;
  Shape(canvas, element, cx, palm - 22 - size / 4, size, frame, 190);
  canvas.Outline(RampIndex(SampleRamp::Ink, 2));
  return canvas.Picture();
}

}  // namespace

SamplePainting PaintSpells(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const std::string_view name = entry.Name;
  SamplePainting painting;
  for (std::int32_t frame = 0; frame < entry.Frames; ++frame) {
    IndexedPictureToWrite picture;
    if (name.starts_with("FX_")) {
      picture = Missile(ElementOf(name[3]), name[4] == 'D', frame, entry.Width, entry.Height);
    } else if (name.starts_with("EXP_")) {
      picture = Burst(ElementOf(name[4]), frame, entry.Frames, entry.Width, entry.Height);
    } else {
      const Element element = name.starts_with("FIRE")    ? Element::Fire
                              : name.starts_with("ICE")   ? Element::Ice
                              : name.starts_with("ACID")  ? Element::Acid
                              : name.starts_with("SHOCK") ? Element::Shock
                                                          : Element::Magic;
      picture =
          CastingHand(element, frame, entry.Frames, entry.Width, entry.Height, entry.XOffset, entry.YOffset);
      picture.XOffset = entry.XOffset;
      picture.YOffset = entry.YOffset;
    }
    painting.Frames.push_back(std::move(picture));
  }
  return painting;
}

}  // namespace vuldo
