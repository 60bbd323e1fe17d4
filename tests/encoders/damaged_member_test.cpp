// Damaged members: cut short or with a byte changed, every decoder must end in one of our errors or a result,
// never read out of bounds or allocate from a header alone. Run under the sanitizers, this is the guard
// against both.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "encoders/animation_writers.h"
#include "encoders/flic_writer.h"
#include "encoders/packed_executable_writer.h"
#include "encoders/still_writers.h"
#include "source/codecs/cinematic_family.h"
#include "source/codecs/executable_unpacker.h"
#include "source/codecs/visual_codecs.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The indices run in threes through the values 0 to 4: pixels 0 to 2 are 0, pixels 3 to 5 are 1,
// and pixel 15 starts again at 0. The packing schemes thus meet short runs as well as a repeating
// pattern.
IndexedPictureToWrite Picture(std::int32_t width, std::int32_t height) {
  IndexedPictureToWrite picture{width, height, 1, 2, Bytes(static_cast<std::size_t>(width * height))};
  for (std::size_t k = 0; k < picture.Indices.size(); ++k)
    picture.Indices[k] = static_cast<std::uint8_t>((k / 3) % 5);
  return picture;
}

// Name does more than label a failure: its extension goes to the decoder with the bytes, and
// DecodeAll also uses it to choose the second film path.
struct Sample {
  std::string Name;
  Bytes Member;
};

// Builds one small intact member per format, with IMG once for each compression type. The tests
// decode each member once or several times per byte, so the pictures must stay tiny.
std::vector<Sample> Samples() {
  std::vector<Sample> samples;
  for (const std::int32_t type : {0, 2, 4, 8}) {
    samples.push_back({"T" + std::to_string(type) + ".IMG", WriteImg(Picture(9, 7), type, Bytes(768, 3))});
  }
  const std::vector<IndexedPictureToWrite> frames{Picture(6, 5), Picture(6, 5)};
  samples.push_back({"A.CIF", WriteCif(frames, 4)});
  samples.push_back({"A.CFA", WriteCfa(frames, 3)});
  samples.push_back({"A.DFA", WriteDfa(frames)});
  FlicFilmToWrite film{6, 4};
  film.RingFrame = true;
  film.Frames.push_back({Bytes(24, 1), Bytes(768, 9)});
  Bytes second(24, 1);
  // Offsets 7 and 13 lie in rows 1 and 2 of the 6 x 4 frame, both at column 1. Rows 0 and 3 stay
  // equal to the first frame, so the delta has lines to skip as well as lines to change.
  second[7] = 3;
  second[13] = 4;
  film.Frames.push_back({second, std::nullopt, FlicPixelChunk::WordDelta});
  film.Frames.push_back({second, std::nullopt, FlicPixelChunk::LineDelta, FlicPaletteChunk::Color256, true});
  samples.push_back({"A.FLC", WriteFlic(film)});
  return samples;
}

// Decodes by both film paths where they apply; true when it succeeded.
bool DecodeAll(const Sample& sample, std::span<const std::uint8_t> bytes) {
  // Only Error is caught, so another exception type escapes and fails the test. The result tells
  // of the first decode alone; the direct film path adds coverage without changing it.
  bool decoded = false;
  try {
    VuldoRuntimeVisualCodecsV01::Decode(sample.Name, bytes);
    decoded = true;
  } catch (const Error&) {
  }
  if (sample.Name.ends_with(".FLC")) {
    try {
      VuldoRuntimeVisualCodecsV01::DecodeDirectFlicFamilyV07(bytes, 3, 1 << 20, {});
    } catch (const Error&) {
    }
  }
  return decoded;
}

TEST(DamagedMembers, EndInAClearErrorWhenCutShort) {
  for (const Sample& sample : Samples()) {
    SCOPED_TRACE(sample.Name);
    // The whole member must decode first. Otherwise each cut copy might stop at the same early
    // check and the loop would exercise nothing behind it.
    ASSERT_TRUE(DecodeAll(sample, sample.Member));
    for (std::size_t length = 0; length < sample.Member.size(); ++length) {
      // The result is ignored on purpose: a prefix may still decode, and either outcome is
      // accepted.
      DecodeAll(sample, std::span(sample.Member).first(length));
    }
  }
}

TEST(DamagedMembers, EndInAClearErrorWhenAnyByteChanges) {
  for (const Sample& sample : Samples()) {
    SCOPED_TRACE(sample.Name);
    for (std::size_t at = 0; at < sample.Member.size(); ++at) {
      // These are edge values for sizes and counts: zero, the largest positive signed byte, the
      // sign bit alone and all bits set.
      for (const std::uint8_t value :
           {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
        // A fresh copy for each value keeps the damage to a single byte.
        Bytes damaged = sample.Member;
        damaged[at] = value;
        DecodeAll(sample, damaged);
      }
    }
  }
}

TEST(DamagedMembers, APackedExecutableCutOrChangedEndsInAClearError) {
  Bytes image(3000);
  // Each span of 97 bytes starts with 50 slowly changing ones and ends with 47 that step by 7.
  // Bytes 0 to 39 are 0 and 40 to 49 are 1, then byte 50 is 350 mod 256 = 94, so the packer gets
  // runs and literals.
  for (std::size_t k = 0; k < image.size(); ++k)
    image[k] = static_cast<std::uint8_t>(k % 97 < 50 ? k / 40 : k * 7);
  const Bytes packed = WritePackedExecutable(image, true);
  const auto unpack = [](std::span<const std::uint8_t> bytes) {
    try {
      PkliteExecutableUnpacker::Unpack(bytes, PkliteExecutableUnpacker::DefaultCompressedStartOffset);
    } catch (const Error&) {
    }
  };
  for (std::size_t length = 740; length < packed.size(); ++length) unpack(std::span(packed).first(length));
  for (std::size_t at = 752; at < packed.size(); ++at) {
    Bytes damaged = packed;
    // XOR with a nonzero mask changes the byte whatever it held, for example 0x00 to 0xA5, so no
    // pass runs on an undamaged copy.
    damaged[at] ^= 0xA5;
    unpack(damaged);
  }
}

}  // namespace
}  // namespace vuldo
