// What a classic file holds, written out for a developer to look at.
//
// Each file, or archive member, is decoded by its kind: pictures and film frames become NAME.NNN.png (RGBA,
// opaque, at the frame's own size; films through the indexed path), the executable NAME.unpacked, a map
// NAME.json with its metadata, layer grids and interactions, an INF file NAME.json with its record. A frame
// is coloured with its own palette, else the folder's PAL.COL (times 4 when no byte is above 63), else the
// grey ramp. A kind without a decoder is passed over, and so are PARCH.CIF and SCROLL.CIF, which are not CIF
// containers. A file that is missing or fails is reported through the callback and the rest are still done.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vuldo::ClassicFileInspector {

struct InspectRequest {
  // Read through the file provider of this folder: the `Names` given, or every indexed entry when there are
  // none.
  std::optional<std::filesystem::path> DataFolder;
  std::vector<std::string> Names;
  // Loose files, read as they are.
  std::vector<std::filesystem::path> Files;
  std::filesystem::path OutFolder;
  // Also writes each file's stored bytes, as NAME, before decoding is tried.
  bool Raw = false;
};

struct InspectFailure {
  std::string Name;
  std::string Message;
};

struct InspectReport {
  std::int32_t Decoded = 0;
  std::int32_t PassedOver = 0;
  std::int32_t FilesWritten = 0;
  std::vector<InspectFailure> Failures;
};

// Told after each file or entry, with how many are done of how many there are.
using InspectProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Errors opening the data folder or making the output folder end the whole run; a failure of one file does
// not.
InspectReport Inspect(const InspectRequest& request,
                      const std::function<void(const InspectFailure&)>& on_failure,
                      const InspectProgress& on_progress = {});

}  // namespace vuldo::ClassicFileInspector
