/*
 * Collects one record per newly seen frame number in memory and writes them all out as JSON on
 * request.
 */
#include "shell/frame_stats.h"

#include "base/files/files.h"
#include "base/json/serialize.h"

namespace vuldo {

void FrameStatsRecorder::Add(const engine::FrameCounters& counters) {
  // Zero is also the initial last_frame_ and is not recorded; a second call within one frame adds
  // nothing.
  if (counters.Frame == 0 || counters.Frame == last_frame_) return;
  last_frame_ = counters.Frame;
  frames_.push_back({counters.MainThreadMilliseconds, counters.DrawnMilliseconds,
                     counters.PresentMilliseconds, counters.DrawCalls, counters.Triangles, counters.Nodes,
                     counters.Colliders, counters.Meshes, counters.Textures});
}

void FrameStatsRecorder::Write(const std::filesystem::path& file) const {
  WriteFile(file, json::Write(frames_, json::Canonical));
}

}  // namespace vuldo
