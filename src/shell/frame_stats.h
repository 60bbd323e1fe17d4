// The statistics of a run, one object a frame, written at exit as a JSON array: the main thread's time, the
// frame's whole time as drawn and finished by the GL driver (0 for a frame not drawn) and the part of it
// spent presenting the frame, the draw calls and triangles of the draw list, and the scene's nodes,
// colliders, meshes and textures.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "base/json/fields.h"
#include "engine/platform/frame_counters.h"

namespace vuldo {

struct VuldoFrameStatsV01 {
  double MainMs = 0.0;
  double DrawnMs = 0.0;
  double PresentMs = 0.0;
  std::size_t DrawCalls = 0;
  std::size_t Triangles = 0;
  std::size_t Nodes = 0;
  std::size_t Colliders = 0;
  std::size_t Meshes = 0;
  std::size_t Textures = 0;

  bool operator==(const VuldoFrameStatsV01&) const = default;
};
VULDO_FIELDS(VuldoFrameStatsV01, MainMs, DrawnMs, PresentMs, DrawCalls, Triangles, Nodes, Colliders, Meshes,
             Textures)

class FrameStatsRecorder {
 public:
  // Takes the counters of a frame that ran; a frame already taken is not taken again.
  void Add(const engine::FrameCounters& counters);
  const std::vector<VuldoFrameStatsV01>& Frames() const { return frames_; }
  void Write(const std::filesystem::path& file) const;

 private:
  std::vector<VuldoFrameStatsV01> frames_;
  std::uint64_t last_frame_ = 0;
};

}  // namespace vuldo
