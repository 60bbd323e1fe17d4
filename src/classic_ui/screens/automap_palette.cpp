/*
 * Turns an automap cell into a colour in two steps: the cell's visual and reveal grade choose a
 * palette index, and the index is looked up in a table of 256 opaque colours. The table starts
 * empty and is filled on first use, either from the source's own bytes or from the palette stored
 * in AUTOMAP.IMG; both routes end in `SetAutomapPalette`. A caller may poll
 * `TryPrepareAutomapPalette` before drawing or simply ask for a colour, which then waits. Both
 * share the one pending task, so whichever sees it first takes it over.
 */
#include "classic_ui/screens/automap_palette.h"

#include <algorithm>
#include <charconv>

#include "base/error.h"
#include "base/io/byte_order.h"
#include "base/text/case.h"
#include "base/workers/worker_pool.h"

namespace vuldo {
namespace {

// The map word as a number: hexadecimal digits after an optional "0x", in any case.
std::optional<std::uint32_t> ParseMapWord(std::string_view word) {
  // The prefix goes by hand because `from_chars` in base 16 does not accept it. A bare "0x"
  // becomes empty and is rejected next.
  if (word.size() >= 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) word.remove_prefix(2);
  if (word.empty()) return std::nullopt;
  std::uint32_t value = 0;
  // Comparing `end` with the end of the word rejects trailing characters, as in "12G"; a value
  // over 32 bits comes back as an error.
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
  if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::uint8_t> VuldoClassicAutomapPaletteV01::ReadAutomapPaletteBytes() {
  IVuldoClassicPictureSourceV01& source = resources_.Source();
  if (source.LazyDirectContent()) return source.AutomapPaletteRgb();
  const std::optional<std::vector<std::uint8_t>> image = source.LoadClassicUiBytes("AUTOMAP.IMG");
  // More than 11 bytes are needed because the flag at offset 9 and the word at offsets 10 and 11
  // are read; the size is tested first, so a short file is never indexed.
  RequireData(image && image->size() > 11 && ((*image)[9] & 1) != 0,
              "ORIGINAL_AUTOMAP_EMBEDDED_PALETTE_REQUIRED");
  // The palette follows the 12-byte header and as many bytes as the word at offset 10 says: 1000
  // there puts it at 1012.
  const std::size_t start = 12 + std::size_t{LoadLittleEndian<std::uint16_t>(*image, 10)};
  RequireData(image->size() >= start + 768, "ORIGINAL_AUTOMAP_EMBEDDED_PALETTE_TRUNCATED");
  std::vector<std::uint8_t> rgb(768);
  // Widens 6-bit channels to 8 bits: 63 gives 255 and 32 gives 129. Without the cap, 64 would give
  // 259 and wrap to 3.
  for (std::size_t i = 0; i < 768; ++i)
    rgb[i] = static_cast<std::uint8_t>(std::min<std::int32_t>(63, (*image)[start + i]) * 255 / 63);
  return rgb;
}

void VuldoClassicAutomapPaletteV01::SetAutomapPalette(std::span<const std::uint8_t> rgb) {
  RequireData(rgb.size() == 768, "ORIGINAL_AUTOMAP_PALETTE_LENGTH");
  std::array<VuldoColor32, 256> palette{};
  for (std::size_t i = 0; i < 256; ++i) palette[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 255};
  palette_ = palette;
}

bool VuldoClassicAutomapPaletteV01::TryPrepareAutomapPalette() {
  if (palette_) return true;
  if (!resources_.Source().LazyDirectContent()) {
    SetAutomapPalette(ReadAutomapPaletteBytes());
    return true;
  }
  // The call that starts the job returns false without looking at it, so the result is picked up
  // by a later call at the earliest. The job holds its own handle to the source and does not touch
  // this object.
  if (!preparation_) {
    WorkerPool& pool = workers_ != nullptr ? *workers_ : Workers();
    preparation_ = pool.Run([source = resources_.SharedSource()] { return source->AutomapPaletteRgb(); });
    return false;
  }
  if (!preparation_->IsDone()) return false;
  // The task leaves the member before `Get`, which may raise the job's failure. With
  // `preparation_` already empty, the next call starts a new job.
  const Task<std::vector<std::uint8_t>> done = std::move(*preparation_);
  preparation_.reset();
  SetAutomapPalette(done.Get());
  return true;
}

VuldoColor32 VuldoClassicAutomapPaletteV01::AutomapPaletteColor(std::uint8_t index) {
  if (!palette_) {
    // A job already running is waited for instead of reading the palette a second time.
    if (preparation_) {
      const Task<std::vector<std::uint8_t>> running = std::move(*preparation_);
      preparation_.reset();
      SetAutomapPalette(running.Get());
    } else {
      SetAutomapPalette(ReadAutomapPaletteBytes());
    }
  }
  return (*palette_)[index];
}

std::optional<std::uint8_t> VuldoClassicAutomapPaletteV01::CellPaletteIndex(
    const VuldoAutomapProjectionCellV02& cell) {
  if (cell.RevealGrade == 0) return std::nullopt;
  // Grades above 21 count as 21, which bounds each ramp below: water ends at 180, lava at 148, a
  // dry chasm at 212.
  const std::int32_t g = std::min<std::int32_t>(cell.RevealGrade, 21);
  using Visual = VuldoAutomapCellVisualV02;
  switch (cell.Visual) {
    case Visual::Wall:
    case Visual::Raised:
    case Visual::TransparentWall:
    case Visual::Edge: {
      const std::optional<std::uint32_t> v = ParseMapWord(cell.MapWord);
      // The bright ramp needs a word from 1 to 32767 whose two low bytes differ: 0x0102 qualifies,
      // while 0x0505 and an unreadable word fall to the other ramp.
      if (v && *v != 0 && *v < 32768 && ((*v >> 8) & 0xFF) != (*v & 0xFF))
        return static_cast<std::uint8_t>(223 + g);
      // Here the index falls as the grade rises: grade 1 gives 63 and grade 21 gives 10 ^ 63 = 53.
      return static_cast<std::uint8_t>((g >> 1) ^ 63);
    }
    case Visual::Water:
      return static_cast<std::uint8_t>(159 + g);
    case Visual::DryChasm:
      return static_cast<std::uint8_t>(191 + g);
    case Visual::LavaChasm:
      return static_cast<std::uint8_t>(127 + g);
    case Visual::DoorClosed:
    case Visual::DoorOpen:
      return 74;
    case Visual::Transition:
    case Visual::TransitionUp:
    case Visual::TransitionDown:
    case Visual::TransitionEnter:
    case Visual::TransitionExit:
      // The kind text decides, not the visual, so a `TransitionUp` cell of another kind shares the
      // doors' index.
      if (cell.TransitionKind == "LEVEL_UP") return 151;
      if (cell.TransitionKind == "LEVEL_DOWN") return 149;
      return 74;
    default:
      return std::nullopt;
  }
}

std::optional<VuldoColor32> VuldoClassicAutomapPaletteV01::TryAutomapColor(
    const VuldoAutomapProjectionCellV02& cell) {
  // A cell without an index returns before the palette is touched, so it never causes a load or a
  // wait.
  const std::optional<std::uint8_t> index = CellPaletteIndex(cell);
  if (!index) return std::nullopt;
  return AutomapPaletteColor(*index);
}

}  // namespace vuldo
