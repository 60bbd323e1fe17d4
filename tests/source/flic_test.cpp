#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/codecs/cinematic_family.h"
#include "source/codecs/flic_direct.h"
#include "source/codecs/flic_indexed.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using namespace VuldoRuntimeVisualCodecsV01;
using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

struct Sub {
  std::uint16_t Type;
  Bytes Payload;
};

Bytes Chunk(std::uint16_t type, const std::vector<Sub>& subs) {
  Bytes body;
  for (const Sub& sub : subs) {
    Put32(body, static_cast<std::uint32_t>(6 + sub.Payload.size()));
    Put16(body, sub.Type);
    body.insert(body.end(), sub.Payload.begin(), sub.Payload.end());
  }
  Bytes out;
  Put32(out, static_cast<std::uint32_t>((type == 0xF1FA ? 16 : 6) + body.size()));
  Put16(out, type);
  if (type == 0xF1FA) {
    Put16(out, static_cast<std::uint32_t>(subs.size()));
    out.resize(16);
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Frame(const std::vector<Sub>& subs) { return Chunk(0xF1FA, subs); }

// A 4 × 2 film; `tail` bytes follow the chunks inside the header's file size.
Bytes Film(std::uint16_t header_frames, const std::vector<Bytes>& chunks, std::size_t tail = 0) {
  Bytes out;
  std::size_t size = 128 + tail;
  for (const Bytes& chunk : chunks) size += chunk.size();
  Put32(out, static_cast<std::uint32_t>(size));
  Put16(out, 0xAF12);
  Put16(out, header_frames);
  Put16(out, 4);
  Put16(out, 2);
  Put16(out, 8);
  out.resize(128);
  for (const Bytes& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
  out.resize(size);
  return out;
}

// Byte runs: per line a packet count, then a repeat of 4 (count 4, value).
Sub Fill(std::uint8_t a, std::uint8_t b) { return {15, {1, 4, a, 1, 4, b}}; }

std::unique_ptr<VuldoDirectCinematicDecodedRgbaFamilyV07> Direct(const Bytes& film, std::int32_t frames) {
  return DecodeDirectFlicFamilyV07(film, frames, DirectCinematicOwnedBufferLimitV07, {});
}

Bytes Rgba(const VuldoDirectCinematicDecodedRgbaFamilyV07& family, std::int32_t index) {
  Bytes out(static_cast<std::size_t>(family.BytesPerFrame()));
  family.CopyPhysicalFrameRgba(index, out);
  return out;
}

TEST(FlicIndexed, StartsBlackWhereTheDirectPathStartsGrey) {
  const Bytes film = Film(1, {Frame({Fill(3, 200)})});
  const auto frames = DecodeFlic(film);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(*frames[0].Indices, (Bytes{3, 3, 3, 3, 200, 200, 200, 200}));
  EXPECT_EQ(*frames[0].PaletteRgb, Bytes(768, 0));
  EXPECT_FALSE(frames[0].DefaultIndexZeroTransparent);

  const auto family = Direct(film, 1);
  const Bytes rgba = Rgba(*family, 0);
  EXPECT_EQ((Bytes(rgba.begin(), rgba.begin() + 4)), (Bytes{3, 3, 3, 255}));
  EXPECT_EQ((Bytes(rgba.end() - 4, rgba.end())), (Bytes{200, 200, 200, 255}));
}

TEST(FlicIndexed, SetsColoursDeltasAndCopiesFrameByFrame) {
  Bytes all_colours{1, 0, 0, 0};
  for (int i = 0; i < 256; ++i) all_colours.insert(all_colours.end(), {static_cast<std::uint8_t>(i), 63, 0});
  const Bytes film =
      Film(4, {
                  Chunk(0xF100, {}),
                  Frame({{11, all_colours}, Fill(1, 2), {18, {9, 9}}}),
                  // Line 1, one packet: skip 1, copy 2.
                  Frame({{12, {1, 0, 1, 0, 1, 1, 2, 8, 9}}}),
                  // One line: skip line 0 (word −1), last pixel 5, then one packet of one pair.
                  Frame({{7, {1, 0, 0xFF, 0xFF, 0x05, 0x80, 1, 0, 0, 1, 6, 6}}}),
                  Frame({{16, {1, 2, 3, 4, 5, 6, 7, 8, 99}}, {4, {1, 0, 4, 1, 10, 20, 30}}}),
                  Frame({{13, {}}}),
              });
  const auto frames = DecodeFlic(film);
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(*frames[0].Indices, (Bytes{1, 1, 1, 1, 2, 2, 2, 2}));
  EXPECT_EQ(((*frames[0].PaletteRgb)[3 * 2 + 1]), 255);
  EXPECT_EQ(((*frames[0].PaletteRgb)[3 * 255]), 255);
  EXPECT_EQ(((*frames[0].PaletteRgb)[3 * 32]), 129);
  EXPECT_EQ(*frames[1].Indices, (Bytes{1, 1, 1, 1, 2, 8, 9, 2}));
  EXPECT_EQ(*frames[2].Indices, (Bytes{1, 1, 1, 1, 6, 6, 9, 5}));
  EXPECT_EQ(*frames[3].Indices, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ((Bytes((*frames[3].PaletteRgb).begin() + 12, (*frames[3].PaletteRgb).begin() + 15)),
            (Bytes{10, 20, 30}));
  EXPECT_EQ(*frames[4].Indices, Bytes(8, 0));
  EXPECT_NE(frames[0].Indices, frames[1].Indices);
}

TEST(FlicIndexed, CountsTheRingFrameAndRefusesOtherCounts) {
  const Bytes two = Frame({Fill(1, 1)});
  EXPECT_EQ(DecodeFlic(Film(1, {two, two})).size(), 2u);
  EXPECT_VULDO_ERROR(DecodeFlic(Film(1, {two, two, two})), ErrorKind::InvalidData,
                     "VISUAL_FLC_FRAME_COUNT_MISMATCH:3:1");
  for (std::size_t tail = 1; tail <= 5; ++tail) {
    SCOPED_TRACE(tail);
    EXPECT_VULDO_ERROR(DecodeFlic(Film(1, {two}, tail)), ErrorKind::InvalidData,
                       "VISUAL_FLC_FRAME_COUNT_MISMATCH:1:1");
  }
}

TEST(FlicIndexed, NamesEveryDamage) {
  const Bytes good = Frame({Fill(1, 1)});
  Bytes bad_magic = Film(1, {good});
  bad_magic[4] = 0;
  Bytes too_long = Film(1, {good});
  too_long[0] += 1;
  const struct {
    Bytes Member;
    std::string Code;
  } faults[] = {
      {Bytes(127), "VISUAL_FLC_HEADER_TRUNCATED"},
      {bad_magic, "VISUAL_FLC_HEADER_INVALID"},
      {too_long, "VISUAL_FLC_HEADER_INVALID"},
      {Film(0, {good}), "VISUAL_FLC_HEADER_INVALID"},
      {Film(1, {Chunk(0xF1FB, {})}), "VISUAL_FLC_OUTER_CHUNK_UNSUPPORTED:61947"},
      {Film(1, {Frame({{5, {}}})}), "VISUAL_FLC_CHUNK_UNSUPPORTED:5"},
      {Film(1, {Frame({{16, {1, 2, 3, 4, 5, 6, 7}}})}), "VISUAL_FLC_COPY_TRUNCATED"},
      {Film(1, {Frame({{15, {1, 4, 1, 1, 3, 1}}})}), "VISUAL_FLC_BRUN_LINE_WIDTH_MISMATCH"},
      {Film(1, {Frame({{15, {0, 1, 4, 1}}})}), "VISUAL_FLC_BRUN_LINE_WIDTH_MISMATCH"},
      {Film(1, {Frame({{15, {1, 5, 1, 1, 4, 1}}})}), "VISUAL_FLC_BRUN_REPEAT_RANGE_INVALID"},
      {Film(1, {Frame({{15, {1, 0xFB, 1, 2, 3, 4, 5}}})}), "VISUAL_FLC_BRUN_LITERAL_RANGE_INVALID"},
      {Film(1, {Frame({{12, {1, 0, 2, 0, 0}}})}), "VISUAL_FLC_LC_LINE_INVALID"},
      {Film(1, {Frame({{12, {0, 0, 1, 0, 1, 3, 2, 1, 1}}})}), "VISUAL_FLC_LC_LITERAL_RANGE_INVALID"},
      {Film(1, {Frame({{7, {1, 0, 0xFF, 0xFF}}})}), "VISUAL_FLC_SS2_LINE_TRUNCATED"},
      {Film(1, {Frame({{7, {1, 0, 0x05, 0x80}}})}), "VISUAL_FLC_SS2_PACKET_COUNT_TRUNCATED"},
      {Film(1, {Frame({{7, {1, 0, 1, 0, 1, 2, 1, 1, 1, 1}}})}), "VISUAL_FLC_SS2_LITERAL_RANGE_INVALID"},
      {Film(1, {Frame({{4, {1, 0, 255, 2, 1, 1, 1, 1, 1, 1}}})}), "VISUAL_FLC_PALETTE_PACKET_RANGE_INVALID"},
      {Film(1, {Frame({{4, {1, 0, 0, 0}}})}), "VISUAL_FLC_PALETTE_PACKET_RANGE_INVALID"},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.Code);
    EXPECT_VULDO_ERROR(DecodeFlic(fault.Member), ErrorKind::InvalidData, fault.Code);
  }
}

TEST(FlicPaths, DifferOnOverlongCopiesAndSpareByteRunPackets) {
  const Bytes long_copy = Film(1, {Frame({{16, {1, 2, 3, 4, 5, 6, 7, 8, 9}}})});
  EXPECT_EQ(*DecodeFlic(long_copy)[0].Indices, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_VULDO_ERROR(Direct(long_copy, 1), ErrorKind::InvalidData,
                     "DIRECT_CINEMATIC_FLC_COPY_LENGTH_INVALID");

  // Each line claims two packets but the first fills it. The indexed path then reads the next line's count
  // from the spare byte; the direct path reads a second packet, which only a zero-length repeat survives.
  const Bytes spare_zero_repeat = Film(1, {Frame({{15, {2, 4, 1, 0, 9, 2, 4, 2, 0, 9}}})});
  EXPECT_VULDO_ERROR(DecodeFlic(spare_zero_repeat), ErrorKind::InvalidData,
                     "VISUAL_FLC_BRUN_LINE_WIDTH_MISMATCH");
  const auto family = Direct(spare_zero_repeat, 1);
  EXPECT_EQ(Rgba(*family, 0)[16], 2);
  const Bytes spare_for_indexed = Film(1, {Frame({{15, {2, 4, 1, 1, 4, 2}}})});
  EXPECT_EQ(*DecodeFlic(spare_for_indexed)[0].Indices, (Bytes{1, 1, 1, 1, 2, 2, 2, 2}));
  EXPECT_VULDO_ERROR(Direct(spare_for_indexed, 1), ErrorKind::InvalidData,
                     "DIRECT_CINEMATIC_FLC_CANVAS_RANGE_INVALID");

  const Bytes lc_past_end = Film(1, {Frame({{12, {1, 0, 2, 0, 0, 0}}})});
  EXPECT_VULDO_ERROR(DecodeFlic(lc_past_end), ErrorKind::InvalidData, "VISUAL_FLC_LC_LINE_INVALID");
  EXPECT_VULDO_ERROR(Direct(lc_past_end, 1), ErrorKind::InvalidData,
                     "DIRECT_CINEMATIC_FLC_LC_HEIGHT_INVALID");
}

TEST(DirectFamily, WorksOutItsLedgerAndRefusesWhatPassesTheLimit) {
  const Bytes frame = Frame({Fill(1, 1)});
  const Bytes film = Film(1, {frame, frame});
  const VuldoDirectCinematicIdentityPhaseBudgetV07 budget{1, 2, 3, 4, 5, 6};
  // B = 4 × 2 × 4 = 32; RGBA 64; structure 96 × 2 + 4096 = 4288.
  const std::int64_t decode_phase = static_cast<std::int64_t>(film.size()) + 64 + 8 + 768 + 32 + 100 + 4288;
  const auto family = DecodeDirectFlicFamilyWithAuthorityV07(film, 2, 100, budget, decode_phase, {});
  const auto& ledger = family->PeakOwnedByteLedger();
  EXPECT_EQ(ledger.RgbaBytes, 64);
  EXPECT_EQ(ledger.StructuralOverheadBytes, 4288);
  EXPECT_EQ(ledger.DecodePhasePeakOwnedBytes, decode_phase);
  EXPECT_EQ(ledger.IdentityValidationPhasePeakOwnedBytes, 21 + 100 + 64);
  EXPECT_EQ(ledger.TotalPeakOwnedBytes, decode_phase);
  EXPECT_EQ(ledger.LimitBytes, decode_phase);
  EXPECT_EQ(family->PhysicalFrameCount(), 2);

  EXPECT_VULDO_ERROR(DecodeDirectFlicFamilyWithAuthorityV07(film, 2, 100, budget, decode_phase - 1, {}),
                     ErrorKind::InvalidData,
                     "DIRECT_CINEMATIC_OWNED_BUFFER_BUDGET_EXCEEDED:" + std::to_string(decode_phase) + ":" +
                         std::to_string(decode_phase - 1));
  const VuldoDirectCinematicIdentityPhaseBudgetV07 large{0, 0, 0, 0, 0, 1'000'000};
  EXPECT_VULDO_ERROR(DecodeDirectFlicFamilyWithAuthorityV07(film, 2, 0, large, 100'000, {}),
                     ErrorKind::InvalidData,
                     "DIRECT_CINEMATIC_IDENTITY_VALIDATION_PHASE_BUDGET_EXCEEDED:1000064:100000");
  for (const std::int64_t limit : {std::int64_t{0}, DirectCinematicOwnedBufferLimitV07 + 1}) {
    EXPECT_VULDO_ERROR(DecodeDirectFlicFamilyV07(film, 2, limit, {}), ErrorKind::ArgumentOutOfRange,
                       ::testing::_);
  }
  EXPECT_VULDO_ERROR(Direct(film, 1), ErrorKind::InvalidData,
                     "DIRECT_CINEMATIC_PHYSICAL_FRAME_COUNT_MISMATCH:1:1");
  EXPECT_VULDO_ERROR(Direct(film, 3), ErrorKind::InvalidData,
                     "DIRECT_CINEMATIC_FLC_DIMENSIONS_OR_COUNT_INVALID");
}

TEST(DirectFamily, ReportsFramesToTheCheckpointAndObeysCancellation) {
  const Bytes film = Film(1, {Chunk(0xF100, {}), Frame({Fill(1, 1)})});
  std::vector<std::string> heard;
  const auto family = DecodeDirectFlicFamilyWithAuthorityV07(
      film, 1, 0, VuldoDirectCinematicIdentityPhaseBudgetV07::None(), DirectCinematicOwnedBufferLimitV07, {},
      [&](std::string_view text) { heard.emplace_back(text); });
  EXPECT_EQ(heard, (std::vector<std::string>{"FRAME_BEGIN:0", "FRAME_BEGIN:0"}));

  std::stop_source stop;
  stop.request_stop();
  EXPECT_VULDO_ERROR(DecodeDirectFlicFamilyV07(film, 1, DirectCinematicOwnedBufferLimitV07, stop.get_token()),
                     ErrorKind::Cancelled, ::testing::_);
}

TEST(DirectFamily, RefusesCopiesOnceDisposedOrIntoTheWrongDestination) {
  const auto family = Direct(Film(1, {Frame({Fill(1, 1)})}), 1);
  Bytes short_destination(31);
  EXPECT_VULDO_ERROR(family->CopyPhysicalFrameRgba(0, short_destination), ErrorKind::Argument,
                     "DIRECT_CINEMATIC_FRAME_DESTINATION_LENGTH_INVALID");
  Bytes destination(32);
  EXPECT_VULDO_ERROR(family->CopyPhysicalFrameRgba(1, destination), ErrorKind::ArgumentOutOfRange,
                     ::testing::_);
  EXPECT_EQ(family->OwnedRgbaBytes(), 32);
  family->Dispose();
  family->Dispose();
  EXPECT_EQ(family->OwnedRgbaBytes(), 0);
  EXPECT_EQ(family->BytesPerFrame(), 32);
  EXPECT_VULDO_ERROR(family->CopyPhysicalFrameRgba(0, destination), ErrorKind::ObjectDisposed, ::testing::_);
}

}  // namespace
}  // namespace vuldo
