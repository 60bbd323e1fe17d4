// The automap's palette and the colour of an automap cell, which the automap screen and the enhanced HUD's
// small map share.
//
// On the player's copy the palette is made on a worker the first time it is wanted; a screen polls
// `TryPrepare` each frame until it is ready. Without a direct source it is read at once from AUTOMAP.IMG's
// own palette. A failure sets nothing, so the next call tries again. Main thread only, apart from the worker.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/workers/task.h"
#include "classic_ui/color.h"
#include "classic_ui/interface_resources.h"
#include "world/automap/automap_records.h"

namespace vuldo {

class WorkerPool;

class VuldoClassicAutomapPaletteV01 {
 public:
  // Preparations run on `workers`, the process's pool when null.
  explicit VuldoClassicAutomapPaletteV01(VuldoClassicUiResourcesV01& resources, WorkerPool* workers = nullptr)
      : resources_(resources), workers_(workers) {}

  // The 768 palette bytes, 8 bits a channel. Without a direct source: invalid data
  // "ORIGINAL_AUTOMAP_EMBEDDED_PALETTE_REQUIRED" and "ORIGINAL_AUTOMAP_EMBEDDED_PALETTE_TRUNCATED".
  std::vector<std::uint8_t> ReadAutomapPaletteBytes();
  // Invalid data "ORIGINAL_AUTOMAP_PALETTE_LENGTH" for other than 768 bytes.
  void SetAutomapPalette(std::span<const std::uint8_t> rgb);
  // True once the palette is there; on the player's copy the first calls start and poll the worker, and its
  // failure is raised here.
  bool TryPrepareAutomapPalette();
  // The colour at an index, waiting for a running preparation or reading the palette at once.
  VuldoColor32 AutomapPaletteColor(std::uint8_t index);
  bool Ready() const { return palette_.has_value(); }

  // The colour of a revealed cell; none for a walkable or hidden cell, whose ground shows.
  std::optional<VuldoColor32> TryAutomapColor(const VuldoAutomapProjectionCellV02& cell);
  // Which palette index a cell takes; none as above.
  static std::optional<std::uint8_t> CellPaletteIndex(const VuldoAutomapProjectionCellV02& cell);

 private:
  VuldoClassicUiResourcesV01& resources_;
  WorkerPool* workers_;
  std::optional<std::array<VuldoColor32, 256>> palette_;
  std::optional<Task<std::vector<std::uint8_t>>> preparation_;
};

}  // namespace vuldo
