/*
 * Decodes a FLIC film into one RGBA buffer after proving from its header that the memory fits. The
 * header gives the dimensions, the ledger turns them into byte counts, and the buffers are
 * allocated only once both phase peaks pass the limit. The decoder then walks the outer chunks,
 * applies each frame's sub-chunks to a canvas and palette that persist between frames, and expands
 * the result into that frame's slot. The finished buffer is handed to a family object, which
 * shares it with running copies through an atomic pointer.
 */
#include "source/codecs/cinematic_family.h"

#include <algorithm>
#include <cstring>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "source/codecs/flic_direct.h"
#include "source/codecs/flic_format.h"

namespace vuldo {

namespace {

// The parameters widen 32-bit dimensions and counts to 64 bits before the arithmetic, so a large
// film reaches the limit check instead of overflowing in width × height.
std::int64_t CheckedSum(std::int64_t a, std::int64_t b) { return CheckedAdd(a, b); }
std::int64_t CheckedProduct(std::int64_t a, std::int64_t b) { return CheckedMultiply(a, b); }

// Header values that passed the checks in ReadFilmHeader. FileSize may be smaller than the source;
// bytes after it are not decoded.
struct FilmHeader {
  std::int64_t FileSize = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// Reads only the fixed header and allocates nothing, so a bad file is refused before the ledger is
// worked out.
FilmHeader ReadFilmHeader(std::span<const std::uint8_t> source, std::int32_t expected_frames) {
  using namespace VuldoRuntimeVisualCodecsV01;
  RequireData(source.size() >= static_cast<std::size_t>(flic::HeaderLength),
              "DIRECT_CINEMATIC_FLC_HEADER_INVALID");
  const std::uint16_t magic = ReadUInt16V07(source, 4);
  RequireData(magic == flic::MagicFli || magic == flic::MagicFlc, "DIRECT_CINEMATIC_FLC_HEADER_INVALID");
  const std::uint32_t file_size = ReadUInt32V07(source, 0);
  // Sizes with the top bit set are refused as overflow, so the value also fits a signed 32-bit
  // integer.
  Require(file_size < 0x80000000u, ErrorKind::Overflow, "DIRECT_CINEMATIC_FLC_SIZE_OVERFLOW");
  const std::int32_t header_frames = ReadUInt16V07(source, 6);
  const FilmHeader header{file_size, ReadUInt16V07(source, 8), ReadUInt16V07(source, 10)};
  const std::int32_t depth = ReadUInt16V07(source, 12);
  // Zero dimensions must be refused here, as the ledger and the decoder take them as given. For a
  // header count of 20 the caller may expect 20 or 21 frames.
  RequireData(header.FileSize >= flic::HeaderLength &&
                  header.FileSize <= static_cast<std::int64_t>(source.size()) && header.Width != 0 &&
                  header.Height != 0 && header_frames != 0 && depth == 8 &&
                  (expected_frames == header_frames || expected_frames == header_frames + 1),
              "DIRECT_CINEMATIC_FLC_DIMENSIONS_OR_COUNT_INVALID");
  return header;
}

// Computes the peaks from the dimensions alone, with each sum and product checked. For 320 × 200
// and 10 frames the canvas is 64,000 bytes, one RGBA frame 256,000 and the whole buffer 2,560,000.
VuldoDirectCinematicPeakOwnedByteLedgerV07 WorkOutLedger(
    const FilmHeader& header, std::int64_t source_bytes, std::int32_t frames,
    std::int64_t authority_payload_bytes, const VuldoDirectCinematicIdentityPhaseBudgetV07& budget,
    std::int64_t limit) {
  VuldoDirectCinematicPeakOwnedByteLedgerV07 ledger;
  const std::int64_t canvas = CheckedProduct(header.Width, header.Height);
  const std::int64_t frame_bytes = CheckedProduct(canvas, 4);
  ledger.SourceBytes = source_bytes;
  ledger.RgbaBytes = CheckedProduct(frame_bytes, frames);
  ledger.CanvasBytes = canvas;
  ledger.PaletteBytes = flic::PaletteBytes;
  ledger.ValidationScratchBytes = frame_bytes;
  ledger.AuthorityPayloadBytes = authority_payload_bytes;
  // An allowance of 96 bytes a frame plus a fixed 4096: 10 frames give 5056.
  ledger.StructuralOverheadBytes = CheckedSum(CheckedProduct(96, frames), 4096);
  std::int64_t decode_phase = 0;
  // The decode phase counts all of these as held at the same time.
  for (const std::int64_t part :
       {ledger.SourceBytes, ledger.RgbaBytes, ledger.CanvasBytes, ledger.PaletteBytes,
        ledger.ValidationScratchBytes, ledger.AuthorityPayloadBytes, ledger.StructuralOverheadBytes}) {
    decode_phase = CheckedSum(decode_phase, part);
  }
  ledger.DecodePhasePeakOwnedBytes = decode_phase;
  ledger.AuthorityHashBufferBytes = budget.AuthorityHashBufferBytes;
  ledger.AuthorityHashStreamBufferBytes = budget.AuthorityHashStreamBufferBytes;
  ledger.AuthorityHashStateBytes = budget.AuthorityHashStateBytes;
  ledger.SelectedSourceStreamBufferBytes = budget.SelectedSourceStreamBufferBytes;
  ledger.IdentityStringBytes = budget.IdentityStringBytes;
  ledger.LeaseAndProductStructuralBytes = budget.LeaseAndProductStructuralBytes;
  // This phase leaves out the source, canvas, palette and scratch bytes, but still counts the
  // payload and the full RGBA buffer.
  ledger.IdentityValidationPhasePeakOwnedBytes =
      CheckedSum(CheckedSum(budget.FixedBytes(), authority_payload_bytes), ledger.RgbaBytes);
  // The phases are alternatives, so the total is the larger peak, not their sum.
  ledger.TotalPeakOwnedBytes =
      std::max(ledger.DecodePhasePeakOwnedBytes, ledger.IdentityValidationPhasePeakOwnedBytes);
  ledger.LimitBytes = limit;
  return ledger;
}

// Each phase has its own error code with the peak and the limit. The decode phase is tested first,
// so its code is reported when both are too large.
void RequireWithinLimit(const VuldoDirectCinematicPeakOwnedByteLedgerV07& ledger) {
  // The RGBA cap never decides alone: the decode-phase peak holds every RGBA byte and the limit is 32 MiB.
  RequireData(ledger.RgbaBytes <= INT32_MAX && ledger.DecodePhasePeakOwnedBytes <= ledger.LimitBytes,
              "DIRECT_CINEMATIC_OWNED_BUFFER_BUDGET_EXCEEDED:{}:{}", ledger.DecodePhasePeakOwnedBytes,
              ledger.LimitBytes);
  RequireData(ledger.IdentityValidationPhasePeakOwnedBytes <= ledger.LimitBytes,
              "DIRECT_CINEMATIC_IDENTITY_VALIDATION_PHASE_BUDGET_EXCEEDED:{}:{}",
              ledger.IdentityValidationPhasePeakOwnedBytes, ledger.LimitBytes);
}

// A negative amount would lower the sum and hide other bytes from the limit, so each field is
// tested by itself.
bool AnyNegative(const VuldoDirectCinematicIdentityPhaseBudgetV07& budget) {
  return budget.AuthorityHashBufferBytes < 0 || budget.AuthorityHashStreamBufferBytes < 0 ||
         budget.AuthorityHashStateBytes < 0 || budget.SelectedSourceStreamBufferBytes < 0 ||
         budget.IdentityStringBytes < 0 || budget.LeaseAndProductStructuralBytes < 0;
}

}  // namespace

// Each addition is checked, so a budget of huge fields raises instead of wrapping to a small
// total.
std::int64_t VuldoDirectCinematicIdentityPhaseBudgetV07::FixedBytes() const {
  std::int64_t total = CheckedSum(AuthorityHashBufferBytes, AuthorityHashStreamBufferBytes);
  total = CheckedSum(total, AuthorityHashStateBytes);
  total = CheckedSum(total, SelectedSourceStreamBufferBytes);
  total = CheckedSum(total, IdentityStringBytes);
  return CheckedSum(total, LeaseAndProductStructuralBytes);
}

VuldoDirectCinematicDecodedRgbaFamilyV07::VuldoDirectCinematicDecodedRgbaFamilyV07(
    std::int32_t width, std::int32_t height, std::int32_t physical_frame_count,
    std::shared_ptr<const std::vector<std::uint8_t>> rgba,
    const VuldoDirectCinematicPeakOwnedByteLedgerV07& peak_owned_byte_ledger)
    : width_(width),
      height_(height),
      physical_frame_count_(physical_frame_count),
      ledger_(peak_owned_byte_ledger) {
  // A family never starts without an array, so a null pointer found later means that Dispose has
  // run.
  if (!rgba) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "rgba");
  rgba_.store(std::move(rgba));
}

std::int32_t VuldoDirectCinematicDecodedRgbaFamilyV07::BytesPerFrame() const {
  return CheckedMultiply(CheckedMultiply(width_, height_), 4);
}

std::int64_t VuldoDirectCinematicDecodedRgbaFamilyV07::OwnedRgbaBytes() const {
  // One load serves both the test and the size; a second load could return null if Dispose ran
  // between them.
  const auto rgba = rgba_.load();
  return rgba ? static_cast<std::int64_t>(rgba->size()) : 0;
}

void VuldoDirectCinematicDecodedRgbaFamilyV07::CopyPhysicalFrameRgba(
    std::int32_t physical_index, std::span<std::uint8_t> destination) const {
  // This local pointer keeps the array alive until the copy ends, even if another thread calls
  // Dispose meanwhile.
  const auto rgba = rgba_.load();
  if (!rgba) Throw(ErrorKind::ObjectDisposed, "OBJECT_DISPOSED", "VuldoDirectCinematicDecodedRgbaFamilyV07");
  // The disposed state is reported before a bad index or a wrong destination length.
  RequireInRange(physical_index >= 0 && physical_index < physical_frame_count_, "physicalIndex");
  const std::int32_t frame_bytes = BytesPerFrame();
  RequireArgument(destination.size() == static_cast<std::size_t>(frame_bytes), "destination",
                  "DIRECT_CINEMATIC_FRAME_DESTINATION_LENGTH_INVALID");
  // The offset is computed in std::size_t: frame 3 of a 320 × 200 film starts at byte 768,000.
  const std::size_t start = static_cast<std::size_t>(physical_index) * static_cast<std::size_t>(frame_bytes);
  // The constructor does not compare the array's length with the dimensions, so the range is
  // checked here before memcpy.
  RequireData(start + static_cast<std::size_t>(frame_bytes) <= rgba->size(),
              "DIRECT_CINEMATIC_FRAME_RANGE_INVALID");
  std::memcpy(destination.data(), rgba->data() + start, static_cast<std::size_t>(frame_bytes));
}

void VuldoDirectCinematicDecodedRgbaFamilyV07::Dispose() { rgba_.store(nullptr); }

namespace VuldoRuntimeVisualCodecsV01 {

// The order matters: cancellation, arguments, header and ledger come first, then the allocations.
// Errors and cancellation leave by exception, so no partly filled family is returned.
std::unique_ptr<VuldoDirectCinematicDecodedRgbaFamilyV07> DecodeDirectFlicFamilyWithAuthorityV07(
    std::span<const std::uint8_t> source_bytes, std::int32_t expected_physical_frame_count,
    std::int64_t authority_payload_bytes,
    const VuldoDirectCinematicIdentityPhaseBudgetV07& identity_phase_budget, std::int64_t maximum_owned_bytes,
    const std::stop_token& token, const std::function<void(std::string_view)>& checkpoint) {
  ThrowIfCancelled(token);
  RequireInRange(expected_physical_frame_count >= 1, "expectedPhysicalFrameCount");
  RequireInRange(maximum_owned_bytes >= 1 && maximum_owned_bytes <= DirectCinematicOwnedBufferLimitV07,
                 "maximumOwnedBytes");
  RequireInRange(authority_payload_bytes >= 0, "authorityPayloadBytes");
  RequireInRange(!AnyNegative(identity_phase_budget), "identityPhaseBudget");

  const FilmHeader header = ReadFilmHeader(source_bytes, expected_physical_frame_count);
  const auto ledger =
      WorkOutLedger(header, static_cast<std::int64_t>(source_bytes.size()), expected_physical_frame_count,
                    authority_payload_bytes, identity_phase_budget, maximum_owned_bytes);
  // Must stay ahead of the vectors below, whose sizes come from the header.
  RequireWithinLimit(ledger);

  const std::int32_t width = header.Width;
  const std::int32_t height = header.Height;
  const std::size_t pixels = static_cast<std::size_t>(ledger.CanvasBytes);
  const std::size_t frame_bytes = pixels * 4;
  // The canvas starts at index 0 and is never cleared between frames, because a frame may change
  // only part of the picture.
  std::vector<std::uint8_t> canvas(pixels);
  std::vector<std::uint8_t> palette(flic::PaletteBytes);
  // The starting palette is a grey ramp, so index 200 shows as (200, 200, 200) until a chunk
  // changes it.
  for (std::size_t i = 0; i < 256; ++i)
    palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<std::uint8_t>(i);
  auto rgba = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(ledger.RgbaBytes));

  const std::int64_t file_size = header.FileSize;
  // `p` is the start of the current outer chunk, `e` the end of the last one read and `n` the
  // number of frames written. A file without room for one chunk skips the loop and fails the final
  // count check.
  std::int64_t p = flic::HeaderLength;
  std::int64_t e = flic::HeaderLength;
  std::int32_t n = 0;
  if (file_size >= flic::HeaderLength + flic::ChunkHeaderLength) {
    while (true) {
      // A prefix chunk does not raise n, so the same number can be reported more than once.
      if (checkpoint) checkpoint("FRAME_BEGIN:" + std::to_string(n));
      ThrowIfCancelled(token);
      // A whole chunk header is known to lie at p: the test before the loop and both places that
      // move p make sure of it.
      const std::uint32_t s = ReadUInt32V07(source_bytes, p);
      Require(s < 0x80000000u, ErrorKind::Overflow, "DIRECT_CINEMATIC_FLC_SIZE_OVERFLOW");
      // The lower bound also guarantees progress; a size of 0 would otherwise leave p in place
      // forever.
      RequireData(s >= static_cast<std::uint32_t>(flic::ChunkHeaderLength) && s <= file_size - p,
                  "DIRECT_CINEMATIC_FLC_FRAME_RANGE_INVALID");
      const std::uint16_t type = ReadUInt16V07(source_bytes, p + 4);
      e = p + s;
      // A prefix chunk is stepped over without decoding and gives no frame.
      if (type == flic::PrefixChunk) {
        if (e + flic::ChunkHeaderLength > file_size) break;
        p = e;
        continue;
      }
      RequireData(type == flic::FrameChunk, "DIRECT_CINEMATIC_FLC_OUTER_CHUNK_UNSUPPORTED:{}", type);
      RequireData(s >= static_cast<std::uint32_t>(flic::FrameHeaderLength),
                  "DIRECT_CINEMATIC_FLC_FRAME_HEADER_INVALID");
      const std::int32_t sub_chunks = ReadUInt16V07(source_bytes, p + 6);
      std::int64_t q = p + flic::FrameHeaderLength;
      // A frame with no sub-chunks is valid and shows the previous picture again. Bytes left after
      // the last sub-chunk are skipped, since the next outer chunk starts at e.
      for (std::int32_t k = 0; k < sub_chunks; ++k) {
        ThrowIfCancelled(token);
        RequireData(q + flic::ChunkHeaderLength <= e, "DIRECT_CINEMATIC_FLC_CHUNK_HEADER_INVALID");
        const std::uint32_t z = ReadUInt32V07(source_bytes, q);
        Require(z < 0x80000000u, ErrorKind::Overflow, "DIRECT_CINEMATIC_FLC_SIZE_OVERFLOW");
        const std::uint16_t sub_type = ReadUInt16V07(source_bytes, q + 4);
        // The sub-chunk must end within its frame, not merely within the file.
        RequireData(z >= static_cast<std::uint32_t>(flic::ChunkHeaderLength) && z <= e - q,
                    "DIRECT_CINEMATIC_FLC_CHUNK_RANGE_INVALID");
        // The offset and length leave out the sub-chunk's header. Canvas and palette are changed
        // in place and carry over to later frames.
        DecodeDirectFlicChunkV07(source_bytes, q + flic::ChunkHeaderLength, z - flic::ChunkHeaderLength,
                                 sub_type, canvas, palette, width, height, token);
        q += z;
      }
      // n is below the expected count here, because the loop ends when they meet, so the slot lies
      // inside the buffer.
      std::uint8_t* out = rgba->data() + static_cast<std::size_t>(n) * frame_bytes;
      for (std::size_t i = 0; i < pixels; ++i) {
        // Checking once in 4096 pixels keeps cancellation prompt in a large frame without a test
        // at each pixel.
        if (i % 4096 == 0) ThrowIfCancelled(token);
        // Colours are resolved now, so a later palette change does not alter frames already
        // written.
        const std::uint8_t* colour = palette.data() + 3 * static_cast<std::size_t>(canvas[i]);
        out[4 * i] = colour[0];
        out[4 * i + 1] = colour[1];
        out[4 * i + 2] = colour[2];
        out[4 * i + 3] = 255;
      }
      ++n;
      if (e + flic::ChunkHeaderLength > file_size || n == expected_physical_frame_count) break;
      p = e;
    }
  }
  // Both conditions are needed: the count catches missing frames, and the end position catches
  // extra chunks or a few stray bytes after the last one. 20 frames where 21 were expected fail
  // with 20:21.
  RequireData(e == file_size && n == expected_physical_frame_count,
              "DIRECT_CINEMATIC_PHYSICAL_FRAME_COUNT_MISMATCH:{}:{}", n, expected_physical_frame_count);
  return std::make_unique<VuldoDirectCinematicDecodedRgbaFamilyV07>(
      width, height, expected_physical_frame_count, std::move(rgba), ledger);
}

std::unique_ptr<VuldoDirectCinematicDecodedRgbaFamilyV07> DecodeDirectFlicFamilyV07(
    std::span<const std::uint8_t> source_bytes, std::int32_t expected_physical_frame_count,
    std::int64_t maximum_owned_bytes, const std::stop_token& token) {
  // With no payload and an empty budget the identity phase counts only the RGBA bytes, so it can
  // never exceed the decode phase.
  return DecodeDirectFlicFamilyWithAuthorityV07(source_bytes, expected_physical_frame_count, 0,
                                                VuldoDirectCinematicIdentityPhaseBudgetV07::None(),
                                                maximum_owned_bytes, token);
}

}  // namespace VuldoRuntimeVisualCodecsV01

}  // namespace vuldo
